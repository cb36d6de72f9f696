// A font of the GDI+-style layer: the face fontconfig matches for a family
// name and style (a missing family gets the closest installed face), scaled
// to an em size in pixels, with the face's design metrics as GDI+ reports
// them (cell ascent and descent from the OS/2 Windows metrics, else hhea).
// Owned by a renderer's font cache; one thread at a time.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

struct _cairo_scaled_font;

namespace Platform {

class GdiFont {
public:
    // Style bits.
    static constexpr int32_t kBold = 1;
    static constexpr int32_t kItalic = 2;
    static constexpr int32_t kUnderline = 4;
    static constexpr int32_t kStrikeout = 8;

    // The font of family (UTF-8) at emPixels pixels per em; null when no font
    // can be made at all (fontconfig knows no font).
    static std::unique_ptr<GdiFont> Create(const std::string& family, float emPixels, int32_t style);

    ~GdiFont();
    GdiFont(const GdiFont&) = delete;
    GdiFont& operator=(const GdiFont&) = delete;

    float GetEmPixels() const { return m_emPixels; }
    int32_t GetStyle() const { return m_style; }
    // The matched face's family name (UTF-8).
    const std::string& GetFaceFamily() const { return m_faceFamily; }

    // Design metrics, in font units.
    int32_t GetEmHeight() const { return m_emHeight; }
    int32_t GetCellAscent() const { return m_cellAscent; }
    int32_t GetCellDescent() const { return m_cellDescent; }
    int32_t GetLineSpacing() const { return m_lineSpacing; }

    // The pen advance of the text in pixels (trailing spaces included).
    float MeasureAdvance(const std::string& utf8) const;

    // Underline and strikeout: offset below the baseline (negative above) and
    // thickness, in font units.
    int32_t GetUnderlinePosition() const { return m_underlinePosition; }
    int32_t GetUnderlineThickness() const { return m_underlineThickness; }
    int32_t GetStrikeoutPosition() const { return m_strikeoutPosition; }
    int32_t GetStrikeoutThickness() const { return m_strikeoutThickness; }

    _cairo_scaled_font* GetScaledFont() const { return m_scaledFont; }

private:
    GdiFont() = default;

    _cairo_scaled_font* m_scaledFont = nullptr;
    float m_emPixels = 0;
    int32_t m_style = 0;
    std::string m_faceFamily;
    int32_t m_emHeight = 2048;
    int32_t m_cellAscent = 0;
    int32_t m_cellDescent = 0;
    int32_t m_lineSpacing = 0;
    int32_t m_underlinePosition = 0;
    int32_t m_underlineThickness = 0;
    int32_t m_strikeoutPosition = 0;
    int32_t m_strikeoutThickness = 0;
    // The advances of the ASCII characters measured so far (NaN: not yet). A
    // wrapped layout measures many prefixes of the same words.
    mutable std::array<double, 128> m_asciiAdvances = [] {
        std::array<double, 128> unknown;
        unknown.fill(std::numeric_limits<double>::quiet_NaN());
        return unknown;
    }();
};

} // namespace Platform
