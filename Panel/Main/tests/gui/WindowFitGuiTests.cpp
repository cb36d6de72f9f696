// The real editor's main window on screens smaller than its skin, looked at
// as the X server and the window manager show it once the program has
// settled: the window, its frame included, lies inside the work area, fixed
// size or resizable, with openbox running or no window manager at all; and
// what the window cannot show scrolls into view with the wheel, the scroll
// bars and the keyboard focus, at both densities. Every session has a
// screen of its own.
#include "Panel/Main/tests/gui/DesignRegions.h"
#include "Panel/Main/tests/gui/EditorSession.h"
#include "TQFramework/ControlBase/Window/WindowViewport.h"
#include "resources/generator/DesignData.h"
#include "testing/ChildProcess.h"
#include "testing/TempFolder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

namespace EndToEnd {
namespace {

// The main window as the screen shows it: its client area and the frame the
// window manager put around it (none without one).
struct Placed {
    TQTest::ProgramUnderTest::Rect client;
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    bool operator==(const Placed& other) const {
        return client.x == other.client.x && client.y == other.client.y &&
               client.width == other.client.width && client.height == other.client.height &&
               left == other.left && right == other.right && top == other.top && bottom == other.bottom;
    }
    int32_t FrameX() const { return client.x - left; }
    int32_t FrameY() const { return client.y - top; }
    int32_t FrameWidth() const { return client.width + left + right; }
    int32_t FrameHeight() const { return client.height + top + bottom; }
};

std::ostream& operator<<(std::ostream& out, const Placed& placed) {
    return out << "client " << placed.client.width << "x" << placed.client.height << " at " << placed.client.x
               << "," << placed.client.y << ", frame " << placed.FrameWidth() << "x" << placed.FrameHeight()
               << " at " << placed.FrameX() << "," << placed.FrameY();
}

struct WorkArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

std::optional<Placed> ReadPlacement(EditorSession& session) {
    const auto rect = session.Program().WindowRect(session.MainWindow());
    Placed placed;
    if (!rect || !TQTest::GetFrameExtents(session.MainWindow(), placed.left, placed.right, placed.top,
                                          placed.bottom, session.Program().Display()))
        return std::nullopt;
    placed.client = *rect;
    return placed;
}

// The main window once the program has handled all it was sent and its
// geometry stays the same over a round trip through its main loop (a size
// it asks for in answer to the first configure has come by then); the last
// one seen when it never settles.
std::optional<Placed> SettledPlacement(EditorSession& session) {
    std::optional<Placed> last;
    const bool settled = WaitUntil(
        [&] {
            if (!session.Program().Sync(session.MainWindow()))
                return false;
            const std::optional<Placed> now = ReadPlacement(session);
            const bool same = now && last && *now == *last;
            last = now;
            return same;
        },
        60000);
    EXPECT_TRUE(settled) << "the main window did not settle";
    return last;
}

// Waits until the main window shows painted (not one colour).
bool AwaitPainted(EditorSession& session) {
    TQTest::Screenshot shot;
    return WaitUntil(
        [&] {
            return session.Program().Screenshot(session.MainWindow(), shot) &&
                   std::any_of(shot.pixels.begin(), shot.pixels.end(),
                               [&](uint32_t pixel) { return pixel != shot.pixels.front(); });
        },
        60000);
}

// Which bars a window of client shows over content (as the program lays
// them out), and the view they leave.
struct Bars {
    bool horizontal = false;
    bool vertical = false;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
};

Bars BarsFor(int32_t clientWidth, int32_t clientHeight, int32_t contentWidth, int32_t contentHeight,
             int32_t bar) {
    Bars bars;
    bars.vertical = contentHeight > clientHeight;
    bars.horizontal = contentWidth > clientWidth || (bars.vertical && contentWidth > clientWidth - bar);
    bars.vertical = bars.vertical || (bars.horizontal && contentHeight > clientHeight - bar);
    bars.viewWidth = clientWidth - (bars.vertical ? bar : 0);
    bars.viewHeight = clientHeight - (bars.horizontal ? bar : 0);
    return bars;
}

WorkArea ScreenWorkArea(EditorSession& session) {
    WorkArea area;
    TQTest::GetScreenWorkArea(area.x, area.y, area.width, area.height, session.Program().Display());
    return area;
}

void ExpectInside(const Placed& placed, const WorkArea& work, const std::string& what) {
    EXPECT_GE(placed.FrameX(), work.x) << what << ": " << placed;
    EXPECT_GE(placed.FrameY(), work.y) << what << ": " << placed;
    EXPECT_LE(placed.FrameX() + placed.FrameWidth(), work.x + work.width) << what << ": " << placed;
    EXPECT_LE(placed.FrameY() + placed.FrameHeight(), work.y + work.height) << what << ": " << placed;
}

bool SkipWithoutWindowManager() {
    return TQTest::VirtualScreen::WindowManagerPath().empty() && !TQTest::IsCI();
}

// A skin workspace made as a developer makes one, its main control's size,
// smallest and largest size set to size on both axes (maximum 0: resizable).
class HugeSkinWorkspace {
public:
    HugeSkinWorkspace(double size, double maximum) : m_folder("tq-huge-skin") {
        TQ::Testing::ChildProcess cmake;
        const std::string log = m_folder / "cmake.log";
        EXPECT_TRUE(
            cmake.Start(CMAKE_COMMAND,
                        {"-DWORKSPACE=" + m_folder.Path(), "-DRESOURCES=" CORDA_GENERATED_RESOURCES_DIR,
                         "-DTEMPLATES=" CORDA_SKELETON_TEMPLATES_DIR, "-P", MAKE_SKIN_WORKSPACE},
                        {}, log));
        const std::optional<int> ended = cmake.Wait(60000);
        EXPECT_EQ(ended, std::optional<int>(0)) << TQ::Testing::ReadText(log);
        const std::string path = m_folder / "AppSkins/Application.dsc";
        // Every workspace starts from the same generated descriptor, and
        // each sets the same fields: it is read once.
        static SkinGen::Json descriptor = SkinGen::Json::parse(TQ::Testing::ReadText(path));
        int32_t changed = 0;
        for (SkinGen::Json& skin : descriptor["skins"])
            for (SkinGen::Json& control : skin["subControls"]) {
                if (control.value("name", std::string()) != "mainControl")
                    continue;
                for (const char* axis : {"xPlacement", "yPlacement"}) {
                    SkinGen::Json& placement = control["layout"][axis];
                    placement["size"]["absOffset"] = size;
                    placement["minSize"]["absOffset"] = size;
                    placement["maxSize"]["absOffset"] = maximum;
                }
                ++changed;
            }
        EXPECT_GT(changed, 0) << "no mainControl in " << path;
        TQ::Testing::WriteText(path, descriptor.dump(1));
    }
    const std::string& Path() const { return m_folder.Path(); }

private:
    TQ::Testing::TempFolder m_folder;
};

// Where the picture now lies against the picture at the origin of the
// scrolled content (offset 0, 0): the offset, up to the limits, at which
// the two differ least, the scroll bars' strips (right and bottom, barSize
// wide) left out of the comparison, and the share of compared pixels that
// differ there.
struct Offset {
    int32_t x = 0;
    int32_t y = 0;
    double differing = 1.0;
};

Offset FindOffset(const TQTest::Screenshot& origin, const TQTest::Screenshot& now, int32_t maxX, int32_t maxY,
                  int32_t barSize, int32_t fromX = 0, int32_t fromY = 0) {
    Offset best;
    const int32_t width = std::min(origin.width, now.width) - barSize;
    const int32_t height = std::min(origin.height, now.height) - barSize;
    for (int32_t dy = fromY; dy <= maxY; ++dy)
        for (int32_t dx = fromX; dx <= maxX; ++dx) {
            // Every fourth pixel of the overlap each way; a placement worse
            // than the best so far is given up early.
            int64_t compared = 0;
            int64_t differing = 0;
            const int64_t cells = int64_t{(width - dx + 3) / 4} * ((height - dy + 3) / 4);
            const int64_t enough = static_cast<int64_t>(best.differing * static_cast<double>(cells)) + 1;
            for (int32_t y = 0; y + dy < height && differing <= enough; y += 4) {
                const uint32_t* nowRow = &now.pixels[static_cast<size_t>(y) * now.width];
                const uint32_t* originRow = &origin.pixels[static_cast<size_t>(y + dy) * origin.width + dx];
                for (int32_t x = 0; x + dx < width; x += 4) {
                    ++compared;
                    // The same pixel needs no look at its channels.
                    differing +=
                        nowRow[x] == originRow[x] || TQTest::IsCloseColor(nowRow[x], originRow[x], 4) ? 0 : 1;
                }
            }
            if (compared < 1000 || compared < cells)
                continue;
            const double share = static_cast<double>(differing) / static_cast<double>(compared);
            if (share < best.differing)
                best = {dx, dy, share};
        }
    return best;
}

// The program's own skin on a screen smaller than it, as the tests scroll
// it: the settled window with its scroll bars, the picture at offset 0, and
// the offset the window shows.
class ScrolledWindow {
public:
    explicit ScrolledWindow(EditorSession& session) : scale(session.GetDensity().scale), m_session(session) {}

