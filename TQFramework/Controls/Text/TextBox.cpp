/*
 * Keeps the text, caret and selection of an editable box in step, and chooses the looks that draw
 * them. Text changes made here go through ApplyText, which updates the text, measures it, drops
 * the selection, places the caret, scrolls it into sight and sends the change notification. The
 * geometry works from a TextFrame, a snapshot of where the text lies, in coordinates that leave
 * out the scroll offset. Caret, anchor and selection are shared state: the selection counts
 * characters, while caret and anchor are boundaries between them, from 0 to the text's length.
 * Validate lets listeners correct or refuse what was typed.
 */
#include "TQFramework/Controls/Text/TextBox.h"

#include "Platform/TextLocale.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

// Sent by ApplyText after the caret and looks have been brought up to date, so a listener finds
// the box in its new state.
constexpr const wchar_t* kTextChangeNotification = L"NID_TEXTBOX_TEXT_CHANGE";
// Extents of laid-out text are limited so before they become integers (as
// LFontText::GetExtent limits them).
constexpr double kTextExtentLimit = 8388608.0;

// Without a current application the time stands at 0, and the blink times are then counted from
// there.
double TextBoxNow() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetElapsedSeconds() : 0.0;
}

// A NaN has to become 0 first: std::clamp would hand it through, and converting it to an integer
// is undefined. The limit also keeps huge extents within int32_t.
int32_t LimitedExtent(double extent) {
    const double value = std::isnan(extent) ? 0.0 : std::clamp(extent, -kTextExtentLimit, kTextExtentLimit);
    return static_cast<int32_t>(RoundHalfAwayFromZero(value));
}

} // namespace

// Held by a counted pointer because the same object travels as the notification's parameter and is
// then handed back to Validate's caller.
RCPtr<LTextValidationParams> LTextValidationParams::Create(const WString& text, const WString& previousText) {
    return RCPtr<LTextValidationParams>(new LTextValidationParams(text, previousText));
}

LTextBox::LTextBox(const RCPtr<LControl>& parent, const WString& name) : LScrollView(parent, name) {}

LTextBox::~LTextBox() = default;

// --- Text ----------------------------------------------------------------------------------

HRESULT LTextBox::SetText(const WString& text) {
    // A text set by the program counts as validated at once, even if it equals the shown one. It
    // is stored before ApplyText so that a listener calling Validate during the change
    // notification already gets it as the previous text.
    m_lastValidated = text;
    return ApplyText(text, true);
}

// Unlike SetText this leaves m_lastValidated alone, so the next Validate still reports the older
// text as the previous one.
HRESULT LTextBox::ChangeText(const WString& text, bool resetCaret) {
    return ApplyText(text, resetCaret);
}

// S_FALSE means that UpdateText reported no change: selection, caret and scroll offset then stay
// as they were and nothing is sent. Callers rely on this to tell whether the caret still has to be
// placed.
HRESULT LTextBox::ApplyText(const WString& text, bool resetCaret) {
    AssertUIThread();
    if (!UpdateText(text, true))
        return S_FALSE;
    // Listeners may release the box during the notification; this reference keeps it alive until
    // the method is done.
    const RCPtr<LControl> keep(this);
    // Where the new text lies, measured once for its extent and the caret.
    const TextFrame frame = Frame();
    const PointT<double> extent = TextExtent(frame);
    // The extent is set before the caret moves because GetMaxScroll works from it. ClearSelection
    // also has to come first: it puts the anchor at 0, and MoveCaret takes the anchor along only
    // when nothing is selected.
    SetClientExtent(extent.x, extent.y);
    ClearSelection();
    if (resetCaret) {
        // The new text has repainted the whole box already.
        MoveCaret(0, frame);
    } else {
        // A shorter text never leaves the caret beyond its end; without a
        // selection the anchor is the caret.
        m_caret = std::min(m_caret, GetTextLength());
        m_anchor = m_caret;
        PlaceCaretRect(frame);
    }
    ScrollCaretIntoView();
    UpdateCueText();
    SendNotification(kTextChangeNotification, RCPtr<LRefCountedObject>(static_cast<LControl*>(this)));
    return S_OK;
}

// --- Settings ------------------------------------------------------------------------------

