#include "testing/gui/GuiTest.h"

#include "Platform/Graphics/GraphicsShutdown.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/IdleSource.h"
#include "testing/gui/XErrorTrap.h"
#include "testing/gui/XWindowTree.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <limits>
#include <optional>
#include <sstream>

namespace TQTest {

namespace {

GdkDisplay* GdkDisplayOf(void* display) {
    return display ? static_cast<GdkDisplay*>(display) : gdk_display_get_default();
}

Display* XDisplay(void* display = nullptr) {
    return gdk_x11_display_get_xdisplay(GdkDisplayOf(display));
}

// How long settling may take: only a program that never stops working (a
// source always ready, work that posts itself again) takes longer, which
// fails the test.
constexpr int32_t kSettleTimeoutMs = 10000;

// Nothing is left for the program to handle of what reached it: the X
// server has handled every request (a round trip), GDK holds no event it
// has not handed on, no source of the main loop is ready to run, and no
// work handed over waits for the program's idle passes. GDK holds events
// back while it draws a frame (the frame's end, a timer, hands them on) and
// leaves the X events unread meanwhile, and work posted late in an idle
// period waits for its wake-up: a loop that stops when nothing is ready
// would return with either waiting.
bool IsSettled(void* display) {
    XSync(XDisplay(display), False);
    return !gdk_events_pending() && !g_main_context_pending(nullptr) &&
           !Platform::IdleSource::IsWorkWaiting();
}

// Runs the main loop until IsSettled: what the test sent has been handled.
void SyncWithServer(void* display = nullptr) {
    if (!PumpUntil([display] { return IsSettled(display); }, kSettleTimeoutMs))
        ADD_FAILURE() << "the program was still busy after " << kSettleTimeoutMs << " ms: GDK events waiting "
                      << gdk_events_pending() << ", a source ready " << g_main_context_pending(nullptr)
                      << ", idle work waiting " << Platform::IdleSource::IsWorkWaiting();
}

std::vector<std::string> SplitKeys(const std::string& keys) {
    std::vector<std::string> names;
    std::stringstream stream(keys);
    std::string name;
    while (std::getline(stream, name, '+'))
        if (!name.empty())
            names.push_back(name);
    return names;
}

// The X key symbol for a name, with the short modifier names a test writes.
KeySym KeySymOf(const std::string& name) {
    static const struct {
        const char* shortName;
        const char* keySymName;
    } kAliases[] = {{"ctrl", "Control_L"}, {"shift", "Shift_L"}, {"alt", "Alt_L"}, {"super", "Super_L"}};
    for (const auto& alias : kAliases)
        if (name == alias.shortName)
            return XStringToKeysym(alias.keySymName);
    return XStringToKeysym(name.c_str());
}

// After the last test: GTK's font map lets its fonts go, then Cairo and
// fontconfig free what they keep for the process, so the leak check at exit
// sees only what the program itself lost. While something still holds the
// fonts, freeing that data would pull it from under them.
class DisplayEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        PumpPending();
        if (Platform::GtkRuntime::ReleaseFonts())
            Platform::ShutdownGraphics();
    }
};

} // namespace

bool OpenDisplay(std::string& reason) {
    if (!Platform::GtkRuntime::Start(reason))
        return false;
    // GoogleTest owns and deletes the environment; added once.
    static const bool installed = (::testing::AddGlobalTestEnvironment(new DisplayEnvironment), true);
    return installed;
}

bool PumpUntil(const std::function<bool()>& condition, int32_t timeoutMs) {
    // With nothing to run the loop sleeps until an event arrives or a source
    // is due, and at most this long, for conditions no event of this
    // process tells (another program's windows, a file it writes): asked
    // a thousand times a second they cost more than the program waited for.
    constexpr guint kIdleLookMs = 10;
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(timeoutMs) * 1000;
    while (!condition()) {
        if (g_get_monotonic_time() >= end)
            return condition();
        if (!g_main_context_iteration(nullptr, FALSE)) {
            GSource* look = g_timeout_source_new(kIdleLookMs);
            g_source_set_callback(
                look, [](gpointer) -> gboolean { return G_SOURCE_REMOVE; }, nullptr, nullptr);
            g_source_attach(look, nullptr);
            g_main_context_iteration(nullptr, TRUE);
            g_source_destroy(look);
            g_source_unref(look);
        }
    }
    return true;
}

