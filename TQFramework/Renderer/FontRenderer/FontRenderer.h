// The font side of a renderer that draws text itself: lays a text in a font
// out glyph by glyph and hands each glyph to a glyph processor, which caches,
// draws and measures it. Measuring goes through the renderer's own glyph
// processor. Used on the thread that draws.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Renderer/FontRenderer/GlyphProcessor.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LFont;

class LFontRenderer : public virtual LRefCountedObject {
public:
    explicit LFontRenderer(const RCPtr<LGlyphProcessor>& processor);

    // The text's box (x, y, width, height) in pixels from the text origin: the
    // glyphs' bounds, reaching at least from the font's top to its bottom.
    virtual void MeasureText(RectT<float>& out, const WString& text, const RCPtr<LFont>& font);
    // Line height, top (minus the ascender, so negative) and bottom (minus the
    // descender) in pixels: S_OK, or E_FAIL (outputs untouched) when the font
    // has no usable file.
    virtual HRESULT GetFontMetrics(const LFont& font, int32_t& lineHeight, int32_t& top, int32_t& bottom) = 0;
    // Lays text out, the first character at position start; flags go to the
    // processor's Begin. A positive maxWidth stops the layout before the first
    // glyph whose right edge would pass it. Answers the number of characters
    // handed to Process (0, without calling the processor, when the font
    // cannot be opened).
    virtual int32_t RenderText(const WString& text, const ConstRCPtr<LFont>& font, LGlyphProcessor& processor,
                               int32_t start, float maxWidth, uint32_t flags) = 0;
    // The bounds the own glyph processor gathered (left, top, right, bottom).
    virtual void GetTextBounds(float& left, float& top, float& right, float& bottom) const;

    const RCPtr<LGlyphProcessor>& GetGlyphProcessor() const { return m_processor; }

private:
    RCPtr<LGlyphProcessor> m_processor;
};

} // namespace TQ
