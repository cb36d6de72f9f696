// The skins page made from the real editor skin over a fixture application:
// its rows and suffix cells, the buttons' states for the skin in use and the
// editor's own skin, removal with the index of the skin in use kept (and
// refused for that skin), Load switching the program (no edit) and disabling
// edit and remove, and the add and edit dialogs (cancelled, or adding a copy as the
// last row).
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/tests/AppEditorFixture.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace AppSkinsPanelTesting {

using AppEditorTesting::SkinSpec;
using TQ::LAppSkinsPanel;
using TQ::RCPtr;
using TQ::WString;

constexpr const wchar_t* kSkinDialog = L"dialogAddEditSkin";

// A braced list has no type that auto could deduce, so this gives it one; `const auto three =
// Named(...)` would not compile with the nested braces alone.
std::vector<SkinSpec> Named(std::initializer_list<SkinSpec> skins) {
    return skins;
}

// Both skins carry the name "appskin" and differ only in the suffix "hd", so code that matched
// skins by name alone would confuse them.
std::vector<SkinSpec> TwoSkinsWithoutControls() {
    return {{"appskin", {}, {}}, {"appskin", {"hd"}, {}}};
}

class AppSkinsPanelTest : public ::testing::Test {
protected:
    // A failed ASSERT_TRUE here keeps the test body from running, so the tests may use panel
    // without checking it. The recorder hears two kinds of notice from the panel, and Count()
    // covers just these.
    void SetUp() override {
        panel = kit.Create<LAppSkinsPanel>(L"panelAppSkins");
        ASSERT_TRUE(panel);
        heard->RegisterNotification(panel.Get(), L"NID_VALUE_CHANGE");
        heard->RegisterNotification(panel.Get(), L"NID_SELECTION_CHANGE");
    }
    // The recorder lets go of the panel before the fixture drops its reference to it.
    void TearDown() override {
        heard->UnregisterAll();
        panel = nullptr;
    }

    // The skins are loaded into the program first and the descriptor is then taken from the
    // factory, so the panel edits the very object the program runs on. Tests can therefore check a
    // change through descriptor as well as through the panel.
    void Bind(const std::vector<SkinSpec>& skins, int32_t current) {
        ASSERT_TRUE(AppEditorTesting::LoadSkins(kit, skins, current));
        descriptor = kit.Harness().Factory().GetApplicationDescriptor();
        panel->SetApplicationDescriptor(descriptor);
    }
    TQ::LMultiColumnListBox& List() const { return *panel->GetList(); }
    std::vector<std::wstring> Rows() const { return AppEditorTesting::RowTexts(List()); }
    bool Enabled(const wchar_t* button) const { return AppEditorTesting::IsButtonEnabled(*panel, button); }
    // Packs the three states into one string, in the order edit, remove, load, with a dash for a
    // button that is off: "--L" means that only Load can be pressed.
    std::string Buttons() const {
        return std::string(Enabled(L"buttonEditSkin") ? "E" : "-") +
               (Enabled(L"buttonRemoveSkin") ? "R" : "-") + (Enabled(L"buttonLoadSelectedSkin") ? "L" : "-");
    }
    void Click(const wchar_t* button) { AppEditorTesting::ClickButton(*panel, button); }
    // Reads the index back from the settings file and not from the factory, so a test sees whether
    // it was written. It starts at -99, which no test expects, so a read that leaves it untouched
    // fails the comparison.
    int32_t StoredIndex() {
        int32_t index = -99;
        kit.App().GetIniFileManager()->GetInt(kit.App().GetSettingsFile(1), WString(L"CurrentSkinIndex"), -1,
                                              index);
        return index;
    }

    // Declared first and so destroyed last: the panel and the descriptor below are released while
    // the kit that made them still exists.
    TQTest::EditorKit kit;
    RCPtr<LAppSkinsPanel> panel;
    RCPtr<TQ::LApplicationDescriptor> descriptor;
    const RCPtr<TQTest::NotificationRecorder> heard = TQTest::NotificationRecorder::Create();
};

TEST_F(AppSkinsPanelTest, EachSkinIsARowOfNameAndSuffixesAndTheSkinInUseIsSelectedAndMarked) {
    Bind(Named({{"appskin", {}, {}}, {"appskin", {"hd"}, {}}, {"night", {"hd", "dark"}, {}}}), 1);
    // RowTexts puts a bar between the cells, and the suffix cell gives each suffix a leading dot:
    // {"hd", "dark"} reads ".hd.dark", and no suffixes read as an empty cell.
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"appskin|", L"appskin|.hd", L"night|.hd.dark"}));
    EXPECT_EQ(panel->GetSelectedSkinIndex(), 1);
    // Compares addresses: the panel hands out the descriptor's own skin, not a copy of it.
    EXPECT_EQ(panel->GetSelectedSkin().Get(), descriptor->GetSkins().GetAt(1)->Get());
    EXPECT_EQ(panel->GetSelectedSkinName().GetFullName().ToStdWString(), L"appskin--hd");
    for (uint32_t row = 0; row < 3; ++row)
        EXPECT_EQ(List().GetColumn(0)->GetItem(row).alternate, row == 1 ? 1 : 0) << row;
    EXPECT_EQ(heard->Count(), 0u) << "binding tells the host nothing";
}