void PumpPending() {
    if (!Platform::GtkRuntime::IsStarted())
        return;
    SyncWithServer();
}

bool IsMainLoopAtRest() {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context))
        return false;
    // One look as an iteration of the loop takes it, without running anything.
    gint priority = 0;
    const bool ready = g_main_context_prepare(context, &priority);
    gint timeout = -1;
    std::vector<GPollFD> polled(8);
    gint count =
        g_main_context_query(context, priority, &timeout, polled.data(), static_cast<gint>(polled.size()));
    if (count > static_cast<gint>(polled.size())) {
        polled.resize(static_cast<size_t>(count));
        count = g_main_context_query(context, priority, &timeout, polled.data(), count);
    }
    g_main_context_check(context, priority, polled.data(), count);
    g_main_context_release(context);
    return !ready && timeout < 0;
}

void RunFromMainLoop(std::function<void()> step) {
    auto* held = new std::function<void()>(std::move(step));
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            (*static_cast<std::function<void()>*>(data))();
            return G_SOURCE_REMOVE;
        },
        held, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::string Screenshot::Keep(const std::string& name) const {
    const char* folder = std::getenv("TQ_TEST_ARTIFACTS");
    const std::filesystem::path dir = folder && *folder ? folder : "test-artifacts";
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::string path = (dir / (name + ".png")).string();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, width, height);
    if (!pixbuf)
        return {};
    guchar* rows = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    // Through pointers: the test code is built unoptimised, where a call per
    // pixel of a window adds up (as in the loops below).
    const uint32_t* pixel = pixels.data();
    for (int32_t y = 0; y < height; ++y) {
        guchar* p = rows + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x, ++pixel, p += 3) {
            p[0] = static_cast<guchar>(*pixel >> 16);
            p[1] = static_cast<guchar>(*pixel >> 8);
            p[2] = static_cast<guchar>(*pixel);
        }
    }
    GError* failure = nullptr;
    // The fastest compression: the files are looked at after a failure,
    // and a window-sized picture kept at the default level costs the test
    // more than most of its steps.
    const bool saved = gdk_pixbuf_save(pixbuf, path.c_str(), "png", &failure, "compression", "1", nullptr);
    if (failure)
        g_error_free(failure);
    g_object_unref(pixbuf);
    return saved ? std::filesystem::absolute(path).string() : std::string();
}

bool TakeScreenshot(void* nativeWindow, Screenshot& out) {
    if (!nativeWindow)
        return false;
    PumpPending();
    GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(nativeWindow));
    if (!window)
        return false;
    const int width = gdk_window_get_width(window);
    const int height = gdk_window_get_height(window);
    GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(window, 0, 0, width, height);
    if (!pixbuf)
        return false;
    const int channels = gdk_pixbuf_get_n_channels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* rows = gdk_pixbuf_read_pixels(pixbuf);
    out.width = gdk_pixbuf_get_width(pixbuf);
    out.height = gdk_pixbuf_get_height(pixbuf);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    uint32_t* pixel = out.pixels.data();
    for (int32_t y = 0; y < out.height; ++y) {
        const guchar* p = rows + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < out.width; ++x, p += channels)
            *pixel++ = (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
    g_object_unref(pixbuf);
    return true;
}

int64_t CountDifferentPixels(const Screenshot& a, const Screenshot& b, int32_t tolerance) {
    if (a.width != b.width || a.height != b.height)
        return std::max<int64_t>(static_cast<int64_t>(a.pixels.size()),
                                 static_cast<int64_t>(b.pixels.size()));
    // Pictures compared are mostly the same: equal ones are told apart at
    // memcmp's speed, and a pixel is compared channel by channel only where
    // it differs.
    if (tolerance >= 0 && a.pixels == b.pixels)
        return 0;
    int64_t different = 0;
    const uint32_t* first = a.pixels.data();
    const uint32_t* second = b.pixels.data();
    const size_t count = a.pixels.size();
    for (size_t i = 0; i < count; ++i)
        if ((first[i] != second[i] || tolerance < 0) && !IsCloseColor(first[i], second[i], tolerance))
            ++different;
    return different;
}