HRESULT LTextBox::SetMaxLength(int32_t count) {
    // A count of 0 or less cuts nothing. Otherwise a longer text keeps its first characters and
    // the caret goes to the new end: "12345" with a count of 3 becomes "123" with the caret at 3.
    // The cut does not count as a validation.
    m_maxLength = count;
    if (count > 0 && GetTextLength() > count && ApplyText(GetText().Mid(0, count), false) == S_OK)
        SetCaretPosition(GetTextLength(), true);
    return S_OK;
}

HRESULT LTextBox::SetReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    return S_OK;
}

HRESULT LTextBox::SetMultiLine(bool multiLine) {
    m_multiLine = multiLine;
    return S_OK;
}

// The horizontal flag decides whether ScrollCaretIntoView does anything.
HRESULT LTextBox::SetAutoScroll(bool vertical, bool on) {
    (vertical ? m_autoScrollVertical : m_autoScrollHorizontal) = on;
    return S_OK;
}

HRESULT LTextBox::SetAcceptedCharacters(const WString& characters, bool listedAreAllowed) {
    // The list is applied to characters passed to AcceptsCharacter; text already in the box is not
    // checked against it.
    m_accepted = characters;
    m_listedAreAllowed = listedAreAllowed;
    return S_OK;
}

bool LTextBox::AcceptsCharacter(wchar_t character) const {
    // Characters that cannot be printed are refused before the list is looked at, so listing one
    // does not let it in.
    if (!Platform::IsPrintableInTextLocale(static_cast<wint_t>(character)))
        return false;
    if (m_accepted.IsEmpty())
        return true;
    const bool listed = m_accepted.View().find(character) != std::wstring_view::npos;
    // One comparison serves both kinds of list. With "0123456789" listed as allowed, '5' passes
    // and 'a' does not; with the same list as the forbidden ones it is the other way round.
    return listed == m_listedAreAllowed;
}

// --- Validation ----------------------------------------------------------------------------

RCPtr<LTextValidationParams> LTextBox::Validate() {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // Listeners get the current text and the last validated one, and answer by changing text or
    // accept in this object.
    const RCPtr<LTextValidationParams> params = LTextValidationParams::Create(GetText(), m_lastValidated);
    const RCPtr<LRefCountedObject> param(params.Get());
    SendNotification(kValidatingNotification, param);
    // The comparison reads the box's text again after the notification, so params->text wins even
    // if a listener changed the box directly. A refused entry stays in the box as typed, and
    // m_lastValidated keeps the earlier text.
    if (params->accept && !params->text.IsEqual(GetText()))
        ApplyText(params->text, false);
    if (params->accept) {
        // Stored before the second notification, so that a listener of it already finds this text
        // as the last validated one.
        m_lastValidated = params->text;
        SendNotification(kValidatedNotification, param);
    }
    return params;
}

// --- Caret and selection -------------------------------------------------------------------

HRESULT LTextBox::SetCaretPosition(int32_t position, bool forced) {
    // The position equal to the length is valid: it is the place after the last character.
    if (position < 0 || position > GetTextLength())
        return E_INVALIDARG;
    // With forced set, an unmoved caret still gets its rectangle, scrolling, blink and repaint
    // renewed. Callers that have just changed the text need this, since ApplyText may already have
    // left the caret at the wanted place. The answer is S_FALSE in that case too.
    if (position == m_caret && !forced) {
        if (!HasSelection())
            m_anchor = m_caret;
        return S_FALSE;
    }
    const bool moved = position != m_caret;
    MoveCaret(position, Frame());
    InvalidateWhole();
    return moved ? S_OK : S_FALSE;
}

// Moves the caret without repainting the whole box; SetCaretPosition adds that. The order matters:
// PlaceCaretRect reads m_caret, and ScrollCaretIntoView reads the rectangle just placed. With a
// selection the anchor stays, so that the selection can go on growing from it.
void LTextBox::MoveCaret(int32_t position, const TextFrame& frame) {
    m_caret = position;
    if (!HasSelection())
        m_anchor = position;
    PlaceCaretRect(frame);
    ScrollCaretIntoView();
    RestartBlink();
}