    // Starts the program (again) and waits until it has settled and shows
    // its picture at offset 0; fatal failures on the way.
    void Start(bool windowManager) {
        ASSERT_NO_FATAL_FAILURE(m_session.Start(false, windowManager));
        const std::optional<Placed> settled = SettledPlacement(m_session);
        ASSERT_TRUE(settled) << m_session.Failure("the window settles");
        placed = *settled;
        bar = TQ::WindowViewport::BarThickness(scale == 2 ? 144 : 96);
        const DesignCheck::DesignRegions& regions = EditorSession::Regions("mainControl", "controls");
        bars = BarsFor(placed.client.width, placed.client.height, regions.Width() * scale,
                       regions.Height() * scale, bar);
        ASSERT_TRUE(bars.vertical) << "the screen is shorter than the skin";
        range = regions.Height() * scale - bars.viewHeight;
        m_session.FocusBeforeClicks(false);
        origin = m_session.Shot("origin");
    }

    // The offset the window shows once it shows one that holds: the program
    // answers an expose from the picture it holds and lays out and paints
    // what moved in its idle pass, so a busy program may show the old
    // offset for a while after the round trip.
    Offset Shown(const std::function<bool(const Offset&)>& holds) {
        Offset shown;
        TQTest::Screenshot now;
        WaitUntil([&] {
            if (!m_session.Program().Screenshot(m_session.MainWindow(), now))
                return false;
            shown = FindOffset(origin, now, 0, range, bar);
            return holds(shown);
        });
        return shown;
    }

    // Notches of the wheel (button 4 up, 5 down) over the keybed card's
    // empty space, each handled before the next.
    void Wheel(uint32_t button, int32_t notches) {
        const SkinGen::Rect keybed = EditorSession::ControlRect("keyboard");
        for (int32_t notch = 0; notch < notches; ++notch) {
            TQTest::MovePointer(placed.client.x + (keybed.x + 100) * scale,
                                placed.client.y + (keybed.y + 50) * scale, m_session.Program().Display());
            TQTest::PressButton(button, true, m_session.Program().Display());
            TQTest::PressButton(button, false, m_session.Program().Display());
            ASSERT_TRUE(m_session.SyncPaint("a notch of the wheel"));
        }
    }

