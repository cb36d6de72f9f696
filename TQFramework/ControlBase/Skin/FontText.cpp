#include "TQFramework/ControlBase/Skin/FontText.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The index of the last c among the first length characters, or -1.
int32_t LastIndexOf(std::wstring_view text, wchar_t c, int32_t length) {
    for (int32_t i = length; i-- > 0;)
        if (text[static_cast<size_t>(i)] == c)
            return i;
    return -1;
}

// The positions of the blanks of a text after its first character, found
// as far as they are asked for.
class Blanks {
public:
    Blanks(std::wstring_view text, std::vector<int32_t>& positions)
        : m_characters(text.data()), m_length(static_cast<int32_t>(text.size())), m_positions(positions) {
        m_positions.clear();
    }
    // Whether the text has a blank number index.
    bool Has(int32_t index) {
        while (static_cast<int32_t>(m_positions.size()) <= index && m_scanned < m_length) {
            if (m_characters[m_scanned] == L' ')
                m_positions.push_back(m_scanned);
            ++m_scanned;
        }
        return static_cast<int32_t>(m_positions.size()) > index;
    }
    // Unchecked: Has(index) first.
    int32_t operator[](int32_t index) const { return m_positions[static_cast<size_t>(index)]; }

private:
    const wchar_t* m_characters;
    int32_t m_length;
    int32_t m_scanned = 1;
    std::vector<int32_t>& m_positions;
};

// Texts are looked up by view, so a text measured before is found without
// being copied.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::wstring_view text) const { return std::hash<std::wstring_view>()(text); }
    size_t operator()(const WString& text) const { return (*this)(text.View()); }
};
struct TextEqual {
    using is_transparent = void;
    static std::wstring_view ViewOf(std::wstring_view text) { return text; }
    static std::wstring_view ViewOf(const WString& text) { return text.View(); }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
        return ViewOf(a) == ViewOf(b);
    }
};

// Measures texts in one font, each text once, and learns how many characters
// a pixel holds, so that the next line's break is looked for where it is
// likely to be. Without a measuring renderer every text is empty.
class TextMeasure {
public:
    TextMeasure(LMeasurementRenderer* measurer, const RCPtr<LFont>& font)
        : m_measurer(measurer), m_font(font) {}

    RectT<float> operator()(std::wstring_view text) {
        if (m_measurer == nullptr)
            return {};
        if (const auto found = m_measured.find(text); found != m_measured.end())
            return found->second;
        WString copy(text);
        const RectT<float> rect = m_measurer->MeasureText(copy, m_font);
        m_measured.emplace(std::move(copy), rect);
        return rect;
    }
    // The right edge of the first length characters of text.
    float RightEdge(std::wstring_view text, int32_t length) {
        return (*this)(text.substr(0, static_cast<size_t>(std::max(length, 0)))).Right();
    }
    // Where a line of width likely ends: the number of the last blank the
    // learned characters per pixel reach (0 when none or nothing learned).
    int32_t Guess(Blanks& blanks, float width) const {
        if (!HasLearned())
            return 0;
        const float reach = width * m_charactersPerPixel;
        int32_t index = 0;
        while (blanks.Has(index) && static_cast<float>(blanks[index]) <= reach)
            ++index;
        return index > 0 ? index - 1 : 0;
    }
    bool HasLearned() const { return m_charactersPerPixel > 0.0f; }
    void Learn(int32_t length, float rightEdge) {
        if (rightEdge > 0.0f)
            m_charactersPerPixel = static_cast<float>(length) / rightEdge;
    }
    // Room for the blanks of one text at a time.
    std::vector<int32_t>& BlankPositions() { return m_blanks; }

private:
    LMeasurementRenderer* m_measurer;
    const RCPtr<LFont>& m_font;
    std::unordered_map<WString, RectT<float>, TextHash, TextEqual> m_measured;
    std::vector<int32_t> m_blanks;
    float m_charactersPerPixel = 0.0f;
};

