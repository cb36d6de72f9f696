// The create-parameter dialog made from the real editor skin: each type's
// value shown in its own editor and given back as text, the type locked in
// edit mode, and the id rules it shares with the string-table entry dialog.
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"
#include "testing/editor/EditorKit.h"

#include <clocale>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace CreateParamDialogTests {

using TQ::WString;
using Dialog = TQ::LAddEditCreateParamEntryDlg;

// Feeds the create-parameter dialog with SetEntry or with scripted input, confirms it with
// ShowModal and reads the outcome with GetEntry. The fixture owns one kit and one dialog, and
// Fresh replaces the dialog so that a table row does not start from the state the row before it
// left. Steps given to WhenShown have to be queued before ShowModal, since they act on the dialog
// while it is shown. The value table is checked by a free function, so that the plain test and the
// locale test run exactly the same rows.
constexpr const wchar_t* kDialog = L"dialogAddEditCreateParam";

class AddEditCreateParamEntryDlgTest : public ::testing::Test {
public:
    // A fatal failure in SetUp keeps gtest from running the test body, so the bodies may use the
    // dialog without checking it again.
    void SetUp() override { ASSERT_TRUE(Fresh()); }
    // Drops the fixture's reference to the previous dialog. Child pointers taken before the call
    // belong to the old dialog and have to be fetched again. Failure is returned as a bool because
    // a gtest ASSERT needs a function returning void.
    bool Fresh() {
        dialog = kit.Create<Dialog>(kDialog);
        return static_cast<bool>(dialog);
    }
    template <class T>
    TQ::RCPtr<T> Child(const wchar_t* name) const {
        // The cast gives null when the child is of another class than T, so a control whose class
        // changed in the skin shows up as a null pointer.
        return TQ::RCPtr<T>(dynamic_cast<T*>(dialog->FindChildByName(WString(name)).Get()));
    }
    // The types whose editor is visible.
    std::vector<int32_t> VisibleEditors() const {
        // Collected in rising type order. Comparing the result with a one-element vector therefore
        // proves two things: the right editor is visible, and no other one is.
        std::vector<int32_t> types;
        for (int32_t type = 0; type < Dialog::kTypeCount; ++type) {
            TQ::LControl* editor = dialog->GetValueEditor(type);
            EXPECT_NE(editor, nullptr) << type;
            // EXPECT_NE records a missing editor but does not leave the loop, so the pointer is
            // tested again before it is used.
            if (editor && editor->IsShowing(false))
                types.push_back(type);
        }
        return types;
    }
    // The entry confirmed with OK: (value, type).
    std::pair<std::wstring, int32_t> Confirmed() {
        // Queued before ShowModal, because nothing after that call could press OK for it.
        kit.WhenShown(kDialog).Click(L"buttonOK");
        EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
        WString id, value;
        // Starts at a value that is no type, so a GetEntry that left it alone would fail the
        // caller's comparison.
        int32_t type = -1;
        EXPECT_EQ(dialog->GetEntry(id, value, type), S_OK);
        return {value.ToStdWString(), type};
    }

    // Declared before the dialog, so it is destroyed after the fixture has let go of the dialog.
    TQTest::EditorKit kit;
    TQ::RCPtr<Dialog> dialog;
};

// One round trip: stored goes into SetEntry, given must come out of GetEntry after OK. Rows where
// the two differ pin down how an editor reads text. The integer text " -7.9" gives "-7", so the
// leading blank is skipped and the fraction is cut, not rounded; "99999999999" stops at
// 2147483647, the largest int32_t; "yes" and "1" count as False, since just the word true, in any
// case, is True.
struct ValueRow {
    int32_t type;
    const wchar_t* stored;
    const wchar_t* given;
};

// (type, stored value) -> the value given back after OK, through the editor
// of the type.
constexpr ValueRow kValueRows[] = {
    {Dialog::kBoolean, L"true", L"True"},
    {Dialog::kBoolean, L"TRUE", L"True"},
    {Dialog::kBoolean, L"True", L"True"},
    {Dialog::kBoolean, L"yes", L"False"},
    {Dialog::kBoolean, L"1", L"False"},
    {Dialog::kInteger, L"12abc", L"12"},
    {Dialog::kInteger, L"abc", L"0"},
    {Dialog::kInteger, L" -7.9", L"-7"},
    {Dialog::kInteger, L"99999999999", L"2147483647"},
    {Dialog::kReal, L"0.5", L"0.500000"},
    {Dialog::kReal, L"-2.25x", L"-2.250000"},
    {Dialog::kReal, L"abc", L"0.000000"},
    {Dialog::kString, L"x y", L"x y"},
};

