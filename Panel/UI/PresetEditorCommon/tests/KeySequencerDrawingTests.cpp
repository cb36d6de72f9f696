// The key sequencer's grid drawn for real: through Cairo, a note is one bar
// as long as it lasts in the cells' on look over the dark cells of its row,
// and the black keys' labels take their own look; through the recording
// renderer, a whole repaint draws only the cells the pattern view shows, not
// the 8,192 of the grid.
#include "Panel/UI/PresetEditorCommon/tests/KeySequencerTestSupport.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "testing/ui/RecordingRenderer.h"

#include <algorithm>
#include <vector>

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

    // The notes whose rows the pattern view shows below its docked header.
    std::vector<int32_t> RowsInView() const {
        TQ::LScrollView& pattern = *view->GetPatternView();
        const double header = pattern.FindChildByName(L"keySequenceHeader")->GetBounds().height;
        const double top = pattern.GetScrollOffset().y + header;
        const double bottom = pattern.GetScrollOffset().y + pattern.GetViewportRect().height;
        std::vector<int32_t> rows;
        for (int32_t note = 0; note < View::kNoteCount; ++note) {
            const TQ::RectT<double>& row = view->GetRow(note)->GetBounds();
            if (row.y + row.height > top && row.y < bottom)
                rows.push_back(note);
        }
        return rows;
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

TEST_F(KeySequencerCairoTest, AScrolledGridShowsAndPressesTheCellsOfTheRowsItScrolledTo) {
    Open();
    // E (6), three steps from step 6; C (3) at step 3; D (-1) far below.
    Program({{Slot(5, 0), {100, 90, 3}},
             {Slot(6, 0), {100, 90, 127}},
             {Slot(7, 0), {100, 90, 127}},
             {Slot(2, 0), {60, 100, 1}},
             {Slot(9, 0), {14, 100, 1}}});
    const uint32_t on = kOpaque | ButtonLookRgb(TQ::LButton::kOn);
    const uint32_t off = kOpaque | ButtonLookRgb(TQ::LButton::kOff);
    // What the grid paints at step's column of note's row, seen through the
    // row: no cell control is asked for.
    const auto shown = [&](int32_t note, int32_t step) {
        return PixelIn(*view->GetRow(note), view->GetGrid().ColumnX(step) + 12, 12);
    };
    const auto at = [&](int32_t note, int32_t step) {
        const TQ::PointT<double> row = view->GetRow(note)->GetWindowPosition();
        return TQ::PointT<int32_t>(static_cast<int32_t>(row.x + view->GetGrid().ColumnX(step) + 12),
                                   static_cast<int32_t>(row.y + 12));
    };
    TQ::LScrollView& pattern = *view->GetPatternView();
    const double header = pattern.FindChildByName(L"keySequenceHeader")->GetBounds().height;
    const double viewport = pattern.GetViewportRect().height;
    ASSERT_LT(viewport, 40 * 25 / 2);
    // Opened on C (3) and shown: only the rows around it have cells.
    ASSERT_EQ(harness.Paint(), S_OK);
    EXPECT_TRUE(view->HasRowCells(60));
    EXPECT_FALSE(view->HasRowCells(100));
    EXPECT_FALSE(view->HasRowCells(14));
    int32_t rows = 0;
    for (int32_t note = 0; note < View::kNoteCount; ++note)
        rows += view->HasRowCells(note) ? 1 : 0;
    EXPECT_LE(rows, static_cast<int32_t>(2 * viewport / 25) + 2);

    // Scrolled so E (6) is the top row below the header.
    pattern.SetScrollOffset(
        {pattern.GetScrollOffset().x, view->GetRow(100)->GetBounds().y - header});
    EXPECT_TRUE(view->HasRowCells(100));
    EXPECT_TRUE(view->HasRowCells(99));
    EXPECT_FALSE(view->HasRowCells(60));
    EXPECT_TRUE(view->IsCellOn(60, 2));
    ASSERT_EQ(harness.Paint(), S_OK);
    for (const int32_t step : {5, 6, 7})
        EXPECT_EQ(shown(100, step), on) << step;
    for (const int32_t step : {4, 8})
        EXPECT_EQ(shown(100, step), off) << step;
    EXPECT_EQ(shown(99, 5), off);
    EXPECT_EQ(shown(98, 6), off);
    // The cells made for the row are its own: named, ordered and lit as
    // before.
    const RCPtr<TQ::LButton> start = view->GetStepButton(100, 5);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->GetName().ToStdString(), "NOTE_101_STEP6_Button");
    EXPECT_EQ(start->GetTabIndex(), 5);
    EXPECT_EQ(start->GetParent().Get(), view->GetRow(100).Get());
    EXPECT_TRUE(start->IsOn());
    EXPECT_DOUBLE_EQ(start->GetBounds().width, 75);
    EXPECT_EQ(start->GetLayout()->zOrder, View::kNoteStartZOrder);

    // A press on the bar's last column picks the note it starts.
    harness.Click(at(100, 7));
    harness.Pump();
    EXPECT_EQ(view->GetSelectedNote().id, Slot(5, 0));
    EXPECT_EQ(Header(), "Edit Note E (6) Step 6");
    // A double click on a dark cell of the row writes its note at its step.
    harness.DoubleClick(at(99, 20));
    const std::vector<std::pair<int32_t, Bytes>> sent = {{Slot(20, 0), {99, 100, 1}}};
    EXPECT_EQ(Sent(kFirstSlotID, kLastSlotID, 3), sent);
    harness.Pump();
    harness.Move({kWindowWidth - 10, kWindowHeight - 10});
    ASSERT_EQ(harness.Paint(), S_OK);
    // Lit, and focused by the press.
    EXPECT_EQ(shown(99, 20), kOpaque | ButtonLookRgb(TQ::LButton::kOnFocused));
    EXPECT_EQ(shown(99, 21), off);
    EXPECT_TRUE(view->IsCellOn(99, 20));

    // Back down to C (3) and further to D (-1): each row shows its notes again.
    for (const int32_t note : {60, 14}) {
        pattern.SetScrollOffset(
            {pattern.GetScrollOffset().x, view->GetRow(note)->GetBounds().y - header});
        EXPECT_TRUE(view->HasRowCells(note)) << note;
        EXPECT_FALSE(view->HasRowCells(100)) << note;
        ASSERT_EQ(harness.Paint(), S_OK);
        const int32_t step = note == 60 ? 2 : 9;
        EXPECT_EQ(shown(note, step), on) << note;
        EXPECT_EQ(shown(note, step + 1), off) << note;
    }
}

