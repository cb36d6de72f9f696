// The knob: the frame of the value, the radial gesture's angles and dead
// zone, the linear gesture's steps (finer with Ctrl) and its rule for
// movements both ways, values that wait for a drag's end, the arrow keys and
// the wheel, the focus and disabled images, the create parameters, and
// skins without frames or with a full range too small to divide by.
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/Skin/ImageFileRef.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/TestImages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Values {
namespace {

[[maybe_unused]] const bool kKnobGraphics = InstallGraphicsEnvironment();

using TQ::LKnob;
using TQ::PointT;
using Lines = std::vector<std::string>;

// A knob "knob" of skin at (20, 20), 40 x 40 (its centre at window (40,
// 40)), with the create parameters params, on a ground of 400 x 300 with a
// focusable button "other" at (300, 250).
struct KnobTree : ValueTree {
    explicit KnobTree(const std::vector<CreateParam>& params = {}, const std::string& skin = "Strip")
        : ValueTree(BoxRecord("knob", "Framework.Knob", skin, {20, 20, 40, 40},
                              params.empty() ? "" : CreateParams(params)) +
                        ", " + SubControl("other", "Framework.Button", "Arrow", 300, 250, 40, 20),
                    KnobSkinsJson()) {
        knob = Get<LKnob>(L"knob");
    }
    // The window point of the knob's point (x, y).
    static PointT<int32_t> At(int32_t x, int32_t y) { return {20 + x, 20 + y}; }
    // A press at the knob's centre and a move of one pixel right: the drag
    // begins with the first step.
    void BeginDrag(uint32_t modifiers = 0) {
        harness.Move(At(20, 20));
        harness.Press(At(20, 20));
        harness.Move(At(21, 20), modifiers);
    }

    TQ::RCPtr<LKnob> knob;
};

TEST(Knob, TheValueShowsItsFrameAndTheRangeIs0To127) {
    KnobTree tree;
    ASSERT_TRUE(tree.knob);
    EXPECT_EQ(tree.knob->GetFrameCount(), kKnobFrames);
    EXPECT_EQ(tree.knob->GetFocusLookIndex(), 65);
    EXPECT_EQ(tree.knob->GetDisabledLookIndex(), 66);
    EXPECT_EQ(tree.knob->GetRangeMax(), 127.0);
    EXPECT_FALSE(tree.knob->IsRadial());
    EXPECT_EQ(tree.knob->GetLinearFullRange(), 128) << "64 frames: 2 pixels each";
    EXPECT_EQ(tree.knob->GetCentre(), PointT<int32_t>(20, 20));
    tree.knob->SetValue(0.5);
    EXPECT_EQ(tree.knob->GetActiveLookIndex(), 32u) << "31.5 rounded away from zero";
    tree.knob->SetValue(1.0);
    EXPECT_EQ(tree.knob->GetActiveLookIndex(), 63u);
    tree.knob->SetValue(0.0);
    EXPECT_EQ(tree.knob->GetActiveLookIndex(), 0u);
}

TEST(Knob, TheRadialGestureFollowsTheAngleAndSplitsTheDeadZoneAtItsMiddle) {
    // A knob of 270 degrees: 0 at 225 (down left), 1 at 135 (down right).
    KnobTree tree(
        {{"RADIAL_GESTURE_START_ANGLE", "real", "225"}, {"RADIAL_GESTURE_END_ANGLE", "real", "135"}});
    ASSERT_TRUE(tree.knob);
    EXPECT_TRUE(tree.knob->IsRadial());
    const struct {
        double x;
        double y;
        double value;
        const char* what;
    } rows[] = {
        {20, 5, 0.5, "straight above"},       {35, 20, 0.5 + 90.0 / 270.0, "right"},
        {5, 20, 0.5 - 90.0 / 270.0, "left"},  {20, 35, 1.0, "straight below"},
        {19, 35, 0.0, "just left of below"},  {21, 35, 1.0, "just right of below"},
        {5, 35, 0.0, "down left: the start"}, {35, 35, 1.0, "down right: the end"},
    };
    for (const auto& row : rows) {
        tree.knob->SetValue(0.25);
        EXPECT_EQ(tree.knob->SetValueFromAngle(row.x, row.y), S_OK) << row.what;
        EXPECT_NEAR(tree.knob->GetValue(), row.value, 1e-12) << row.what;
    }
    EXPECT_EQ(tree.knob->SetValueFromAngle(20, 20), S_FALSE) << "the centre has no angle";
}

TEST(Knob, AnglesAreBroughtIntoOneTurn) {
    const struct {
        const char* start;
        const char* end;
        double startAngle;
        double endAngle;
        bool radial;
    } rows[] = {
        {"-90", "90", 270, 90, true}, {"720", "-360", 0, 0, true}, {"405.5", "0", 45.5, 0, true},
        {"0", "0", 0, 0, false},      {"inf", "nan", 0, 0, true},
    };
    for (const auto& row : rows) {
        KnobTree tree({{"RADIAL_GESTURE_START_ANGLE", "real", row.start},
                       {"RADIAL_GESTURE_END_ANGLE", "real", row.end}});
        ASSERT_TRUE(tree.knob);
        EXPECT_EQ(tree.knob->GetStartAngle(), row.startAngle) << row.start;
        EXPECT_EQ(tree.knob->GetEndAngle(), row.endAngle) << row.end;
        EXPECT_EQ(tree.knob->IsRadial(), row.radial) << row.start;
    }
}

TEST(Knob, ThePressOnARadialKnobSetsTheValueBeforeTheCaptureNotice) {
    KnobTree tree(
        {{"RADIAL_GESTURE_START_ANGLE", "real", "225"}, {"RADIAL_GESTURE_END_ANGLE", "real", "135"}});
    ASSERT_TRUE(tree.knob);
    const ValueNoticeLog log(tree.knob.Get());
    tree.harness.Move(KnobTree::At(20, 5));
    tree.harness.Press(KnobTree::At(20, 5));
    tree.harness.Move(KnobTree::At(35, 20));
    tree.harness.Release(KnobTree::At(35, 20));
    EXPECT_EQ(log.Lines(), (Lines{"value 0.5", "capture on", "value 0.833333", "capture off"}));
}

TEST(Knob, TheLinearGestureCoversTheRangeIn127PixelsOneStepAPixel) {
    KnobTree tree;
    ASSERT_TRUE(tree.knob);
    tree.BeginDrag();
    EXPECT_EQ(tree.knob->GetValue(), 1.0 / 127.0);
    for (int32_t k = 2; k <= 127; ++k) {
        tree.harness.Move(KnobTree::At(20 + k, 20));
        ASSERT_EQ(tree.knob->GetValue(), k / 127.0) << k;
    }
    tree.harness.Move(KnobTree::At(200, 20));
    EXPECT_EQ(tree.knob->GetValue(), 1.0) << "clamped";
    // Upwards raises as right does; down lowers.
    tree.harness.Move(KnobTree::At(200, 10));
    EXPECT_EQ(tree.knob->GetValue(), 1.0);
    tree.harness.Move(KnobTree::At(200, 74));
    EXPECT_EQ(tree.knob->GetValue(), 63.0 / 127.0);
    tree.harness.Release(KnobTree::At(200, 74));
}

TEST(Knob, WithCtrlHeldTheSameDragCoversAQuarterOfTheRangeInFinerSteps) {
    {
        KnobTree tree;
        ASSERT_TRUE(tree.knob);
        tree.BeginDrag(TQ::KeyCode::kModControl);
        EXPECT_EQ(tree.knob->GetValue(), 1.0 / 511.0);
        for (int32_t k = 2; k <= 127; ++k) {
            tree.harness.Move(KnobTree::At(20 + k, 20), TQ::KeyCode::kModControl);
            ASSERT_EQ(tree.knob->GetValue(), k / 511.0) << "one step of 1/511 a pixel at " << k;
        }
        tree.harness.Release(KnobTree::At(147, 20));
    }
    KnobTree tree;
    ASSERT_TRUE(tree.knob);
    tree.harness.Move(KnobTree::At(20, 20));
    tree.harness.Press(KnobTree::At(20, 20));
    // One move of 127 pixels: a quarter of the range, on the grid of 1/511.
    tree.harness.Move(KnobTree::At(147, 20), TQ::KeyCode::kModControl);
    EXPECT_NEAR(tree.knob->GetValue(), 0.25, 1.0 / 511.0);
    EXPECT_EQ(tree.knob->GetValue() * 511.0, std::round(tree.knob->GetValue() * 511.0));
    tree.harness.Release(KnobTree::At(147, 20));
}

TEST(Knob, ADragRightAndDownThatIsMoreHorizontalKeepsRising) {
    KnobTree tree;
    ASSERT_TRUE(tree.knob);
    tree.BeginDrag();
    tree.harness.Move(KnobTree::At(24, 21)); // (3, 1): both count
    EXPECT_EQ(tree.knob->GetValue(), 3.0 / 127.0);
    // (1, 2): more down than right, but over the last two steps (4, 3) the
    // movement is more horizontal: only its horizontal part counts.
    tree.harness.Move(KnobTree::At(25, 23));
    EXPECT_EQ(tree.knob->GetValue(), 4.0 / 127.0);
    tree.harness.Move(KnobTree::At(25, 13)); // straight up by 10
    EXPECT_EQ(tree.knob->GetValue(), 14.0 / 127.0);
    // (-3, -1): more left than up, but over the last two steps (-3, -11)
    // the movement is upward: only its vertical part counts.
    tree.harness.Move(KnobTree::At(22, 12));
    EXPECT_EQ(tree.knob->GetValue(), 15.0 / 127.0);
    tree.harness.Release(KnobTree::At(22, 12));
}

TEST(Knob, AValueFromOutsideWaitsForTheDragsEndUnlessItIsOutsideTheRange) {
    for (const double outside : {0.9, 1.5}) {
        KnobTree tree;
        ASSERT_TRUE(tree.knob);
        const ValueNoticeLog log(tree.knob.Get());
        tree.BeginDrag();
        EXPECT_EQ(tree.knob->SetValue(outside), 1.0 / 127.0);
        EXPECT_EQ(tree.knob->GetPendingValue(), outside);
        tree.harness.Move(KnobTree::At(22, 20));
        tree.harness.Release(KnobTree::At(22, 20));
        if (outside <= 1.0) {
            EXPECT_EQ(tree.knob->GetValue(), outside);
            EXPECT_EQ(log.Lines(), (Lines{"capture on", "value 0.00787402", "value 0.015748", "value 0.9",
                                          "capture off"}));
        } else {
            EXPECT_EQ(tree.knob->GetValue(), 2.0 / 127.0) << "dropped";
        }
        EXPECT_EQ(tree.knob->GetPendingValue(), -1.0);
    }
}

TEST(Knob, ArrowKeysAndTheWheelStepOneRangeUnit) {
    KnobTree tree;
    ASSERT_TRUE(tree.knob);
    ControlHarness& harness = tree.harness;
    tree.knob->SetValue(0.5);
    ASSERT_EQ(tree.knob->SetFocus(true), S_OK);
    const ValueNoticeLog log(tree.knob.Get());
    EXPECT_EQ(harness.KeyDown(L"VKEY_UP"), S_OK);
    harness.KeyDown(L"VKEY_UP", 1);
    harness.KeyUp(L"VKEY_UP");
    EXPECT_NEAR(tree.knob->GetValue(), 0.5 + 2.0 / 127.0, 1e-12);
    harness.Key(L"VKEY_LEFT");
    EXPECT_NEAR(tree.knob->GetValue(), 0.5 + 1.0 / 127.0, 1e-12);
    EXPECT_EQ(harness.KeyDown(L"Ctrl+VKEY_UP"), S_FALSE) << "not the knob's";
    EXPECT_EQ(log.Count("key down"), 2u);
    EXPECT_EQ(log.Count("key up"), 2u);
    harness.KeyDown(L"VKEY_DOWN");
    harness.Find(L"other")->SetFocus(true);
    EXPECT_EQ(log.Lines().back(), "key up -") << "the hold ends with the focus";
    EXPECT_FALSE(tree.knob->HasKeyHold());

    tree.knob->SetValue(0.5);
    harness.Wheel(KnobTree::At(20, 20), TQ::LMouseWheelParam::kVerticalPositive);
    EXPECT_NEAR(tree.knob->GetValue(), 0.5 + 1.0 / 127.0, 1e-12);
    harness.Wheel(KnobTree::At(20, 20), TQ::LMouseWheelParam::kHorizontalNegative);
    harness.Wheel(KnobTree::At(20, 20), TQ::LMouseWheelParam::kHorizontalNegative);
    EXPECT_NEAR(tree.knob->GetValue(), 0.5 - 1.0 / 127.0, 1e-12);
}

TEST(Knob, EveryFrameShowsTheFocusImageWhileFocusedAndTheDisabledImageWhileDisabled) {
    KnobTree tree;
    ASSERT_TRUE(tree.knob);
    LKnob& knob = *tree.knob;
    // The window gave the knob the focus when it opened.
    tree.harness.Find(L"other")->SetFocus(true);
    // The focus and disabled looks as images.
    const TQ::RCPtr<TQ::LBitmap> focusImage = PatternBitmap(8, 8);
    const TQ::RCPtr<TQ::LBitmap> disabledImage = PatternBitmap(4, 4);
    const auto imagePart = [](const TQ::RCPtr<TQ::LBitmap>& bitmap) {
        return TQ::LVisualPartDescriptor::GetVisualPart(TQ::LVisualPartDescriptor::CreateForControl(
            bitmap, TQ::ResizeType::Stretch, 1.0f, TQ::ImageFileRef()));
    };
    knob.GetLook(knob.GetFocusLookIndex())->SetClientPart(imagePart(focusImage));
    knob.GetLook(knob.GetDisabledLookIndex())->SetClientPart(imagePart(disabledImage));
    // Each frame shows an image that has the pixels of image (a pattern of
    // its own at every point), or shows its own look without image.
    const auto framesShow = [&](const TQ::RCPtr<TQ::LBitmap>& image) {
        for (uint32_t i = 0; i < knob.GetFrameCount(); ++i) {
            const TQ::RCPtr<TQ::LVisualPart>& shown = knob.GetLook(static_cast<int32_t>(i))->GetImagePart();
            if (!image && shown)
                return testing::AssertionFailure() << "frame " << i << " shows an image";
            if (!image)
                continue;
            if (!shown || !knob.GetLook(static_cast<int32_t>(i))->GetImageReplacesClient())
                return testing::AssertionFailure() << "frame " << i << " shows no image instead of its own";
            for (const PointT<int32_t> at : {PointT<int32_t>(0, 0), PointT<int32_t>(3, 2)}) {
                if (shown->GetColorAtPoint(at) != PatternPixel(at.x, at.y) ||
                    shown->GetWidth() != image->GetWidth())
                    return testing::AssertionFailure() << "frame " << i << " shows another image";
            }
        }
        return testing::AssertionSuccess();
    };
    EXPECT_TRUE(framesShow(nullptr));
    knob.SetFocus(true);
    EXPECT_TRUE(framesShow(focusImage));
    tree.harness.Find(L"other")->SetFocus(true);
    EXPECT_TRUE(framesShow(nullptr)) << "its own frames again";
    knob.SetEnabled(false);
    EXPECT_TRUE(framesShow(disabledImage));
    knob.SetEnabled(true);
    EXPECT_TRUE(framesShow(nullptr));
}

TEST(Knob, CreateParametersAreReadInAnyCaseByTheCRules) {
    KnobTree tree(
        {{"linear_gesture_full_range", "integer", " 64px"}, {"Fine_Adjust_Multiplier", "real", "0.5e0x"}});
    ASSERT_TRUE(tree.knob);
    EXPECT_EQ(tree.knob->GetLinearFullRange(), 64);
    EXPECT_EQ(tree.knob->GetFineAdjustMultiplier(), 0.5);
    tree.BeginDrag();
    EXPECT_EQ(tree.knob->GetValue(), 1.0 / 63.0);
    tree.harness.Release(KnobTree::At(21, 20));
}

TEST(Knob, AFineAdjustMultiplierThatReadsAsZeroIsAQuarter) {
    KnobTree zero({{"FINE_ADJUST_MULTIPLIER", "real", "none"}});
    ASSERT_TRUE(zero.knob);
    EXPECT_EQ(zero.knob->GetFineAdjustMultiplier(), 0.25) << "a text that reads as 0";
}

TEST(Knob, NoFramesAndAFullRangeOfOneDoNotDivideByZero) {
    {
        // No frame before the first empty place; its other look shows so
        // that it can be pressed.
        KnobTree bare({}, "Bare");
        ASSERT_TRUE(bare.knob);
        EXPECT_EQ(bare.knob->GetFrameCount(), 0u);
        EXPECT_EQ(bare.knob->GetLinearFullRange(), LKnob::kFramelessFullRange);
        bare.knob->SelectLook(1);
        EXPECT_EQ(bare.knob->SetValue(0.5), 0.5);
        EXPECT_EQ(bare.knob->GetActiveLookIndex(), 1u) << "no frame to select";
        bare.knob->SetValue(0.0);
        bare.BeginDrag();
        EXPECT_EQ(bare.knob->GetValue(), 1.0 / 127.0);
        bare.harness.Release(KnobTree::At(21, 20));
    }

    for (const char* range : {"1", "-5"}) {
        KnobTree tree({{"LINEAR_GESTURE_FULL_RANGE", "integer", range}});
        ASSERT_TRUE(tree.knob);
        tree.BeginDrag();
        EXPECT_EQ(tree.knob->GetValue(), 1.0) << range << ": taken as 2, one pixel covers the range";
        tree.harness.Move(KnobTree::At(20, 20));
        EXPECT_EQ(tree.knob->GetValue(), 0.0) << range;
        tree.harness.Release(KnobTree::At(20, 20));
    }
}

} // namespace
} // namespace TQTest::Values
