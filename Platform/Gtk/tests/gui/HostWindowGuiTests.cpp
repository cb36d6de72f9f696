// The GTK host window on a real X display: painting, input through XTest,
// resizing, invalidation from another thread, the modal loop, the close box,
// where the keyboard focus goes when a window goes, data from another
// instance and the idle passes.
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/HostCursors.h"
#include "Platform/Gtk/HostWindow.h"
#include "Platform/Gtk/IdleSource.h"
#include "Platform/Gtk/X11Handles.h"
#include "testing/gui/GuiTest.h"

#include <algorithm>
#include <atomic>
#include <cairo.h>
#include <cstdio>
#include <glib.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Platform::HostMessage;
using Platform::HostMessageKind;
using Platform::HostWindow;

// Draws the test picture: a blue ground, a red square, a green disc (with
// antialiased edges) and a thin diagonal line. background changes the ground.
void DrawPicture(cairo_t* cr, int32_t width, int32_t height, uint32_t background) {
    cairo_set_source_rgb(cr, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                         (background & 0xFF) / 255.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
    cairo_rectangle(cr, 20, 20, 80, 60);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.8, 0.2);
    cairo_arc(cr, width * 0.6, height * 0.5, 40, 0, 6.2831853);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_set_line_width(cr, 1.5);
    cairo_move_to(cr, 0, height);
    cairo_line_to(cr, width, 0);
    cairo_stroke(cr);
}

// Records what the window reports and paints the test picture.
class RecordingClient : public Platform::IHostWindowClient {
public:
    void OnHostMessage(const HostMessage& message) override { messages.push_back(message); }
    void OnPaint(const HostMessage& message, void* drawingTarget) override {
        paints.push_back(message);
        int32_t width = 0;
        int32_t height = 0;
        window->GetClientSize(width, height);
        DrawPicture(static_cast<cairo_t*>(drawingTarget), width, height, background.load());
        ++paintCount;
    }
    bool OnDragOver(const HostMessage& message) override {
        messages.push_back(message);
        return acceptDrops;
    }
    bool OnDrop(const HostMessage& message) override {
        messages.push_back(message);
        return true;
    }
    void OnCopyData(uint32_t code, const std::wstring& text) override { copied.emplace_back(code, text); }

    std::vector<HostMessage> OfKind(HostMessageKind kind) const {
        std::vector<HostMessage> found;
        for (const HostMessage& message : messages)
            if (message.kind == kind)
                found.push_back(message);
        return found;
    }

    HostWindow* window = nullptr;
    std::vector<HostMessage> messages;
    std::vector<HostMessage> paints;
    bool acceptDrops = true;
    std::atomic<uint32_t> background{0x2050A0};
    std::atomic<int> paintCount{0};
    std::vector<std::pair<uint32_t, std::wstring>> copied;
};

class HostWindowGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }

    void TearDown() override {
        m_windows.clear();
        m_clients.clear();
        TQTest::PumpPending();
        Platform::GtkRuntime::ResetQuitForTests();
    }

    struct Opened {
        HostWindow* window;
        RecordingClient* client;
    };

    // A shown window whose client area covers the rectangle, painted once.
    Opened Open(int32_t x, int32_t y, int32_t width, int32_t height, HostWindow* owner = nullptr,
                bool resizable = true) {
        auto client = std::make_unique<RecordingClient>();
        HostWindow::Options options;
        options.title = "host window test";
        options.clientWidth = width;
        options.clientHeight = height;
        options.owner = owner;
        options.resizable = resizable;
        std::unique_ptr<HostWindow> window = HostWindow::Create(options, *client);
        EXPECT_NE(window, nullptr);
        client->window = window.get();
        window->SetClientRect(x, y, width, height);
        window->Show(1);
        RecordingClient* rawClient = client.get();
        HostWindow* rawWindow = window.get();
        EXPECT_TRUE(TQTest::PumpUntil([&] {
            int32_t w = 0;
            int32_t h = 0;
            rawWindow->GetClientSize(w, h);
            return rawClient->paintCount > 0 && w == width && h == height;
        })) << "the window was never painted at its size";
        m_clients.push_back(std::move(client));
        m_windows.push_back(std::move(window));
        return {rawWindow, rawClient};
    }

    // Destroys a window Open made, as its creator does.
    void Destroy(HostWindow* window) {
        std::erase_if(m_windows,
                      [&](const std::unique_ptr<HostWindow>& made) { return made.get() == window; });
    }

    // Screen position of a client point.
    struct ScreenPoint {
        int32_t x;
        int32_t y;
    };
    static ScreenPoint OnScreen(HostWindow& window, int32_t x, int32_t y) {
        window.ClientToScreen(x, y);
        return {x, y};
    }

    std::vector<std::unique_ptr<RecordingClient>> m_clients;
    std::vector<std::unique_ptr<HostWindow>> m_windows;
};

