// The editor driver on a real X display (Xvfb in CI): the real program runs
// in the test process with its embedded skin, its main window is found by
// its root control's name, a page tab clicked by its name path shows the
// accent bar, and the About box shown modally from the program's own skin
// closes with its CLOSE button, text is typed into a field of the key-curve
// dialog, and a dialog the steps leave open is ended by the driver, as is a
// window a step leaves open; a click waits for a window that covers its
// control to go, and returns once the program took it; the pictures leave
// the windows' stacking as it was; a message box that never gets the
// keyboard focus fails the wait for it instead of holding the test, and so
// does a start that ends in the start-up box.
// Screenshots: test-artifacts/EditorDriver-*.png.
#include "Panel/Main/Application.h"
#include "Platform/Gtk/GtkMessageBoxes.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/gui/GuiTest.h"
#include "testing/gui/ProcessOfItsOwn.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <X11/Xlib.h>
#include <cstdint>
#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool kDriverGuiGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kDriverGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

// The skin's colours the probes look for (the design's palette).
constexpr uint32_t kAccent = 0x38B6C6;
constexpr const wchar_t* kTabs = L"viewDevice/tabControl/buttonHolder/";

class EditorDriverGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};
// A suite of its own for the dialogs' tests, so that each test entry stays
// well inside its time on a loaded machine (every test starts the program).
class EditorDriverDialogGuiTest : public EditorDriverGuiTest {};

// The point of a tab where its accent bar shows when it is on: the middle
// of its bottom row, or of the row above the focus ring of a tab that has
// the keys (a click leaves them on it), in the main window's client
// coordinates.
TQ::PointT<int32_t> AccentBarPoint(const TQ::LControl& tab, bool focused = false) {
    const TQ::PointT<double> at = tab.GetWindowPosition();
    const TQ::RectT<double>& bounds = tab.GetBounds();
    const double row = bounds.height - (focused ? 3 : 1);
    return {static_cast<int32_t>(at.x + bounds.width / 2), static_cast<int32_t>(at.y + row)};
}

