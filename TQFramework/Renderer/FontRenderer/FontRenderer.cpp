/*
 * Measures a text by laying it out with the measuring flags through the subclass's RenderText,
 * then reading back the bounds that the own glyph processor gathered on the way.
 */
#include "TQFramework/Renderer/FontRenderer/FontRenderer.h"

#include "TQFramework/Renderer/Font.h"

#include <algorithm>

namespace TQ {

LFontRenderer::LFontRenderer(const RCPtr<LGlyphProcessor>& processor) : m_processor(processor) {}

void LFontRenderer::MeasureText(RectT<float>& out, const WString& text, const RCPtr<LFont>& font) {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    if (m_processor) {
        RenderText(text, font, *m_processor, 0, 0.0f, LGlyphProcessor::kMeasureTextFlags);
        GetTextBounds(left, top, right, bottom);
    }
    const float fontTop = font ? static_cast<float>(font->GetAscent()) : 0.0f;
    const float fontBottom = font ? static_cast<float>(font->GetDescent()) : 0.0f;
    out.x = left;
    out.y = std::min(top, fontTop);
    // The width is one more than the distance between the bounds: left 0 and right 9 give 10, and
    // without a processor the box is still 1 wide.
    out.width = right + 1.0f - left;
    out.height = std::max(bottom, fontBottom) - out.y;
}

void LFontRenderer::GetTextBounds(float& left, float& top, float& right, float& bottom) const {
    left = top = right = bottom = 0;
    if (m_processor)
        m_processor->GetBounds(left, top, right, bottom);
}

} // namespace TQ