TEST_F(HostWindowGuiTest, ScreenShowsTheClientsCairoPicture) {
    const Opened host = Open(40, 40, 320, 240);
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(host.window->GetNativeWindow(), shot));
    EXPECT_FALSE(shot.Keep("HostWindowPicture").empty());

    TQTest::Screenshot expected;
    expected.width = 320;
    expected.height = 240;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 240);
    cairo_t* cr = cairo_create(surface);
    DrawPicture(cr, 320, 240, host.client->background);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const unsigned char* rows = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 320; ++x)
            expected.pixels.push_back(reinterpret_cast<const uint32_t*>(rows + y * stride)[x] & 0xFFFFFF);
    cairo_surface_destroy(surface);
    expected.Keep("HostWindowPictureExpected");

    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);
    // Antialiased edges may round differently on the server; the shapes may not move.
    EXPECT_LE(TQTest::CountDifferentPixels(shot, expected, 8), 320 * 240 / 200);
    EXPECT_EQ(shot.At(50, 50), expected.At(50, 50));     // the square
    EXPECT_EQ(shot.At(192, 120), expected.At(192, 120)); // the disc's centre
    EXPECT_EQ(shot.At(300, 200), expected.At(300, 200)); // the ground
}

TEST_F(HostWindowGuiTest, ClickOnAnInactiveWindowActivatesItAndArrivesAsDownAndUp) {
    const Opened first = Open(40, 40, 200, 150);
    const Opened second = Open(400, 40, 200, 150);
    second.window->Activate();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return second.window->IsActive() && !first.window->IsActive(); }));
    first.client->messages.clear();

    const ScreenPoint point = OnScreen(*first.window, 30, 40);
    TQTest::Click(point.x, point.y);
    ASSERT_TRUE(
        TQTest::PumpUntil([&] { return first.client->OfKind(HostMessageKind::MouseButton).size() >= 2; }));

    const auto buttons = first.client->OfKind(HostMessageKind::MouseButton);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0].action, 0);
    EXPECT_EQ(buttons[0].button, 1u);
    EXPECT_EQ(buttons[0].x, 30);
    EXPECT_EQ(buttons[0].y, 40);
    EXPECT_EQ(buttons[1].action, 1);
    EXPECT_TRUE(TQTest::PumpUntil([&] { return first.window->IsActive(); }));
    TQTest::PumpPending();
    // As on Windows, the focus comes first, so the press does not open
    // something that the focus arriving afterwards would close; GTK's own
    // focus event for the activation is then no news.
    const auto& messages = first.client->messages;
    const auto kindAt = [&](HostMessageKind kind) {
        return std::find_if(messages.begin(), messages.end(),
                            [kind](const HostMessage& message) { return message.kind == kind; });
    };
    ASSERT_NE(kindAt(HostMessageKind::FocusIn), messages.end());
    EXPECT_LT(kindAt(HostMessageKind::FocusIn), kindAt(HostMessageKind::MouseButton));
    EXPECT_EQ(first.client->OfKind(HostMessageKind::FocusIn).size(), 1u);
    EXPECT_TRUE(first.window->HasFocus());
}

// The pointer leaving the window arrives as a move to a point outside it, so
// the client stops showing whatever was under the pointer as hovered.
TEST_F(HostWindowGuiTest, ThePointerLeavingArrivesAsAMoveOutside) {
    const Opened opened = Open(40, 40, 200, 150);
    const ScreenPoint inside = OnScreen(*opened.window, 100, 70);
    TQTest::MovePointer(inside.x, inside.y);
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        const auto moves = opened.client->OfKind(HostMessageKind::MouseMove);
        return !moves.empty() && moves.back().x == 100 && moves.back().y == 70;
    }));
    opened.client->messages.clear();

    const ScreenPoint outside = OnScreen(*opened.window, 300, 70);
    TQTest::MovePointer(outside.x, outside.y);
    ASSERT_TRUE(
        TQTest::PumpUntil([&] { return !opened.client->OfKind(HostMessageKind::MouseMove).empty(); }));
    const HostMessage last = opened.client->OfKind(HostMessageKind::MouseMove).back();
    EXPECT_TRUE(last.x < 0 || last.x >= 200 || last.y < 0 || last.y >= 150) << last.x << ", " << last.y;
}

