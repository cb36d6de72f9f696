/*
 * Drives LSplashScreen against a fake splash window whose log records its size, its progress
 * positions and how often it was opened and closed. Start opens the window, PostMessage begins a
 * timed run of the progress, and Close ends both. No real time passes: the log also holds the tick
 * callback, which the tests call by hand until the run stops it.
 */
#include "TQFramework/System/Desktop/SplashScreen.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/Color.h"
#include "testing/ui/FakeDesktop.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>

namespace TQ {
namespace {

// Set up during static initialisation, before any test runs, since SetUp already makes a bitmap.
[[maybe_unused]] const bool kSplashScreenTestsGraphics = TQTest::InstallGraphicsEnvironment();

class SplashScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        RGBAColor grey;
        grey.FromARGB(0xFF808080);
        image = LBitmap::CreateFilledBitmap(PointT<long>(200, 100), grey);
    }
    // Runs the ticks of the current run until they stop.
    int32_t RunAllSteps() {
        int32_t steps = 0;
        // The bound ends a run that never stops ticking; the wrong step count then fails the test
        // instead of hanging it.
        while (log().ticking && steps < 1000) {
            log().tick();
            ++steps;
        }
        return steps;
    }
    TQTest::FakeSplashLog& log() { return desktop.splash.log; }

    TQTest::FakeDesktop desktop;
    RCPtr<LBitmap> image;
};

TEST_F(SplashScreenTest, ARunOfEightSecondsGoesInStepsOfThreeTo96) {
    LSplashScreen splash;
    splash.SetImage(image);
    splash.Start();
    ASSERT_TRUE(splash.IsRunning());
    EXPECT_EQ(log().width, 200);
    EXPECT_EQ(log().height, 100);
    // A run has four steps to the second: 8 seconds make 32, and 100 / 32 cuts down to 3. The run
    // therefore ends at 32 * 3 = 96, and the test sets the last 4 itself.
    ASSERT_TRUE(splash.PostMessage(0, 100, 8));
    EXPECT_EQ(log().tickInterval, LSplashScreen::kStepIntervalMs);
    EXPECT_EQ(splash.GetStep(), 3);
    EXPECT_EQ(splash.GetProgress(), 0);
    // Drops the positions recorded so far, so that entry i belongs to tick i + 1.
    log().positions.clear();
    EXPECT_EQ(RunAllSteps(), 32);
    ASSERT_EQ(log().positions.size(), 32u);
    for (size_t i = 0; i < log().positions.size(); ++i)
        EXPECT_EQ(log().positions[i], 3 * static_cast<int32_t>(i + 1)) << "step " << i;
    EXPECT_EQ(splash.GetProgress(), 96);
    splash.SetProgress(100);
    EXPECT_EQ(log().positions.back(), 100);
    splash.Close();
    EXPECT_EQ(log().closed, 1);
}

TEST_F(SplashScreenTest, ADownwardRunStepsTowardZero) {
    LSplashScreen splash;
    splash.SetImage(image);
    splash.Start();
    // 2 seconds make 8 steps of -30 / 8 = -3, so the run stops at 50 - 24 = 26, short of the 20
    // asked for.
    splash.PostMessage(50, 20, 2);
    EXPECT_EQ(splash.GetStep(), -3) << "(20 - 50) / 8 rounds toward zero";
    EXPECT_EQ(splash.GetProgress(), 50);
    EXPECT_EQ(RunAllSteps(), 8);
    EXPECT_EQ(splash.GetProgress(), 26);
}

TEST_F(SplashScreenTest, ARunOfZeroSecondsJumpsToItsEnd) {
    LSplashScreen splash;
    splash.SetImage(image);
    splash.Start();
    // No time means no steps to divide by: the end value is set at once, no ticks start, and the
    // call still reports success.
    EXPECT_TRUE(splash.PostMessage(10, 70, 0));
    EXPECT_FALSE(log().ticking);
    EXPECT_EQ(splash.GetProgress(), 70);
    EXPECT_EQ(splash.GetRemainingSteps(), 0);
}

TEST_F(SplashScreenTest, StartTwiceMakesOneWindow) {
    LSplashScreen splash;
    splash.SetImage(image);
    splash.Start();
    splash.Start();
    EXPECT_EQ(log().opened, 1);
    splash.Close();
    splash.Close();
    EXPECT_EQ(log().closed, 1);
}

TEST_F(SplashScreenTest, CloseWithoutStartAndCallsWithoutAWindowDoNothing) {
    LSplashScreen splash;
    splash.SetImage(image);
    splash.Close();
    splash.SetProgress(40);
    // PostMessage reports that no run began, while the other calls are silently ignored.
    EXPECT_FALSE(splash.PostMessage(0, 100, 8));
    EXPECT_EQ(log().opened, 0);
    EXPECT_EQ(log().closed, 0);
    EXPECT_TRUE(log().positions.empty());
}

TEST_F(SplashScreenTest, WithoutAnImageStartReturnsAtOnce) {
    LSplashScreen splash;
    splash.Start();
    EXPECT_FALSE(splash.IsRunning());
    EXPECT_EQ(log().opened, 0);
    log().failOpen = true;
    // The earlier Start without an image leaves the splash usable, so the same object can try
    // again.
    splash.SetImage(image);
    splash.Start();
    EXPECT_FALSE(splash.IsRunning()) << "a window that cannot be made shows nothing";
    EXPECT_EQ(log().closed, 1) << "and is not kept";
}

TEST_F(SplashScreenTest, OnlyTheFirstImageIsTaken) {
    RGBAColor red;
    red.FromARGB(0xFFFF0000);
    LSplashScreen splash;
    splash.SetImage(image);
    splash.SetImage(LBitmap::CreateFilledBitmap(PointT<long>(10, 10), red));
    splash.Start();
    // The 10 by 10 image given second would have made the width 10.
    EXPECT_EQ(log().width, 200);
}

TEST_F(SplashScreenTest, CloseDuringARunLeavesNoTicks) {
    LSplashScreen splash;
    splash.SetImage(image);
    splash.Start();
    splash.PostMessage(0, 100, 8);
    // All 32 steps are still due here. The log outlives the splash, so a callback left in it could
    // reach an object that is gone.
    splash.Close();
    EXPECT_FALSE(log().ticking);
    EXPECT_FALSE(log().tick) << "nothing refers to the closed splash";
}

} // namespace
} // namespace TQ
