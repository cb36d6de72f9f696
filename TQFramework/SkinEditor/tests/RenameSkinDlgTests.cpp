// The rename or branch dialog made from the real editor skin: when OK is
// on, which action it reports, and its two titles.
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

using TQ::WString;

// Builds the rename dialog through the editor kit and checks it from outside: texts typed into its
// box, the state of its OK button, and what its result methods return. SetUp finds the new name
// box and the OK button once, and most tests then call SetContext, often ShowBranchOptions, and
// type a name before they check anything. Tests that need the dialog on screen queue their steps
// with kit.WhenShown first, because ShowModal runs them before it returns. A test that puts a new
// dialog in the fixture leaves newName and ok pointing at children of the earlier one.
TQ::StringArray Names(std::initializer_list<const wchar_t*> names) {
    TQ::StringArray out;
    for (const wchar_t* name : names)
        out.Add(WString(name));
    return out;
}

class RenameSkinDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test body, so the tests can use dialog,
        // newName and ok without checking them again.
        dialog = kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin");
        ASSERT_TRUE(dialog);
        newName = Child<TQ::LTextBox>(L"textBoxNewSkinName");
        ok = Child<TQ::LButton>(L"buttonOK");
        ASSERT_TRUE(newName && ok);
    }
    // A child of another type makes the dynamic_cast give null, so callers assert the result
    // before using it.
    template <class T>
    TQ::RCPtr<T> Child(const wchar_t* name) const {
        return TQ::RCPtr<T>(dynamic_cast<T*>(dialog->FindChildByName(WString(name)).Get()));
    }
    // Replaces the text already there: typing Dark and then Day reads back as Day.
    void Type(const wchar_t* text) { newName->ChangeText(WString(text), true); }
    // The title the dialog's window gets when it is shown.
    WString ShownTitle() {
        WString title;
        // The step has to be queued before ShowModal, as it runs while the dialog is up. It writes
        // into the local title by reference, which works because ShowModal returns before title
        // goes out of scope.
        kit.WhenShown(L"dialogRenameSkin").Run([&](TQ::LControl& shown) {
            auto* host =
                dynamic_cast<TQTest::FakeWindowOSServices*>(shown.GetRootWindow()->GetWindowServices());
            // A failed ASSERT leaves just this lambda, not ShownTitle. The title then stays empty
            // and the caller's comparison fails as well.
            ASSERT_TRUE(host);
            title = host->title;
        });
        dialog->ShowModal();
        return title;
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the pointers
    // to the dialog and its children are released while the kit still exists.
    TQTest::EditorKit kit;
    TQ::RCPtr<TQ::LRenameSkinDlg> dialog;
    TQ::RCPtr<TQ::LTextBox> newName;
    TQ::RCPtr<TQ::LButton> ok;
};

TEST_F(RenameSkinDlgTest, OkIsOnOnlyForAFreeName) {
    struct Row {
        const wchar_t* typed;
        bool branchOptions;
        bool okOn;
    };
    const Row rows[] = {
        {L"", false, false},        {L"Dark", false, false},    // in use
        {L"Night", false, false},                               // the current name, listed as in use
        {L"dark", false, true},                                 // a case variant is another name
        {L"Blue", false, true},     {L"Blue--hd", false, true}, // a look or part may be named so
        {L"Blue--hd", true, false},                             // a skin may not
        {L"Blue-hd", true, true},   {L"", true, false},
    };
    // One dialog serves all the rows, so OK has to turn off again as well as on. Between the two
    // Blue--hd rows the typed text is the same and just the branch option differs, which must take
    // OK from on to off.
    for (const Row& row : rows) {
        dialog->SetContext(WString(L"Skin"), WString(L"Night"), Names({L"Night", L"Dark"}));
        dialog->ShowBranchOptions(row.branchOptions);
        Type(row.typed);
        EXPECT_EQ(ok->IsEnabled(false), row.okOn)
            << WString(row.typed).ToStdString() << " " << row.branchOptions;
    }
}

