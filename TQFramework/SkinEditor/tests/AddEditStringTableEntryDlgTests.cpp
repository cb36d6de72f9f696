// The string-table entry dialog made from the real editor skin: the id
// upper-cased as typed and refused when it cannot become an identifier,
// the escapes of the text in both directions, the ids offered.
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"
#include "TQFramework/System/StringTable.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest.h>
#include <string>

namespace StringTableEntryDialogTests {

using TQ::WString;

// Passes entries through the string-table entry dialog and compares what its boxes show with what
// the caller gets back. The text lives in two forms, escaped in the value box and plain in the
// entry: SetEntry encodes it and confirming decodes it, so the tests cover the decoding by itself
// and then the round trip. The fixture keeps one kit and swaps the dialog through Fresh. The id
// rules are checked through the dialog and through its static functions, which need no dialog.
constexpr const wchar_t* kDialog = L"dialogAddEditStringTableEntry";
constexpr const wchar_t* kIdBox = L"comboTextBoxStringTableEntryID";
constexpr const wchar_t* kValueBox = L"textBoxStringTableEntryValue";

// Typing into a box as the user does: it takes the focus first, so leaving
// it (OK takes the focus) validates the text.
TQTest::ModalScript::Step TypeInto(std::wstring path, std::wstring text) {
    // The step runs later, inside ShowModal, when the arguments of TypeInto are gone. It therefore
    // owns both strings, moved into the lambda.
    return [path = std::move(path), text = std::move(text)](TQ::LControl& dialog) {
        auto* box = dynamic_cast<TQ::LTextBox*>(TQ::FindControlAtPath(dialog, path).Get());
        // Leaves this step and not the test; the script's later steps are separate.
        ASSERT_NE(box, nullptr) << WString(path).ToStdString();
        box->SetFocus(true);
        box->ChangeText(WString(text), false);
    };
}

class AddEditStringTableEntryDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Fresh()); }
    // The old dialog is let go here, so a box obtained from IdBox earlier does not belong to the
    // new one.
    bool Fresh() {
        dialog = kit.Create<TQ::LAddEditStringTableEntryDlg>(kDialog);
        return static_cast<bool>(dialog);
    }
    TQ::RCPtr<TQ::LComboBox> IdBox() const {
        // Looks the box up on every call, so it follows the dialog through Fresh. A control of
        // another class gives null.
        return TQ::RCPtr<TQ::LComboBox>(
            dynamic_cast<TQ::LComboBox*>(dialog->FindChildByName(WString(kIdBox)).Get()));
    }
    WString Box(const wchar_t* name) const {
        const TQ::RCPtr<TQ::LControl> box = dialog->FindChildByName(WString(name));
        // A missing box must not look like an empty one, since one test expects an empty value
        // box. The marker makes that comparison fail instead.
        return box ? box->GetText() : WString(L"<none>");
    }

    // Stands before the dialog so that it outlives the fixture's reference to it.
    TQTest::EditorKit kit;
    TQ::RCPtr<TQ::LAddEditStringTableEntryDlg> dialog;
};

TEST_F(AddEditStringTableEntryDlgTest, ATypedIdIsUpperCasedWhenItIsValidated) {
    // The lower-case id goes through TypeInto, which gives the box the focus; the value needs no
    // validation and is set directly.
    kit.WhenShown(kDialog)
        .Run(TypeInto(std::wstring(kIdBox) + L"/textBox", L"load_preset_dialog_title"))
        .SetText(kValueBox, L"Load preset")
        .Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    WString id, value, help;
    ASSERT_EQ(dialog->GetEntry(id, value, help), S_OK);
    EXPECT_EQ(id, WString(L"LOAD_PRESET_DIALOG_TITLE"));
    EXPECT_EQ(value, WString(L"Load preset"));
    EXPECT_EQ(help, WString(L""));
}

