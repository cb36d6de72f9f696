/*
 * Answers prefix questions about a text that changes a little between calls. Every query except a
 * zero-length width first passes through Follow, which compares renderer, font and text with the
 * remembered ones and either keeps the runs, patches them or rebuilds them. The runs lie end to
 * end and cover the remembered text exactly, so offsets are found by adding up lengths. When
 * Follow returns false, the run advances are not used for an answer.
 */
#include "TQFramework/Controls/Text/TextWidthIndex.h"

#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

int32_t CountLineFeeds(std::wstring_view characters) {
    return static_cast<int32_t>(std::count(characters.begin(), characters.end(), L'\n'));
}

} // namespace

void TextWidthIndex::Clear() {
    m_renderer = nullptr;
    m_font = nullptr;
    m_text = WString();
    m_valid = false;
    m_additive = true;
    m_lineFeeds = 0;
    m_runs.clear();
}

// Two distinct font objects with equal family, size and style count as the same source, so the
// runs survive a recreated font. A null font matches only another null.
bool TextWidthIndex::SameSource(const LMeasurementRenderer& renderer, const RCPtr<LFont>& font) const {
    if (m_renderer.Get() != &renderer)
        return false;
    const LFont* a = m_font.Get();
    const LFont* b = font.Get();
    if (a == nullptr || b == nullptr)
        return a == b;
    return a == b || (a->GetFamily().IsEqual(b->GetFamily()) && a->GetSize() == b->GetSize() &&
                      a->GetStyle() == b->GetStyle());
}

// Measures with m_renderer and m_font, so Follow sets both beforehand.
void TextWidthIndex::MeasureRuns(std::wstring_view characters, std::vector<Run>& out) {
    while (!characters.empty()) {
        // A rest shorter than half a run goes with this one.
        size_t length = std::min<size_t>(characters.size(), kRunLength);
        // 191 characters leave 63 and become one run of 191, the longest possible; 192 leave 64
        // and become 128 and 64.
        if (characters.size() - length < kRunLength / 2)
            length = characters.size();
        const std::wstring_view piece = characters.substr(0, length);
        Run run;
        run.length = static_cast<int32_t>(length);
        run.lineFeeds = CountLineFeeds(piece);
        run.advance = m_renderer->MeasureAdvance(WString(piece), m_font);
        // One NaN marks the whole text; the flag lasts until Clear or a rebuild from no runs.
        if (std::isnan(run.advance))
            m_additive = false;
        out.push_back(run);
        characters.remove_prefix(length);
    }
}

