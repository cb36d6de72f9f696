/*
 * Draws text, rectangles, lines, figures and bitmaps with fixed-function OpenGL. The constructor
 * makes m_context, and later contexts share objects with it, so cached textures and display lists
 * can serve them too. RenderStart makes a context current, records it in m_drawing and sets
 * viewport, matrix and scissor box; RenderFinish undoes the matrix, presents and lets the context
 * go. Between the two, drawing methods draw nothing unless GetDrawingContext confirms the recorded
 * context. The origin is kept both in the base class's state and in the modelview matrix, so the
 * two have to move together.
 */
#include "TQFramework/Renderer/OpenGL/GLRenderer.h"

#include "Platform/Graphics/GLContext.h"
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLErrors.h"
#include "TQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLPolygon.h"
#include "TQFramework/Renderer/OpenGL/GLRenderContextInfo.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace TQ {

namespace {

constexpr const char* kConstructorFunction = "TQ::LGLRenderer::LGLRenderer";
constexpr const char* kInitFunction = "TQ::LGLRenderer::InitRenderContextInfo";
constexpr const char* kGLDrawBitmapFunction = "TQ::LGLRenderer::DrawBitmap";

// Flags of the glyph renderer for drawing a text: load, measure, upload, draw.
constexpr uint32_t kDrawTextFlags = 15;

// Up to 2^52 a double holds whole numbers exactly, and the sum of two such values, at most 2^53,
// is still exact.
constexpr double kCoordinateLimit = 4503599627370496.0; // 2^52

double ClampCoordinate(double v) {
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

// A window coordinate rounded half away from zero, in 64 bits and within
// +-2^60, so that the clip of a fresh state (far past the 32-bit range on
// both sides) keeps its extent and sums of two such values cannot overflow.
int64_t RoundCoordinate(double v) {
    constexpr double kLimit = 1152921504606846976.0; // 2^60
    // True for NaN alone, which clamp would let through and whose conversion to an integer is
    // undefined.
    if (!(v == v))
        return 0;
    return static_cast<int64_t>(RoundHalfAwayFromZero(std::clamp(v, -kLimit, kLimit)));
}

GLint ToGLint(int64_t v) {
    return static_cast<GLint>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Saturates where a plain cast of a 64-bit long could wrap around and turn a huge size negative.
int32_t ClampToInt32(long v) {
    return static_cast<int32_t>(std::clamp<long>(v, INT32_MIN, INT32_MAX));
}

// The rectangle with its extents made positive and its edges snapped down
// to whole units.
RectT<double> SnappedRect(const RectT<long>& rect) {
    double x = ClampCoordinate(static_cast<double>(rect.x));
    double y = ClampCoordinate(static_cast<double>(rect.y));
    double w = ClampCoordinate(static_cast<double>(rect.width));
    double h = ClampCoordinate(static_cast<double>(rect.height));
    // A rectangle at x = 10 with width -4 becomes x = 6 with width 4.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    const double left = SnapEdgeDown(x);
    const double top = SnapEdgeDown(y);
    // The extents are differences of snapped edges, not snapped extents, so two rectangles that
    // share an edge still meet after snapping.
    return {left, top, SnapEdgeDown(x + w) - left, SnapEdgeDown(y + h) - top};
}

// The first tile start + k * step (k >= 0) whose tile reaches past edge.
int64_t FirstTileReaching(int64_t start, int64_t step, double edge) {
    // Jumps over tiles while keeping the pattern's phase; step must be positive. With start -100,
    // step 32 and edge 0, 100 / 32 truncates to 3 and the result is -4, a tile that covers -4 to
    // 28.
    if (static_cast<double>(start + step) > edge)
        return start;
    return start +
           static_cast<int64_t>((edge - static_cast<double>(start)) / static_cast<double>(step)) * step;
}

// The rectangle's corners clockwise from the top left, with close the first
// again.
void EmitCorners(GLenum mode, const RectT<double>& r, bool close) {
    // A line strip needs the first corner again to close its outline; a quad takes exactly four
    // vertices.
    glBegin(mode);
    glVertex2d(r.x, r.y);
    glVertex2d(r.x + r.width, r.y);
    glVertex2d(r.x + r.width, r.y + r.height);
    glVertex2d(r.x, r.y + r.height);
    if (close)
        glVertex2d(r.x, r.y);
    glEnd();
}

void SetColor(const RGBAColor& color) {
    glColor4f(color.red, color.green, color.blue, color.alpha);
}

const wchar_t* MessageKeyOf(Platform::GLFailure failure) {
    switch (failure) {
    case Platform::GLFailure::Context:
        return L"GL_ERROR_MESSAGE_CREATE_CONTEXT";
    case Platform::GLFailure::Surface:
        return L"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT";
    // These share the pixel format message below, which also covers a maker that fails without
    // setting a reason.
    case Platform::GLFailure::NoFailure:
    case Platform::GLFailure::Display:
    case Platform::GLFailure::Configuration:
        break;
    }
    return L"GL_ERROR_MESSAGE_CHOOSE_PIXEL_FORMAT";
}

} // namespace

// --- Set-up ---------------------------------------------------------------------

std::unique_ptr<Platform::GLContext> LGLRenderer::MakePlatformContext(const ContextRequest& request,
                                                                      Platform::GLFailure& failure,
                                                                      std::string& error) {
    void* xDisplay = nullptr;
    unsigned long xid = 0;
    const bool onWindow = Platform::ResolveNativeGLWindow(request.window, xDisplay, xid);
    // The renderer's own context comes first and has nothing to share with. It is made offscreen
    // on the window's X display, because EGL shares objects only between contexts of one display.
    if (!request.shareWith && onWindow)
        return Platform::GLContext::CreateOffscreenOnX11(xDisplay, request.width, request.height, error,
                                                         &failure);
    // Without a native window behind the handle even an on-screen request falls through to an
    // offscreen surface.
    if (!request.offscreen && onWindow)
        return Platform::GLContext::CreateForWindow(xDisplay, xid, error, request.shareWith, &failure);
    return Platform::GLContext::CreateOffscreen(request.width, request.height, error, request.shareWith,
                                                &failure);
}

RCPtr<LRenderer> LGLRenderer::Create(const RectT<long>& /*clientRect*/, void* window) {
    RCPtr<LGLGlyphRenderer> glyphs(new LGLGlyphRenderer);
    RCPtr<LFontRenderer> fonts(new LFreetypeFontRenderer(RCPtr<LGlyphProcessor>(glyphs.Get())));
    return RCPtr<LRenderer>(new LGLRenderer(fonts, window));
}

// A null maker selects MakePlatformContext. Whichever is chosen also serves InitRenderContextInfo
// later on.
LGLRenderer::LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, void* window, ContextMaker maker)
    : m_maker(maker ? maker : &LGLRenderer::MakePlatformContext), m_fontRenderer(fontRenderer),
      m_window(window) {
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        m_lastPurge = app->GetMultimediaTime();
    ContextRequest request;
    request.window = window;
    Platform::GLFailure failure = Platform::GLFailure::NoFailure;
    std::string error;
    m_context = m_maker(request, failure, error);
    // The user sees a box picked by the failure kind, while the detailed text travels in the
    // exception.
    if (!m_context) {
        ShowFailureBox(failure);
        TQ_THROW_AT(std::runtime_error, error, kConstructorFunction);
    }
}

LGLRenderer::~LGLRenderer() {
    // The caches and the glyph atlases delete their GL objects as they go,
    // which needs a context of their share group current.
    if (m_context)
        m_context->MakeCurrent();
}

// The application's string table takes precedence and the framework's own one steps in when there
// is none. With neither, the text stays empty.
WString LGLRenderer::GetText(const wchar_t* key) {
    RCPtr<LStringTable> table;
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        table = app->GetStringTable();
    if (!table)
        GetFrameworkStringTable(table);
    WString text;
    if (table)
        table->GetString(key, text);
    return text;
}

void LGLRenderer::ShowErrorBox(const wchar_t* messageKey, uint32_t flags) const {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!app)
        return;
    // The message and the advice are joined as they stand: a table text is
    // never a format here.
    app->ShowMessageBox(GetText(messageKey) + GetText(L"GL_ERROR_UPDATE_DRIVER"),
                        GetText(L"GL_ERROR_CAPTION"), flags);
}

