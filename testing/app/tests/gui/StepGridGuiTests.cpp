// The sequencer page's step grids in the real program's main window (Xvfb in
// CI), under the user's keyboard and the File menu: Tab walks the key
// grid's cells, the row past the view included, each focused cell scrolled
// into view, and Ctrl+Tab leaves the grid; and after File > Open the key
// step editor shows the note the opened program holds at its step, taking
// edits, or closes when that step holds none, its keys going to the cell
// of the note it edited, which shows the focus ring.
// Screenshots: test-artifacts/StepGrid-*.png.
#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"
#include "Panel/Main/Application.h"
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "testing/TempFolder.h"
#include "testing/app/EditorDriver.h"
#include "testing/app/StepGridCells.h"
#include "testing/gui/GuiTest.h"
#include "testing/ui/FakeDesktop.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace StepGridGui {

using TQTest::CellInView;

[[maybe_unused]] const bool kStepGridGraphics = TQTest::InstallGraphicsEnvironment();
// GTK's accessibility bridge keeps memory to the end of the process.
[[maybe_unused]] const bool kStepGridNoBridge = setenv("NO_AT_BRIDGE", "1", 1) == 0;

using TQTest::EditorDriver;

constexpr const wchar_t* kSequencerTab = L"viewDevice/tabControl/buttonHolder/sequencer";
constexpr const wchar_t* kKeyGrid = L"viewDevice/tabControl/pageHolder/sequencer/keySequencer";
constexpr const wchar_t* kDrumGrid = L"viewDevice/tabControl/pageHolder/sequencer/drumSequencer";
constexpr int32_t kFirstSlotID = 197;

// The id of slot j of step s of the key sequencer.
constexpr int32_t Slot(int32_t step, int32_t slot) {
    return kFirstSlotID + 8 * step + slot;
}

class StepGridGuiTest : public ::testing::Test {
protected:
    void SetUp() override { TQ_DISPLAY_OR_SKIP(); }
};

// The key grid of the shown sequencer page, once the tab was clicked.
TQ::RCPtr<TQ::LKeySequencerEditView> ShowKeyGrid(TQ::OSWindow& main) {
    if (!EditorDriver::ClickControl(main, kSequencerTab))
        return nullptr;
    const TQ::RCPtr<TQ::LControl> found = EditorDriver::FindControl(main, kKeyGrid);
    TQ::RCPtr<TQ::LKeySequencerEditView> keys(dynamic_cast<TQ::LKeySequencerEditView*>(found.Get()));
    if (!keys || !TQTest::PumpUntil([&] { return keys->IsShowing() && keys->HasRowCells(60); }, 5000))
        return nullptr;
    return keys;
}