bool IsCloseColor(uint32_t rgb, uint32_t expected, int32_t tolerance) {
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t a = static_cast<int32_t>((rgb >> shift) & 0xFF);
        const int32_t b = static_cast<int32_t>((expected >> shift) & 0xFF);
        if (std::abs(a - b) > tolerance)
            return false;
    }
    return true;
}

void MovePointer(int32_t screenX, int32_t screenY, void* display) {
    XTestFakeMotionEvent(XDisplay(display), -1, screenX, screenY, CurrentTime);
    SyncWithServer(display);
}

void PressButton(uint32_t button, bool down, void* display) {
    XTestFakeButtonEvent(XDisplay(display), button, down ? True : False, CurrentTime);
    SyncWithServer(display);
}

void Click(int32_t screenX, int32_t screenY, uint32_t button, void* display) {
    MovePointer(screenX, screenY, display);
    PressButton(button, true, display);
    PressButton(button, false, display);
}

void DoubleClick(int32_t screenX, int32_t screenY, uint32_t button, void* display) {
    MovePointer(screenX, screenY, display);
    for (int i = 0; i < 2; ++i) {
        XTestFakeButtonEvent(XDisplay(display), button, True, CurrentTime);
        XTestFakeButtonEvent(XDisplay(display), button, False, CurrentTime);
    }
    SyncWithServer(display);
}

std::string ShownCursorName(void* on) {
    Display* display = XDisplay(on);
    // The cursor's name comes with version 2 of the extension, which each
    // connection asks for before its first request.
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XFixesQueryExtension(display, &event, &error) || !XFixesQueryVersion(display, &major, &minor) ||
        major < 2)
        return {};
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (image == nullptr)
        return {};
    std::string name = image->name ? image->name : "";
    XFree(image);
    return name;
}

void PressKeys(const std::string& keys, void* display) {
    std::vector<KeyCode> codes;
    for (const std::string& name : SplitKeys(keys)) {
        const KeySym symbol = KeySymOf(name);
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(XDisplay(display), symbol);
        EXPECT_NE(code, 0) << "no key for " << name;
        if (code != 0)
            codes.push_back(code);
    }
    for (KeyCode code : codes) {
        XTestFakeKeyEvent(XDisplay(display), code, True, CurrentTime);
        SyncWithServer(display);
    }
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        XTestFakeKeyEvent(XDisplay(display), *it, False, CurrentTime);
        SyncWithServer(display);
    }
}

void TypeText(const std::string& text, void* on) {
    Display* display = XDisplay(on);
    const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
    for (const char character : text) {
        // Printable ASCII characters are their own key symbols.
        const KeySym symbol = static_cast<KeySym>(static_cast<unsigned char>(character));
        const KeyCode code = XKeysymToKeycode(display, symbol);
        EXPECT_NE(code, 0) << "no key for '" << character << "'";
        if (code == 0)
            continue;
        // The symbol on the key's second level needs the shift key.
        int perCode = 0;
        KeySym* symbols = XGetKeyboardMapping(display, code, 1, &perCode);
        const bool shifted = symbols && perCode > 1 && symbols[0] != symbol && symbols[1] == symbol;
        if (symbols)
            XFree(symbols);
        if (shifted)
            XTestFakeKeyEvent(display, shift, True, CurrentTime);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(display, shift, False, CurrentTime);
        SyncWithServer(on);
    }
}