TEST_F(HostWindowGuiTest, TypingArrivesAsKeysAndCharacters) {
    const Opened host = Open(40, 40, 200, 150);
    host.window->Activate();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return host.window->HasFocus(); }));
    host.client->messages.clear();

    TQTest::PressKeys("a");
    ASSERT_TRUE(TQTest::PumpUntil([&] { return host.client->OfKind(HostMessageKind::Key).size() >= 2; }));
    auto keys = host.client->OfKind(HostMessageKind::Key);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].virtualKey, 0x41u);
    EXPECT_TRUE(keys[0].pressed);
    EXPECT_EQ(keys[1].virtualKey, 0x41u);
    EXPECT_FALSE(keys[1].pressed);
    auto characters = host.client->OfKind(HostMessageKind::Character);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].character, static_cast<uint32_t>('a'));
    // The key comes before the character it types.
    EXPECT_EQ(host.client->messages[0].kind, HostMessageKind::Key);

    host.client->messages.clear();
    TQTest::PressKeys("ctrl+c");
    ASSERT_TRUE(TQTest::PumpUntil([&] { return host.client->OfKind(HostMessageKind::Key).size() >= 4; }));
    keys = host.client->OfKind(HostMessageKind::Key);
    EXPECT_EQ(keys[1].virtualKey, 0x43u);
    EXPECT_TRUE(keys[1].pressed);
    EXPECT_NE(keys[1].modifiers & Platform::HostModifiers::kControl, 0u);
    characters = host.client->OfKind(HostMessageKind::Character);
    ASSERT_EQ(characters.size(), 1u);
    EXPECT_EQ(characters[0].character, 3u);
    EXPECT_NE(characters[0].modifiers & Platform::HostModifiers::kControl, 0u);
}

TEST_F(HostWindowGuiTest, ResizeReportsTheSizeAndRepaintsTheWholeArea) {
    const Opened host = Open(40, 40, 200, 150);
    host.client->messages.clear();
    host.client->paints.clear();

    host.window->SetClientRect(40, 40, 360, 280);
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        for (const HostMessage& paint : host.client->paints)
            if (paint.x == 0 && paint.y == 0 && paint.width == 360 && paint.height == 280)
                return true;
        return false;
    }));
    const auto sizes = host.client->OfKind(HostMessageKind::Size);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back().width, 360);
    EXPECT_EQ(sizes.back().height, 280);
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(host.window->GetNativeWindow(), shot));
    shot.Keep("HostWindowResized");
    EXPECT_EQ(shot.width, 360);
    EXPECT_EQ(shot.At(350, 270), host.client->background.load()); // the new corner is painted
}

// GTK sizes a window the user cannot resize by its content: a small dialog
// came out 200 pixels high, with a black strip below the dialog.
TEST_F(HostWindowGuiTest, AFixedSizeWindowIsAsSmallAsAskedAndFollowsAResize) {
    const Opened host = Open(40, 40, 360, 120, nullptr, false);
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(host.window->GetNativeWindow(), shot));
    EXPECT_EQ(shot.width, 360);
    EXPECT_EQ(shot.height, 120);

    host.window->SetClientRect(40, 40, 300, 90);
    EXPECT_TRUE(TQTest::PumpUntil([&] {
        int32_t w = 0;
        int32_t h = 0;
        host.window->GetClientSize(w, h);
        return w == 300 && h == 90;
    }));
}

TEST_F(HostWindowGuiTest, InvalidationFromAnotherThreadRepaints) {
    const Opened host = Open(40, 40, 200, 150);
    const int before = host.client->paintCount;

    std::thread worker([&] {
        host.client->background = 0x00A040;
        for (int i = 0; i < 50; ++i)
            host.window->InvalidateFromAnyThread();
    });
    worker.join();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return host.client->paintCount > before; }));
    TQTest::Screenshot shot;
    ASSERT_TRUE(TQTest::TakeScreenshot(host.window->GetNativeWindow(), shot));
    shot.Keep("HostWindowInvalidatedFromThread");
    EXPECT_EQ(shot.At(190, 140), 0x00A040u);
    // The fifty requests joined into few paints.
    TQTest::PumpPending();
    EXPECT_LE(host.client->paintCount - before, 3);
}