// How many leading characters of text go on a line of width. The candidates
// are the prefixes ending before a blank (not the first character), longest
// first, then the whole text, which must be narrower than width while a
// prefix may be as wide; the longest that fits wins. As long as a longer
// prefix never measures narrower, looking around the learned guess finds the
// same candidate as trying them all from the longest, with a few short
// measurements instead of many long ones.
int32_t FittingLength(TextMeasure& measure, float width, std::wstring_view text) {
    const int32_t length = static_cast<int32_t>(text.size());
    Blanks blanks(text, measure.BlankPositions());
    // Candidate i is the prefix before blank i; past the last blank, the text.
    const auto fits = [&](int32_t candidate) {
        return blanks.Has(candidate) ? measure.RightEdge(text, blanks[candidate]) <= width
                                     : width > measure.RightEdge(text, length);
    };
    int32_t candidate = measure.Guess(blanks, width);
    if (candidate == 0 && !measure.HasLearned() && blanks.Has(0) && fits(0)) {
        // The first word tells how wide characters are in this font.
        measure.Learn(blanks[0], measure.RightEdge(text, blanks[0]));
        candidate = measure.Guess(blanks, width);
    }
    int32_t found = -1;
    if (fits(candidate)) {
        while (blanks.Has(candidate) && fits(candidate + 1))
            ++candidate;
        found = candidate;
    } else {
        while (candidate-- > 0)
            if (fits(candidate)) {
                found = candidate;
                break;
            }
    }
    if (found >= 0 && !blanks.Has(found))
        return length;
    if (found >= 0) {
        // The word after the blank may still fit up to its last hyphen.
        const int32_t blank = blanks[found];
        const int32_t longer = blanks.Has(found + 1) ? blanks[found + 1] : length;
        const int32_t hyphenEnd = 1 + LastIndexOf(text, L'-', longer);
        if (hyphenEnd > blank && measure.RightEdge(text, hyphenEnd) <= width)
            return hyphenEnd;
        measure.Learn(blank, measure.RightEdge(text, blank));
        return blank;
    }
    // Not even the first word fits: break after its last hyphen that fits
    // (a final hyphen is none), else keep the word whole.
    int32_t end = blanks.Has(0) ? blanks[0] : length;
    for (;;) {
        const int32_t hyphenEnd = 1 + LastIndexOf(text, L'-', end - 1);
        if (hyphenEnd == 0)
            return end;
        if (measure.RightEdge(text, hyphenEnd) <= width)
            return hyphenEnd;
        end = hyphenEnd;
    }
}

// The text's lines wrapped at width (see WrapLines). The rest of a paragraph
// is a view into it: wrapping copies each line once, never the rest.
void Wrap(TextMeasure& measure, const WString& text, float width, StringArray& out) {
    out.RemoveAll();
    StringArray paragraphs;
    text.Split(L"\n", paragraphs);
    for (const WString& paragraph : paragraphs.Items()) {
        const std::wstring_view whole = paragraph.View();
        std::wstring_view rest = whole;
        size_t fitting = static_cast<size_t>(FittingLength(measure, width, rest));
        std::wstring_view piece = rest.substr(0, fitting);
        while (fitting < rest.size()) {
            rest.remove_prefix(fitting);
            // A rest of nothing but blanks is kept as it is.
            const size_t firstKept = rest.find_first_not_of(kBreakBlanks);
            if (firstKept != std::wstring_view::npos)
                rest.remove_prefix(firstKept);
            const size_t consumed = whole.size() - rest.size();
            if (consumed >= whole.size())
                break;
            out.Add(WString(piece));
            fitting = static_cast<size_t>(FittingLength(measure, width, rest));
            piece = rest.substr(0, fitting);
            if (consumed + fitting >= whole.size())
                break;
        }
        out.Add(piece.size() == whole.size() ? paragraph : WString(piece));
    }
}

// A measured line's width, a measured x folded in.
float LineWidth(TextMeasure& measure, std::wstring_view line) {
    const RectT<float> rect = measure(line);
    return rect.x != 0.0f ? rect.width + rect.x : rect.width;
}

