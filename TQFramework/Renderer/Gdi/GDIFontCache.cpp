/*
 * Finds a font entry by binary search and, on a miss, makes the font, works out its pixel metrics
 * and inserts the entry where the search ended. CompareEntry defines the order for both the search
 * and the match, so the vector stays sorted without a sort. Each entry has its own allocation, so
 * a reference handed out stays valid when later insertions move the vector's elements.
 */
#include "TQFramework/Renderer/Gdi/GDIFontCache.h"

#include "Platform/Graphics/GdiFont.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <algorithm>

namespace TQ {

namespace {

// Orders characters as their UTF-16 code units would: characters above
// U+FFFF (a lead surrogate, 0xD800..0xDBFF) come before U+E000..U+FFFF.
uint32_t Utf16OrderOf(wchar_t c) {
    const auto v = static_cast<uint32_t>(c);
    // The shift lifts these above the highest character, 0x10FFFF: U+FFFD counts as 0x20FFFD and
    // so comes after U+1F600.
    return (v >= 0xE000 && v < 0x10000) ? v + 0x200000 : v;
}

int CompareFaces(const WString& a, const WString& b) {
    const std::wstring_view x = a.View();
    const std::wstring_view y = b.View();
    const size_t n = std::min(x.size(), y.size());
    for (size_t i = 0; i < n; ++i) {
        const uint32_t cx = Utf16OrderOf(x[i]);
        const uint32_t cy = Utf16OrderOf(y[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    // When one name begins with the other, the shorter comes first: Arial before Arial Black.
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// <0, 0 or >0 as entry sorts before, with or after the key.
int CompareEntry(const LGDIFontCache::Entry& entry, const WString& face, float size, int32_t style,
                 int32_t unit) {
    if (entry.size != size)
        return entry.size < size ? -1 : 1;
    if (entry.style != style)
        return entry.style < style ? -1 : 1;
    if (entry.unit != unit)
        return entry.unit < unit ? -1 : 1;
    return CompareFaces(entry.face, face);
}

} // namespace

LGDIFontCache::LGDIFontCache() = default;
LGDIFontCache::~LGDIFontCache() = default;

void LGDIFontCache::ComputePixelMetrics(float size, int32_t emHeight, int32_t cellAscent, int32_t cellDescent,
                                        int32_t lineSpacing, int32_t& lineHeight, int32_t& ascent,
                                        int32_t& descent) {
    // Without design units there is nothing to scale by, and the divisions below would be by zero.
    if (emHeight <= 0) {
        lineHeight = ascent = descent = 0;
        return;
    }
    const double em = size;
    const double heightAt72 = static_cast<double>(lineSpacing) * em / emHeight;
    // With 1000 units, size 12 and spacing 1150: 13.8 * 96 / 72 = 18.4, plus 0.499 rounds to 19.
    // An exact 18 gives 18.499 and stays 18.
    lineHeight = static_cast<int32_t>(RoundHalfAwayFromZero(heightAt72 * 96.0 / 72.0 + 0.499));
    // The ascent is negative, so 0.499 is subtracted to round away from the baseline: -14.4
    // becomes -14.899 and then -15.
    ascent = static_cast<int32_t>(
        RoundHalfAwayFromZero(static_cast<double>(cellAscent) * 96.0 * -em / (emHeight * 72.0) - 0.499));
    descent = static_cast<int32_t>(
        RoundHalfAwayFromZero(static_cast<double>(cellDescent) * 96.0 * em / (emHeight * 72.0) + 0.499));
}

const LGDIFontCache::Entry& LGDIFontCache::Lookup(const WString& face, float size, int32_t style,
                                                  int32_t unit) {
    const auto at = std::lower_bound(m_entries.begin(), m_entries.end(), 0,
                                     [&](const std::unique_ptr<Entry>& entry, int) {
                                         return CompareEntry(*entry, face, size, style, unit) < 0;
                                     });
    if (at != m_entries.end() && CompareEntry(**at, face, size, style, unit) == 0)
        return **at;

    auto entry = std::make_unique<Entry>();
    entry->face = face;
    entry->size = size;
    entry->style = style;
    entry->unit = unit;
    // A point is 96/72 pixels on the surfaces.
    const float emPixels = unit == kUnitPoint ? size * kDpi / 72.0f : size;
    entry->font = Platform::GdiFont::Create(UTF8FromWide(face.View()), emPixels, style);
    if (entry->font)
        ComputePixelMetrics(size, entry->font->GetEmHeight(), entry->font->GetCellAscent(),
                            entry->font->GetCellDescent(), entry->font->GetLineSpacing(), entry->lineHeight,
                            entry->ascent, entry->descent);
    // An entry whose font could not be made is kept as well, with zero metrics, so the same
    // request does not try again.
    return **m_entries.insert(at, std::move(entry));
}

} // namespace TQ