void LGLRenderer::ShowFailureBox(Platform::GLFailure failure) const {
    ShowErrorBox(MessageKeyOf(failure), Platform::MessageBoxes::kIconWarning);
}

void LGLRenderer::ShowMakeCurrentBox() const {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!app)
        return;
    // Fetched before the texts are looked up and the box is shown, so that the code belongs to the
    // failed call.
    const int32_t code = Platform::GLContext::TakeLastErrorCode();
    const WString message =
        GetText(L"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT") + GetText(L"GL_ERROR_UPDATE_DRIVER");
    // Here the table text does act as a format: FormatErrorText puts the code and its name into
    // it.
    app->ShowMessageBox(FormatErrorText(message, code, WString(Platform::GLContext::ErrorCodeName(code))),
                        GetText(L"GL_ERROR_CAPTION"), Platform::MessageBoxes::kOk);
}

WString LGLRenderer::FormatErrorText(const WString& message, int32_t code, const WString& text) {
    // The order of the arguments matters: the number is offered first, the text second.
    return FillFirstConversions(message, {FormatArg::Number(code), FormatArg::Text(text)});
}

bool LGLRenderer::IsWordInList(std::string_view list, std::string_view name) {
    // An empty name would be found at any position, and one with a space could match across two
    // neighbouring entries.
    if (name.empty() || name.find(' ') != std::string_view::npos)
        return false;
    // A hit counts only as a whole word. Looking for GL_EXT_texture in "GL_EXT_texture3D
    // GL_EXT_texture", the hit at 0 is followed by 3 and refused; the search goes on and accepts
    // the one at 17.
    for (size_t at = list.find(name); at != std::string_view::npos; at = list.find(name, at + 1)) {
        const bool starts = at == 0 || list[at - 1] == ' ';
        const size_t end = at + name.size();
        const bool ends = end == list.size() || list[end] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

bool LGLRenderer::IsExtensionSupported(const char* name) {
    if (!name || !*name || std::strchr(name, ' '))
        return false;
    // glGetString returns null when no context is current, which is answered as unsupported.
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!list)
        return false;
    return IsWordInList(list, name);
}

HRESULT LGLRenderer::InitRenderContextInfo(const RectT<long>& viewport, void* window, bool offscreen,
                                           RCPtr<LRenderContextInfo>& out) {
    ContextRequest request;
    request.window = window;
    request.offscreen = offscreen;
    // An empty or negative viewport still asks for a surface of 1 x 1.
    request.width = std::max(1, ClampToInt32(viewport.width));
    request.height = std::max(1, ClampToInt32(viewport.height));
    // Sharing with the renderer's own context is what lets textures and lists made under one
    // context be used under another.
    request.shareWith = m_context.get();
    Platform::GLFailure failure = Platform::GLFailure::NoFailure;
    std::string error;
    std::unique_ptr<Platform::GLContext> context = m_maker(request, failure, error);
    if (!context) {
        ShowFailureBox(failure);
        TQ_THROW_AT(std::runtime_error, error, kInitFunction);
    }
    // Both properties are read now because the context is moved into the new object below, which
    // leaves this pointer null.
    const bool doubleBuffered = context->IsDoubleBuffered();
    const bool keepsBackBuffer = context->SwapKeepsBackBuffer();
    RCPtr<LGLRenderContextInfo> made(
        new LGLRenderContextInfo(viewport, window, offscreen, std::move(context)));
    // The constructor has already tried this but cannot report the outcome, so it is repeated here
    // for its result.
    if (!made->MakeCurrent()) {
        ShowMakeCurrentBox();
        TQ_THROW_AT(std::runtime_error, "", kInitFunction);
    }
    // An offscreen context leaves the flags alone, so they keep describing the latest window
    // context.
    if (!offscreen) {
        m_doubleBuffered = doubleBuffered;
        m_swapKeepsBackBuffer = keepsBackBuffer;
    }
    ApplyDefaultState();
    // Assigned after the last step that throws here, so a failed call leaves the caller's
    // reference as it was.
    out = RCPtr<LRenderContextInfo>(made.Get());
    return S_OK;
}

// GL state belongs to a single context and is not shared, so this runs for every new one while
// that context is current.
void LGLRenderer::ApplyDefaultState() const {
    glClearColor(0, 0, 0, 0);
    glColor4f(1, 1, 1, 1);
    glDisable(GL_LIGHTING);
    glDisable(GL_DITHER);
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Fully transparent fragments are discarded.
    glEnable(GL_ALPHA_TEST);
    // The test is strict: an 8-bit alpha of 1 lies on the threshold, not above it.
    glAlphaFunc(GL_GREATER, 1.0f / 255.0f);
    // Textures are tinted by the current colour: coloured text, faded bitmaps.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_LINE_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // All clipping is the scissor box.
    glEnable(GL_SCISSOR_TEST);
}

// --- Measuring ------------------------------------------------------------------

HRESULT LGLRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                    int32_t& descent) {
    if (!m_fontRenderer || !font)
        return E_INVALIDARG;
    return m_fontRenderer->GetFontMetrics(*font, lineHeight, ascent, descent);
}

