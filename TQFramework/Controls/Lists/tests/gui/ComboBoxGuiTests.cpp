// A combo box in a real framework window on an X display (Xvfb in CI), used
// through XTest as a user does: a press on the field, the pointer moved over
// the list's second row and released there chooses that item once and hides
// the list; and the open list, drawn below the field and outside it, shows on
// screen what an offscreen rendering of the same tree shows.
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQTest::Combos {
namespace {

[[maybe_unused]] const bool kComboGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kComboGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQ::RCPtr;

// The field (120 x 20) at (20, 20) of a window of 260 x 160; its list of
// three rows of 20 opens below it, at (20, 40).
constexpr int32_t kWidth = 260;
constexpr int32_t kHeight = 160;
constexpr int32_t kComboX = 20;
constexpr int32_t kComboY = 20;
constexpr int32_t kListY = kComboY + 20;

class ComboBoxGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        harness.App().realCursors = true;
        RegisterComboClasses(harness);
        Lists::RowTemplate row;
        // Row widths are measured by the renderer that draws.
        row.font = Lists::kCairoRowFont;
        const std::string record = SubControl("combo", "Framework.ComboBox", "Combo", kComboX, kComboY, 120,
                                              20, ItemStrings({"OFF", "ON", "AUTO"}));
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(
                      Lists::ListDescriptor(kWidth, kHeight, record, row, ComboSkinJson({})), &error),
                  S_OK)
            << error;
        window = OpenControlWindow(40, 40, kWidth, kHeight, "combo box test");
        ASSERT_TRUE(window);
        harness.App().SetMeasurementRenderer(window->GetRootWindow()->GetRenderer());
        const RCPtr<TQ::LControl> root =
            ShowNamedControl(*window, harness.Factory(), L"main", kWidth, kHeight);
        ASSERT_TRUE(root);
        combo = RCPtr<TQ::LComboBox>(dynamic_cast<TQ::LComboBox*>(root->FindChildByName(L"combo").Get()));
        ASSERT_TRUE(combo && combo->GetListBox());
        window->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); })) << "the window is the active one";
        notices = NotificationRecorder::Create();
        notices->RegisterNotification(combo.Get(), TQ::LComboBox::kSelectionChangeNotification);
    }
    void TearDown() override {
        if (notices)
            notices->UnregisterAll();
        combo = nullptr;
        harness.App().SetMeasurementRenderer(nullptr);
        CloseControlWindow(window);
    }
    void MoveTo(int32_t x, int32_t y) {
        const TQ::PointT<int32_t> screen = ScreenPointOf(*window, x, y);
        MovePointer(screen.x, screen.y);
        PumpPending();
    }

    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    RCPtr<TQ::LComboBox> combo;
    RCPtr<NotificationRecorder> notices;
};

TEST_F(ComboBoxGuiTest, APressDraggedOverTheSecondRowAndReleasedThereChoosesIt) {
    ASSERT_EQ(combo->GetSelectedIndex(), 0);
    MoveTo(kComboX + 40, kComboY + 10);
    PressButton(1, true);
    ASSERT_TRUE(PumpUntil([&] { return combo->IsDropDownOpen(); })) << "the press opens the list";
    EXPECT_TRUE(combo->GetListBox()->HasCapture()) << "the list takes the press over";
    MoveTo(kComboX + 40, kListY + 25);
    MoveTo(kComboX + 45, kListY + 30);
    ASSERT_TRUE(PumpUntil([&] { return combo->GetListBox()->IsItemSelected(1); }))
        << "the row under the pointer";
    PressButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !combo->IsDropDownOpen(); })) << "the release hides the list";
    EXPECT_EQ(combo->GetSelectedIndex(), 1);
    EXPECT_EQ(combo->GetText(), TQ::WString(L"ON"));
    PumpPending();
    EXPECT_EQ(notices->Count(), 1u);
}

TEST_F(ComboBoxGuiTest, TheOpenListShowsWhatItsOffscreenRenderingShows) {
    // The pointer away from the field and the list: no look shows hover.
    MoveTo(kWidth - 10, kHeight - 10);
    combo->SetFocus(true);
    ASSERT_EQ(combo->ShowDropDown(true), S_OK);
    ASSERT_TRUE(combo->IsDropDownOpen());
    ASSERT_EQ(combo->GetListBox()->GetWindowPosition(), TQ::PointT<double>(kComboX, kListY));

    const ScreenComparison pictures = AwaitScreenShowingOffscreen(*window, "ComboBoxOpenList");
    ASSERT_EQ(pictures.screen.width, kWidth);
    ASSERT_EQ(pictures.screen.height, kHeight);
    ASSERT_EQ(pictures.offscreen.width, kWidth);
    EXPECT_EQ(pictures.differing, 0);
    // Each row's right end holds no text.
    const int32_t rowRight = kComboX + 95;
    const struct {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    } probes[] = {
        {5, 5, BasicControls::kGroundRgb, "the ground"},
        {kComboX + 110, kComboY + 10, ComboLookRgb(TQ::LComboBox::kLookOpenFocused), "the open field"},
        {rowRight, kListY + 10, Lists::RowLookRgb(TQ::LListBoxItem::kSelected),
         "the chosen row, highlighted"},
        {rowRight, kListY + 30, Lists::RowLookRgb(TQ::LListBoxItem::kUnselected), "the second row"},
        {rowRight, kListY + 50, Lists::RowLookRgb(TQ::LListBoxItem::kUnselected), "the third row"},
        {rowRight, kListY + 65, BasicControls::kGroundRgb, "the ground below the list"},
    };
    for (const auto& probe : probes) {
        EXPECT_EQ(pictures.offscreen.At(probe.x, probe.y), probe.rgb) << probe.what;
        EXPECT_EQ(pictures.screen.At(probe.x, probe.y), probe.rgb) << probe.what;
    }
}

} // namespace
} // namespace TQTest::Combos