TEST_F(HostWindowGuiTest, ModalLoopAnswersEndModalsResultWithItsOwnerDisabled) {
    const Opened owner = Open(40, 40, 300, 200);
    const Opened dialog = Open(100, 100, 160, 100, owner.window);
    dialog.window->Show(0);

    struct Probe {
        HostWindow* owner;
        HostWindow* dialog;
        bool ownerEnabled = true;
        bool modal = false;
    } probe{owner.window, dialog.window};
    g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* p = static_cast<Probe*>(data);
            p->ownerEnabled = p->owner->IsEnabled();
            p->modal = p->dialog->IsModal();
            p->dialog->EndModal(7);
            return G_SOURCE_REMOVE;
        },
        &probe);
    EXPECT_EQ(dialog.window->RunModalLoop(), 7);
    EXPECT_FALSE(probe.ownerEnabled);
    EXPECT_TRUE(probe.modal);
    EXPECT_TRUE(owner.window->IsEnabled());
    EXPECT_FALSE(dialog.window->IsModal());
    EXPECT_FALSE(dialog.window->IsVisible());
}

TEST_F(HostWindowGuiTest, ModalLoopAnswersMinusOneWhenTheApplicationQuits) {
    const Opened owner = Open(40, 40, 300, 200);
    const Opened dialog = Open(100, 100, 160, 100, owner.window);
    g_timeout_add(
        20,
        [](gpointer) -> gboolean {
            Platform::GtkRuntime::Quit();
            return G_SOURCE_REMOVE;
        },
        nullptr);
    EXPECT_EQ(dialog.window->RunModalLoop(), -1);
    EXPECT_TRUE(owner.window->IsEnabled());
    EXPECT_TRUE(Platform::GtkRuntime::IsQuitting());
}

TEST_F(HostWindowGuiTest, CloseBoxIsIgnoredWhileDisabled) {
    const Opened host = Open(40, 40, 200, 150);
    host.window->SetEnabled(false);
    gtk_window_close(GTK_WINDOW(host.window->GetNativeWindow()));
    TQTest::PumpPending();
    EXPECT_TRUE(host.client->OfKind(HostMessageKind::Close).empty());

    host.window->SetEnabled(true);
    gtk_window_close(GTK_WINDOW(host.window->GetNativeWindow()));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !host.client->OfKind(HostMessageKind::Close).empty(); }));
    EXPECT_TRUE(host.window->IsVisible()); // the owner decides
}

TEST_F(HostWindowGuiTest, CopyDataReachesTheClientOnlyWhileEnabled) {
    const Opened host = Open(40, 40, 200, 150);
    const char text[] = "--open \xC3\xA9t\xC3\xA9.c1p";
    host.window->SetEnabled(false);
    host.window->DeliverCopyData(HostWindow::kCommandLineDataCode, text, sizeof text);
    EXPECT_TRUE(host.client->copied.empty());

    host.window->SetEnabled(true);
    host.window->DeliverCopyData(HostWindow::kCommandLineDataCode + 1, text, sizeof text);
    EXPECT_TRUE(host.client->copied.empty());
    host.window->DeliverCopyData(HostWindow::kCommandLineDataCode, text, sizeof text);
    ASSERT_EQ(host.client->copied.size(), 1u);
    EXPECT_EQ(host.client->copied[0].second, L"--open \u00E9t\u00E9.c1p");
}

TEST_F(HostWindowGuiTest, SizeLimitsHoldAgainstAResize) {
    const Opened host = Open(40, 40, 300, 200);
    host.window->SetSizeLimits(250, 180, 400, 300);
    host.window->SetClientRect(40, 40, 100, 100);
    TQTest::PumpPending();
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        int32_t w = 0;
        int32_t h = 0;
        host.window->GetClientSize(w, h);
        return w == 250 && h == 180;
    }));
}

TEST_F(HostWindowGuiTest, CursorsComeFromGdkNamesAndImages) {
    const Opened host = Open(40, 40, 200, 150);
    void* ibeam = Platform::HostCursors::System(32513);
    ASSERT_NE(ibeam, nullptr);
    EXPECT_EQ(Platform::HostCursors::System(32513), ibeam); // made once
    EXPECT_EQ(Platform::HostCursors::System(12345), nullptr);
    host.window->SetCursor(ibeam);

    std::vector<uint32_t> pixels(16 * 16, 0x80FF0000);
    void* image = Platform::HostCursors::FromImage(pixels.data(), 16, 16, 40, -3);
    ASSERT_NE(image, nullptr);
    host.window->SetCursor(image);
    Platform::HostCursors::Release(image); // the host.window keeps its own reference
    host.window->SetCursor(nullptr);
    Platform::HostCursors::Shutdown();
}

