#include "TQFramework/Utilities/Graphics/Bitmap.h"

#include "Platform/Graphics/PngDecoder.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Graphics/BitmapData.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

// The process-wide bitmap cache: key -> bitmap, one reference per entry that
// the bitmap counts as held by itself.
struct BitmapCache {
    std::map<WString, RCPtr<LBitmap>> entries;
    // The bytes of the entries' pixels.
    uint64_t pixelBytes = 0;
    ~BitmapCache() {
        // Bitmaps still held elsewhere must not reach back into a map that
        // is being destroyed: empty it first, then let the references go.
        gone = true;
        std::map<WString, RCPtr<LBitmap>> last;
        last.swap(entries);
    }
    static inline bool gone = false;
};

BitmapCache& Cache() {
    static BitmapCache cache;
    return cache;
}

// The bytes width x height pixels take.
uint64_t PixelBytes(int64_t width, int64_t height) {
    return static_cast<uint64_t>(std::max<int64_t>(width, 0)) *
           static_cast<uint64_t>(std::max<int64_t>(height, 0)) * 4;
}

// A new buffer of the default pitch holding width x height pixels copied from
// rows that start at firstRow, pitch bytes apart.
RCPtr<LPixelBuffer<long>> CopyRows(const uint8_t* firstRow, size_t pitch, int32_t width, int32_t height) {
    RCPtr<LPixelBuffer<long>> copy(new LPixelBuffer<long>(width, height));
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int32_t row = 0; row < height; ++row)
        std::memcpy(copy->GetPixelAddress(0, row), firstRow + pitch * static_cast<size_t>(row), rowBytes);
    return copy;
}

// The weight of a colorizer: its alpha times the modulation, the modulation
// limited to 0..1 so that no channel can leave its byte.
float TintWeight(const RGBAColor& color, float alphaModulation) {
    return std::clamp(std::clamp(alphaModulation, 0.0f, 1.0f) * color.alpha, 0.0f, 1.0f);
}

// Blends the colour of every pixel toward color by weight, keeping alpha:
// each byte c becomes (c / 255 x (1 - weight) + weight x channel) x 255 + 0.5,
// truncated. One table per channel, since a byte always gives the same result.
void TintPixels(LPixelBuffer<long>& pixels, const RGBAColor& color, float weight) {
    const float keep = 1.0f - weight;
    uint8_t table[3][256];
    const float targets[3] = {weight * color.red, weight * color.green, weight * color.blue};
    for (int channel = 0; channel < 3; ++channel)
        for (int c = 0; c < 256; ++c) {
            const float value = (static_cast<float>(c) / 255.0f * keep + targets[channel]) * 255.0f + 0.5f;
            table[channel][c] = static_cast<uint8_t>(std::clamp(static_cast<int32_t>(value), 0, 255));
        }
    for (int32_t y = 0; y < pixels.GetHeight(); ++y) {
        uint32_t* pixel = pixels.GetPixelAddress(0, y);
        for (int32_t x = 0; x < pixels.GetWidth(); ++x, ++pixel) {
            const uint32_t argb = *pixel;
            *pixel = (argb & 0xFF000000u) | uint32_t(table[0][(argb >> 16) & 0xFF]) << 16 |
                     uint32_t(table[1][(argb >> 8) & 0xFF]) << 8 | uint32_t(table[2][argb & 0xFF]);
        }
    }
}

} // namespace

LBitmap::LBitmap() = default;

LBitmap::LBitmap(const RCPtr<LPixelBuffer<long>>& pixels)
    : m_width(pixels->GetWidth()), m_height(pixels->GetHeight()), m_pixelData(new LBitmapData(pixels)) {}

LBitmap::LBitmap(const WString& name, const WString& key) : m_name(name), m_key(key) {
    std::vector<uint8_t> bytes;
    if (FAILED(LoadFileOrResource(name, L"GDIPLUS", bytes)))
        return;
    // Checked before anything is decoded: the header tells the size.
    if (const auto header = Platform::PngDecoder::HeaderSize(bytes.data(), bytes.size())) {
        const uint64_t needed = PixelBytes(header->width, header->height);
        const uint64_t held = Cache().pixelBytes;
        if (held + needed > kCachedPixelBudget) {
            // Whole MiB, rounded up: an image that needs any memory never reads "0 MiB".
            const auto mebibytes = [](uint64_t bytes) {
                return std::to_wstring((bytes + (1u << 20) - 1) >> 20);
            };
            const std::wstring budget = mebibytes(kCachedPixelBudget) + L" MiB all images may hold";
            DebugLog(std::wstring(L"Image \"") + name.GetString() + L"\" of " +
                     std::to_wstring(header->width) + L" x " + std::to_wstring(header->height) +
                     L" pixels refused: " +
                     (needed > kCachedPixelBudget
                          ? L"the image alone needs " + mebibytes(needed) + L" MiB, more than the " + budget
                          : L"it needs " + mebibytes(needed) + L" MiB, and the images loaded hold " +
                                mebibytes(held) + L" MiB of the " + budget));
            return;
        }
    }
    const std::optional<Platform::StraightImage> image =
        Platform::PngDecoder::Decode(bytes.data(), bytes.size());
    if (!image)
        return;
    RCPtr<LPixelBuffer<long>> pixels =
        CopyRows(image->pixels.data(), static_cast<size_t>(image->width) * 4, image->width, image->height);
    m_pixelData = new LBitmapData(pixels);
    m_width = image->width;
    m_height = image->height;
}

