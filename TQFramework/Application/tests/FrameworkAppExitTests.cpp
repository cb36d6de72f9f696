// The exit request closes the secondary windows, last first, and leaves the
// main window to the shell; the skin editor's hooks open its application
// editor and may refuse the exit.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/RecordingControl.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQ {
namespace {

// A root window that logs its close requests before handling them.
class LoggingRootWindow : public LRootWindow {
public:
    // The window keeps plain pointers to the services and to the log, so both have to stay valid
    // for as long as it can receive a close request.
    LoggingRootWindow(IWindowOSServices* services, std::string name, std::vector<std::string>* log)
        : LRootWindow(nullptr, services), m_name(std::move(name)), m_log(log) {}
    HRESULT OnCloseRequest() override {
        // The name is logged before the base class acts, so the log gives the order in which
        // windows were asked, whatever the handling then does to the window list.
        m_log->push_back(m_name);
        return LRootWindow::OnCloseRequest();
    }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
};

// A dialog as a window's root control: records the results it is closed with.
class DialogControl : public TQTest::RecordingControl, public IModalDialog {
public:
    // The Close override below would hide the Close members that come from RecordingControl; the
    // using declaration keeps them reachable.
    DialogControl() : RecordingControl(nullptr, L"dialog") {}
    using RecordingControl::Close;
    bool Close(int32_t result) override {
        closedWith.push_back(result);
        return true;
    }
    std::vector<int32_t> closedWith;
};

// Three windows are listed in the order main, tool, dialog, so index 0 is the main window and 2
// the last. Only the third has a root control, which is why its close request takes a different
// path from that of "tool".
class FrameworkAppExit : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"main", "tool", "dialog"}) {
            hosts.push_back(std::make_unique<TQTest::FakeWindowOSServices>());
            // Each window has a host of its own, so the endModals lists tell which window ended
            // its modal state.
            windows.emplace_back(new LoggingRootWindow(hosts.back().get(), name, &closed));
            app.AddRootWindow(windows.back());
        }
        windows[2]->SetRootControl(dialog);
    }
    void TearDown() override {
        // The hooks are shared by the whole process. Lambdas left in them would refer to locals
        // and fixture members of a test that is over.
        GetSkinEditorHooks() = SkinEditorHooks();
        for (const RCPtr<LRootWindow>& window : windows) {
            // A test may have taken a window out of the application's list already, so this call
            // can meet a window that is no longer listed.
            app.RemoveRootWindow(window.Get());
            window->ReleaseReferences();
        }
    }
    void RequestExit() {
        // The notification is handed straight to the application's client and not posted, so the
        // close requests have been made by the time this returns.
        const RCPtr<LNotification> exit = LNotification::Create(L"NID_APP_EXIT_REQ");
        app.GetNotificationClient()->ReceiveNotification(nullptr, exit);
    }

    // The order of the members matters: app is built on clock, and the windows hold plain pointers
    // to the hosts. Members are destroyed in reverse, so the references to the windows go before
    // the hosts do.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    std::vector<std::unique_ptr<TQTest::FakeWindowOSServices>> hosts;
    std::vector<RCPtr<LRootWindow>> windows;
    std::vector<std::string> closed;
    RCPtr<DialogControl> dialog{new DialogControl()};
};

// The log has to read "dialog", "tool", the reverse of the order in which the windows were added,
// with no entry for "main".
TEST_F(FrameworkAppExit, TheSecondaryWindowsAreAskedToCloseLastFirstAndTheMainWindowIsLeft) {
    RequestExit();
    EXPECT_TRUE(app.IsExitRequested());
    EXPECT_EQ(closed, (std::vector<std::string>{"dialog", "tool"}));
    EXPECT_EQ(dialog->closedWith, std::vector<int32_t>{2}) << "a dialog closes as by its close box";
    // One pass is pumped before the hosts are looked at, so that what the close requests posted
    // has been delivered.
    app.PumpNotifications(false);
    EXPECT_EQ(hosts[1]->endModals, std::vector<int32_t>{0}) << "another window ends its modal state with 0";
    EXPECT_TRUE(hosts[0]->endModals.empty());
    // The dialog's host sees no end of a modal state because the root control took the close
    // itself, with result 2. The tool window has no root control, so its host is told instead.
    EXPECT_TRUE(hosts[2]->endModals.empty());
}

