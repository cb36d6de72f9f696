// The key sequencer's grid under the real engine: built from its templates at
// both densities (rows highest first, step columns lined up with the header,
// black keys marked, templates gone), opened where the program plays, bound
// as the key sequencer module at 197 to 708, and showing exactly what the
// model holds, whatever window is active; values it cannot show change
// nothing.
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "Panel/UI/PresetEditorCommon/KeySeqStepParamGenHelper.h"
#include "Panel/UI/PresetEditorCommon/StepNoteParamGenHelper.h"
#include "Panel/UI/PresetEditorCommon/tests/KeySequencerTestSupport.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "testing/app/StepGridCells.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <tuple>

namespace KeySequencerTesting {
namespace {

// Whether row's whole height shows in the pattern view below its header.
bool RowInView(const View& view, int32_t note) {
    const TQ::RectT<double> viewport = view.GetPatternView()->GetViewportRect();
    const double offset = view.GetPatternView()->GetScrollOffset().y;
    const double header = view.GetPatternView()->FindChildByName(L"keySequenceHeader")->GetBounds().height;
    const TQ::RectT<double>& row = view.GetRow(note)->GetBounds();
    return row.y - offset >= header && row.y + row.height - offset <= viewport.height;
}

class KeySequencerDensityTest : public KeySequencerTest, public testing::WithParamInterface<Density> {
protected:
    double Scale() const { return TQTest::KeySequencerFixture::Scale(GetParam()); }
};

TEST_P(KeySequencerDensityTest, TheGridIsBuiltFromItsTemplatesHighestNoteFirst) {
    Open(GetParam());
    const RCPtr<TQ::LScrollView> pattern = view->GetPatternView();
    const RCPtr<TQ::LControl> header = pattern->FindChildByName(L"keySequenceHeader");
    ASSERT_TRUE(header);

    // Rows from NOTE_128 right below the docked header down to NOTE_1, each
    // hanging below the one before, as high as the template at this density.
    EXPECT_DOUBLE_EQ(header->GetBounds().height, 24 * Scale());
    double top = header->GetBounds().height;
    for (int32_t note = View::kNoteCount - 1; note >= 0; --note) {
        const RCPtr<TQ::LPanel> row = view->GetRow(note);
        ASSERT_TRUE(row) << note;
        EXPECT_EQ(row->GetName().ToStdString(), "NOTE_" + std::to_string(note + 1));
        EXPECT_EQ(pattern->FindChildByName(row->GetName()).Get(), row.Get());
        EXPECT_DOUBLE_EQ(row->GetBounds().y, top) << note;
        EXPECT_DOUBLE_EQ(row->GetBounds().height, 25 * Scale()) << note;
        top += row->GetBounds().height;
        EXPECT_EQ(row->GetTabIndex(), note);
        int32_t cells = 0;
        for (int32_t step = 0; step < View::kStepCount; ++step) {
            const RCPtr<TQ::LButton> cell = view->GetStepButton(note, step);
            ASSERT_TRUE(cell) << note << " " << step;
            EXPECT_EQ(cell->GetParent().Get(), row.Get());
            ++cells;
        }
        EXPECT_EQ(cells, 64);
        EXPECT_FALSE(row->FindChildByName(L"stepTemplate")) << note;
    }
    // Step columns at 120 + 25 s (240 + 50 s), the labels above their cells.
    for (const int32_t step : {0, 1, 31, 63}) {
        const double x = (120 + 25 * step) * Scale();
        const RCPtr<TQ::LButton> cell = view->GetStepButton(60, step);
        EXPECT_DOUBLE_EQ(cell->GetBounds().x, x) << step;
        EXPECT_DOUBLE_EQ(cell->GetBounds().width, 25 * Scale()) << step;
        EXPECT_EQ(cell->GetName().ToStdString(), "NOTE_61_STEP" + std::to_string(step + 1) + "_Button");
        EXPECT_EQ(cell->GetTabIndex(), step);
        const RCPtr<TQ::LControl> label = header->FindChildByName(WString::Format(L"STEP#%dLabel", step + 1));
        ASSERT_TRUE(label) << step;
        EXPECT_DOUBLE_EQ(label->GetBounds().x, x) << step;
        EXPECT_EQ(label->GetText().ToStdString(), std::to_string(step + 1));
        EXPECT_TRUE(label->IsShowing());
    }
    int32_t labels = 0;
    for (int32_t step = 0; step < 64; ++step)
        labels += header->FindChildByName(WString::Format(L"STEP#%dLabel", step + 1)) ? 1 : 0;
    EXPECT_EQ(labels, 64);

    // The templates are gone; the step editor waits hidden.
    EXPECT_FALSE(header->FindChildByName(L"labelStepName"));
    EXPECT_FALSE(pattern->FindChildByName(L"noteTemplate"));
    for (size_t row = 0; row < View::GetTemplateBindingTable().GetChildren().size(); ++row)
        EXPECT_FALSE(View::GetTemplateBindingTable().Locate(*view, row)) << row;
    EXPECT_TRUE(View::GetBindingTable().Check(*view).empty());
    EXPECT_FALSE(StepEditorShown());

    // Black keys read on the label's second look.
    const auto label = [&](int32_t note) {
        return RCPtr<TQ::LLabel>(
            dynamic_cast<TQ::LLabel*>(view->GetRow(note)->FindChildByName(L"labelName").Get()));
    };
    EXPECT_EQ(label(60)->GetText().ToStdString(), "NOTE #61 C (3)");
    EXPECT_EQ(label(60)->GetActiveLookIndex(), 0u);
    EXPECT_EQ(label(61)->GetText().ToStdString(), "NOTE #62 C# (3)");
    EXPECT_EQ(label(61)->GetActiveLookIndex(), 1u);
    EXPECT_EQ(label(0)->GetText().ToStdString(), "NOTE #1 C (-2)");
    EXPECT_EQ(label(127)->GetText().ToStdString(), "NOTE #128 G (8)");
}

TEST_P(KeySequencerDensityTest, TheGridOpensOnCThreeOrOnTheHighestNoteTheProgramStarts) {
    Open(GetParam());
    EXPECT_GT(view->GetPatternView()->GetScrollOffset().y, 0.0);
    EXPECT_TRUE(RowInView(*view, 60));
    EXPECT_FALSE(RowInView(*view, 100));
}

TEST_P(KeySequencerDensityTest, AProgramWithNotesOpensOnItsHighestNote) {
    SetModel(Slot(5, 0), {100, 90, 2});
    SetModel(Slot(9, 3), {40, 90, 1});
    Open(GetParam());
    EXPECT_TRUE(RowInView(*view, 100));
    EXPECT_FALSE(RowInView(*view, 60));
}

INSTANTIATE_TEST_SUITE_P(Densities, KeySequencerDensityTest,
                         testing::Values(Density::Standard, Density::High),
                         [](const testing::TestParamInfo<Density>& info) {
                             return info.param == Density::High ? "HighDensity" : "StandardDensity";
                         });

TEST_F(KeySequencerTest, TheViewIsTheKeySequencerModuleOfTheIds197To708) {
    Open();
    // The main control finds every slot's module through the tree.
    for (const auto& [id, step, slot] : std::vector<std::tuple<int32_t, int32_t, int32_t>>{
             {197, 0, 0}, {213, 2, 0}, {700, 62, 7}, {701, 63, 0}, {708, 63, 7}}) {
        const RCPtr<LParameterizedModule> module = mainControl->GetParamModule(id);
        auto* note = dynamic_cast<TQ::LStepNoteParamGenHelper*>(module.Get());
        ASSERT_NE(note, nullptr) << id;
        EXPECT_EQ(note->GetFirstParamID(), id);
        EXPECT_EQ(note->GetInstanceIndex(), slot) << id;
        EXPECT_EQ(note->GetParent()->GetInstanceIndex(), step) << id;
        EXPECT_EQ(note->FindView(), view.Get());
    }
    EXPECT_EQ(view->GetFirstParamID(), 197);
    EXPECT_EQ(view->GetStep(63)->GetFirstParamID(), 701);
    EXPECT_FALSE(view->GetParamModule(709));
    EXPECT_FALSE(view->GetParamModule(196));
    EXPECT_FALSE(view->GetStep(64));
    EXPECT_FALSE(view->GetStep(-1));
}

TEST_F(KeySequencerTest, ANoteStartLightsItsCellAsWideAsItLastsAndFillsTheStepEditor) {
    Open();
    Program({{Slot(2, 0), {60, 100, 4}}});
    const std::vector<std::pair<int32_t, int32_t>> lit = {{60, 2}};
    EXPECT_EQ(LitCells(), lit);
    EXPECT_DOUBLE_EQ(Width(60, 2), 100);
    EXPECT_EQ(ZOrder(60, 2), View::kNoteStartZOrder);
    for (int32_t step = 3; step <= 5; ++step) {
        EXPECT_FALSE(Cell(60, step)->IsOn()) << step;
        EXPECT_EQ(ZOrder(60, step), 0) << step;
    }
    EXPECT_TRUE(StepEditorShown());
    EXPECT_EQ(Header(), "Edit Note C (3) Step 3");
    EXPECT_EQ(Velocity(), 100);
    EXPECT_EQ(Length(), 4);
    EXPECT_EQ(view->GetSelectedNote().id, Slot(2, 0));
    EXPECT_EQ(view->GetShownNoteCount(), 1u);
    ASSERT_NE(view->FindShownSlot(Cell(60, 2)->GetName()), nullptr);
    EXPECT_EQ(view->FindShownSlot(Cell(60, 2)->GetName())->id, Slot(2, 0));
    // Showing never writes back.
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KeySequencerTest, AContinuationCoversTheCellOfItsStep) {
    Open();
    Program({{Slot(3, 0), {60, 100, 1}}});
    ASSERT_TRUE(Cell(60, 3)->IsOn());
    Program({{Slot(3, 1), {60, 100, 127}}});
    EXPECT_FALSE(Cell(60, 3)->IsOn());
    EXPECT_EQ(ZOrder(60, 3), 0);
    EXPECT_TRUE(LitCells().empty());
}

TEST_F(KeySequencerTest, ValuesTheGridCannotShowChangeNothing) {
    Open();
    Program({{Slot(2, 0), {60, 100, 4}}});
    const struct {
        const char* what;
        int32_t id;
        Bytes value;
    } cases[] = {
        {"an empty value for a slot that showed nothing", Slot(7, 3), {0, 0, 0}},
        {"velocity 0 with a length", Slot(7, 3), {64, 0, 5}},
        {"velocity 0 with a length and no pitch", Slot(2, 1), {0, 0, 5}},
        {"a pitch above 127", Slot(9, 0), {200, 100, 2}},
        {"a value of another width", Slot(9, 0), {60, 100}},
    };
    for (const auto& row : cases) {
        Show(row.id, row.value);
        const std::vector<std::pair<int32_t, int32_t>> lit = {{60, 2}};
        EXPECT_EQ(LitCells(), lit) << row.what;
        EXPECT_EQ(view->GetShownNoteCount(), 1u) << row.what;
        EXPECT_EQ(view->GetSelectedNote().id, Slot(2, 0)) << row.what;
        EXPECT_TRUE(StepEditorShown()) << row.what;
        EXPECT_EQ(Header(), "Edit Note C (3) Step 3") << row.what;
    }
    // A pitch the engine would refuse, handed to the slot's module itself.
    // The module stays with its step: a plain pointer is enough here.
    auto* slot = dynamic_cast<TQ::LStepNoteParamGenHelper*>(view->GetStep(9)->GetStep(1).Get());
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->SetParamValueLocal(TQ::ParamDescriptor(Slot(9, 1)), GridValue({200, 100, 3}), true), 0);
    EXPECT_EQ(view->GetShownNoteCount(), 1u);
    EXPECT_EQ(LitCells().size(), 1u);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KeySequencerTest, ASlotThatTurnsUnshowableForgetsItsNote) {
    Open();
    Program({{Slot(4, 0), {72, 100, 2}}, {Slot(8, 0), {50, 100, 1}}});
    Show(Slot(4, 0), {200, 100, 2});
    const std::vector<std::pair<int32_t, int32_t>> lit = {{50, 8}};
    EXPECT_EQ(LitCells(), lit);
    EXPECT_EQ(view->FindShownCell(TQ::ParamDescriptor(Slot(4, 0))), nullptr);
    EXPECT_DOUBLE_EQ(Width(72, 4), 25);
}

TEST_F(KeySequencerTest, ANoteOfLengthZeroShowsOneColumnAndKeepsItsValue) {
    Open();
    Program({{Slot(6, 2), {64, 80, 0}}});
    ASSERT_TRUE(Cell(64, 6)->IsOn());
    EXPECT_DOUBLE_EQ(Width(64, 6), 25);
    EXPECT_EQ(Model(Slot(6, 2)), (Bytes{64, 80, 0}));
    // It can be picked like any other.
    ClickCell(64, 6);
    EXPECT_EQ(view->GetSelectedNote().id, Slot(6, 2));
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KeySequencerTest, ANoteNeverShowsPastTheLastStep) {
    Open();
    Program({{Slot(62, 0), {60, 100, 10}}});
    EXPECT_DOUBLE_EQ(Width(60, 62), 50);
}

TEST_F(KeySequencerTest, AnEmptiedSlotDarkensItsCellAndTheLastOneHidesTheStepEditor) {
    Open();
    Program({{Slot(2, 0), {60, 100, 4}}, {Slot(10, 0), {62, 100, 1}}});
    Program({{Slot(2, 0), {0, 0, 0}}});
    EXPECT_FALSE(Cell(60, 2)->IsOn());
    EXPECT_DOUBLE_EQ(Width(60, 2), 25);
    EXPECT_EQ(ZOrder(60, 2), 0);
    EXPECT_TRUE(StepEditorShown());
    Program({{Slot(10, 0), {0, 0, 0}}});
    EXPECT_TRUE(LitCells().empty());
    EXPECT_FALSE(StepEditorShown());
}

TEST_F(KeySequencerTest, TheStepEditorRemembersWhichFieldHadTheFocus) {
    Open();
    // The first note shown after start-up: the length field.
    Program({{Slot(2, 0), {60, 100, 4}}});
    EXPECT_TRUE(view->GetLengthField()->HasOrContainsFocus());
    // The velocity field has the focus when the last note goes, its caret
    // after its digits.
    ASSERT_EQ(view->GetVelocityField()->SetFocus(true), S_OK);
    const RCPtr<TQ::LTextBox> velocity = view->GetVelocityField()->GetTextBox();
    velocity->ClearSelection();
    velocity->SetCaretPosition(3, true);
    Program({{Slot(2, 0), {0, 0, 0}}});
    EXPECT_FALSE(StepEditorShown());
    EXPECT_FALSE(View::GetFocusMemory());
    // The next note shown as the only one: the velocity field, its value
    // (the same as before) selected, so that typing replaces it.
    Program({{Slot(5, 0), {67, 100, 1}}});
    EXPECT_TRUE(StepEditorShown());
    EXPECT_TRUE(view->GetVelocityField()->HasOrContainsFocus());
    EXPECT_EQ(velocity->GetSelectionLength(), 3) << "the caret stays at " << velocity->GetCaretPosition();
    // A second note leaves the focus where it is.
    ASSERT_EQ(view->GetLengthField()->SetFocus(true), S_OK);
    Program({{Slot(9, 0), {67, 90, 1}}});
    EXPECT_TRUE(view->GetLengthField()->HasOrContainsFocus());
}

TEST_F(KeySequencerTest, AValueReachesTheGridWhileADialogWindowIsActive) {
    Open();
    // Another root window of the application becomes the active one.
    TQTest::FakeWindowOSServices dialogHost;
    dialogHost.client = TQ::RectT<int32_t>(300, 200, 200, 100);
    dialogHost.active = true;
    dialogHost.focused = true;
    const RCPtr<TQ::LRootWindow> dialog(
        new TQ::LRootWindow(harness.App().GetRecordingRenderer(), &dialogHost));
    harness.App().AddRootWindow(dialog);
    harness.Host().active = false;
    harness.Host().focused = false;
    ASSERT_EQ(harness.App().GetActiveRootWindow().Get(), dialog.Get());

    Program({{Slot(2, 0), {60, 100, 4}}});
    EXPECT_TRUE(Cell(60, 2)->IsOn());
    EXPECT_EQ(Header(), "Edit Note C (3) Step 3");

    harness.App().RemoveRootWindow(dialog.Get());
    dialog->ReleaseReferences();
}

TEST_F(KeySequencerTest, AWholeProgramShowsAsOneReport) {
    SetModel(Slot(0, 0), {48, 100, 2});
    SetModel(Slot(1, 0), {48, 100, 127});
    SetModel(Slot(4, 5), {55, 70, 3});
    SetModel(Slot(5, 1), {55, 70, 127});
    SetModel(Slot(6, 0), {55, 70, 127});
    Open();
    harness.Engine().RefreshAllParams();
    harness.Pump();
    const std::vector<std::pair<int32_t, int32_t>> lit = {{48, 0}, {55, 4}};
    EXPECT_EQ(LitCells(), lit);
    EXPECT_DOUBLE_EQ(Width(48, 0), 50);
    EXPECT_DOUBLE_EQ(Width(55, 4), 75);
    EXPECT_EQ(view->GetShownNoteCount(), 2u);
    EXPECT_TRUE(Writes().empty());
}

TEST_F(KeySequencerTest, ASkinHeaderTextOfAnotherShapeIsNotFormatted) {
    Open();
    view->GetHeaderLabel()->SetStringTable(RCPtr<TQ::LStringTable>());
    Program({{Slot(2, 0), {61, 100, 1}}});
    EXPECT_EQ(Header(), "Edit Note C# (3) Step 3");
}

} // namespace
} // namespace KeySequencerTesting