TEST_F(EditorDriverGuiTest, TheProgramRunsInTheTestProcessAndAClickedPageTabShowsItsAccentBar) {
    TQTest::EditorDriver driver;
    bool ran = false;
    const int exitCode = driver.Run([&] {
        ran = true;
        TQ::OSWindow* main = driver.FindWindow(L"mainControl");
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main, driver.MainWindow());
        EXPECT_EQ(driver.Windows().size(), 1u);
        EXPECT_EQ(driver.Application()->GetRendererType(), 1) << "the GDI-style renderer";

        const TQ::RCPtr<TQ::LControl> controls =
            TQTest::EditorDriver::FindControl(*main, kTabs + std::wstring(L"controls"));
        const TQ::RCPtr<TQ::LControl> sequencer =
            TQTest::EditorDriver::FindControl(*main, kTabs + std::wstring(L"sequencer"));
        ASSERT_TRUE(controls && sequencer);
        EXPECT_EQ(TQTest::EditorDriver::FindControl(*main, kTabs + std::wstring(L"nothing")), nullptr);

        TQTest::Screenshot before;
        EXPECT_TRUE(TQTest::EditorDriver::KeepScreenshot(*main, "EditorDriver-ControlsPage", &before));
        ASSERT_EQ(before.width, 1166);
        const TQ::PointT<int32_t> controlsBar = AccentBarPoint(*controls);
        const TQ::PointT<int32_t> sequencerBar = AccentBarPoint(*sequencer);
        EXPECT_TRUE(TQTest::IsCloseColor(before.At(controlsBar.x, controlsBar.y), kAccent))
            << std::hex << before.At(controlsBar.x, controlsBar.y);
        EXPECT_FALSE(TQTest::IsCloseColor(before.At(sequencerBar.x, sequencerBar.y), kAccent, 40));

        ASSERT_TRUE(TQTest::EditorDriver::ClickControl(*main, kTabs + std::wstring(L"sequencer")));
        const TQ::PointT<int32_t> focusedBar = AccentBarPoint(*sequencer, true);
        TQTest::Screenshot after;
        EXPECT_TRUE(TQTest::PumpUntil([&] {
            return TQTest::TakeScreenshot(main->GetHost()->GetNativeWindow(), after) && after.width == 1166 &&
                   TQTest::IsCloseColor(after.At(focusedBar.x, focusedBar.y), kAccent);
        })) << "the sequencer tab shows the accent bar inside its focus ring";
        EXPECT_EQ(driver.KeepScreenshots("EditorDriver-SequencerPage"), 1u);
        EXPECT_FALSE(TQTest::IsCloseColor(after.At(controlsBar.x, controlsBar.y), kAccent, 40))
            << "the controls tab lost it";
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(driver.Application(), nullptr);
}

TEST_F(EditorDriverGuiTest, TheAboutBoxShownModallyFromTheProgramsSkinClosesWithItsCloseButton) {
    TQTest::EditorDriver driver;
    int32_t result = 0;
    bool inside = false;
    const int exitCode = driver.Run([&] {
        const TQ::RCPtr<TQ::LAppSkin> skin = driver.Application()->GetControlFactory()->GetCurrentSkin();
        ASSERT_TRUE(skin);
        result = driver.ShowModally(L"dialogAbout", skin, [&](TQ::LControl& dialog, TQ::OSWindow& window) {
            inside = true;
            EXPECT_NE(dynamic_cast<TQ::LDialog*>(&dialog), nullptr);
            EXPECT_EQ(driver.FindWindow(L"dialogAbout"), &window);
            EXPECT_EQ(driver.Windows().size(), 2u);
            EXPECT_EQ(driver.KeepScreenshots("EditorDriver-About"), 2u) << "one picture per window";
            // The main window, covered by the dialog, was raised for its
            // picture: it went back below, where a click on the dialog
            // does not reach it.
            EXPECT_TRUE(TQTest::EditorDriver::IsStackedAbove(window, *driver.MainWindow()))
                << "the pictures left the dialog below the main window";
            EXPECT_TRUE(window.IsModal());
            ASSERT_TRUE(TQTest::EditorDriver::ClickControl(window, L"buttonClose"));
            EXPECT_TRUE(TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000))
                << "CLOSE ends the modal loop";
        });
        EXPECT_EQ(driver.FindWindow(L"dialogAbout"), nullptr) << "the dialog's window went";
        EXPECT_EQ(driver.Windows().size(), 1u);
    });
    EXPECT_TRUE(inside);
    EXPECT_EQ(result, TQ::LDialog::kResultOK) << "ShowModal returned with CLOSE's code";
    EXPECT_EQ(exitCode, 0);
}

// A click into a field gives it the keyboard focus, and typed keys reach it
// (a window whose root refused the focus would pass that on to every field).
TEST_F(EditorDriverDialogGuiTest, AClickedFieldOfTheKeyCurveDialogTakesTheFocusAndTheTypedText) {
    TQTest::EditorDriver driver;
    bool focused = false;
    std::wstring before;
    std::wstring after;
    int32_t result = 0;
    const int exitCode = driver.Run([&] {
        result = driver.ShowModally(L"dialogEditKeyCurve", nullptr, [&](TQ::LControl&, TQ::OSWindow& window) {
            const std::wstring field = L"numericUpDownV2/textBox";
            const TQ::RCPtr<TQ::LControl> box = TQTest::EditorDriver::FindControl(window, field);
            ASSERT_TRUE(box);
            before = box->GetText().ToStdWString();
            ASSERT_TRUE(TQTest::EditorDriver::TypeInto(window, field, "7.5"));
            focused = TQTest::PumpUntil([&] { return box->HasFocus(); }, 2000);
            // The keys travel through the X server: on a busy machine they
            // come after the focus.
            TQTest::PumpUntil([&] { return box->GetText().ToStdWString() != before; }, 5000);
            after = box->GetText().ToStdWString();
            TQTest::EditorDriver::KeepScreenshot(window, "EditorDriver-KeyCurve");
            ASSERT_TRUE(TQTest::EditorDriver::ClickControl(window, L"buttonClose"));
            TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
        });
    });
    EXPECT_TRUE(focused) << "the clicked field took the focus";
    // The field takes what its format allows of the keys (a second decimal
    // point is refused), so the text changed is what shows that they came.
    EXPECT_NE(after, before) << "the typed keys reached the field";
    EXPECT_NE(result, TQTest::EditorDriver::kLeftOpen) << "its CLOSE button closed it";
    EXPECT_GE(result, 0);
    EXPECT_EQ(exitCode, 0);
}

