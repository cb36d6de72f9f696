// The system's answers about the desktop and the input devices on a real X
// display (Xvfb in CI): the work area, a held mouse button, a lock key, the
// pointer's position and moving the pointer.
#include "Platform/Gtk/SystemState.h"
#include "testing/gui/GuiTest.h"

#include <cstdint>
#include <gtest/gtest.h>

namespace {

using Platform::SystemState;

class SystemStateGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

TEST_F(SystemStateGuiTest, TheWorkAreaLiesOnTheScreen) {
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = 0;
    int32_t height = 0;
    ASSERT_TRUE(SystemState::GetWorkArea(x, y, width, height));
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    if (TQTest::IsCI()) {
        // Xvfb's one screen has no panels.
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 1024);
    }
}

TEST_F(SystemStateGuiTest, AHeldMouseButtonIsDownUntilReleased) {
    TQTest::MovePointer(600, 500);
    bool down = false;
    bool toggled = true;
    TQTest::PressButton(3, true);
    TQTest::PumpPending();
    ASSERT_TRUE(SystemState::GetKeyState(0x02, down, toggled)); // the right button
    EXPECT_TRUE(down);
    EXPECT_FALSE(toggled);
    ASSERT_TRUE(SystemState::GetKeyState(0x01, down, toggled));
    EXPECT_FALSE(down) << "the left button is not held";
    TQTest::PressButton(3, false);
    TQTest::PumpPending();
    ASSERT_TRUE(SystemState::GetKeyState(0x02, down, toggled));
    EXPECT_FALSE(down);
}

TEST_F(SystemStateGuiTest, ThePointerPositionFollowsThePointerAcrossTheScreen) {
    // Moved as a user moves it (XTest), or warped by the program.
    const struct {
        bool warp;
        int32_t x;
        int32_t y;
    } places[] = {{false, 600, 500}, {false, 0, 0}, {false, 1000, 700}, {false, 17, 431},
                  {true, 640, 512},  {true, 0, 0},  {true, 1000, 700},  {true, 33, 601}};
    for (const auto& place : places) {
        if (place.warp)
            ASSERT_TRUE(SystemState::WarpPointer(place.x, place.y));
        else
            TQTest::MovePointer(place.x, place.y);
        TQTest::PumpPending();
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_TRUE(SystemState::GetPointerPosition(x, y));
        EXPECT_EQ(x, place.x) << (place.warp ? "warped" : "moved");
        EXPECT_EQ(y, place.y) << (place.warp ? "warped" : "moved");
    }
}

TEST_F(SystemStateGuiTest, CapsLockIsToggledByEachPressAndNotHeldAfterIt) {
    bool down = true;
    bool before = false;
    ASSERT_TRUE(SystemState::GetKeyState(0x14, down, before));
    TQTest::PressKeys("Caps_Lock");
    TQTest::PumpPending();
    bool after = before;
    ASSERT_TRUE(TQTest::PumpUntil([&] {
        SystemState::GetKeyState(0x14, down, after);
        return after != before;
    }));
    EXPECT_FALSE(down);
    TQTest::PressKeys("Caps_Lock");
    TQTest::PumpUntil([&] {
        SystemState::GetKeyState(0x14, down, after);
        return after == before;
    });
    EXPECT_EQ(after, before);
}

} // namespace
