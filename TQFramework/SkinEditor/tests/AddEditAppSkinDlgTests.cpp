// The skin name dialog made from the real editor skin: edit mode's texts,
// the refused entries that keep it open, and what it gives back.
#include "SkinEditorTestSkins.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/System/DebugOutput.h"
#include "testing/editor/EditorKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

using TQ::WString;

// Builds a skin name in the split form the dialog takes and gives back: each suffix is its own
// array element, without dots. SkinName(L"Night", {L"hd", L"dark"}) is the skin whose suffix box
// reads "hd.dark".
TQ::AppSkinName SkinName(const wchar_t* name, std::initializer_list<const wchar_t*> suffixes = {}) {
    TQ::AppSkinName skin;
    skin.name = WString(name);
    for (const wchar_t* suffix : suffixes)
        skin.suffixes.Add(WString(suffix));
    return skin;
}

// The tests rely on these positions: index 1 is Night with two suffixes, and index 2 is the first
// one past the end. A third skin here would turn the past-the-end cases into ordinary edits.
TQ::Array<TQ::AppSkinName> TwoSkins() {
    TQ::Array<TQ::AppSkinName> skins;
    skins.Add(SkinName(L"CO1_HighDPI"));
    skins.Add(SkinName(L"Night", {L"hd", L"dark"}));
    return skins;
}

class AddEditAppSkinDlgTest : public ::testing::Test {
protected:
    // Asserted because the test bodies use dialog without checking it for null.
    void SetUp() override { ASSERT_TRUE(Fresh()); }
    // A dialog is made for each showing, as its openers make it.
    bool Fresh() {
        // Only the dialog is replaced. The kit stays, and with it the message boxes recorded so
        // far, so a test that calls this repeatedly must compare box counts rather than expect
        // fixed ones.
        dialog = kit.Create<TQ::LAddEditAppSkinDlg>(L"dialogAddEditSkin");
        return static_cast<bool>(dialog);
    }
    WString Box(const wchar_t* name) const {
        const TQ::RCPtr<TQ::LControl> box = dialog->FindChildByName(WString(name));
        return box ? box->GetText() : WString(L"<none>");
    }
    // Shows the dialog with name and suffixes typed and OK clicked: the result.
    int32_t TypeAndConfirm(const wchar_t* name, const wchar_t* suffixes) {
        // The steps are queued before ShowModal, which does not return until the showing has
        // ended. A refused OK comes back as kResultCancel, the same as a clicked Cancel;
        // kit.WasLeftOpen tells the two apart.
        kit.WhenShown(L"dialogAddEditSkin")
            .SetText(L"textBoxSkinName", name)
            .SetText(L"textBoxSkinSuffixes", suffixes)
            .Click(L"buttonOK");
        return dialog->ShowModal();
    }

    // Declared before dialog, so on destruction the dialog's reference is released while the kit
    // still exists.
    TQTest::EditorKit kit;
    TQ::RCPtr<TQ::LAddEditAppSkinDlg> dialog;
};

TEST_F(AddEditAppSkinDlgTest, AnEmptyNameKeepsItOpenSayingWhyAndCancelCloses) {
    // The box comes up inside ShowModal, so its answer has to be waiting beforehand.
    kit.AnswerMessageBox(1);
    EXPECT_EQ(TypeAndConfirm(L"", L"hd"), TQ::LDialog::kResultCancel);
    EXPECT_TRUE(kit.WasLeftOpen(L"dialogAddEditSkin"));
    ASSERT_EQ(kit.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(kit.GetMessageBoxes().back().text.ToStdWString(),
              L"The skin cannot be named so: the name is empty.");
    EXPECT_EQ(kit.GetMessageBoxes().back().caption.ToStdWString(), L"Skin Name");
    ASSERT_TRUE(Fresh());
    // No answer is queued this time: Cancel has to close the dialog without complaining about the
    // empty name.
    kit.WhenShown(L"dialogAddEditSkin").SetText(L"textBoxSkinName", L"").Click(L"buttonCancel");
    EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultCancel);
    EXPECT_FALSE(kit.WasLeftOpen(L"dialogAddEditSkin"));
}

TEST_F(AddEditAppSkinDlgTest, EditModeShowsTheTitleTheNameAndTheJoinedSuffixes) {
    EXPECT_EQ(dialog->SetSkins(TwoSkins(), 1), S_OK);
    EXPECT_EQ(dialog->GetText(), WString(L"Edit Skin"));
    EXPECT_EQ(Box(L"textBoxSkinName"), WString(L"Night"));
    EXPECT_EQ(Box(L"textBoxSkinSuffixes"), WString(L"hd.dark"));
}

TEST_F(AddEditAppSkinDlgTest, AddModeAndAnIndexPastTheEndLeaveTheFieldsAsLaidOut) {
    const WString laidOut = dialog->GetText();
    // E_FAIL is the expected result in add mode, where there is no skin to load; the title stays
    // as laid out.
    EXPECT_EQ(dialog->SetSkins(TwoSkins(), -1), E_FAIL);
    EXPECT_EQ(dialog->GetText(), laidOut);
    EXPECT_EQ(Box(L"textBoxSkinName"), WString(L""));
    // The same result as for -1, but the title has already changed to edit mode's, so a failed
    // call is not one without effect.
    EXPECT_EQ(dialog->SetSkins(TwoSkins(), 2), E_FAIL);
    EXPECT_EQ(dialog->GetText(), WString(L"Edit Skin"));
    EXPECT_EQ(Box(L"textBoxSkinName"), WString(L""));
}

