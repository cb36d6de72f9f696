#include "TQFramework/ControlBase/Skin/VisualPart.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace TQ {
namespace {

// Target sizes closer than this to the part's own draw the part 1 : 1.
constexpr float kSameSizeTolerance = 1.1920929e-6f;
// Part sizes are compared with target sizes only within +-2^23, where floats
// still hold every whole number.
constexpr float kSizeLimit = 8388608.0f;

// Loads one image area of a part; logs when it cannot.
RCPtr<LBitmap> LoadPartImage(const WString& partName, const ImageFileRef& area, const wchar_t* what) {
    RCPtr<LBitmap> bitmap = LoadImageArea(area);
    if (!bitmap)
        DebugLog(std::wstring(L"Visual part \"") + partName.GetString() + L"\": the " + what + L" \"" +
                 area.file.GetString() + L"\" cannot be loaded; it is left out");
    return bitmap;
}

} // namespace

RCPtr<LVisualPart> LVisualPart::Create(const RCPtr<LVisualPartDescriptor>& descriptor) {
    if (!descriptor)
        return nullptr;
    RCPtr<LBitmap> bitmap = descriptor->m_cachedBitmap;
    bool imageMissing = false;
    if (!descriptor->m_image.IsEmpty() && !bitmap) {
        bitmap = LoadPartImage(descriptor->m_name, descriptor->m_image, L"image");
        descriptor->m_cachedBitmap = bitmap;
        imageMissing = !bitmap;
    }
    RCPtr<LBitmap> mask;
    if (!descriptor->m_mask.IsEmpty() && !imageMissing)
        mask = LoadPartImage(descriptor->m_name, descriptor->m_mask, L"mask");
    // A control's bitmap comes drawn as it should show (a tinted one already
    // carries its tint); an image that is missing is not tinted either.
    const RCPtr<LColorizer>& colorizer =
        descriptor->m_controlBitmap || imageMissing ? RCPtr<LColorizer>::Null() : descriptor->m_colorizer;
    RCPtr<LVisualPart> part(new LVisualPart(descriptor->m_name, bitmap, descriptor->m_resize, colorizer,
                                            descriptor->GetSize(), descriptor->m_alphaMod, mask));
    part->m_imageMissing = imageMissing;
    part->m_descriptor = descriptor;
    return part;
}

LVisualPart::LVisualPart(const WString& name, const RCPtr<LBitmap>& bitmap, ResizeType resize,
                         const RCPtr<LColorizer>& colorizer, const PointT<int32_t>& size, float alphaMod,
                         const RCPtr<LBitmap>& mask)
    : m_name(name), m_bitmap(bitmap), m_width(size.x), m_height(size.y), m_resize(resize),
      m_colorizer(colorizer), m_alphaMod(alphaMod), m_mask(mask) {
    if (m_bitmap) {
        m_width = m_bitmap->GetPixelSize().x;
        m_height = m_bitmap->GetPixelSize().y;
    }
    // Tinting happens once, here, never while drawing.
    if (m_colorizer && (m_bitmap || m_mask || m_colorizer->GetType() != LColorizer::Solid))
        m_bitmap = LBitmap::ApplyColorizer(m_colorizer, m_alphaMod, PointT<long>(m_width, m_height), m_bitmap,
                                           m_mask);
}

LVisualPart::~LVisualPart() = default;

HRESULT LVisualPart::Draw(LRenderer& renderer, const PointT<float>& size) {
    if (m_imageMissing)
        return S_OK;
    const long width = RoundToInt32(size.x);
    const long height = RoundToInt32(size.y);
    if (m_bitmap) {
        renderer.DrawBitmap(m_bitmap, RectT<long>(0, 0, width, height), static_cast<int32_t>(m_resize));
        return S_OK;
    }
    const RGBAColor color = GetEffectiveColor("TQ::LVisualPart::Draw");
    if (!(color.alpha > 0.0f))
        return S_OK;
    if (m_resize == ResizeType::Center)
        renderer.FillRect(RectT<long>((width - m_width) / 2, (height - m_height) / 2, m_width, m_height),
                          color, true);
    else
        renderer.FillRect(RectT<long>(0, 0, width, height), color, true);
    return S_OK;
}

bool LVisualPart::FillsBoxOpaque() const {
    if (m_imageMissing || m_bitmap || !m_colorizer || m_resize == ResizeType::Center)
        return false;
    return m_colorizer->GetColor().alpha * m_alphaMod >= 1.0f;
}

uint32_t LVisualPart::GetColorAtPoint(const PointT<int32_t>& point) const {
    if (point.x < 0 || point.x >= m_width || point.y < 0 || point.y >= m_height || m_imageMissing)
        return kTransparent;
    if (m_bitmap)
        return m_bitmap->GetPixelARGB(point.x, point.y);
    return GetEffectiveColor("TQ::LVisualPart::GetColorAtPoint").ToARGB();
}

