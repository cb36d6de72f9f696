#include "TQFramework/Renderer/OpenGL/GLGlyphRenderer.h"

#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace TQ {
namespace {

int32_t PowerOfTwoNotBelow(int32_t value) {
    int32_t result = 1;
    while (result < value && result < (1 << 30))
        result *= 2;
    return result;
}

// Glyph index, box and advance between a glyph record and a cached glyph,
// which name them alike.
template <class From, class To>
void CopyMetrics(const From& from, To& to) {
    to.glyphIndex = from.glyphIndex;
    to.left = from.left;
    to.top = from.top;
    to.right = from.right;
    to.bottom = from.bottom;
    to.advanceX = from.advanceX;
    to.advanceY = from.advanceY;
}

// The font text of font is drawn in: itself, or for a size past the largest
// drawn one the registered font of that size, so that all such sizes of a
// family and style share one atlas instead of each filling its own with the
// same glyphs.
ConstRCPtr<LFont> DrawnFontOf(const ConstRCPtr<LFont>& font) {
    if (!(font->GetAskedSize() > LFont::kMaxDrawnSize))
        return font;
    RCPtr<LFont> drawn;
    LFont::Create(drawn, font->GetFamily(), font->GetSize(), font->GetStyle());
    return ConstRCPtr<LFont>(drawn.Get());
}

} // namespace

// --- LCachedFont -----------------------------------------------------------

LGLGlyphRenderer::LCachedFont::LCachedFont(const ConstRCPtr<LFont>& font)
    : m_font(const_cast<LFont*>(font.Get())) {
    AllocateCell(0, m_font ? static_cast<int32_t>(m_font->GetSize()) : 0);
}

LGLGlyphRenderer::LCachedFont::~LCachedFont() {
    m_glyphs.RemoveAll();
}

void LGLGlyphRenderer::LCachedFont::AllocateCell(int32_t cellWidth, int32_t cellHeight) {
    m_rowHeight = std::max(m_rowHeight, cellHeight);
    if (m_cursorX + cellWidth >= kAtlasWidth) {
        m_rowY += m_rowHeight;
        m_cursorX = 0;
        m_rowHeight = cellHeight;
    }
    if (m_atlas && m_rowY + cellHeight > kMaxAtlasHeight) {
        // Full: every glyph is forgotten and the atlas starts over, keeping
        // its size (the texture is refilled from the zeroed pixels).
        m_glyphs.RemoveAll();
        std::memset(m_atlas->GetBytes(), 0, m_atlas->GetByteCount());
        m_cursorX = 0;
        m_rowY = 0;
        m_rowHeight = cellHeight;
        m_dirty = RectT<long>(0, 0, kAtlasWidth, m_atlas->GetHeight());
        ++m_restarts;
    }
    if (!m_atlas)
        m_atlas = RCPtr<LPixelBuffer<unsigned char>>(
            new LPixelBuffer<unsigned char>(kAtlasWidth, std::max(m_rowHeight, 0), kAtlasWidth));
    const int32_t height = m_atlas->GetHeight();
    if (m_rowY + cellHeight >= height) {
        const int32_t newHeight = PowerOfTwoNotBelow(m_rowY + cellHeight);
        if (newHeight != height) {
            RCPtr<LPixelBuffer<unsigned char>> grown(
                new LPixelBuffer<unsigned char>(kAtlasWidth, newHeight, kAtlasWidth));
            if (m_atlas->GetByteCount() > 0)
                std::memcpy(grown->GetBytes(), m_atlas->GetBytes(), m_atlas->GetByteCount());
            m_atlas = grown;
        }
        m_dirty = RectT<long>(0, 0, kAtlasWidth, newHeight);
    }
}