TEST_F(RenameSkinDlgTest, InitiallyOkIsOffTheCurrentNameReadOnlyAndRenameAllOn) {
    // Checked before SetContext and before any typing, so this is the state the dialog starts in.
    EXPECT_FALSE(ok->IsEnabled(false));
    const auto current = Child<TQ::LTextBox>(L"textBoxCurrentSkinName");
    ASSERT_TRUE(current);
    // The list of used names is empty, so the current name box is filled from the second argument
    // and not from the list.
    EXPECT_EQ(dialog->SetContext(WString(L"Look"), WString(L"Night"), Names({})), S_OK);
    EXPECT_EQ(current->GetText(), WString(L"Night"));
    EXPECT_TRUE(current->IsReadOnly());
    // Never shown, the toggles still report renaming.
    Type(L"Day");
    WString name;
    int32_t action = -1;
    EXPECT_EQ(dialog->GetRenameResult(name, action), S_OK);
    EXPECT_EQ(name, WString(L"Day"));
    EXPECT_EQ(action, TQ::LRenameSkinDlg::RenameAllInstances);
}

// With several toggles on, branch wins over branchAndRevert, and branchAndRevert wins over rename.
// With none on, the answer is the same as for rename alone.
TEST_F(RenameSkinDlgTest, TheActionFollowsTheTogglesWithBranchingFirst) {
    struct Row {
        bool rename, branch, branchAndRevert;
        int32_t action;
    };
    const Row rows[] = {
        {true, false, false, TQ::LRenameSkinDlg::RenameAllInstances},
        {false, true, false, TQ::LRenameSkinDlg::BranchToNewSkin},
        {false, false, true, TQ::LRenameSkinDlg::BranchAndRevertAllOthers},
        {false, false, false, TQ::LRenameSkinDlg::RenameAllInstances},
        {false, true, true, TQ::LRenameSkinDlg::BranchToNewSkin},
        {true, false, true, TQ::LRenameSkinDlg::BranchAndRevertAllOthers},
    };
    const auto rename = Child<TQ::LButton>(L"buttonRenameAllInstances");
    const auto branch = Child<TQ::LButton>(L"buttonBranchToNewSkin");
    const auto revert = Child<TQ::LButton>(L"buttonBranchAndRevertAllOthers");
    ASSERT_TRUE(rename && branch && revert);
    // Any combination, whatever the layout's radio grouping would allow.
    for (const auto& toggle : {rename, branch, revert})
        toggle->SetRadio(false);
    dialog->SetContext(WString(L"Skin"), WString(L"Night"), Names({L"Night"}));
    dialog->ShowBranchOptions(true);
    // The refused name stays in the box for the whole loop, so the rows differ in their toggles
    // alone.
    Type(L"Night");
    for (const Row& row : rows) {
        rename->SetChecked(row.rename);
        branch->SetChecked(row.branch);
        revert->SetChecked(row.branchAndRevert);
        // Both outputs are set anew for each row, so an action left from the row before cannot
        // pass for one this call wrote.
        WString name(L"kept");
        int32_t action = -1;
        // The typed name is in use: refused, the name kept, the action told.
        EXPECT_EQ(dialog->GetRenameResult(name, action), E_FAIL);
        EXPECT_EQ(name, WString(L"kept"));
        // The three flags print side by side on failure: 011 is the row with branch and
        // branchAndRevert on.
        EXPECT_EQ(action, row.action) << row.rename << row.branch << row.branchAndRevert;
    }
}

// Unlike GetRenameResult, which leaves the caller's name alone when it refuses, GetNewName writes
// the typed name and still answers E_FAIL. A caller has to look at the result, not at whether the
// name was filled.
TEST_F(RenameSkinDlgTest, GetNewNameWritesANameInUseAndRefusesIt) {
    dialog->SetContext(WString(L"Look"), WString(L"Night"), Names({L"Night", L"Dark"}));
    Type(L"Dark");
    WString name;
    EXPECT_EQ(dialog->GetNewName(name), E_FAIL);
    EXPECT_EQ(name, WString(L"Dark"));
    Type(L"Day");
    EXPECT_EQ(dialog->GetNewName(name), S_OK);
    EXPECT_EQ(name, WString(L"Day"));
}

