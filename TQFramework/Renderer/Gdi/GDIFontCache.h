// The GDI+ renderer's fonts: one entry per face name, size, style and unit,
// made on first use with its pixel metrics and kept, sorted by size, style,
// unit and face name (letter case matters), until the renderer goes. Owned by
// one LGDIRenderer; user-interface thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {
class GdiFont;
}

namespace TQ {

class LGDIFontCache {
public:
    // Units of the size.
    static constexpr int32_t kUnitPixel = 2;
    static constexpr int32_t kUnitPoint = 3;
    // The resolution of the surfaces and of measuring.
    static constexpr float kDpi = 96.0f;

    struct Entry {
        WString face;
        float size = 0;
        int32_t style = 0;
        int32_t unit = kUnitPixel;
        // Null when no font could be made: nothing is drawn with it.
        std::unique_ptr<Platform::GdiFont> font;
        int32_t lineHeight = 0;
        // Negative: above the baseline.
        int32_t ascent = 0;
        int32_t descent = 0;
    };

    LGDIFontCache();
    ~LGDIFontCache();
    LGDIFontCache(const LGDIFontCache&) = delete;
    LGDIFontCache& operator=(const LGDIFontCache&) = delete;

    // The entry of (face, size, style, unit), made when there is none.
    const Entry& Lookup(const WString& face, float size, int32_t style, int32_t unit);
    size_t GetCount() const { return m_entries.size(); }

    // Line height, ascent and descent of a face of the given design metrics
    // at an em size: each rounded up to the next whole pixel (unless within
    // 0.001 above one), the size taken as points at 72 DPI shown at 96.
    static void ComputePixelMetrics(float size, int32_t emHeight, int32_t cellAscent, int32_t cellDescent,
                                    int32_t lineSpacing, int32_t& lineHeight, int32_t& ascent,
                                    int32_t& descent);

private:
    std::vector<std::unique_ptr<Entry>> m_entries;
};

} // namespace TQ