void LTextBox::SetSelectionRange(int32_t start, int32_t length) {
    // Never past the text: a selection grown from a caret that is not at its
    // end (Ctrl+A leaves the caret where it was) would otherwise count
    // characters that do not exist, and every edit of it would be refused.
    const int32_t textLength = GetTextLength();
    // The start is limited first, which keeps the upper bound for the length from going negative.
    // In a text of 5 characters, start 3 with length 9 becomes start 3 with length 2.
    start = std::clamp(start, 0, textLength);
    length = std::clamp(length, 0, textLength - start);
    if (start == m_selectionStart && length == m_selectionLength)
        return;
    m_selectionStart = start;
    m_selectionLength = length;
    UpdateLooks();
}

// Both ends are characters and both are included, in either order: 1 and 3, or 3 and 1, select
// three characters from 1. The pair 0 and -1 selects the whole text and a first of -1 selects
// nothing, so both are handled before negative values are refused. The caret does not move.
HRESULT LTextBox::SetSelection(int32_t first, int32_t last) {
    const int32_t length = GetTextLength();
    if (first == 0 && last == -1) {
        m_anchor = 0;
        SetSelectionRange(0, length);
        return S_OK;
    }
    if (first == -1) {
        m_anchor = 0;
        SetSelectionRange(0, 0);
        return S_OK;
    }
    if (first < 0 || last < 0 || first >= length || last >= length)
        return S_FALSE;
    const int32_t start = std::min(first, last);
    m_anchor = start;
    SetSelectionRange(start, std::abs(last - first) + 1);
    return S_OK;
}

HRESULT LTextBox::ExtendSelectionTo(int32_t position) {
    // SetSelection puts the anchor at the selection's left end, so the anchor is saved here and
    // restored below. Without that, a selection growing leftwards from 5 to 2 would go on from 2.
    const int32_t anchor = m_anchor;
    // Anchor and position are boundaries while SetSelection takes characters, hence the minus 1:
    // anchor 2 with position 5, or 5 with 2, selects characters 2 to 4.
    if (position != anchor)
        SetSelection(std::min(anchor, position), std::max(anchor, position) - 1);
    else
        SetSelectionRange(anchor, 0);
    m_anchor = anchor;
    if (position >= 0 && position <= GetTextLength() && position != m_caret)
        SetCaretPosition(position, false);
    else if (position == m_caret && !HasSelection())
        m_anchor = m_caret;
    return S_OK;
}

HRESULT LTextBox::ClearSelection() {
    // The anchor goes to 0 and not to the caret, so a caller that goes on editing has to set it
    // again, as ApplyText does.
    m_anchor = 0;
    SetSelectionRange(0, 0);
    return S_OK;
}

HRESULT LTextBox::DeleteSelection() {
    if (!HasSelection())
        return S_FALSE;
    // Remembered because ApplyText clears the selection. With characters 2 and 3 of "abcdef"
    // selected, the text becomes "abef" and the caret goes to 2.
    const int32_t start = m_selectionStart;
    WString text = GetText();
    if (!text.Delete(start, m_selectionLength))
        return E_FAIL;
    if (ApplyText(text, false) == S_OK)
        SetCaretPosition(start, true);
    return S_OK;
}

HRESULT LTextBox::DeleteRange(int32_t start, int32_t count) {
    // A read-only box answers S_FALSE before the range is looked at, so a bad range is reported
    // only for a box that can be edited.
    if (m_readOnly)
        return S_FALSE;
    WString text = GetText();
    if (start < 0 || count < 0 || !text.Delete(start, count))
        return E_INVALIDARG;
    if (ApplyText(text, false) != S_OK)
        return S_FALSE;
    SetCaretPosition(start, true);
    return S_OK;
}

int32_t LTextBox::FindPreviousWordStart() const {
    if (m_caret <= 0)
        return 0;
    const std::wstring_view text = GetText().View();
    const auto space = [&](int32_t i) {
        return Platform::IsSpaceInTextLocale(static_cast<wint_t>(text[static_cast<size_t>(i)]));
    };
    // Starts on the character before the caret, passes the spaces there and then the word. In "ab
    // cd " with the caret at 6 the loops stop at 2, the space before "cd", and the result is 3. A
    // word at the start of the text stops at 0 without a space, and 0 is returned.
    int32_t i = std::min(m_caret, static_cast<int32_t>(text.size())) - 1;
    while (i > 0 && space(i))
        --i;
    while (i > 0 && !space(i))
        --i;
    return space(i) ? i + 1 : i;
}