// Each rule alone keeps the dialog open, a box saying which; the rows that
// close it show none.
TEST_F(AddEditAppSkinDlgTest, RefusedEntriesKeepTheDialogOpen) {
    struct Row {
        const wchar_t* name;
        const wchar_t* suffixes;
        // Passed to SetSkins. It decides whether a name counts as a duplicate: Night with hd.dark
        // is refused at -1 and at 2, but accepted at 1, where it is the edited skin's own.
        int32_t editIndex;
        bool closes;
    };
    const Row rows[] = {
        {L"", L"", -1, false},
        {L"Night--Blue", L"", -1, false},
        {L"Night/Blue", L"", -1, false},
        {L"Night?", L"", -1, false},
        {L"Ni*ght", L"", -1, false},
        {L"Night", L"hd..dark", -1, false},
        {L"Night", L".hd", -1, false},
        {L"Night", L"hd_x", -1, false},
        {L"Night", L"hd--x", -1, false},
        {L"Night", L"hd.da:rk", -1, false},
        {L"night", L"HD.Dark", -1, false}, // another skin's full name, ignoring case
        {L"co1_highdpi", L"", -1, false},
        {L"framework.SKINNING", L"", -1, false},
        {L"Night", L"hd.dark", 1, true},  // the edited skin itself
        {L"Night", L"hd.dark", 2, false}, // past the end: no skin is the edited one
        {L"Night", L"hd", -1, true},
        {L"   ", L"", -1, true},      // blanks are a name
        {L"Night", L"hd.", -1, true}, // a trailing dot adds nothing
    };
    for (const Row& row : rows) {
        ASSERT_TRUE(Fresh());
        // The result is left unchecked, since the rows with -1 and 2 get E_FAIL by design.
        dialog->SetSkins(TwoSkins(), row.editIndex);
        // Boxes of earlier rows are still in the list, so each row is judged by the growth: one
        // for a refused entry, none for an accepted one.
        const size_t boxes = kit.GetMessageBoxes().size();
        if (!row.closes)
            kit.AnswerMessageBox(1);
        const int32_t result = TypeAndConfirm(row.name, row.suffixes);
        ASSERT_EQ(kit.GetMessageBoxes().size(), boxes + (row.closes ? 0u : 1u));
        if (!row.closes) {
            // The reason is taken from CheckEntry on the same dialog, which still holds this row's
            // skins. This checks that the box passes the reason on, not how the reason itself is
            // worded.
            EXPECT_EQ(kit.GetMessageBoxes().back().text.ToStdWString(),
                      L"The skin cannot be named so: " +
                          dialog->CheckEntry(WString(row.name), WString(row.suffixes)) + L".");
        }
        EXPECT_EQ(result, row.closes ? TQ::LDialog::kResultOK : TQ::LDialog::kResultCancel)
            << WString(row.name).ToStdString() << " / " << WString(row.suffixes).ToStdString();
        EXPECT_EQ(kit.WasLeftOpen(L"dialogAddEditSkin"), !row.closes) << WString(row.name).ToStdString();
    }
}

TEST_F(AddEditAppSkinDlgTest, ConfirmedNameComesBackSplit) {
    ASSERT_EQ(TypeAndConfirm(L"Night", L"hd.dark"), TQ::LDialog::kResultOK);
    TQ::AppSkinName out;
    ASSERT_EQ(dialog->GetAppSkinName(out), S_OK);
    EXPECT_EQ(out.name, WString(L"Night"));
    // Asserted, since the two GetAt results below are dereferenced.
    ASSERT_EQ(out.suffixes.GetCount(), 2u);
    EXPECT_EQ(*out.suffixes.GetAt(0), WString(L"hd"));
    EXPECT_EQ(*out.suffixes.GetAt(1), WString(L"dark"));
}

TEST(AddEditAppSkinDlg, WithoutItsSuffixBoxItSaysSoOnceAndGivesNothing) {
    TQTest::EditorKit kit;
    using namespace SkinEditorTesting;
    // These descriptors must be loaded before the dialog is created, since the dialog is laid out
    // from the skin registered under its class.
    ASSERT_EQ(kit.LoadDescriptor(Descriptor(SkinRecord("Host") + "," +
                                            SkinRecord("Framework.Skinning", AddEditSkinWithoutSuffixBox()))),
              S_OK);
    // A count of repeats an earlier test left is no line of this dialog's.
    TQ::DebugOutput::Instance().FlushRepeats();
    testing::internal::CaptureStderr();
    const auto dialog = kit.Create<TQ::LAddEditAppSkinDlg>(L"dialogAddEditSkin");
    const std::string log = testing::internal::GetCapturedStderr();
    // The missing child is reported, yet the dialog is still made.
    ASSERT_TRUE(dialog);
    EXPECT_NE(
        log.find("TQ::LAddEditAppSkinDlg \"dialogAddEditSkin\": required child \"textBoxSkinSuffixes\""),
        std::string::npos)
        << log;
    // One newline means one logged line: the missing box is reported once and nothing else is
    // written during creation.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    // With a valid name typed, the missing suffix box is the only thing left to make
    // GetAppSkinName fail.
    dialog->FindChildByName(WString(L"textBoxSkinName"))->SetText(WString(L"Night"));
    // Filled beforehand, so that a failing call that cleared or partly wrote the result would
    // show.
    TQ::AppSkinName out = SkinName(L"Before", {L"x"});
    EXPECT_EQ(dialog->GetAppSkinName(out), E_FAIL);
    EXPECT_EQ(out.name, WString(L"Before"));
    EXPECT_EQ(out.suffixes.GetCount(), 1u);
}

} // namespace
