// The level meter: the overlay's length for the level as handed over (a
// level past full scale reaches past the meter) on horizontal and vertical
// meters, the peak marker, the clip light with
// and without latching, values set from outside, and meters without some of
// their children.
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Values {
namespace {

// Drives level meters through their public calls and simulated clicks, then checks what was laid
// out, what value was kept and which notices went out. Each test builds a MeterTree of its own,
// whose constructor loads the skins and looks up both meters. Level, peak and clip count go in
// through SetLevel, SetLevelAndPeak or SetValue, and Lit and Peak turn the resulting layout back
// into pixel numbers. A ValueNoticeLog hears nothing from before its creation, so a start state
// set earlier stays out of the expected lines. The constant here runs the graphics set-up during
// static initialization, before the tests start.
[[maybe_unused]] const bool kMeterGraphics = InstallGraphicsEnvironment();

using TQ::LLevelMeter;
using Lines = std::vector<std::string>;

// A horizontal meter "meter" of 200 x 20 at (20, 20) (skin "Meter": its peak
// marker travels from x 0 to 180) and a vertical one "upright" of 20 x 100
// at (300, 20) (skin "Upright": from y 0 to 80), on a ground of 400 x 300;
// with skin given, the horizontal meter has that skin.
struct MeterTree : ValueTree {
    // The base class builds the whole tree first, so the look-ups in the body find finished
    // controls. The skins "Meter" and "Upright" are loaded for every tree. A test with a special
    // skin passes its JSON in extraSkins and its name in skin, which changes the horizontal meter
    // and leaves the upright one alone.
    explicit MeterTree(const std::string& skin = "Meter", const std::string& extraSkins = "")
        : ValueTree(BoxRecord("meter", "Framework.LevelMeter", skin, {20, 20, 200, 20}) + ", " +
                        BoxRecord("upright", "Framework.LevelMeter", "Upright", {300, 20, 20, 100}),
                    MeterSkinJson("Meter", false, 200) + MeterSkinJson("Upright", true, 100) + extraSkins) {
        // A constructor cannot use ASSERT_TRUE, which returns from its function, so the tests
        // check the pointers themselves before they dereference them.
        meter = Get<LLevelMeter>(L"meter");
        upright = Get<LLevelMeter>(L"upright");
    }
    // The overlay's length along the meter, 0 while it is hidden.
    static double Lit(const LLevelMeter& meter) {
        // The overlay is dereferenced unchecked, so Lit must not be called for a meter whose skin
        // leaves out activeOverlay.
        const TQ::RCPtr<TQ::LControl>& overlay = meter.GetActiveOverlay();
        if (!overlay->GetLayout()->visible)
            return 0;
        return meter.IsVertical() ? overlay->GetBounds().height : overlay->GetBounds().width;
    }
    // The peak marker's offset along the meter, -1 while it is hidden.
    static double Peak(const LLevelMeter& meter) {
        // Like Lit, this needs the part to exist: a skin without peakHi leaves the meter with no
        // marker at all.
        const TQ::RCPtr<TQ::LControl>& marker = meter.GetPeakMarker();
        // Hidden is -1 here and not 0, because 0 is a real offset, the start of the marker's
        // travel.
        if (!marker->GetLayout()->visible)
            return -1;
        return meter.IsVertical() ? marker->GetBounds().y : marker->GetBounds().x;
    }
    // A click on the horizontal meter's clip button.
    void ClickClipLight() {
        // The meter stands at (20, 20), so this window point is (197, 17) inside it, close to its
        // lower right corner. A change of the meter's box has to move this point too.
        harness.Move({217, 37});
        harness.Click({217, 37});
    }

    TQ::RCPtr<LLevelMeter> meter;
    TQ::RCPtr<LLevelMeter> upright;
};

TEST(LevelMeter, TheOverlayIsAsLongAsTheLevelHandedOverWhileTheValueStaysInRange) {
    MeterTree tree;
    ASSERT_TRUE(tree.meter && tree.upright);
    EXPECT_FALSE(tree.meter->IsVertical());
    EXPECT_TRUE(tree.upright->IsVertical());
    // Lengths are whole pixels. Horizontally 0.002 * 200 = 0.4 rounds to 0 and hides the overlay,
    // while 0.0025 * 200 = 0.5 rounds to 1. Vertically the length is (1 - level) * 100: 0.25 gives
    // 75, -1.0 gives 200, and 1.5 would give -50, which hides the overlay.
    const struct {
        bool vertical;
        double level;
        double lit;
        // The value is the level clamped into 0..1, while the overlay is laid out from the
        // unclamped level.
        double value;
    } rows[] = {
        {false, 0.5, 100, 0.5},
        {false, 0.002, 0, 0.002}, // 0.4 pixel: hidden
        {false, 0.0025, 1, 0.0025},
        {false, 1.2, 240, 1.0}, // past full scale: past the meter's end
        {false, -0.5, 0, 0.0},
        // Vertical: the overlay is the unlit part above the level.
        {true, 0.25, 75, 0.25},
        {true, 1.0, 0, 1.0},
        {true, 1.5, 0, 1.0},
        {true, -1.0, 200, 0.0},
    };
    // The rows run one after another on the same two meters, so a row that shows the overlay after
    // one that hid it also proves that it comes back.
    for (const auto& row : rows) {
        LLevelMeter& meter = row.vertical ? *tree.upright : *tree.meter;
        EXPECT_EQ(meter.SetLevel(row.level, 0.0, 0), S_OK);
        EXPECT_EQ(MeterTree::Lit(meter), row.lit) << row.level;
        EXPECT_EQ(meter.GetValue(), row.value) << row.level;
    }
}

TEST(LevelMeter, ThePeakMarkerTravelsBetweenItsEndsAndHidesAtZero) {
    MeterTree tree;
    ASSERT_TRUE(tree.meter && tree.upright);
    ASSERT_TRUE(tree.meter->GetPeakMarker());
    EXPECT_EQ(MeterTree::Peak(*tree.meter), -1) << "hidden after creation";
    // The far marker serves to fix the end of the travel and is not shown itself.
    EXPECT_FALSE(tree.meter->FindChildByName(L"peakHi")->GetLayout()->visible);
    // The offset is the peak times the travel: 0.5 * 180 = 90 horizontally, 0.25 * 80 = 20
    // vertically. A peak of 0.002 comes to 0.36 pixel and hides the marker just as 0 does.
    const struct {
        bool vertical;
        double peak;
        double at;
    } rows[] = {{false, 0.5, 90}, {false, 1.0, 180}, {false, 0.0, -1}, {false, 0.002, -1}, {true, 0.25, 20}};
    for (const auto& row : rows) {
        LLevelMeter& meter = row.vertical ? *tree.upright : *tree.meter;
        meter.SetLevelAndPeak(0.1, row.peak);
        EXPECT_EQ(MeterTree::Peak(meter), row.at) << row.peak;
    }
}

// The marker's offset is the peak's distance along its travel, whatever
// offset the skin gave the marker: a skin whose marker starts 10 pixels in
// has it at 85 for half of its 170 pixels of travel.
TEST(LevelMeter, ThePeakMarkersOffsetIsThePeaksDistanceAlongItsTravel) {
    MeterTree tree("Inset", MeterSkinJson("Inset", false, 200, {}, 10));
    ASSERT_TRUE(tree.meter && tree.meter->GetPeakMarker());
    TQ::PositionSpec position;
    TQ::SizeSpec size;
    const struct {
        double peak;
        double offset;
    } rows[] = {{0.5, 85}, {1.0, 170}, {0.2, 34}};
    for (const auto& row : rows) {
        tree.meter->SetLevelAndPeak(0.1, row.peak);
        // The placement on axis 0 is read beside the bounds, so the offset is checked both as it
        // was stored and as it was laid out. Neither contains the 10 pixels of the skin: a full
        // peak gives 170, not 180.
        ASSERT_EQ(tree.meter->GetPeakMarker()->GetPlacement(0, position, size), S_OK);
        EXPECT_EQ(position.absOffset, row.offset) << row.peak;
        EXPECT_EQ(MeterTree::Peak(*tree.meter), row.offset) << row.peak;
    }
}

TEST(LevelMeter, ANewClipCountLightsTheClipLightWhichLatchingKeepsLitUntilClicked) {
    MeterTree tree;
    ASSERT_TRUE(tree.meter);
    LLevelMeter& meter = *tree.meter;
    // Without latching the light compares each count with the one before: 0 to 1 lights it, a
    // second 1 darkens it, and the jump to 3 lights it again.
    const struct {
        int32_t count;
        bool lit;
    } unlatched[] = {{0, false}, {1, true}, {1, false}, {3, true}};
    for (const auto& update : unlatched) {
        meter.SetLevel(0.5, 0.5, update.count);
        EXPECT_EQ(meter.IsClipLit(), update.lit) << update.count;
        EXPECT_EQ(meter.GetClipCount(), update.count);
    }
    EXPECT_EQ(meter.SetClipLatch(true), S_OK);
    EXPECT_FALSE(meter.IsClipLit()) << "latching starts dark";
    // The value is already 0.5 when the log starts, so the next two calls with 0.5 add no value
    // line.
    const ValueNoticeLog log(&meter);
    // The count 3 is already stored, so it is no new clip and the latched light stays dark.
    meter.SetLevel(0.5, 0.5, 3);
    EXPECT_FALSE(meter.IsClipLit());
    meter.SetLevel(0.5, 0.5, 4);
    // The count stays at 4 from here on. Without latching each of these three updates would darken
    // the light; the latch has to hold it through all of them.
    meter.SetLevel(0.6, 0.5, 4);
    meter.SetLevelAndPeak(0.7, 0.5);
    meter.SetValue(0.2);
    EXPECT_TRUE(meter.IsClipLit()) << "latched";
    tree.ClickClipLight();
    EXPECT_FALSE(meter.IsClipLit());
    // The light is already dark, so this second click must not send another "unlatched".
    tree.ClickClipLight();
    EXPECT_EQ(log.Lines(), (Lines{"value 0.6", "value 0.7", "value 0.2", "unlatched"})) << "unlatched once";

    EXPECT_EQ(meter.SetClipLatch(false), S_OK);
    meter.SetLevel(0.5, 0.5, 5);
    tree.ClickClipLight();
    EXPECT_TRUE(meter.IsClipLit()) << "a click does nothing without latching";
    // SetLevelAndPeak carries no count and goes on with the stored 5, which is not new, so the
    // unlatched light goes out.
    meter.SetLevelAndPeak(0.5, 0.5);
    EXPECT_FALSE(meter.IsClipLit()) << "the stored count: dark again";
    // Setting the count directly stores it without lighting anything, although 9 differs from the
    // stored 5.
    meter.SetClipCount(9);
    EXPECT_EQ(meter.GetClipCount(), 9);
    EXPECT_FALSE(meter.IsClipLit());
}

TEST(LevelMeter, AValueFromOutsideShowsAsTheLevelWithoutPeak) {
    MeterTree tree;
    ASSERT_TRUE(tree.meter);
    // The peak and the clip light are both on at first, so the checks below show that SetValue
    // clears them and not that they were never set.
    tree.meter->SetLevel(0.5, 0.5, 1);
    ASSERT_TRUE(tree.meter->IsClipLit());
    const ValueNoticeLog log(tree.meter.Get());
    tree.meter->SetValue(0.25);
    EXPECT_EQ(MeterTree::Lit(*tree.meter), 50);
    EXPECT_EQ(MeterTree::Peak(*tree.meter), -1);
    EXPECT_FALSE(tree.meter->IsClipLit()) << "an unlatched light goes dark";
    EXPECT_EQ(log.Lines(), (Lines{"value 0.25"}));
}

TEST(LevelMeter, NothingOfTheMeterTakesTheFocusAndItsPartsShowItsToolTip) {
    MeterTree tree;
    ASSERT_TRUE(tree.meter);
    // The empty name stands for the meter itself; the others are looked up among its children.
    for (const wchar_t* name : {L"", L"activeOverlay", L"peakLo", L"peakHi", L"clipButton"}) {
        const TQ::RCPtr<TQ::LControl> part =
            *name ? tree.meter->FindChildByName(name) : TQ::RCPtr<TQ::LControl>(tree.meter);
        ASSERT_TRUE(part);
        EXPECT_TRUE(part->IsNotFocusable()) << TQ::WString(name).ToStdString();
    }
    EXPECT_TRUE(tree.meter->GetActiveOverlay()->UsesParentToolTip());
    EXPECT_TRUE(tree.meter->GetPeakMarker()->UsesParentToolTip());
}

TEST(LevelMeter, TheOrientationAndTheMarkersTravelStayAsCreated) {
    MeterTree tree;
    ASSERT_TRUE(tree.meter);
    TQ::PositionSpec position;
    TQ::SizeSpec size;
    // The placement is read first so that only the size on axis 1 changes and the position goes
    // back as it was.
    tree.meter->GetPlacement(1, position, size);
    size.absOffset = 400;
    tree.meter->SetPlacement(1, position, size);
    // The meter is now taller than wide. Were the orientation worked out again from the bounds, it
    // would turn vertical and the numbers below would no longer hold.
    ASSERT_GT(tree.meter->GetBounds().height, tree.meter->GetBounds().width);
    tree.meter->SetLevelAndPeak(0.5, 0.5);
    EXPECT_FALSE(tree.meter->IsVertical());
    EXPECT_EQ(MeterTree::Lit(*tree.meter), 100);
    EXPECT_EQ(MeterTree::Peak(*tree.meter), 90);
}

TEST(LevelMeter, AMeterWithoutSomeOfItsChildrenKeepsWhatItHas) {
    {
        ::testing::internal::CaptureStderr();
        // The complaint is logged while the tree is built, so the capture has to surround the
        // constructor. One newline in the text means one message, and it names the meter.
        MeterTree tree("NoOverlay", MeterSkinJson("NoOverlay", false, 200, {"activeOverlay"}));
        const std::string logged = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(tree.meter);
        EXPECT_FALSE(tree.meter->GetActiveOverlay());
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find("Level meter \"meter\""), std::string::npos) << logged;
        // A missing overlay must not stop the rest: the value, the marker at 0.5 * 180 = 90 and
        // the clip light still follow the level.
        EXPECT_EQ(tree.meter->SetLevel(0.5, 0.5, 1), S_OK);
        EXPECT_EQ(tree.meter->GetValue(), 0.5);
        EXPECT_EQ(MeterTree::Peak(*tree.meter), 90);
        EXPECT_TRUE(tree.meter->IsClipLit());
        tree.meter->SetValue(0.7);
        EXPECT_EQ(tree.meter->GetValue(), 0.7);
    }
    {
        MeterTree tree("NoTravel", MeterSkinJson("NoTravel", false, 200, {"peakHi"}));
        ASSERT_TRUE(tree.meter);
        EXPECT_FALSE(tree.meter->GetPeakMarker()) << "without its far end the marker goes";
        EXPECT_FALSE(tree.meter->FindChildByName(L"peakLo")->GetLayout()->visible);
        tree.meter->SetLevelAndPeak(0.5, 0.5);
        // The near marker is still a child, but with no travel to place it on it has to stay
        // hidden even when a peak arrives.
        EXPECT_FALSE(tree.meter->FindChildByName(L"peakLo")->GetLayout()->visible);
        EXPECT_EQ(MeterTree::Lit(*tree.meter), 100);
    }
    MeterTree tree("NoClip", MeterSkinJson("NoClip", false, 200, {"clipButton"}));
    ASSERT_TRUE(tree.meter);
    // There is no light to latch, so latching is refused, while the clip count is still stored.
    EXPECT_EQ(tree.meter->SetClipLatch(true), E_FAIL);
    tree.meter->SetLevel(0.5, 0.5, 1);
    EXPECT_FALSE(tree.meter->IsClipLit());
    EXPECT_EQ(tree.meter->GetClipCount(), 1);
}

} // namespace
} // namespace TQTest::Values