namespace {

// One colour channel of an X image's pixels: where its mask sits and its
// top value, worked out once per image (a screenshot has millions of pixels).
class ChannelOf {
public:
    explicit ChannelOf(unsigned long mask) : m_mask(mask) {
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++m_shift;
        }
        m_top = mask;
    }
    uint32_t operator()(unsigned long pixel) const {
        return m_top ? static_cast<uint32_t>(((pixel & m_mask) >> m_shift) * 255 / m_top) : 0;
    }

private:
    unsigned long m_mask;
    int m_shift = 0;
    unsigned long m_top = 0;
};

// An X image's pixels as 0x00RRGGBB into out (of the image's size). The
// server's usual format, 32 bits a pixel in this machine's byte order with
// 8 bits a channel, is read row by row; any other format pixel by pixel.
void CopyPixels(XImage& image, Screenshot& out) {
    const bool hostIsLsbFirst = [] {
        const uint16_t probe = 1;
        return *reinterpret_cast<const uint8_t*>(&probe) == 1;
    }();
    if (image.bits_per_pixel == 32 && (image.byte_order == LSBFirst) == hostIsLsbFirst &&
        image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 && image.blue_mask == 0xFF) {
        for (int32_t y = 0; y < out.height; ++y) {
            uint32_t* row = out.pixels.data() + static_cast<size_t>(y) * out.width;
            std::memcpy(row, image.data + static_cast<ptrdiff_t>(y) * image.bytes_per_line,
                        static_cast<size_t>(out.width) * sizeof(uint32_t));
            for (int32_t x = 0; x < out.width; ++x)
                row[x] &= 0xFFFFFF;
        }
        return;
    }
    const ChannelOf red(image.red_mask), green(image.green_mask), blue(image.blue_mask);
    for (int32_t y = 0; y < out.height; ++y)
        for (int32_t x = 0; x < out.width; ++x) {
            const unsigned long pixel = XGetPixel(&image, x, y);
            out.pixels[static_cast<size_t>(y) * out.width + x] =
                (red(pixel) << 16) | (green(pixel) << 8) | blue(pixel);
        }
}

} // namespace

std::string WindowClassOf(unsigned long window, void* display) {
    const XErrorTrap trap(XDisplay(display));
    XClassHint hint{};
    if (!XGetClassHint(XDisplay(display), window, &hint))
        return {};
    std::string name = hint.res_name ? hint.res_name : "";
    if (hint.res_name)
        XFree(hint.res_name);
    if (hint.res_class)
        XFree(hint.res_class);
    return name;
}

// Walks the window tree from the root: a window that matches is found and
// not looked into; one that does not is looked into when descend says so.
static std::vector<unsigned long> FindWindowsWhere(void* on, const std::function<bool(Window)>& matches,
                                                   const std::function<bool(Window)>& descend) {
    const XErrorTrap trap(XDisplay(on));
    std::vector<unsigned long> found;
    Display* display = XDisplay(on);
    XSync(display, False);
    std::vector<unsigned long> pending{DefaultRootWindow(display)};
    while (!pending.empty()) {
        const unsigned long window = pending.back();
        pending.pop_back();
        for (const unsigned long child : XWindowTree::ChildrenOf(display, window)) {
            if (matches(child))
                found.push_back(child);
            else if (descend(child))
                pending.push_back(child);
        }
    }
    return found;
}

std::vector<unsigned long> FindWindowsByClass(const std::string& instanceName, void* on) {
    return FindWindowsWhere(
        on, [&](Window window) { return WindowClassOf(window, on) == instanceName; },
        // a window manager's frame holds the window
        [](Window) { return true; });
}

namespace {

// The attributes of window, or nothing once it has gone; an X error a query
// of a window that goes meanwhile raises is held by the trap.
std::optional<XWindowAttributes> AttributesOf(Display* display, Window window, const XErrorTrap&) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes))
        return std::nullopt;
    return attributes;
}

} // namespace

bool IsWindowShown(unsigned long window, void* display) {
    const XErrorTrap trap(XDisplay(display));
    const std::optional<XWindowAttributes> attributes = AttributesOf(XDisplay(display), window, trap);
    return attributes && attributes->map_state == IsViewable;
}