TEST_F(HostWindowGuiTest, AHiddenPointerShowsNoShapeUntilTheSetCursorComesBack) {
    const Opened host = Open(40, 40, 200, 150);
    GtkWidget* area = gtk_bin_get_child(GTK_BIN(host.window->GetNativeWindow()));
    ASSERT_NE(area, nullptr);
    GdkWindow* client = gtk_widget_get_window(area);
    ASSERT_NE(client, nullptr);
    const auto shown = [client] {
        GdkCursor* cursor = gdk_window_get_cursor(client);
        return cursor ? gdk_cursor_get_cursor_type(cursor) : GDK_ARROW;
    };
    void* ibeam = Platform::HostCursors::System(32513);
    void* hand = Platform::HostCursors::System(32649);
    ASSERT_TRUE(ibeam && hand);
    host.window->SetCursor(ibeam);
    EXPECT_EQ(gdk_window_get_cursor(client), ibeam);
    host.window->SetPointerHidden(true);
    EXPECT_EQ(shown(), GDK_BLANK_CURSOR);
    host.window->SetCursor(hand);
    EXPECT_EQ(shown(), GDK_BLANK_CURSOR) << "a cursor set while hidden waits";
    host.window->SetPointerHidden(false);
    EXPECT_EQ(gdk_window_get_cursor(client), hand);
    host.window->SetCursor(nullptr);
    Platform::HostCursors::Shutdown();
}

// A drag source in another host.window of this process, dragged with XTest as a
// user would: the URI list it offers arrives as paths, without its empty
// entries, and GTK's leave just before the drop does not reach the host.client.
TEST_F(HostWindowGuiTest, DroppedFilesArriveAsPathsAndTheDropIsNotALeave) {
    const Opened target = Open(400, 40, 300, 200);
    GtkWidget* source = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* area = gtk_event_box_new();
    gtk_widget_set_size_request(area, 100, 100);
    gtk_container_add(GTK_CONTAINER(source), area);
    static const GtkTargetEntry kTargets[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, kTargets, 1, GDK_ACTION_COPY);
    g_signal_connect(
        area, "drag-data-get",
        G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
            const char list[] = "file:///tmp/first%20file.c1p\r\n\r\nfile:///tmp/second.c1p\r\n";
            gtk_selection_data_set(data, gtk_selection_data_get_target(data), 8,
                                   reinterpret_cast<const guchar*>(list), sizeof list - 1);
        }),
        nullptr);
    gtk_window_move(GTK_WINDOW(source), 40, 40);
    gtk_widget_show_all(source);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return gtk_widget_get_mapped(area); }));
    TQTest::PumpPending();

    TQTest::MovePointer(90, 90);
    TQTest::PressButton(1, true);
    // GTK starts a drag after the pointer moved past its threshold.
    for (int step = 1; step <= 20; ++step) {
        TQTest::MovePointer(90 + step * 2, 90);
        TQTest::PumpPending();
    }
    const ScreenPoint point = OnScreen(*target.window, 150, 100);
    for (int step = 0; step <= 10; ++step) {
        TQTest::MovePointer(130 + (point.x - 130) * step / 10, 90 + (point.y - 90) * step / 10);
        TQTest::PumpPending();
    }
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !target.client->OfKind(HostMessageKind::DragOver).empty(); }));
    TQTest::PressButton(1, false);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !target.client->OfKind(HostMessageKind::Drop).empty(); }));
    TQTest::PumpPending();

    const auto enters = target.client->OfKind(HostMessageKind::DragEnter);
    ASSERT_FALSE(enters.empty());
    EXPECT_EQ(enters.back().files, (std::vector<std::string>{"/tmp/first file.c1p", "/tmp/second.c1p"}));
    const auto drops = target.client->OfKind(HostMessageKind::Drop);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].x, 150);
    EXPECT_EQ(drops[0].y, 100);
    // As on Windows: enter, then moves, then the drop; no leave (GTK sends
    // one just before dropping) and no second enter in between.
    std::vector<HostMessageKind> drag;
    for (const HostMessage& message : target.client->messages)
        if (message.kind == HostMessageKind::DragEnter || message.kind == HostMessageKind::DragOver ||
            message.kind == HostMessageKind::DragLeave || message.kind == HostMessageKind::Drop)
            drag.push_back(message.kind);
    ASSERT_GE(drag.size(), 3u);
    EXPECT_EQ(drag.front(), HostMessageKind::DragEnter);
    EXPECT_EQ(drag.back(), HostMessageKind::Drop);
    for (size_t i = 1; i + 1 < drag.size(); ++i)
        EXPECT_EQ(drag[i], HostMessageKind::DragOver) << "message " << i;
    gtk_widget_destroy(source);
}