// Tab from a cell of the top row in view to the end of that row, and on
// through the rows above into the first one that has no cells: every Tab
// focuses a cell (never a row), scrolled into view. Ctrl+Tab then leaves the key grid for
// the drum grid, whose first cell takes the focus in view.
TEST_F(StepGridGuiTest, TabWalksTheKeyGridsCellsIntoViewAndCtrlTabLeavesIt) {
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        const TQ::RCPtr<TQ::LKeySequencerEditView> keys = ShowKeyGrid(*main);
        ASSERT_TRUE(keys);
        TQ::LScrollView& pattern = *keys->GetPatternView();
        const double header = pattern.FindChildByName(L"keySequenceHeader")->GetBounds().height;
        // The highest row whose cells all show, and the first row above it
        // (later in tab order) that has no cells.
        int32_t top = -1;
        for (int32_t note = 0; note < TQ::LKeySequencerEditView::kNoteCount; ++note) {
            if (keys->HasRowCells(note) && CellInView(*keys->GetStepButton(note, 0), pattern, header))
                top = note;
        }
        ASSERT_GE(top, 0);
        int32_t bare = top + 1;
        while (bare < TQ::LKeySequencerEditView::kNoteCount && keys->HasRowCells(bare))
            ++bare;
        ASSERT_LT(bare, TQ::LKeySequencerEditView::kNoteCount);
        constexpr int32_t kFirstStep = 30;
        ASSERT_TRUE(EditorDriver::ClickAt(*keys->GetStepButton(top, kFirstStep)));
        TQ::LRootWindow& window = *keys->GetRootWindow();
        const auto focused = [&] { return window.GetFocusControl().Get(); };
        ASSERT_TRUE(
            TQTest::PumpUntil([&] { return focused() == keys->GetStepButton(top, kFirstStep).Get(); }, 3000));

        // Tab by Tab to the end of the row, through the rows above, and into
        // the first one that had no cells.
        int32_t note = top;
        int32_t step = kFirstStep;
        for (int32_t tabs = 1; note < bare; ++tabs) {
            if (++step == TQ::LKeySequencerEditView::kStepCount) {
                step = 0;
                ++note;
            }
            TQTest::PressKeys("Tab");
            const std::string what = "Tab " + std::to_string(tabs);
            // Asked for only once the row has cells: asking makes them.
            ASSERT_TRUE(TQTest::PumpUntil(
                [&] { return keys->HasRowCells(note) && focused() == keys->GetStepButton(note, step).Get(); },
                3000))
                << what << ": the focus is on \""
                << (focused() ? focused()->GetName().ToStdString() : std::string("nothing")) << "\"";
            EXPECT_TRUE(CellInView(*focused(), pattern, header))
                << what << ": the focused cell is out of view";
            if (note == top && step == 50)
                EditorDriver::KeepScreenshot(*main, "StepGrid-TabPastTheColumnsInView");
        }
        EditorDriver::KeepScreenshot(*main, "StepGrid-TabIntoTheRowAboveTheView");
        for (int32_t row = top; row <= bare; ++row)
            EXPECT_FALSE(keys->GetRow(row)->HasFocus()) << "row " << row << " holds the focus";

        // Ctrl+Tab leaves the grid: the drum grid's first cell.
        TQTest::PressKeys("ctrl+Tab");
        const TQ::RCPtr<TQ::LControl> drumFound = EditorDriver::FindControl(*main, kDrumGrid);
        auto* drums = dynamic_cast<TQ::LDrumSequencerEditView*>(drumFound.Get());
        ASSERT_NE(drums, nullptr);
        EXPECT_TRUE(TQTest::PumpUntil(
            [&] { return drums->HasRowCells(15) && focused() == drums->GetStepButton(15, 0).Get(); }, 3000))
            << "the focus is on \""
            << (focused() ? focused()->GetName().ToStdString() : std::string("nothing")) << "\"";
        EXPECT_FALSE(keys->HasOrContainsFocus());
        EditorDriver::KeepScreenshot(*main, "StepGrid-CtrlTabIntoTheDrumGrid");
    });
}

// The program's model and its File menu as a test drives them: values set
// in the engine, programs saved and opened from the File menu, the
// desktop's file chooser answering with the test's paths while the object
// lives.
class ProgramFiles {
public:
    ProgramFiles(EditorDriver& driver, TQ::OSWindow& main)
        : m_engine(driver.Application()->GetEngine()), m_main(main), m_scope(WithChooser(m_chooser)) {}

