// The receiver of a text's glyphs: the font renderer lays a text out and hands
// each glyph to a glyph processor, which keeps what it needs of it (metrics,
// pixels), draws it and gathers the text's bounds. Per text the calls are
// Begin, then for each character Lookup, the font renderer's work and Process
// (only for a character with a glyph), then End; GetBounds after End. Used on
// the thread that draws.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Renderer/FontRenderer/GlyphImage.h"

#include <cstdint>

namespace TQ {

class LFont;

class LGlyphProcessor : public virtual LRefCountedObject {
public:
    // Work flags given to Begin. kLoad is the font renderer's own.
    static constexpr uint32_t kLoad = 1;
    static constexpr uint32_t kMeasure = 2;
    static constexpr uint32_t kUpload = 4;
    static constexpr uint32_t kDraw = 8;
    static constexpr uint32_t kDrawTextFlags = kLoad | kMeasure | kUpload | kDraw; // 15
    static constexpr uint32_t kMeasureTextFlags = kLoad | kMeasure;                // 3

    // What Lookup asks the font renderer to supply: 0 when the glyph is known.
    static constexpr uint16_t kNeedIndex = 1;
    static constexpr uint16_t kNeedBox = 2;
    static constexpr uint16_t kNeedImage = 4;
    static constexpr uint16_t kNeedAll = kNeedIndex | kNeedBox | kNeedImage;

    // One character of the text being laid out. Boxes are whole pixels
    // relative to the pen, y growing downwards; advances are 26.6 pixels.
    // Boxes and advances have 32 bits so that large glyphs keep their size.
    struct GlyphRecord {
        int32_t position = 0; // the character's index in the text, from the start position
        uint32_t code = 0;    // the character (UTF-32)
        float penX = 0;
        float penY = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        int32_t advanceX = 0;
        int32_t advanceY = 0;
        uint32_t glyphIndex = 0; // in the font file; 0 is no glyph
        GlyphImagePtr image;     // coverage 0..255, present when it was asked for
    };

    // What a processor remembers of a glyph, keyed by its character (0 names
    // no glyph); atlasX and atlasY are the top-left texel of its pixels.
    struct SCachedGlyph {
        uint32_t code = 0;
        uint32_t glyphIndex = 0;
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
        int32_t advanceX = 0;
        int32_t advanceY = 0;
        uint16_t atlasX = 0;
        uint16_t atlasY = 0;

        static uint32_t GetUniqueID(const SCachedGlyph& glyph) { return glyph.code; }
    };

    virtual void Begin(const ConstRCPtr<LFont>& font, uint32_t flags) = 0;
    virtual void End() = 0;
    // 0 when the glyph is known (index, box and advance filled into record),
    // else the kNeed bits of what the font renderer must supply.
    virtual uint16_t Lookup(GlyphRecord& record) = 0;
    virtual void Process(GlyphRecord& record) = 0;
    virtual void GetBounds(float& left, float& top, float& right, float& bottom) const = 0;
};

} // namespace TQ
