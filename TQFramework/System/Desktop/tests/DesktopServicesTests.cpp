/*
 * Checks how the application base shows message boxes and works out the screen density. Each
 * application test builds the app on a fake clock and calls it directly. A FakeDesktop declared in
 * the test supplies the boxes and the screen the app then asks, with scripted answers and a record
 * of what was shown. Where none has been declared yet, the test checks the answer given without a
 * back end. The last test calls the density rule itself, with no application.
 */
#include "Platform/Gtk/GtkScreenInfo.h"
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "testing/FakeClock.h"
#include "testing/TempFolder.h"
#include "testing/ui/FakeDesktop.h"
#include "testing/ui/FakeHostWindow.h"

#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace TQ {
namespace {

// The application base: message boxes and density from its own code.
class DesktopPlainApp : public LFrameworkApp {
public:
    explicit DesktopPlainApp(Platform::Clock& clock) : LFrameworkApp(clock) {}
};

TEST(DesktopMessageBox, TheBoxGoesToTheBackEndModalToTheActiveWindow) {
    TQTest::FakeClock clock;
    DesktopPlainApp app(clock);
    TQTest::FakeDesktop desktop;
    // Only the address matters: it plays the toolkit window, and the box must carry it as its
    // parent.
    int nativeWindow = 0;
    OSWindow host(TQTest::FakeHostMaker(&nativeWindow));
    RCPtr<LRootWindow> window(new LRootWindow(nullptr, &host));
    app.AddRootWindow(window);
    Platform::HostMessage focus;
    focus.kind = Platform::HostMessageKind::FocusIn;
    // The focus message is what makes the host's window the active one; the next test sends none
    // and gets a null parent.
    host.OnHostMessage(focus);
    desktop.messageBoxes.answers = {Platform::MessageBoxes::kAnswerNo};
    EXPECT_EQ(app.ShowMessageBox(L"Save changes to \u00abLead\u00bb?", L"Corda One", 0x23), 7);
    ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
    const auto& shown = desktop.messageBoxes.shown[0];
    EXPECT_EQ(shown.text, "Save changes to \xc2\xabLead\xc2\xbb?");
    EXPECT_EQ(shown.caption, "Corda One");
    EXPECT_EQ(shown.style, 0x23u);
    EXPECT_EQ(shown.parent, &nativeWindow) << "the host's toolkit window";
    // The app is declared before the host and so outlives it; the window that points at the host
    // leaves the app's list first.
    app.RemoveRootWindow(window.Get());
    window->ReleaseReferences();
}

TEST(DesktopMessageBox, TheProgramFileManagersErrorBoxAnswersOk) {
    // The program-file manager's boxes use style 0x10: OK with the error icon.
    TQTest::FakeClock clock;
    DesktopPlainApp app(clock);
    TQTest::FakeDesktop desktop;
    EXPECT_EQ(app.ShowMessageBox(L"The file could not be read.", L"Error", 0x10), 1);
    ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes.shown[0].parent, nullptr) << "no active window";
}

TEST(DesktopMessageBox, WithoutABackEndNoBoxIsShown) {
    TQTest::FakeClock clock;
    DesktopPlainApp app(clock);
    // 0 is none of the button answers expected elsewhere, such as 1 for OK or 7 for No, so a
    // caller can tell that nothing was asked.
    EXPECT_EQ(app.ShowMessageBox(L"text", L"caption", 0), 0);
}

TEST(DesktopDensity, TheEnvironmentOverridesTheScreen) {
    TQTest::FakeClock clock;
    DesktopPlainApp app(clock);
    TQ::Testing::ScopedEnvironment environment;
    // An empty value counts as no override, so a setting in the tester's own environment cannot
    // decide the result.
    environment.Set("CORDA_DPI", "");
    EXPECT_EQ(app.GetScreenDensity(), 96) << "no screen back end";
    TQTest::FakeDesktop desktop;
    desktop.screen.pixelsPerInch = 120;
    EXPECT_EQ(app.GetScreenDensity(), 120);
    // Only a whole positive number overrides: "144dpi" is not read as 144, and like "0" and "-96"
    // it leaves the screen's 120.
    const struct {
        const char* value;
        int32_t expected;
    } overrides[] = {{"144", 144}, {"192", 192}, {"0", 120}, {"-96", 120}, {"abc", 120}, {"144dpi", 120}};
    for (const auto& row : overrides) {
        environment.Set("CORDA_DPI", row.value);
        EXPECT_EQ(app.GetScreenDensity(), row.expected) << row.value;
    }
}

TEST(DesktopDensity, ScaleAndResolutionCombine) {
    // Scale and resolution do not multiply: scale 2 with 144 gives 192, not 288. 119.6 rounds up
    // to 120, and values of zero or below fall back to 96.
    const struct {
        int32_t scale;
        double resolution;
        int32_t expected;
    } cases[] = {{1, 96.0, 96}, {2, 96.0, 192}, {1, 144.0, 144}, {2, 144.0, 192},
                 {1, -1.0, 96}, {0, 0.0, 96},   {1, 119.6, 120}};
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(Platform::GtkScreenInfo::CombineDensity(cases[i].scale, cases[i].resolution),
                  cases[i].expected)
            << "row " << i;
}

} // namespace
} // namespace TQ
