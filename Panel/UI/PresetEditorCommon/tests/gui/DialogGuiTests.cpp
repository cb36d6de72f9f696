// The dialogs in real modal windows on an X display (Xvfb in CI), driven
// with XTest as a user would: the key-curve dialog takes a typed value,
// sends the curve to the virtual controller and closes on Escape; the About
// box opens the support page from its button and closes on Escape. Each
// window is photographed (test-artifacts/KeyCurveDialog.png, AboutDialog.png).
#include "Panel/UI/PresetEditorCommon/tests/DialogTestSupport.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace DialogTesting {
namespace {

[[maybe_unused]] const bool kDialogGuiGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kDialogGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

class DialogGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        controller = TQ::Testing::VirtualController::PlugInto(*ports);
        std::string error;
        factory =
            AppTesting::MakeDescriptorFactory(L"Dialog GUI test", DialogsDescriptorJson(), loader, error);
        ASSERT_TRUE(factory) << error;
        app = std::make_unique<LApplication>(AppTesting::TestServices(ports, clock, versionInfo));
        app->SetControlFactory(factory);
        ASSERT_EQ(app->RunApplicationStartup(), S_OK);
        RegisterFrameworkClasses(*factory);
        ASSERT_EQ(app->CreateMainWindow(LApplication::kRendererType), S_OK);
        app->ShowMainOSWindow();
        ASSERT_TRUE(TQTest::PumpUntil([this] { return app->GetActiveRootWindow() != nullptr; }))
            << "the main window is active";
    }
    void TearDown() override {
        app.reset();
        factory = nullptr;
        TQTest::PumpPending();
        Platform::GtkRuntime::ResetQuitForTests();
    }

    // Runs script from the dialog's modal loop once its window shows,
    // with the window; then shows the dialog and answers its result.
    int32_t RunShown(TQ::LDialog& dialog, const std::function<void(TQ::OSWindow&)>& script) {
        TQTest::RunFromMainLoop([this, &dialog, script] {
            TQ::OSWindow* window = nullptr;
            const bool shown = TQTest::PumpUntil([&] {
                if (app->GetRootWindows().size() != 2)
                    return false;
                window = dynamic_cast<TQ::OSWindow*>(app->GetRootWindows().back()->GetWindowServices());
                return window && window->GetHost()->IsVisible();
            });
            TQTest::PumpPending();
            if (shown)
                script(*window);
            else
                ADD_FAILURE() << "the dialog's window did not show";
            // A script that failed half way leaves no loop running.
            if (!shown || !TQTest::PumpUntil([&] { return !window->GetHost()->IsModal(); }, 3000))
                dialog.Close(-5);
        });
        return dialog.ShowModal();
    }
    // The middle of control on the screen.
    static TQ::PointT<int32_t> OnScreen(TQ::OSWindow& window, const TQ::LControl& control) {
        const TQ::PointT<double> at = control.GetWindowPosition();
        const TQ::RectT<double>& bounds = control.GetBounds();
        TQ::PointT<int32_t> screen;
        window.ClientToScreen(screen, TQ::PointT<int32_t>(static_cast<int32_t>(at.x + bounds.width / 2),
                                                          static_cast<int32_t>(at.y + bounds.height / 2)));
        return screen;
    }
    // A photograph of the window, kept under name, once it shows the card.
    TQTest::Screenshot Photograph(TQ::OSWindow& window, const std::string& name) {
        TQTest::Screenshot shot;
        EXPECT_TRUE(TQTest::PumpUntil([&] {
            return TQTest::TakeScreenshot(window.GetHost()->GetNativeWindow(), shot) && shot.width > 4 &&
                   TQTest::IsCloseColor(shot.At(2, 2), kCardRgb);
        })) << name
            << " shows its card";
        EXPECT_FALSE(shot.Keep(name).empty());
        return shot;
    }

    AppTesting::TemporaryHome home;
    TQTest::FakeDesktop desktop;
    TQTest::FakeClock clock{1000};
    AppTesting::TestVersionInfo versionInfo;
    std::shared_ptr<Platform::MidiLoopbackBackend> ports =
        std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {});
    std::shared_ptr<TQ::Testing::VirtualController> controller;
    TQTest::MemorySkinLoader loader;
    RCPtr<TQ::LControlFactory> factory;
    std::unique_ptr<LApplication> app;
};

