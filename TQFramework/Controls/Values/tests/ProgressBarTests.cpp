// The progress bar: the time-remaining texts in the framework table's
// words, the overlay and the percentage of the value, the straight-line
// estimate on the application clock, and a bar without its children.
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace TQTest::Values {
namespace {

// Checks the progress bar through its labels and its overlay while time is moved by hand. A
// ProgressTree holds one bar; SetValue drives the overlay and the percentage, and with the
// estimate switched on it also writes the time label. Time passes only through Wait, which
// advances the harness clock, so the order of Wait and SetValue calls decides every estimate and
// no test really sleeps. The constant here installs the graphics set-up before the tests start.
[[maybe_unused]] const bool kProgressGraphics = InstallGraphicsEnvironment();

using TQ::LProgressBar;

// A progress bar "bar" of 200 x 20 at (20, 20) (skin "Bar" unless given) on
// a ground of 400 x 300.
struct ProgressTree : ValueTree {
    explicit ProgressTree(const std::string& skin = "Bar")
        : ValueTree(BoxRecord("bar", "Framework.ProgressBar", skin, {20, 20, 200, 20}), ProgressSkinsJson()) {
        // This stays for the tests to check: they assert the pointer before they use it, since an
        // ASSERT cannot stand in a constructor.
        bar = Get<LProgressBar>(L"bar");
    }
    // The overlay's width, 0 while hidden.
    double Filled() const {
        // Filled and TimeText dereference their parts unchecked, so neither may be called for the
        // skin "BarWithout".
        const auto& overlay = bar->GetActiveOverlay();
        return overlay->GetLayout()->visible ? overlay->GetBounds().width : 0;
    }
    std::string TimeText() const { return bar->GetTimeLabel()->GetText().ToStdString(); }
    // Moves the application clock by seconds.
    void Wait(double seconds) { harness.Clock().Advance(static_cast<uint64_t>(seconds * 1000)); }

    TQ::RCPtr<LProgressBar> bar;
};

TEST(ProgressBar, TheTimeRemainingReadsInHoursMinutesAndSecondsWithSingularOnlyForOne) {
    ProgressTree tree;
    ASSERT_TRUE(tree.bar);
    EXPECT_FALSE(tree.bar->GetTimeLabel()->GetLayout()->visible) << "hidden until the first time";
    // The text starts at the largest unit that is not zero, and the smaller units follow even when
    // they are 0: 3600 gives hours, minutes and seconds, 60 only minutes and seconds. Seconds are
    // always there, and a negative time reads as 0.
    const struct {
        int32_t seconds;
        const char* text;
    } rows[] = {
        {0, "0 Seconds Remaining"},
        {1, "1 Second Remaining"},
        {59, "59 Seconds Remaining"},
        {60, "1 Minute 0 Seconds Remaining"},
        {61, "1 Minute 1 Second Remaining"},
        {125, "2 Minutes 5 Seconds Remaining"},
        {3600, "1 Hour 0 Minutes 0 Seconds Remaining"},
        {3661, "1 Hour 1 Minute 1 Second Remaining"},
        {7322, "2 Hours 2 Minutes 2 Seconds Remaining"},
        {-5, "0 Seconds Remaining"},
    };
    for (const auto& row : rows) {
        tree.bar->SetTimeRemaining(row.seconds);
        EXPECT_EQ(tree.TimeText(), row.text) << row.seconds;
        EXPECT_TRUE(tree.bar->GetTimeLabel()->GetLayout()->visible);
    }
}

TEST(ProgressBar, TheOverlayFillsItsShareOfTheBarAndTheLabelShowsThePercentage) {
    ProgressTree tree;
    ASSERT_TRUE(tree.bar);
    EXPECT_EQ(tree.bar->GetRangeMax(), 100.0);
    EXPECT_EQ(tree.Filled(), 0) << "0: hidden";
    EXPECT_EQ(tree.bar->GetPercentLabel()->GetText(), TQ::WString(L"0"));
    EXPECT_TRUE(tree.bar->IsNotFocusable());
    // Pixels and percentage are rounded separately: 0.4975 gives 99.5 pixels and 49.75 percent, so
    // 100 and 50. 0.0024 gives 0.48 pixel, which hides the overlay.
    const struct {
        double value;
        double filled;
        const wchar_t* percent;
    } rows[] = {
        {0.25, 50, L"25"}, {0.4975, 100, L"50"}, {0.0024, 0, L"0"}, {1.0, 200, L"100"}, {0.0, 0, L"0"}};
    for (const auto& row : rows) {
        tree.bar->SetValue(row.value);
        EXPECT_EQ(tree.Filled(), row.filled) << row.value;
        EXPECT_EQ(tree.bar->GetPercentLabel()->GetText(), TQ::WString(row.percent)) << row.value;
    }
}

TEST(ProgressBar, TheEstimateExtrapolatesTheProgressSinceItWasSwitchedOnUntilTheEnd) {
    ProgressTree tree;
    ASSERT_TRUE(tree.bar);
    tree.bar->SetValue(0.2);
    // The clock and the value at this call, here 0.2, are the start that the later estimates
    // measure from.
    tree.bar->EnableTimeRemaining(true);
    EXPECT_TRUE(tree.bar->IsEstimating());
    tree.Wait(10);
    tree.bar->SetValue(0.4); // 0.02 a second: 0.6 in 30 s
    EXPECT_EQ(tree.TimeText(), "30 Seconds Remaining");
    tree.Wait(0.5);
    // Only half a second has passed since 0.4 was recorded, so this value gives an estimate but
    // does not become the new record.
    tree.bar->SetValue(0.51); // 0.31 in 10.5 s, 0.49 to go: 16.6 s
    EXPECT_EQ(tree.TimeText(), "17 Seconds Remaining");
    tree.Wait(0.25);
    // Below the last value but above the record of 0.4, renewed at most once
    // a second: 0.25 in 10.75 s, 0.55 to go: 23.65 s.
    tree.bar->SetValue(0.45);
    EXPECT_EQ(tree.TimeText(), "24 Seconds Remaining");
    tree.Wait(10);
    tree.bar->SetValue(1.0);
    EXPECT_EQ(tree.TimeText(), "0 Seconds Remaining");
    EXPECT_FALSE(tree.bar->IsEstimating()) << "switched off at the end";
    tree.Wait(1);
    tree.bar->SetValue(0.5);
    EXPECT_EQ(tree.TimeText(), "0 Seconds Remaining") << "no estimate any more";
}

TEST(ProgressBar, AFallingValueGivesNoEstimate) {
    ProgressTree tree;
    ASSERT_TRUE(tree.bar);
    tree.bar->SetValue(0.2);
    tree.bar->EnableTimeRemaining(true);
    tree.Wait(10);
    tree.bar->SetValue(0.4);
    ASSERT_EQ(tree.TimeText(), "30 Seconds Remaining");
    tree.Wait(5);
    // 0.3 is still above the start of 0.2, and the straight line would give 0.1 in 15 s and so 105
    // s for the rest. It lies below the record of 0.4, though, so the text stays while the
    // estimate remains on.
    tree.bar->SetValue(0.3);
    EXPECT_EQ(tree.TimeText(), "30 Seconds Remaining");
    EXPECT_TRUE(tree.bar->IsEstimating());
    // Switched off, the label stays as it was.
    tree.bar->EnableTimeRemaining(false);
    tree.Wait(5);
    tree.bar->SetValue(0.9);
    EXPECT_EQ(tree.TimeText(), "30 Seconds Remaining");
    EXPECT_TRUE(tree.bar->GetTimeLabel()->GetLayout()->visible);
}

TEST(ProgressBar, ARiseTooSmallForTheTimeGoneSaturatesTheCount) {
    ProgressTree tree;
    ASSERT_TRUE(tree.bar);
    tree.bar->EnableTimeRemaining(true);
    tree.Wait(100000);
    // The straight line gives about 1e17 seconds, far beyond an int32_t. The count stops at
    // 2147483647, which is 596523 * 3600 + 14 * 60 + 7.
    tree.bar->SetValue(1e-12);
    EXPECT_EQ(tree.TimeText(), "596523 Hours 14 Minutes 7 Seconds Remaining") << "2^31 - 1 seconds";
}

TEST(ProgressBar, ABarWithoutItsChildrenKeepsItsValue) {
    ProgressTree tree("BarWithout");
    ASSERT_TRUE(tree.bar);
    EXPECT_FALSE(tree.bar->GetActiveOverlay());
    EXPECT_FALSE(tree.bar->GetPercentLabel());
    EXPECT_FALSE(tree.bar->GetTimeLabel());
    // The estimate runs with no label to write to, and SetValue must still take the value. Setting
    // a time reports failure, while composing the text needs no label.
    tree.bar->EnableTimeRemaining(true);
    tree.Wait(1);
    EXPECT_EQ(tree.bar->SetValue(0.5), 0.5);
    EXPECT_EQ(tree.bar->SetTimeRemaining(20), E_FAIL);
    EXPECT_EQ(tree.bar->TimeRemainingText(20), TQ::WString(L"20 Seconds Remaining"));
}

} // namespace
} // namespace TQTest::Values