LBitmap::~LBitmap() = default;

WString LBitmap::MakeCacheKey(const WString& name) {
    if (IsResourceReference(name))
        return name.ToUpper();
    // File names are case-sensitive here: the canonical path is the key as it is.
    return GetLongPathName(name);
}

RCPtr<LBitmap> LBitmap::Load(const WString& name) {
    AssertUIThread();
    const WString key = MakeCacheKey(name);
    BitmapCache& cache = Cache();
    const auto found = cache.entries.find(key);
    if (found != cache.entries.end())
        return found->second;
    RCPtr<LBitmap> bitmap(new LBitmap(name, key));
    const LPixelBuffer<long>* image = bitmap->GetImage();
    if (!image || image->GetWidth() != bitmap->m_width || image->GetHeight() != bitmap->m_height)
        return nullptr;
    cache.entries.emplace(key, bitmap);
    cache.pixelBytes += PixelBytes(bitmap->m_width, bitmap->m_height);
    bitmap->AddSelfHeldReference();
    return bitmap;
}

RCPtr<LBitmap> LBitmap::FindCached(const WString& key) {
    AssertUIThread();
    BitmapCache& cache = Cache();
    const auto found = cache.entries.find(key);
    return found == cache.entries.end() ? RCPtr<LBitmap>() : found->second;
}

size_t LBitmap::GetCacheSize() {
    return Cache().entries.size();
}

uint64_t LBitmap::GetCachedPixelBytes() {
    return Cache().pixelBytes;
}

HRESULT LBitmap::ReleaseReferences() {
    if (!m_name.IsEmpty() && !BitmapCache::gone) {
        BitmapCache& cache = Cache();
        const auto found = cache.entries.find(m_key);
        if (found != cache.entries.end() && found->second.Get() == this) {
            m_name = WString();
            RCPtr<LBitmap> entry = std::move(found->second);
            cache.entries.erase(found);
            cache.pixelBytes -= std::min(cache.pixelBytes, PixelBytes(m_width, m_height));
            RemoveSelfHeldReference();
            entry = nullptr;
        }
    }
    return BaseReleaseReferencesResult();
}

WString LBitmap::ToString() const {
    const LBitmap* root = m_source ? m_source.Get() : this;
    if (root->m_name.IsEmpty() && m_colorizer)
        return m_colorizer->GetName();
    return root->m_name;
}

const LPixelBuffer<long>* LBitmap::GetImage() const {
    for (const LBitmap* bitmap = this; bitmap; bitmap = bitmap->m_source.Get())
        if (bitmap->m_pixelData)
            return bitmap->m_pixelData->GetPixelBuffer().Get();
    return nullptr;
}

RCPtr<LBitmap> LBitmap::GetSubBitmap(const RectT<long>& rect) const {
    int64_t x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    if (width <= 0 || height <= 0) {
        x = 0;
        y = 0;
        width = m_width;
        height = m_height;
    }
    // The view stays inside this bitmap, so reads and copies of it never
    // leave the root's pixels.
    const int64_t left = std::clamp<int64_t>(x, 0, m_width);
    const int64_t top = std::clamp<int64_t>(y, 0, m_height);
    // Beyond the 32-bit range the rectangle reaches past any bitmap anyway.
    const int64_t right = std::clamp<int64_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX) +
                                                  std::clamp<int64_t>(width, 0, INT32_MAX),
                                              left, m_width);
    const int64_t bottom = std::clamp<int64_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX) +
                                                   std::clamp<int64_t>(height, 0, INT32_MAX),
                                               top, m_height);

    RCPtr<LBitmap> view(new LBitmap);
    view->m_x = m_x + static_cast<int32_t>(left);
    view->m_y = m_y + static_cast<int32_t>(top);
    view->m_width = static_cast<int32_t>(right - left);
    view->m_height = static_cast<int32_t>(bottom - top);
    view->m_source = m_source ? m_source : RCPtr<LBitmap>(const_cast<LBitmap*>(this));
    return view;
}