TEST_F(EditorDriverDialogGuiTest, ADialogTheStepsLeaveOpenIsEndedByTheDriverAndAnUnknownNameShowsNothing) {
    TQTest::EditorDriver driver;
    int32_t leftOpen = 0;
    int32_t unknown = 0;
    const int exitCode = driver.Run([&] {
        leftOpen = driver.ShowModally(L"dialogAbout", nullptr, [](TQ::LControl&, TQ::OSWindow&) {});
        unknown = driver.ShowModally(L"noSuchDialog", nullptr, [](TQ::LControl&, TQ::OSWindow&) {
            ADD_FAILURE() << "nothing to act on";
        });
        EXPECT_EQ(driver.Windows().size(), 1u);
    });
    EXPECT_EQ(leftOpen, TQTest::EditorDriver::kLeftOpen);
    EXPECT_EQ(unknown, E_FAIL);
    EXPECT_EQ(exitCode, 0);
}

// A window over the screen point x, y, as a closed message box's frame is
// until its window manager has seen the box go; it goes after goesAfterMs
// (never when negative) or with this.
class Cover {
public:
    Cover(int32_t x, int32_t y, int32_t goesAfterMs) : m_window(gtk_window_new(GTK_WINDOW_POPUP)) {
        gtk_window_set_default_size(GTK_WINDOW(m_window), 60, 40);
        gtk_window_move(GTK_WINDOW(m_window), x - 30, y - 20);
        gtk_widget_show(m_window);
        const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(m_window));
        EXPECT_TRUE(TQTest::PumpUntil([&] { return TQTest::IsWindowAtPoint(xid, x, y); }))
            << "the cover did not come over the point";
        if (goesAfterMs >= 0)
            m_going = g_timeout_add(static_cast<guint>(goesAfterMs), &Cover::Go, this);
    }
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;
    ~Cover() {
        if (m_going != 0)
            g_source_remove(m_going);
        Go(this);
    }

private:
    static gboolean Go(gpointer data) {
        auto* cover = static_cast<Cover*>(data);
        cover->m_going = 0;
        if (cover->m_window != nullptr)
            gtk_widget_destroy(cover->m_window);
        cover->m_window = nullptr;
        return G_SOURCE_REMOVE;
    }

    GtkWidget* m_window;
    guint m_going = 0;
};

TEST_F(EditorDriverDialogGuiTest, AClickWaitsUntilNoWindowCoversTheControlAndFailsWhenOneStays) {
    TQTest::EditorDriver driver;
    bool stayedRefused = false;
    bool closed = false;
    const int exitCode = driver.Run([&] {
        driver.ShowModally(L"dialogAbout", nullptr, [&](TQ::LControl&, TQ::OSWindow& window) {
            const TQ::RCPtr<TQ::LControl> close = TQTest::EditorDriver::FindControl(window, L"buttonClose");
            ASSERT_TRUE(close);
            int32_t x = 0;
            int32_t y = 0;
            ASSERT_TRUE(TQTest::EditorDriver::ScreenCentre(*close, x, y));
            {
                const Cover stays(x, y, -1);
                EXPECT_NONFATAL_FAILURE(stayedRefused =
                                            !TQTest::EditorDriver::ClickControl(window, L"buttonClose"),
                                        "buttonClose of dialogAbout is covered by another window");
            }
            EXPECT_TRUE(window.IsModal()) << "a click on the cover reached CLOSE";
            const Cover goes(x, y, 300);
            ASSERT_TRUE(TQTest::EditorDriver::ClickControl(window, L"buttonClose"));
            closed = TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
        });
    });
    EXPECT_TRUE(stayedRefused) << "the click on a control that stays covered was not refused";
    EXPECT_TRUE(closed) << "the click after the cover went did not reach CLOSE";
    EXPECT_EQ(exitCode, 0);
}

