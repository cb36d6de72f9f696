// The key sequencer's grid drawn for real: through Cairo, a note is one bar
// as long as it lasts in the cells' on look over the dark cells of its row,
// and the black keys' labels take their own look; through the recording
// renderer, a whole repaint draws only the cells the pattern view shows, not
// the 8,192 of the grid.
#include "Panel/UI/PresetEditorCommon/tests/KeySequencerTestSupport.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "testing/ui/RecordingRenderer.h"

namespace KeySequencerTesting {
namespace {

using TQTest::BasicControls::ButtonLookRgb;

constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kWhiteKeyLabelRgb = 0xFFFFFF;
constexpr uint32_t kBlackKeyLabelRgb = 0xFFFF00;

class KeySequencerCairoTest : public KeySequencerTest {
public:
    KeySequencerCairoTest() : KeySequencerTest(true) {}

    // The pixel at (dx, dy) inside control, after a paint.
    uint32_t PixelIn(const TQ::LControl& control, double dx, double dy) {
        const TQ::PointT<double> at = control.GetWindowPosition();
        return harness.Pixel(static_cast<int32_t>(at.x + dx), static_cast<int32_t>(at.y + dy));
    }
};

TEST_F(KeySequencerCairoTest, ANoteIsOneBarAsLongAsItLasts) {
    Open();
    Program({{Slot(2, 0), {60, 100, 4}},
             {Slot(3, 0), {60, 100, 127}},
             {Slot(4, 0), {60, 100, 127}},
             {Slot(5, 0), {60, 100, 127}},
             {Slot(8, 1), {61, 80, 1}}});
    ASSERT_EQ(harness.Paint(), S_OK);
    const uint32_t on = kOpaque | ButtonLookRgb(TQ::LButton::kOn);
    const uint32_t off = kOpaque | ButtonLookRgb(TQ::LButton::kOff);
    const TQ::LButton& start = *Cell(60, 2);
    // Over the columns of steps 2 to 5, the covered cells included.
    for (const double x : {1.0, 30.0, 60.0, 99.0})
        EXPECT_EQ(PixelIn(start, x, 12), on) << x;
    EXPECT_EQ(PixelIn(start, 101, 12), off);
    EXPECT_EQ(PixelIn(*Cell(60, 1), 12, 12), off);
    EXPECT_EQ(PixelIn(*Cell(61, 8), 12, 12), on);
    EXPECT_EQ(PixelIn(*Cell(61, 9), 12, 12), off);
    // The black key's label, the white key's.
    EXPECT_EQ(PixelIn(*view->GetRow(61), 110, 3), kOpaque | kBlackKeyLabelRgb);
    EXPECT_EQ(PixelIn(*view->GetRow(60), 110, 3), kOpaque | kWhiteKeyLabelRgb);

    // Deleted, the bar goes at once.
    ClickCell(60, 2);
    view->GetVelocityField()->SetScaledValue(0);
    harness.Move({kWindowWidth - 10, kWindowHeight - 10});
    ASSERT_EQ(harness.Paint(), S_OK);
    // The clicked cell keeps the focus (its focused look), dark.
    EXPECT_EQ(PixelIn(start, 12, 12), kOpaque | ButtonLookRgb(TQ::LButton::kOffFocused));
    for (const double x : {37.0, 62.0, 87.0})
        EXPECT_EQ(PixelIn(start, x, 12), off) << x;
}

TEST_F(KeySequencerTest, ARepaintDrawsOnlyTheCellsInView) {
    Open();
    Program({{Slot(2, 0), {60, 100, 4}}});
    TQTest::RecordingRenderer& renderer = *harness.App().GetRecordingRenderer();
    const auto cellsDrawn = [&] {
        renderer.ClearOps();
        renderer.BeginFrame({0, 0, kWindowWidth, kWindowHeight});
        TQ::RectListT<long> whole;
        whole.AddRect(0, 0, kWindowWidth, kWindowHeight);
        harness.Window().PaintRegion(whole);
        renderer.EndFrame();
        int32_t cells = 0;
        for (const TQTest::RecordingRenderer::Op& op : renderer.Named("FillRect"))
            cells += op.rect.width == 25 && op.rect.height == 25 ? 1 : 0;
        return cells;
    };
    // The cells inside the pattern view (its bars lie over some), about 10
    // rows of 41 to 46 columns: never the whole grid.
    const TQ::RectT<double>& shown = view->GetPatternView()->GetBounds();
    const int32_t rows = static_cast<int32_t>(shown.height / 25) + 2;
    const int32_t columns = static_cast<int32_t>(shown.width / 25) + 2;
    const int32_t first = cellsDrawn();
    EXPECT_GT(first, 9 * 40);
    EXPECT_LE(first, rows * columns);
    // Scrolled elsewhere, as many.
    view->GetPatternView()->SetScrollOffset({500, 40});
    const int32_t scrolled = cellsDrawn();
    EXPECT_GT(scrolled, 9 * 40);
    EXPECT_LE(scrolled, rows * columns);
}

} // namespace
} // namespace KeySequencerTesting