RectT<float> LGLRenderer::MeasureText(const WString& text, const RCPtr<LFont>& font) {
    RectT<float> out;
    if (m_fontRenderer && font)
        m_fontRenderer->MeasureText(out, text, font);
    return out;
}

// --- Frames ------------------------------------------------------------------------

LGLRenderContextInfo* LGLRenderer::GetDrawingContext() const {
    // Both must agree: m_drawing says where GL commands go, the current context whose clip and
    // origin are used. After a failed RenderStart m_drawing is null and drawing is skipped.
    return m_drawing && m_drawing == GetCurrentContext() ? m_drawing : nullptr;
}

HRESULT LGLRenderer::SetViewport(const RectT<long>& viewport) {
    // The base class gets the viewport even when no GL context is ready; RenderStart applies it to
    // GL later.
    const HRESULT result = LRenderer::SetViewport(viewport);
    if (FAILED(result) || !GetDrawingContext())
        return result;
    glViewport(ClampToInt32(viewport.x), ClampToInt32(viewport.y), std::max(0, ClampToInt32(viewport.width)),
               std::max(0, ClampToInt32(viewport.height)));
    GLint actual[4] = {0, 0, 0, 0};
    // glViewport silently limits the size to what the implementation allows. Building the
    // projection from the size really in force keeps one unit equal to one pixel.
    glGetIntegerv(GL_VIEWPORT, actual);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Passing the height as bottom and 0 as top puts y = 0 at the upper edge with y growing
    // downwards.
    glOrtho(0, actual[2], actual[3], 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    return S_OK;
}

HRESULT LGLRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context) {
    LRenderer::RenderStart(context);
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    // Cleared first, so a failed start cannot leave an earlier context as the drawing target.
    m_drawing = nullptr;
    if (!gl || !gl->MakeCurrent()) {
        // The box appears once per renderer; otherwise a lasting failure would bring it up at each
        // frame.
        if (!m_reportedMakeCurrent) {
            m_reportedMakeCurrent = true;
            ShowMakeCurrentBox();
        }
        return E_FAIL;
    }
    m_drawing = gl;
    SetViewport(gl->viewport);
    // A frame at a new size, or one that draws the whole viewport, starts
    // from a cleared surface as the Cairo back end's fresh surfaces do:
    // where nothing draws, no strip of the old picture stays.
    const bool sizeChanged = gl->TakeViewportSizeChange();
    // The size change was taken beforehand, so the new size is remembered whichever of the two
    // tests decides.
    if (sizeChanged || gl->UpdatesWholeViewport()) {
        // glClear obeys the scissor box, so the test is switched off to reach the whole surface.
        glDisable(GL_SCISSOR_TEST);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
    }
    // Matched by the glPopMatrix in RenderFinish, which discards the translations of this frame.
    glPushMatrix();
    // The matrix and the scissor box follow the context's state, whatever an
    // earlier frame left.
    glLoadIdentity();
    const PointT<double>& origin = gl->state.origin;
    if (origin.x != 0 || origin.y != 0)
        glTranslated(origin.x, origin.y, 0);
    ApplyClip();
    return S_OK;
}