TEST_F(KeySequencerCairoTest, ARowUnderTheHeaderGetsItsCellsOnlyWhenItShows) {
    Open();
    ASSERT_EQ(harness.Paint(), S_OK);
    TQ::LScrollView& pattern = *view->GetPatternView();
    const double header = pattern.FindChildByName(L"keySequenceHeader")->GetBounds().height;
    ASSERT_GT(header, 0);
    ASSERT_FALSE(view->HasRowCells(110));
    // Scrolled far from where it opened, so that D (7) lies wholly under the
    // docked header: the row below it shows and has its cells, D (7) shows
    // nothing and has none.
    const TQ::RectT<double> row = view->GetRow(110)->GetBounds();
    pattern.SetScrollOffset({pattern.GetScrollOffset().x, row.y + row.height - header});
    ASSERT_EQ(harness.Paint(), S_OK);
    EXPECT_TRUE(view->HasRowCells(109));
    EXPECT_FALSE(view->HasRowCells(110));
    EXPECT_FALSE(view->HasRowCells(111));
    // A pixel of it below the header, and it has them.
    pattern.SetScrollOffset({pattern.GetScrollOffset().x, row.y + row.height - header - 1});
    EXPECT_TRUE(view->HasRowCells(110));
    EXPECT_FALSE(view->HasRowCells(111));
}