bool IsWindowAtPoint(unsigned long window, int32_t screenX, int32_t screenY, void* on) {
    Display* display = XDisplay(on);
    const XErrorTrap trap(display);
    // Down the stack from the root: each step's child is the topmost mapped
    // window holding the point, so the last one takes a press there.
    const Window root = DefaultRootWindow(display);
    Window inside = root;
    while (inside != window) {
        Window child = None;
        int x = 0;
        int y = 0;
        if (!XTranslateCoordinates(display, root, inside, screenX, screenY, &x, &y, &child) || child == None)
            return false;
        inside = child;
    }
    return true;
}

bool GetWindowScreenRect(unsigned long window, int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                         void* on) {
    Display* display = XDisplay(on);
    const XErrorTrap trap(display);
    const std::optional<XWindowAttributes> attributes = AttributesOf(display, window, trap);
    if (!attributes)
        return false;
    Window child = 0;
    int screenX = 0;
    int screenY = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &screenX, &screenY, &child);
    x = screenX;
    y = screenY;
    width = attributes->width;
    height = attributes->height;
    return true;
}

namespace {

// Up to count 32-bit items of a window's CARDINAL property; empty without it.
std::vector<long> CardinalProperty(Display* display, Window window, const char* name, long count) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False, XA_CARDINAL,
                           &type, &format, &items, &after, &data) == Success &&
        data && format == 32)
        values.assign(reinterpret_cast<const long*>(data), reinterpret_cast<const long*>(data) + items);
    if (data)
        XFree(data);
    return values;
}

} // namespace

bool GetFrameExtents(unsigned long window, int32_t& left, int32_t& right, int32_t& top, int32_t& bottom,
                     void* on) {
    Display* display = XDisplay(on);
    const XErrorTrap trap(display);
    if (!AttributesOf(display, window, trap))
        return false;
    const std::vector<long> extents = CardinalProperty(display, window, "_NET_FRAME_EXTENTS", 4);
    left = extents.size() == 4 ? static_cast<int32_t>(extents[0]) : 0;
    right = extents.size() == 4 ? static_cast<int32_t>(extents[1]) : 0;
    top = extents.size() == 4 ? static_cast<int32_t>(extents[2]) : 0;
    bottom = extents.size() == 4 ? static_cast<int32_t>(extents[3]) : 0;
    return true;
}

void GetScreenWorkArea(int32_t& x, int32_t& y, int32_t& width, int32_t& height, void* on) {
    const XErrorTrap trap(XDisplay(on));
    Display* display = XDisplay(on);
    const std::vector<long> area = CardinalProperty(display, DefaultRootWindow(display), "_NET_WORKAREA", 4);
    if (area.size() == 4 && area[2] > 0 && area[3] > 0) {
        x = static_cast<int32_t>(area[0]);
        y = static_cast<int32_t>(area[1]);
        width = static_cast<int32_t>(area[2]);
        height = static_cast<int32_t>(area[3]);
        return;
    }
    x = 0;
    y = 0;
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
}

bool TakeScreenshotOfWindow(unsigned long window, Screenshot& out, void* on) {
    return TakeScreenshotOfWindowPart(window, 0, 0, std::numeric_limits<int32_t>::max(),
                                      std::numeric_limits<int32_t>::max(), out, on);
}

bool TakeScreenshotOfWindowPart(unsigned long window, int32_t x, int32_t y, int32_t width, int32_t height,
                                Screenshot& out, void* on) {
    const XErrorTrap trap(XDisplay(on));
    Display* display = XDisplay(on);
    XSync(display, False);
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable)
        return false;
    x = std::clamp(x, 0, attributes.width);
    y = std::clamp(y, 0, attributes.height);
    width = std::min(width, attributes.width - x);
    height = std::min(height, attributes.height - y);
    if (width <= 0 || height <= 0)
        return false;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        return false;
    out.width = width;
    out.height = height;
    // Every pixel is written: a buffer of the size already held is reused
    // as it is, without a fresh allocation's page faults or a fill.
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    CopyPixels(*image, out);
    XDestroyImage(image);
    return true;
}