HRESULT LGLRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context) {
    // A context that is not the current one is refused before anything is
    // presented or let go.
    if (GetActiveContextCount() == 0 || GetCurrentContext() != context.Get())
        return LRenderer::RenderFinish(context);
    // Null if the start failed; then there is nothing to pop or present and only the bookkeeping
    // below runs.
    LGLRenderContextInfo* gl = GetDrawingContext();
    // Noted before the base class finishes the frame, as the count is needed again after that.
    const bool outermost = GetActiveContextCount() == 1;
    if (gl) {
        DrainGLErrors();
        glPopMatrix();
        // Without a swap, which would flush by itself, the pending commands have to be handed over
        // explicitly.
        if (gl->offscreen || !gl->GetGLContext()->IsDoubleBuffered())
            glFlush();
        else
            gl->SwapBuffers();
        DrainGLErrors();
        // The finishing context shares the cached objects, so the purge can
        // delete them while it is current.
        if (outermost)
            PurgeWhenDue();
        // From here until the next MakeCurrent no GL call has a context to act on, which is why
        // the purge came before.
        if (!gl->offscreen)
            Platform::GLContext::ReleaseCurrent();
    }
    LRenderer::RenderFinish(context);
    m_drawing = nullptr;
    if (!outermost) {
        // After a nested frame the enclosing one gets its context and viewport back. If that
        // fails, m_drawing stays null and the rest of the enclosing frame draws nothing.
        auto* outer = dynamic_cast<LGLRenderContextInfo*>(GetCurrentContext());
        if (outer && outer->MakeCurrent()) {
            m_drawing = outer;
            SetViewport(outer->viewport);
        }
    }
    return S_OK;
}

void LGLRenderer::PurgeWhenDue() {
    if (TakePurgeTurn(m_lastPurge, kPurgeIntervalMs))
        PurgeCaches();
}

// May delete GL objects, so a context of the share group has to be current.
void LGLRenderer::PurgeCaches() {
    m_bitmapTextures.Purge();
    m_secondTextures.Purge();
    m_filledPolygons.Purge();
    m_polygonOutlines.Purge();
    m_lineSegments.Purge();
    m_polylines.Purge();
    m_colorRectLists.Purge();
}