    bool HasEngine() const { return static_cast<bool>(m_engine); }
    void Set(int32_t id, std::vector<uint8_t> bytes) const {
        ASSERT_GE(m_engine->SetParamValue(
                      TQ::ParamDescriptor(id),
                      TQ::Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()))),
                  0);
    }
    std::vector<uint8_t> Model(int32_t id) const {
        TQ::Variant value;
        m_engine->GetParamValue(TQ::ParamDescriptor(id), value);
        uint32_t size = 0;
        const uint8_t* bytes = value.GetDataConst(size);
        return bytes ? std::vector<uint8_t>(bytes, bytes + size) : std::vector<uint8_t>();
    }
    void Open(const std::string& path) { FileMenu(L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE", path); }
    void Save(const std::string& path) { FileMenu(L"NID_MENU_FILE_SAVE_PRESET_TO_FILE", path); }

private:
    // The File menu's command, its chooser answered with path.
    void FileMenu(const wchar_t* command, const std::string& path) {
        m_chooser.answers.push_back({path});
        ASSERT_TRUE(EditorDriver::ChooseMenuEntry(m_main, L"mainMenu/File", command));
        ASSERT_TRUE(TQTest::PumpUntil([&] { return m_chooser.answers.empty(); }, 5000)) << "no chooser ran";
    }
    static TQ::DesktopBackends WithChooser(TQTest::FakeFileChooser& chooser) {
        TQ::DesktopBackends backends = TQ::DesktopServices::Get();
        backends.fileChooser = &chooser;
        return backends;
    }

    TQ::RCPtr<LRootModuleEngine> m_engine;
    TQ::OSWindow& m_main;
    TQTest::FakeFileChooser m_chooser;
    TQ::DesktopBackendsScope m_scope;
};

// The step editor shows a note the user added (a double click on an empty
// cell of D (3), step 12). The program opened from a file has no such note,
// but another note at step 12 that was already there: the step editor
// shows that one, and a velocity typed into it goes to that note. The next
// program opened has no note at step 12: the step editor closes, and the
// keys its velocity field had go to the note's cell.
TEST_F(StepGridGuiTest, AfterFileOpenTheKeyStepEditorShowsTheNoteAtItsStepOrCloses) {
    TQ::Testing::TempFolder folder("tq-step-grid");
    const std::string withNote = folder / "with-note.cordaone";
    const std::string withoutNote = folder / "without-note.cordaone";
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        ProgramFiles files(driver, *main);
        ASSERT_TRUE(files.HasEngine());
        // The two programs, saved from the File menu: C (3) at step 3 and
        // F# (5) in the second slot of step 12; then C (3) alone.
        files.Set(Slot(2, 0), {60, 100, 1});
        files.Set(Slot(11, 1), {90, 70, 1});
        files.Save(withNote);
        files.Set(Slot(11, 1), {0, 0, 0});
        files.Save(withoutNote);
        ASSERT_TRUE(TQTest::PumpUntil(
            [&] { return std::filesystem::exists(withNote) && std::filesystem::exists(withoutNote); }, 5000));
        files.Open(withNote);
        const TQ::RCPtr<TQ::LKeySequencerEditView> keys = ShowKeyGrid(*main);
        ASSERT_TRUE(keys);
        const auto header = [&] { return keys->GetHeaderLabel()->GetText().ToStdString(); };
        ASSERT_TRUE(TQTest::PumpUntil([&] { return keys->IsCellOn(90, 11) && keys->IsCellOn(60, 2); }, 5000));

        // D (3) added at step 12: the step editor shows it.
        const TQ::RCPtr<TQ::LButton> cell = keys->GetStepButton(62, 11);
        ASSERT_TRUE(cell);
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(EditorDriver::ScreenCentre(*cell, x, y));
        TQTest::Click(x, y);
        TQTest::Click(x, y);
        ASSERT_TRUE(TQTest::PumpUntil([&] { return keys->IsCellOn(62, 11); }, 5000))
            << "the double click added no note";
        EXPECT_TRUE(TQTest::PumpUntil([&] { return header() == "Edit Note D (3) Step 12"; }, 3000))
            << header();
        EXPECT_EQ(files.Model(Slot(11, 0)), (std::vector<uint8_t>{62, 100, 1}));
        EditorDriver::KeepScreenshot(*main, "StepGrid-NoteAdded");
        // Its velocity is clicked: the keys go there, the caret where it was pressed.
        ASSERT_TRUE(EditorDriver::ClickAt(*keys->GetVelocityField()->GetTextBox()));

        // The program opened again: D (3) goes, F# (5) at step 12 stays.
        files.Open(withNote);
        ASSERT_TRUE(TQTest::PumpUntil([&] { return !keys->IsCellOn(62, 11); }, 5000));
        EXPECT_TRUE(TQTest::PumpUntil([&] { return header() == "Edit Note F# (5) Step 12"; }, 3000))
            << header();
        EXPECT_TRUE(keys->GetStepEditor()->IsShowing());
        EXPECT_EQ(keys->GetVelocityField()->NormalizedToValue(keys->GetVelocityField()->GetValue()), 70.0);
        EditorDriver::KeepScreenshot(*main, "StepGrid-OpenedTheNoteAtTheStep");
        // 80 typed into its velocity, which kept the keys, replaces the
        // velocity the program put there and goes to that note.
        ASSERT_TRUE(keys->GetVelocityField()->GetTextBox()->HasFocus());
        TQTest::TypeText("80");
        TQTest::PressKeys("Return");
        EXPECT_TRUE(TQTest::PumpUntil(
            [&] {
                return files.Model(Slot(11, 1)) == std::vector<uint8_t>{90, 80, 1};
            },
            5000))
            << "the velocity typed did not reach F# (5): the field shows "
            << keys->GetVelocityField()->GetTextBox()->GetText().ToStdString();

        // A program without a note at step 12: the step editor closes.
        files.Open(withoutNote);
        ASSERT_TRUE(TQTest::PumpUntil([&] { return !keys->IsCellOn(90, 11); }, 5000));
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !keys->GetStepEditor()->IsShowing(); }, 3000))
            << "the step editor still shows \"" << header() << "\"";
        EXPECT_TRUE(keys->IsCellOn(60, 2));
        // Its velocity field had the keys: they go to the cell of the note
        // it edited, which shows in view with its focus look.
        TQ::LRootWindow& window = *keys->GetRootWindow();
        const TQ::RCPtr<TQ::LControl> focus = window.GetFocusControl();
        const TQ::RCPtr<TQ::LButton> edited = keys->GetStepButton(90, 11);
        ASSERT_TRUE(edited);
        EXPECT_EQ(focus.Get(), edited.Get())
            << "the focus is on \"" << (focus ? focus->GetName().ToStdString() : std::string("nothing"))
            << "\"";
        TQ::LScrollView& pattern = *keys->GetPatternView();
        const double headerHeight = pattern.FindChildByName(L"keySequenceHeader")->GetBounds().height;
        EXPECT_TRUE(edited->IsShowing(true) && CellInView(*edited, pattern, headerHeight))
            << "the focused cell is out of view";
        EXPECT_TRUE(TQTest::PumpUntil(
            [&] {
                const uint32_t look = edited->GetActiveLookIndex();
                return look == TQ::LButton::kOffFocused || look == TQ::LButton::kOffFocusedHover;
            },
            3000))
            << "the cell shows look " << edited->GetActiveLookIndex() << ", not the focused one";
        EditorDriver::KeepScreenshot(*main, "StepGrid-OpenedNoNoteAtTheStep");
    });
}