    // The vertical bar's x on the screen, and a point of its track (client y).
    int32_t BarX() const { return placed.client.x + placed.client.width - bar / 2; }
    void PressTrack(int32_t y) {
        TQTest::Click(BarX(), placed.client.y + y, 1, m_session.Program().Display());
        ASSERT_TRUE(m_session.SyncPaint("the track is pressed"));
    }
    // The vertical thumb, at the top of its track, dragged down by distance.
    void DragThumb(int32_t distance) {
        void* display = m_session.Program().Display();
        TQTest::MovePointer(BarX(), placed.client.y + 2 * bar, display);
        TQTest::PressButton(1, true, display);
        ASSERT_TRUE(m_session.Sync("the thumb is pressed"));
        TQTest::MovePointer(BarX(), placed.client.y + 2 * bar + distance, display);
        ASSERT_TRUE(m_session.Sync("the thumb is dragged"));
        TQTest::PressButton(1, false, display);
        ASSERT_TRUE(m_session.SyncPaint("the thumb is let go"));
    }

    const int32_t scale;
    Placed placed;
    int32_t bar = 0;
    Bars bars;
    // The vertical range of the offset.
    int32_t range = 0;
    TQTest::Screenshot origin;

private:
    EditorSession& m_session;
};

// The hand drags the frame's bottom right corner of the window placed to
// (cornerX, cornerY) and lets go once openbox has taken the drag.
void DragTheFramesCorner(EditorSession& session, const Placed& placed, int32_t cornerX, int32_t cornerY) {
    void* display = session.Program().Display();
    const int32_t fromX = placed.FrameX() + placed.FrameWidth() - 2;
    const int32_t fromY = placed.FrameY() + placed.FrameHeight() - 2;
    // The frame's corner is where the hand holds it: the window manager
    // has taken the drag.
    const auto cornerFollowed = [&] {
        const std::optional<Placed> now = ReadPlacement(session);
        return now && std::abs(now->FrameX() + now->FrameWidth() - cornerX) <= 2 &&
               std::abs(now->FrameY() + now->FrameHeight() - cornerY) <= 2;
    };
    // A loaded window manager may take the press after the moves that
    // follow it; the hand then stirs at the corner until the frame
    // follows, and tries the drag again when it never does.
    bool followed = false;
    for (int32_t attempt = 0; attempt < 2 && !followed; ++attempt) {
        // The hand comes from inside the window to the corner and rests.
        TQTest::MovePointer(fromX - 100, fromY - 100, display);
        TQTest::MovePointer(fromX - 1, fromY - 1, display);
        TQTest::MovePointer(fromX, fromY, display);
        ASSERT_TRUE(session.Sync("the pointer is at the corner"));
        TQTest::PressButton(1, true, display);
        ASSERT_TRUE(session.Sync("the corner is pressed"));
        for (int32_t step = 1; step <= 4; ++step) {
            TQTest::MovePointer(fromX + (cornerX - 2 - fromX) * step / 4,
                                fromY + (cornerY - 2 - fromY) * step / 4, display);
            ASSERT_TRUE(session.Sync("the corner is dragged"));
        }
        int32_t stir = 0;
        followed = WaitUntil([&] {
            if (cornerFollowed())
                return true;
            TQTest::MovePointer(cornerX - 2 - (++stir % 2), cornerY - 2, display);
            TQTest::MovePointer(cornerX - 2, cornerY - 2, display);
            return false;
        });
        TQTest::PressButton(1, false, display);
    }
}

class MainWindowFitGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

// A skin larger than any screen (100,000 pixels each way, cut to 16,384 when
// read), fixed size and resizable, with openbox and without: the window and
// its frame fill the work area and stay there, and the wheel scrolls the
// content both ways. One screen and home for the two skins of each row.
TEST_F(MainWindowFitGuiTest, AWindowLargerThanTheScreenIsHeldToTheWorkArea) {
    const HugeSkinWorkspace fixed(100000, 100000);
    const HugeSkinWorkspace resizable(100000, 0);
    const Density density{"standard", "", 1, 1280, 1024};
    for (const bool windowManager : {false, true}) {
        if (windowManager && SkipWithoutWindowManager()) {
            std::printf("openbox is not installed: the rows with a window manager are skipped\n");
            std::fflush(stdout);
            continue;
        }
        EditorSession session(density, windowManager ? "huge-openbox" : "huge-bare");
        for (const HugeSkinWorkspace* workspace : {&fixed, &resizable}) {
            const std::string what = std::string(windowManager ? "openbox, " : "no window manager, ") +
                                     (workspace == &fixed ? "fixed size" : "resizable");
            SCOPED_TRACE(what);
            session.SetEnvironment("CORDA_SKIN_WORKSPACE", workspace->Path());
            ASSERT_NO_FATAL_FAILURE(session.Start(false, windowManager, false));
            const std::optional<Placed> placed = SettledPlacement(session);
            ASSERT_TRUE(placed) << session.Failure("the window settles");
            const WorkArea work = ScreenWorkArea(session);
            std::printf("%s: %s; work area %dx%d at %d,%d\n", what.c_str(),
                        (std::ostringstream() << *placed).str().c_str(), work.width, work.height, work.x,
                        work.y);
            std::fflush(stdout);
            ExpectInside(*placed, work, what);
            EXPECT_EQ(placed->FrameWidth(), work.width) << what << ": " << *placed;
            EXPECT_EQ(placed->FrameHeight(), work.height) << what << ": " << *placed;
            if (windowManager) {
                EXPECT_GT(placed->top, 0) << what << ": openbox framed the window";
            }
            if (!AwaitPainted(session)) {
                ADD_FAILURE() << session.Failure("the window shows painted");
                session.Program().Close(session.MainWindow());
                continue;
            }
            ASSERT_TRUE(session.SyncPaint("the window is painted"));
            const TQTest::Screenshot origin = session.Shot(workspace == &fixed ? "fixed" : "resizable");

            // The wheel, down and to the right, over the main control's
            // own fill beside the controls.
            const int32_t bar = TQ::WindowViewport::BarThickness(96);
            const int32_t spotX = std::min(placed->client.width - 2 * bar, 1200);
            const int32_t spotY = std::min(placed->client.height - 2 * bar, 900);
            const auto notch = [&](uint32_t button, const char* step) {
                TQTest::MovePointer(placed->client.x + spotX, placed->client.y + spotY,
                                    session.Program().Display());
                TQTest::PressButton(button, true, session.Program().Display());
                TQTest::PressButton(button, false, session.Program().Display());
                EXPECT_TRUE(session.SyncPaint(step));
                return session.Shot(std::string(workspace == &fixed ? "fixed-" : "resizable-") + step);
            };
            const int32_t line = TQ::WindowViewport(bar).GetLineStep();
            const Offset down = FindOffset(origin, notch(5, "wheel-down"), 0, 2 * line, bar);
            EXPECT_EQ(down.y, line) << what << ": a notch down scrolls a line down";
            EXPECT_LT(down.differing, 0.02) << what;
            const Offset right =
                FindOffset(origin, notch(7, "wheel-right"), 2 * line, down.y, bar, 0, down.y);
            EXPECT_EQ(right.x, line) << what << ": a notch to the right scrolls a line right";
            EXPECT_LT(right.differing, 0.02) << what;
            EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0)) << what;
        }
    }
}