// Holds the presses on a window as a window manager does until it has
// focused the window clicked (a passive grab of its own connection), then
// passes each on to the window after holdMs.
class PressHolder {
public:
    PressHolder(unsigned long window, guint holdMs) : m_display(XOpenDisplay(nullptr)), m_holdMs(holdMs) {
        if (m_display == nullptr)
            return;
        XGrabButton(m_display, AnyButton, AnyModifier, window, False, ButtonPressMask, GrabModeSync,
                    GrabModeAsync, None, None);
        XSync(m_display, False);
        m_watching = g_timeout_add(10, &PressHolder::Watch, this);
    }
    PressHolder(const PressHolder&) = delete;
    PressHolder& operator=(const PressHolder&) = delete;
    ~PressHolder() {
        for (const guint source : {m_watching, m_passing})
            if (source != 0)
                g_source_remove(source);
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    bool IsConnected() const { return m_display != nullptr; }
    // Whether a press was held and has been passed on.
    bool PassedOn() const { return m_passedOn; }

private:
    static gboolean Watch(gpointer data) {
        auto* holder = static_cast<PressHolder*>(data);
        while (XPending(holder->m_display) > 0) {
            XEvent event{};
            XNextEvent(holder->m_display, &event);
            if (event.type == ButtonPress && holder->m_passing == 0)
                holder->m_passing = g_timeout_add(holder->m_holdMs, &PressHolder::PassOn, holder);
        }
        return G_SOURCE_CONTINUE;
    }
    static gboolean PassOn(gpointer data) {
        auto* holder = static_cast<PressHolder*>(data);
        holder->m_passing = 0;
        XAllowEvents(holder->m_display, ReplayPointer, CurrentTime);
        XFlush(holder->m_display);
        holder->m_passedOn = true;
        return G_SOURCE_REMOVE;
    }

    Display* m_display;
    guint m_holdMs;
    guint m_watching = 0;
    guint m_passing = 0;
    bool m_passedOn = false;
};

// A click a window manager holds (it focuses the window first) reaches the
// program before the click returns, so that keys typed next come after it.
TEST_F(EditorDriverDialogGuiTest, AClickReturnsOnceTheProgramTookItThoughAWindowManagerHeldIt) {
    TQTest::EditorDriver driver;
    bool passedOnFirst = false;
    bool closed = false;
    const int exitCode = driver.Run([&] {
        driver.ShowModally(L"dialogAbout", nullptr, [&](TQ::LControl&, TQ::OSWindow& window) {
            auto* widget = static_cast<GtkWidget*>(window.GetHost()->GetNativeWindow());
            const PressHolder holder(gdk_x11_window_get_xid(gtk_widget_get_window(widget)), 300);
            ASSERT_TRUE(holder.IsConnected());
            ASSERT_TRUE(TQTest::EditorDriver::ClickControl(window, L"buttonClose"));
            passedOnFirst = holder.PassedOn();
            closed = TQTest::PumpUntil([&] { return !window.IsModal(); }, 5000);
        });
    });
    EXPECT_TRUE(passedOnFirst) << "the click returned while the press was still held";
    EXPECT_TRUE(closed) << "the click did not reach CLOSE";
    EXPECT_EQ(exitCode, 0);
}

// A modal window that a WhenWindowShows step leaves open fails the test and
// its loop ends, instead of holding the test for ever.
TEST_F(EditorDriverDialogGuiTest, AWindowItsStepLeavesOpenFailsTheTestAndItsLoopEnds) {
    TQTest::EditorDriver driver;
    bool stepRan = false;
    int32_t result = 0;
    const int exitCode = driver.Run([&] {
        EXPECT_NONFATAL_FAILURE(
            result = driver.ShowModally(L"dialogAbout", nullptr,
                                        [&](TQ::LControl&, TQ::OSWindow& window) {
                                            driver.WhenWindowShows(
                                                L"dialogAbout", [&](TQ::OSWindow&) { stepRan = true; }, 1000);
                                            TQTest::PumpUntil([&] { return !window.IsModal(); }, 10000);
                                        }),
            "the window \"dialogAbout\" stayed open after its step");
    });
    EXPECT_TRUE(stepRan);
    EXPECT_EQ(result, TQTest::EditorDriver::kLeftOpen);
    EXPECT_EQ(exitCode, 0);
}

// The server refuses the box the focus, as a window manager may: the focus
// moved after the user's last input (a click). The wait for the box to get
// the keys ends, failing the test with the reason, and the box is answered
// instead of holding the test in its loop.
TEST_F(EditorDriverGuiTest, ABoxThatNeverGetsTheFocusFailsTheWaitSayingSoAndIsAnswered) {
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(other), 120, 80);
    gtk_widget_show(other);
    const unsigned long xid = gdk_x11_window_get_xid(gtk_widget_get_window(other));
    ASSERT_TRUE(TQTest::PumpUntil([&] { return TQTest::IsWindowShown(xid); }));
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(TQTest::GetWindowScreenRect(xid, x, y, width, height));
    TQTest::Click(x + width / 2, y + height / 2);
    TQTest::WaitUntilAfterLastInput();
    TQTest::FocusWindow(xid);