TEST_F(RenameSkinDlgTest, TheTitleFollowsTheBranchOptions) {
    struct Row {
        const wchar_t* kind;
        bool branchOptions;
        const wchar_t* title;
    };
    const Row rows[] = {
        {L"Control Class", false, L"Rename Control Class"},
        {L"Skin", true, L"Rename/Branch Skin"},
        {L"Skin", false, L"Rename Skin"},
    };
    for (const Row& row : rows) {
        // A new dialog for each row, so each is shown once. The context and branch options are set
        // before ShownTitle, which reads the title at the moment of showing.
        dialog = kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin");
        ASSERT_TRUE(dialog);
        dialog->SetContext(WString(row.kind), WString(L"A"), Names({}));
        dialog->ShowBranchOptions(row.branchOptions);
        EXPECT_EQ(ShownTitle(), WString(row.title));
    }
}

// The buttons follow what the dialog shows: under the toggles when they
// show, right under the new name box when they do not (renaming a control
// class, a look or a part), and the window ends just under them.
TEST_F(RenameSkinDlgTest, TheButtonsAndTheWindowCloseUpOnWhatShows) {
    // The largest gap allowed, used both above the buttons and under them. If the control above
    // ends at 100, a button may start anywhere from 100 to 116.
    constexpr double kMostGap = 16.0;
    // The case without toggles comes again after a dialog with them was shown, so anything carried
    // over from one dialog to the next would upset the last pass.
    for (const bool branchOptions : {false, true, false}) {
        dialog = kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin");
        ASSERT_TRUE(dialog);
        dialog->SetContext(WString(L"Control Class"), WString(L"A"), Names({}));
        dialog->ShowBranchOptions(branchOptions);
        kit.WhenShown(L"dialogRenameSkin").Run([&](TQ::LControl& shown) {
            const auto bottomOf = [&](const wchar_t* name) {
                const TQ::RectT<double>& b = shown.FindChildByName(WString(name))->GetBounds();
                return b.y + b.height;
            };
            // The lowest control above the buttons: the last toggle when the branch options show,
            // otherwise the new name box.
            const double above =
                bottomOf(branchOptions ? L"buttonBranchAndRevertAllOthers" : L"textBoxNewSkinName");
            for (const wchar_t* button : {L"buttonOK", L"buttonCancel"}) {
                const double top = shown.FindChildByName(WString(button))->GetBounds().y;
                EXPECT_GE(top, above) << branchOptions;
                EXPECT_LE(top - above, kMostGap) << branchOptions << ": a gap above the buttons";
            }
            // The button's bottom edge is compared with the height alone, so it counts as a
            // distance from the dialog's top.
            const double height = shown.GetBounds().height;
            EXPECT_GE(height, bottomOf(L"buttonOK"));
            EXPECT_LE(height - bottomOf(L"buttonOK"), kMostGap)
                << branchOptions << ": a gap under the buttons";
        });
        dialog->ShowModal();
    }
}

TEST_F(RenameSkinDlgTest, TypingAFreeNameAndClickingOkGivesTheName) {
    dialog->SetContext(WString(L"Visual Part"), WString(L"Old"), Names({L"Old", L"Used"}));
    // The steps run in the order they are chained, inside ShowModal. The first click must leave
    // the dialog open, or the second name could not be typed.
    kit.WhenShown(L"dialogRenameSkin")
        .SetText(L"textBoxNewSkinName", L"Used")
        .Click(L"buttonOK")
        .Run([](TQ::LControl& shown) {
            EXPECT_TRUE(shown.GetRootWindow()->GetWindowServices()->IsModal())
                << "OK was off for a used name";
        })
        .SetText(L"textBoxNewSkinName", L"Fresh")
        .Click(L"buttonOK");
    EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    WString name;
    // The dialog has closed by now, and its name can still be read.
    EXPECT_EQ(dialog->GetNewName(name), S_OK);
    EXPECT_EQ(name, WString(L"Fresh"));
}

} // namespace