// Not a member of the fixture, which is why it needs the fixture's public members. A failed ASSERT
// in here returns from this function alone; the calling test goes on after it.
void CheckValueRows(AddEditCreateParamEntryDlgTest& test) {
    for (const ValueRow& row : kValueRows) {
        SCOPED_TRACE(testing::Message() << row.type << " " << WString(row.stored).ToStdString());
        // A new dialog for every row, because SetEntry puts the dialog into edit mode and locks
        // its type.
        ASSERT_TRUE(test.Fresh());
        ASSERT_EQ(test.dialog->SetEntry(WString(L"WANTS_TAB"), WString(row.stored), row.type), S_OK);
        // Checked before OK, while the editor chosen by SetEntry is still the one on display.
        EXPECT_EQ(test.VisibleEditors(), std::vector<int32_t>{row.type});
        const auto [value, type] = test.Confirmed();
        EXPECT_EQ(value, row.given);
        EXPECT_EQ(type, row.type);
    }
}

// Looks into the editors before anything is confirmed, which the table cannot do, and then runs
// the table for the returned texts.
TEST_F(AddEditCreateParamEntryDlgTest, EachTypeShowsItsValueInItsEditorAndGivesItBackAsText) {
    ASSERT_EQ(dialog->SetEntry(WString(L"WANTS_TAB"), WString(L"true"), Dialog::kBoolean), S_OK);
    // Item 1 of the box is the true one.
    EXPECT_EQ(Child<TQ::LComboBox>(L"comboBoxParamValue")->GetSelectedIndex(), 1);
    ASSERT_TRUE(Fresh());
    ASSERT_EQ(dialog->SetEntry(WString(L"X"), WString(L"12abc"), Dialog::kInteger), S_OK);
    // The text after the number is already gone here, so it is SetEntry that drops it and not the
    // confirmation.
    EXPECT_EQ(Child<TQ::LNumericUpDown>(L"numericUpDownParamValueInt")->FormatValue(), WString(L"12"));
    ASSERT_TRUE(Fresh());
    ASSERT_EQ(dialog->SetEntry(WString(L"X"), WString(L"0.5"), Dialog::kReal), S_OK);
    // The box shows four decimals, while the table expects "0.500000" for the same 0.5. The
    // returned text is thus formatted apart from the displayed one.
    EXPECT_EQ(Child<TQ::LNumericUpDown>(L"numericUpDownParamValueReal")->FormatValue(), WString(L"0.5000"));
    CheckValueRows(*this);
}

// Numbers are read and written in the C locale whatever the user's is.
TEST_F(AddEditCreateParamEntryDlgTest, NumbersIgnoreTheProcessLocale) {
    // Copied into a string, because the buffer setlocale returns may be overwritten by the next
    // call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* comma = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        // A name that is not installed returns null and leaves the locale as it was. The first
        // name accepted is in force from here on, and comma merely records which one it was.
        if (std::setlocale(LC_ALL, name) != nullptr) {
            comma = name;
            break;
        }
    }
    // No call has succeeded on this path, so there is no locale to put back before skipping.
    if (comma == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // The rows expect decimal points. Read by the rules of a comma locale, "0.5" would end at the
    // point and give 0, and written by them it would become "0,500000".
    CheckValueRows(*this);
    // Reached even when a row fails, as the helper's ASSERT does not leave this test. Without it
    // the tests that follow in the process would inherit the comma locale.
    std::setlocale(LC_ALL, previous.c_str());
}

// Shows the order of work inside SetEntry: the title changes first, then the type and the id are
// checked, and the fields are filled last. A refused call therefore leaves a new title over old
// contents.
TEST_F(AddEditCreateParamEntryDlgTest, EditModeLocksTheTypeAndATypeAboveThreeChangesOnlyTheTitle) {
    EXPECT_EQ(dialog->GetText(), WString(L"Add Create Parameter"));
    const TQ::RCPtr<TQ::LComboBox> typeBox = Child<TQ::LComboBox>(L"comboBoxCreateParamType");
    ASSERT_TRUE(typeBox);
    EXPECT_EQ(typeBox->GetSelectedIndex(), Dialog::kBoolean);
    EXPECT_EQ(typeBox->GetText(), WString(L"Boolean"));
    EXPECT_TRUE(typeBox->IsEnabled(false));

    EXPECT_EQ(dialog->SetEntry(WString(L"X"), WString(L"7"), 4), E_FAIL);
    // Taken as unsigned, -1 becomes 4294967295 and fails the same upper bound that refuses 4.
    EXPECT_EQ(dialog->SetEntry(WString(L"X"), WString(L"7"), -1), E_FAIL) << "compared unsigned";
    EXPECT_EQ(dialog->GetText(), WString(L"Edit Create Parameter"));
    EXPECT_EQ(typeBox->GetSelectedIndex(), Dialog::kBoolean);
    EXPECT_TRUE(typeBox->IsEnabled(false));
    EXPECT_EQ(VisibleEditors(), std::vector<int32_t>{Dialog::kBoolean});
    // "X" was passed twice and is not in the box, so a refused type stops the call before the id
    // is written.
    EXPECT_EQ(Child<TQ::LComboBox>(L"comboTextBoxParamID")->GetText(), WString(L""));
    // A valid type does not help an empty id, and the type box stays on Boolean, so the id is
    // checked before the type is selected.
    EXPECT_EQ(dialog->SetEntry(WString(), WString(L"7"), Dialog::kInteger), E_FAIL);
    EXPECT_EQ(typeBox->GetSelectedIndex(), Dialog::kBoolean);

    // The refused calls leave the dialog usable: a valid entry still goes in and now locks the
    // type.
    ASSERT_EQ(dialog->SetEntry(WString(L"X"), WString(L"7"), Dialog::kInteger), S_OK);
    EXPECT_EQ(typeBox->GetSelectedIndex(), Dialog::kInteger);
    EXPECT_EQ(typeBox->GetText(), WString(L"Integer"));
    EXPECT_FALSE(typeBox->IsEnabled(false));
}