int32_t LTextBox::FindNextWordStart() const {
    const std::wstring_view text = GetText().View();
    const auto length = static_cast<int32_t>(text.size());
    const auto space = [&](int32_t i) {
        return Platform::IsSpaceInTextLocale(static_cast<wint_t>(text[static_cast<size_t>(i)]));
    };
    // Passes spaces at the caret, the word after them and the spaces behind that word. In "ab  cd"
    // the caret at 0 goes to 4; from 2, between the words, "cd" is passed as well and the result
    // is 6, the end.
    int32_t i = m_caret;
    while (i < length && space(i))
        ++i;
    while (i < length && !space(i))
        ++i;
    while (i < length && space(i))
        ++i;
    return std::min(i, length);
}

// --- Geometry ------------------------------------------------------------------------------

LMeasurementRenderer* LTextBox::Measurer() const {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    // The application keeps its measuring renderer alive meanwhile.
    return app ? app->GetMeasurementRenderer().Get() : nullptr;
}

double LTextBox::PrefixWidth(int32_t count) {
    // Without an application there is no renderer and widths count as 0, so the geometry still
    // gives usable numbers.
    LMeasurementRenderer* renderer = Measurer();
    if (renderer == nullptr || count <= 0)
        return 0.0;
    return m_widths.PrefixWidth(*renderer, GetFont(), GetText(), count);
}

// The pen's place before character count, measured from the line's start. It is preferred to
// PrefixWidth for the caret because a measured width includes extra room that the renderer adds;
// PrefixWidth serves when no advance can be had.
double LTextBox::BoundaryOffset(int32_t count) {
    LMeasurementRenderer* renderer = Measurer();
    if (renderer == nullptr)
        return 0.0;
    double advance = 0.0;
    if (m_widths.PrefixAdvance(*renderer, GetFont(), GetText(), count, advance))
        return renderer->PenOffsetOfAdvance(advance, GetFont());
    return PrefixWidth(count);
}

RectT<float> LTextBox::MeasureCharacter(int32_t index) {
    LMeasurementRenderer* renderer = Measurer();
    if (renderer == nullptr)
        return {};
    // The index must not be negative: it would pass the length test below, turn into a huge
    // position and make substr throw.
    const std::wstring_view text = GetText().View();
    // The character after the last is the terminating one: nothing to measure.
    const WString character = index < static_cast<int32_t>(text.size())
                                  ? WString(text.substr(static_cast<size_t>(index), 1))
                                  : WString();
    return renderer->MeasureText(character, GetFont());
}

// Gathers the text's box and the first line's place in it. Without a laid-out text in the normal
// look, the control's own bounds serve as the box. The result holds for the current text, font and
// look, so it has to be taken again after any of them changes.
LTextBox::TextFrame LTextBox::Frame() {
    TextFrame frame;
    const RectT<double>& bounds = GetBounds();
    frame.right = bounds.width;
    frame.bottom = bounds.height;
    const RCPtr<LFont>& font = GetFont();
    frame.lineHeight = font ? std::max(font->QueryMetrics(), 0) : 0;
    frame.firstLineHeight = frame.lineHeight;
    const LLook* look = HasLook(kLookNormal) ? GetLook(kLookNormal).Get() : nullptr;
    const RCPtr<LFontText> laidOut = look ? look->GetFontText() : nullptr;
    if (!laidOut)
        return frame;
    const PointT<int32_t> at = look->GetTextPosition();
    frame.left = at.x;
    frame.top = at.y;
    frame.right = frame.left + laidOut->GetBoxWidth();
    frame.bottom = frame.top + laidOut->GetBoxHeight();
    LMeasurementRenderer* renderer = Measurer();
    const WString& text = GetText();
    // Wrapped text or text with line feeds needs the look's real layout; other text is one line,
    // which can be placed by arithmetic.
    frame.laidOutByLook =
        laidOut->GetWordWrap() || (renderer ? m_widths.HasLineFeeds(*renderer, font, text)
                                            : text.View().find(L'\n') != std::wstring_view::npos);
    if (frame.laidOutByLook) {
        // The layout runs before the line rectangles are read, since they are its result.
        frame.lineCount = laidOut->Layout();
        const RectT<float>& first = *laidOut->GetLineRects().GetAt(0);
        frame.lineX = first.x;
        frame.lineY = first.y;
        frame.firstLineHeight = first.height;
        return frame;
    }
    // One line, placed as the look places it, measured without laying out
    // the whole text: a line's height does not depend on its characters.
    frame.firstLineHeight = MeasureCharacter(0).height;
    const auto boxWidth = static_cast<float>(laidOut->GetBoxWidth());
    const auto boxHeight = static_cast<float>(laidOut->GetBoxHeight());
    const float xAlignment = laidOut->GetXAlignment();
    // Text aligned at 0 starts at the box's edge, so its width need not be measured. With a box of
    // 100 and an alignment of 0.5, a line of 40 starts at 30 and a line of 140 at -20, sticking
    // out on both sides.
    if (xAlignment != 0.0f)
        frame.lineX = (boxWidth - static_cast<float>(PrefixWidth(GetTextLength()))) * xAlignment;
    frame.lineY = (boxHeight - static_cast<float>(frame.lineHeight)) * laidOut->GetYAlignment();
    return frame;
}

