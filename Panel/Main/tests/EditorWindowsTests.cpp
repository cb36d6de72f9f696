// The editor's windows without a display: the main window's stored
// placement fitted to the desktop, the window a layout's size limits give,
// dialogs held inside the work area and run modally, and pop-ups.
#include "Panel/Main/tests/EditorTestSupport.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowPlacement.h"

#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace AppTesting {
namespace {

using Area = TQTest::FakeHostWindow::Area;

// Placements are stored and looked up by window class, so Save and KeyPath have to be given the
// class the editor's main window uses. With another name the rows below would find nothing to
// restore.
constexpr const wchar_t* kMainClass = L"CordaOnePresetEditorMainWindowClass";

// Right and bottom are edges, not a size: Placement(100, 80, 900, 680) describes a window of 800 x
// 600. The show command is 1 for normal, 2 for minimised and 3 for maximised.
TQ::WindowPlacement Placement(int32_t left, int32_t top, int32_t right, int32_t bottom,
                              int32_t showCommand = 1) {
    TQ::WindowPlacement placement;
    placement.showCommand = showCommand;
    placement.normalLeft = left;
    placement.normalTop = top;
    placement.normalRight = right;
    placement.normalBottom = bottom;
    return placement;
}

// Each look at a window is a full run of the entry, hooked just before its main loop, because the
// host and its records belong to that run.
class EditorWindowsTest : public EditorEntryTest {
protected:
    // Runs the entry and answers what the main window was placed at before
    // the main loop: its frame when a placement was restored, else its client area.
    struct Opened {
        // Empty when the host was given no frame, which is how the tests tell that a stored
        // placement was not used.
        std::optional<Area> frame;
        std::optional<Area> client;
        std::vector<int32_t> shows;
    };
    // The hook writes into this call's local result, so every call installs its own hook before it
    // runs the entry.
    Opened RunAndLook() {
        Opened opened;
        beforeMainLoop = [&](EntryTestApplication&) {
            TQTest::FakeHostWindow* host = MainHost();
            // A failed ASSERT leaves just the hook, not the test: the run goes on and the result
            // stays empty, which the callers' own checks of frame or client then report.
            ASSERT_NE(host, nullptr);
            // The fake host keeps every rectangle it was given. The last one counts, since an
            // earlier one may have been corrected.
            if (!host->frameRects.empty())
                opened.frame = host->frameRects.back();
            if (!host->clientRects.empty())
                opened.client = host->clientRects.back();
            opened.shows = host->shows;
        };
        EXPECT_EQ(Run(), 0);
        return opened;
    }
};

TEST_F(EditorWindowsTest, TheStoredPlacementOpensFittedToTheDesktopAndTheControlsLimits) {
    const EmbeddedTestDescriptor descriptor; // 400 x 60 to 1166 x 799
    // The desktop is 1280 x 1024. A window of 800 x 600 stored at (900, 900) reaches past both
    // edges and moves to 1280 - 800 = 480 and 1024 - 600 = 424, its size kept. The oversized row
    // is 3005 x 2005: cut to the desktop, then held to the layout's maximum of 1166 x 799. A
    // stored frame may lie at top 0, whereas a window placed by its layout starts below the panel.
    const struct {
        const char* what;
        TQ::WindowPlacement stored;
        Area frame;
        int32_t show;
    } rows[] = {
        {"on the desktop: as it was", Placement(100, 80, 900, 680), {100, 80, 800, 600}, 5},
        {"partly left of the screen: at left 0", Placement(-300, 80, 500, 680), {0, 80, 800, 600}, 5},
        {"partly above the screen: at top 0", Placement(100, -40, 900, 560), {100, 0, 800, 600}, 5},
        {"past the right and bottom: against them", Placement(900, 900, 1700, 1500), {480, 424, 800, 600}, 5},
        {"larger than the desktop: cut, then to the limits",
         Placement(-5, -5, 3000, 2000),
         {0, 0, 1166, 799},
         5},
        {"minimised: opens restored", Placement(100, 80, 900, 680, 2), {100, 80, 800, 600}, 5},
        {"maximised: opens maximised", Placement(100, 80, 900, 680, 3), {100, 80, 800, 600}, 3},
    };
    for (const auto& row : rows) {
        // Each row overwrites the value of the row before, under the same key, and has to be
        // stored before the run that reads it.
        ASSERT_TRUE(row.stored.Save(*store, kMainClass)) << row.what;
        const Opened opened = RunAndLook();
        ASSERT_TRUE(opened.frame) << row.what;
        EXPECT_EQ(*opened.frame, row.frame) << row.what;
        // The whole list is compared, so the window must be shown exactly once: a normal show
        // followed by a maximise would fail the row.
        EXPECT_EQ(opened.shows, (std::vector<int32_t>{row.show})) << row.what;
        // The next row runs the entry again in this same process, so the quit state the finished
        // run left in the runtime is reset first.
        Platform::GtkRuntime::ResetQuitForTests();
    }
}

TEST_F(EditorWindowsTest, ABlockThatIsNotAPlacementIsLeftOutAndTheLayoutPlacesTheWindow) {
    const EmbeddedTestDescriptor descriptor;
    // A Win32 WINDOWPLACEMENT takes 44 bytes, so the first two sizes are one byte short and one
    // byte over, and the last is a value that exists but is empty.
    for (const size_t size : {size_t{43}, size_t{45}, size_t{0}}) {
        std::vector<uint8_t> bytes = Placement(100, 80, 900, 680).ToBytes();
        // Shrinking drops bytes from the end and growing appends a zero, so the leading fields
        // stay as they were and the length is what makes the block unfit.
        bytes.resize(size);
        // Written straight to the store, since Save takes a placement and not a block of a chosen
        // length.
        ASSERT_TRUE(store->SetBinary(Platform::kRegistryCurrentUser, TQ::WindowPlacement::KeyPath(kMainClass),
                                     TQ::WindowPlacement::kValueName, bytes));
        const Opened opened = RunAndLook();
        EXPECT_FALSE(opened.frame) << size << " bytes";
        ASSERT_TRUE(opened.client) << size << " bytes";
        EXPECT_EQ(*opened.client, (Area{40, 30, 1166, 799})) << size << " bytes: the layout's rectangle";
        Platform::GtkRuntime::ResetQuitForTests();
    }
}

// A placement that is no rectangle on the screens (written by hand, or left
// by an earlier fault) is ignored: the window opens as its layout says.
TEST_F(EditorWindowsTest, ABrokenStoredPlacementIsIgnoredAndTheLayoutPlacesTheWindow) {
    const EmbeddedTestDescriptor descriptor; // 400 x 60 to 1166 x 799, at 40, 30
    // With these as edges the width is 4294967295, which does not fit 32 bits: a plain int32_t
    // subtraction would overflow before any check of the size could reject it.
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // The inverted row has a width of 100 - 900 = -800. The last row differs from the one at (900,
    // 900) in the test above: that one still overlaps the desktop and is pulled in, while this one
    // touches no screen and is dropped.
    const struct {
        const char* what;
        TQ::WindowPlacement stored;
    } rows[] = {
        {"inverted", Placement(900, 680, 100, 80)},
        {"the whole 32-bit range", Placement(kMin, kMin, kMax, kMax)},
        {"empty", Placement(0, 0, 0, 0)},
        {"off the screens", Placement(5000, 5000, 5800, 5600)},
    };
    for (const auto& row : rows) {
        ASSERT_TRUE(row.stored.Save(*store, kMainClass)) << row.what;
        const Opened opened = RunAndLook();
        EXPECT_FALSE(opened.frame) << row.what;
        ASSERT_TRUE(opened.client) << row.what;
        EXPECT_EQ(*opened.client, (Area{40, 30, 1166, 799})) << row.what << ": the layout's rectangle";
        Platform::GtkRuntime::ResetQuitForTests();
    }
}

TEST_F(EditorWindowsTest, AFixedSizeWindowTakesItsLayoutsSizeWhereverItWasStored) {
    TestDescriptorSpec spec;
    // Minimum equal to maximum fixes the size at 640 x 480. The layout's position is 0, so a frame
    // at (100, 80) can have come from the stored placement alone.
    spec.mainX = {0, 640, 640, 640};
    spec.mainY = {0, 480, 480, 480};
    const EmbeddedTestDescriptor descriptor(spec);
    // One stored size is larger than the fixed one (800 x 600) and one smaller (200 x 120), so
    // both cutting and growing are covered, each keeping the stored top left corner.
    for (const TQ::WindowPlacement& stored : {Placement(100, 80, 900, 680), Placement(100, 80, 300, 200)}) {
        ASSERT_TRUE(stored.Save(*store, kMainClass));
        const Opened opened = RunAndLook();
        ASSERT_TRUE(opened.frame);
        EXPECT_EQ(*opened.frame, (Area{100, 80, 640, 480}));
        Platform::GtkRuntime::ResetQuitForTests();
    }
}

TEST_F(EditorWindowsTest, WithoutAStoredPlacementTheLayoutsRectangleIsFittedToo) {
    TestDescriptorSpec spec;
    // At 900 the right edge would be 2066, so the window moves left to 1280 - 1166 = 114. The top
    // of -20 moves down to 30, where the work area begins, and the bottom at 829 then fits.
    spec.mainX = {900, 1166, 400, 1166};
    spec.mainY = {-20, 799, 60, 799};
    const EmbeddedTestDescriptor descriptor(spec);
    const Opened opened = RunAndLook();
    ASSERT_TRUE(opened.client);
    EXPECT_EQ(*opened.client, (Area{114, 30, 1166, 799})) << "below the panel at the top";
}

TEST_F(EditorWindowsTest, TheMainControlsSizeLimitsDecideWhetherTheWindowCanBeResized) {
    // A limit of 0 means none. The last row's minimum and maximum are equal too, both 0, yet the
    // window stays resizable, so equality alone must not decide it.
    const struct {
        const char* what;
        TestAxis x;
        TestAxis y;
        bool resizable;
    } rows[] = {
        {"the program's: 400 x 60 to 1166 x 799", {0, 1166, 400, 1166}, {0, 799, 60, 799}, true},
        {"minimum equal to maximum", {0, 640, 640, 640}, {0, 480, 480, 480}, false},
        {"no limits", {0, 640, 0, 0}, {0, 480, 0, 0}, true},
    };
    for (const auto& row : rows) {
        TestDescriptorSpec spec;
        spec.mainX = row.x;
        spec.mainY = row.y;
        const EmbeddedTestDescriptor descriptor(spec);
        // Forgets the windows of the row before, so that the first entry below is this run's main
        // window.
        hosts.clear();
        EXPECT_EQ(Run(), 0) << row.what;
        ASSERT_FALSE(hosts.empty()) << row.what;
        EXPECT_EQ(hosts[0].options.resizable, row.resizable) << row.what;
        Platform::GtkRuntime::ResetQuitForTests();
    }
}

// A main control of no size, one pixel or less (its limits applied) makes
// no window anyone can use: the start ends in the box, which names the
// skin's file, the control and its size, and no window shows. A size its
// limits make usable opens as usual.
TEST_F(EditorWindowsTest, AMainControlTooSmallForAWindowEndsInTheBoxThatSaysWhy) {
    // Each side is brought within its limits and to at least 1 pixel, so 0 and -40 both become 1.
    // One side that ends at 1 is enough to refuse the window, as 500 x 1 and 1 x 600 show. The
    // last row's 0 x 0 is raised to 400 x 60 and opens.
    const struct {
        const char* what;
        TestAxis x;
        TestAxis y;
        const char* told; // empty: the window opens
    } rows[] = {
        {"no size, no limits", {0, 0, 0, 0}, {0, 0, 0, 0}, "is 0 x 0 pixels (1 x 1 within its size limits)"},
        {"one pixel, fixed", {0, 1, 1, 1}, {0, 1, 1, 1}, "is 1 x 1 pixels"},
        {"negative width", {0, -40, 0, 0}, {0, 300, 0, 0}, "is -40 x 300 pixels (1 x 300 within"},
        {"no height, fixed", {0, 500, 500, 500}, {0, 0, 0, 0}, "is 500 x 0 pixels (500 x 1 within"},
        {"a large size held to one pixel",
         {0, 800, 0, 1},
         {0, 600, 0, 0},
         "is 800 x 600 pixels (1 x 600 within"},
        {"no size, but a least size", {0, 0, 400, 0}, {0, 0, 60, 0}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TestDescriptorSpec spec;
        spec.mainX = row.x;
        spec.mainY = row.y;
        const EmbeddedTestDescriptor descriptor(spec);
        hosts.clear();
        // The desktop outlives a run, so boxes left from the row before would spoil the count
        // below.
        desktop.messageBoxes.shown.clear();
        bool looped = false;
        beforeMainLoop = [&](EntryTestApplication&) { looped = true; };
        const bool opens = std::string(row.told).empty();
        EXPECT_EQ(Run(), opens ? 0 : 1);
        EXPECT_EQ(looped, opens) << "the main loop runs only with a window";
        if (opens) {
            EXPECT_TRUE(desktop.messageBoxes.shown.empty());
        } else {
            // Has to stop the test when it fails, as the next line reads the first box.
            ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
            const std::string& text = desktop.messageBoxes.shown[0].text;
            EXPECT_NE(text.find("\n\"::Application.dsc\""), std::string::npos) << text;
            EXPECT_NE(text.find("the main control mainControl " + std::string(row.told)), std::string::npos)
                << text;
            EXPECT_NE(text.find("too small for a window"), std::string::npos) << text;
        }
        Platform::GtkRuntime::ResetQuitForTests();
    }
}

// --- Dialogs and pop-ups ----------------------------------------------------------------------

class EditorDialogTest : public EditorEntryTest {
protected:
    // Runs the entry; act runs with the application and its main window's
    // root window before the main loop.
    void RunWith(const std::function<void(EntryTestApplication&, TQ::LRootWindow&)>& act) {
        // Stays false when the hook is not reached or stops at its own ASSERT, so a test whose
        // body was skipped cannot pass unnoticed.
        bool ran = false;
        beforeMainLoop = [&](EntryTestApplication& app) {
            ASSERT_FALSE(app.GetRootWindows().empty());
            // The main window is the active one.
            MainHost()->active = true;
            // The flag above changes the fake host alone. The application hears of the focus
            // through this message, as it would from a real host, and the dialog test then expects
            // this window as the owner.
            Platform::HostMessage focus;
            focus.kind = Platform::HostMessageKind::FocusIn;
            app.GetMainOSWindow()->OnHostMessage(focus);
            act(app, *app.GetRootWindows().front());
            ran = true;
        };
        EXPECT_EQ(Run(), 0);
        EXPECT_TRUE(ran);
    }
    // The window made last, while it lives.
    TQTest::FakeHostWindow& LastHost() { return *hosts.back().host; }
};

TEST_F(EditorDialogTest, ADialogRunsAboveTheMainWindowAndAnswersItsEndModalResult) {
    const EmbeddedTestDescriptor descriptor;
    RunWith([&](EntryTestApplication& app, TQ::LRootWindow& main) {
        const TQ::RCPtr<TQ::LControl> dialog = app.CreateNamedControl(TQ::WString(L"testDialog"));
        ASSERT_TRUE(dialog);
        size_t windowsDuringLoop = 0;
        bool ownerRecordedIt = false;
        const size_t before = hosts.size();
        // The dialog's fake loop ends the dialog with 7, as its OK button would.
        const auto makeHost = services.makeHost;
        app.SetHostMaker(
            [&, makeHost](const Platform::HostWindow::Options& options, Platform::IHostWindowClient& client) {
                std::unique_ptr<Platform::HostWindow> host = makeHost(options, client);
                static_cast<TQTest::FakeHostWindow&>(*host).duringModalLoop = [&] {
                    windowsDuringLoop = app.GetRootWindows().size();
                    // The newest root window is last in the list, so back() is the dialog while
                    // its loop runs.
                    ownerRecordedIt = main.GetModalChild() == app.GetRootWindows().back();
                    app.GetRootWindows().back()->GetWindowServices()->EndModal(7);
                };
                return host;
            });
        EXPECT_EQ(app.ShowDialog(dialog, 1), 7);
        // The wrapper refers to locals of this body, so it must be gone before they are, as the
        // application runs on after the body returns.
        app.SetHostMaker(makeHost);
        EXPECT_EQ(hosts.size(), before + 1);
        const Platform::HostWindow::Options& options = hosts.back().options;
        EXPECT_TRUE(options.dialog);
        EXPECT_FALSE(options.resizable);
        EXPECT_EQ(options.windowClass, "TQFrameworkWindow");
        EXPECT_EQ(options.owner, MainHost()) << "kept above the main window";
        EXPECT_EQ(windowsDuringLoop, 2u);
        EXPECT_TRUE(ownerRecordedIt) << "the owner records the dialog while it runs";
        EXPECT_FALSE(main.GetModalChild()) << "cleared once the dialog ended";
        EXPECT_EQ(app.GetRootWindows().size(), 1u) << "the dialog's window went";
    });
}

TEST_F(EditorDialogTest, TheModalChildIsClearedAndTheDialogGoesWhenTheDialogThrows) {
    const EmbeddedTestDescriptor descriptor;
    RunWith([&](EntryTestApplication& app, TQ::LRootWindow& main) {
        const TQ::RCPtr<TQ::LControl> dialog = app.CreateNamedControl(TQ::WString(L"testDialog"));
        ASSERT_TRUE(dialog);
        const auto makeHost = services.makeHost;
        app.SetHostMaker(
            [&, makeHost](const Platform::HostWindow::Options& options, Platform::IHostWindowClient& client) {
                std::unique_ptr<Platform::HostWindow> host = makeHost(options, client);
                // The exception leaves from inside the modal loop, past the normal end of the
                // dialog, so the owner's record and the window list must be restored during
                // unwinding.
                static_cast<TQTest::FakeHostWindow&>(*host).duringModalLoop = [] {
                    throw std::runtime_error("the dialog failed");
                };
                return host;
            });
        EXPECT_THROW(app.ShowDialog(dialog, 1), std::runtime_error);
        app.SetHostMaker(makeHost);
        EXPECT_FALSE(main.GetModalChild());
        EXPECT_EQ(app.GetRootWindows().size(), 1u);
    });
}

TEST_F(EditorDialogTest, ADialogReachingPastTheWorkAreaIsMovedInsideIt) {
    TestDescriptorSpec spec;
    // On the desktop the dialog would start at 40 + 1150 = 1190 and end at 1490, and vertically at
    // 30 + 900 = 930 and 1130. Held inside the work area it starts at 1280 - 300 = 980 and 1024 -
    // 200 = 824.
    spec.dialogX = {1150, 300, 300, 300}; // the main window's client area starts at (40, 30)
    spec.dialogY = {900, 200, 200, 200};
    const EmbeddedTestDescriptor descriptor(spec);
    RunWith([&](EntryTestApplication& app, TQ::LRootWindow&) {
        const TQ::RCPtr<TQ::LControl> dialog = app.CreateNamedControl(TQ::WString(L"testDialog"));
        ASSERT_TRUE(dialog);
        ASSERT_EQ(app.CreateRootWindow(dialog, false, true, false, false, 0, TQ::WString()), 1);
        const Platform::HostWindow::Options& options = hosts.back().options;
        // The work area: (0, 30) to (1280, 1024).
        EXPECT_EQ(options.x, 980);
        EXPECT_EQ(options.y, 824);
        EXPECT_EQ(options.clientWidth, 300);
        EXPECT_EQ(options.clientHeight, 200);
    });
}

TEST_F(EditorDialogTest, APopUpShowsAtItsPointAndGoesOnceClosed) {
    const EmbeddedTestDescriptor descriptor;
    RunWith([&](EntryTestApplication& app, TQ::LRootWindow&) {
        const TQ::RCPtr<TQ::LControl> first = app.CreateNamedControl(TQ::WString(L"testDialog"));
        ASSERT_EQ(app.ShowPopupWindow(first, 1, 200, 150), S_OK);
        const Platform::HostWindow::Options options = hosts.back().options;
        EXPECT_FALSE(options.dialog);
        EXPECT_EQ(options.owner, nullptr) << "a window of its own";
        EXPECT_FALSE(options.resizable) << "its layout has a fixed size";
        EXPECT_EQ(options.x, 200);
        EXPECT_EQ(options.y, 150);
        // Usable until the second pop-up opens below, which lets the closed window go.
        TQTest::FakeHostWindow& host = LastHost();
        EXPECT_EQ(host.shows, (std::vector<int32_t>{5}));
        EXPECT_EQ(app.GetRootWindows().size(), 2u);
        // Closed by its close box: hidden, and let go when the next one opens.
        app.GetRootWindows()[1]->OnCloseRequest();
        app.PumpNotifications(true); // the close takes effect at the next pump
        EXPECT_FALSE(host.visible);
        const TQ::RCPtr<TQ::LControl> second = app.CreateNamedControl(TQ::WString(L"testDialog"));
        ASSERT_EQ(app.ShowPopupWindow(second, 0, 10, 40), S_OK);
        // The main window and the second pop-up; had the closed one been kept there would be
        // three.
        EXPECT_EQ(app.GetRootWindows().size(), 2u) << "the closed one went";
        EXPECT_EQ(app.ShowPopupWindow(nullptr, 0, 0, 0), E_INVALIDARG);
    });
}

TEST_F(EditorDialogTest, AWindowWithoutADescriptorOrNameThrowsAndAControlByUnknownNameIsNull) {
    const EmbeddedTestDescriptor descriptor;
    RunWith([&](EntryTestApplication& app, TQ::LRootWindow&) {
        // An unknown name is an ordinary answer here, a null control, while making a window from
        // it below is an error that throws.
        EXPECT_FALSE(app.CreateNamedControl(TQ::WString(L"noSuchControl")));
        EXPECT_THROW(
            app.CreateRootWindow(nullptr, true, false, false, false, 0, TQ::WString(L"noSuchControl")),
            std::runtime_error);
        EXPECT_THROW(
            app.CreateRootWindow(nullptr, false, false, false, false, 42, TQ::WString(L"noSuchControl")),
            std::runtime_error);
        // Neither failed attempt may leave a half-made window in the list: the main window alone
        // remains.
        EXPECT_EQ(app.GetRootWindows().size(), 1u);
    });
}

} // namespace
} // namespace AppTesting