// --- Clip and origin --------------------------------------------------------------

void LGLRenderer::SetScissor(double x, double y, double width, double height) {
    const LRenderContextInfo* context = GetCurrentContext();
    if (!context)
        return;
    const auto viewportHeight = static_cast<double>(context->viewport.height);
    const int64_t left = RoundCoordinate(x);
    // The scissor box is measured from the bottom edge. In a viewport 600 high, y = 10 with height
    // 50 gives 600 - 60 = 540.
    const int64_t bottom = RoundCoordinate(viewportHeight - (y + height));
    int64_t w = RoundCoordinate(width);
    int64_t h = RoundCoordinate(height);
    // The part left of the viewport is cut off the width: left -20 with width 100 becomes 0 with
    // width 80. The bottom is treated alike.
    if (left < 0)
        w += left;
    // Tested before use because glScissor rejects negative sizes; an empty result falls through to
    // the box outside the viewport.
    if (w > 0) {
        if (bottom < 0)
            h += bottom;
        if (h > 0) {
            glScissor(ToGLint(std::max<int64_t>(left, 0)), ToGLint(std::max<int64_t>(bottom, 0)), ToGLint(w),
                      ToGLint(h));
            return;
        }
    }
    // Nothing visible: one pixel just right of the viewport.
    glScissor(ClampToInt32(context->viewport.width), 0, 1, 1);
}

void LGLRenderer::ApplyClip() {
    const RenderState* state = GetCurrentState();
    if (!state)
        return;
    // The modelview matrix does not affect the scissor box, so the origin is added by hand.
    SetScissor(state->clip.x + state->origin.x, state->clip.y + state->origin.y, state->clip.width,
               state->clip.height);
}

void LGLRenderer::SetClipRect(const RectT<double>& clip) {
    // Stored first, since ApplyClip reads the clip back from the current state.
    LRenderer::SetClipRect(clip);
    if (GetDrawingContext())
        ApplyClip();
}

void LGLRenderer::Translate(const PointT<double>& delta) {
    LRenderer::Translate(delta);
    // The matrix receives the same step as the stored origin; the scissor box is left as it is.
    if ((delta.x != 0 || delta.y != 0) && GetDrawingContext())
        glTranslated(delta.x, delta.y, 0);
}

// --- Text, rectangles and lines -------------------------------------------------------

void LGLRenderer::DrawText(const WString& text, const RCPtr<LFont>& font, const PointT<long>& position,
                           const RGBAColor& color) {
    if (!m_fontRenderer || !font || text.IsEmpty() || !GetDrawingContext())
        return;
    LGlyphProcessor* glyphs = m_fontRenderer->GetGlyphProcessor().Get();
    if (!glyphs)
        return;
    SetColor(color);
    const PointT<double> move(static_cast<double>(position.x), static_cast<double>(position.y));
    // The text is moved through the origin and back by the exact opposite. Using Translate rather
    // than glTranslated keeps the stored origin right while the glyphs are drawn.
    Translate(move);
    m_fontRenderer->RenderText(text, font, *glyphs, 0, 0.0f, kDrawTextFlags);
    Translate(PointT<double>(-move.x, -move.y));
    CountBatch();
}

void LGLRenderer::DrawRect(const RectT<long>& rect, const RGBAColor& color, float lineWidth) {
    if (!GetDrawingContext())
        return;
    // A bound glyph atlas would tint the outline.
    glDisable(GL_TEXTURE_2D);
    glLineWidth(lineWidth);
    SetColor(color);
    EmitCorners(GL_LINE_STRIP, SnappedRect(rect), true);
}

void LGLRenderer::FillRect(const RectT<long>& rect, const RGBAColor& color, bool blend) {
    if (!GetDrawingContext())
        return;
    if (!blend) {
        // Clears to the transparent clear colour, outside the clip too.
        const RenderState& state = *GetCurrentState();
        // glClear heeds the scissor box but not the matrix, so the rectangle is borrowed as
        // scissor box with the origin added. The colour is not used on this path.
        SetScissor(static_cast<double>(rect.x) + state.origin.x, static_cast<double>(rect.y) + state.origin.y,
                   static_cast<double>(rect.width), static_cast<double>(rect.height));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Puts the clip's own scissor box back for the drawing that follows.
        ApplyClip();
        return;
    }
    SetColor(color);
    glDisable(GL_TEXTURE_2D);
    EmitCorners(GL_QUADS, SnappedRect(rect), false);
}