// The program's own skin on a 1,366 x 768 screen with openbox (twice that
// at high density): the window is held to the work area, shorter than its
// skin, and every control can be reached: the wheel and the vertical bar
// scroll to the skin's last row and back, and a control that takes the
// focus, by a click where it is cut or by Tab where it lies out of view,
// is scrolled into view whole.
TEST_F(MainWindowFitGuiTest, OnASmallScreenEveryControlScrollsIntoView) {
    if (SkipWithoutWindowManager())
        GTEST_SKIP() << "openbox is not installed";
    const DesignCheck::DesignRegions& regions = EditorSession::Regions("mainControl", "controls");
    const SkinGen::Colour& focusColour = EditorSession::Design().GetColour("Focus", "the window fit tests");
    const uint32_t focus = (uint32_t{focusColour.r} << 16) | (uint32_t{focusColour.g} << 8) | focusColour.b;
    const Density densities[] = {{"standard", "", 1, 1366, 768}, {"high", "144", 2, 2732, 1536}};
    for (const Density& density : densities) {
        SCOPED_TRACE(density.name);
        EditorSession session(density, "small-screen");
        ASSERT_NO_FATAL_FAILURE(session.Start(false, true));
        const int32_t scale = density.scale;
        const std::optional<Placed> placed = SettledPlacement(session);
        ASSERT_TRUE(placed) << session.Failure("the window settles");
        const WorkArea work = ScreenWorkArea(session);
        std::printf("%s: %s; work area %dx%d at %d,%d\n", density.name,
                    (std::ostringstream() << *placed).str().c_str(), work.width, work.height, work.x, work.y);
        std::fflush(stdout);
        ExpectInside(*placed, work, density.name);
        const int32_t skinWidth = regions.Width() * scale;
        const int32_t skinHeight = regions.Height() * scale;
        ASSERT_LT(placed->client.height, skinHeight) << "the screen is smaller than the skin";
        const int32_t bar = TQ::WindowViewport::BarThickness(scale == 2 ? 144 : 96);
        const Bars bars = BarsFor(placed->client.width, placed->client.height, skinWidth, skinHeight, bar);
        EXPECT_TRUE(bars.vertical);
        const int32_t viewHeight = bars.viewHeight;
        const int32_t range = skinHeight - viewHeight;
        session.FocusBeforeClicks(false);
        const TQTest::Screenshot origin = session.Shot("origin");

        // The wheel over a card's empty space scrolls to the end and no further.
        const SkinGen::Rect keybed = EditorSession::ControlRect("keyboard");
        TQTest::Screenshot last = origin;
        TQTest::Screenshot now;
        const auto wheelUntilStill = [&](uint32_t button) {
            for (int32_t notch = 0; notch < 200; ++notch) {
                TQTest::MovePointer(placed->client.x + (keybed.x + 100) * scale,
                                    placed->client.y + (keybed.y + 50) * scale, session.Program().Display());
                TQTest::PressButton(button, true, session.Program().Display());
                TQTest::PressButton(button, false, session.Program().Display());
                if (!session.SyncPaint("a notch of the wheel"))
                    return;
                if (!session.Program().Screenshot(session.MainWindow(), now))
                    return;
                const bool still = TQTest::CountDifferentPixels(now, last, 4) == 0;
                last = now;
                if (still)
                    return;
            }
        };
        wheelUntilStill(5);
        session.Shot("wheel-to-the-end");
        Offset offset = FindOffset(origin, last, 0, range + 8 * scale, bar);
        std::printf("%s: the wheel scrolled to %d of %d\n", density.name, offset.y, range);
        std::fflush(stdout);
        EXPECT_EQ(offset.y, range) << "the wheel scrolls to the skin's last row";
        EXPECT_LT(offset.differing, 0.02);

        // The offset the window shows once it shows what holds: the program
        // answers an expose from the picture it holds and lays out and
        // paints what a press moved in its idle pass, so a busy program may
        // show the old offset for a while after the round trip.
        const auto offsetOnceShown = [&](const std::function<bool(const Offset&)>& holds) {
            Offset shown;
            WaitUntil([&] {
                if (!session.Program().Screenshot(session.MainWindow(), now))
                    return false;
                shown = FindOffset(origin, now, 0, range, bar);
                return holds(shown);
            });
            return shown;
        };

        // The vertical bar's thumb, dragged from the bottom to above the top.
        const int32_t barX = placed->client.x + placed->client.width - bar / 2;
        TQTest::MovePointer(barX, placed->client.y + viewHeight - 4 * scale, session.Program().Display());
        // Each step handled before the next, as a hand moves.
        TQTest::PressButton(1, true, session.Program().Display());
        ASSERT_TRUE(session.Sync("the thumb is pressed"));
        TQTest::MovePointer(barX, placed->client.y + viewHeight / 2, session.Program().Display());
        ASSERT_TRUE(session.Sync("the thumb is dragged halfway"));
        TQTest::MovePointer(barX, placed->client.y - 50, session.Program().Display());
        ASSERT_TRUE(session.Sync("the thumb is dragged past the top"));
        TQTest::PressButton(1, false, session.Program().Display());
        ASSERT_TRUE(session.SyncPaint("the thumb is dragged"));
        offset = offsetOnceShown([](const Offset& shown) { return shown.y == 0; });
        session.Shot("thumb-dragged-up");
        EXPECT_EQ(offset.y, 0) << session.Failure("the thumb dragged up scrolls back to the top");

        // A press on the track below the thumb pages down.
        TQTest::Click(barX, placed->client.y + viewHeight - 4 * scale, 1, session.Program().Display());
        ASSERT_TRUE(session.SyncPaint("the track is pressed"));
        offset = offsetOnceShown([](const Offset& shown) { return shown.y > 0; });
        session.Shot("track-pressed");
        EXPECT_GT(offset.y, 0) << session.Failure("a press below the thumb scrolls down");
        TQTest::MovePointer(barX, placed->client.y + 4 * scale, session.Program().Display());
        for (int32_t press = 0; press < 20 && offset.y > 0; ++press) {
            TQTest::Click(barX, placed->client.y + 4 * scale, 1, session.Program().Display());
            ASSERT_TRUE(session.SyncPaint("the track is pressed above the thumb"));
            const int32_t before = offset.y;
            offset = offsetOnceShown([before](const Offset& shown) { return shown.y < before; });
        }
        EXPECT_EQ(offset.y, 0) << session.Failure("presses above the thumb scroll back to the top");

        // A click on the name box of K3, which the window's edge cuts: the
        // box takes the focus and is scrolled into view whole.
        const SkinGen::Rect k3 = EditorSession::ControlRect("knobBank1/knob3/textBox");
        const SkinGen::Rect k4 = EditorSession::ControlRect("knobBank1/knob4/textBox");
        ASSERT_LT(k3.y * scale, viewHeight) << "K3's name box starts inside the window";
        ASSERT_GT((k3.y + k3.h) * scale, viewHeight) << "the window's edge cuts K3's name box";
        session.ClickAt(session.MainWindow(), k3.x + 6, k3.y + 4);
        ASSERT_TRUE(session.SyncPaint("K3's name box is clicked"));
        offset = offsetOnceShown(
            [&](const Offset& shown) { return viewHeight + shown.y >= (k3.y + k3.h) * scale; });
        TQTest::Screenshot shot = session.Shot("k3-clicked");
        EXPECT_GE(viewHeight + offset.y, (k3.y + k3.h) * scale) << "K3's name box shows whole";
        EXPECT_LE(offset.y, k3.y * scale);

        // Tab on until K4's name box, below the window's edge at first,
        // shows the focus: each control Tab reaches shows its focus ring.
        bool reachedK4 = false;
        TQTest::Screenshot before;
        for (int32_t tab = 0; tab < 40 && !reachedK4; ++tab) {
            before = shot;
            session.PressKeys(session.MainWindow(), "Tab");
            ASSERT_TRUE(session.SyncPaint("Tab is handled"));
            // Each Tab moves the ring: the picture changes once it is shown.
            WaitUntil([&] {
                return session.Program().Screenshot(session.MainWindow(), shot) &&
                       TQTest::CountDifferentPixels(shot, before, 4) > 0;
            });
            offset = FindOffset(origin, shot, 0, range, bar);
            bool ringShows = false;
            for (int32_t y = 0; y < shot.height && !ringShows; ++y) {
                const uint32_t* row = &shot.pixels[static_cast<size_t>(y) * shot.width];
                for (int32_t x = 0; x + bar < shot.width && !ringShows; ++x)
                    ringShows = row[x] == focus;
            }
            EXPECT_TRUE(ringShows) << "Tab " << tab + 1 << ": the focused control shows";
            const int32_t top = k4.y * scale - offset.y;
            const int32_t bottom = (k4.y + k4.h) * scale - offset.y;
            for (int32_t y = std::max(0, top); y < std::min(bottom, shot.height) && !reachedK4; ++y)
                for (int32_t x = k4.x * scale; x < (k4.x + k4.w) * scale && !reachedK4; ++x)
                    reachedK4 = shot.At(x, y) == focus;
            if (reachedK4) {
                session.Shot("k4-focused");
                EXPECT_GE(top, 0) << "K4's name box shows whole";
                EXPECT_LE(bottom, viewHeight) << "K4's name box shows whole";
            }
        }
        EXPECT_TRUE(reachedK4) << session.Failure("Tab brings K4's name box into view");
        EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0));
    }
}

