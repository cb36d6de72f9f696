/*
 * Turns a text into glyph records: each character is looked up in the glyph processor first, and
 * FreeType loads and rasterises what the processor still asks for. One record runs through the
 * whole loop, so kerning and advances add up in its pen. RenderText and GetFontMetrics both start
 * from LookupSize, and the images come from RenderSlot, which leaves the pixel conversion to
 * ImageOfSlot.
 */
#include "TQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"

#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "TQFramework/Renderer/FontRenderer/FreetypeLibrary.h"

#include FT_GLYPH_H

#include <algorithm>
#include <limits>

namespace TQ {
namespace {

// FT_Pos is a long, 64 bits wide on some platforms, so a plain cast could wrap; an outsized value
// ends at the int32_t limit instead.
int32_t Clamp32(FT_Pos value) {
    return static_cast<int32_t>(
        std::clamp<FT_Pos>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The slot's bitmap as a coverage image; null for a pixel mode that is
// neither monochrome nor 8-bit grey.
GlyphImagePtr ImageOfSlot(const FT_GlyphSlot slot) {
    const FT_Bitmap& bitmap = slot->bitmap;
    SourceBitmap source;
    source.buffer = bitmap.buffer;
    source.width = static_cast<int32_t>(bitmap.width);
    source.rows = static_cast<int32_t>(bitmap.rows);
    source.pitch = bitmap.pitch;
    // A null buffer is accepted for a bitmap without pixels, as for a space: answering null here
    // would make RenderText drop the character along with its advance.
    if (!source.buffer && (source.width != 0 && source.rows != 0))
        return nullptr;
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
        return ExpandMonochrome(source);
    if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
        return CopyCoverage(source);
    return nullptr;
}

// Renders the loaded glyph in the slot, in the order the size calls for;
// null when neither mode gives an image.
GlyphImagePtr RenderSlot(FT_GlyphSlot slot, float points) {
    const bool antiAliasedFirst = points >= LFreetypeFontRenderer::kAntiAliasedFromPoints;
    const FT_Render_Mode modes[2] = {antiAliasedFirst ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO,
                                     antiAliasedFirst ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL};
    // At 7 points monochrome is tried before grey, at 8 points grey before monochrome; the second
    // mode serves when the first fails or gives no image.
    for (const FT_Render_Mode mode : modes) {
        if (FT_Render_Glyph(slot, mode) != 0)
            continue;
        if (GlyphImagePtr image = ImageOfSlot(slot))
            return image;
    }
    return nullptr;
}

} // namespace

LFreetypeFontRenderer::LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& processor)
    : LFontRenderer(processor), m_freetype(FreetypeLibrary::Acquire()) {
    LFontFileInfo::BuildCatalogue();
}

LFreetypeFontRenderer::~LFreetypeFontRenderer() = default;

HRESULT LFreetypeFontRenderer::GetFontMetrics(const LFont& font, int32_t& lineHeight, int32_t& top,
                                              int32_t& bottom) {
    const FT_Size size = m_freetype->LookupSize(LFontFileInfo::GetFileID(font), font.GetSize());
    if (!size)
        return E_FAIL;
    const FT_Size_Metrics& metrics = size->metrics;
    // Metrics are 26.6 with y growing upwards: ascender 896 and descender -256 give top -14 and
    // bottom 4.
    top = -Clamp32(metrics.ascender >> 6);
    bottom = -Clamp32(metrics.descender >> 6);
    const int32_t fromPoints = static_cast<int32_t>(96.0f * font.GetSize() / 72.0f);
    // The largest of three heights wins, so a line holds at least the span from top to bottom: 12
    // points give 16 pixels, and with a font height of 17 and a span of 18 the result is 18.
    lineHeight = std::max({Clamp32(metrics.height >> 6), fromPoints, bottom - top});
    return S_OK;
}

int32_t LFreetypeFontRenderer::RenderText(const WString& text, const ConstRCPtr<LFont>& font,
                                          LGlyphProcessor& processor, int32_t start, float maxWidth,
                                          uint32_t flags) {
    if (!font)
        return 0;
    const float points = font->GetSize();
    const FT_Size size = m_freetype->LookupSize(LFontFileInfo::GetFileID(*font), points);
    if (!size)
        return 0;
    const FT_Face face = size->face;
    const bool kerning = FT_HAS_KERNING(face);

    processor.Begin(font, flags);
    LGlyphProcessor::GlyphRecord record;
    // Starts one short because the loop counts up first, so that skipped characters keep their
    // place in the numbering.
    record.position = start - 1;
    FT_UInt previous = 0;
    int32_t processed = 0;
    // The cache manager made the size the face's active one: glyphs load at it.
    for (const wchar_t character : text.View()) {
        ++record.position;
        record.code = static_cast<uint32_t>(character);
        record.glyphIndex = 0;
        record.left = record.top = record.right = record.bottom = 0;
        record.advanceX = record.advanceY = 0;
        record.image = nullptr;

        const uint16_t needs = processor.Lookup(record);
        const FT_UInt index = needs != 0 ? FT_Get_Char_Index(face, record.code) : record.glyphIndex;
        // A character without a glyph leaves the pen and previous alone, so the next glyph is
        // kerned against the last one processed.
        if (index == 0)
            continue;
        FT_Glyph glyph = nullptr;
        if (needs != 0) {
            // FT_Get_Glyph makes a copy that the ways out of the loop body below must free; for a
            // glyph the processor already knows the pointer stays null.
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Get_Glyph(face->glyph, &glyph) != 0)
                continue;
            record.glyphIndex = index;
            record.advanceX = Clamp32(face->glyph->advance.x);
            record.advanceY = Clamp32(face->glyph->advance.y);
            if (needs & (LGlyphProcessor::kNeedBox | LGlyphProcessor::kNeedImage)) {
                FT_BBox box{};
                FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
                record.left = Clamp32(box.xMin);
                // FreeType's y grows upwards, the record's downwards: yMax 10 and yMin -3 become
                // top -10 and bottom 3.
                record.top = -Clamp32(box.yMax);
                record.right = Clamp32(box.xMax);
                record.bottom = -Clamp32(box.yMin);
            }
            if (needs & LGlyphProcessor::kNeedImage) {
                record.image = RenderSlot(face->glyph, points);
                if (!record.image) {
                    FT_Done_Glyph(glyph);
                    continue;
                }
            }
        }

        if (kerning) {
            if (previous != 0) {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
                    record.penX += static_cast<float>(delta.x / 64);
            } else if (record.left < 0) {
                // The first glyph starts at the pen, not left of it.
                record.penX += static_cast<float>(-record.left);
            }
        }
        // Tested after kerning has moved the pen: at pen 95 a right edge of 8 passes a maxWidth of
        // 100 and ends the text. A maxWidth of 0 sets no limit.
        if (maxWidth > 0.0f && record.penX + static_cast<float>(record.right) > maxWidth) {
            if (glyph)
                FT_Done_Glyph(glyph);
            record.image = nullptr;
            break;
        }

        processor.Process(record);
        ++processed;
        if (glyph)
            FT_Done_Glyph(glyph);
        record.penX += static_cast<float>(record.advanceX / 64);
        record.penY += static_cast<float>(record.advanceY / 64);
        record.image = nullptr;
        previous = index;
    }
    processor.End();
    return processed;
}

} // namespace TQ
