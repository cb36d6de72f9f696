// A list box in a real framework window on an X display (Xvfb in CI): a
// press on the row the view cuts scrolls it into view and the real pointer
// moves onto the row that now shows the item; after a wheel notch the screen
// shows what an offscreen rendering of the same tree shows.
#include "Platform/Gtk/GtkRuntime.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "testing/gui/ControlWindow.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace TQTest::Lists {
namespace {

[[maybe_unused]] const bool kListsGuiGraphics = InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kListsGuiNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

constexpr int32_t kWindowWidth = 300;
constexpr int32_t kWindowHeight = 240;
// The X button numbers of the wheel turned towards the user.
constexpr uint32_t kWheelDown = 5;

class ListsGuiTest : public ::testing::Test {
protected:
    void SetUp() override {
        TQ_DISPLAY_OR_SKIP();
        RegisterListClasses(harness);
        harness.App().warpPointer = true;
        // The pointer away from the window: no row shows hover.
        MovePointer(0, 0);
        RowTemplate row;
        row.font = kCairoRowFont;
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(
                      ListDescriptor(kWindowWidth, kWindowHeight,
                                     ListRecord("list", kListX, kListY, kListWidth, kListHeight), row),
                      &error),
                  S_OK)
            << error;
        window = OpenControlWindow(40, 40, kWindowWidth, kWindowHeight, "list box test");
        ASSERT_TRUE(window);
        root = ShowNamedControl(*window, harness.Factory(), L"main", kWindowWidth, kWindowHeight);
        ASSERT_TRUE(root);
        list = TQ::RCPtr<TQ::LListBox>(dynamic_cast<TQ::LListBox*>(root->FindChildByName(L"list").Get()));
        ASSERT_TRUE(list);
        list->SetItemTexts(NumberedTexts(1000));
        window->SetFocus();
        ASSERT_TRUE(PumpUntil([&] { return window->IsActive(); })) << "the list's window is the active one";
    }
    void TearDown() override {
        list = nullptr;
        root = nullptr;
        if (window)
            CloseControlWindow(window);
        Platform::GtkRuntime::ResetQuitForTests();
    }

    ControlHarness harness;
    std::unique_ptr<TQ::OSWindow> window;
    TQ::RCPtr<TQ::LControl> root;
    TQ::RCPtr<TQ::LListBox> list;
};

TEST_F(ListsGuiTest, APressOnTheCutRowMovesTheRealPointerOntoItsNewRow) {
    // Row 8 starts 160 down a view of 170: the view cuts it.
    const TQ::PointT<int32_t> press = ScreenPointOf(*window, kListX + 60, kListY + 165);
    MovePointer(press.x, press.y);
    PressButton(1, true);
    ASSERT_TRUE(PumpUntil([&] { return list->IsItemSelected(8); })) << "the press reached the list";
    EXPECT_EQ(list->GetTopItem(), 1u) << "one row on";
    ASSERT_EQ(harness.App().cursorMoves.size(), 1u);
    EXPECT_EQ(harness.App().cursorMoves[0], TQ::PointT<int32_t>(press.x, press.y - 20));
    // The X server applies a warp with its input events, which it may not
    // have processed when the next request asks where the pointer is.
    const TQ::PointT<int32_t> moved(press.x, press.y - 20);
    TQ::PointT<int32_t> pointer(-1, -1);
    EXPECT_TRUE(PumpUntil([&] {
        return harness.App().GetPointerPosition(pointer) == S_OK && pointer == moved;
    })) << "the pointer is on the item's new row, not at "
        << pointer.x << "," << pointer.y;
    const TQ::RCPtr<TQ::LListBoxItem> row = list->GetItemControl(7);
    EXPECT_EQ(row->GetText(), TQ::WString(L"Item 8"));
    EXPECT_EQ(window->GetRootWindow()->GetCaptureControl().Get(), static_cast<TQ::LControl*>(row.Get()));
    PressButton(1, false);
    ASSERT_TRUE(PumpUntil([&] { return !window->GetRootWindow()->GetCaptureControl(); }));
    EXPECT_EQ(row->GetActiveLookIndex(), TQ::LListBoxItem::kSelectedHover) << "the pointer stays over it";
}

TEST_F(ListsGuiTest, AfterAWheelNotchTheScreenShowsTheOffscreenRendering) {
    list->SetSelection(4, -1, true);
    const TQ::PointT<int32_t> over = ScreenPointOf(*window, kListX + 60, kListY + 50);
    MovePointer(over.x, over.y);
    PressButton(kWheelDown, true);
    PressButton(kWheelDown, false);
    ASSERT_TRUE(PumpUntil([&] { return list->GetTopItem() > 0; })) << "the wheel reached the list";
    const uint32_t top = list->GetTopItem();
    // Away again, so that no row shows hover in either picture.
    MovePointer(0, 0);
    PumpPending();
    const ScreenComparison pictures = AwaitScreenShowingOffscreen(*window, "ListBoxAfterWheel");
    ASSERT_EQ(pictures.screen.width, kWindowWidth);
    ASSERT_EQ(pictures.offscreen.width, kWindowWidth);
    EXPECT_EQ(pictures.differing, 0);
    // The selected item 4 on its row after the scroll.
    ASSERT_LE(top, 4u);
    const int32_t selectedRow = static_cast<int32_t>(4 - top);
    const struct {
        int32_t x, y;
        uint32_t rgb;
        const char* what;
    } probes[] = {
        {5, 5, BasicControls::kGroundRgb, "the ground"},
        {kListX + 150, kListY + 20 * selectedRow + 10, RowLookRgb(TQ::LListBoxItem::kSelected),
         "the selected row"},
        {kListX + 150, kListY + 20 * (selectedRow + 1) + 10, RowLookRgb(TQ::LListBoxItem::kUnselected),
         "the row below it"},
        {kListX + 192, kListY + 8, BasicControls::ButtonLookRgb(TQ::LButton::kOff), "the bar's upper arrow"},
    };
    for (const auto& probe : probes) {
        EXPECT_TRUE(IsCloseColor(pictures.offscreen.At(probe.x, probe.y), probe.rgb)) << probe.what;
        EXPECT_TRUE(IsCloseColor(pictures.screen.At(probe.x, probe.y), probe.rgb)) << probe.what;
    }
}

} // namespace
} // namespace TQTest::Lists
