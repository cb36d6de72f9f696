// The drawable form of a visual part descriptor: the part's bitmap, loaded
// once and already tinted, or just its colour. It draws itself into a box of
// any size by its resize rule and says which colour shows at a point of such
// a box (looks hit-test their parts with it). One part is shared by every
// user of its descriptor and cached there while anything uses it.
// User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class LBitmap;
class LColorizer;
class LRenderer;

class LVisualPart : public virtual LRefCountedObject {
public:
    // What GetColorAtPoint answers where the part shows nothing.
    static constexpr uint32_t kTransparent = 0x00FFFFFFu;

    // A new part for descriptor (null for null): its image rectangle, loaded
    // once into the descriptor, and its mask, loaded on every call. An image
    // that cannot be loaded gives a part that draws nothing, with one debug
    // line. Raises the colorizing errors of the constructor.
    static RCPtr<LVisualPart> Create(const RCPtr<LVisualPartDescriptor>& descriptor);

    // With a bitmap the size is the bitmap's. A colorizer tints the bitmap,
    // or the mask of a colour part, or fills a bitmap for a gradient (which
    // raises "Domain Error : TQ::LBitmap::CreateGradientFilledBitmap"; an
    // image with both a mask and a colorizer raises "Domain Error :
    // TQ::LBitmap::ApplyColorizer"). A solid colour without a mask stays a
    // colour.
    LVisualPart(const WString& name, const RCPtr<LBitmap>& bitmap, ResizeType resize,
                const RCPtr<LColorizer>& colorizer, const PointT<int32_t>& size, float alphaMod,
                const RCPtr<LBitmap>& mask);
    ~LVisualPart() override;

    // Draws the part into the box (0, 0, size) of the renderer's current
    // origin (the size rounded to whole pixels). A colour part fills the box
    // (centred at its own size for Center), blending, and draws nothing when
    // its alpha is 0. A colour part without a colorizer raises "Runtime Error
    // : TQ::LVisualPart::Draw". S_OK.
    virtual HRESULT Draw(LRenderer& renderer, const PointT<float>& size);
    // Whether Draw paints the whole box in a colour of full alpha (a colour
    // part that is not centred), so nothing drawn below it shows there.
    bool FillsBoxOpaque() const;
    // The packed 0xAARRGGBB colour at pixel point of the part itself;
    // kTransparent outside it.
    uint32_t GetColorAtPoint(const PointT<int32_t>& point) const;
    // The colour shown at point when the part is drawn into a box of size,
    // by the resize rule; where a box pixel covers several part pixels, the
    // first of them with any alpha. kTransparent outside what is drawn.
    uint32_t GetColorAtPoint(const PointT<float>& point, const PointT<float>& size) const;
    // Called when only the descriptor's cache holds the part besides the
    // releasing holder: leaves the cache. S_FALSE when nothing was held.
    HRESULT ReleaseReferences() override;

    const WString& GetName() const { return m_name; }
    const RCPtr<LBitmap>& GetBitmap() const { return m_bitmap; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    ResizeType GetResize() const { return m_resize; }
    const RCPtr<LColorizer>& GetColorizer() const { return m_colorizer; }
    float GetColorizerAlphaMod() const { return m_alphaMod; }
    const RCPtr<LBitmap>& GetMask() const { return m_mask; }
    const RCPtr<LVisualPartDescriptor>& GetDescriptor() const { return m_descriptor; }
    // True when the part's image could not be loaded: it shows nothing.
    bool IsImageMissing() const { return m_imageMissing; }

private:
    friend class LVisualPartDescriptor;
    void CountCacheReference() { AddSelfHeldReference(); }
    void UncountCacheReference() { RemoveSelfHeldReference(); }

    // The first sample with alpha in the block of part pixels from start
    // of size, column by column; the last sample when none has alpha.
    uint32_t SampleBlock(const PointT<float>& start, const PointT<float>& size) const;
    // The colour of a colour part, alpha times the modulation.
    RGBAColor GetEffectiveColor(const char* function) const;

    WString m_name;
    RCPtr<LBitmap> m_bitmap;
    int32_t m_width = 0;
    int32_t m_height = 0;
    ResizeType m_resize;
    RCPtr<LColorizer> m_colorizer;
    float m_alphaMod;
    RCPtr<LBitmap> m_mask;
    RCPtr<LVisualPartDescriptor> m_descriptor;
    bool m_imageMissing = false;
};

} // namespace TQ