TEST_F(AppSkinsPanelTest, EditAndRemoveAreOffForTheSkinInUseAndEverythingForTheEditorsOwnSkin) {
    // The last two names differ only in case. The exact "Framework.Skinning" locks all three
    // buttons, while the lower-case one is treated like an ordinary skin.
    Bind(Named({{"appskin", {}, {}}, {"Framework.Skinning", {}, {}}, {"framework.skinning", {}, {}}}), 0);
    const struct {
        int32_t row;
        const char* buttons;
    } rows[] = {{0, "--L"}, {1, "---"}, {2, "ERL"}};
    for (const auto& row : rows) {
        // The selection is made in the list, not through the panel, so the buttons are right only
        // if the panel follows its list.
        List().SetSelection(row.row, -1, true);
        EXPECT_EQ(Buttons(), row.buttons) << "row " << row.row;
    }
}

TEST_F(AppSkinsPanelTest, RemovingKeepsTheSkinInUseAndItsStoredIndex) {
    // Skin b, index 1, is in use. Removing a in front of it moves it to 0; removing c behind it
    // leaves it at 1.
    const auto three = Named({{"a", {}, {}}, {"b", {}, {}}, {"c", {}, {}}});
    const struct {
        uint32_t removed;
        std::vector<std::wstring> left;
        int32_t selected;
        int32_t current;
    } rows[] = {
        {0, {L"b|", L"c|"}, 0, 0},
        {2, {L"a|", L"b|"}, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.removed);
        // The removal of the previous turn changed the descriptor, so each turn loads all three
        // skins again.
        Bind(three, 1);
        heard->Clear();
        List().SetSelection(static_cast<int32_t>(row.removed), -1, true);
        // The answer has to be waiting before the click, because the click brings up the question.
        kit.AnswerMessageBox(Boxes::kAnswerYes);
        Click(L"buttonRemoveSkin");
        EXPECT_EQ(Rows(), row.left);
        EXPECT_EQ(descriptor->GetSkins().GetCount(), 2u);
        EXPECT_EQ(panel->GetSelectedSkinIndex(), row.selected);
        EXPECT_EQ(kit.Harness().Factory().GetCurrentSkinIndex(), row.current);
        // The stored index must move with the live one: once a is gone, a stored 1 would name c
        // instead of b.
        EXPECT_EQ(StoredIndex(), row.current);
        EXPECT_EQ(heard->Named(L"NID_VALUE_CHANGE").size(), 1u);
    }
    // The boxes pile up over both turns, so the last one belongs to the removal of c.
    const auto& boxes = kit.GetMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text.ToStdWString(), L"Are you sure you want to remove Skin: c");
    EXPECT_EQ(boxes.back().caption.ToStdWString(), L"Remove Skin");
    EXPECT_EQ(boxes.back().flags, 4u);
}

TEST_F(AppSkinsPanelTest, NoKeepsTheSkinAndTheSkinInUseCannotBeRemoved) {
    Bind(Named({{"a", {}, {}}, {"b", {}, {}}}), 1);
    // The binding selected row 1, the skin in use, whose remove button is off; row 0 has to be
    // selected for the question to come up at all.
    List().SetSelection(0, -1, true);
    heard->Clear();
    kit.AnswerMessageBox(Boxes::kAnswerNo);
    Click(L"buttonRemoveSkin");
    EXPECT_EQ(descriptor->GetSkins().GetCount(), 2u);
    // Called directly, past the disabled button, so the method itself has to refuse. With two
    // skins, 2 is the first index past the end.
    EXPECT_EQ(panel->RemoveSkin(1), E_FAIL) << "the skin in use";
    EXPECT_EQ(panel->RemoveSkin(2), E_FAIL) << "past the skins";
    EXPECT_EQ(descriptor->GetSkins().GetCount(), 2u);
    EXPECT_EQ(Rows().size(), 2u);
    EXPECT_EQ(heard->Named(L"NID_VALUE_CHANGE").size(), 0u);
}

TEST_F(AppSkinsPanelTest, LoadSwitchesTheProgramAndTheLoadedSkinCanNoLongerBeEditedOrRemoved) {
    Bind(TwoSkinsWithoutControls(), 0);
    List().SetSelection(1, -1, true);
    EXPECT_EQ(Buttons(), "ERL");
    heard->Clear();
    Click(L"buttonLoadSelectedSkin");
    EXPECT_EQ(kit.Harness().Factory().GetCurrentSkinIndex(), 1);
    EXPECT_EQ(StoredIndex(), 1);
    // The selection is still on row 1, but that row is now the skin in use, so edit and remove go
    // off without another selection being made.
    EXPECT_EQ(Buttons(), "--L");
    EXPECT_EQ(List().GetColumn(0)->GetItem(1).alternate, 1);
    EXPECT_EQ(List().GetColumn(0)->GetItem(0).alternate, 0);
    // Which skin the program shows is no edit of the skins.
    EXPECT_EQ(heard->Named(L"NID_VALUE_CHANGE").size(), 0u);
    // The notice of the SetSelection above was cleared, so this one comes from Load.
    EXPECT_EQ(heard->Named(L"NID_SELECTION_CHANGE").size(), 1u);
}