// On a small screen under openbox, the focus in PROGRAM NAME as the program
// starts: scrolled out of view by the wheel or by the thumb, the text box
// is brought into view by a key it takes, before it acts; a key no control
// takes (Shift alone) leaves the view where the user put it.
TEST_F(MainWindowFitGuiTest, AKeyTheFocusedControlTakesBringsItIntoViewFirst) {
    if (SkipWithoutWindowManager())
        GTEST_SKIP() << "openbox is not installed";
    EditorSession session({"standard", "", 1, 1366, 768}, "keys-in-view");
    ScrolledWindow window(session);
    ASSERT_NO_FATAL_FAILURE(window.Start(true));
    const SkinGen::Rect name = EditorSession::ControlRect("presetName/textBox");
    const int32_t top = name.y * window.scale;
    const int32_t bottom = (name.y + name.h) * window.scale;
    const struct {
        const char* how;
        std::function<void()> scroll;
    } rows[] = {
        {"the wheel", [&] { window.Wheel(5, 2); }},
        {"the thumb", [&] { window.DragThumb(100 * window.scale); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        ASSERT_NO_FATAL_FAILURE(window.Wheel(4, 4));
        ASSERT_EQ(window.Shown([](const Offset& shown) { return shown.y == 0; }).y, 0);
        ASSERT_NO_FATAL_FAILURE(row.scroll());
        const Offset away = window.Shown([&](const Offset& shown) { return shown.y > bottom; });
        ASSERT_GT(away.y, bottom) << "PROGRAM NAME is scrolled out of view by " << row.how;
        session.PressKeys(session.MainWindow(), "shift");
        ASSERT_TRUE(session.SyncPaint("Shift is handled"));
        EXPECT_EQ(window.Shown([](const Offset&) { return true; }).y, away.y)
            << "a key no control takes leaves the view";
        session.TypeText(session.MainWindow(), "q");
        ASSERT_TRUE(session.SyncPaint("q is handled"));
        const Offset shown = window.Shown([&](const Offset& now) { return now.y <= top; });
        session.Shot(std::string("typed-after-") + (row.how + 4));
        EXPECT_LE(shown.y, top) << session.Failure("PROGRAM NAME shows whole as it takes the key");
    }
    EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0));
}

