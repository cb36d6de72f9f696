// The value controls drawn for real: the Cairo renderer paints the tree
// into an offscreen surface whose pixels are probed. A knob shows the frame
// of its value (each frame of the test strip has its own colour) or the
// focus image over every frame; a level meter's overlay covers exactly its
// computed length, a vertical one the unlit part from the top.
#include "TQFramework/ControlBase/Skin/ImageFileRef.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/TestImages.h"

#include <gtest/gtest.h>
#include <string>

namespace TQTest::Values {
namespace {

[[maybe_unused]] const bool kValuesDrawingGraphics = InstallGraphicsEnvironment();

// 0xRRGGBB of an opaque pixel.
uint32_t DrawnRgb(uint32_t argb) {
    return argb & 0xFFFFFFu;
}

// A knob of 40 x 40 at (20, 20), a horizontal meter of 200 x 20 at
// (20, 80), a vertical one of 20 x 100 at (260, 20) and a button "other"
// to take the focus, painted by Cairo into a window of 300 x 140.
struct DrawnTree : ValueTree {
    DrawnTree()
        : ValueTree(BoxRecord("knob", "Framework.Knob", "Strip", {20, 20, 40, 40}) + ", " +
                        BoxRecord("meter", "Framework.LevelMeter", "Meter", {20, 80, 200, 20}) + ", " +
                        BoxRecord("upright", "Framework.LevelMeter", "Upright", {260, 20, 20, 100}) + ", " +
                        SubControl("other", "Framework.Button", "Arrow", 100, 20, 40, 20),
                    KnobSkinsJson() + MeterSkinJson("Meter", false, 200) +
                        MeterSkinJson("Upright", true, 100),
                    300, 140, true) {
        knob = Get<TQ::LKnob>(L"knob");
        meter = Get<TQ::LLevelMeter>(L"meter");
        upright = Get<TQ::LLevelMeter>(L"upright");
    }
    uint32_t At(int32_t x, int32_t y) const { return DrawnRgb(harness.Pixel(x, y)); }

    TQ::RCPtr<TQ::LKnob> knob;
    TQ::RCPtr<TQ::LLevelMeter> meter;
    TQ::RCPtr<TQ::LLevelMeter> upright;
};

TEST(ValuesDrawing, AKnobShowsTheFrameOfItsValue) {
    DrawnTree tree;
    ASSERT_TRUE(tree.knob);
    const struct {
        double value;
        uint32_t frame;
    } rows[] = {{0.5, 32}, {0.0, 0}, {1.0, 63}, {10.0 / 127.0, 5}};
    for (const auto& row : rows) {
        tree.knob->SetValue(row.value);
        ASSERT_EQ(tree.harness.Paint(), S_OK);
        for (const TQ::PointT<int32_t> at : {TQ::PointT<int32_t>(20, 20), {40, 40}, {59, 59}})
            EXPECT_EQ(tree.At(at.x, at.y), KnobFrameRgb(row.frame))
                << row.value << " at " << at.x << ", " << at.y;
        EXPECT_EQ(tree.At(19, 40), BasicControls::kGroundRgb) << "nothing outside the knob";
    }
}

TEST(ValuesDrawing, AFocusedKnobShowsItsFocusImageOverTheFrame) {
    DrawnTree tree;
    ASSERT_TRUE(tree.knob);
    tree.harness.Find(L"other")->SetFocus(true);
    const TQ::RCPtr<TQ::LBitmap> image = PatternBitmap(40, 40);
    tree.knob->GetLook(tree.knob->GetFocusLookIndex())
        ->SetClientPart(TQ::LVisualPartDescriptor::GetVisualPart(TQ::LVisualPartDescriptor::CreateForControl(
            image, TQ::ResizeType::Stretch, 1.0f, TQ::ImageFileRef())));
    tree.knob->SetValue(0.5);
    ASSERT_EQ(tree.knob->SetFocus(true), S_OK);
    ASSERT_EQ(tree.harness.Paint(), S_OK);
    for (const TQ::PointT<int32_t> at : {TQ::PointT<int32_t>(0, 0), {3, 2}, {39, 17}})
        EXPECT_EQ(tree.At(20 + at.x, 20 + at.y), DrawnRgb(PatternPixel(at.x, at.y))) << at.x << ", " << at.y;
    tree.harness.Find(L"other")->SetFocus(true);
    ASSERT_EQ(tree.harness.Paint(), S_OK);
    EXPECT_EQ(tree.At(23, 22), KnobFrameRgb(32)) << "the frame's own image again";
}

TEST(ValuesDrawing, AMetersOverlayCoversExactlyItsLength) {
    DrawnTree tree;
    ASSERT_TRUE(tree.meter && tree.upright);
    const struct {
        double level;
        int32_t lit;
    } rows[] = {{0.5, 100}, {0.3, 60}, {1.2, 200}, {0.0025, 1}};
    for (const auto& row : rows) {
        tree.meter->SetLevelAndPeak(row.level, 0.0);
        ASSERT_EQ(tree.harness.Paint(), S_OK);
        EXPECT_EQ(tree.At(20, 85), kOverlayRgb) << row.level;
        EXPECT_EQ(tree.At(20 + row.lit - 1, 85), kOverlayRgb) << row.level << ": its last pixel";
        if (row.lit < 200) {
            EXPECT_EQ(tree.At(20 + row.lit, 85), kMeterRgb) << row.level << ": the meter after it";
        }
        EXPECT_EQ(tree.At(220, 85), BasicControls::kGroundRgb) << "never past the meter";
    }
    // Vertical at 0.25: the unlit quarters from the top, 75 pixels.
    tree.upright->SetLevelAndPeak(0.25, 0.0);
    ASSERT_EQ(tree.harness.Paint(), S_OK);
    EXPECT_EQ(tree.At(265, 20), kOverlayRgb);
    EXPECT_EQ(tree.At(265, 94), kOverlayRgb);
    EXPECT_EQ(tree.At(265, 95), kMeterRgb);
    EXPECT_EQ(tree.At(265, 110), kMeterRgb);
}

TEST(ValuesDrawing, ThePeakMarkerStandsAtItsOffset) {
    DrawnTree tree;
    ASSERT_TRUE(tree.meter);
    tree.meter->SetLevelAndPeak(0.0, 0.5);
    ASSERT_EQ(tree.harness.Paint(), S_OK);
    EXPECT_EQ(tree.At(20 + 89, 85), kMeterRgb);
    EXPECT_EQ(tree.At(20 + 90, 85), kPeakRgb);
    EXPECT_EQ(tree.At(20 + 93, 85), kPeakRgb);
    EXPECT_EQ(tree.At(20 + 94, 85), kMeterRgb);
    EXPECT_EQ(tree.At(20, 85), kMeterRgb) << "the low end hidden";
}

} // namespace
} // namespace TQTest::Values
