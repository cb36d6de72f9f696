/*
 * Drives LFileDialog against a scripted file chooser. A test queues the paths the chooser will
 * answer, one list for each run, calls ShowOpen or ShowSave, and then checks the result code, the
 * chosen paths and the remembered folder. The fake desktop also keeps each request, which shows
 * what the dialog passed on: folder, title, proposed name and parent window. An empty list stands
 * for a cancelled dialog. Messages to the user are collected by the fake application.
 */
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/Desktop/FileDialog.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeDesktop.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeHostWindow.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace TQ {
namespace {

using Filters = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The fake chooser is installed for the whole of each test; the one test that must run without it
// does not use this fixture.
class FileDialogTest : public ::testing::Test {
protected:
    RCPtr<LFileDialog> MakeDialog(const WString& folder = WString()) {
        return RCPtr<LFileDialog>(new LFileDialog(folder));
    }

    // Declared before the app, which is built from it: members are constructed in this order and
    // destroyed in reverse.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeDesktop desktop;
};

TEST(FileDialogFilter, BarSeparatedPairsBecomeFilters) {
    const struct {
        const wchar_t* text;
        Filters expected;
    } cases[] = {
        {L"Program Files (*.c1p)|*.c1p", {{"Program Files (*.c1p)", {"*.c1p"}}}},
        {L"Programs|*.c1p|All Files|*.*||", {{"Programs", {"*.c1p"}}, {"All Files", {"*.*"}}}},
        {L"Images|*.png;*.bmp", {{"Images", {"*.png", "*.bmp"}}}},
        {L"Only a description", {}},
        {L"", {}},
        {L"Programmes \u00e9t\u00e9|*.c1p", {{"Programmes \xc3\xa9t\xc3\xa9", {"*.c1p"}}}},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(LFileDialog::ConvertFilter(WString(cases[i].text)), cases[i].expected) << "row " << i;
}

TEST_F(FileDialogTest, SaveProposesUntitledAndRemembersTheFolder) {
    auto dialog = MakeDialog(L"/home/user/start");
    desktop.fileChooser.answers.push_back({"/home/user/programs/Lead.c1p"});
    // "Lead.c1p" has 8 characters, well within the limit of 16, so no message appears.
    EXPECT_EQ(dialog->ShowSave(L"Programs|*.c1p", L"c1p", L"Save Program", 16), S_OK);
    ASSERT_EQ(desktop.fileChooser.requests.size(), 1u);
    const Platform::FileChooserRequest& request = desktop.fileChooser.requests[0];
    EXPECT_TRUE(request.save);
    EXPECT_EQ(request.proposedName, "Untitled");
    EXPECT_EQ(request.folder, "/home/user/start");
    EXPECT_EQ(request.title, "Save Program");
    EXPECT_EQ(request.defaultExtension, "c1p");
    EXPECT_EQ(dialog->GetFilePath(), WString(L"/home/user/programs/Lead.c1p"));
    EXPECT_EQ(dialog->GetFolder(), WString(L"/home/user/programs"));
    EXPECT_TRUE(app.GetMessageBoxes().empty());
}

TEST_F(FileDialogTest, ANameOverTheLimitIsRefusedWithAMessage) {
    auto dialog = MakeDialog(L"/start");
    // 26 characters with the extension, then exactly 16.
    desktop.fileChooser.answers.push_back({"/somewhere/ABCDEFGHIJKLMNOPQRSTUV.c1p"});
    desktop.fileChooser.answers.push_back({"/elsewhere/ABCDEFGHIJKL.c1p"});
    // A refusal ends the run with E_FAIL and does not ask again, so the second answer is still
    // queued for the run below.
    EXPECT_EQ(dialog->ShowSave(L"Programs|*.c1p", L"c1p", L"Save", 16), E_FAIL);
    ASSERT_EQ(app.GetMessageBoxes().size(), 1u);
    const auto& shown = app.GetMessageBoxes()[0];
    EXPECT_EQ(shown.text, WString(L"The file length is larger than the maximum limit of 16 characters "));
    EXPECT_EQ(shown.caption, WString(L"File Save Error"));
    EXPECT_EQ(shown.flags, Platform::MessageBoxes::kIconError);
    EXPECT_EQ(dialog->GetFolder(), WString(L"/start")) << "a refused name moves nothing";

    // The limit is inclusive: 12 letters and ".c1p" make exactly 16. The count of messages stays
    // at the one from the refusal.
    EXPECT_EQ(dialog->ShowSave(L"Programs|*.c1p", L"c1p", L"Save", 16), S_OK);
    EXPECT_EQ(app.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(dialog->GetFolder(), WString(L"/elsewhere"));
}

// The name literal is split after the second symbol because a hex escape takes in every hex digit
// that follows, and "ABCDEF" would be read as part of it.
TEST_F(FileDialogTest, TheLimitCountsUtf16UnitsAsWindowsDoes) {
    // Two musical symbols (beyond U+FFFF, two units each) and "ABCDEFGH.c1p":
    // 14 characters, 16 units.
    const std::string name = "/p/\xF0\x9D\x84\x9E\xF0\x9D\x84\xA2"
                             "ABCDEFGH.c1p";
    struct Case {
        int32_t limit;
        HRESULT expected;
    };
    // The limit of 14 tells the two ways of counting apart: the name would pass if characters were
    // counted, but its 2 * 2 + 8 + 4 = 16 units do not.
    const Case cases[] = {{16, S_OK}, {15, E_FAIL}, {14, E_FAIL}};
    for (const Case& c : cases) {
        auto dialog = MakeDialog();
        desktop.fileChooser.answers.push_back({name});
        EXPECT_EQ(dialog->ShowSave(L"", L"c1p", L"", c.limit), c.expected) << "limit " << c.limit;
    }
    // Limits 15 and 14 each add one message; the run at 16 adds none.
    EXPECT_EQ(app.GetMessageBoxes().size(), 2u) << "each refusal says so";
}

TEST_F(FileDialogTest, ANegativeLimitNeverChecksAndZeroIsInvalid) {
    auto dialog = MakeDialog();
    // The limit is checked before the chooser opens, so a bad argument never costs the user a
    // choice.
    EXPECT_EQ(dialog->ShowSave(L"", L"", L"", 0), E_INVALIDARG);
    EXPECT_TRUE(desktop.fileChooser.requests.empty()) << "no dialog for a limit of 0";
    desktop.fileChooser.answers.push_back({"/x/a-name-far-longer-than-any-limit-would-allow.c1p"});
    EXPECT_EQ(dialog->ShowSave(L"", L"", L"", -1), S_OK);
    EXPECT_TRUE(app.GetMessageBoxes().empty());
}

TEST_F(FileDialogTest, CancelFailsAndKeepsTheFolder) {
    auto dialog = MakeDialog(L"/kept");
    // One empty answer serves two runs: the open takes it, and the save finds the queue used up,
    // which also counts as a cancel.
    desktop.fileChooser.answers.push_back({});
    EXPECT_EQ(dialog->ShowOpen(L"Programs|*.c1p", L"c1p", L"Open", false), E_FAIL);
    EXPECT_EQ(dialog->ShowSave(L"Programs|*.c1p", L"c1p", L"Save", 16), E_FAIL);
    EXPECT_EQ(dialog->GetFolder(), WString(L"/kept"));
}

TEST_F(FileDialogTest, MultipleSelectionListsEachFileOfTheFolder) {
    auto dialog = MakeDialog();
    desktop.fileChooser.answers.push_back({"/progs/a.c1p", "/progs/b.c1p", "/progs/c c.c1p"});
    EXPECT_EQ(dialog->ShowOpen(L"Programs|*.c1p", L"c1p", L"Open", true), S_OK);
    EXPECT_TRUE(desktop.fileChooser.requests[0].multiple);
    EXPECT_FALSE(desktop.fileChooser.requests[0].save);
    // The files keep the chooser's order, and a space inside a name does not split it.
    const std::vector<WString> expected = {L"/progs/a.c1p", L"/progs/b.c1p", L"/progs/c c.c1p"};
    EXPECT_EQ(dialog->GetChosenFiles(), expected);
    EXPECT_EQ(dialog->GetFolder(), WString(L"/progs"));
    EXPECT_EQ(dialog->GetFilePath(), WString(L"/progs")) << "several files answer their folder";
}

TEST_F(FileDialogTest, TheNextDialogStartsInTheChosenFolder) {
    auto dialog = MakeDialog(L"/first");
    desktop.fileChooser.answers.push_back({"/second/one.c1p"});
    desktop.fileChooser.answers.push_back({"/third/two.c1p"});
    EXPECT_EQ(dialog->ShowOpen(L"Programs|*.c1p", L"c1p", L"Open", false), S_OK);
    EXPECT_EQ(dialog->GetFilePath(), WString(L"/second/one.c1p"));
    EXPECT_EQ(dialog->GetFolder(), WString(L"/second"));
    EXPECT_EQ(dialog->ShowOpen(L"Programs|*.c1p", L"c1p", L"Open", false), S_OK);
    EXPECT_EQ(desktop.fileChooser.requests[0].folder, "/first");
    // The second request starts where the first run ended, not in the folder given to the
    // constructor.
    EXPECT_EQ(desktop.fileChooser.requests[1].folder, "/second");
}

// The chooser's paths are bytes: each one chosen, in every kind of run, is
// answered so that the system gets exactly those bytes back, with the folder
// and name split at "/" only (a "\" is part of a name), and the next run
// starts in that folder, byte for byte.
TEST_F(FileDialogTest, EveryChosenPathComesBackByteForByte) {
    // The bytes FF and E9 are not valid UTF-8 where they stand, ED A0 80 encodes a surrogate, and
    // E2 82 is a sequence cut short. A plain conversion to wide text and back would lose them.
    const struct {
        std::string folder;
        std::string name;
    } rows[] = {
        {"/media/old", "prog\xff.c1p"}, {"/media/caf\xe9", "Lead.c1p"},    {"/home/user", "x\\y.c1p"},
        {"/home/user/a\\b", "c\\"},     {"/home/user", "line\nbreak.c1p"}, {"/home/\xed\xa0\x80", "\xe2\x82"},
    };
    // One dialog serves all the rows, so each row also has to replace the folder left by the row
    // before.
    auto dialog = MakeDialog();
    for (const auto& row : rows) {
        const std::string path = row.folder + "/" + row.name;
        SCOPED_TRACE(::testing::PrintToString(path));
        // One answer for each of the three runs below: open, save, and open with multiple
        // selection. The last holds two files, so GetFilePath must then answer the folder instead
        // of a file.
        desktop.fileChooser.answers.push_back({path});
        desktop.fileChooser.answers.push_back({path});
        desktop.fileChooser.answers.push_back({path, row.folder + "/other"});
        ASSERT_EQ(dialog->ShowOpen(L"", L"", L"", false), S_OK);
        EXPECT_EQ(ToSystemPath(dialog->GetFilePath()), path);
        EXPECT_EQ(ToSystemPath(dialog->GetFolder()), row.folder);
        // The limit of 255 is far above these names, so a refusal cannot hide a wrong path.
        ASSERT_EQ(dialog->ShowSave(L"", L"", L"", 255), S_OK);
        EXPECT_EQ(ToSystemPath(dialog->GetFilePath()), path);
        // The save was asked to start in the folder that the open just before it had chosen.
        EXPECT_EQ(desktop.fileChooser.requests.back().folder, row.folder);
        ASSERT_EQ(dialog->ShowOpen(L"", L"", L"", true), S_OK);
        ASSERT_EQ(dialog->GetChosenFiles().size(), 2u);
        EXPECT_EQ(ToSystemPath(dialog->GetChosenFiles()[0]), path);
        EXPECT_EQ(ToSystemPath(dialog->GetFilePath()), row.folder);
    }
    EXPECT_TRUE(app.GetMessageBoxes().empty());
}

TEST_F(FileDialogTest, AReusedDialogAnswersOnlyItsNewSelection) {
    auto dialog = MakeDialog();
    desktop.fileChooser.answers.push_back({"/a/1.c1p", "/a/2.c1p"});
    desktop.fileChooser.answers.push_back({"/b/3.c1p"});
    // This run only fills the list with two files, which the next run must replace and not extend.
    dialog->ShowOpen(L"", L"", L"", true);
    EXPECT_EQ(dialog->ShowOpen(L"", L"", L"", true), S_OK);
    EXPECT_EQ(dialog->GetChosenFiles(), std::vector<WString>{L"/b/3.c1p"});
    EXPECT_EQ(dialog->GetFilePath(), WString(L"/b/3.c1p")) << "one file answers its own path";
    desktop.fileChooser.answers.push_back({});
    // A cancel empties the list of chosen files, although the remembered folder survives one.
    EXPECT_EQ(dialog->ShowOpen(L"", L"", L"", true), E_FAIL);
    EXPECT_TRUE(dialog->GetChosenFiles().empty());
}

TEST_F(FileDialogTest, TheDialogsParentIsTheNativeWindowOfTheActiveFrameworkWindow) {
    int nativeWindow = 0;
    OSWindow host(TQTest::FakeHostMaker(&nativeWindow));
    RCPtr<LRootWindow> window(new LRootWindow(nullptr, &host));
    app.AddRootWindow(window);
    // A window that is not on the screen has no native window to offer.
    TQTest::FakeWindowOSServices offscreen;
    RCPtr<LRootWindow> other(new LRootWindow(nullptr, &offscreen));
    app.AddRootWindow(other);
    auto dialog = MakeDialog();
    // All three runs are cancelled, as only the parent window in each request is of interest.
    for (int i = 0; i < 3; ++i)
        desktop.fileChooser.answers.push_back({});
    dialog->ShowOpen(L"", L"", L"", false);
    Platform::HostMessage focus;
    focus.kind = Platform::HostMessageKind::FocusIn;
    host.OnHostMessage(focus);
    dialog->ShowSave(L"", L"", L"", 16);
    // The host gives up the focus first, so that in the third run the offscreen window is the only
    // active one.
    focus.kind = Platform::HostMessageKind::FocusOut;
    host.OnHostMessage(focus);
    offscreen.active = true;
    dialog->ShowOpen(L"", L"", L"", false);
    // A missing request must stop the test here, since the lines below index all three.
    ASSERT_EQ(desktop.fileChooser.requests.size(), 3u);
    EXPECT_EQ(desktop.fileChooser.requests[0].parentWindow, nullptr) << "no window is active";
    EXPECT_EQ(desktop.fileChooser.requests[1].parentWindow, &nativeWindow);
    EXPECT_EQ(desktop.fileChooser.requests[2].parentWindow, nullptr)
        << "the handle of a window without a host is no toolkit window";
    // Both windows point at locals of this test, while the app belongs to the fixture and outlives
    // them, so they leave its list before the test returns.
    for (const RCPtr<LRootWindow>& each : {window, other}) {
        app.RemoveRootWindow(each.Get());
        each->ReleaseReferences();
    }
}

// Uses no fixture, because FileDialogTest would install the fake chooser.
TEST(FileDialogWithoutChooser, EveryRunFails) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    RCPtr<LFileDialog> dialog(new LFileDialog(L"/f"));
    EXPECT_EQ(dialog->ShowOpen(L"", L"", L"", false), E_FAIL);
    EXPECT_EQ(dialog->ShowSave(L"", L"", L"", 16), E_FAIL);
}

} // namespace
} // namespace TQ