// Decoding is a single pass. In a, three backslashes, n, the first two backslashes become one and
// the third joins the n as a line feed. A separate replacement of backslash-n over the whole text
// would instead find one inside C:\\new and break the path. An unknown pair such as \x keeps both
// characters, and so does a single backslash at the end of the text.
TEST_F(AddEditStringTableEntryDlgTest, TheTypedTextIsDecodedOnceFromTheLeft) {
    struct Row {
        const wchar_t* typed;
        const wchar_t* given;
    };
    const Row rows[] = {
        {L"First\\nSecond", L"First\nSecond"},
        {L"Tab\\there", L"Tab\there"},
        {L"C:\\x", L"C:\\x"},
        {L"C:\\\\new", L"C:\\new"},
        {L"a\\\\\\n", L"a\\\n"},
        {L"ends\\", L"ends\\"},
        {L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(WString(row.typed).ToStdString());
        // Each row ends its dialog by confirming it, so the next row gets a new one.
        ASSERT_TRUE(Fresh());
        // ENTRY is a valid id already in capitals, so the id cannot hold the dialog open and just
        // the text is on trial.
        kit.WhenShown(kDialog).SetText(kIdBox, L"ENTRY").SetText(kValueBox, row.typed).Click(L"buttonOK");
        ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
        WString id, value, help;
        ASSERT_EQ(dialog->GetEntry(id, value, help), S_OK);
        EXPECT_EQ(value, WString(row.given));
    }
}

// A stored text is shown escaped, and confirming it unchanged gives it back
// exactly: a path such as C:\new is not turned into a line feed.
TEST_F(AddEditStringTableEntryDlgTest, AnEntryConfirmedUnchangedComesBackExactly) {
    struct Row {
        const wchar_t* stored;
        const wchar_t* shown;
    };
    // The backslash itself has to be escaped, or a stored C:\new would be shown as it stands and
    // read back with a line feed. In the third row the stored text has two backslashes and then
    // one; the box shows four and two.
    const Row rows[] = {
        {L"C:\\new", L"C:\\\\new"},
        {L"Line\nNext\tTab", L"Line\\nNext\\tTab"},
        {L"back\\\\slashes\\", L"back\\\\\\\\slashes\\\\"},
        {L"plain", L"plain"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(WString(row.stored).ToStdString());
        ASSERT_TRUE(Fresh());
        // The help text carries a raw line feed, which has to come back unchanged along with the
        // value.
        ASSERT_EQ(dialog->SetEntry(WString(L"PATH"), WString(row.stored), WString(L"Help\nlines")), S_OK);
        EXPECT_EQ(Box(kValueBox), WString(row.shown));
        kit.WhenShown(kDialog).Click(L"buttonOK");
        ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
        WString id, value, help;
        ASSERT_EQ(dialog->GetEntry(id, value, help), S_OK);
        EXPECT_EQ(id, WString(L"PATH"));
        EXPECT_EQ(value, WString(row.stored));
        EXPECT_EQ(help, WString(L"Help\nlines"));
    }
}

TEST_F(AddEditStringTableEntryDlgTest, EditModeTitlesTheDialogAndOffersTheKnownIds) {
    const WString laidOut = dialog->GetText();
    EXPECT_EQ(laidOut, WString(L"Add String Table Entry"));
    // Belongs to the first dialog. After Fresh below, the checks call IdBox again and do not use
    // this pointer.
    const TQ::RCPtr<TQ::LComboBox> idBox = IdBox();
    ASSERT_TRUE(idBox);
    const TQ::StringArray known = TQ::GetKnownStringTableIDs();
    ASSERT_GT(known.GetCount(), 0u) << "the editor skin's own ids at least";
    // Kept as the yardstick for both halves: a known id must leave this count alone, an unknown
    // one must raise it by one.
    const uint32_t offered = idBox->GetListBox()->GetItemCount();
    EXPECT_EQ(offered, known.GetCount());

    // A known id is selected where it is.
    const WString knownId = *known.GetAt(known.GetCount() - 1);
    // Takes the last known id, whose expected index is the count less one. This also shows that
    // the box lists the ids in the order of the known array.
    ASSERT_EQ(dialog->SetEntry(knownId, WString(L"v"), WString()), S_OK);
    EXPECT_EQ(dialog->GetText(), WString(L"Edit String Table Entry"));
    EXPECT_EQ(idBox->GetSelectedIndex(), static_cast<int32_t>(known.GetCount() - 1));
    // An unchanged count proves that the known id was found and not added a second time.
    EXPECT_EQ(idBox->GetListBox()->GetItemCount(), offered);

    // An unknown one is appended and selected.
    ASSERT_TRUE(Fresh());
    ASSERT_EQ(dialog->SetEntry(WString(L"MY_OWN_ID"), WString(L"v"), WString()), S_OK);
    EXPECT_EQ(IdBox()->GetListBox()->GetItemCount(), offered + 1);
    // Appended at the end, the new item has the old count as its index.
    EXPECT_EQ(IdBox()->GetSelectedIndex(), static_cast<int32_t>(offered));
    EXPECT_EQ(IdBox()->GetText(), WString(L"MY_OWN_ID"));
}

// The empty id is refused after the title was set but before the value was written, so the value
// box is still empty.
TEST_F(AddEditStringTableEntryDlgTest, AnEmptyIdFailsAfterTheTitleChanged) {
    EXPECT_EQ(dialog->SetEntry(WString(), WString(L"v"), WString(L"h")), E_FAIL);
    EXPECT_EQ(dialog->GetText(), WString(L"Edit String Table Entry"));
    EXPECT_EQ(Box(kValueBox), WString(L""));
    // Filled in beforehand, so the checks below can show that a failing GetEntry leaves the id and
    // the value of its caller untouched.
    WString id(L"before"), value(L"before"), help(L"before");
    EXPECT_EQ(dialog->GetEntry(id, value, help), E_FAIL);
    EXPECT_EQ(id, WString(L"before"));
    EXPECT_EQ(value, WString(L"before"));
}

// Ids become identifiers of the generated string-table header.
TEST_F(AddEditStringTableEntryDlgTest, OkKeepsItOpenForAnIdThatIsNoIdentifierAndCancelCloses) {
    struct Row {
        const wchar_t* id;
        bool closes;
    };
    // Accepted are ASCII letters, digits, the underscore and the dot. Lower case passes because
    // the id is upper-cased anyway, and a leading underscore before a digit is fine. A blank,
    // quote, hyphen or accented letter is refused.
    const Row rows[] = {
        {L"", false},
        {L"A B", false},
        {L"X\"", false},
        {L"A-B", false},
        {L"\u00C9T\u00C9", false},
        {L"LABEL_X.Y2", true},
        {L"label.x", true},
        {L"_9", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(WString(row.id).ToStdString());
        // The static rule and the dialog's behaviour are checked on the same row, so they cannot
        // drift apart unnoticed.
        EXPECT_EQ(TQ::LAddEditStringTableEntryDlg::AcceptsId(WString(row.id)), row.closes);
        ASSERT_TRUE(Fresh());
        kit.WhenShown(kDialog).SetText(kIdBox, row.id).Click(L"buttonOK");
        EXPECT_EQ(dialog->ShowModal(), row.closes ? TQ::LDialog::kResultOK : TQ::LDialog::kResultCancel);
        // Needed beside the result, since a refused OK and a real Cancel both return
        // kResultCancel.
        EXPECT_EQ(kit.WasLeftOpen(kDialog), !row.closes);
    }
    ASSERT_TRUE(Fresh());
    // The id is one that OK would refuse, which shows that Cancel does not apply the id rules.
    kit.WhenShown(kDialog).SetText(kIdBox, L"").Click(L"buttonCancel");
    EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultCancel);
    EXPECT_FALSE(kit.WasLeftOpen(kDialog));
}

// Upper-casing maps the ASCII letters only, whatever the locale.
TEST(EntryIdRules, UpperCasingIsAsciiOnly) {
    // The accented letter stays small between letters and signs that are converted or kept, so the
    // result does not depend on a locale's own case table.
    EXPECT_EQ(TQ::LAddEditStringTableEntryDlg::UpperCaseId(WString(L"ab_z.9\u00e9i")),
              WString(L"AB_Z.9\u00e9I"));
}

} // namespace StringTableEntryDialogTests