// The view scrolled a little, the menu bar cut at the top: a click on what
// shows of File opens its menu with the bar in view.
TEST_F(MainWindowFitGuiTest, OpeningAMenuBringsTheMenuBarIntoView) {
    if (SkipWithoutWindowManager())
        GTEST_SKIP() << "openbox is not installed";
    EditorSession session({"standard", "", 1, 1366, 768}, "menu-in-view");
    ScrolledWindow window(session);
    ASSERT_NO_FATAL_FAILURE(window.Start(true));
    const SkinGen::Rect file = EditorSession::ControlRect("menu.File");
    ASSERT_NO_FATAL_FAILURE(window.DragThumb(10 * window.scale));
    const Offset cut = window.Shown([](const Offset& shown) { return shown.y > 0; });
    ASSERT_GT(cut.y, 0);
    ASSERT_LT(cut.y, file.h * window.scale - 4) << "the bar shows in part";
    // The design's pixels at the window's top: the part of File that shows.
    session.ClickAt(session.MainWindow(), file.x + file.w / 2, 2);
    ASSERT_TRUE(session.SyncPaint("File is clicked"));
    const Offset shown = window.Shown([](const Offset& now) { return now.y == 0; });
    session.Shot("menu-opened");
    EXPECT_EQ(shown.y, 0) << session.Failure("the menu bar comes into view with the menu");
    EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0));
}

// A press on the window's own scroll bar while the File menu or a list is
// open closes it and goes no further, as a press anywhere else outside it
// does: the view stays where it was.
TEST_F(MainWindowFitGuiTest, APressOnTheScrollBarClosesAnOpenMenuOrListAndScrollsNothing) {
    if (SkipWithoutWindowManager())
        GTEST_SKIP() << "openbox is not installed";
    EditorSession session({"standard", "", 1, 1366, 768}, "bars-close");
    ScrolledWindow window(session);
    ASSERT_NO_FATAL_FAILURE(window.Start(true));
    const int32_t below = window.bars.viewHeight - 4 * window.scale;
    const int32_t scale = window.scale;
    for (const char* id : {"menu.File", "arpeggiator/arpMode/combo"}) {
        SCOPED_TRACE(id);
        // The pixels that differ outside the two controls the focus goes
        // between (PROGRAM NAME, and a list's field, which keeps it once the
        // list closes).
        const SkinGen::Rect focused[] = {EditorSession::ControlRect(id),
                                         EditorSession::ControlRect("presetName/textBox")};
        const auto differing = [&](const TQTest::Screenshot& a, const TQTest::Screenshot& b) {
            int64_t count = 0;
            for (int32_t y = 0; y < std::min(a.height, b.height); ++y)
                for (int32_t x = 0; x < std::min(a.width, b.width); ++x) {
                    // Only a pixel that differs is looked up in the rings.
                    const uint32_t pa = a.pixels[static_cast<size_t>(y) * a.width + x];
                    const uint32_t pb = b.pixels[static_cast<size_t>(y) * b.width + x];
                    if (pa == pb || TQTest::IsCloseColor(pa, pb, 4))
                        continue;
                    const bool ring =
                        std::any_of(std::begin(focused), std::end(focused), [&](const SkinGen::Rect& r) {
                            return x >= (r.x - 4) * scale && x < (r.x + r.w + 4) * scale &&
                                   y >= (r.y - 4) * scale && y < (r.y + r.h + 4) * scale;
                        });
                    count += ring ? 0 : 1;
                }
            return count;
        };
        TQTest::MovePointer(window.BarX(), window.placed.client.y + below, session.Program().Display());
        const TQTest::Screenshot closed =
            session.SettledShot(EditorSession::ControlRect("presetName/textBox"));
        session.ClickControl(id);
        TQTest::Screenshot open;
        ASSERT_TRUE(WaitUntil([&] {
            return session.Program().Screenshot(session.MainWindow(), open) && differing(open, closed) > 2000;
        })) << session.Failure("the menu or list shows open");
        ASSERT_NO_FATAL_FAILURE(window.PressTrack(below));
        const TQTest::Screenshot after =
            session.SettledShot(EditorSession::ControlRect("presetName/textBox"));
        session.Shot(std::string("bar-pressed-") + (id[0] == 'm' ? "menu" : "list"));
        EXPECT_EQ(FindOffset(window.origin, after, 0, window.range, window.bar).y, 0)
            << "the press on the bar scrolls nothing";
        EXPECT_LT(differing(after, closed), 200)
            << session.Failure("the press on the bar closes what was open");
    }
    EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0));
}