uint32_t LVisualPart::GetColorAtPoint(const PointT<float>& point, const PointT<float>& size) const {
    const float w = static_cast<float>(m_width);
    const float h = static_cast<float>(m_height);
    if (std::fabs(size.x - std::clamp(w, -kSizeLimit, kSizeLimit)) < kSameSizeTolerance &&
        std::fabs(size.y - std::clamp(h, -kSizeLimit, kSizeLimit)) < kSameSizeTolerance)
        return GetColorAtPoint(PointT<int32_t>(RoundToInt32(point.x), RoundToInt32(point.y)));
    // Written so that NaN coordinates are outside too.
    if (!(point.x >= 0.0f && point.x < size.x && point.y >= 0.0f && point.y < size.y))
        return kTransparent;

    const auto stretched = [&](float sx, float sy) {
        if (size.x >= w && size.y >= h)
            return GetColorAtPoint(
                PointT<int32_t>(TruncateToInt32(sx * point.x), TruncateToInt32(sy * point.y)));
        return SampleBlock(PointT<float>(sx * point.x, sy * point.y),
                           PointT<float>(std::max(1.0f, sx), std::max(1.0f, sy)));
    };
    switch (m_resize) {
    case ResizeType::Stretch:
        return stretched(w / size.x, h / size.y);
    case ResizeType::Tile: {
        // A part narrower or lower than half a pixel repeats nothing.
        const int32_t tileWidth = TruncateToInt32(w + 0.5f);
        const int32_t tileHeight = TruncateToInt32(h + 0.5f);
        if (tileWidth <= 0 || tileHeight <= 0)
            return kTransparent;
        return GetColorAtPoint(PointT<int32_t>(TruncateToInt32(point.x + 0.5f) % tileWidth,
                                               TruncateToInt32(point.y + 0.5f) % tileHeight));
    }
    case ResizeType::Center:
        return GetColorAtPoint(PointT<int32_t>(RoundToInt32(point.x - (size.x - w) * 0.5f),
                                               RoundToInt32(point.y - (size.y - h) * 0.5f)));
    case ResizeType::Fit: {
        if (h * size.x == w * size.y)
            return stretched(w / size.x, h / size.y);
        const float kx = w / size.x;
        const float ky = h / size.y;
        const float k = std::max(kx, ky);
        const float ox = kx >= ky ? 0.0f : (size.x * k - w) * 0.5f;
        const float oy = kx >= ky ? (size.y * k - h) * 0.5f : 0.0f;
        const PointT<float> at(k * point.x - ox, k * point.y - oy);
        // Floored, so a point just above or left of the image stays outside.
        if (k <= 1.0f)
            return GetColorAtPoint(
                PointT<int32_t>(ClampToInt32(std::floor(at.x)), ClampToInt32(std::floor(at.y))));
        return SampleBlock(at, PointT<float>(k, k));
    }
    }
    TQ_THROW_RUNTIME("");
}

uint32_t LVisualPart::SampleBlock(const PointT<float>& start, const PointT<float>& size) const {
    const double left = SnapEdgeDown(start.x, kFloatEpsilon);
    const double top = SnapEdgeDown(start.y, kFloatEpsilon);
    const double right = SnapEdgeDown(left + size.x, kFloatEpsilon);
    const double bottom = SnapEdgeDown(top + size.y, kFloatEpsilon);
    if (!(right > left && bottom > top))
        return kTransparent;
    // Only pixels of the part can have alpha: the walk keeps to them, and
    // the last sample of the whole block is looked up on its own.
    const int32_t firstColumn = ClampToInt32(std::max(left, 0.0));
    const int32_t endColumn = ClampToInt32(std::min(right, static_cast<double>(m_width)));
    const int32_t firstRow = ClampToInt32(std::max(top, 0.0));
    const int32_t endRow = ClampToInt32(std::min(bottom, static_cast<double>(m_height)));
    for (int32_t x = firstColumn; x < endColumn; ++x)
        for (int32_t y = firstRow; y < endRow; ++y)
            if (const uint32_t sample = GetColorAtPoint(PointT<int32_t>(x, y)); (sample >> 24) != 0)
                return sample;
    return GetColorAtPoint(PointT<int32_t>(ClampToInt32(right - 1.0), ClampToInt32(bottom - 1.0)));
}

RGBAColor LVisualPart::GetEffectiveColor(const char* function) const {
    if (!m_colorizer)
        TQ_THROW_AT(std::runtime_error, "", function);
    RGBAColor color = m_colorizer->GetColor();
    color.alpha *= m_alphaMod;
    return color;
}

HRESULT LVisualPart::ReleaseReferences() {
    if (GetSelfHeldCount() == 0)
        return S_FALSE;
    if (m_descriptor)
        m_descriptor->LeaveCache(*this);
    return S_OK;
}

} // namespace TQ