namespace KeySequencerTesting {
namespace {

TEST_F(KeySequencerTest, TabWalksTheCellsAndCtrlTabLeavesTheGrid) {
    Open();
    // The step editor shows, so something follows the grid in tab order.
    Program({{Slot(30, 0), {72, 100, 1}}});
    ASSERT_EQ(Cell(60, 10)->SetFocus(true), S_OK);
    harness.Key(L"VKEY_TAB");
    EXPECT_TRUE(Cell(60, 11)->HasFocus());
    harness.Key(L"Ctrl+VKEY_TAB");
    EXPECT_FALSE(view->GetPatternView()->HasOrContainsFocus());
    EXPECT_TRUE(view->GetVelocityField()->HasOrContainsFocus());
}

// Tab and Shift+Tab from cell to cell: into a row that has no cells (its
// cells are made and its first cell, or going back its last, takes the
// focus; the row itself never does), past the columns that show, and round
// the grid from its last cell to its first (the pattern view keeps Tab
// inside it; Ctrl+Tab leaves). Every cell the keyboard moves to is scrolled
// into view below the header.
TEST_F(KeySequencerTest, TabMovesTheFocusFromCellToCellAndScrollsItIntoView) {
    Open();
    // What a paint does first: the rows in view get their cells.
    harness.Window().RunPaintPreparations();
    int32_t top = -1;
    for (int32_t note = 0; note < View::kNoteCount; ++note)
        top = view->HasRowCells(note) ? note : top;
    ASSERT_GE(top, 0);
    ASSERT_FALSE(view->HasRowCells(top + 1)) << "the row above the view has cells";
    TQ::LScrollView& pattern = *view->GetPatternView();
    const double header = pattern.FindChildByName(L"keySequenceHeader")->GetBounds().height;
    const auto inView = [&](const TQ::LControl& cell) { return TQTest::CellInView(cell, pattern, header); };
    struct Case {
        const wchar_t* key;
        int32_t fromNote, fromStep, toNote, toStep;
    };
    const Case cases[] = {
        {L"VKEY_TAB", top, 63, top + 1, 0},  {L"Shift+VKEY_TAB", top + 1, 0, top, 63},
        {L"VKEY_TAB", 60, 40, 60, 41},       {L"VKEY_TAB", 60, 62, 60, 63},
        {L"Shift+VKEY_TAB", 60, 50, 60, 49}, {L"VKEY_TAB", 127, 63, 0, 0},
        {L"Shift+VKEY_TAB", 0, 0, 127, 63},
    };
    for (const Case& c : cases) {
        const std::string what = TQ::WString(c.key).ToStdString() + " from note " +
                                 std::to_string(c.fromNote) + ", step " + std::to_string(c.fromStep);
        ASSERT_EQ(Cell(c.fromNote, c.fromStep)->SetFocus(true), S_OK) << what;
        harness.Key(c.key);
        const RCPtr<TQ::LControl> focus = harness.Window().GetFocusControl();
        ASSERT_TRUE(focus) << what;
        EXPECT_EQ(focus->GetName().ToStdString(), Cell(c.toNote, c.toStep)->GetName().ToStdString()) << what;
        EXPECT_TRUE(inView(*focus)) << what << ": the focused cell is out of view";
        for (int32_t note = 0; note < View::kNoteCount; ++note)
            EXPECT_FALSE(view->GetRow(note)->HasFocus()) << what << ": row " << note << " holds the focus";
    }
}

} // namespace
} // namespace KeySequencerTesting
