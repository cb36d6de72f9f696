// The laid-out label text of a look: a string in a font, placed in a box by
// two alignment factors and optionally word-wrapped, as lines with their
// rectangles relative to the box's top-left corner; a line too wide for the
// box may end in an ellipsis instead. The lines and their
// placement are cached until a setter changes what they depend on, so drawing
// again measures nothing. Text is measured by the application's measuring
// renderer. Owned by one look; user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LFont;
class LMeasurementRenderer;

class LFontText : public virtual LRefCountedObject {
public:
    // What a line cut short by the end ellipsis ends in.
    static constexpr const wchar_t* kEllipsis = L"\u2026";

    // An empty text, no font, both alignments 0, no wrapping, a 0 x 0 box.
    static RCPtr<LFontText> Create();

    // The setters answer whether anything changed, and empty the caches that
    // depend on what they change.
    // A new text: lines and placement go.
    bool SetText(const WString& text);
    // A font of another family (code units), size (a NaN differs from
    // everything) or style, or none against one: lines and placement go and
    // the answer is true. Another object of equal values is kept without
    // laying out again (false).
    bool SetFont(const RCPtr<LFont>& font);
    bool SetWordWrap(bool wrap);
    // A line wider than the box ends in "…" (kEllipsis) where it still fits;
    // no effect while the text wraps.
    bool SetEndEllipsis(bool ellipsis);
    // Only the placement goes; a NaN factor always counts as a change.
    bool SetAlignment(float x, float y);
    bool SetBoxSize(int32_t width, int32_t height);

    const WString& GetText() const { return m_text; }
    const RCPtr<LFont>& GetFont() const { return m_font; }
    float GetXAlignment() const { return m_xAlignment; }
    float GetYAlignment() const { return m_yAlignment; }
    bool GetWordWrap() const { return m_wordWrap; }
    bool GetEndEllipsis() const { return m_endEllipsis; }
    int32_t GetBoxWidth() const { return m_boxWidth; }
    int32_t GetBoxHeight() const { return m_boxHeight; }

    // Lays the text out when the cache is empty and places the lines when
    // their placement is: the lines are the text's "\n"-separated lines, or
    // with word wrap the wrapped ones at the box width; an empty text is one
    // empty line. With the end ellipsis (and no wrap), a line wider than the
    // box keeps its longest start that fits with "…" after it (blanks before
    // the "…" dropped), or is "…" alone when nothing more fits. Each line's
    // rectangle is its measured extent (a measured x folded into the width)
    // moved to (boxWidth - width) * xAlignment and lineHeight * i +
    // (boxHeight - lineHeight * lines) * yAlignment. Lines wider or taller
    // than the box get negative positions; nothing else is cut. Answers the
    // number of lines (at least 1).
    int32_t Layout();
    // The cached lines and their rectangles, as the last Layout left them.
    const StringArray& GetLines() const { return m_lines; }
    const Array<RectT<float>>& GetLineRects() const { return m_lineRects; }
    // The bounds of the laid-out lines together with the box's top-left
    // corner, each extent limited to +-8388608 and rounded half away from zero.
    void GetExtent(int32_t& width, int32_t& height);
    // The widest "\n"-separated line's width plus 0.99, truncated: the text's
    // natural width, whatever the box and the wrapping. The caches stay.
    int32_t GetTextWidth() const;
    // The number of lines at the given width (wrapped when the text wraps)
    // times the font's line height. The caches stay.
    int32_t GetTextHeight(float width) const;

    // The text's lines wrapped at width, in the text's font: each "\n"-separated
    // paragraph is broken where GetFittingLength says, and the blanks at a
    // break are dropped (a rest of nothing but blanks stays). An empty
    // paragraph gives an empty line.
    void WrapLines(LMeasurementRenderer* measurer, float width, StringArray& out) const;
    // How many leading characters of text go on one line of width: all when
    // the text is narrower than width; else up to its last blank that leaves
    // a fitting prefix, or past the last hyphen when that fits better; a word
    // without a break point stays whole even when too wide.
    int32_t GetFittingLength(LMeasurementRenderer* measurer, float width, const WString& text) const;
    // line as the end ellipsis shows it in a box of width: line itself when it
    // is no wider, else its start that fits with "…".
    WString EllipsizeLine(LMeasurementRenderer* measurer, float width, const WString& line) const;

private:
    LFontText() = default;

    // The font's line height; 0 without a font or a known height.
    int32_t LineHeight() const;
    void ClearLines();

    WString m_text;
    RCPtr<LFont> m_font;
    float m_xAlignment = 0.0f;
    float m_yAlignment = 0.0f;
    bool m_wordWrap = false;
    bool m_endEllipsis = false;
    int32_t m_boxWidth = 0;
    int32_t m_boxHeight = 0;
    // Empty: not laid out yet.
    StringArray m_lines;
    // Empty: not placed yet.
    Array<RectT<float>> m_lineRects;
};

} // namespace TQ
