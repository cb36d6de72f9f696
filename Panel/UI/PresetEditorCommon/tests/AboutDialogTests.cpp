// The About box with the real application: the version block's texts, the
// support page opened through the desktop (the dialog staying open, a
// failure said in a box), the hand cursor, the ways out, and a descriptor
// lacking its parts.
#include "Panel/UI/PresetEditorCommon/tests/DialogTestSupport.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace DialogTesting {
namespace {

// The labels and buttons measure their texts with the fonts.
[[maybe_unused]] const bool kAboutGraphics = TQTest::InstallGraphicsEnvironment();

// One translation for the whole test: the four texts of each row below are stored under it, so a
// text the dialog fails to show cannot be put down to a mix of languages.
const TQ::VersionBlock::Translation kEnglish{0x0409, 1200};

class AboutDialogTest : public DialogTest {
protected:
    // Reads a label by its child name. An absent label gives "(missing)" instead of a null
    // dereference, so a test that expects an empty text still tells an empty label from one that
    // was not made.
    std::wstring TextOf(const LAboutDlg& about, const wchar_t* child) {
        const RCPtr<TQ::LControl>& label = about.FindChildByName(WString(child));
        return label ? label->GetText().ToStdWString() : L"(missing)";
    }
};

TEST_F(AboutDialogTest, TheLabelsShowTheVersionBlocksTexts) {
    const struct Row {
        const char* name;
        std::wstring copyright;
    } rows[] = {
        {"with a legal notice", L"Copyright \u00A9 Kestro Vuvazorezezo"},
        {"with an empty legal notice", L""},
    };
    // Each round replaces the whole block before a new dialog is made, and the labels are read
    // right after creation without running a modal loop, so the texts must be in place by the time
    // CreateAbout returns.
    for (const Row& row : rows) {
        versionInfo.block.texts = {{kEnglish, L"CompanyName", L"Kestro Vuvazorezezo"},
                                   {kEnglish, L"ProductName", L"Corda One Program Editor"},
                                   {kEnglish, L"ProductVersion", L"2.4.1"},
                                   {kEnglish, L"LegalCopyright", row.copyright}};
        const RCPtr<LAboutDlg> about = CreateAbout();
        ASSERT_TRUE(about) << row.name;
        // labelProduct is expected to carry ProductVersion, not ProductName: in both rows that is
        // "2.4.1".
        EXPECT_EQ(TextOf(*about, L"labelProduct"), L"2.4.1") << row.name;
        EXPECT_EQ(TextOf(*about, L"labelCopyright"), row.copyright) << row.name;
    }
    // A block without the notice at all leaves the label empty too.
    versionInfo.SetTexts(L"Kestro Vuvazorezezo", L"Corda One Program Editor");
    const RCPtr<LAboutDlg> about = CreateAbout();
    EXPECT_EQ(TextOf(*about, L"labelProduct"), L"1.0.0");
    EXPECT_EQ(TextOf(*about, L"labelCopyright"), L"");
}

TEST_F(AboutDialogTest, AnUnreadableVersionBlockLeavesTheLabelsAsTheyWere) {
    versionInfo.hasInfo = false;
    const RCPtr<LAboutDlg> about = CreateAbout();
    ASSERT_TRUE(about);
    EXPECT_EQ(TextOf(*about, L"labelProduct"), L"version");
    EXPECT_EQ(TextOf(*about, L"labelCopyright"), L"copyright");
}

TEST_F(AboutDialogTest, TheSupportButtonOpensTheSupportPageAndTheDialogStaysOpen) {
    for (const bool opens : {true, false}) {
        // The launcher is shared by both rounds and its list is compared whole below, so the
        // address from the first round has to go first.
        desktop.launcher.opened.clear();
        desktop.launcher.succeed = opens;
        const RCPtr<LAboutDlg> about = CreateAbout();
        ASSERT_TRUE(about);
        bool stayedOpen = false;
        // Runs while ShowModal is waiting. It holds references to locals of this round, which is
        // why it is reset to nullptr before they go out of scope.
        duringModalLoop = [&](DialogWindow& window) {
            window.Focus();
            window.Click(*about->GetSupportButton());
            Pump();
            // Sampled after the click has been pumped and before Escape is sent; later the window
            // would be ending in either case.
            stayedOpen = window.host.modal && !window.host.ended;
            window.Key(kEscapeKey);
            Pump();
        };
        EXPECT_EQ(about->ShowModal(), LAboutDlg::kResultCancel);
        duringModalLoop = nullptr;
        EXPECT_TRUE(stayedOpen) << "opener " << (opens ? "started" : "failed");
        EXPECT_EQ(desktop.launcher.opened, (std::vector<std::string>{kSupportAddress}));
        // A failure says so, with the address to open by hand.
        EXPECT_EQ(Boxes(), opens ? std::vector<std::string>{}
                                 : std::vector<std::string>{std::string(kSupportFailedCaption) + ": " +
                                                            kSupportFailedText + "\n" + kSupportAddress});
        desktop.messageBoxes.shown.clear();
    }
}

TEST_F(AboutDialogTest, TheSupportButtonShowsTheHandCursor) {
    const RCPtr<LAboutDlg> about = CreateAbout();
    ASSERT_TRUE(about && about->GetSupportButton());
    const TQ::CursorHandle hand =
        TQTest::FakeFrameworkApp::FakeSystemCursor(TQ::GetSystemCursorOfName(WString(TQ::UI_CURSOR_HAND)));
    // Makes the next check mean something: if the hand and the arrow shared a handle, a button
    // left with the arrow would pass.
    EXPECT_NE(hand, TQTest::FakeFrameworkApp::FakeSystemCursor(TQ::kSystemCursorArrow));
    EXPECT_EQ(about->GetSupportButton()->GetCursor(), hand);
}

// Each way out has its own result, so callers of ShowModal can tell them apart, and neither may
// open the support page.
TEST_F(AboutDialogTest, EscapeClosesWithTwoAndCloseWithOne) {
    const struct Row {
        const char* name;
        bool escape;
        int32_t result;
    } rows[] = {{"Escape", true, TQ::LDialog::kResultCancel}, {"CLOSE", false, TQ::LDialog::kResultOK}};
    for (const Row& row : rows) {
        const RCPtr<LAboutDlg> about = CreateAbout();
        ASSERT_TRUE(about) << row.name;
        duringModalLoop = [&](DialogWindow& window) {
            window.Focus();
            if (row.escape)
                window.Key(kEscapeKey);
            else
                window.Click(*about->FindChildByName(WString(L"buttonClose")));
            Pump();
        };
        EXPECT_EQ(about->ShowModal(), row.result) << row.name;
        duringModalLoop = nullptr;
        EXPECT_TRUE(desktop.launcher.opened.empty()) << row.name;
    }
}

// The names passed to StartWith are the parts left out of the descriptor. Both labels may be
// absent, but without the button creation itself throws, so no half-made dialog is returned.
TEST_F(AboutDialogTest, MissingLabelsAreLeftOutAndAMissingSupportButtonIsAnError) {
    StartWith(DialogDescriptorSpec{{"labelProduct", "labelCopyright"}});
    const RCPtr<LAboutDlg> about = CreateAbout();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->GetSupportButton());

    StartWith(DialogDescriptorSpec{{"buttonSupport"}});
    try {
        CreateAbout();
        ADD_FAILURE() << "made without its support button";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Null Pointer"), std::string::npos) << error.what();
    }
}

} // namespace
} // namespace DialogTesting