TEST_F(AppSkinsPanelTest, CancelledOrWithoutASelectionTheDialogChangesNothing) {
    Bind(TwoSkinsWithoutControls(), 0);
    // The script must be in place before the click that opens the dialog. Text is typed before the
    // cancel to show that it is thrown away.
    kit.WhenShown(kSkinDialog).SetText(L"textBoxSkinName", L"night").Click(L"buttonCancel");
    Click(L"buttonAddSkin");
    kit.WhenShown(kSkinDialog).SetText(L"textBoxSkinName", L"night").Click(L"buttonCancel");
    // Row 0 is the skin in use and cannot be edited, so the edit dialog is reached through row 1.
    List().SetSelection(1, -1, true);
    Click(L"buttonEditSkin");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"appskin|", L"appskin|.hd"}));
    EXPECT_EQ(heard->Named(L"NID_VALUE_CHANGE").size(), 0u);

    // A current index past the skins leaves nothing selected: edit shows
    // no dialog (the kit fails a dialog shown without a script).
    kit.Harness().Factory().SetCurrentSkinIndex(5);
    // The live and the stored index are both 5, so the panel finds no skin whichever of them it
    // reads.
    kit.App().GetIniFileManager()->SetInt(kit.App().GetSettingsFile(1), WString(L"CurrentSkinIndex"), 5);
    panel->SetApplicationDescriptor(descriptor);
    ASSERT_EQ(panel->GetSelectedSkinIndex(), -1);
    EXPECT_FALSE(panel->GetSelectedSkin());
    EXPECT_TRUE(panel->GetSelectedSkinName().name.IsEmpty());
    Click(L"buttonEditSkin");
    // Adding copies the selected skin, so with nothing selected it must not open a dialog either.
    Click(L"buttonAddSkin");
    EXPECT_EQ(heard->Named(L"NID_VALUE_CHANGE").size(), 0u);
}

TEST_F(AppSkinsPanelTest, AnAddedSkinIsACopyOfTheSelectedOneAsTheLastRowAndAnEditRenamesInPlace) {
    // This set has controls in its skins, which the checks on the owners of the copied controls
    // need.
    Bind(AppEditorTesting::TwoSkins(), 0);
    // The suffixes are typed with a dot between them and become two: the row shows ".hd.dark", and
    // the full name joins them as "night--hd_dark".
    kit.WhenShown(kSkinDialog)
        .SetText(L"textBoxSkinName", L"night")
        .SetText(L"textBoxSkinSuffixes", L"hd.dark")
        .Click(L"buttonOK");
    Click(L"buttonAddSkin");
    ASSERT_EQ(Rows(), (std::vector<std::wstring>{L"appskin|", L"appskin|.hd", L"night|.hd.dark"}));
    EXPECT_EQ(panel->GetSelectedSkinIndex(), 0) << "the selection returns to the skin in use";
    const RCPtr<TQ::LAppSkin> added = *descriptor->GetSkins().GetAt(2);
    const auto changes = heard->Named(L"NID_VALUE_CHANGE");
    ASSERT_EQ(changes.size(), 1u);
    // The notice carries the new skin itself. The cast to the base type makes both sides pointers
    // of the same type for the comparison.
    EXPECT_EQ(changes[0].param.Get(), static_cast<TQ::LRefCountedObject*>(added.Get()));
    ASSERT_EQ(added->GetControls().GetCount(), 2u);
    // The copied controls have to be renamed to their new skin; otherwise they would still name
    // the skin they were copied from as owner.
    EXPECT_EQ(added->GetControls().GetAt(0)->Get()->GetOwnerSkin().ToStdWString(), L"night--hd_dark");

    List().SetSelection(1, -1, true);
    // Only the suffixes are typed, so the name must stay "appskin" as the dialog showed it.
    kit.WhenShown(kSkinDialog).SetText(L"textBoxSkinSuffixes", L"retina").Click(L"buttonOK");
    Click(L"buttonEditSkin");
    EXPECT_EQ(Rows()[1], L"appskin|.retina");
    EXPECT_EQ(
        descriptor->GetSkins().GetAt(1)->Get()->GetControls().GetAt(1)->Get()->GetOwnerSkin().ToStdWString(),
        L"appskin--retina");
    // The recorder was not cleared in between: one notice is from the add and one from the edit.
    EXPECT_EQ(heard->Named(L"NID_VALUE_CHANGE").size(), 2u);
}

} // namespace AppSkinsPanelTesting