TEST_F(HostWindowGuiTest, IdlePassesRestartAtZeroAndStopWhenTheHandlerIsDone) {
    const Opened host = Open(40, 40, 200, 150);
    std::vector<int32_t> counts;
    // Work that waits keeps the wake-up coming.
    Platform::IdleSource idle(
        [&](int32_t count) {
            counts.push_back(count);
            return count < 2;
        },
        [] { return 0; });
    const ScreenPoint point = OnScreen(*host.window, 10, 10);
    TQTest::MovePointer(point.x, point.y);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return counts.size() >= 9; }));
    // A period counts up from 0 until the handler is done (at 2); only an
    // event, a request or the wake-up starts the next one, again at 0.
    EXPECT_EQ(counts[0], 0);
    for (size_t i = 1; i < counts.size(); ++i) {
        EXPECT_LE(counts[i], 2) << "pass " << i;
        if (counts[i - 1] == 2)
            EXPECT_EQ(counts[i], 0) << "pass " << i;
        else
            EXPECT_TRUE(counts[i] == 0 || counts[i] == counts[i - 1] + 1) << "pass " << i;
    }
}

// With nothing waiting the main loop sleeps: a finished idle period is
// followed by none other, and no timer is left to wake the program.
TEST_F(HostWindowGuiTest, AFinishedIdlePeriodIsFollowedByNoOtherWhileNothingHappens) {
    TQTest::PumpPending();
    int passes = 0;
    Platform::IdleSource idle([&](int32_t) {
        ++passes;
        return false;
    });
    ASSERT_TRUE(TQTest::PumpUntil([&] { return passes >= 1 && !idle.IsIdling(); }));
    EXPECT_FALSE(idle.IsWakeUpArmed());
    // Many a former wake-up interval long, with no input.
    TQTest::PumpUntil([] { return false; }, 400);
    EXPECT_EQ(passes, 1);
}

// What another thread hands over starts a period at once (no timer brings
// it); on the user-interface thread a request starts one when none runs,
// and one made during a period has that period's end arm the wake-up.
TEST_F(HostWindowGuiTest, ARequestedPassStartsAPeriodFromAnyThread) {
    TQTest::PumpPending();
    std::vector<int32_t> counts;
    bool requestInPass = false;
    Platform::IdleSource idle([&](int32_t count) {
        counts.push_back(count);
        if (std::exchange(requestInPass, false))
            Platform::IdleSource::RequestPass();
        return false;
    });
    ASSERT_TRUE(TQTest::PumpUntil([&] { return counts.size() == 1 && !idle.IsIdling(); }));

    std::thread([] { Platform::IdleSource::RequestPass(); }).join();
    ASSERT_TRUE(TQTest::PumpUntil([&] { return counts.size() == 2; }));
    EXPECT_EQ(counts.back(), 0);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !idle.IsIdling(); }));
    EXPECT_FALSE(idle.IsWakeUpArmed());

    Platform::IdleSource::RequestPass();
    EXPECT_TRUE(idle.IsIdling());
    ASSERT_TRUE(TQTest::PumpUntil([&] { return counts.size() == 3 && !idle.IsIdling(); }));

    EXPECT_FALSE(Platform::IdleSource::IsWorkWaiting());

    // Asked for during the pass: the wake-up brings the next period, with
    // no input, and until then the work counts as waiting.
    requestInPass = true;
    idle.RestartIdlePeriod();
    EXPECT_TRUE(Platform::IdleSource::IsWorkWaiting()) << "a period runs";
    ASSERT_TRUE(TQTest::PumpUntil([&] { return counts.size() == 4 && !idle.IsIdling(); }));
    EXPECT_TRUE(idle.IsWakeUpArmed());
    EXPECT_TRUE(Platform::IdleSource::IsWorkWaiting()) << "the wake-up brings work handed over";
    ASSERT_TRUE(TQTest::PumpUntil([&] { return counts.size() == 5; }));
    EXPECT_EQ(counts.back(), 0);
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !idle.IsIdling(); }));
    EXPECT_FALSE(idle.IsWakeUpArmed());
    EXPECT_FALSE(Platform::IdleSource::IsWorkWaiting());
}