void LGLGlyphRenderer::LCachedFont::CopyGlyphBitmap(const LPixelBuffer<unsigned char>& bitmap, int32_t x,
                                                    int32_t y) {
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    if (height <= 0)
        return;
    // Only what lies inside the atlas is copied (a cell always does when the
    // caller allocated it).
    const int32_t copyWidth = std::min(width, kAtlasWidth - x);
    for (int32_t row = 0; copyWidth > 0 && row < height; ++row) {
        const uint8_t* from = bitmap.GetPixelAddress(0, row);
        uint8_t* to = m_atlas->GetPixelAddress(x, y + row);
        if (from && to)
            std::memcpy(to, from, static_cast<size_t>(copyWidth));
    }
    const long cellLeft = x - 1;
    const long cellTop = y - 1;
    const long cellRight = cellLeft + width + 2;
    const long cellBottom = cellTop + height + 2;
    if (m_dirty.width <= 0 || m_dirty.height <= 0) {
        m_dirty = RectT<long>(cellLeft, cellTop, cellRight - cellLeft, cellBottom - cellTop);
        return;
    }
    const long left = std::min(m_dirty.x, cellLeft);
    const long top = std::min(m_dirty.y, cellTop);
    const long right = std::max(m_dirty.x + m_dirty.width, cellRight);
    const long bottom = std::max(m_dirty.y + m_dirty.height, cellBottom);
    m_dirty = RectT<long>(left, top, right - left, bottom - top);
}

void LGLGlyphRenderer::LCachedFont::UploadAtlas() {
    if (m_dirty.width <= 0 || m_dirty.height <= 0 || !m_atlas)
        return;
    const int32_t rows = m_atlas->GetHeight();
    const bool reallocate = m_textureRows != rows;
    const int32_t top = reallocate ? 0 : static_cast<int32_t>(std::clamp<long>(m_dirty.y, 0, rows));
    const int32_t bottom =
        reallocate ? rows : static_cast<int32_t>(std::clamp<long>(m_dirty.y + m_dirty.height, 0, rows));
    UploadRows(top, bottom - top, reallocate);
    m_textureRows = rows;
    m_dirty = RectT<long>();
}

void LGLGlyphRenderer::LCachedFont::UploadRows(int32_t top, int32_t count, bool reallocate) {
    CGLPixelData block;
    if (reallocate) {
        block.Set(m_atlas->GetBytes(), kAtlasWidth, 1, kAtlasWidth, m_atlas->GetHeight(), GL_ALPHA,
                  GL_UNSIGNED_BYTE);
        CreateFromPixels(block, GL_ALPHA, kNearest, 1.0f);
        return;
    }
    if (count <= 0)
        return;
    block.Set(m_atlas->GetPixelAddress(0, top), kAtlasWidth, 1, kAtlasWidth, count, GL_ALPHA,
              GL_UNSIGNED_BYTE);
    glBindTexture(GetTarget(), GetName());
    block.Upload(GetTarget(), GL_ALPHA, false, 0, top);
}

void LGLGlyphRenderer::LCachedFont::DrawGlyph(float x0, float y0, float x1, float y1, float X0, float Y0,
                                              float X1, float Y1) const {
    Draw(x0, y0, x1, y1, X0, Y0, X1, Y1);
}

// --- LGLGlyphRenderer ------------------------------------------------------

LGLGlyphRenderer::LGLGlyphRenderer() = default;

LGLGlyphRenderer::~LGLGlyphRenderer() {
    m_currentFont = nullptr;
}

RCPtr<LGLGlyphRenderer::LCachedFont> LGLGlyphRenderer::MakeCachedFont(const ConstRCPtr<LFont>& font) {
    return RCPtr<LCachedFont>(new LCachedFont(font));
}

void LGLGlyphRenderer::Begin(const ConstRCPtr<LFont>& font, uint32_t flags) {
    m_flags = flags;
    m_left = m_top = m_right = m_bottom = 0;
    m_currentGlyph = SCachedGlyph();
    m_currentFont = nullptr;
    if (!font)
        return;
    const ConstRCPtr<LFont> drawn = DrawnFontOf(font);
    RCPtr<LCachedFont>& slot = m_fontCache.Acquire(drawn, false);
    if (!slot)
        slot = MakeCachedFont(drawn);
    m_currentFont = slot;
    if (m_flags & kUpload)
        m_currentFont->UploadAtlas();
}

void LGLGlyphRenderer::End() {
    m_currentFont = nullptr;
}