// On a small screen the user makes the window smaller, its bottom right
// corner to 700, 420, at the top of the skin and scrolled down: the window
// takes the size it was given either way. Under openbox the hand drags the
// frame's corner; without a window manager the size is set on the window as
// a window manager sets it, and nothing else sets it again: a size the
// program asks for in its answer is what shows (openbox, which holds the
// size of a drag it makes, covered a scrolled root asking for the size plus
// its offset).
TEST_F(MainWindowFitGuiTest, AResizeMadeWhileScrolledHolds) {
    constexpr int32_t kCornerX = 700;
    constexpr int32_t kCornerY = 420;
    const struct {
        bool windowManager;
        int32_t notches;
    } rows[] = {{true, 0}, {true, 2}, {false, 0}, {false, 2}};
    for (const auto& row : rows) {
        if (row.windowManager && SkipWithoutWindowManager())
            continue;
        const std::string what = std::string(row.windowManager ? "openbox, " : "no window manager, ") +
                                 (row.notches == 0 ? "at the top" : "scrolled down");
        SCOPED_TRACE(what);
        // A home of its own: the window's placement one row stored would be
        // the next one's.
        EditorSession session({"standard", "", 1, 1366, 768}, std::string("resize-") +
                                                                  (row.windowManager ? "openbox-" : "bare-") +
                                                                  std::to_string(row.notches));
        ScrolledWindow window(session);
        ASSERT_NO_FATAL_FAILURE(window.Start(row.windowManager));
        ASSERT_NO_FATAL_FAILURE(window.Wheel(5, row.notches));
        if (row.notches > 0) {
            ASSERT_GT(window.Shown([](const Offset& shown) { return shown.y > 0; }).y, 0);
        }
        void* display = session.Program().Display();
        const Placed& placed = window.placed;
        if (row.windowManager) {
            ASSERT_NO_FATAL_FAILURE(DragTheFramesCorner(session, placed, kCornerX, kCornerY));
        } else {
            ASSERT_EQ(placed.FrameWidth(), placed.client.width) << "no frame without a window manager";
            TQTest::ResizeWindow(session.MainWindow(), kCornerX - placed.client.x, kCornerY - placed.client.y,
                                 display);
        }
        const std::optional<Placed> resized = SettledPlacement(session);
        ASSERT_TRUE(resized) << session.Failure("the window settles after the resize");
        session.Shot("resized-" + std::to_string(row.notches));
        std::printf("%s: %s\n", what.c_str(), (std::ostringstream() << *resized).str().c_str());
        std::fflush(stdout);
        EXPECT_NEAR(resized->FrameX() + resized->FrameWidth(), kCornerX, 2) << what << ": " << *resized;
        EXPECT_NEAR(resized->FrameY() + resized->FrameHeight(), kCornerY, 2) << what << ": " << *resized;
        EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0));
    }
}

// The program's own skin at high density on a 1,600 x 1,200 screen, with
// openbox and without: the window is held to the work area and opens at the
// top left of its skin (the menu bar and the logo in view), both thumbs at
// the start of their tracks.
TEST_F(MainWindowFitGuiTest, AHeldWindowOpensAtTheTopLeftOfItsSkin) {
    const Density density{"high", "144", 2, 1600, 1200};
    for (const bool windowManager : {false, true}) {
        if (windowManager && SkipWithoutWindowManager())
            continue;
        const char* what = windowManager ? "openbox" : "no window manager";
        SCOPED_TRACE(what);
        EditorSession session(density, windowManager ? "top-left-openbox" : "top-left-bare");
        ASSERT_NO_FATAL_FAILURE(session.Start(false, windowManager));
        const std::optional<Placed> placed = SettledPlacement(session);
        ASSERT_TRUE(placed) << session.Failure("the window settles");
        ExpectInside(*placed, ScreenWorkArea(session), what);
        ASSERT_TRUE(session.SyncPaint("the window is painted"));
        const TQTest::Screenshot shot = session.Shot("opened");
        const int32_t bar = TQ::WindowViewport::BarThickness(144);
        // The thumbs' fill at the very start of each track.
        const uint32_t thumb = shot.At(shot.width - bar / 2, 1);
        EXPECT_TRUE(TQTest::IsCloseColor(shot.At(1, shot.height - bar / 2), thumb, 4))
            << session.Failure("the window opens scrolled to the left edge of its skin");
        EXPECT_TRUE(TQTest::IsCloseColor(thumb, 0x85878C, 4))
            << session.Failure("the window opens scrolled to the top of its skin");
        EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0));
    }
}