void LGLRenderer::FillAndFrameRect(const RectT<long>& rect, const RGBAColor& fill, const RGBAColor& frame,
                                   float lineWidth) {
    // The fill goes first so that the frame lies on top of it. A part with zero alpha is left out
    // entirely.
    if (fill.alpha > 0.0f)
        FillRect(rect, fill, true);
    if (frame.alpha > 0.0f)
        DrawRect(rect, frame, lineWidth);
}

void LGLRenderer::DrawLine(const PointT<float>& from, const PointT<float>& to, const RGBAColor& color,
                           float lineWidth) {
    if (!GetDrawingContext())
        return;
    glDisable(GL_TEXTURE_2D);
    glLineWidth(lineWidth);
    SetColor(color);
    glBegin(GL_LINES);
    glVertex2f(from.x, from.y);
    glVertex2f(to.x, to.y);
    glEnd();
}

// --- Compiled figures ---------------------------------------------------------------------

namespace {

// Starts compiling a new list into slot; null (and an empty slot) when no
// list can be had, so the figure is drawn directly and built again next time.
RCPtr<LGLDisplayList> StartCompiling(RCPtr<LGLDisplayList>& slot) {
    // The new list is stored in the cache slot at once and handed back as a second reference for
    // the caller to finish.
    slot = LGLDisplayList::Create(1);
    if (slot && SUCCEEDED(slot->BeginCompile(0)))
        return slot;
    slot = nullptr;
    return nullptr;
}

void FinishCompiling(const RCPtr<LGLDisplayList>& list) {
    // Null means that the figure was drawn directly, so there is nothing to close or replay.
    if (!list)
        return;
    list->EndCompile();
    // Called right after compiling, so the frame that builds the list shows the figure too.
    list->Call(0, 1);
}

void DrawVertexArray(GLenum mode, const std::vector<PointT<float>>& points) {
    if (points.empty())
        return;
    // Points packed as two floats can be handed to OpenGL in place, without a copy.
    static_assert(sizeof(PointT<float>) == 2 * sizeof(float));
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(PointT<float>), points.data());
    // While a list is being compiled, glDrawArrays reads the array at once, so the list holds its
    // own coordinates and does not depend on the points afterwards.
    glDrawArrays(mode, 0, static_cast<GLsizei>(points.size()));
    glDisableClientState(GL_VERTEX_ARRAY);
}

} // namespace

// filled matters for closed figures alone; pairs and open lines ignore it.
LGLRenderer::FigureKind LGLRenderer::KindOf(const Figure& figure) {
    switch (figure.join) {
    case FigureJoin::Pairs:
        return FigureKind::Segments;
    case FigureJoin::Open:
        return FigureKind::Polyline;
    case FigureJoin::Closed:
        break;
    }
    return figure.filled ? FigureKind::FilledPolygon : FigureKind::PolygonOutline;
}

LGLRenderer::FigureCache& LGLRenderer::CacheOf(FigureKind kind) {
    switch (kind) {
    case FigureKind::Segments:
        return m_lineSegments;
    case FigureKind::Polyline:
        return m_polylines;
    case FigureKind::PolygonOutline:
        return m_polygonOutlines;
    case FigureKind::FilledPolygon:
        break;
    }
    return m_filledPolygons;
}