PointT<double> LTextBox::TextExtent(const TextFrame& frame) {
    const LLook* look = HasLook(kLookNormal) ? GetLook(kLookNormal).Get() : nullptr;
    const RCPtr<LFontText> laidOut = look ? look->GetFontText() : nullptr;
    if (!laidOut)
        return {0.0, 0.0};
    if (frame.laidOutByLook) {
        int32_t width = 0;
        int32_t height = 0;
        laidOut->GetExtent(width, height);
        return {static_cast<double>(width), static_cast<double>(height)};
    }
    // The line's rectangle together with the box's corner.
    const double width = PrefixWidth(GetTextLength());
    // The box's corner counts as part of the extent. A line of 40 starting at 30 gives 70, its
    // leading space included; a line of 140 starting at -20 gives 140.
    const double left = std::min(frame.lineX, 0.0);
    const double top = std::min(frame.lineY, 0.0);
    return {static_cast<double>(LimitedExtent(std::max(frame.lineX + width, 0.0) - left)),
            static_cast<double>(LimitedExtent(std::max(frame.lineY + frame.firstLineHeight, 0.0) - top))};
}

int32_t LTextBox::GetCharIndexAt(const PointT<double>& point) {
    const TextFrame frame = Frame();
    const PointT<double>& scroll = GetScrollOffset();
    // A point outside the box counts as the nearest edge, which lets a drag beyond it still
    // select. The scroll offset is added because the character rectangles leave it out.
    const double x = std::clamp(point.x, frame.left, std::max(frame.left, frame.right)) + scroll.x;
    const double y = std::clamp(point.y, frame.top, std::max(frame.top, frame.bottom)) + scroll.y;
    int32_t line = 0;
    // The first line may have a height of its own, so it is taken off before dividing. With both
    // heights 14 and the top at 0, a y of 30 gives 16 / 14, cut to 1, plus 1: the line with index
    // 2, if there is one.
    if (y > frame.top + frame.firstLineHeight && frame.lineHeight > 0.0)
        line = std::min(static_cast<int32_t>((y - frame.top - frame.firstLineHeight) / frame.lineHeight) + 1,
                        frame.lineCount - 1);
    int32_t count = GetTextLength();
    if (frame.laidOutByLook) {
        const LLook* look = GetLook(kLookNormal).Get();
        const StringArray& lines = look->GetFontText()->GetLines();
        count = line >= 0 && static_cast<uint32_t>(line) < lines.GetCount()
                    ? lines.GetAt(static_cast<uint32_t>(line))->GetLength()
                    : 0;
    }
    // A binary search over the character rectangles, which run from left to right. The half that
    // is hit decides the boundary: for a rectangle at 10 with width 8, an x of 13 gives the place
    // before the character and 14 the one after it. Beyond the last character the count is
    // returned.
    int32_t low = 0;
    int32_t high = count - 1;
    while (low <= high) {
        const int32_t middle = low + (high - low) / 2;
        const RectT<float> rect = GetCharRect(middle);
        if (x > rect.x + rect.width)
            low = middle + 1;
        else if (rect.x > x)
            high = middle - 1;
        else
            return x >= rect.x + rect.width * 0.5 ? middle + 1 : middle;
    }
    return low >= count ? count : 0;
}

