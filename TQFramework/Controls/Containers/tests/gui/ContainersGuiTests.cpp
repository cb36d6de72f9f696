// Containers in real framework windows on an X display (Xvfb in CI): a dialog
// shown modally over a main window through the test application's dialog
// windows, which a click on its "No" button ends with 7 while a click on the
// main window reaches none of its controls; and a scroll view with both bars,
// scrolled, whose screen shows what an offscreen rendering of the same tree
// shows.
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQTest::Containers {
namespace {

[[maybe_unused]] const bool kContainersGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kContainersGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using BasicControls::ButtonLookRgb;
using BasicControls::kChannelRgb;
using BasicControls::kGroundRgb;

class ContainersGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        RegisterContainerClasses(harness);
        // The pointer away from the windows: no look shows hover.
        MovePointer(0, 0);
    }
    void TearDown() override {
        harness.App().dialogWindows = nullptr;
        if (window && window->GetRootWindow())
            window->GetRootWindow()->SetRootControl(nullptr);
        window.reset();
        PumpPending();
        Platform::GtkRuntime::ResetQuitForTests();
    }

    // Loads descriptor and shows its root control "main" in a window of
    // width x height at (40, 40).
    void ShowMain(const std::string& descriptor, int32_t width, int32_t height) {
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(descriptor, &error), S_OK) << error;
        window = OpenControlWindow(40, 40, width, height, "containers test");
        ASSERT_TRUE(window);
        root = Make(L"main");
        ASSERT_TRUE(root);
        ASSERT_TRUE(ShowControlTree(*window, root, width, height));
    }
    TQ::RCPtr<TQ::LControl> Make(const wchar_t* name) {
        TQ::LControlFactory& factory = harness.Factory();
        return factory.CreateControl(factory.GetControlDescriptor(name, nullptr), nullptr);
    }
    static TQ::PointT<int32_t> OnScreen(TQ::OSWindow& of, int32_t x, int32_t y) {
        TQ::PointT<int32_t> screen;
        return of.ClientToScreen(screen, TQ::PointT<int32_t>(x, y));
    }

    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    TQ::RCPtr<TQ::LControl> root;
};

TEST_F(ContainersGuiTest, AModalDialogAnswersItsButtonAndKeepsItsParentOut) {
    // The main window holds "parentButton"; the dialog (220 x 60) "Yes",
    // "No" and "Cancel".
    const std::string dialogButtons =
        SubControl("buttonCancel", "Framework.Button", "Arrow", 150, 20, 60, 20) + ", " +
        SubControl("buttonNo", "Framework.Button", "Arrow", 80, 20, 60, 20) + ", " +
        SubControl("buttonYes", "Framework.Button", "Arrow", 10, 20, 60, 20);
    ShowMain(ContainerDescriptor(260, 200,
                                 SubControl("parentButton", "Framework.Button", "Arrow", 20, 20, 80, 30),
                                 ScrollViewSkinJson("Framework.Dialog", "Dialog", dialogButtons, false),
                                 ", " + SubControl("dialog", "Framework.Dialog", "Dialog", 0, 0, 220, 60)),
             260, 200);
    window->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); })) << "the main window is the active one";
    const TQ::RCPtr<TQ::LControl> parentButton = root->FindChildByName(L"parentButton");
    const TQ::RCPtr<NotificationRecorder> parentNotices = NotificationRecorder::Create();
    parentNotices->RegisterNotification(parentButton.Get(), L"NID_MOUSE_DOWN");
    parentNotices->RegisterNotification(parentButton.Get(), L"NID_LEFT_CLICK");
    const TQ::RCPtr<TQ::LDialog> dialog(dynamic_cast<TQ::LDialog*>(Make(L"dialog").Get()));
    ASSERT_TRUE(dialog);

    bool parentDisabled = false;
    size_t parentNoticesMeanwhile = 99;
    ScreenComparison dialogPictures;
    harness.App().dialogWindows = [&](const TQ::RCPtr<TQ::LControl>& control, uint32_t) {
        return RunDialogWindow(control, [&](TQ::OSWindow& dialogWindow) {
            parentDisabled = !window->GetHost()->IsEnabled();
            // The parent's button lies beside the dialog, which stands at
            // (40, 40) of the main window's client area.
            const TQ::PointT<int32_t> parent = OnScreen(*window, 30, 30);
            Click(parent.x, parent.y);
            PumpPending();
            parentNoticesMeanwhile = parentNotices->Count();
            dialogPictures = AwaitScreenShowingOffscreen(dialogWindow, "ContainersModalDialog");
            const TQ::PointT<int32_t> no = OnScreen(dialogWindow, 110, 30);
            Click(no.x, no.y);
        });
    };
    EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultNo);
    EXPECT_TRUE(parentDisabled) << "the main window takes no input while the dialog runs";
    EXPECT_EQ(parentNoticesMeanwhile, 0u) << "the click on the main window reached none of its controls";
    EXPECT_EQ(dialogPictures.differing, 0);
    ASSERT_EQ(dialogPictures.screen.width, 220);
    EXPECT_EQ(dialogPictures.screen.At(5, 5), kViewRgb) << "the dialog's own look";
    EXPECT_EQ(dialogPictures.screen.At(180, 30), ButtonLookRgb(TQ::LButton::kOffFocused))
        << "its Cancel button, first in its tab order: the dialog opened with the keyboard focus";
    EXPECT_TRUE(window->GetHost()->IsEnabled()) << "the main window takes input again";
    ASSERT_EQ(harness.App().dialogs.size(), 1u);
    EXPECT_EQ(harness.App().dialogs[0].result, TQ::LDialog::kResultNo);
    parentNotices->UnregisterAll();
}

