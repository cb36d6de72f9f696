// The widths of the leading characters of a text that is being edited, as
// the measuring renderer's MeasureText gives them, without measuring the
// whole text again after every edit: the text is kept as runs of about
// kRunLength characters with their pen advances, an edit measures again only
// the runs it touched, and the width of a prefix is the advances of the runs
// before it plus one part of a run. A text with line feeds, or a renderer
// whose advances do not add up, has each prefix measured whole. Owned by the
// control that measures (the text box); user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace TQ {

class LFont;
class LMeasurementRenderer;

class TextWidthIndex {
public:
    // Runs are cut at this length; a short rest joins the run before it.
    static constexpr int32_t kRunLength = 128;

    // The width of the first count characters of text in font, limited to
    // the text (0 for none).
    float PrefixWidth(LMeasurementRenderer& renderer, const RCPtr<LFont>& font, const WString& text,
                      int32_t count);
    // The pen advance of the first count characters, limited to the text;
    // false when prefixes are measured whole (line feeds, or a renderer
    // whose advances do not add up).
    bool PrefixAdvance(LMeasurementRenderer& renderer, const RCPtr<LFont>& font, const WString& text,
                       int32_t count, double& advance);
    // Whether text holds a line feed (known without reading it again while
    // it is unchanged).
    bool HasLineFeeds(LMeasurementRenderer& renderer, const RCPtr<LFont>& font, const WString& text);
    // Forgets the text; the next question measures it afresh.
    void Clear();

private:
    struct Run {
        int32_t length = 0;
        int32_t lineFeeds = 0;
        double advance = 0.0;
    };

    // Brings the runs to text in this renderer and font. False when prefixes
    // must be measured whole (line feeds, or no additive advances).
    bool Follow(LMeasurementRenderer& renderer, const RCPtr<LFont>& font, const WString& text);
    bool SameSource(const LMeasurementRenderer& renderer, const RCPtr<LFont>& font) const;
    // Cuts characters into runs, measures them and appends them to out.
    void MeasureRuns(std::wstring_view characters, std::vector<Run>& out);
    // Measures again the runs between the first and the last character that
    // differ between the old text and text.
    void UpdateRuns(const WString& text);

    RCPtr<LMeasurementRenderer> m_renderer;
    RCPtr<LFont> m_font;
    // The text the runs were measured for (a shared copy: telling it from a
    // new one costs nothing while the text is unchanged).
    WString m_text;
    bool m_valid = false;
    bool m_additive = true;
    int32_t m_lineFeeds = 0;
    std::vector<Run> m_runs;
};

} // namespace TQ