TEST_F(DialogGuiTest, TheKeyCurveDialogTakesATypedValueSendsTheCurveAndClosesOnEscape) {
    const RCPtr<LEditKeyCurveDialog> dialog(
        dynamic_cast<LEditKeyCurveDialog*>(app->CreateNamedControl(WString(L"dialogEditKeyCurve")).Get()));
    ASSERT_TRUE(dialog);
    bool ran = false;
    const int32_t result = RunShown(*dialog, [&](TQ::OSWindow& window) {
        const TQTest::Screenshot shot = Photograph(window, "KeyCurveDialog");
        // The graph's field, away from the curve and the points.
        EXPECT_TRUE(TQTest::IsCloseColor(shot.At(16 + 20, 16 + 130), kGraphRgb))
            << std::hex << shot.At(36, 146);
        ASSERT_TRUE(TQTest::PumpUntil([&] { return app->GetMidiManager()->IsMidiDeviceConnected(); }));
        // V2 typed over with a value above V1, committed with Return.
        const TQ::PointT<int32_t> v2 =
            OnScreen(window, *dialog->GetField(LEditKeyCurveDialog::kV2)->GetTextBox());
        TQTest::Click(v2.x, v2.y);
        TQTest::PressKeys("End");
        for (int i = 0; i < 6; ++i)
            TQTest::PressKeys("BackSpace");
        TQTest::PressKeys("9");
        TQTest::PressKeys("9");
        TQTest::PressKeys("Return");
        TQTest::PumpPending();
        EXPECT_EQ(dialog->GetField(LEditKeyCurveDialog::kV2)->GetTextBox()->GetText().ToStdWString(),
                  L"95.9");
        const TQ::PointT<int32_t> send =
            OnScreen(window, *dialog->FindChildByName(WString(LEditKeyCurveDialog::kSendButtonName)));
        TQTest::Click(send.x, send.y);
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !desktop.messageBoxes.shown.empty(); }));
        TQTest::PressKeys("Escape");
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, TQ::LDialog::kResultCancel);
    EXPECT_EQ(app->GetRootWindows().size(), 1u);
    ASSERT_TRUE(controller->WaitForReceived(TQ::Testing::ControllerMessageKind::KeyCurve, 1,
                                            std::chrono::seconds(5)));
    EXPECT_EQ(controller->GetKeyCurves().back(), (TQ::Testing::KeyCurveSettings{960, 959, 80, 28, 9}));
    ASSERT_EQ(desktop.messageBoxes.shown.size(), 1u);
    EXPECT_EQ(desktop.messageBoxes.shown[0].caption, kSuccessCaption);
}

TEST_F(DialogGuiTest, TheAboutBoxOpensTheSupportPageAndClosesOnEscape) {
    const RCPtr<LAboutDlg> about(
        dynamic_cast<LAboutDlg*>(app->CreateNamedControl(WString(L"dialogAbout")).Get()));
    ASSERT_TRUE(about);
    bool ran = false;
    const int32_t result = RunShown(*about, [&](TQ::OSWindow& window) {
        Photograph(window, "AboutDialog");
        const TQ::PointT<int32_t> support = OnScreen(window, *about->GetSupportButton());
        TQTest::Click(support.x, support.y);
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !desktop.launcher.opened.empty(); }));
        EXPECT_TRUE(window.GetHost()->IsVisible()) << "the dialog stays open";
        TQTest::PressKeys("Escape");
        ran = true;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(result, TQ::LDialog::kResultCancel);
    EXPECT_EQ(desktop.launcher.opened, (std::vector<std::string>{kSupportAddress}));
}

} // namespace
} // namespace DialogTesting
