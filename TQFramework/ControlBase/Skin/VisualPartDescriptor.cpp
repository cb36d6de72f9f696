#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"
#include "TQFramework/ControlBase/Skin/SkinComparison.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"
#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <cmath>
#include <functional>

namespace TQ {
namespace {

using RegisteredParts = InternRegistry<LVisualPartDescriptor>;

// Sizes by their 32-bit area, then width, then height; 0 for equal sizes.
int32_t CompareSizes(int32_t width, int32_t height, int32_t otherWidth, int32_t otherHeight) {
    const int32_t area = static_cast<int32_t>(static_cast<int64_t>(width) * height);
    const int32_t otherArea = static_cast<int32_t>(static_cast<int64_t>(otherWidth) * otherHeight);
    if (area != otherArea)
        return area < otherArea ? -1 : 1;
    if (width != otherWidth)
        return width < otherWidth ? -1 : 1;
    if (height != otherHeight)
        return height < otherHeight ? -1 : 1;
    return 0;
}

// Image references as IsLess orders them; 0 for equal references.
int32_t CompareImages(const ImageFileRef& a, const ImageFileRef& b) {
    if (a.IsLess(b))
        return -1;
    return a.IsEqual(b) ? 0 : 1;
}

} // namespace

LVisualPartDescriptor::LVisualPartDescriptor(const WString& name, const ImageFileRef& image,
                                             ResizeType resize, const RCPtr<LColorizer>& colorizer,
                                             const PointT<int32_t>& size, float alphaMod,
                                             const ImageFileRef& mask, const RCPtr<LBitmap>& controlBitmap)
    : m_name(name), m_image(image), m_width(size.x), m_height(size.y), m_resize(resize),
      m_colorizer(colorizer), m_alphaMod(alphaMod), m_mask(mask), m_controlBitmap(controlBitmap) {
    if (!m_image.IsEmpty()) {
        m_width = m_image.width;
        m_height = m_image.height;
    }
}

LVisualPartDescriptor::~LVisualPartDescriptor() = default;

InternRegistry<LVisualPartDescriptor>& LVisualPartDescriptor::Registry() {
    static RegisteredParts registry;
    return registry;
}

RCPtr<LVisualPartDescriptor>
LVisualPartDescriptor::CreateNamedFromImage(const WString& name, const ImageFileRef& image, ResizeType resize,
                                            const RCPtr<LColorizer>& colorizer, float alphaMod,
                                            const ImageFileRef& mask) {
    if (name.IsEmpty() || image.IsEmpty() || RegisteredParts::IsAutomaticName(name))
        return nullptr;
    return Registry().CreateNamed(RCPtr<LVisualPartDescriptor>(
        new LVisualPartDescriptor(name, image, resize, colorizer, {}, alphaMod, mask)));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateNamed(const WString& name,
                                                                const RCPtr<LColorizer>& colorizer,
                                                                const PointT<int32_t>& size,
                                                                ResizeType resize, float alphaMod,
                                                                const ImageFileRef& mask) {
    if (name.IsEmpty() || !colorizer || RegisteredParts::IsAutomaticName(name))
        return nullptr;
    return Registry().CreateNamed(RCPtr<LVisualPartDescriptor>(
        new LVisualPartDescriptor(name, ImageFileRef(), resize, colorizer, size, alphaMod, mask)));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateUnregisteredNamed(
    const WString& name, const ImageFileRef& image, const RCPtr<LColorizer>& colorizer,
    const PointT<int32_t>& size, ResizeType resize, float alphaMod, const ImageFileRef& mask) {
    if (name.IsEmpty() || RegisteredParts::IsAutomaticName(name))
        return nullptr;
    return RCPtr<LVisualPartDescriptor>(
        new LVisualPartDescriptor(name, image, resize, colorizer, size, alphaMod, mask));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::FindOrCreateFromImage(const ImageFileRef& image,
                                                                          ResizeType resize,
                                                                          const RCPtr<LColorizer>& colorizer,
                                                                          float alphaMod,
                                                                          const ImageFileRef& mask) {
    if (image.IsEmpty())
        return nullptr;
    return Registry().FindOrCreate(RCPtr<LVisualPartDescriptor>(
        new LVisualPartDescriptor(WString(), image, resize, colorizer, {}, alphaMod, mask)));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::FindOrCreate(const RCPtr<LColorizer>& colorizer,
                                                                 const PointT<int32_t>& size,
                                                                 ResizeType resize, float alphaMod,
                                                                 const ImageFileRef& mask) {
    if (!colorizer)
        return nullptr;
    return Registry().FindOrCreate(RCPtr<LVisualPartDescriptor>(
        new LVisualPartDescriptor(WString(), ImageFileRef(), resize, colorizer, size, alphaMod, mask)));
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::FindByName(const WString& name, bool askSource) {
    return Registry().FindByName(name, askSource ? &ISkinItemSource::LoadPart : nullptr);
}

uint32_t LVisualPartDescriptor::GetAllNames(StringArray& names, bool includeAutomatic) {
    return Registry().GetAllNames(names, includeAutomatic, &ISkinItemSource::ListPartNames);
}

HRESULT LVisualPartDescriptor::Rename(const WString& oldName, const WString& newName) {
    StringArray namesInUse;
    GetAllNames(namesInUse, false);
    const HRESULT result = Registry().Rename(oldName, newName, namesInUse);
    if (result == S_OK)
        SkinModelRevision::Advance();
    return result;
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateForControl(const RCPtr<LBitmap>& bitmap,
                                                                     ResizeType resize, float alphaMod,
                                                                     const ImageFileRef& mask) {
    if (!bitmap)
        return nullptr;
    const LBitmap& root = bitmap->GetSource() ? *bitmap->GetSource() : *bitmap;
    RCPtr<LVisualPartDescriptor> candidate;
    if (!root.GetName().IsEmpty()) {
        const ImageFileRef image(root.GetName(), bitmap->GetX(), bitmap->GetY(), bitmap->GetWidth(),
                                 bitmap->GetHeight());
        candidate = new LVisualPartDescriptor(WString(), image, resize, bitmap->GetColorizer(), {}, alphaMod,
                                              mask, bitmap);
    } else {
        RCPtr<LColorizer> colorizer = bitmap->GetColorizer();
        if (!colorizer)
            colorizer =
                LColorizer::FindOrCreate(RGBAColor(0, 0, 0, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
        candidate = new LVisualPartDescriptor(WString(), ImageFileRef(), resize, colorizer,
                                              bitmap->GetPixelSize(), alphaMod, mask, bitmap);
    }
    RCPtr<LVisualPartDescriptor> descriptor = Registry().FindOrCreate(candidate);
    descriptor->m_cachedBitmap = bitmap;
    return descriptor;
}

RCPtr<LVisualPart> LVisualPartDescriptor::GetVisualPart(const RCPtr<LVisualPartDescriptor>& descriptor) {
    if (!descriptor)
        return nullptr;
    AssertUIThread();
    if (descriptor->m_cachedPart)
        return descriptor->m_cachedPart;
    // The caller's reference is taken before the cache's is counted, so no
    // release on the way can find the part held by the cache alone.
    RCPtr<LVisualPart> part = LVisualPart::Create(descriptor);
    descriptor->m_cachedPart = part;
    part->CountCacheReference();
    return part;
}

void LVisualPartDescriptor::LeaveCache(const LVisualPart& part) {
    if (m_cachedPart.Get() != &part)
        return;
    m_cachedPart->UncountCacheReference();
    // The releasing holder still holds the part.
    m_cachedPart = nullptr;
}

WString LVisualPartDescriptor::ToString() const {
    const WString colorizerName = m_colorizer ? m_colorizer->GetName() : WString();
    return WString::Format(L"%ls:%d:%d:%d:%ls:%.20g:%ls", m_image.ToString().GetString(), m_width, m_height,
                           static_cast<int32_t>(m_resize), colorizerName.GetString(),
                           static_cast<double>(m_alphaMod), m_mask.ToString().GetString());
}

bool LVisualPartDescriptor::HasEqualValues(const LVisualPartDescriptor* other) const {
    if (other == nullptr || !m_image.IsEqual(other->m_image) || m_width != other->m_width ||
        m_height != other->m_height || m_resize != other->m_resize || !m_mask.IsEqual(other->m_mask) ||
        m_controlBitmap != other->m_controlBitmap)
        return false;
    if (m_colorizer || other->m_colorizer) {
        if (!m_colorizer || !m_colorizer->HasEqualValues(other->m_colorizer.Get()))
            return false;
    }
    return std::fabs(m_alphaMod - other->m_alphaMod) < kAlphaModTolerance;
}

bool LVisualPartDescriptor::IsIdentical(const LVisualPartDescriptor* other) const {
    return HasEqualValues(other) && IsEqualNoCase(m_name, other->m_name);
}

bool LVisualPartDescriptor::IsLess(const LVisualPartDescriptor* other) const {
    if (other == nullptr)
        return false;
    if (const int32_t c = CompareImages(m_image, other->m_image); c != 0)
        return c < 0;
    if (const int32_t c = CompareSizes(m_width, m_height, other->m_width, other->m_height); c != 0)
        return c < 0;
    if (m_resize != other->m_resize)
        return m_resize < other->m_resize;
    if (m_colorizer.Get() != other->m_colorizer.Get()) {
        if (!m_colorizer || !other->m_colorizer)
            return !m_colorizer;
        if (m_colorizer->IsLess(other->m_colorizer.Get()))
            return true;
        if (!m_colorizer->IsIdentical(other->m_colorizer.Get()))
            return false;
    }
    if (const int32_t c = CompareFloats(m_alphaMod, other->m_alphaMod); c != 0)
        return c < 0;
    if (const int32_t c = CompareImages(m_mask, other->m_mask); c != 0)
        return c < 0;
    if (m_controlBitmap.Get() != other->m_controlBitmap.Get())
        return std::less<const LBitmap*>()(m_controlBitmap.Get(), other->m_controlBitmap.Get());
    return m_name < other->m_name;
}

} // namespace TQ
