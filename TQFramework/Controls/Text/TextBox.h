// The framework's one-line text entry ("Framework.TextBox"): its text is the
// control's text, drawn by the current look and scrolled to keep the caret in
// sight; it adds the caret (blinking, drawn over the looks), a selection with
// its anchor, editing by keys and the mouse, clipboard operations with a
// context menu, a filter of accepted characters, a maximum length, a cue text
// while it is empty, and a validation through which its owner corrects or
// refuses what was typed before the focus may leave. The focus arriving by
// Tab or as the window's first selects the whole text, so that typing
// replaces it; a press places the caret instead, and the focus given back
// (the window active again, a menu closed) keeps the selection it had.
// Number fields edit through one. Owned by its parent; user-interface thread
// only.
#pragma once

#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Text/TextWidthIndex.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/KeyCode.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace TQ {

class LMeasurementRenderer;

// The parameter of "NID_TEXTBOX_VALIDATING" and "NID_TEXTBOX_VALIDATED": the
// text proposed (a handler may replace it), the text last accepted, and the
// accept flag a handler clears to refuse. Counted; user-interface thread.
class LTextValidationParams : public virtual LRefCountedObject {
public:
    static RCPtr<LTextValidationParams> Create(const WString& text, const WString& previousText);

    WString text;
    WString previousText;
    bool accept = true;

private:
    LTextValidationParams(const WString& text_, const WString& previousText_)
        : text(text_), previousText(previousText_) {}
};

class LTextBox : public LScrollView {
public:
    // The looks, by index; 5, 7, 8, 12 and 13 are never selected.
    enum Look : uint32_t {
        kLookNormal = 0,
        kLookHover = 1,
        kLookCueGround = 2,
        kLookFocused = 3,
        kLookFocusedHover = 4,
        kLookDisabled = 6,
        kLookCue = 9,
        kLookSelection = 10,
        kLookSelectionHover = 11,
    };
    // The caret shows this long after every move and blink, then hides for
    // kCaretHiddenSeconds.
    static constexpr double kCaretShownSeconds = 0.5;
    static constexpr double kCaretHiddenSeconds = 0.3;
    // The blink stops, the caret shown, this long after the last move, as
    // the desktops' own text fields do: an untouched window then sleeps.
    static constexpr double kBlinkStopSeconds = 5.0;
    // A drag this close to an edge (or past it) scrolls the text, faster the
    // further out the pointer is: (distance past the margin + 1) x the factor,
    // in units per second.
    static constexpr double kDragScrollMargin = 20.0;
    static constexpr double kDragScrollFactor = 5.0;
    // The notices of validation, with an LTextValidationParams.
    static constexpr const wchar_t* kValidatingNotification = L"NID_TEXTBOX_VALIDATING";
    static constexpr const wchar_t* kValidatedNotification = L"NID_TEXTBOX_VALIDATED";

    LTextBox(const RCPtr<LControl>& parent, const WString& name);
    ~LTextBox() override;

    // --- Text ----------------------------------------------------------------------
    // The text set by the owner counts as accepted: it becomes the last
    // validated text; the caret goes to 0.
    HRESULT SetText(const WString& text) override;
    // Applies text (ApplyText) without touching the last validated text.
    virtual HRESULT ChangeText(const WString& text, bool resetCaret);
    // Puts text into the control: on a change the client extent follows its
    // laid-out size, the selection goes, the caret goes to 0 (resetCaret) or
    // stays within the new text, and "NID_TEXTBOX_TEXT_CHANGE" goes out. 0
    // when the text changed, 1 when it was the same.
    HRESULT ApplyText(const WString& text, bool resetCaret);
    int32_t GetTextLength() const { return GetText().GetLength(); }
    const WString& GetLastValidatedText() const { return m_lastValidated; }
    // The text shown by look 9 while the box is empty and not focused (the
    // string-table entry "LABEL").
    const WString& GetCueText() const { return m_cueText; }