void FocusWindow(unsigned long window, void* on) {
    const XErrorTrap trap(XDisplay(on));
    Display* display = XDisplay(on);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    XSync(display, False);
}

void WaitUntilAfterLastInput(void* on) {
    GdkDisplay* display = GdkDisplayOf(on);
    const guint32 input = gdk_x11_display_get_user_time(display);
    // The server's time comes with a property change on a window of ours.
    GdkWindow* clock = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
    GdkWindowAttr attributes{};
    attributes.wclass = GDK_INPUT_ONLY;
    attributes.window_type = GDK_WINDOW_TOPLEVEL;
    attributes.width = 1;
    attributes.height = 1;
    attributes.event_mask = GDK_PROPERTY_CHANGE_MASK;
    GdkWindow* window = gdk_window_new(clock, &attributes, 0);
    EXPECT_TRUE(PumpUntil([&] {
        const guint32 now = gdk_x11_get_server_time(window);
        return now != input && now - input < 0x80000000u;
    })) << "the X server's clock did not pass the last input's time";
    gdk_window_destroy(window);
}

unsigned long FocusedWindow(void* on) {
    Window focus = None;
    int revertTo = 0;
    XGetInputFocus(XDisplay(on), &focus, &revertTo);
    return focus == PointerRoot ? 0 : focus;
}

void RequestWindowClose(unsigned long window, void* on) {
    const XErrorTrap trap(XDisplay(on));
    Display* display = XDisplay(on);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
}

std::string WindowTitleOf(unsigned long window, void* on) {
    const XErrorTrap trap(XDisplay(on));
    Display* display = XDisplay(on);
    // GTK sets the UTF-8 name; the older one is the fallback.
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 8)
        title.assign(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    if (!title.empty())
        return title;
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

std::vector<unsigned long> FindShownWindowsByTitle(const std::string& title, void* on) {
    // The top-level windows, and with a window manager the windows its
    // frames hold.
    return FindWindowsWhere(
        on, [&](Window window) { return IsWindowShown(window, on) && WindowTitleOf(window, on) == title; },
        // a frame (or a part of one)
        [&](Window window) { return IsWindowShown(window, on) && WindowClassOf(window, on).empty(); });
}

void MoveWindow(unsigned long window, int32_t x, int32_t y, void* on) {
    const XErrorTrap trap(XDisplay(on));
    Display* display = XDisplay(on);
    XMoveWindow(display, window, x, y);
    XSync(display, False);
}

void ResizeWindow(unsigned long window, int32_t width, int32_t height, void* on) {
    const XErrorTrap trap(XDisplay(on));
    Display* display = XDisplay(on);
    XResizeWindow(display, window, static_cast<unsigned int>(width), static_cast<unsigned int>(height));
    XSync(display, False);
}

namespace {

// Whether the child of the root window lower is stacked below upper (both there).
bool IsStackedBelow(Display* display, Window lower, Window upper) {
    bool lowerSeen = false;
    for (const unsigned long child : XWindowTree::ChildrenOf(display, DefaultRootWindow(display))) {
        if (child == upper)
            return lowerSeen;
        lowerSeen = lowerSeen || child == lower;
    }
    return false;
}

// The child of the root window stacked right above top, or 0 when top is
// the topmost (or gone).
Window StackedAbove(Display* display, Window top) {
    // Bottom-most first.
    const std::vector<unsigned long> children = XWindowTree::ChildrenOf(display, DefaultRootWindow(display));
    for (size_t i = 0; i + 1 < children.size(); ++i)
        if (children[i] == top)
            return children[i + 1];
    return 0;
}

// Whether a shown child of the root window above top overlaps it: a window
// manager keeps windows of its own above the others, unmapped until needed.
bool IsCovered(Display* display, Window top) {
    XWindowAttributes of{};
    if (!XGetWindowAttributes(display, top, &of))
        return false;
    bool above = false;
    for (const unsigned long child : XWindowTree::ChildrenOf(display, DefaultRootWindow(display))) {
        XWindowAttributes other{};
        if (above && XGetWindowAttributes(display, child, &other) && other.map_state == IsViewable &&
            other.x < of.x + of.width && of.x < other.x + other.width && other.y < of.y + of.height &&
            of.y < other.y + other.height)
            return true;
        above = above || child == top;
    }
    return false;
}

// Whether a window manager manages the display's screen.
bool HasWindowManager(Display* display) {
    return XGetSelectionOwner(display, XInternAtom(display, "WM_S0", False)) != None;
}

// The window a window manager's frame holds for its program (the one with
// WM_STATE), or 0.
Window ClientOf(Display* display, Window frame) {
    const Atom state = XInternAtom(display, "WM_STATE", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, frame, state, 0, 0, False, AnyPropertyType, &type, &format, &items,
                           &after, &data) == Success) {
        if (data)
            XFree(data);
        if (type != None)
            return frame;
    }
    const std::vector<unsigned long> children = XWindowTree::ChildrenOf(display, frame);
    for (auto child = children.rbegin(); child != children.rend(); ++child)
        if (const Window client = ClientOf(display, *child))
            return client;
    return 0;
}

// Asks the window manager to stack client above all others (sibling 0) or
// right below sibling's, as a pager does (_NET_RESTACK_WINDOW), and waits
// until it did: a window manager stacks on its own time (and may put the
// window lower still: openbox does). A window manager that does not fails
// the test, which would otherwise photograph or click what it did not mean.
void RestackByWindowManager(Display* display, Window client, Window top, Window sibling, int detail) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = client;
    event.xclient.message_type = XInternAtom(display, "_NET_RESTACK_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = static_cast<long>(sibling);
    event.xclient.data.l[2] = detail;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XSync(display, False);
    const Window siblingTop = sibling ? XWindowTree::ScreenLevelOf(display, sibling) : 0;
    for (int waited = 0; waited < 5000; waited += 5) {
        if (detail == Above ? !IsCovered(display, top) : IsStackedBelow(display, top, siblingTop))
            return;
        g_usleep(5 * 1000);
    }
    ADD_FAILURE() << "the window manager did not stack window 0x" << std::hex << client
                  << (detail == Above ? " above the others" : " back below the window it was under")
                  << " within 5 s";
}

} // namespace