// Sizes asked for from outside the program within its limits (a tiling
// window manager, a script's xdotool windowsize), smaller than the skin and
// back to its size, with openbox and without (where nothing but the program
// could put a size back), at the top of the skin and scrolled down a page:
// each holds at the first request.
TEST_F(MainWindowFitGuiTest, ASizeAskedForFromOutsideHoldsAtTheFirstRequest) {
    struct Asked {
        int32_t width;
        int32_t height;
    };
    constexpr Asked kAsked[] = {{800, 500}, {1166, 743}, {700, 400}, {1166, 743}, {900, 600}, {1000, 700}};
    for (const bool windowManager : {false, true}) {
        if (windowManager && SkipWithoutWindowManager())
            continue;
        for (const bool scrolled : {false, true}) {
            const std::string what = std::string(windowManager ? "openbox" : "no window manager") +
                                     (scrolled ? ", scrolled down" : ", at the top");
            SCOPED_TRACE(what);
            EditorSession session({"standard", "", 1, 1366, 768}, std::string("asked-size-") +
                                                                      (windowManager ? "openbox" : "bare") +
                                                                      (scrolled ? "-scrolled" : "-top"));
            ASSERT_NO_FATAL_FAILURE(session.Start(false, windowManager));
            ASSERT_TRUE(SettledPlacement(session)) << session.Failure("the window settles");
            void* display = session.Program().Display();
            for (size_t index = 0; index < std::size(kAsked); ++index) {
                const Asked& asked = kAsked[index];
                TQTest::ResizeWindow(session.MainWindow(), asked.width, asked.height, display);
                const std::optional<Placed> placed = SettledPlacement(session);
                ASSERT_TRUE(placed) << session.Failure("the window settles after the request");
                EXPECT_EQ(placed->client.width, asked.width)
                    << what << ", request " << index + 1 << " for " << asked.width << "x" << asked.height
                    << ": " << *placed;
                EXPECT_EQ(placed->client.height, asked.height)
                    << what << ", request " << index + 1 << " for " << asked.width << "x" << asked.height
                    << ": " << *placed;
                if (!scrolled || index != 0)
                    continue;
                // A page down the vertical bar's track, below its thumb: the
                // rest of the requests are made while scrolled.
                const int32_t bar = TQ::WindowViewport::BarThickness(96);
                const TQTest::Screenshot top = session.Shot("asked-size-top");
                TQTest::Click(placed->client.x + placed->client.width - bar / 2,
                              placed->client.y + placed->client.height - 3 * bar, 1, display);
                ASSERT_TRUE(session.SyncPaint("the track is pressed"));
                TQTest::Screenshot down;
                ASSERT_TRUE(WaitUntil([&] {
                    return session.Program().Screenshot(session.MainWindow(), down) &&
                           TQTest::CountDifferentPixels(top, down, 4) > 10000;
                })) << session.Failure("the window scrolls down a page");
            }
            EXPECT_EQ(session.Program().Close(session.MainWindow()), std::optional<int>(0));
        }
    }
}

// At the shipped skin's least size (400 x 60, no window manager: nothing
// else places the pop-up) the File menu opened from the bar shows whole on
// the screen past the window's bottom edge, in a pop-up of its own: every
// row painted within the screen, and a click on Exit there ends the program,
// however long the program takes between its press and its release.
TEST_F(MainWindowFitGuiTest, AMenuShowsWholePastASmallWindowsEdge) {
    EditorSession session({"standard", "", 1, 1366, 768}, "menu-past-edge");
    ASSERT_NO_FATAL_FAILURE(session.Start(false, false));
    ASSERT_TRUE(SettledPlacement(session)) << session.Failure("the window settles");
    void* display = session.Program().Display();
    TQTest::ResizeWindow(session.MainWindow(), 400, 60, display);
    const std::optional<Placed> small = SettledPlacement(session);
    ASSERT_TRUE(small && small->client.width == 400 && small->client.height == 60)
        << session.Failure("the window takes 400 x 60");
    session.ClickControl("menu.File");
    const unsigned long popup = session.Program().WaitForWindow("TQPopupSurface", 20000);
    ASSERT_NE(popup, 0u) << session.Failure("the File menu shows past the window's edge");
    const SkinGen::Rect first = EditorSession::MenuRowRect(kSendProgramToRam);
    const SkinGen::Rect exit = EditorSession::MenuRowRect(kExit);
    const auto rect = session.Program().WindowRect(popup);
    ASSERT_TRUE(rect);
    std::printf("the pop-up: %dx%d at %d,%d\n", rect->width, rect->height, rect->x, rect->y);
    std::fflush(stdout);
    // Every row, from the first to Exit (their middles, where a click goes),
    // within the pop-up and the screen.
    EXPECT_LE(rect->y, small->client.y + first.y + first.h / 2) << "the first row shows";
    EXPECT_GT(rect->y + rect->height, small->client.y + exit.y + exit.h / 2) << "Exit's row shows";
    EXPECT_GE(rect->x, 0);
    EXPECT_GE(rect->y, 0);
    EXPECT_LE(rect->x + rect->width, 1366);
    EXPECT_LE(rect->y + rect->height, 768);
    // Exit's row is painted on the screen: its text differs from its fill.
    const int32_t exitTop = small->client.y + exit.y - rect->y;
    int32_t lit = 0;
    WaitUntil([&] {
        TQTest::Screenshot shot;
        if (!session.Program().Screenshot(popup, shot))
            return false;
        lit = 0;
        for (int32_t y = std::max(0, exitTop); y < std::min(shot.height, exitTop + exit.h); ++y)
            for (int32_t x = 0; x < shot.width; ++x)
                lit += TQTest::IsCloseColor(shot.At(x, y), shot.At(0, exitTop), 24) ? 0 : 1;
        return lit > 20;
    });
    EXPECT_GT(lit, 20) << session.Failure("Exit's text shows on the screen");
    // A click on Exit, where the screen shows it, ends the program. The
    // press is handled before the release comes: a press that took the
    // keyboard focus to the pop-up would have the window close its menu
    // when the focus left, and the release would find nothing to choose.
    TQTest::MovePointer(small->client.x + exit.x + 40, small->client.y + exit.y + exit.h / 2, display);
    TQTest::PressButton(1, true, display);
    ASSERT_TRUE(session.Sync("the press on Exit is handled"));
    TQTest::PressButton(1, false, display);
    EXPECT_EQ(session.Program().Wait(60000), std::optional<int>(0))
        << session.Failure("Exit clicked past the window's edge ends the program");
}

} // namespace
} // namespace EndToEnd
