// The OpenGL renderer (type 0): every drawing operation in OpenGL 1.x on the
// render contexts it makes, with compiled display lists for figures and
// colour-rectangle lists, textures for bitmaps (one per image) and text
// through the FreeType font renderer and its OpenGL glyph atlas. The renderer
// keeps a small offscreen context of its own on the window's display, which
// every render context shares its objects with. Made by LRenderer::Create;
// lives as long as its window; user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Renderer/FontRenderer/FontRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLDisplayList.h"
#include "TQFramework/Renderer/OpenGL/GLTexture.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/ColorRectList.h"
#include "TQFramework/Utilities/Graphics/GraphicsHandle.h"
#include "TQFramework/Utilities/Graphics/Polyline.h"
#include "TQFramework/Utilities/Storage/PurgableObjectCache.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {
class GLContext;
enum class GLFailure;
} // namespace Platform

namespace TQ {

class LGLRenderContextInfo;

class LGLRenderer : public LRenderer {
public:
    // What a context is asked for: an offscreen pbuffer of the size, or a
    // surface on the window (a host window handle); shareWith is the
    // renderer's own context (null when that one is being made).
    struct ContextRequest {
        void* window = nullptr;
        bool offscreen = true;
        int32_t width = 1;
        int32_t height = 1;
        const Platform::GLContext* shareWith = nullptr;
    };
    // Makes the contexts; the platform's EGL by default. Null, with the step
    // that failed and the reason, on failure.
    using ContextMaker = std::unique_ptr<Platform::GLContext> (*)(const ContextRequest& request,
                                                                  Platform::GLFailure& failure,
                                                                  std::string& error);
    static std::unique_ptr<Platform::GLContext>
    MakePlatformContext(const ContextRequest& request, Platform::GLFailure& failure, std::string& error);

    static constexpr int32_t kFigureCacheCapacity = 256;
    static constexpr int32_t kTextureCacheCapacity = 64;
    // The caches are purged at the end of an outermost frame at most this often.
    static constexpr uint32_t kPurgeIntervalMs = 300000;
    // Texts and bitmaps drawn between two hand-overs of the work to the driver.
    static constexpr uint32_t kBatchesPerFlush = 32;

    static GraphicsHandle PolylineKeyOf(const PolylineT<float>& polyline) { return polyline.GetHandle(); }
    static GraphicsHandle RectListKeyOf(const ColorRectListT<float>& list) { return list.GetHandle(); }
    static GraphicsHandle BitmapKeyOf(const LBitmap& bitmap) { return bitmap.GetHandle(); }

    using FigureCache =
        PurgableObjectCache<LGLDisplayList, PolylineT<float>, GraphicsHandle, &LGLRenderer::PolylineKeyOf>;
    using RectListCache = PurgableObjectCache<LGLDisplayList, ColorRectListT<float>, GraphicsHandle,
                                              &LGLRenderer::RectListKeyOf>;
    using TextureCache = PurgableObjectCache<LGLTexture, LBitmap, GraphicsHandle, &LGLRenderer::BitmapKeyOf>;

    // The factory of LRenderer::Create's row for type 0: an OpenGL glyph
    // renderer, a FreeType font renderer over it, and the renderer.
    static RCPtr<LRenderer> Create(const RectT<long>& clientRect, void* window);

    // Makes the renderer's own context (on the window's display when the host
    // can tell it, else offscreen). When no context can be made, shows the
    // error box of the failing step and throws "Runtime Error" naming
    // TQ::LGLRenderer::LGLRenderer. No context is current on return.
    LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, void* window,
                ContextMaker maker = &LGLRenderer::MakePlatformContext);
    ~LGLRenderer() override;

    // Whether name is a whole word of the current context's extension list;
    // false for an empty name or one with a blank, without asking OpenGL.
    static bool IsExtensionSupported(const char* name);
    // The whole-word test itself: name starts list or follows a blank, and
    // ends it or is followed by one.
    static bool IsWordInList(std::string_view list, std::string_view name);
    // The message with its first "%d" replaced by code and its first "%s" by
    // text; every other character, other conversions too, stays as it is.
    static WString FormatErrorText(const WString& message, int32_t code, const WString& text);

    HRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                           int32_t& descent) override;
    // The font renderer's measure; all zero without one or without a font.
    RectT<float> MeasureText(const WString& text, const RCPtr<LFont>& font) override;
    int32_t GetRendererType() const override { return kOpenGL; }
    // A render context with a context of its own (sharing the renderer's
    // objects) and the default state, left current: a window surface on the
    // window, or a pbuffer of the viewport's size when offscreen or when the
    // host cannot name the window's X11 window. Failure to make it shows the
    // error box and throws "Runtime Error" naming
    // TQ::LGLRenderer::InitRenderContextInfo.
    HRESULT InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                  RCPtr<LRenderContextInfo>& out) override;
    HRESULT SetViewport(const RectT<long>& viewport) override;
    // Makes the context's GL context current, sets the viewport, clears the
    // surface (transparent black) when the viewport's size changed since the
    // context's last frame or the update region is the whole viewport, and
    // takes the context's origin and clip into the matrix and the scissor box.
    // E_FAIL (the frame stays open, nothing is drawn) when the context cannot
    // be made current; the first such failure shows the error box.
    HRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    // Throws the mismatch before anything is presented. Presents (a flush for
    // an offscreen or single-buffered context, else a buffer swap), purges
    // the caches when due at the end of an outermost frame, and lets the
    // context go; an offscreen context stays current.
    HRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;
    void DrawText(const WString& text, const RCPtr<LFont>& font, const PointT<long>& position,
                  const RGBAColor& color) override;
    void DrawRect(const RectT<long>& rect, const RGBAColor& color, float lineWidth) override;
    // blend false clears the rectangle (moved by the origin, not clipped) to
    // transparent black, whatever the colour.
    void FillRect(const RectT<long>& rect, const RGBAColor& color, bool blend) override;
    void FillAndFrameRect(const RectT<long>& rect, const RGBAColor& fill, const RGBAColor& frame,
                          float lineWidth) override;
    void FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache) override;
    void DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                  float lineWidth) override;
    // Throws "Failed Result" (E_INVALIDARG) for a null bitmap and "Logic
    // Error : Invalid ResizeType passed to DrawBitmap!" for a resize type
    // other than stretch, tile and center when the sizes differ.
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectT<long>& destination,
                    int32_t resizeType) override;
    // Render contexts of this back end have no picture to copy from:
    // E_INVALIDARG unless the source is an offscreen OpenGL context, else
    // E_NOTIMPL; nothing is drawn.
    HRESULT CopyContextRect(const RCPtr<LRenderContextInfo>& source, const PointT<long>& destination,
                            const RectT<long>& sourceRect) override;
    HRESULT CopyContext(const RCPtr<LRenderContextInfo>& source, const PointT<long>& offset) override;
    void SetClipRect(const RectT<double>& clip) override;
    void Translate(const PointT<double>& delta) override;

    // Sets the scissor box of the window rectangle (y down) in the current
    // context; a rectangle with nothing visible gives a one-pixel box right of
    // the viewport.
    void SetScissor(double x, double y, double width, double height);
    // Empties every cache slot not used since the last purge.
    void PurgeCaches();

    const RCPtr<LFontRenderer>& GetFontRenderer() const { return m_fontRenderer; }
    // Of the last window context made: a swap presents its frames, and keeps
    // the back buffer. A host whose surface does not keep it paints every
    // frame whole.
    bool IsDoubleBuffered() const { return m_doubleBuffered; }
    bool SwapKeepsBackBuffer() const { return m_swapKeepsBackBuffer; }
    uint32_t GetLastPurgeTime() const { return m_lastPurge; }
    const Platform::GLContext* GetGLContext() const { return m_context.get(); }

    FigureCache& GetFilledPolygonCache() { return m_filledPolygons; }
    FigureCache& GetPolygonOutlineCache() { return m_polygonOutlines; }
    FigureCache& GetLineSegmentCache() { return m_lineSegments; }
    FigureCache& GetPolylineCache() { return m_polylines; }
    RectListCache& GetColorRectListCache() { return m_colorRectLists; }
    TextureCache& GetBitmapTextureCache() { return m_bitmapTextures; }
    TextureCache& GetSecondTextureCache() { return m_secondTextures; }

protected:
    // The figure in OpenGL 1.x, compiled into a display list of its kind's
    // cache while keepCached (the outline and the fill of one polygon share
    // its changed flag). A closed outline is a line strip, so it stays open
    // unless the last point repeats the first.
    void DrawFigure(PolylineT<float>& polyline, const Figure& figure) override;

private:
    // The figure kinds, each with its cache of display lists.
    enum class FigureKind { Segments, Polyline, PolygonOutline, FilledPolygon };

    // The string table's text of the key (empty when missing).
    static WString GetText(const wchar_t* key);
    // Shows the box of a failed step (message key plus the driver advice).
    void ShowErrorBox(const wchar_t* messageKey, uint32_t flags) const;
    void ShowFailureBox(Platform::GLFailure failure) const;
    // The make-current box, with the EGL error code and its name.
    void ShowMakeCurrentBox() const;
    // The top context as an OpenGL one whose GL context its frame made
    // current; null outside a frame or when it could not be made current.
    LGLRenderContextInfo* GetDrawingContext() const;
    // The current clip moved by the origin as the scissor box.
    void ApplyClip();
    void ApplyDefaultState() const;
    static FigureKind KindOf(const Figure& figure);
    FigureCache& CacheOf(FigureKind kind);
    void PurgeWhenDue();
    // Counts a text or a bitmap drawn, flushing after every kBatchesPerFlush.
    void CountBatch();

    // Declared first so that it outlives the caches and the font renderer,
    // whose GL objects it deletes.
    std::unique_ptr<Platform::GLContext> m_context;
    ContextMaker m_maker;
    RCPtr<LFontRenderer> m_fontRenderer;
    void* m_window = nullptr;
    bool m_doubleBuffered = true;
    bool m_swapKeepsBackBuffer = true;
    uint32_t m_lastPurge = 0;
    FigureCache m_filledPolygons{kFigureCacheCapacity};
    FigureCache m_polygonOutlines{kFigureCacheCapacity};
    FigureCache m_lineSegments{kFigureCacheCapacity};
    FigureCache m_polylines{kFigureCacheCapacity};
    RectListCache m_colorRectLists{kFigureCacheCapacity};
    TextureCache m_bitmapTextures{kTextureCacheCapacity};
    TextureCache m_secondTextures{kTextureCacheCapacity};
    // The top context while its GL context is current for drawing.
    LGLRenderContextInfo* m_drawing = nullptr;
    uint32_t m_batches = 0;
    // Only the first context that cannot be made current shows a box.
    bool m_reportedMakeCurrent = false;
};

} // namespace TQ