    // --- Settings ------------------------------------------------------------------
    // The largest text typing and pasting make (0: no limit; negative:
    // nothing can be typed or pasted). A positive count cuts a longer text.
    HRESULT SetMaxLength(int32_t count);
    int32_t GetMaxLength() const { return m_maxLength; }
    // Typing, Backspace and Delete leave a read-only text unchanged, and so do
    // cut, paste and delete requests; copying still works.
    HRESULT SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_readOnly; }
    // Up and Down are taken instead of passed on, Enter starts a new line
    // (an editable box never passes it on), and the text is never offered as
    // tool tip. The caret keys stay on the first line.
    HRESULT SetMultiLine(bool multiLine);
    bool IsMultiLine() const { return m_multiLine; }
    // The horizontal flag keeps the caret in sight and scrolls while a
    // selection is dragged past the edges; the vertical one is only stored.
    HRESULT SetAutoScroll(bool vertical, bool on);
    bool IsAutoScrollOn(bool vertical) const {
        return vertical ? m_autoScrollVertical : m_autoScrollHorizontal;
    }
    // With characters, listed true: only they may be typed; false: they may
    // not. Empty: every printable character.
    HRESULT SetAcceptedCharacters(const WString& characters, bool listedAreAllowed);
    const WString& GetAcceptedCharacters() const { return m_accepted; }
    // Whether typing character (UTF-32) would put it into the text: printable
    // and passed by the accepted characters.
    bool AcceptsCharacter(wchar_t character) const;

    // --- Validation ----------------------------------------------------------------
    // "NID_TEXTBOX_VALIDATING" with the text; handlers may replace it or
    // refuse it. An accepted text is applied (caret kept), becomes the last
    // validated text, and "NID_TEXTBOX_VALIDATED" goes out with the same
    // parameter. A refused one stays in the box.
    RCPtr<LTextValidationParams> Validate();

    // --- Caret and selection -----------------------------------------------------------
    int32_t GetCaretPosition() const { return m_caret; }
    int32_t GetSelectionStart() const { return m_selectionStart; }
    int32_t GetSelectionLength() const { return m_selectionLength; }
    int32_t GetSelectionAnchor() const { return m_anchor; }
    bool HasSelection() const { return m_selectionLength > 0; }
    // Content coordinates (x, y, width, height).
    const RectT<float>& GetCaretRect() const { return m_caretRect; }
    bool IsCaretShown() const { return m_caretShown; }
    // E_INVALIDARG outside 0 .. length. The same position without forced
    // only fixes the anchor (1). A move shows the caret for kCaretShownSeconds,
    // scrolls it into sight and repaints: 0, or 1 for a forced same position.
    HRESULT SetCaretPosition(int32_t position, bool forced);
    // The characters first .. last (either order) become the selection,
    // anchored at the lower; (0, -1) selects everything, (-1, any) nothing.
    // Other negative or outside indexes change nothing.
    HRESULT SetSelection(int32_t first, int32_t last);
    // The selection spans the anchor to position (the anchor stays) and the
    // caret moves to position.
    HRESULT ExtendSelectionTo(int32_t position);
    HRESULT ClearSelection();
    // Removes the selected characters; the caret goes where they began.
    // S_FALSE without a selection.
    HRESULT DeleteSelection();
    // Removes count characters from start; the caret goes to start. S_FALSE
    // when read-only or nothing was removed, E_INVALIDARG when the range is
    // not inside the text.
    HRESULT DeleteRange(int32_t start, int32_t count);
    // The word starts before and after the caret, the words being separated
    // by white space.
    int32_t FindPreviousWordStart() const;
    int32_t FindNextWordStart() const;

    // --- Geometry ------------------------------------------------------------------
    // The character boundary nearest to point (control coordinates).
    int32_t GetCharIndexAt(const PointT<double>& point);
    // The rectangle of the character at index in content coordinates, one
    // unit narrower than the character (the zero rectangle outside
    // 0 .. length).
    RectT<float> GetCharRect(int32_t index);
    // The caret's rectangle from its position.
    HRESULT UpdateCaretRect();
    // With horizontal auto-scroll, scrolls so the caret is in sight.
    HRESULT ScrollCaretIntoView();
    // The furthest scroll offset of axis 0 (x) or 1 (y).
    double GetMaxScroll(int32_t axis);
    // Selects the looks of the state: disabled, the cue, the selection over
    // the focused look, or the plain looks by focus and hover.
    HRESULT UpdateLooks();
    // Look 9 takes the cue text and the looks follow: 0; 1 without a cue.
    HRESULT UpdateCueText();

    // --- LControl --------------------------------------------------------------------
    // The caret's neighbourhood stays in sight; dragging a selection extends
    // it as the text scrolls under the pointer.
    HRESULT SetScrollOffset(const PointT<double>& offset) override;
    bool SupportsEdit() const override;
    // Operations of LClipboard (kEditDelete ...).
    bool CanPerformEdit(int32_t operation) override;
    HRESULT PerformEdit(int32_t operation) override;
    // A box that has the focus validates first.
    HRESULT SetFocus(bool forward) override;
    // Validates: a refused text keeps the focus.
    bool CanReleaseFocus() override;
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Builds the context menu of the four edit requests.
    HRESULT RegisterWindowNotifications() override;
    // The states of the four edit requests, from the clipboard service.
    HRESULT GetCommandState(LMenuDescriptor* menu, int32_t item, const WString& command,
                            LMenuDescriptor::ItemState& state) override;
    // "LABEL" becomes the cue text, not the text.
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // A press that gives the box the focus selects nothing.
    HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    // A double click, or a click with Ctrl, selects the word at the caret.
    HRESULT HandleLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The caret's blink.
    HRESULT OnIdle() override;
    // The blink's request needs its next step at the blink deadline.
    int32_t GetIdleStepDelayMs() const override;
    // The caret, black or white against the look under it.
    HRESULT DrawOverlay(LRenderer* renderer) override;
    HRESULT Initialize() override;
    WString GetToolTipText() const override;