// Pacing asked for (a motion runs) keeps periods coming without input, and
// once it ends the program sleeps.
TEST_F(HostWindowGuiTest, PacedWorkKeepsPeriodsComingUntilItEnds) {
    TQTest::PumpPending();
    int passes = 0;
    bool paced = true;
    Platform::IdleSource idle(
        [&](int32_t) {
            ++passes;
            return false;
        },
        [&] { return paced ? 0 : -1; });
    ASSERT_TRUE(TQTest::PumpUntil([&] { return passes >= 5; }));
    // Between periods the wake-up is armed for the pacing alone: no work
    // handed over waits, and a test's input is not held up by a motion.
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !idle.IsIdling() && idle.IsWakeUpArmed(); }));
    EXPECT_FALSE(Platform::IdleSource::IsWorkWaiting());
    paced = false;
    ASSERT_TRUE(TQTest::PumpUntil([&] { return !idle.IsIdling() && !idle.IsWakeUpArmed(); }));
    const int after = passes;
    TQTest::PumpUntil([] { return false; }, 200);
    EXPECT_EQ(passes, after);
}

// A dialog opened by a notification runs its modal loop inside an idle pass;
// its input and its end are dispatched by the idle passes, so they must go
// on inside that loop, and afterwards one idle source goes on as before.
TEST_F(HostWindowGuiTest, IdlePassesGoOnInsideAModalLoopRunByTheHandler) {
    int depth = 0;
    int nestedPasses = 0;
    int passesAfter = 0;
    bool nestedDone = false;
    GMainLoop* nested = g_main_loop_new(nullptr, FALSE);
    {
        Platform::IdleSource idle(
            [&](int32_t count) {
                if (depth > 0) {
                    // Inside the loop: end it after a few passes and a new period.
                    if (++nestedPasses == 5)
                        g_main_loop_quit(nested);
                    return count < 2;
                }
                if (!nestedDone) {
                    nestedDone = true;
                    ++depth;
                    // Ends the loop also when no pass runs inside it.
                    const guint guard = g_timeout_add(
                        3000,
                        [](gpointer loop) {
                            g_main_loop_quit(static_cast<GMainLoop*>(loop));
                            return G_SOURCE_REMOVE;
                        },
                        nested);
                    Platform::GtkRuntime::RunNested(nested);
                    g_source_remove(guard);
                    --depth;
                    return true;
                }
                ++passesAfter;
                return count < 2;
            },
            [] { return 0; });
        ASSERT_TRUE(TQTest::PumpUntil([&] { return passesAfter >= 6; }));
        EXPECT_GE(nestedPasses, 5);
    }
    // With the source gone, no idle pass is left to call into it.
    const int after = passesAfter;
    TQTest::PumpUntil([] { return false; }, 100);
    EXPECT_EQ(passesAfter, after);
    g_main_loop_unref(nested);
}

// --- Where the focus goes ---------------------------------------------------------------------

// The X window the server gives the keyboard focus for a host window.
unsigned long TopLevelXid(HostWindow& window) {
    return Platform::X11WindowOf(gtk_widget_get_window(GTK_WIDGET(window.GetNativeWindow())));
}

// Whether the server's keyboard focus is on the window or inside it (where
// GTK puts it for a window manager).
bool HasServerFocus(HostWindow& window) {
    return Platform::X11HasInputFocus(gtk_widget_get_window(GTK_WIDGET(window.GetNativeWindow())));
}

// Clicks a window as its user does: it gets the keyboard focus (as a
// window manager gives it; with the focus on the root window, the window
// under the pointer counts as active and asks for none), and the click is
// the user's last input. Returns once the click has reached the window's
// client: a window manager holds a press until it has acted on it (it
// focuses the window clicked, with the press's time), so the click may come
// long after Click returned, and a focus moved meanwhile would be moved back.
void ClickInto(HostWindow& window, const RecordingClient& client) {
    int32_t x = 20;
    int32_t y = 20;
    window.ClientToScreen(x, y);
    const size_t buttons = client.OfKind(HostMessageKind::MouseButton).size();
    TQTest::FocusWindow(TopLevelXid(window));
    TQTest::Click(x, y);
    EXPECT_TRUE(TQTest::PumpUntil([&] {
        return client.OfKind(HostMessageKind::MouseButton).size() >= buttons + 2;
    })) << "the click did not reach the window";
    EXPECT_TRUE(TQTest::PumpUntil([&] { return HasServerFocus(window); }))
        << "the window did not keep the focus";
}

// Waits until the server's keyboard focus is on expected: false, saying
// where it is, when it does not come there.
::testing::AssertionResult FocusComesTo(HostWindow& expected) {
    if (TQTest::PumpUntil([&] { return HasServerFocus(expected); }, 5000))
        return ::testing::AssertionSuccess();
    char where[96];
    std::snprintf(where, sizeof where, "on window 0x%lx, not on 0x%lx", TQTest::FocusedWindow(),
                  TopLevelXid(expected));
    return ::testing::AssertionFailure() << "the keyboard focus is " << where;
}