void LGLRenderer::DrawFigure(PolylineT<float>& polyline, const Figure& figure) {
    if (!GetDrawingContext())
        return;
    const FigureKind kind = KindOf(figure);
    glPushMatrix();
    // Points are scaled first and then moved: (2, 3) with scale 10 and offset (5, 5) lands at (25,
    // 35). Offset, scale and pen are set outside the list, so one cached list serves different
    // values of them.
    glTranslatef(figure.offset.x, figure.offset.y, 0);
    glScalef(figure.scale.x, figure.scale.y, 1);
    SetColor(figure.pen);
    // Outlines too: a bound glyph atlas would tint them.
    glDisable(GL_TEXTURE_2D);
    // Set outside the list, so it also applies when an outline is replayed. Segments and polylines
    // record their width inside the list instead, where a new width needs a rebuild to show.
    if (kind == FigureKind::PolygonOutline)
        glLineWidth(polyline.GetLineWidth());

    // The outline and the fill of one polygon share its changed flag: the one
    // that consumes it drops the other's list too.
    FigureCache& own = CacheOf(kind);
    FigureCache* other = kind == FigureKind::PolygonOutline  ? &m_filledPolygons
                         : kind == FigureKind::FilledPolygon ? &m_polygonOutlines
                                                             : nullptr;
    const GraphicsHandle handle = polyline.GetHandle();
    RCPtr<LGLDisplayList> compiling;
    if (!figure.keepCached) {
        // The changed flag stays untouched here; with its lists dropped, a later cached drawing
        // starts afresh.
        own.Discard(handle);
        if (other)
            other->Discard(handle);
    } else {
        // Read before it is reset, because both caches still need the answer.
        const bool changed = polyline.IsChanged();
        polyline.SetChanged(false);
        if (changed && other)
            other->Discard(handle);
        RCPtr<LGLDisplayList>& slot = own.Acquire(polyline, changed);
        // A filled slot is replayed under the matrix and colour set above; an empty one is
        // compiled below.
        if (slot) {
            slot->Call(0, 1);
            glPopMatrix();
            return;
        }
        // Stays null if no list can be had, and the commands below then draw immediately.
        compiling = StartCompiling(slot);
    }

    switch (kind) {
    case FigureKind::Segments:
        glLineWidth(polyline.GetLineWidth());
        DrawVertexArray(GL_LINES, polyline.Points());
        break;
    case FigureKind::Polyline:
        glLineWidth(polyline.GetLineWidth());
        DrawVertexArray(GL_LINE_STRIP, polyline.Points());
        break;
    case FigureKind::PolygonOutline:
        glBegin(GL_LINE_STRIP);
        for (const PointT<float>& p : polyline.Points())
            glVertex2f(p.x, p.y);
        glEnd();
        break;
    case FigureKind::FilledPolygon:
        // A temporary will do, as the tessellator behind it is shared.
        CGLPolygon().Fill(polyline);
        break;
    }
    // Closed and called before the pop: a recorded glPopMatrix would unbalance the stack on each
    // replay, and the call needs the figure's matrix.
    FinishCompiling(compiling);
    glPopMatrix();
}

void LGLRenderer::FillColorRectList(ColorRectListT<float>& list, const PointT<double>& offset, bool cache) {
    if (!GetDrawingContext())
        return;
    glPushMatrix();
    // Applied outside the list, so a cached list can be replayed at another offset.
    glTranslated(offset.x, offset.y, 0);
    RCPtr<LGLDisplayList> compiling;
    if (!cache) {
        m_colorRectLists.Discard(list.GetHandle());
    } else {
        const bool changed = list.IsChanged();
        list.SetChanged(false);
        RCPtr<LGLDisplayList>& slot = m_colorRectLists.Acquire(list, changed);
        if (slot) {
            slot->Call(0, 1);
            glPopMatrix();
            return;
        }
        compiling = StartCompiling(slot);
    }
    // The colours are compiled into the list; the last rectangle goes first.
    const std::vector<RectT<float>>& rects = list.Rects();
    const std::vector<Color>& colors = list.Colors();
    // Unlike the offset, the scale is worked into the recorded coordinates, so a new scale shows
    // only once the list is rebuilt.
    const double sx = list.GetScaleX();
    const double sy = list.GetScaleY();
    // Bounded by the shorter of the two: three rectangles with two colours draw index 1, then 0.
    // Index 0 thus ends up on top.
    for (size_t i = std::min(rects.size(), colors.size()); i-- > 0;) {
        const RectT<float>& r = rects[i];
        RGBAColor color;
        color.FromARGB(colors[i].argb);
        // Blending has to stay on: the clearing path would record a scissor box computed from the
        // present origin into the list.
        FillRect(RectT<long>(RoundToInt32(sx * r.x), RoundToInt32(sy * r.y), RoundToInt32(sx * r.width),
                             RoundToInt32(sy * r.height)),
                 color, true);
    }
    FinishCompiling(compiling);
    glPopMatrix();
}

// --- Bitmaps ---------------------------------------------------------------------------------

