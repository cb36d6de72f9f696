/*
 * Turns a family name, size and style into a Cairo scaled font and answers measuring questions
 * about it. Create asks fontconfig for the closest face, builds the scaled font from that match,
 * then locks the underlying FreeType face to read its design metrics, falling back to Cairo's own
 * extents when no face can be locked. MeasureAdvance works on the finished scaled font and fills a
 * per-font table of ASCII advances as it goes, so even this const method changes state.
 */
#include "Platform/Graphics/GdiFont.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Reads the face's metrics the way GDI+ reports them.
void ReadDesignMetrics(FT_Face face, int32_t& emHeight, int32_t& cellAscent, int32_t& cellDescent,
                       int32_t& lineSpacing, int32_t& underlinePosition, int32_t& underlineThickness,
                       int32_t& strikeoutPosition, int32_t& strikeoutThickness) {
    // A face without scalable outlines reports 0 units per em; 2048 keeps later divisions by the
    // em height meaningful.
    emHeight = face->units_per_EM > 0 ? face->units_per_EM : 2048;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    const int32_t hheaAscent = hhea ? hhea->Ascender : face->ascender;
    // Descenders are stored as negative numbers below the baseline; the sign is flipped so that
    // ascent and descent can be added as heights.
    const int32_t hheaDescent = hhea ? -hhea->Descender : -face->descender;
    const int32_t hheaGap = hhea ? hhea->Line_Gap : std::max(0, face->height - hheaAscent - hheaDescent);
    // FreeType uses version 0xFFFF to mark a missing OS/2 table. Windows metrics that sum to zero
    // are passed over as well, as they would give a cell of no height.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        cellAscent = os2->usWinAscent;
        cellDescent = os2->usWinDescent;
    } else {
        cellAscent = hheaAscent;
        cellDescent = hheaDescent;
    }
    // Takes the larger of the two heights, so lines never sit closer than one cell: Windows
    // metrics 1900 + 500 = 2400 win over hhea's 1500 + 500 + 200 = 2200.
    lineSpacing = std::max(cellAscent + cellDescent, hheaAscent + hheaDescent + hheaGap);
    // FreeType's underline position is the top of the bar, up from the baseline.
    underlinePosition = -face->underline_position;
    // At least a twentieth of the em, 102 units for an em of 2048, so a face with a zero or tiny
    // value still gets a visible bar.
    underlineThickness = std::max<int32_t>(face->underline_thickness, emHeight / 20);
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        strikeoutPosition = -os2->yStrikeoutPosition;
        strikeoutThickness = os2->yStrikeoutSize;
    } else {
        // Without a usable strikeout, the bar goes a third of the ascent above the baseline: an
        // ascent of 1900 gives -633. Needs the cell ascent and underline thickness worked out
        // above.
        strikeoutPosition = -cellAscent / 3;
        strikeoutThickness = underlineThickness;
    }
}

} // namespace

std::unique_ptr<GdiFont> GdiFont::Create(const std::string& family, float emPixels, int32_t style) {
    // Cairo cannot scale by nothing, a negative or an endless size.
    if (!(emPixels > 0.0f) || !std::isfinite(emPixels))
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return nullptr;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Only bold and italic steer the match. The underline and strikeout bits have no part in
    // choosing a face and are merely kept in m_style.
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & kBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & kItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, emPixels);
    // Fontconfig expects both substitutions before a match: the first applies the configured
    // aliases and rules, the second fills in whatever the pattern leaves unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;

    std::unique_ptr<GdiFont> font(new GdiFont());
    font->m_emPixels = emPixels;
    font->m_style = style;
    FcChar8* matchedFamily = nullptr;
    // The string belongs to the match pattern, so it is copied into m_faceFamily before the
    // pattern is destroyed below.
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily)
        font->m_faceFamily = reinterpret_cast<const char*>(matchedFamily);

    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
    cairo_matrix_t fontMatrix;
    // The em size sits in the font matrix and the other matrix stays the identity, so extents and
    // advances come out in pixels.
    cairo_matrix_init_scale(&fontMatrix, emPixels, emPixels);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    // Unhinted outlines and fractional advances, grey anti-aliasing: the
    // layout does not depend on the pixel grid.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    font->m_scaledFont = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
    cairo_font_options_destroy(options);
    cairo_font_face_destroy(face);
    // On failure the font's destructor releases the scaled font, which is why it was stored before
    // the check.
    if (cairo_scaled_font_status(font->m_scaledFont) != CAIRO_STATUS_SUCCESS)
        return nullptr;

    // The face may be used only between lock and unlock; the metrics are copied out as plain
    // integers so nothing refers to it afterwards.
    if (FT_Face ftFace = cairo_ft_scaled_font_lock_face(font->m_scaledFont)) {
        ReadDesignMetrics(ftFace, font->m_emHeight, font->m_cellAscent, font->m_cellDescent,
                          font->m_lineSpacing, font->m_underlinePosition, font->m_underlineThickness,
                          font->m_strikeoutPosition, font->m_strikeoutThickness);
        cairo_ft_scaled_font_unlock_face(font->m_scaledFont);
    } else {
        cairo_font_extents_t extents;
        cairo_scaled_font_extents(font->m_scaledFont, &extents);
        // Converts pixels back to font units with the default em height of 2048: at 16 pixels per
        // em a pixel is 128 units, so an ascent of 14.5 becomes 1856. Underline and strikeout
        // values stay 0 on this path.
        const double unitsPerPixel = emPixels > 0 ? font->m_emHeight / emPixels : 0.0;
        font->m_cellAscent = static_cast<int32_t>(extents.ascent * unitsPerPixel);
        font->m_cellDescent = static_cast<int32_t>(extents.descent * unitsPerPixel);
        font->m_lineSpacing = static_cast<int32_t>(extents.height * unitsPerPixel);
    }
    return font;
}

GdiFont::~GdiFont() {
    if (m_scaledFont)
        cairo_scaled_font_destroy(m_scaledFont);
}

float GdiFont::MeasureAdvance(const std::string& utf8) const {
    if (utf8.empty())
        return 0.0f;
    // Cairo's plain text path places each glyph at the sum of the advances
    // before it (no kerning, no shaping), so an ASCII run measures as the
    // sum of its characters' advances, added in the same order.
    double advance = 0.0;
    for (const char c : utf8) {
        const auto code = static_cast<unsigned char>(c);
        // Bytes from 128 up belong to multi-byte UTF-8 characters, so the partial sum is dropped
        // and Cairo measures the whole string. A zero byte takes the same path, where the text
        // ends at that byte: "ab", zero, "c" measures as "ab".
        if (code == 0 || code >= m_asciiAdvances.size()) {
            cairo_text_extents_t extents;
            cairo_scaled_font_text_extents(m_scaledFont, utf8.c_str(), &extents);
            return static_cast<float>(extents.x_advance);
        }
        double& known = m_asciiAdvances[code];
        // NaN serves as the mark for unmeasured because 0 is a legitimate advance. An entry never
        // goes stale, as the size and face are fixed once Create returns.
        if (std::isnan(known)) {
            const char one[2] = {c, '\0'};
            cairo_text_extents_t extents;
            cairo_scaled_font_text_extents(m_scaledFont, one, &extents);
            known = extents.x_advance;
        }
        advance += known;
    }
    return static_cast<float>(advance);
}

} // namespace Platform