TEST_F(KeySequencerTest, ARepaintDrawsOnlyTheCellsInView) {
    Open();
    Program({{Slot(2, 0), {60, 100, 4}}});
    TQTest::RecordingRenderer& renderer = *harness.App().GetRecordingRenderer();
    const auto cellsDrawn = [&] {
        renderer.ClearOps();
        harness.Window().RunPaintPreparations();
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

// A paint as the window makes it: the dirty region taken, then painted.
// The rows the grid shows when it comes to show (the window's first paint,
// and again after it was hidden as a page is) have their cells before the
// paint draws anything, and the paint invalidates nothing: no row is
// painted a second time.
TEST_F(KeySequencerCairoTest, TheRowsInViewHaveTheirCellsBeforeThePaintAndNoRowIsPaintedTwice) {
    Open();
    TQ::LRootWindow& window = harness.Window();
    const auto rowsWithCells = [&] {
        std::vector<int32_t> rows;
        for (int32_t note = 0; note < View::kNoteCount; ++note)
            if (view->HasRowCells(note))
                rows.push_back(note);
        return rows;
    };
    for (const char* when : {"the first paint", "the paint after the view showed again"}) {
        TQ::RectListT<long> dirty;
        window.TakeDirtyRegion(dirty);
        const std::vector<int32_t> before = rowsWithCells();
        TQ::LScrollView& pattern = *view->GetPatternView();
        const std::vector<int32_t> shown = RowsInView();
        for (const int32_t note : shown)
            EXPECT_TRUE(view->HasRowCells(note)) << when << ": row " << note << " shows without cells";
        EXPECT_GT(shown.size(), 3u) << when;
        ASSERT_EQ(harness.Paint(), S_OK) << when;
        EXPECT_EQ(rowsWithCells(), before) << when << ": the paint made cells";
        TQ::RectListT<long> after;
        window.TakeDirtyRegion(after);
        EXPECT_TRUE(after.IsEmpty()) << when << ": the paint invalidated what it painted";
        // Hidden and shown again, as a page of the tab control is; scrolled
        // meanwhile, so that other rows come into view.
        view->SetVisible(false);
        harness.Paint();
        pattern.SetScrollOffset({pattern.GetScrollOffset().x, pattern.GetScrollOffset().y + 100});
        view->SetVisible(true);
    }
}

// The grid's tree taken out of its window after the grid asked for its
// cells before the next paint, that paint dropping the step of a tree that
// left, and the tree put back: the grid asks again, and the rows then in
// view have their cells before the paint draws anything.
TEST_F(KeySequencerCairoTest, AGridBackInItsWindowHasTheRowsInViewMadeBeforeThePaint) {
    Open();
    ASSERT_EQ(harness.Paint(), S_OK);
    TQ::LRootWindow& window = harness.Window();
    TQ::LScrollView& pattern = *view->GetPatternView();
    const RCPtr<TQ::LControl> root = harness.Root();
    // Hidden as a page is: the next paint is to sync the rows.
    view->SetVisible(false);
    ASSERT_EQ(window.SetRootControl(nullptr), S_OK);
    TQ::RectListT<long> dirty;
    window.TakeDirtyRegion(dirty);
    // Scrolled meanwhile, so that rows without cells come into view.
    pattern.SetScrollOffset({pattern.GetScrollOffset().x, pattern.GetScrollOffset().y + 400});
    ASSERT_EQ(window.SetRootControl(root), S_OK);
    root->SetVisible(true);
    view->SetVisible(true);
    ASSERT_TRUE(view->IsShowing());
    window.TakeDirtyRegion(dirty);
    const std::vector<int32_t> shown = RowsInView();
    EXPECT_GT(shown.size(), 3u);
    for (const int32_t note : shown)
        EXPECT_TRUE(view->HasRowCells(note)) << "row " << note << " shows without cells";
    ASSERT_EQ(harness.Paint(), S_OK);
}

} // namespace
} // namespace KeySequencerTesting