// The ring a focused cell of the key grid shows (the skin's look for a lit
// cell: a white edge; for a dark one: the focus colour), read from the
// screen along the cell's top edge past its left cap.
bool ShowsFocusRing(TQ::OSWindow& main, const TQ::LButton& cell, const std::string& name) {
    TQTest::Screenshot shot;
    if (!EditorDriver::KeepScreenshot(main, name, &shot))
        return false;
    const TQ::PointT<double> at = cell.GetWindowPosition();
    const int32_t x0 = static_cast<int32_t>(at.x);
    const int32_t y0 = static_cast<int32_t>(at.y);
    const int32_t width = static_cast<int32_t>(cell.GetBounds().width);
    const uint32_t ring = cell.IsOn() ? 0xFFFFFF : 0x5CC8D6;
    int32_t shown = 0;
    int32_t looked = 0;
    for (int32_t x = x0 + 4; x < x0 + width - 2 && x < shot.width; ++x, ++looked)
        shown += y0 >= 0 && y0 < shot.height && TQTest::IsCloseColor(shot.At(x, y0), ring, 8) ? 1 : 0;
    return looked > 0 && shown == looked;
}

// The step editor shows a note the user added (D (3), step 12) and its
// velocity field has the keys; the program opened then holds only C (3) at
// steps 1 and 2. The step editor closes, and its keys go to the cell of the
// note it edited, which shows the focus ring on the screen.
TEST_F(StepGridGuiTest, AfterFileOpenOfNotesElsewhereTheControlWithTheKeysShowsTheRing) {
    TQ::Testing::TempFolder folder("tq-step-grid");
    const std::string elsewhere = folder / "elsewhere.cordaone";
    EditorDriver driver;
    driver.Run([&] {
        TQ::OSWindow* main = driver.MainWindow();
        ASSERT_NE(main, nullptr);
        ProgramFiles files(driver, *main);
        ASSERT_TRUE(files.HasEngine());
        // The program saved: C (3) two steps long from step 1; then the
        // model without it.
        files.Set(Slot(0, 0), {60, 100, 2});
        files.Set(Slot(1, 0), {60, 100, 127});
        files.Save(elsewhere);
        ASSERT_TRUE(TQTest::PumpUntil([&] { return std::filesystem::exists(elsewhere); }, 5000));
        files.Set(Slot(0, 0), {0, 0, 0});
        files.Set(Slot(1, 0), {0, 0, 0});
        const TQ::RCPtr<TQ::LKeySequencerEditView> keys = ShowKeyGrid(*main);
        ASSERT_TRUE(keys);
        ASSERT_TRUE(TQTest::PumpUntil([&] { return !keys->IsCellOn(60, 0); }, 5000));

        const TQ::RCPtr<TQ::LButton> cell = keys->GetStepButton(62, 11);
        ASSERT_TRUE(cell);
        int32_t x = 0;
        int32_t y = 0;
        ASSERT_TRUE(EditorDriver::ScreenCentre(*cell, x, y));
        TQTest::DoubleClick(x, y);
        ASSERT_TRUE(TQTest::PumpUntil(
            [&] { return keys->IsCellOn(62, 11) && keys->GetStepEditor()->IsShowing(); }, 5000))
            << "the double click added no note";
        ASSERT_TRUE(EditorDriver::ClickAt(*keys->GetVelocityField()->GetTextBox()));
        ASSERT_TRUE(keys->GetVelocityField()->GetTextBox()->HasFocus());

        files.Open(elsewhere);
        ASSERT_TRUE(
            TQTest::PumpUntil([&] { return keys->IsCellOn(60, 0) && !keys->IsCellOn(62, 11); }, 5000));
        EXPECT_TRUE(TQTest::PumpUntil([&] { return !keys->GetStepEditor()->IsShowing(); }, 3000))
            << "the step editor still shows";
        // The keys go to the cell of the note the step editor edited, not
        // to the opened program's first note (whose look when focused, a
        // white edge, is the one of the note being edited).
        TQ::LRootWindow& window = *keys->GetRootWindow();
        const TQ::RCPtr<TQ::LControl> focus = window.GetFocusControl();
        const auto* focused = dynamic_cast<const TQ::LButton*>(focus.Get());
        ASSERT_NE(focused, nullptr) << "the keys are on \""
                                    << (focus ? focus->GetName().ToStdString() : std::string("nothing"))
                                    << "\", no cell";
        EXPECT_EQ(focused, cell.Get()) << "the keys are on \"" << focused->GetName().ToStdString()
                                       << "\", not on the cell of the note the step editor edited";
        EXPECT_TRUE(TQTest::PumpUntil(
            [&] { return ShowsFocusRing(*main, *focused, "StepGrid-OpenedNotesElsewhere"); }, 3000))
            << "\"" << focused->GetName().ToStdString() << "\" has the keys and shows look "
            << focused->GetActiveLookIndex() << ", no focus ring";
    });
}

} // namespace StepGridGui
