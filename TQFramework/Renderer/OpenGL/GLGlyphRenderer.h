// The OpenGL glyph processor: keeps one texture atlas per font as drawn (up
// to 16 fonts, the least recently used one going first; every size past the
// largest drawn one shares that size's), copies each glyph's
// coverage into it once, remembers the glyph's metrics and atlas place by
// its character, draws glyphs as textured quads tinted by the current colour
// and gathers a text's bounds. Lives as long as the font renderer holding
// it; used inside a frame, with the frame's rendering context current, on
// the user-interface thread. Nothing is locked.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/GlyphProcessor.h"
#include "TQFramework/Renderer/OpenGL/GLTexture.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/HashedList.h"
#include "TQFramework/Utilities/Storage/PurgableObjectCache.h"

#include <cstdint>

namespace TQ {

class LGLGlyphRenderer : public LGlyphProcessor {
public:
    // The atlas of one font: a texture 512 texels wide whose rows of cells
    // (each glyph's bitmap with a border of one zero texel) are filled left
    // to right, and the glyphs placed in it. Atlases only grow.
    class LCachedFont : public LGLTexture {
    public:
        static constexpr int32_t kAtlasWidth = 512;
        // The widest glyph bitmap a cell of the atlas can hold.
        static constexpr int32_t kMaxGlyphWidth = kAtlasWidth - 3;
        // The tallest atlas a texture holds without scaling it.
        static constexpr int32_t kMaxAtlasHeight = kMaxSize;
        // Whether a glyph bitmap of that size fits a cell of the atlas.
        static bool CanHold(int32_t width, int32_t height) {
            return width >= 0 && height >= 0 && width <= kMaxGlyphWidth && height + 2 <= kMaxAtlasHeight;
        }

        // An empty atlas whose first row is reserved at the font's size.
        explicit LCachedFont(const ConstRCPtr<LFont>& font);
        ~LCachedFont() override;

        // Makes room for a cell of cellWidth x cellHeight at the cursor,
        // opening a new row when the cell would reach the atlas's right edge
        // and growing the atlas (new rows zero) when it would reach the bottom.
        // An atlas that would pass the tallest texture starts over empty (its
        // glyphs are forgotten and made again when next met).
        void AllocateCell(int32_t cellWidth, int32_t cellHeight);
        // Moves the cursor past a cell of cellWidth just placed.
        void AdvanceCursor(int32_t cellWidth) { m_cursorX += cellWidth; }
        // Copies the glyph's coverage to the atlas with its top-left at (x, y)
        // and marks its cell changed; nothing for an empty bitmap.
        void CopyGlyphBitmap(const LPixelBuffer<unsigned char>& bitmap, int32_t x, int32_t y);
        // Sends the changed part of the atlas into the texture (all of it
        // when the texture is new or the atlas grew), then nothing is changed.
        void UploadAtlas();

        void AddGlyph(const SCachedGlyph& glyph) { m_glyphs.Add(glyph); }
        const SCachedGlyph* FindGlyph(uint32_t code) const { return m_glyphs.Find(code); }
        int32_t GetGlyphCount() const { return m_glyphs.GetCount(); }

        const RCPtr<LFont>& GetFont() const { return m_font; }
        int32_t GetCursorX() const { return m_cursorX; }
        int32_t GetRowY() const { return m_rowY; }
        int32_t GetRowHeight() const { return m_rowHeight; }
        const RCPtr<LPixelBuffer<unsigned char>>& GetAtlas() const { return m_atlas; }
        // The changed rectangle (x, y, width, height); empty when the texture
        // is up to date.
        const RectT<long>& GetDirtyRect() const { return m_dirty; }

        // Draws the atlas texels (x0, y0) .. (x1, y1) onto (X0, Y0) .. (X1, Y1).
        virtual void DrawGlyph(float x0, float y0, float x1, float y1, float X0, float Y0, float X1,
                               float Y1) const;
        // Times the atlas started over because it was full.
        int32_t GetRestartCount() const { return m_restarts; }

    protected:
        // Sends the atlas rows top .. top + count - 1 into the texture; with
        // reallocate, the texture is made anew from the whole atlas.
        virtual void UploadRows(int32_t top, int32_t count, bool reallocate);

    private:
        using GlyphList =
            HashedList<SCachedGlyph, uint32_t, &SCachedGlyph::GetUniqueID, 8, GetBits<8, 0, uint32_t>>;

        RCPtr<LFont> m_font;
        int32_t m_cursorX = 0;
        int32_t m_rowY = 0;
        int32_t m_rowHeight = 0;
        RCPtr<LPixelBuffer<unsigned char>> m_atlas;
        RectT<long> m_dirty;
        // The atlas height the texture was made for (0: no texture yet).
        int32_t m_textureRows = 0;
        int32_t m_restarts = 0;
        GlyphList m_glyphs;
    };

    static constexpr int32_t kFontCacheCapacity = 16;

    static int32_t FontKeyOf(const ConstRCPtr<LFont>& font) { return font ? font->GetUniqueID() : 0; }
    using FontCache =
        PurgableObjectCache<LCachedFont, ConstRCPtr<LFont>, int32_t, &LGLGlyphRenderer::FontKeyOf>;

    LGLGlyphRenderer();
    ~LGLGlyphRenderer() override;

    void Begin(const ConstRCPtr<LFont>& font, uint32_t flags) override;
    void End() override;
    uint16_t Lookup(GlyphRecord& record) override;
    void Process(GlyphRecord& record) override;
    void GetBounds(float& left, float& top, float& right, float& bottom) const override;

    FontCache& GetFontCache() { return m_fontCache; }
    const RCPtr<LCachedFont>& GetCurrentFont() const { return m_currentFont; }

protected:
    // A new, empty atlas for the font (tests record what it uploads and draws).
    virtual RCPtr<LCachedFont> MakeCachedFont(const ConstRCPtr<LFont>& font);

private:
    FontCache m_fontCache{kFontCacheCapacity};
    RCPtr<LCachedFont> m_currentFont;
    SCachedGlyph m_currentGlyph;
    float m_left = 0;
    float m_top = 0;
    float m_right = 0;
    float m_bottom = 0;
    uint32_t m_flags = 0;
    bool m_reportedWideGlyph = false;
};

} // namespace TQ
