// The create-parameter page made from the real editor skin: its rows sorted
// by id, the dialog opened with a row's type or empty, adding an id that
// exists, removal and the row selected after it, and a table of its own.
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/SkinEditor/tests/StringPropertyPanelTesting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace CreateParamsEditPanelTesting {

using TQ::LControlEditStringPropertyPanel;
using TQ::RCPtr;
using TQ::WString;

// Drives the create-parameter page through its list, buttons and dialog, and checks the table
// behind it. A test hands a table to the panel, queues what the dialog or message box is to do,
// and only then clicks the page's button, because the click runs the modal part before it returns.
// Results are read from the rows shown, from the table object and from heard, whose count rises
// with an edit but not with a load or a cancel. The panel edits the very table it was given, so a
// test sees the changes through its own pointer.
constexpr const wchar_t* kPanel = L"panelCreateParamsEdit";
constexpr const wchar_t* kParamDialog = L"dialogAddEditCreateParam";

// Gives a fresh table on each call, so one test's edits cannot reach another. WANTS_TAB is listed
// first although it sorts last, which lets the row order be told from the order given here.
RCPtr<TQ::LCreateParamTable> Params() {
    return TQ::LCreateParamTable::Create(
        {{WString(L"WANTS_TAB"), {WString(L"true"), WString(L"String")}},
         {WString(L"AUTO_VALUE_SET"), {WString(L"1"), WString(L"Boolean")}}});
}

class CreateParamsEditPanelTest : public SkinEditorTesting::PropertyPageTest {
protected:
    CreateParamsEditPanelTest() : PropertyPageTest(kPanel, LControlEditStringPropertyPanel::kCreateParams) {}
};

TEST_F(CreateParamsEditPanelTest, RowsAreSortedByIdAndTheFirstIsSelected) {
    ASSERT_EQ(panel->SetCreateParamTable(Params()), S_OK);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"AUTO_VALUE_SET=1", L"WANTS_TAB=true"}));
    EXPECT_EQ(List().GetSelectedRow(), 0);
    EXPECT_TRUE(Enabled(L"buttonEditCreateParam"));
    EXPECT_EQ(List().GetHeaderButton(0)->GetText(), WString(L"Create parameter"));
    EXPECT_EQ(heard->Count(), 0u);
    // A null table is refused with E_INVALIDARG, which is a different answer from the E_FAIL for
    // an object of another mode below.
    EXPECT_EQ(panel->SetCreateParamTable(nullptr), E_INVALIDARG);
    RCPtr<TQ::LStringTable> table;
    EXPECT_EQ(panel->SetStringTable(TQ::LStringTable::Create(table, {})), E_FAIL);
    EXPECT_FALSE(panel->GetCreateParamTable()) << "another mode's object drops the table";
    // Only the table is dropped; the two rows stay listed, so the row count says nothing about
    // whether a table is set.
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(CreateParamsEditPanelTest, EditOpensTheDialogWithTheRowsTypeOrEmptyForAnUnknownOne) {
    const RCPtr<TQ::LCreateParamTable> params = Params();
    // Type 9 stands for the unknown type. ODD sorts between the other two ids, so it becomes row 1
    // and pushes WANTS_TAB to row 2.
    params->SetParam(WString(L"ODD"), WString(L"7"), 9);
    ASSERT_EQ(panel->SetCreateParamTable(params), S_OK);
    const struct {
        int32_t row;
        std::wstring id;
        // The expected index in the type combo box; -1 skips that check for the row whose dialog
        // opens empty.
        int32_t type;
    } cases[] = {{0, L"AUTO_VALUE_SET", 0}, {2, L"WANTS_TAB", 3}, {1, L"", -1}};
    // The unknown row comes last on purpose in the table above: a dialog that kept its earlier
    // text would show WANTS_TAB there instead of nothing.
    for (const auto& c : cases) {
        SelectRow(c.row);
        kit.WhenShown(kParamDialog)
            .Run([&](TQ::LControl& dialog) {
                EXPECT_EQ(dialog.FindChildByName(WString(L"comboTextBoxParamID"))->GetText().ToStdWString(),
                          c.id);
                if (c.type >= 0) {
                    const auto* type = dynamic_cast<TQ::LComboBox*>(
                        dialog.FindChildByName(WString(L"comboBoxCreateParamType")).Get());
                    // A failed assertion leaves only this lambda, not the test body.
                    ASSERT_NE(type, nullptr);
                    EXPECT_EQ(type->GetSelectedIndex(), c.type);
                }
            })
            .Click(L"buttonCancel");
        Click(L"buttonEditCreateParam");
    }
    EXPECT_EQ(heard->Count(), 0u);
}