void LGLRenderer::DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectT<long>& destination,
                             int32_t resizeType) {
    if (!bitmap)
        TQ_THROW_FAILED_RESULT(E_INVALIDARG);
    const int32_t sx = bitmap->GetX();
    const int32_t sy = bitmap->GetY();
    const int32_t sw = bitmap->GetWidth();
    const int32_t sh = bitmap->GetHeight();
    const int64_t x = destination.x;
    const int64_t y = destination.y;
    // Sizes are limited to 32 bits but kept in 64, which leaves room for the sums with the
    // position below.
    const int64_t w = ClampToInt32(destination.width);
    const int64_t h = ClampToInt32(destination.height);
    // At equal size the three modes give the same picture, so the single quad is used. An unknown
    // mode passes unnoticed in this case.
    if (w == sw && h == sh)
        resizeType = kResizeStretch;
    // Checked ahead of the drawing context, so a wrong mode is reported even when nothing would be
    // drawn.
    if (resizeType != kResizeStretch && resizeType != kResizeTile && resizeType != kResizeCenter)
        TQ_THROW_AT(std::logic_error, "Invalid ResizeType passed to DrawBitmap!", kGLDrawBitmapFunction);
    if (!GetDrawingContext())
        return;

    // One texture per image: every view of a sheet draws from its root's.
    RCPtr<LGLTexture>& slot = m_bitmapTextures.Acquire(*bitmap, false);
    // Besides an empty slot, a name OpenGL no longer knows as a texture leads to a new one.
    if (!slot || slot->GetName() == LGLTexture::kNoName || !glIsTexture(slot->GetName())) {
        RCPtr<LGLTexture> texture(new LGLTexture);
        texture->SetBitmap(bitmap);
        // Stored after SetBitmap, so an exception from it leaves the slot as it was.
        slot = texture;
    }
    const RCPtr<LGLTexture> texture = slot;
    // Textures are multiplied by the current colour; white keeps the previous drawing's colour
    // from tinting the bitmap.
    glColor4f(1, 1, 1, 1);

    const auto fx0 = static_cast<float>(sx);
    const auto fy0 = static_cast<float>(sy);
    const auto fx1 = static_cast<float>(sx + sw);
    const auto fy1 = static_cast<float>(sy + sh);
    const auto quad = [&](int64_t X0, int64_t Y0, int64_t X1, int64_t Y1) {
        texture->Draw(fx0, fy0, fx1, fy1, static_cast<float>(X0), static_cast<float>(Y0),
                      static_cast<float>(X1), static_cast<float>(Y1));
    };
    switch (resizeType) {
    case kResizeStretch:
        quad(x, y, x + w, y + h);
        break;
    case kResizeTile:
        // Whole tiles; the last column and row may reach past the rectangle,
        // which only the scissor box limits. An empty bitmap tiles nothing.
        if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
            break;
        {
            // Tiles wholly outside the viewport are left out: they cannot
            // show, and a huge rectangle of a small bitmap stays a bounded
            // amount of work.
            const RenderState& state = *GetCurrentState();
            const RectT<long>& viewport = GetCurrentContext()->viewport;
            // Seen from the translated origin, the viewport's left edge lies at -origin.x: with an
            // origin of 50 it is -50.
            const int64_t firstColumn = FirstTileReaching(x, sw, -state.origin.x);
            const int64_t firstRow = FirstTileReaching(y, sh, -state.origin.y);
            // The extra 1 makes up for rounding down. A width of 800 and an origin of 0.6 put the
            // edge at 799.4, which rounds to 799; a column starting at 799 is still partly visible
            // and must be kept.
            const int64_t endColumn =
                std::min(x + w, RoundCoordinate(static_cast<double>(viewport.width) - state.origin.x) + 1);
            const int64_t endRow =
                std::min(y + h, RoundCoordinate(static_cast<double>(viewport.height) - state.origin.y) + 1);
            for (int64_t column = firstColumn; column < endColumn; column += sw)
                for (int64_t row = firstRow; row < endRow; row += sh)
                    quad(column, row, column + sw, row + sh);
        }
        break;
    default: {
        // The bitmap keeps its size and is not cropped: 4 wide in 10 starts 3 in, while 10 wide in
        // 4 starts at -3 and sticks out evenly on both sides.
        const int64_t left = x + (w - sw) / 2;
        const int64_t top = y + (h - sh) / 2;
        quad(left, top, left + sw, top + sh);
        break;
    }
    }
    CountBatch();
}

void LGLRenderer::CountBatch() {
    // Each text and each bitmap ends a batch of quads (a translation or a
    // texture change). Handing the work over now and then keeps the driver's
    // pending frame small: on llvmpipe a frame of a few hundred batches took
    // five times longer in one piece than with a flush every 32 of them.
    if (++m_batches % kBatchesPerFlush == 0)
        glFlush();
}

// --- Copies -------------------------------------------------------------------------------------

HRESULT LGLRenderer::CopyContextRect(const RCPtr<LRenderContextInfo>& source,
                                     const PointT<long>& /*destination*/, const RectT<long>& /*sourceRect*/) {
    // A null source and a context of another kind both give a null cast, and so the same result as
    // an on-screen one.
    const auto* gl = dynamic_cast<const LGLRenderContextInfo*>(source.Get());
    if (!gl || !gl->offscreen)
        return E_INVALIDARG;
    return E_NOTIMPL;
}

HRESULT LGLRenderer::CopyContext(const RCPtr<LRenderContextInfo>& source, const PointT<long>& /*offset*/) {
    const auto* gl = dynamic_cast<const LGLRenderContextInfo*>(source.Get());
    if (!gl || !gl->offscreen)
        return E_INVALIDARG;
    return E_NOTIMPL;
}

} // namespace TQ