// Also run under a window manager (it may give the focus on its own, as
// long as it gives it to the program's window).
class HostWindowFocusGuiTest : public HostWindowGuiTest {};

TEST_F(HostWindowFocusGuiTest, AWindowThatGoesWithTheFocusHandsItToTheWindowThatHadItBefore) {
    const Opened before = Open(40, 40, 200, 150);
    const Opened going = Open(400, 40, 200, 150);
    ClickInto(*before.window, *before.client);
    ClickInto(*going.window, *going.client);
    going.window->Show(0);
    EXPECT_TRUE(FocusComesTo(*before.window));
    EXPECT_TRUE(TQTest::PumpUntil([&] { return before.window->HasFocus(); }));
}

// An owner destroyed before its dialog: the dialog going with the focus
// hands it to the window that had it before.
TEST_F(HostWindowFocusGuiTest, ADialogWhoseOwnerIsGoneHandsTheFocusToTheWindowThatHadItBefore) {
    const Opened before = Open(40, 40, 200, 150);
    const Opened owner = Open(300, 40, 200, 150);
    const Opened dialog = Open(340, 80, 160, 100, owner.window);
    ClickInto(*before.window, *before.client);
    ClickInto(*dialog.window, *dialog.client);
    Destroy(owner.window);
    dialog.window->Show(0);
    EXPECT_TRUE(FocusComesTo(*before.window));
    EXPECT_TRUE(TQTest::PumpUntil([&] { return before.window->HasFocus(); }));
}

TEST_F(HostWindowFocusGuiTest, ADialogClosedWithTheFocusBeforeItsLoopEndsHandsItToItsOwner) {
    const Opened owner = Open(40, 40, 300, 200);
    const Opened dialog = Open(100, 100, 160, 100, owner.window);
    ClickInto(*dialog.window, *dialog.client);
    // As its close box closes it: the window goes first, and its loop ends
    // once the program has heard that the window lost the focus.
    g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            static_cast<HostWindow*>(data)->Show(0);
            return G_SOURCE_REMOVE;
        },
        dialog.window);
    g_timeout_add(
        10,
        [](gpointer data) -> gboolean {
            auto* closing = static_cast<HostWindow*>(data);
            if (closing->IsVisible() || closing->IsActive())
                return G_SOURCE_CONTINUE;
            closing->EndModal(2);
            return G_SOURCE_REMOVE;
        },
        dialog.window);
    EXPECT_EQ(dialog.window->RunModalLoop(), 2);
    EXPECT_TRUE(FocusComesTo(*owner.window));
    EXPECT_TRUE(TQTest::PumpUntil([&] { return owner.window->HasFocus(); }));
}

// Without a window manager: the server refuses the owner's request for the
// focus as a window manager may, because the focus moved after the user's
// last input (a click on the dialog). The owner, told at once that it has
// the focus, hears that it lost it.
TEST_F(HostWindowGuiTest, AnOwnerRefusedTheFocusAfterItsDialogEndsIsToldItLostIt) {
    const Opened elsewhere = Open(500, 40, 160, 100);
    const Opened owner = Open(40, 40, 300, 200);
    const Opened dialog = Open(100, 100, 160, 100, owner.window);
    ClickInto(*dialog.window, *dialog.client);
    struct Ending {
        HostWindow* dialog;
        unsigned long elsewhere;
    } ending{dialog.window, TopLevelXid(*elsewhere.window)};
    g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* end = static_cast<Ending*>(data);
            TQTest::WaitUntilAfterLastInput();
            TQTest::FocusWindow(end->elsewhere);
            end->dialog->EndModal(1);
            return G_SOURCE_REMOVE;
        },
        &ending);
    owner.client->messages.clear();
    EXPECT_EQ(dialog.window->RunModalLoop(), 1);
    ASSERT_TRUE(FocusComesTo(*elsewhere.window));
    EXPECT_TRUE(TQTest::PumpUntil([&] { return !owner.window->HasFocus(); }, 5000))
        << "the owner counts as focused while the keys go to another window";
    const auto focusIn = owner.client->OfKind(HostMessageKind::FocusIn);
    const auto focusOut = owner.client->OfKind(HostMessageKind::FocusOut);
    EXPECT_EQ(focusIn.size(), 1u);
    EXPECT_EQ(focusOut.size(), 1u);
}

} // namespace