RectT<float> LTextBox::GetCharRect(int32_t index) {
    const int32_t length = GetTextLength();
    // The length itself is accepted: it stands for the end of the text, where an empty string is
    // measured.
    if (index < 0 || index > length)
        return {};
    const TextFrame frame = Frame();
    const RectT<float> character = MeasureCharacter(index);
    double x = 0.0;
    double width = character.width - 1.0;
    LMeasurementRenderer* renderer = Measurer();
    double advance = 0.0;
    if (renderer && m_widths.PrefixAdvance(*renderer, GetFont(), GetText(), index, advance)) {
        // The character's cell as drawn: from the pen before it to the pen
        // after it (MeasureText's width would add the renderer's room).
        x = renderer->PenOffsetOfAdvance(advance, GetFont());
        if (index < length) {
            const WString one(GetText().View().substr(static_cast<size_t>(index), 1));
            // The cell ends one pixel short of the next pen position: with the pen at 10 before
            // and 18 after the character, x is 10 and the width 7.
            width =
                renderer->PenOffsetOfAdvance(advance + renderer->MeasureAdvance(one, GetFont()), GetFont()) -
                x - 1.0;
        }
    } else {
        x = PrefixWidth(index);
    }
    return {static_cast<float>(frame.left + frame.lineX + x), static_cast<float>(frame.top + frame.lineY),
            static_cast<float>(width), character.height};
}

HRESULT LTextBox::UpdateCaretRect() {
    PlaceCaretRect(Frame());
    return S_OK;
}

void LTextBox::PlaceCaretRect(const TextFrame& frame) {
    // Small digits ink their cells from edge to edge (a 5's stem on the
    // first column, a 7's bar on the last). Before a character the caret
    // takes the column before the pen, which the character leaves free;
    // after the last one it takes the pen's own column, which nothing inks:
    // the column before it was the character's own, drawn over.
    const int32_t length = GetTextLength();
    // In an empty text the caret at 0 is not treated as the end and takes the column before the
    // pen.
    const double before = length > 0 && m_caret == length ? 0.0 : 1.0;
    m_caretRect =
        RectT<float>(static_cast<float>(frame.left + frame.lineX + BoundaryOffset(m_caret) - before),
                     static_cast<float>(frame.top + frame.lineY), 1.0f, static_cast<float>(frame.lineHeight));
}

HRESULT LTextBox::ScrollCaretIntoView() {
    // The m_scrolling test breaks a circle: SetScrollOffset can extend the selection, which moves
    // the caret and comes back here. While a scroll motion runs, the caret does not pull the view
    // away from it.
    if (!m_autoScrollHorizontal || m_scrolling || IsScrollMotionRunning(0) || IsScrollMotionRunning(1))
        return S_FALSE;
    const TextFrame frame = Frame();
    const PointT<double> offset = GetScrollOffset();
    const double width = frame.right - frame.left;
    // The caret's column and the one before it stay in sight.
    const double x = m_caretRect.x - 1.0;
    // Three pixels of room are kept beside the caret. In a box from 0 to 100 without scrolling, a
    // caret at 120 gives x = 119 and a wanted offset of 119 + 1 + 3 - 100 = 23, so it shows at 97.
    double wanted = offset.x;
    if (x - offset.x < frame.left)
        wanted = std::max(0.0, x - 3.0);
    else if (x - offset.x + m_caretRect.width > frame.left + width)
        wanted = x + m_caretRect.width + 3.0 - (frame.left + width);
    else
        return S_FALSE;
    SetScrollOffset(PointT<double>(wanted, offset.y));
    UpdateCaretRect();
    UpdateLooks();
    return S_OK;
}