std::shared_ptr<void> RaiseWindowWhile(unsigned long window, void* on) {
    if (window == 0)
        return nullptr;
    Display* display = XDisplay(on);
    Window top = 0;
    Window above = 0;
    bool managed = false;
    {
        const XErrorTrap trap(XDisplay(on));
        XSync(display, False);
        top = XWindowTree::ScreenLevelOf(display, window);
        above = top && IsCovered(display, top) ? StackedAbove(display, top) : 0;
        managed = HasWindowManager(display);
        if (top != 0 && above != 0) {
            // A window manager stacks its frames itself, told what to do by
            // a request about its program's window; without one, the
            // window's own request does it.
            if (managed)
                RestackByWindowManager(display, window, top, 0, Above);
            else
                XRaiseWindow(display, top);
            XSync(display, False);
        }
    }
    struct Raised {
        void* on;
        Window window;
        Window top;
        Window above;
        bool managed;
    };
    return std::shared_ptr<void>(new Raised{on, window, top, above, managed}, [](void* data) {
        const std::unique_ptr<Raised> raised(static_cast<Raised*>(data));
        if (raised->top == 0 || raised->above == 0)
            return;
        // Back below the window that was above it: the windows it covered
        // meanwhile are exposed and repaint.
        const XErrorTrap trap(XDisplay(raised->on));
        Display* display = XDisplay(raised->on);
        if (raised->managed) {
            if (const Window sibling = ClientOf(display, raised->above))
                RestackByWindowManager(display, raised->window, raised->top, sibling, Below);
            return;
        }
        XWindowChanges changes{};
        changes.sibling = raised->above;
        changes.stack_mode = Below;
        XConfigureWindow(display, raised->top, CWSibling | CWStackMode, &changes);
        XSync(display, False);
    });
}

} // namespace TQTest
