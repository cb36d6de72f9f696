// The FreeType font renderer: finds a font's file through the font-file
// catalogue (rebuilt when a renderer is made), opens its face and size through
// the shared FreeType cache manager and rasterises the glyphs its glyph
// processor does not have yet. Several renderers may live at once; they share
// one FreeType state. Used on the thread that draws.
#pragma once

#include "TQFramework/Renderer/FontRenderer/FontRenderer.h"

#include <memory>

namespace TQ {

class FreetypeLibrary;

class LFreetypeFontRenderer : public LFontRenderer {
public:
    // Point sizes from which glyphs are rasterised anti-aliased first;
    // smaller ones monochrome first.
    static constexpr float kAntiAliasedFromPoints = 8.0f;

    explicit LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& processor);
    ~LFreetypeFontRenderer() override;

    HRESULT GetFontMetrics(const LFont& font, int32_t& lineHeight, int32_t& top, int32_t& bottom) override;
    int32_t RenderText(const WString& text, const ConstRCPtr<LFont>& font, LGlyphProcessor& processor,
                       int32_t start, float maxWidth, uint32_t flags) override;

private:
    std::shared_ptr<FreetypeLibrary> m_freetype;
};

} // namespace TQ