double LTextBox::GetMaxScroll(int32_t axis) {
    const TextFrame frame = Frame();
    const PointT<double>& extent = GetClientExtentSize();
    // The 3 pixels match the room that ScrollCaretIntoView leaves: an extent of 120 in a width of
    // 100 allows 23. Text that fits does not scroll at all.
    if (axis == 0) {
        const double width = frame.right - frame.left;
        return extent.x > width ? extent.x - width + 3.0 : 0.0;
    }
    const double height = frame.bottom - frame.top;
    return extent.y > height ? extent.y - height + 1.0 : 0.0;
}

HRESULT LTextBox::SetScrollOffset(const PointT<double>& offset) {
    // Calls made from inside this method, through the selection or the caret, are turned away. The
    // flag is cleared on the exception path too, as the box would otherwise refuse to scroll from
    // then on.
    if (m_scrolling)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    m_scrolling = true;
    HRESULT result = S_OK;
    try {
        result = LScrollView::SetScrollOffset(offset);
        const double x = GetScrollOffset().x;
        // A motion that has reached either end is stopped, as it has nowhere left to go.
        if (IsScrollMotionRunning(0) && (x <= 0.0 || x >= GetMaxScroll(0)))
            StopScrollMotion(0);
        const RCPtr<LRootWindow> window = GetRootWindow();
        LControl* top = GetTopLevelControl();
        // While the left button drags, the text moves under a cursor that may be standing still,
        // so the selection is extended to whatever now lies beneath it.
        if ((GetConditions() & kConditionLeftDragging) != 0 && window && top) {
            const PointT<int32_t> cursor = window->GetCursorPos();
            const PointT<double> at =
                ConvertPointFrom(top, PointT<double>(static_cast<double>(cursor.x) - top->GetBounds().x,
                                                     static_cast<double>(cursor.y) - top->GetBounds().y));
            // Whole pixels are needed: character rectangles end one pixel before the next one
            // starts, so a fraction could fall between two of them and the search would find
            // neither.
            ExtendSelectionTo(
                GetCharIndexAt(PointT<double>(RoundHalfAwayFromZero(at.x), RoundHalfAwayFromZero(at.y))));
        } else {
            UpdateLooks();
        }
    } catch (...) {
        m_scrolling = false;
        throw;
    }
    m_scrolling = false;
    return result;
}

// --- Looks ---------------------------------------------------------------------------------

bool LTextBox::HasLook(uint32_t index) const {
    // The count is tested first so that GetLook gets a valid index; a look within the count may
    // still be null.
    return index < GetLookCount() && GetLook(static_cast<int32_t>(index));
}

bool LTextBox::IsHovered() const {
    // A drag counts as hovering, so the look does not change when the cursor leaves the box with
    // the button held.
    return (GetConditions() & (kConditionHover | kConditionLeftDragging)) != 0;
}