// line as the end ellipsis shows it in width (see LFontText::Layout). The
// longest start that fits is searched by halves: a longer start never
// measures narrower.
WString Ellipsize(TextMeasure& measure, float width, const WString& line) {
    const std::wstring_view whole = line.View();
    if (LineWidth(measure, whole) <= width)
        return line;
    const std::wstring_view ellipsis(LFontText::kEllipsis);
    std::wstring candidate;
    const auto shortened = [&](size_t length) {
        std::wstring_view start = whole.substr(0, length);
        const size_t kept = start.find_last_not_of(kBreakBlanks);
        start = kept == std::wstring_view::npos ? std::wstring_view() : start.substr(0, kept + 1);
        candidate.assign(start);
        candidate.append(ellipsis);
        return std::wstring_view(candidate);
    };
    // fits(low) is known or low is 0; high never fits.
    size_t low = 0;
    size_t high = whole.size();
    while (high - low > 1) {
        const size_t middle = low + (high - low) / 2;
        if (LineWidth(measure, shortened(middle)) <= width)
            low = middle;
        else
            high = middle;
    }
    return WString(shortened(low));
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

bool LFontText::SetEndEllipsis(bool ellipsis) {
    if (m_endEllipsis == ellipsis)
        return false;
    m_endEllipsis = ellipsis;
    ClearLines();
    return true;
}

bool LFontText::SetAlignment(float x, float y) {
    const bool changed = !SameFloat(m_xAlignment, x) || !SameFloat(m_yAlignment, y);
    if (changed) {
        m_xAlignment = x;
        m_yAlignment = y;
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

int32_t LFontText::LineHeight() const {
    return m_font ? std::max(m_font->QueryMetrics(), 0) : 0;
}

int32_t LFontText::GetFittingLength(LMeasurementRenderer* measurer, float width, const WString& text) const {
    TextMeasure measure(measurer, m_font);
    return FittingLength(measure, width, text.View());
}

WString LFontText::EllipsizeLine(LMeasurementRenderer* measurer, float width, const WString& line) const {
    TextMeasure measure(measurer, m_font);
    return Ellipsize(measure, width, line);
}

void LFontText::WrapLines(LMeasurementRenderer* measurer, float width, StringArray& out) const {
    TextMeasure measure(measurer, m_font);
    Wrap(measure, m_text, width, out);
}

int32_t LFontText::Layout() {
    const RCPtr<LMeasurementRenderer> measurer = ApplicationMeasurer();
    // Lines measured while wrapping are not measured again to be placed.
    TextMeasure measure(measurer.Get(), m_font);
    if (m_lines.GetCount() == 0) {
        if (m_wordWrap)
            Wrap(measure, m_text, static_cast<float>(m_boxWidth), m_lines);
        else
            m_text.Split(L"\n", m_lines);
        if (m_endEllipsis && !m_wordWrap)
            for (uint32_t i = 0; i < m_lines.GetCount(); ++i) {
                WString& line = *m_lines.GetAt(i);
                line = Ellipsize(measure, static_cast<float>(m_boxWidth), line);
            }
    }
    if (m_lineRects.GetCount() == 0) {
        if (m_lines.GetCount() == 0)
            m_lines.Add(WString());
        const int32_t lineHeight = LineHeight();
        const uint32_t count = m_lines.GetCount();
        const float textHeight = static_cast<float>(static_cast<uint32_t>(lineHeight) * count);
        const float top = (static_cast<float>(m_boxHeight) - textHeight) * m_yAlignment;
        for (uint32_t i = 0; i < count; ++i) {
            RectT<float> rect = measure(m_lines.GetAt(i)->View());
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
    TextMeasure measure(measurer.Get(), m_font);
    StringArray lines;
    m_text.Split(L"\n", lines);
    float widest = 0.0f;
    for (uint32_t i = lines.GetCount(); i-- > 0;) {
        const RectT<float> rect = measure(lines.GetAt(i)->View());
        const float lineWidth = rect.x != 0.0f ? rect.width + rect.x : rect.width;
        widest = std::max(widest, lineWidth);
    }
    return static_cast<int32_t>(
        TruncateToWhole(std::clamp<double>(widest + 0.99f, -kExtentLimit, kExtentLimit)));
}

int32_t LFontText::GetTextHeight(float width) const {
    StringArray lines;
    if (m_wordWrap) {
        TextMeasure measure(ApplicationMeasurer().Get(), m_font);
        Wrap(measure, m_text, width, lines);
    } else
        m_text.Split(L"\n", lines);
    const int64_t height = int64_t(lines.GetCount()) * LineHeight();
    return static_cast<int32_t>(std::min<int64_t>(height, INT32_MAX));
}

} // namespace TQ