RCPtr<LBitmap> LBitmap::GetWriteable() const {
    const LPixelBuffer<long>* image = GetImage();
    if (!image || m_width <= 0 || m_height <= 0)
        TQ_THROW_RUNTIME("");
    // The rectangle lies inside the root (views are clipped), so its first
    // pixel exists.
    const uint8_t* first = reinterpret_cast<const uint8_t*>(image->GetPixelAddress(m_x, m_y));
    if (!first)
        TQ_THROW_RUNTIME("");
    return RCPtr<LBitmap>(
        new LBitmap(CopyRows(first, static_cast<size_t>(image->GetPitch()), m_width, m_height)));
}

RCPtr<LBitmapData> LBitmap::GetBitmapData() const {
    if (m_source)
        return m_source->GetBitmapData();
    if (!GetImage())
        return nullptr;
    return RCPtr<LBitmapData>(
        new LBitmapData(RCPtr<LBitmap>(const_cast<LBitmap*>(this)), m_x, m_y, m_width, m_height));
}

uint32_t LBitmap::GetPixelARGB(int32_t x, int32_t y) const {
    const LPixelBuffer<long>* image = GetImage();
    const int64_t rootX = int64_t(x) + m_x;
    const int64_t rootY = int64_t(y) + m_y;
    if (!image || rootX < 0 || rootY < 0 || rootX >= image->GetWidth() || rootY >= image->GetHeight())
        return 0;
    return *image->GetPixelAddress(static_cast<int32_t>(rootX), static_cast<int32_t>(rootY));
}

RGBAColor LBitmap::GetPixel(int32_t x, int32_t y) const {
    RGBAColor color;
    color.FromARGB(GetPixelARGB(x, y));
    return color;
}

GraphicsHandle LBitmap::GetHandle() const {
    return m_source ? m_source->m_handle : m_handle;
}

RCPtr<LBitmap> LBitmap::CreateFilledBitmap(const PointT<long>& size, const RGBAColor& color) {
    if (size.x <= 0 || size.y <= 0)
        TQ_THROW_RUNTIME("");
    if (size.x > INT32_MAX || size.y > INT32_MAX)
        TQ_THROW_BAD_ALLOC();
    // Every byte is written once: the pixels, and the rows' padding as the
    // zero bytes a cleared buffer would have had.
    RCPtr<LPixelBuffer<long>> pixels(new LPixelBuffer<long>(
        static_cast<int32_t>(size.x), static_cast<int32_t>(size.y), LPixelBuffer<long>::Start::Unwritten));
    const uint32_t argb = color.ToARGB();
    const auto rowBytes = static_cast<size_t>(pixels->GetWidth()) * LPixelBuffer<long>::kBytesPerPixel;
    const size_t padding = static_cast<size_t>(pixels->GetPitch()) - rowBytes;
    for (int32_t y = 0; y < pixels->GetHeight(); ++y) {
        auto* row = pixels->GetPixelAddress(0, y);
        std::fill_n(row, pixels->GetWidth(), argb);
        if (padding > 0)
            std::memset(reinterpret_cast<uint8_t*>(row) + rowBytes, 0, padding);
    }
    return RCPtr<LBitmap>(new LBitmap(pixels));
}

RCPtr<LBitmap> LBitmap::CreateColorizedBitmap(const RCPtr<LColorizer>& colorizer, float alphaModulation,
                                              const PointT<long>& size) {
    if (!colorizer || size.x <= 0 || size.y <= 0)
        TQ_THROW_RUNTIME("");
    if (!colorizer->IsDrawnSolid())
        CreateGradientFilledBitmap(colorizer, size);
    RGBAColor color = colorizer->GetColor();
    color.alpha = TintWeight(color, alphaModulation);
    RCPtr<LBitmap> bitmap = CreateFilledBitmap(size, color);
    bitmap->m_colorizer = colorizer;
    return bitmap;
}

RCPtr<LBitmap> LBitmap::CreateGradientFilledBitmap(const RCPtr<LColorizer>&, const PointT<long>&) {
    TQ_THROW_DOMAIN("");
}

RCPtr<LBitmap> LBitmap::ApplyColorizer(const RCPtr<LColorizer>& colorizer, float alphaModulation,
                                       const PointT<long>& size, const RCPtr<LBitmap>& image,
                                       const RCPtr<LBitmap>& mask) {
    // Checked before anything is copied, so the answer does not depend on
    // whether the image has pixels.
    if (image && mask)
        TQ_THROW_DOMAIN("");
    if (!image && !mask)
        return CreateColorizedBitmap(colorizer, alphaModulation, size);
    if (!colorizer)
        TQ_THROW_RUNTIME("");
    RCPtr<LBitmap> tinted = (image ? image : mask)->GetWriteable();
    tinted->m_colorizer = colorizer;
    if (!colorizer->IsDrawnSolid())
        CreateColorizedBitmap(colorizer, alphaModulation, tinted->GetSize());
    const RGBAColor& color = colorizer->GetColor();
    TintPixels(*tinted->m_pixelData->GetPixelBuffer(), color, TintWeight(color, alphaModulation));
    return tinted;
}

} // namespace TQ
