// What a host window is made as on a real X display: its window class, its
// position and size, a fixed size, the dialog type, its icon, a window placed
// by its frame, one embedded into another window's XEmbed socket, and the
// desktop's bounds.
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostWindow.h"
#include "Platform/Gtk/SystemState.h"
#include "testing/gui/GuiTest.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using Platform::HostWindow;

// Keeps the last reported size and counts paints so tests can wait on them, and refuses every drag
// and drop.
class QuietClient : public Platform::IHostWindowClient {
public:
    void OnHostMessage(const Platform::HostMessage& message) override {
        if (message.kind == Platform::HostMessageKind::Size) {
            sizedWidth = message.width;
            sizedHeight = message.height;
        }
    }
    void OnPaint(const Platform::HostMessage&, void* drawingTarget) override {
        // The untyped target is taken to be a cairo context, so this client only suits a host that
        // paints through cairo.
        cairo_t* cr = static_cast<cairo_t*>(drawingTarget);
        cairo_set_source_rgb(cr, 0.2, 0.6, 0.3);
        cairo_paint(cr);
        ++paints;
    }
    bool OnDragOver(const Platform::HostMessage&) override { return false; }
    bool OnDrop(const Platform::HostMessage&) override { return false; }
    void OnCopyData(uint32_t, const std::wstring&) override {}

    // Never reset: a count above zero means that some window of this fixture has painted since the
    // test began, not that a particular one has.
    int paints = 0;
    int32_t sizedWidth = 0;
    int32_t sizedHeight = 0;
};

class HostWindowOptionsGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
    // Windows are destroyed first and the events this leaves behind are pumped while the client
    // still exists, so nothing pending carries over into the next test.
    void TearDown() override {
        windows.clear();
        TQTest::PumpPending();
    }

    // The fixture owns the window. The reference is to the heap object, so it stays valid when a
    // later call grows the vector, and ends with windows.clear().
    HostWindow& Make(const HostWindow::Options& options) {
        windows.push_back(HostWindow::Create(options, client));
        EXPECT_NE(windows.back(), nullptr);
        return *windows.back();
    }
    // Shows window and waits until it was painted at its size.
    void ShowAndWait(HostWindow& window, int32_t width, int32_t height) {
        window.Show(1);
        // A paint alone is not enough, as it may come before the X server has applied the
        // requested size; the size is therefore read again on each pass.
        EXPECT_TRUE(TQTest::PumpUntil([&] {
            int32_t w = 0;
            int32_t h = 0;
            window.GetClientSize(w, h);
            return client.paints > 0 && w == width && h == height;
        }));
    }
    static GtkWindow* Native(HostWindow& window) { return GTK_WINDOW(window.GetNativeWindow()); }

    // Declared before windows, so it is destroyed after them: each window was created with this
    // client and may still call it while closing.
    QuietClient client;
    std::vector<std::unique_ptr<HostWindow>> windows;
};

TEST_F(HostWindowOptionsGuiTest, AWindowIsFoundByItsClassAtItsPosition) {
    HostWindow::Options options;
    options.title = "class test";
    options.clientWidth = 220;
    options.clientHeight = 140;
    options.positioned = true;
    options.x = 130;
    options.y = 90;
    // A class name used by this test alone, so that the search below can expect exactly one match.
    options.windowClass = "TQHostWindowClassTest";
    HostWindow& window = Make(options);
    ShowAndWait(window, 220, 140);
    const std::vector<unsigned long> found = TQTest::FindWindowsByClass("TQHostWindowClassTest");
    ASSERT_EQ(found.size(), 1u);
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(TQTest::GetWindowScreenRect(found[0], x, y, width, height));
    // Xvfb has no window manager: no frame, the window where it was asked.
    EXPECT_EQ(x, 130);
    EXPECT_EQ(y, 90);
    EXPECT_EQ(width, 220);
    EXPECT_EQ(height, 140);
}

TEST_F(HostWindowOptionsGuiTest, FixedSizeDialogAndIconBecomeTheWindowsProperties) {
    HostWindow::Options options;
    options.resizable = false;
    options.dialog = true;
    HostWindow& window = Make(options);
    EXPECT_FALSE(gtk_window_get_resizable(Native(window)));
    EXPECT_EQ(gtk_window_get_type_hint(Native(window)), GDK_WINDOW_TYPE_HINT_DIALOG);
    EXPECT_EQ(gtk_window_get_icon(Native(window)), nullptr);
    // The pixels are 0xAARRGGBB words: 0xFF2080C0 is alpha FF, red 20, green 80, blue C0. A pixbuf
    // stores bytes in the order red, green, blue, alpha, so the first pixel must read 20 80 C0 FF
    // below.
    const std::vector<uint32_t> pixels(16 * 8, 0xFF2080C0);
    window.SetIcon(pixels.data(), 16, 8);
    GdkPixbuf* icon = gtk_window_get_icon(Native(window));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(gdk_pixbuf_get_width(icon), 16);
    EXPECT_EQ(gdk_pixbuf_get_height(icon), 8);
    const guchar* first = gdk_pixbuf_get_pixels(icon);
    EXPECT_EQ(first[0], 0x20);
    EXPECT_EQ(first[1], 0x80);
    EXPECT_EQ(first[2], 0xC0);
    EXPECT_EQ(first[3], 0xFF);

    // Default options are the counterpart: the window is resizable with a normal type hint, so the
    // values above came from the options and not from GTK or the earlier window.
    HostWindow& plain = Make(HostWindow::Options());
    EXPECT_TRUE(gtk_window_get_resizable(Native(plain)));
    EXPECT_EQ(gtk_window_get_type_hint(Native(plain)), GDK_WINDOW_TYPE_HINT_NORMAL);
}

