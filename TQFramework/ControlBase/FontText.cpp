/*
 * Breaks a text into lines, places each line in a box and reports the sizes. The setters store a
 * value and drop what it makes stale; Layout then rebuilds in two stages, first the line strings,
 * then a rectangle for each, and an empty array marks a stage as due. GetExtent runs Layout
 * itself, while GetTextWidth and GetTextHeight work from the text afresh and leave the stored
 * lines alone.
 */
#include "TQFramework/ControlBase/FontText.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>

namespace TQ {
namespace {

// Extents beyond this are limited before they become integers.
constexpr double kExtentLimit = 8388608.0;
// Blanks dropped at a wrap point.
constexpr wchar_t kBreakBlanks[] = L" \t\r\n";

RCPtr<LMeasurementRenderer> ApplicationMeasurer() {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetMeasurementRenderer() : nullptr;
}

// 32-bit floats compare by value; a NaN differs from everything.
bool SameFloat(float a, float b) {
    return a == b;
}

int32_t LastIndexOf(const WString& text, wchar_t c, int32_t length) {
    const wchar_t* characters = text.GetString();
    for (int32_t i = length; i-- > 0;)
        if (characters[i] == c)
            return i;
    return -1;
}

} // namespace

RCPtr<LFontText> LFontText::Create() {
    return RCPtr<LFontText>(new LFontText());
}

bool LFontText::SetText(const WString& text) {
    if (m_text.IsEqual(text))
        return false;
    m_text = text;
    ClearLines();
    return true;
}

// Fonts are compared by family, size and style, not by address: an equal font in another object
// replaces the pointer but keeps the lines, and the result is false.
bool LFontText::SetFont(const RCPtr<LFont>& font) {
    const LFont* old = m_font.Get();
    const LFont* now = font.Get();
    bool changed = (old == nullptr) != (now == nullptr);
    if (old != nullptr && now != nullptr)
        changed = !old->GetFamily().IsEqual(now->GetFamily()) || !SameFloat(old->GetSize(), now->GetSize()) ||
                  old->GetStyle() != now->GetStyle();
    if (old != now)
        m_font = font;
    if (changed)
        ClearLines();
    return changed;
}

bool LFontText::SetWordWrap(bool wrap) {
    if (m_wordWrap == wrap)
        return false;
    m_wordWrap = wrap;
    ClearLines();
    return true;
}

bool LFontText::SetAlignment(float x, float y) {
    const bool changed = !SameFloat(m_xAlignment, x) || !SameFloat(m_yAlignment, y);
    if (changed) {
        m_xAlignment = x;
        m_yAlignment = y;
        // Line breaks do not depend on alignment, so the strings stay and only the rectangles are
        // due again.
        m_lineRects.RemoveAll();
    }
    return changed;
}

bool LFontText::SetBoxSize(int32_t width, int32_t height) {
    if (width == m_boxWidth && height == m_boxHeight)
        return false;
    m_boxWidth = width;
    m_boxHeight = height;
    ClearLines();
    return true;
}

void LFontText::ClearLines() {
    m_lines.RemoveAll();
    m_lineRects.RemoveAll();
}

RectT<float> LFontText::Measure(LMeasurementRenderer* measurer, const WString& text) const {
    return measurer ? measurer->MeasureText(text, m_font) : RectT<float>();
}

float LFontText::RightEdge(LMeasurementRenderer* measurer, const WString& text) const {
    return Measure(measurer, text).Right();
}

int32_t LFontText::LineHeight() const {
    return m_font ? std::max(m_font->QueryMetrics(), 0) : 0;
}

// Returns how many leading characters go on the first line. For non-empty text that is at least 1,
// even when nothing fits, and WrapLines relies on it to advance. Take "one two-three", too wide as
// a whole: if "one two-" fits the result is 8, if only "one" fits it is 3, and if not even "one"
// fits it is still 3 and the word sticks out.
int32_t LFontText::GetFittingLength(LMeasurementRenderer* measurer, float width, const WString& text) const {
    const int32_t fullLength = text.GetLength();
    if (width > RightEdge(measurer, text))
        return fullLength;
    // Candidates are prefixes of the text, each shorter than the last.
    int32_t length = fullLength;
    int32_t result = 0;
    for (;;) {
        const int32_t space = LastIndexOf(text, L' ', length);
        // A blank at index 0 is no break point, since breaking there would give an empty line.
        if (space >= 1) {
            if (RightEdge(measurer, text.Mid(0, space)) > width) {
                length = space;
                continue;
            }
            // The word after the blank may still fit up to its last hyphen.
            const int32_t hyphenEnd = 1 + LastIndexOf(text, L'-', length);
            if (hyphenEnd > space && RightEdge(measurer, text.Mid(0, hyphenEnd)) <= width)
                result = hyphenEnd;
            else
                result = space;
            break;
        }
        // No blank to break at: after the last hyphen that is not the last
        // character, or nowhere.
        const int32_t hyphenEnd = 1 + LastIndexOf(text, L'-', length - 1);
        if (hyphenEnd == 0) {
            result = length;
            break;
        }
        if (RightEdge(measurer, text.Mid(0, hyphenEnd)) > width) {
            // The prefix now ends in this hyphen, which is why the search above stops one
            // character short: it would otherwise find the same hyphen again and never end.
            length = hyphenEnd;
            continue;
        }
        result = hyphenEnd;
        break;
    }
    return result <= 0 ? length : result;
}

void LFontText::WrapLines(LMeasurementRenderer* measurer, float width, StringArray& out) const {
    out.RemoveAll();
    StringArray paragraphs;
    m_text.Split(L"\n", paragraphs);
    for (const WString& paragraph : paragraphs.Items()) {
        const int32_t total = paragraph.GetLength();
        WString rest = paragraph;
        int32_t fitting = GetFittingLength(measurer, width, rest);
        WString piece = fitting >= rest.GetLength() ? rest : rest.Mid(0, fitting);
        // With "red green blue" and room for "red green", fitting is 9, the rest " blue" loses its
        // blank and consumed is 10; the next piece takes 4, which reaches the total of 14. The
        // last piece is added after the loop, so an empty paragraph still gives one empty line.
        while (fitting < rest.GetLength()) {
            rest = rest.Mid(fitting);
            // A rest of nothing but blanks is kept as it is.
            const size_t firstKept = rest.View().find_first_not_of(kBreakBlanks);
            if (firstKept != std::wstring_view::npos)
                rest = rest.Mid(static_cast<int32_t>(firstKept));
            const int32_t consumed = total - rest.GetLength();
            if (consumed >= total)
                break;
            out.Add(piece);
            fitting = GetFittingLength(measurer, width, rest);
            piece = fitting >= rest.GetLength() ? rest : rest.Mid(0, fitting);
            if (consumed + fitting >= total)
                break;
        }
        out.Add(piece);
    }
}

int32_t LFontText::Layout() {
    const RCPtr<LMeasurementRenderer> measurer = ApplicationMeasurer();
    if (m_lines.GetCount() == 0) {
        if (m_wordWrap)
            WrapLines(measurer.Get(), static_cast<float>(m_boxWidth), m_lines);
        else
            m_text.Split(L"\n", m_lines);
    }
    if (m_lineRects.GetCount() == 0) {
        // At least one line, if an empty one, keeps the rectangles from staying empty, which would
        // read as not yet laid out.
        if (m_lines.GetCount() == 0)
            m_lines.Add(WString());
        const int32_t lineHeight = LineHeight();
        const uint32_t count = m_lines.GetCount();
        const float textHeight = static_cast<float>(static_cast<uint32_t>(lineHeight) * count);
        // Alignment is the share of the free space put before the text: with a box height of 100,
        // two lines of 20 and an alignment of 0.5, top is 30 and the lines start at 30 and 50.
        const float top = (static_cast<float>(m_boxHeight) - textHeight) * m_yAlignment;
        for (uint32_t i = 0; i < count; ++i) {
            RectT<float> rect = Measure(measurer.Get(), *m_lines.GetAt(i));
            // The measured offset is added to the width because x is overwritten by the alignment
            // below: x 3 and width 50 count as 53.
            if (rect.x != 0.0f) {
                rect.width += rect.x;
                rect.x = 0.0f;
            }
            rect.x = (static_cast<float>(m_boxWidth) - rect.width) * m_xAlignment;
            rect.y = static_cast<float>(static_cast<uint32_t>(lineHeight) * i) + top;
            m_lineRects.Add(rect);
        }
    }
    return static_cast<int32_t>(m_lineRects.GetCount());
}

void LFontText::GetExtent(int32_t& width, int32_t& height) {
    Layout();
    float left = 0.0f;
    float top = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    // The union starts as the point 0,0, so it includes the box's corner: a line at x 120 with
    // width 80 gives 200, not 80. Each old edge is needed for the size before it is replaced.
    for (const RectT<float>& rect : m_lineRects.Items()) {
        const float newTop = std::min(rect.y, top);
        h = std::max(rect.y + rect.height, top + h) - newTop;
        top = newTop;
        const float newLeft = std::min(rect.x, left);
        w = std::max(rect.x + rect.width, left + w) - newLeft;
        left = newLeft;
    }
    const auto limited = [](float extent) {
        const double value =
            std::isnan(extent) ? 0.0 : std::clamp<double>(extent, -kExtentLimit, kExtentLimit);
        return static_cast<int32_t>(RoundHalfAwayFromZero(value));
    };
    width = limited(w);
    height = limited(h);
}

int32_t LFontText::GetTextWidth() const {
    const RCPtr<LMeasurementRenderer> measurer = ApplicationMeasurer();
    StringArray lines;
    m_text.Split(L"\n", lines);
    float widest = 0.0f;
    for (uint32_t i = lines.GetCount(); i-- > 0;) {
        const RectT<float> rect = Measure(measurer.Get(), *lines.GetAt(i));
        const float lineWidth = rect.x != 0.0f ? rect.width + rect.x : rect.width;
        widest = std::max(widest, lineWidth);
    }
    // Adding 0.99 before truncating rounds a fraction up unless it is below about 0.01: 40.25
    // becomes 41, while a whole 40 stays 40.
    return static_cast<int32_t>(
        TruncateToWhole(std::clamp<double>(widest + 0.99f, -kExtentLimit, kExtentLimit)));
}

int32_t LFontText::GetTextHeight(float width) const {
    StringArray lines;
    if (m_wordWrap)
        WrapLines(ApplicationMeasurer().Get(), width, lines);
    else
        m_text.Split(L"\n", lines);
    // The product is formed in 64 bits, so a great many lines end at INT32_MAX instead of
    // overflowing.
    const int64_t height = int64_t(lines.GetCount()) * LineHeight();
    return static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
}

} // namespace TQ