TEST_F(ContainersGuiTest, AScrolledViewWithBothBarsShowsWhatItsOffscreenRenderingShows) {
    // The view (248 x 248 at (20, 20)) holds content of 400 x 400 with a
    // marker at (100, 100); both bars show, 232 long, the corner 16 x 16.
    const std::string content = ContentChild("content", 0, 0, 400, 400) + ", " +
                                SubControl("marker", "Test.Ground", "Page", 100, 100, 20, 20);
    ShowMain(ContainerDescriptor(300, 300,
                                 SubControl("view", "Framework.ScrollView", "View", 20, 20, 248, 248),
                                 ScrollViewSkinJson("Framework.ScrollView", "View", content) +
                                     PlainSkinJson("Test.Ground", "Page", "Page")),
             300, 300);
    const TQ::RCPtr<TQ::LScrollView> view(
        dynamic_cast<TQ::LScrollView*>(root->FindChildByName(L"view").Get()));
    ASSERT_TRUE(view);
    view->SetAutoClientExtent(TQ::LScrollView::kAutoExtentBoth, 0, 0);
    ASSERT_TRUE(view->IsScrollBarShown(0) && view->IsScrollBarShown(1));
    // 168 to scroll on each axis: 50 across and 60 down.
    view->GetHorizontalBar()->SetValue(50.0 / 168.0);
    view->GetVerticalBar()->SetValue(60.0 / 168.0);
    ASSERT_EQ(view->GetScrollOffset(), TQ::PointT<double>(50, 60));

    const ScreenComparison pictures = AwaitScreenShowingOffscreen(*window, "ContainersScrollView");
    ASSERT_EQ(pictures.screen.width, 300);
    ASSERT_EQ(pictures.offscreen.width, 300);
    EXPECT_EQ(pictures.differing, 0);
    // Thumbs of 116 (232 / 400 of the 200 channel): the horizontal one 25
    // into its channel (50 / 168 of 84), the vertical one 30 (60 / 168).
    const struct {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    } probes[] = {
        {5, 5, kGroundRgb, "the ground"},
        {40, 200, kContentRgb, "the content"},
        {80, 70, kPageRgb, "the marker, moved by the offset"},
        {110, 120, kContentRgb, "where the marker was"},
        {260, 260, kCornerRgb, "the corner"},
        {260, 28, ButtonLookRgb(TQ::LButton::kOff), "the vertical bar's upper arrow"},
        {260, 50, kChannelRgb, "the vertical channel above its thumb"},
        {260, 120, ButtonLookRgb(TQ::LButton::kOff), "the vertical thumb"},
        {260, 200, kChannelRgb, "the vertical channel below its thumb"},
        {50, 260, kChannelRgb, "the horizontal channel before its thumb"},
        {120, 260, ButtonLookRgb(TQ::LButton::kOff), "the horizontal thumb"},
        {220, 260, kChannelRgb, "the horizontal channel after its thumb"},
    };
    for (const auto& probe : probes) {
        EXPECT_EQ(pictures.offscreen.At(probe.x, probe.y), probe.rgb) << probe.what;
        EXPECT_EQ(pictures.screen.At(probe.x, probe.y), probe.rgb) << probe.what;
    }
}

} // namespace
} // namespace TQTest::Containers