uint16_t LGLGlyphRenderer::Lookup(GlyphRecord& record) {
    if (!m_currentFont)
        return 0;
    const SCachedGlyph* found = m_currentFont->FindGlyph(record.code);
    m_currentGlyph = found ? *found : SCachedGlyph();
    if (m_currentGlyph.code == 0)
        return kNeedAll;
    CopyMetrics(m_currentGlyph, record);
    return 0;
}

void LGLGlyphRenderer::Process(GlyphRecord& record) {
    LCachedFont* font = m_currentFont.Get();
    if (!font)
        return;
    // Process follows the Lookup of the same character; a caller that broke
    // that order still gets the right glyph.
    if (m_currentGlyph.code != record.code) {
        const SCachedGlyph* found = font->FindGlyph(record.code);
        m_currentGlyph = found ? *found : SCachedGlyph();
    }
    bool drawable = true;
    if (m_currentGlyph.code == 0) {
        m_currentGlyph.code = record.code;
        CopyMetrics(record, m_currentGlyph);
        const int32_t width = record.image ? record.image->GetWidth() : 0;
        const int32_t height = record.image ? record.image->GetHeight() : 0;
        if (!LCachedFont::CanHold(width, height)) {
            // No cell of the atlas holds it: it is measured but not drawn, and
            // not kept, so nothing of it reaches the atlas.
            drawable = false;
            if (!m_reportedWideGlyph) {
                m_reportedWideGlyph = true;
                char text[160];
                std::snprintf(text, sizeof text,
                              "LGLGlyphRenderer: glyph U+%04X of %d x %d pixels does not fit a glyph atlas "
                              "(at most %d wide); it is not drawn",
                              static_cast<unsigned>(record.code), static_cast<int>(width),
                              static_cast<int>(height), static_cast<int>(LCachedFont::kMaxGlyphWidth));
                DebugLog(text);
            }
        } else {
            font->AllocateCell(width + 2, height + 2);
            m_currentGlyph.atlasX = static_cast<uint16_t>(font->GetCursorX() + 1);
            m_currentGlyph.atlasY = static_cast<uint16_t>(font->GetRowY() + 1);
            if (record.image)
                font->CopyGlyphBitmap(*record.image, m_currentGlyph.atlasX, m_currentGlyph.atlasY);
            // The cursor moves past the cell; AllocateCell saw the cursor's
            // position before it.
            font->AdvanceCursor(width + 2);
            if (m_flags & kUpload)
                font->UploadAtlas();
            // Character 0 names no glyph, so it is never kept.
            if (m_currentGlyph.code != 0)
                font->AddGlyph(m_currentGlyph);
        }
    }
    if (!(m_flags & (kMeasure | kDraw)))
        return;
    const float left = static_cast<float>(m_currentGlyph.left);
    const float top = static_cast<float>(m_currentGlyph.top);
    const float right = static_cast<float>(m_currentGlyph.right);
    const float bottom = static_cast<float>(m_currentGlyph.bottom);
    if ((m_flags & kDraw) && drawable) {
        // The baseline lies -ascent pixels below the text origin (the
        // ascent of the FreeType path is minus the ascender).
        const float ascent = static_cast<float>(font->GetFont() ? font->GetFont()->GetAscent() : 0);
        const float baseline = record.penY - ascent;
        const float ax = m_currentGlyph.atlasX;
        const float ay = m_currentGlyph.atlasY;
        font->DrawGlyph(ax, ay, ax + (right - left), ay + (bottom - top), record.penX + left, baseline + top,
                        record.penX + right, baseline + bottom);
    }
    if (m_flags & kMeasure) {
        // The advance in whole pixels, rounded towards minus infinity.
        const float advance = static_cast<float>(m_currentGlyph.advanceX >> 6);
        m_left = std::min(m_left, record.penX);
        m_top = std::min(m_top, record.penY + top);
        m_right = std::max(m_right, record.penX + advance);
        m_bottom = std::max(m_bottom, record.penY + bottom);
    }
}

void LGLGlyphRenderer::GetBounds(float& left, float& top, float& right, float& bottom) const {
    left = m_left;
    top = m_top;
    right = m_right;
    bottom = m_bottom;
}

} // namespace TQ