// Chooses the looks by precedence: disabled, then the cue in an empty box without focus, then a
// visible selection, then the plain states. Cue and selection each draw two looks at once, one
// clipped to a rectangle and the other to everything outside it. It has to run again after a
// change of text, selection or scroll offset, since the clips depend on them.
HRESULT LTextBox::UpdateLooks() {
    if (!IsEnabled(true)) {
        ClearLookClipRects();
        SelectLook(kLookDisabled);
        return S_OK;
    }
    const bool focused = HasFocus();
    const bool hovered = IsHovered();
    const TextFrame frame = Frame();
    if (!focused && GetText().IsEmpty() && !m_cueText.IsEmpty() && HasLook(kLookCue) &&
        GetLook(kLookCue)->GetFontText()) {
        const RCPtr<LFontText> cue = GetLook(kLookCue)->GetFontText();
        // The cue's line rectangles are read next and come from this layout.
        cue->Layout();
        const double width = cue->GetLineRects().GetCount() > 0 ? cue->GetLineRects().GetAt(0)->width : 0.0;
        RectListT<long> rects;
        rects.AddRect(RoundToInt32(frame.left), RoundToInt32(frame.top), RoundToInt32(frame.left + width),
                      RoundToInt32(frame.bottom));
        SetLookClipRects(kLookCue, rects);
        SetLookClipToComplement(kLookCueGround, kLookCue);
        SelectLook(kLookCueGround);
        SetLookWeight(kLookCue, 1.0f, false);
        return S_OK;
    }
    if (focused && HasSelection()) {
        const uint32_t base = hovered ? kLookFocusedHover : kLookFocused;
        const uint32_t highlight = hovered ? kLookSelectionHover : kLookSelection;
        const RectT<float> first = GetCharRect(m_selectionStart);
        // The last selected character is start + length - 1. The scroll offset is taken off and
        // the result cut to the box: with a box from 0 to 100 and an offset of 23, a selection
        // from 10 to 60 is highlighted from 0 to 37.
        const RectT<float> last = GetCharRect(m_selectionStart + m_selectionLength - 1);
        const PointT<double>& scroll = GetScrollOffset();
        const double left = std::max<double>(first.x - scroll.x, frame.left);
        const double right = std::min<double>(last.x + last.width - scroll.x, frame.right);
        const double top = std::max<double>(first.y - scroll.y, frame.top);
        const double bottom = std::min<double>(first.y + first.height - scroll.y, frame.bottom);
        const long l = RoundToInt32(left);
        const long r = RoundToInt32(right);
        const long t = RoundToInt32(top);
        const long b = RoundToInt32(bottom);
        // A selection scrolled out of sight has no highlight: an empty clip
        // list would let the highlight look draw everywhere.
        if (r > l && b > t && HasLook(highlight) && HasLook(base)) {
            RectListT<long> rects;
            rects.AddRect(l, t, r, b);
            SetLookClipRects(static_cast<int32_t>(highlight), rects);
            SetLookClipToComplement(base, highlight);
            SelectLook(base);
            SetLookWeight(highlight, 1.0f, false);
            return S_OK;
        }
    }
    // Clips left from an earlier cue or selection have to go, or the plain look would still be cut
    // by them.
    ClearLookClipRects();
    SelectLook(focused ? (hovered ? kLookFocusedHover : kLookFocused) : (hovered ? kLookHover : kLookNormal));
    return S_OK;
}

HRESULT LTextBox::UpdateCueText() {
    // S_FALSE without a cue text or a look for it. Otherwise the cue is written into its look
    // again, and UpdateLooks decides whether it shows.
    if (m_cueText.IsEmpty() || !HasLook(kLookCue))
        return S_FALSE;
    GetLook(kLookCue)->SetText(m_cueText);
    UpdateLooks();
    return S_OK;
}

// --- Descriptor and creation ---------------------------------------------------------------

HRESULT LTextBox::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    // Taken before the base runs, because the base overwrites the text when the descriptor has a
    // "LABEL". Restoring it through SetText also makes it the last validated text.
    const WString remembered = GetText();
    const HRESULT result = LScrollView::ApplyDescriptor(descriptor);
    WString cue;
    const RCPtr<LStringTable>& table = GetStringTable();
    if (table && table->GetString(L"LABEL", cue)) {
        // The base made the "LABEL" text the control's text: it is the cue.
        SetText(remembered);
        m_cueText = cue;
        if (!cue.IsEmpty() && HasLook(kLookCue)) {
            GetLook(kLookCue)->SetText(cue);
            UpdateLooks();
        }
    }
    return result;
}

HRESULT LTextBox::Initialize() {
    if (SUCCEEDED(LScrollView::Initialize())) {
        SetLabelScrollsWithContent(true);
        // Gives the caret a place before any text has been set or the caret moved.
        UpdateCaretRect();
    }
    return S_OK;
}

WString LTextBox::GetToolTipText() const {
    // A multi-line box takes the plain control's tip instead of the one the label derives for its
    // text.
    return m_multiLine ? LControl::GetToolTipText() : LLabel::ToolTipTextOf(*this);
}

void LTextBox::InvalidateWhole() {
    const RectT<double>& bounds = GetBounds();
    // The rectangle is in the box's own coordinates, so it starts at 0, 0 and not at the bounds'
    // position.
    Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), GetLayout()->clip);
}

void LTextBox::RestartBlink() {
    // The caret shows at once, and both times start again from the same moment: the end of this
    // shown phase and the point where blinking stops. Since MoveCaret calls this, the caret stays
    // visible while it keeps moving.
    m_caretShown = true;
    const double now = TextBoxNow();
    m_blinkDeadline = now + kCaretShownSeconds;
    m_blinkEnd = now + kBlinkStopSeconds;
}

} // namespace TQ
