// The editor test kit itself: modal scripts, message box answers, and
// editor dialogs made from the real embedded editor skin.
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

TEST(EditorKit, AScriptedClickOnOkEndsShowModalWithOne) {
    TQTest::EditorKit kit;
    const TQ::RCPtr<TQ::LRenameSkinDlg> dialog = kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin");
    ASSERT_TRUE(dialog);
    dialog->SetContext(TQ::WString(L"Look"), TQ::WString(L"Old"), TQ::StringArray());
    // The text step has to come before the click: without a new name the OK button stays disabled
    // and the click would not end the dialog.
    kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"New").Click(L"buttonOK");
    EXPECT_EQ(dialog->ShowModal(), 1);
    // Shows that the scripted click ended the dialog, not the kit closing it afterwards.
    EXPECT_FALSE(kit.WasLeftOpen(L"dialogRenameSkin"));
}

TEST(EditorKit, ADialogShownWithoutAScriptFailsTheTest) {
    // The macro wants exactly one failure holding this text. The kit lives inside the statement,
    // so a failure raised while it is destroyed would count as well, and a dialog that could not
    // be made gives no failure, which fails the test too.
    EXPECT_NONFATAL_FAILURE(
        {
            TQTest::EditorKit kit;
            const TQ::RCPtr<TQ::LRenameSkinDlg> dialog = kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin");
            if (dialog)
                dialog->ShowModal();
        },
        "was shown without a script");
}

TEST(EditorKit, ADialogLeftOpenByItsScriptIsClosedWithCancel) {
    TQTest::EditorKit kit;
    const TQ::RCPtr<TQ::LRenameSkinDlg> dialog = kit.Create<TQ::LRenameSkinDlg>(L"dialogRenameSkin");
    ASSERT_TRUE(dialog);
    // OK stays disabled without a new name, so the click closes nothing.
    kit.WhenShown(L"dialogRenameSkin").Click(L"buttonOK");
    EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultCancel);
    // The cancel result alone could also come from a dialog that cancelled itself; this tells the
    // two apart.
    EXPECT_TRUE(kit.WasLeftOpen(L"dialogRenameSkin"));
}

TEST(EditorKit, MessageBoxesAnswerFromTheScriptInOrder) {
    TQTest::EditorKit kit;
    kit.AnswerMessageBox(6);
    kit.AnswerMessageBox(7);
    EXPECT_EQ(kit.App().ShowMessageBox(TQ::WString(L"first"), TQ::WString(L"c"), 0), 6);
    EXPECT_EQ(kit.App().ShowMessageBox(TQ::WString(L"second"), TQ::WString(L"c"), 0), 7);
    // Both answers are used up by now. The unanswered box is still recorded, hence the three
    // entries below.
    EXPECT_NONFATAL_FAILURE(kit.App().ShowMessageBox(TQ::WString(L"third"), TQ::WString(L"c"), 0),
                            "without a scripted answer");
    // An assertion that stops the test, since the next line indexes the list.
    ASSERT_EQ(kit.GetMessageBoxes().size(), 3u);
    EXPECT_EQ(kit.GetMessageBoxes()[1].text, TQ::WString(L"second"));
}

} // namespace