TEST_F(AddEditCreateParamEntryDlgTest, ChoosingATypeInAddModeShowsExactlyItsEditor) {
    EXPECT_EQ(VisibleEditors(), std::vector<int32_t>{Dialog::kBoolean});
    // Starts away from Boolean, the initial type, and ends on it, so every step is a real change
    // of selection.
    for (const int32_t type : {Dialog::kReal, Dialog::kString, Dialog::kInteger, Dialog::kBoolean}) {
        // The type values serve directly as indexes of the type box.
        Child<TQ::LComboBox>(L"comboBoxCreateParamType")->SetSelectedIndex(type);
        EXPECT_EQ(VisibleEditors(), std::vector<int32_t>{type});
    }
    // The type is chosen before the text is set, because the loop above ended on Boolean and the
    // text box is the editor of String.
    kit.WhenShown(kDialog)
        .SetText(L"comboTextBoxParamID", L"MAX_VALUE")
        .Choose(L"comboBoxCreateParamType", Dialog::kString)
        .SetText(L"textBoxParamValue", L"some text")
        .Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    WString id, value;
    int32_t type = -1;
    ASSERT_EQ(dialog->GetEntry(id, value, type), S_OK);
    EXPECT_EQ(id, WString(L"MAX_VALUE"));
    EXPECT_EQ(value, WString(L"some text"));
    EXPECT_EQ(type, Dialog::kString);
}

TEST_F(AddEditCreateParamEntryDlgTest, TheIdFollowsTheEntryDialogsRules) {
    kit.WhenShown(kDialog)
        .Run([](TQ::LControl& shown) {
            // The id control is a combo box with a text box inside, so the path goes one level
            // down. The focus comes first, so that the click on OK makes the box lose it and
            // validates the typed text.
            auto* box = dynamic_cast<TQ::LTextBox*>(
                TQ::FindControlAtPath(shown, L"comboTextBoxParamID/textBox").Get());
            ASSERT_NE(box, nullptr);
            box->SetFocus(true);
            box->ChangeText(WString(L"not_focusable"), false);
        })
        .Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    WString id, value;
    int32_t type = -1;
    ASSERT_EQ(dialog->GetEntry(id, value, type), S_OK);
    EXPECT_EQ(id, WString(L"NOT_FOCUSABLE"));
    // No value was touched, so this is what a new dialog gives for its initial Boolean type.
    EXPECT_EQ(value, WString(L"False"));

    for (const wchar_t* refused : {L"", L"A B", L"X\""}) {
        ASSERT_TRUE(Fresh());
        kit.WhenShown(kDialog).SetText(L"comboTextBoxParamID", refused).Click(L"buttonOK");
        // A dialog that refuses OK ends its scripted run with the Cancel result as well. The check
        // after this one tells a refusal from a real Cancel.
        EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultCancel) << WString(refused).ToStdString();
        EXPECT_TRUE(kit.WasLeftOpen(kDialog));
    }
    // An unknown id is appended and selected.
    ASSERT_TRUE(Fresh());
    const TQ::RCPtr<TQ::LComboBox> idBox = Child<TQ::LComboBox>(L"comboTextBoxParamID");
    // Taken before SetEntry: with n ids at 0 to n-1, an appended one has to land on index n.
    const int32_t offered = static_cast<int32_t>(idBox->GetListBox()->GetItemCount());
    ASSERT_EQ(dialog->SetEntry(WString(L"NOBODY_KNOWS_THIS_ID"), WString(L"x"), Dialog::kString), S_OK);
    EXPECT_EQ(idBox->GetSelectedIndex(), offered);
    EXPECT_EQ(idBox->GetText(), WString(L"NOBODY_KNOWS_THIS_ID"));
}

} // namespace CreateParamDialogTests