TEST_F(HostWindowOptionsGuiTest, AFramePlacedBeforeShowingCoversTheRectangleWithoutAWindowManager) {
    HostWindow::Options options;
    options.clientWidth = 100;
    options.clientHeight = 100;
    HostWindow& window = Make(options);
    // The last two arguments are a width and a height, not a right and bottom edge; as edges they
    // would give 240 by 170. The call also replaces the 100 by 100 client size from the options.
    window.PlaceFrame(70, 60, 310, 230);
    ShowAndWait(window, 310, 230);
    int32_t x = 0;
    int32_t y = 0;
    // Converts the client origin (0, 0) in place. With no frame around the window, that point is
    // also the frame's top left corner.
    window.ClientToScreen(x, y);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(y, 60);
    const Platform::HostPlacement placement = window.GetPlacement();
    EXPECT_EQ(placement.normalRight - placement.normalLeft, 310) << "stored again as it was given";
    EXPECT_EQ(placement.normalBottom - placement.normalTop, 230);
}

TEST_F(HostWindowOptionsGuiTest, AnEmbeddedWindowLivesInTheSocketOfAnotherWindow) {
    GtkWidget* outer = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    // GTK holds its own reference to a toplevel, so this adds one for the test; the pointer then
    // stays valid through gtk_widget_destroy until the final unref.
    g_object_ref_sink(outer);
    GtkWidget* socket = gtk_socket_new();
    gtk_widget_set_size_request(socket, 240, 160);
    gtk_container_add(GTK_CONTAINER(outer), socket);
    gtk_widget_show_all(outer);
    // The socket's id is that of its X window, which exists only once the widget is realized.
    ASSERT_TRUE(TQTest::PumpUntil([&] { return gtk_widget_get_realized(socket); }));
    HostWindow::Options options;
    options.clientWidth = 240;
    options.clientHeight = 160;
    options.embedInto = gtk_socket_get_id(GTK_SOCKET(socket));
    HostWindow& window = Make(options);
    window.Show(1);
    // Setting embedInto makes the native window a GtkPlug instead of an ordinary toplevel; the
    // cast below depends on it.
    ASSERT_TRUE(GTK_IS_PLUG(window.GetNativeWindow()));
    GtkPlug* plug = GTK_PLUG(window.GetNativeWindow());
    // Embedding is agreed through messages between plug and socket, so it completes only while
    // events are pumped.
    EXPECT_TRUE(TQTest::PumpUntil([&] { return gtk_plug_get_embedded(plug) && client.paints > 0; }));
    EXPECT_NE(gtk_plug_get_socket_window(plug), nullptr);
    // Without configure events of its own, the embedded window still reports its size.
    EXPECT_TRUE(TQTest::PumpUntil([&] { return client.sizedWidth == 240 && client.sizedHeight == 160; }));
    // The plug goes first, while the socket holding it still exists. From here on window and plug
    // are dangling, and TearDown finds the list already empty.
    windows.clear();
    TQTest::PumpPending();
    gtk_widget_destroy(outer);
    g_object_unref(outer);
}

TEST(SystemStateDesktopGuiTest, TheDesktopCoversTheWorkArea) {
    TQ_DISPLAY_OR_SKIP();
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(Platform::SystemState::GetDesktopBounds(x, y, width, height));
    int32_t workX = 0;
    int32_t workY = 0;
    int32_t workWidth = 0;
    int32_t workHeight = 0;
    ASSERT_TRUE(Platform::SystemState::GetWorkArea(workX, workY, workWidth, workHeight));
    // The work area must lie inside the desktop on all four sides. With a 30 pixel panel on top of
    // a 1280 by 1024 screen, the work area is 0, 30, 1280, 994: 0 <= 30 at the top, and 1024 >= 30
    // + 994 at the bottom.
    EXPECT_LE(x, workX);
    EXPECT_LE(y, workY);
    EXPECT_GE(x + width, workX + workWidth);
    EXPECT_GE(y + height, workY + workHeight);
    if (TQTest::IsCI()) {
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 1024);
    }
}

} // namespace