// Needs at least one run, and m_text still holding the old text that the runs describe.
void TextWidthIndex::UpdateRuns(const WString& text) {
    const std::wstring_view before = m_text.View();
    const std::wstring_view after = text.View();
    const size_t common = std::min(before.size(), after.size());
    const size_t head = static_cast<size_t>(
        std::mismatch(before.begin(), before.begin() + static_cast<ptrdiff_t>(common), after.begin()).first -
        before.begin());
    size_t tail = 0;
    // The limit keeps the common tail from overlapping the common head, as when "aaa" becomes
    // "aa": head 2, tail 0.
    while (tail < common - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // The runs holding the first and the last changed character of the old
    // text (an insertion changes none: the run it goes into).
    const size_t changedEnd = before.size() - tail;
    size_t first = 0;
    size_t firstStart = 0;
    // An insertion on a boundary goes to the run that starts there; one at the very end stays in
    // the last run.
    while (first + 1 < m_runs.size() && firstStart + static_cast<size_t>(m_runs[first].length) <= head) {
        firstStart += static_cast<size_t>(m_runs[first].length);
        ++first;
    }
    size_t last = first;
    size_t lastEnd = firstStart + static_cast<size_t>(m_runs[first].length);
    while (last + 1 < m_runs.size() && lastEnd < changedEnd) {
        ++last;
        lastEnd += static_cast<size_t>(m_runs[last].length);
    }
    // A region that shrank to a scrap takes its neighbour along, so deleting
    // here and there does not leave the text in tiny runs.
    const auto newLength = [&] { return lastEnd + after.size() - before.size() - firstStart; };
    if (newLength() < kRunLength / 2 && last + 1 < m_runs.size()) {
        ++last;
        lastEnd += static_cast<size_t>(m_runs[last].length);
    }
    std::vector<Run> measured;
    // With runs of 128, 128 and 144, a character inserted at 300 measures again only the third,
    // now 145 long. The length is computed afresh here because lastEnd may have moved.
    MeasureRuns(after.substr(firstStart, newLength()), measured);
    m_runs.erase(m_runs.begin() + static_cast<ptrdiff_t>(first),
                 m_runs.begin() + static_cast<ptrdiff_t>(last) + 1);
    m_runs.insert(m_runs.begin() + static_cast<ptrdiff_t>(first), measured.begin(), measured.end());
}

bool TextWidthIndex::Follow(LMeasurementRenderer& renderer, const RCPtr<LFont>& font, const WString& text) {
    if (!SameSource(renderer, font)) {
        Clear();
        m_renderer = RCPtr<LMeasurementRenderer>(&renderer);
        m_font = font;
    }
    // An empty text leaves no runs for UpdateRuns to index, so the next text is measured from
    // scratch.
    if (!m_valid || m_runs.empty()) {
        m_runs.clear();
        m_additive = true;
        MeasureRuns(text.View(), m_runs);
        m_valid = true;
    } else if (text.GetBuffer().Get() != m_text.GetBuffer().Get() && !text.IsEqual(m_text)) {
        UpdateRuns(text);
    }
    // Replaced only after UpdateRuns has compared against the old text. The line feeds are summed
    // from the runs, without reading the characters again.
    if (text.GetBuffer().Get() != m_text.GetBuffer().Get()) {
        m_text = text;
        m_lineFeeds = 0;
        for (const Run& run : m_runs)
            m_lineFeeds += run.lineFeeds;
    }
    return m_additive && m_lineFeeds == 0;
}

bool TextWidthIndex::HasLineFeeds(LMeasurementRenderer& renderer, const RCPtr<LFont>& font,
                                  const WString& text) {
    Follow(renderer, font, text);
    // Follow's result would not do here, since it is also false for advances that do not add up.
    return m_lineFeeds > 0;
}

bool TextWidthIndex::PrefixAdvance(LMeasurementRenderer& renderer, const RCPtr<LFont>& font,
                                   const WString& text, int32_t count, double& advance) {
    count = std::clamp(count, 0, text.GetLength());
    advance = 0.0;
    if (!Follow(renderer, font, text))
        return false;
    int32_t start = 0;
    for (const Run& run : m_runs) {
        if (start >= count)
            break;
        // For runs of 128 and 172 and a count of 200, the first advance is added and only the 72
        // characters from 128 are measured. A count on a boundary measures nothing here.
        if (start + run.length > count) {
            advance += renderer.MeasureAdvance(
                WString(text.View().substr(static_cast<size_t>(start), static_cast<size_t>(count - start))),
                font);
            break;
        }
        advance += run.advance;
        start += run.length;
    }
    return true;
}

float TextWidthIndex::PrefixWidth(LMeasurementRenderer& renderer, const RCPtr<LFont>& font,
                                  const WString& text, int32_t count) {
    count = std::clamp(count, 0, text.GetLength());
    if (count == 0)
        return 0.0f;
    double advance = 0.0;
    if (!PrefixAdvance(renderer, font, text, count, advance))
        return renderer.MeasureText(count == text.GetLength() ? text : text.Mid(0, count), font).width;
    // The advances are summed unconverted and turned into a width once, for the whole prefix.
    return renderer.WidthOfAdvance(advance, font);
}

} // namespace TQ