private:
    // Where the text lies: the text rectangle of look 0, the offset of its
    // first laid-out line, that line's height, the lines there are and the
    // font's line height.
    struct TextFrame {
        double left = 0.0;
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        double lineX = 0.0;
        double lineY = 0.0;
        double firstLineHeight = 0.0;
        int32_t lineCount = 1;
        double lineHeight = 0.0;
        // The look lays the text out on several lines (line feeds or
        // wrapping): the look's own layout gives the lines.
        bool laidOutByLook = false;
    };
    // A key of the key table: the action it runs, answering OnKeyDown's result.
    using KeyAction = HRESULT (LTextBox::*)();
    static const std::vector<std::pair<KeyCode, KeyAction>>& KeyTable();

    TextFrame Frame();
    // The width of the first count characters, as the renderer measures them.
    double PrefixWidth(int32_t count);
    // Where the boundary before character count lies from the line's start:
    // where the renderer's pen stands there when advances add up (the caret
    // then stands in the gap between the characters as drawn, whatever room
    // MeasureText adds), else PrefixWidth.
    double BoundaryOffset(int32_t count);
    // The width and height of one character's measured rectangle.
    RectT<float> MeasureCharacter(int32_t index);
    // The laid-out size of the text (the client extent).
    PointT<double> TextExtent(const TextFrame& frame);
    LMeasurementRenderer* Measurer() const;
    bool HasLook(uint32_t index) const;
    bool IsHovered() const;
    // The selection's range without the anchor; the looks follow a change.
    void SetSelectionRange(int32_t start, int32_t length);
    // Whether the focus now arriving in window comes by Tab or is the
    // window's first, not given back to the box that had it.
    bool ArrivesAfresh(const LRootWindow* window) const;
    void InvalidateWhole();
    // Shows the caret and restarts its blink.
    void RestartBlink();
    // The caret to position (within the text), the anchor with it without
    // a selection, kept in sight and shown; the caller repaints. frame is
    // the text's as it stands.
    void MoveCaret(int32_t position, const TextFrame& frame);
    // The caret's rectangle from its position in frame.
    void PlaceCaretRect(const TextFrame& frame);
    // Typed character (UTF-32) at the caret, replacing the selection.
    void InsertTyped(wchar_t character);
    // The character part of OnKeyDown: halves joined, then filtered.
    HRESULT OnCharacter(uint32_t unit);
    // The text the clipboard holds, when it holds text.
    bool GetClipboardText(WString& text) const;
    HRESULT Paste();

    // Key table actions.
    HRESULT KeySelectAll();
    HRESULT KeyLeft();
    HRESULT KeyRight();
    HRESULT KeyVertical();
    HRESULT KeyShiftLeft();
    HRESULT KeyShiftRight();
    HRESULT KeyWordLeft();
    HRESULT KeyWordRight();
    HRESULT KeySelectWordLeft();
    HRESULT KeySelectWordRight();
    HRESULT KeyHome();
    HRESULT KeyEnd();
    HRESULT KeySelectToStart();
    HRESULT KeySelectToEnd();
    HRESULT KeyDeleteBack();
    HRESULT KeyDeleteForward();
    HRESULT KeyDeleteToEnd();
    HRESULT KeyEnter();

    WString m_accepted;
    bool m_listedAreAllowed = true;
    WString m_cueText;
    int32_t m_caret = 0;
    int32_t m_selectionStart = 0;
    int32_t m_selectionLength = 0;
    int32_t m_anchor = 0;
    int32_t m_maxLength = 0;
    bool m_readOnly = false;
    bool m_autoScrollHorizontal = false;
    bool m_autoScrollVertical = false;
    bool m_multiLine = false;
    RectT<float> m_caretRect;
    bool m_scrolling = false;
    bool m_caretShown = true;
    // Set while a press is handled: the focus it gives selects nothing.
    bool m_pressing = false;
    double m_blinkDeadline = 0.0;
    double m_blinkEnd = 0.0;
    WString m_lastValidated;
    // The first half of a character above U+FFFF, waiting for its second.
    uint32_t m_pendingHighSurrogate = 0;
    TextWidthIndex m_widths;
};

} // namespace TQ
