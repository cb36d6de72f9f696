// The renderer the application draws with (type 1): GDI+-style drawing over
// Cairo into the offscreen surfaces of its render contexts, presenting the
// update region when a frame ends. Rendered bitmaps, polyline paths and fonts
// are cached. Made by LRenderer::Create; lives as long as its window;
// user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Renderer/Gdi/GDIFontCache.h"
#include "TQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/Utilities/Graphics/GraphicsHandle.h"
#include "TQFramework/Utilities/Storage/PurgableObjectCache.h"

#include <cstdint>
#include <memory>

namespace Platform {
class GdiBitmap;
class GdiFont;
class GdiGraphics;
class GdiPath;
} // namespace Platform

namespace TQ {

class LGDIRenderer : public LRenderer {
public:
    // What a rendered bitmap is cached under: the bitmap's image and its
    // rectangle in it, the destination size and the resize type (two resize
    // types at one size are two pictures; at the bitmap's own size the type
    // plays no part and is 0).
    struct CashableBitmapDescriptor {
        GraphicsHandle image = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t destinationWidth = 0;
        int32_t destinationHeight = 0;
        int32_t resizeType = 0;

        friend bool operator==(const CashableBitmapDescriptor&, const CashableBitmapDescriptor&) = default;
        // The bits the cache picks a bucket by.
        friend constexpr uint64_t BucketBitsOf(const CashableBitmapDescriptor& key) {
            return static_cast<uint64_t>(key.image) * 0x9E3779B1u +
                   static_cast<uint64_t>(key.destinationWidth) * 31u +
                   static_cast<uint64_t>(key.destinationHeight) * 131u + static_cast<uint64_t>(key.x) * 7u +
                   static_cast<uint64_t>(key.y) * 17u + static_cast<uint64_t>(key.resizeType);
        }
    };

    // One bitmap rendered at a destination size, premultiplied, ready to blit.
    class LCachedBitmap : public virtual LRefCountedObject {
    public:
        explicit LCachedBitmap(std::unique_ptr<Platform::GdiBitmap> bitmap);
        ~LCachedBitmap() override;
        Platform::GdiBitmap& GetBitmap() const { return *m_bitmap; }

    private:
        std::unique_ptr<Platform::GdiBitmap> m_bitmap;
    };

    // The path built from one polyline.
    class LGraphicsPath : public virtual LRefCountedObject {
    public:
        LGraphicsPath();
        ~LGraphicsPath() override;
        Platform::GdiPath& GetPath() const { return *m_path; }

    private:
        std::unique_ptr<Platform::GdiPath> m_path;
    };

    static constexpr int32_t kCacheCapacity = 256;
    // Rendered bitmaps nobody drew since the previous purge go after this long.
    static constexpr uint32_t kPurgeIntervalMs = 300000;

    static CashableBitmapDescriptor BitmapKeyOf(const CashableBitmapDescriptor& key) { return key; }
    static GraphicsHandle PathKeyOf(const PolylineT<float>& polyline) { return polyline.GetHandle(); }

    using BitmapCache =
        PurgableObjectCache<LCachedBitmap, CashableBitmapDescriptor, CashableBitmapDescriptor,
                            &LGDIRenderer::BitmapKeyOf, 8, GetBits<8, 0, CashableBitmapDescriptor>>;
    using PathCache = PurgableObjectCache<LGraphicsPath, PolylineT<float>, GraphicsHandle,
                                          &LGDIRenderer::PathKeyOf, 8, GetBits<8, 0, GraphicsHandle>>;

    // The factory of LRenderer::Create's row for type 1.
    static RCPtr<LRenderer> Create(const RectT<long>& clientRect, void* window);
    ~LGDIRenderer() override;

    HRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                           int32_t& descent) override;
    // (0, 0, 0, 0) for an empty text; else x 0, y the ascent, the width rounded
    // up plus 3 and the line height.
    RectT<float> MeasureText(const WString& text, const RCPtr<LFont>& font) override;
    // Cairo places each glyph at the sum of the advances before it: texts
    // measured in pieces add up. The width is MeasureText's rule.
    double MeasureAdvance(const WString& text, const RCPtr<LFont>& font) override;
    float WidthOfAdvance(double advance, const RCPtr<LFont>& font) override;
    // DrawText starts the text a sixth of an em in.
    double PenOffsetOfAdvance(double advance, const RCPtr<LFont>& font) override;
    int32_t GetRendererType() const override { return kGdiPlus; }
    HRESULT InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                  RCPtr<LRenderContextInfo>& out) override;
    HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;
    void DrawText(const WString& text, const RCPtr<LFont>& font, const PointT<long>& position,
                  const RGBAColor& color) override;
    void DrawRect(const RectT<long>& rect, const RGBAColor& color, float lineWidth) override;
    // blend false writes the colour into the surface's pixels (clamped to the
    // surface), in surface coordinates: origin and clip do not apply.
    void FillRect(const RectT<long>& rect, const RGBAColor& color, bool blend) override;
    void FillAndFrameRect(const RectT<long>& rect, const RGBAColor& fill, const RGBAColor& frame,
                          float lineWidth) override;
    void FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache) override;
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                  float lineWidth) override;
    // Throws "Runtime Error" without a current context and "Invalid Argument :
    // Invalid ResizeType passed to DrawBitmap." for a resize type outside 0..3
    // when the sizes differ.
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectT<long>& destination,
                    int32_t resizeType) override;
    // E_INVALIDARG unless the source is an offscreen GDI+ context.
    HRESULT CopyContextRect(const RCPtr<LRenderContextInfo>& source, const PointT<long>& destination,
                            const RectT<long>& sourceRect) override;
    // Scrolls the offscreen source's own picture by the offset; E_INVALIDARG
    // unless the source is an offscreen GDI+ context.
    HRESULT CopyContext(const RCPtr<LRenderContextInfo>& source, const PointT<long>& offset) override;
    void SetClipRect(const RectT<double>& clip) override;
    void Translate(const PointT<double>& delta) override;

    // The innermost active context as a GDI+ one; null outside a frame.
    LGDIRenderContextInfo* GetGDIContext() const { return m_current.Get(); }
    float GetScale() const { return m_scale; }
    BitmapCache& GetBitmapCache() { return m_bitmapCache; }
    PathCache& GetPathCache() { return m_pathCache; }
    LGDIFontCache& GetFontCache() { return m_fontCache; }

protected:
    // The figure as a GDI+ path, kept in the path cache by the polyline's
    // handle (each pair of points a figure of its own), drawn or filled
    // moved by the offset and scaled by the scale.
    void DrawFigure(PolylineT<float>& polyline, const Figure& figure) override;

private:
    LGDIRenderer();
    Platform::GdiGraphics* Graphics() const;
    void TakeInnermostContext();
    std::unique_ptr<Platform::GdiBitmap> RenderBitmap(const LBitmap& bitmap, int32_t width, int32_t height,
                                                      int32_t resizeType) const;
    // Draws bitmap resized to width x height with its top left corner at the
    // origin of g's world; false when it has no pixels to draw.
    static bool DrawResized(Platform::GdiGraphics& g, const LBitmap& bitmap, int32_t width, int32_t height,
                            int32_t resizeType);
    void PurgeWhenDue();
    // MeasureText's width of a run whose advance in font is advance.
    float PaddedWidth(const Platform::GdiFont& font, double advance) const;
    // The pen after advance, from the point text is drawn at (a sixth of an
    // em in), at the screen's density.
    double PenOffset(const Platform::GdiFont& font, double advance) const;

    float m_scale = 1.0f;
    RCPtr<LGDIRenderContextInfo> m_current;
    int32_t m_screenDpi = 96;
    BitmapCache m_bitmapCache{kCacheCapacity};
    PathCache m_pathCache{kCacheCapacity};
    uint32_t m_lastPurge = 0;
    LGDIFontCache m_fontCache;
};

} // namespace TQ