TEST_F(CreateParamsEditPanelTest, AddingAnIdThatExistsReplacesItAndSelectsItsRow) {
    const RCPtr<TQ::LCreateParamTable> params = Params();
    ASSERT_EQ(panel->SetCreateParamTable(params), S_OK);
    // Index 0 is Boolean, while WANTS_TAB starts as String, so the type name shows whether the old
    // entry was really replaced.
    kit.WhenShown(kParamDialog)
        .SetText(L"comboTextBoxParamID", L"WANTS_TAB")
        .Choose(L"comboBoxCreateParamType", 0)
        .Click(L"buttonOK");
    Click(L"buttonAddCreateParam");
    ASSERT_EQ(params->GetParams().size(), 2u);
    EXPECT_EQ(params->GetParams().at(WString(L"WANTS_TAB")).typeName, WString(L"Boolean"));
    // The replaced id keeps its sorted place after AUTO_VALUE_SET, hence row 1.
    EXPECT_EQ(List().GetSelectedRow(), 1);
    EXPECT_EQ(heard->Count(), 1u);
}

TEST_F(CreateParamsEditPanelTest, RemovingTheLastRowSelectsTheNewLastAndTheOnlyRowLeavesNone) {
    const RCPtr<TQ::LCreateParamTable> params = Params();
    ASSERT_EQ(panel->SetCreateParamTable(params), S_OK);
    SelectRow(1);
    // The answer has to be queued before the click that raises the message box, and once for each
    // removal.
    kit.AnswerMessageBox(6);
    Click(L"buttonRemoveCreateParam");
    EXPECT_EQ(kit.GetMessageBoxes().back().text,
              WString(L"Are you sure you want to remove Create Param ID: WANTS_TAB"));
    EXPECT_EQ(kit.GetMessageBoxes().back().caption, WString(L"Remove Create Param Entry"));
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"AUTO_VALUE_SET=1"}));
    // Row 1 was the last of two, so the selection falls back to row 0, now the last.
    EXPECT_EQ(List().GetSelectedRow(), 0);
    kit.AnswerMessageBox(6);
    Click(L"buttonRemoveCreateParam");
    EXPECT_TRUE(params->GetParams().empty());
    // With no rows left the selection is -1, and the buttons that need a row are disabled.
    EXPECT_EQ(List().GetSelectedRow(), -1);
    EXPECT_FALSE(Enabled(L"buttonEditCreateParam"));
    EXPECT_FALSE(Enabled(L"buttonRemoveCreateParam"));
    EXPECT_EQ(heard->Count(), 2u);
}

TEST_F(CreateParamsEditPanelTest, WithoutATableAddingMakesOne) {
    ASSERT_FALSE(panel->GetCreateParamTable());
    kit.WhenShown(kParamDialog)
        .SetText(L"comboTextBoxParamID", L"NOT_FOCUSABLE")
        .Choose(L"comboBoxCreateParamType", 0)
        .Click(L"buttonOK");
    Click(L"buttonAddCreateParam");
    // Fatal on failure, because the next line dereferences the table.
    ASSERT_TRUE(panel->GetCreateParamTable());
    EXPECT_EQ(panel->GetCreateParamTable()->GetParams().count(WString(L"NOT_FOCUSABLE")), 1u);
    EXPECT_EQ(Rows().size(), 1u);
}

} // namespace CreateParamsEditPanelTesting