// The window list shrinks while the exit request is still working through it: the last window's
// dialog removes the tool window, which must then be skipped and not reached through an outdated
// list.
TEST_F(FrameworkAppExit, AWindowThatAnotherClosedAlreadyIsNotAskedAgain) {
    // Closing the dialog takes the tool window with it.
    class ClosingDialog : public DialogControl {
    public:
        explicit ClosingDialog(std::function<void()> alsoClose) : m_alsoClose(std::move(alsoClose)) {}
        bool Close(int32_t result) override {
            // The callback runs before the base class records the result, so the other window is
            // already gone when this close returns to the exit request.
            m_alsoClose();
            return DialogControl::Close(result);
        }

    private:
        std::function<void()> m_alsoClose;
    };
    const RCPtr<ClosingDialog> closing(new ClosingDialog([&] { app.RemoveRootWindow(windows[1].Get()); }));
    // This replaces the plain dialog that SetUp gave to the third window.
    windows[2]->SetRootControl(closing);
    RequestExit();
    EXPECT_EQ(closed, std::vector<std::string>{"dialog"});
}

TEST_F(FrameworkAppExit, OtherNotificationsChangeNothing) {
    // The names are near misses: one lacks the "_REQ" ending and one is in lower case, so the
    // match must be exact and case-sensitive. The third is a known request, but no editor hook is
    // set, so nothing happens.
    for (const wchar_t* name : {L"NID_APP_EXIT", L"nid_app_exit_req", L"NID_OPEN_APP_EDITOR_REQ"})
        app.GetNotificationClient()->ReceiveNotification(nullptr, LNotification::Create(name));
    EXPECT_FALSE(app.IsExitRequested());
    EXPECT_TRUE(closed.empty());
}

// The tool window plays the application editor. CloseAppEditorDialog gives false when the editor
// refuses and true when it closes or when there is none.
TEST_F(FrameworkAppExit, TheEditorsHooksOpenTheApplicationEditorAndMayRefuseTheExit) {
    int opened = 0;
    std::vector<std::string> asked;
    SkinEditorHooks::CloseAnswer answer = SkinEditorHooks::CloseAnswer::Refused;
    GetSkinEditorHooks().openAppEditor = [&] { ++opened; };
    // Only the tool window gives the variable answer; the others report that they are no
    // application editor. The answer is captured by reference, so changing it below changes the
    // reply without setting the hook again. "main" would appear in the list if that window were
    // asked.
    GetSkinEditorHooks().askAppEditorToClose = [&](LRootWindow& window) {
        asked.push_back(&window == windows[2].Get()   ? "dialog"
                        : &window == windows[1].Get() ? "tool"
                                                      : "main");
        return &window == windows[1].Get() ? answer : SkinEditorHooks::CloseAnswer::NoAppEditor;
    };
    app.GetNotificationClient()->ReceiveNotification(nullptr,
                                                     LNotification::Create(L"NID_OPEN_APP_EDITOR_REQ"));
    EXPECT_EQ(opened, 1);

    EXPECT_FALSE(app.CloseAppEditorDialog()) << "the editor refused";
    // The dialog window's NoAppEditor does not end the search; the next window is asked, and its
    // refusal decides the result.
    EXPECT_EQ(asked, (std::vector<std::string>{"dialog", "tool"})) << "last first, the main window never";
    answer = SkinEditorHooks::CloseAnswer::Closed;
    EXPECT_TRUE(app.CloseAppEditorDialog());
    GetSkinEditorHooks() = SkinEditorHooks();
    EXPECT_TRUE(app.CloseAppEditorDialog()) << "without an editor nothing refuses";
}

} // namespace
} // namespace TQ
