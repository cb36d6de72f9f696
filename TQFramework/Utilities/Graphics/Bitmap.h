// The framework's image: a root bitmap that owns its pixels (a decoded skin
// image, a filled or colorized image, a writable copy), or a view of a
// rectangle of a root's pixels. Images are loaded by name ("::NAME" for an
// embedded resource of type "GDIPLUS", anything else a file) and shared
// through one process-wide cache. Pixels are straight 32-bit ARGB (bytes B,
// G, R, A; rows a multiple of 16 bytes apart). Shared by counted references;
// user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Graphics/GraphicsHandle.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstddef>
#include <cstdint>

namespace TQ {

class LBitmapData;
class LColorizer;

class LBitmap : public virtual LRefCountedObject {
public:
    // An empty bitmap: zero rectangle, no image.
    LBitmap();
    // A root bitmap decoded from the named resource or file, cached under key
    // by Load; without an image when it cannot be read or decoded.
    LBitmap(const WString& name, const WString& key);
    ~LBitmap() override;

    // The shared bitmap for name, decoded on first use, or null when it
    // cannot be read or decoded or would take the cache past its budget
    // (nothing is cached then). Resource names are
    // keyed upper-cased as written ("::a.b.png" and "::A_B.PNG" read one
    // resource but are two bitmaps); files by their canonical path.
    static RCPtr<LBitmap> Load(const WString& name);
    // The cache key Load uses for name.
    static WString MakeCacheKey(const WString& name);
    // The cached bitmap of key, or null; never loads.
    static RCPtr<LBitmap> FindCached(const WString& key);
    static size_t GetCacheSize();
    // What the cached bitmaps' pixels take together (4 bytes a pixel), and
    // the most they may: an image whose pixels would take the cache past it
    // is not decoded (one debug line), so a skin of many large images cannot
    // take the memory of the machine, while each of them is within the
    // decoder's own limit.
    static constexpr uint64_t kCachedPixelBudget = uint64_t{384} * 1024 * 1024;
    static uint64_t GetCachedPixelBytes();

    // A new root bitmap of size (width, height) with every pixel the colour
    // (channels rounded half away from zero, limited to 0..255). Throws
    // "Runtime Error : TQ::LBitmap::CreateFilledBitmap" for an empty size.
    static RCPtr<LBitmap> CreateFilledBitmap(const PointT<long>& size, const RGBAColor& color);
    // A bitmap of size filled with the colorizer's colour, its alpha times
    // alphaModulation (limited to 0..1), recording the colorizer. Throws
    // "Runtime Error : TQ::LBitmap::CreateColorizedBitmap" for no colorizer
    // or an empty size; a gradient is CreateGradientFilledBitmap's error.
    static RCPtr<LBitmap> CreateColorizedBitmap(const RCPtr<LColorizer>& colorizer, float alphaModulation,
                                                const PointT<long>& size);
    // Gradient fills are not produced: always throws
    // "Domain Error : TQ::LBitmap::CreateGradientFilledBitmap".
    [[noreturn]] static RCPtr<LBitmap> CreateGradientFilledBitmap(const RCPtr<LColorizer>& colorizer,
                                                                  const PointT<long>& size);
    // A writable copy of image, or else of mask, with each pixel's colour
    // blended toward the colorizer's colour by the weight alphaModulation x
    // its alpha (modulation limited to 0..1); the pixels' alpha stays. With
    // neither, CreateColorizedBitmap of size. image and mask are never
    // changed. Throws "Domain Error : TQ::LBitmap::ApplyColorizer" for both
    // an image and a mask, "Runtime Error : TQ::LBitmap::ApplyColorizer" for
    // no colorizer, and CreateGradientFilledBitmap's error for a gradient.
    static RCPtr<LBitmap> ApplyColorizer(const RCPtr<LColorizer>& colorizer, float alphaModulation,
                                         const PointT<long>& size, const RCPtr<LBitmap>& image,
                                         const RCPtr<LBitmap>& mask);

    // A view of the rectangle (x, y, width, height) of this bitmap, clipped
    // to it; a width or height of 0 or less asks for the whole bitmap. The
    // view's source is always a root.
    RCPtr<LBitmap> GetSubBitmap(const RectT<long>& rect) const;
    // A new root bitmap with a private copy of this bitmap's pixels. Throws
    // "Runtime Error : TQ::LBitmap::GetWriteable" when there are none.
    RCPtr<LBitmap> GetWriteable() const;
    // The root's pixels for reading (all of them, also for a view); null
    // when there is no image.
    RCPtr<LBitmapData> GetBitmapData() const;
    // Pixel (x, y) of the rectangle as packed 0xAARRGGBB; 0 (transparent
    // black) outside the root image or without one.
    uint32_t GetPixelARGB(int32_t x, int32_t y) const;
    // The same pixel as channels of 0..1.
    RGBAColor GetPixel(int32_t x, int32_t y) const;
    // (width, height) of the rectangle.
    PointT<long> GetSize() const { return PointT<long>(m_width, m_height); }
    // The same size as two 32-bit pixel counts.
    PointT<int32_t> GetPixelSize() const { return PointT<int32_t>(m_width, m_height); }
    // The handle renderers key this bitmap's image by: the root's, so every
    // view of one image shares it; never the handle of an earlier image.
    GraphicsHandle GetHandle() const;

    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // The image along the chain of sources (the root's pixels), or null.
    const LPixelBuffer<long>* GetImage() const;
    // The bitmap this one is a view of; null for a root.
    const RCPtr<LBitmap>& GetSource() const { return m_source; }
    const WString& GetName() const { return m_name; }
    const WString& GetKey() const { return m_key; }
    // The colorizer the bitmap was tinted or filled with, or null.
    const RCPtr<LColorizer>& GetColorizer() const { return m_colorizer; }

    // The name it was loaded by (the root's for a view); when that is empty,
    // the name of its colorizer.
    WString ToString() const override;
    // Called when only the cache's reference is left besides one: leaves the
    // cache, so that the last outside release destroys the bitmap.
    HRESULT ReleaseReferences() override;

protected:
    // A root bitmap over pixels the framework owns.
    explicit LBitmap(const RCPtr<LPixelBuffer<long>>& pixels);

    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    RCPtr<LBitmap> m_source;
    WString m_name;
    WString m_key;
    RCPtr<LBitmapData> m_pixelData;
    RCPtr<LColorizer> m_colorizer;
    GraphicsHandle m_handle = NewGraphicsHandle();
};

} // namespace TQ