    std::vector<std::string> texts;
    int32_t answer = 0;
    EXPECT_NONFATAL_FAILURE(
        {
            const auto answering = TQTest::EditorDriver::AnswerMessageBoxesWhile(
                Platform::MessageBoxes::kAnswerNo, &texts, 1000);
            Platform::GtkMessageBoxes boxes;
            answer = boxes.Show(nullptr, "Never focused", "Box", Platform::MessageBoxes::kYesNo);
        },
        "a message box did not get the keyboard focus within 1000 ms: \"Never focused\"");
    gtk_widget_destroy(other);
    EXPECT_EQ(answer, Platform::MessageBoxes::kAnswerNo);
    EXPECT_EQ(texts, std::vector<std::string>{"Never focused"});
}

// A start that ends in the start-up box (a skin workspace without the
// program's descriptor) fails the test at once with the box's words and
// closes the box as its user would: the run ends instead of waiting. On a
// workspace: in a process of its own.
TEST_F(EditorDriverGuiTest, AStartUpBoxFailsTheTestQuotingItInsteadOfWaiting) {
    if (TQTest::RanInAProcessOfItsOwn())
        return;
    const TQ::Testing::TempFolder workspace("tq-empty-workspace");
    TQTest::EditorDriver driver;
    driver.Environment().Set("CORDA_SKIN_WORKSPACE", workspace.Path());
    ::testing::TestPartResultArray failures;
    int exitCode = 0;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        exitCode = driver.Run([] { ADD_FAILURE() << "the program reached its main loop"; });
    }
    std::string said;
    for (int i = 0; i < failures.size(); ++i)
        said += std::string(failures.GetTestPartResult(i).message()) + "\n";
    EXPECT_EQ(exitCode, 1) << said;
    EXPECT_NE(said.find("the program showed a box instead of its main window: \""), std::string::npos)
        << said;
    EXPECT_NE(said.find("problems during startup"), std::string::npos) << said;
    EXPECT_NE(said.find(workspace.Path()), std::string::npos) << said;
}

} // namespace
