/*
 * Checks the clipboard service from both sides: what SetData and GetData exchange with a fake
 * system clipboard, and which edit operations reach a focused control when requests go through the
 * application centre. The fake clipboard's text, sequence number, read count and released callback
 * show what the service did to it, and its Foreign calls play another program taking the
 * clipboard. One fixture starts the service for each test; the other leaves starting and stopping
 * to the test, for the cases about registration.
 */
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/Desktop/Clipboard.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeDesktop.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

using ClipboardTextObject = LWrapperStringable<WString>;

// A control that edits: it answers the edit tests from a set of allowed
// operations and records what it was asked to perform.
class EditingControl : public LControl {
public:
    // Has no parent and no window of its own; it only has to be able to take the focus.
    EditingControl() : LControl(nullptr, L"editor") {}
    bool SupportsEdit() const override { return supports; }
    bool CanPerformEdit(int32_t operation) override {
        // The range is tested first, so an operation outside 0 to 3 is refused without reading
        // past the array.
        return operation >= 0 && operation < 4 && allowed[static_cast<size_t>(operation)];
    }
    HRESULT PerformEdit(int32_t operation) override {
        performed.push_back(operation);
        return S_OK;
    }
    bool supports = true;
    bool allowed[4] = {true, true, true, true};
    std::vector<int32_t> performed;
};

// Runs each test with a started service. The window and the editor exist only in tests that call
// FocusEditor.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        LClipboard::Create(clipboard);
        ASSERT_EQ(clipboard->Initialize(), S_OK);
    }
    void TearDown() override {
        // Focus is cleared and the window taken from the application before either is released, so
        // neither still refers to a control or window being taken down. Tests without FocusEditor
        // skip this part.
        if (window) {
            window->SetFocusControl(nullptr);
            app.RemoveRootWindow(window.Get());
            window->ReleaseReferences();
        }
        if (editor)
            editor->ReleaseReferences();
        clipboard->ReleaseReferences();
    }

    // An active root window whose focus control edits.
    void FocusEditor() {
        window = RCPtr<LRootWindow>(new LRootWindow(nullptr, &host));
        app.AddRootWindow(window);
        // The application now has a root window, but it counts as the active one only while its
        // host says so.
        host.active = true;
        editor = RCPtr<EditingControl>(new EditingControl());
        window->SetFocusControl(editor);
    }

    void Request(const wchar_t* id) {
        // Uses the same centre Initialize registers with, so the request takes the path a real one
        // would.
        app.GetNotificationRuntime().GetApplicationCenter()->Distribute(LNotification::Create(id));
    }

    static WString TextOf(const RCPtr<LRefCountedObject>& object) {
        // A null or an object of another type gives the placeholder text, so a wrong result fails
        // the comparison instead of crashing the test.
        const auto* text = dynamic_cast<const ClipboardTextObject*>(object.Get());
        return text != nullptr ? text->GetValue() : WString(L"<not text>");
    }

    // Members are destroyed from the last to the first, so the service, editor and window go
    // before the host, desktop and application they use; the clock comes first because the
    // application is built on it.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeDesktop desktop;
    TQTest::FakeWindowOSServices host;
    RCPtr<LRootWindow> window;
    RCPtr<EditingControl> editor;
    RCPtr<LClipboard> clipboard;
};

TEST_F(ClipboardTest, TextSetIsTheSameObjectReadBack) {
    const RCPtr<LRefCountedObject> text(ClipboardTextObject::Create(WString(L"abc")));
    EXPECT_EQ(clipboard->SetData(text), S_OK);
    EXPECT_EQ(desktop.clipboard.text, "abc");
    RCPtr<LRefCountedObject> read;
    clipboard->GetData(read);
    // Pointers are compared, not texts: a new object with the same text would fail here.
    EXPECT_EQ(read.Get(), text.Get());
    EXPECT_EQ(desktop.clipboard.reads, 0) << "an unchanged clipboard is not read";
}

TEST_F(ClipboardTest, TextBeyondAsciiGoesOutWholeAsUtf8) {
    const RCPtr<LRefCountedObject> text(
        ClipboardTextObject::Create(WString(L"Gr\u00fc\u00dfe \u266b \U0001F3B9")));
    ASSERT_EQ(clipboard->SetData(text), S_OK);
    // The literal is split before "e" because a hex escape takes every hex digit that follows, and
    // "\x9fe" would be read as one value. The two-byte letters, the three-byte note and the
    // four-byte character beyond U+FFFF cover each longer UTF-8 length.
    EXPECT_EQ(desktop.clipboard.text, "Gr\xc3\xbc\xc3\x9f"
                                      "e \xe2\x99\xab \xf0\x9f\x8e\xb9");
}

TEST_F(ClipboardTest, ForeignTextIsANewObjectThenTheSameOne) {
    // Own content goes on first, so the test also shows that it is not returned once the clipboard
    // has changed hands.
    clipboard->SetData(RCPtr<LRefCountedObject>(ClipboardTextObject::Create(WString(L"ours"))));
    desktop.clipboard.ForeignText("th\xc3\xa9irs");
    RCPtr<LRefCountedObject> first;
    clipboard->GetData(first);
    ASSERT_TRUE(first);
    EXPECT_EQ(TextOf(first), WString(L"th\u00e9irs"));
    RCPtr<LRefCountedObject> second;
    clipboard->GetData(second);
    EXPECT_EQ(second.Get(), first.Get());
    // The first GetData reads the text and keeps the object it made; the second answers from that,
    // so the count stays at 1.
    EXPECT_EQ(desktop.clipboard.reads, 1);
}

TEST_F(ClipboardTest, AnObjectLeavesOnlyTheMarkerAndStaysInProcess) {
    const RCPtr<LRefCountedObject> object(new LTaggableObject());
    EXPECT_EQ(clipboard->SetData(object), S_OK);
    EXPECT_EQ(desktop.clipboard.content, TQTest::FakeDesktopClipboard::Content::Marker);
    EXPECT_TRUE(desktop.clipboard.text.empty());
    // The marker holds it even after the sequence number moved on.
    ++desktop.clipboard.sequence;
    // The number no longer matches the one noted by SetData, which leaves the marker as the only
    // proof that the content is still ours.
    RCPtr<LRefCountedObject> read;
    clipboard->GetData(read);
    EXPECT_EQ(read.Get(), object.Get());
}

TEST_F(ClipboardTest, NullForgetsAndTheNextTextWorks) {
    clipboard->SetData(RCPtr<LRefCountedObject>(new LTaggableObject()));
    // Noted after the object went out, so an equal number later shows that SetData(nullptr) wrote
    // nothing.
    const uint32_t sequence = desktop.clipboard.sequence;
    EXPECT_EQ(clipboard->SetData(nullptr), S_OK);
    EXPECT_EQ(desktop.clipboard.sequence, sequence) << "the system clipboard is not touched";
    RCPtr<LRefCountedObject> read;
    EXPECT_FALSE(clipboard->GetData(read)) << "the marker now marks nothing";
    const RCPtr<LRefCountedObject> text(ClipboardTextObject::Create(WString(L"next")));
    EXPECT_EQ(clipboard->SetData(text), S_OK);
    // GetData returns its out parameter, so the result can be used in the same expression.
    EXPECT_EQ(clipboard->GetData(read).Get(), text.Get());
}

TEST_F(ClipboardTest, APictureOnlyClipboardGivesNull) {
    clipboard->SetData(RCPtr<LRefCountedObject>(ClipboardTextObject::Create(WString(L"ours"))));
    desktop.clipboard.ForeignPicture();
    RCPtr<LRefCountedObject> read;
    // The earlier "ours" object must not come back once a picture has replaced it.
    EXPECT_FALSE(clipboard->GetData(read));
    // Nothing was recorded, so text arriving later is found.
    desktop.clipboard.ForeignText("later");
    EXPECT_EQ(TextOf(clipboard->GetData(read)), WString(L"later"));
}

TEST_F(ClipboardTest, AnotherProgramTakingTheClipboardDropsTheObject) {
    const RCPtr<LRefCountedObject> object(new LTaggableObject());
    clipboard->SetData(object);
    // Counts the test's own reference as well as the service's. The count has to fall at the
    // takeover itself, before a GetData could notice the change, and the local reference keeps the
    // object alive to be asked.
    const int32_t before = object->GetRefCount();
    desktop.clipboard.ForeignPicture();
    EXPECT_LT(object->GetRefCount(), before) << "the service let go of the object";
    RCPtr<LRefCountedObject> read;
    EXPECT_FALSE(clipboard->GetData(read));
}

TEST_F(ClipboardTest, ABusyClipboardAnswersOneOnReentry) {
    // Replacing our own content makes the system report it dropped while
    // SetData still runs; that report must not undo the new content.
    const RCPtr<LRefCountedObject> first(ClipboardTextObject::Create(WString(L"first")));
    const RCPtr<LRefCountedObject> second(ClipboardTextObject::Create(WString(L"second")));
    // Puts content of our own in place, so that writing second has something to drop.
    clipboard->SetData(first);
    HRESULT reentered = S_OK;
    // Takes the place of the service's own callback and calls SetData from inside the running
    // write. Since reentered starts as S_OK, a 1 also proves that the callback ran.
    desktop.clipboard.released = [&] { reentered = clipboard->SetData(nullptr); };
    EXPECT_EQ(clipboard->SetData(second), S_OK);
    EXPECT_EQ(reentered, 1);
    RCPtr<LRefCountedObject> read;
    // Had the inner SetData(nullptr) been carried out, second would have been forgotten here.
    EXPECT_EQ(clipboard->GetData(read).Get(), second.Get());
}

TEST_F(ClipboardTest, ARefusedWriteFails) {
    desktop.clipboard.refuseWrites = true;
    EXPECT_EQ(clipboard->SetData(RCPtr<LRefCountedObject>(ClipboardTextObject::Create(WString(L"x")))),
              E_FAIL);
    // Text and marker are separate kinds of write, and a refusal of either has to reach the
    // caller.
    EXPECT_EQ(clipboard->SetData(RCPtr<LRefCountedObject>(new LTaggableObject())), E_FAIL);
}

TEST_F(ClipboardTest, EditRequestsReachTheFocusedControl) {
    FocusEditor();
    // Pairs each request with the number the control must receive; a cut, for example, has to
    // leave exactly {1} in performed.
    const struct {
        const wchar_t* id;
        int32_t operation;
    } requests[] = {{L"NID_EDIT_CUT_REQ", LClipboard::kEditCut},
                    {L"NID_EDIT_COPY_REQ", LClipboard::kEditCopy},
                    {L"NID_EDIT_PASTE_REQ", LClipboard::kEditPaste},
                    {L"NID_EDIT_DELETE_REQ", LClipboard::kEditDelete}};
    for (const auto& request : requests) {
        // Emptied for each request, so a size of 1 means this request ran once and not that an
        // earlier one left its mark.
        editor->performed.clear();
        Request(request.id);
        ASSERT_EQ(editor->performed.size(), 1u) << request.id;
        EXPECT_EQ(editor->performed[0], request.operation) << request.id;
    }
}

TEST_F(ClipboardTest, AnEditTheTargetCannotDoNowIsNotPerformed) {
    FocusEditor();
    // Only paste is barred, so the copy answer below shows that the service asks about the given
    // operation and not about editing in general.
    editor->allowed[LClipboard::kEditPaste] = false;
    EXPECT_FALSE(clipboard->CanPerformEdit(LClipboard::kEditPaste));
    EXPECT_TRUE(clipboard->CanPerformEdit(LClipboard::kEditCopy));
    Request(L"NID_EDIT_PASTE_REQ");
    EXPECT_TRUE(editor->performed.empty());
    // Copy is still allowed in the array, so the refusal can come only from SupportsEdit.
    editor->supports = false;
    EXPECT_FALSE(clipboard->CanPerformEdit(LClipboard::kEditCopy));
}

TEST_F(ClipboardTest, ACopyRequestWithoutFocusDoesNothing) {
    FocusEditor();
    window->SetFocusControl(nullptr);
    EXPECT_FALSE(clipboard->CanPerformEdit(LClipboard::kEditCopy));
    Request(L"NID_EDIT_COPY_REQ");
    EXPECT_TRUE(editor->performed.empty());
    host.active = false;
    // The focus is put back, which leaves the inactive host as the only reason for the refusal.
    window->SetFocusControl(editor);
    EXPECT_FALSE(clipboard->CanPerformEdit(LClipboard::kEditCopy)) << "no active root window";
}

// A service made but not yet started.
class ClipboardLifetimeTest : public ::testing::Test {
protected:
    // Initialize is left to each test, and so is ReleaseReferences, as this fixture has no
    // TearDown.
    void SetUp() override { LClipboard::Create(clipboard); }
    // Hands back the centre's answer, which tells a request nobody was registered for (S_FALSE)
    // from one that was delivered.
    HRESULT DistributeCopyRequest() {
        return app.GetNotificationRuntime().GetApplicationCenter()->Distribute(
            LNotification::Create(L"NID_EDIT_COPY_REQ"));
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeDesktop desktop;
    RCPtr<LClipboard> clipboard;
};

TEST_F(ClipboardLifetimeTest, RequestsBeforeInitializeAreIgnored) {
    EXPECT_EQ(DistributeCopyRequest(), S_FALSE) << "nothing is registered yet";
    // The callback is tested for being set, not called: it is empty before Initialize, set after
    // it and empty again after ReleaseReferences.
    EXPECT_FALSE(desktop.clipboard.released) << "the back end is not attached yet";
    ASSERT_EQ(clipboard->Initialize(), S_OK);
    EXPECT_TRUE(desktop.clipboard.released);
    clipboard->ReleaseReferences();
    EXPECT_FALSE(desktop.clipboard.released) << "a gone service is not called back";
}

TEST_F(ClipboardLifetimeTest, ARefusedRegistrationThrowsItsFailedResultAndLeavesTheServiceOff) {
    std::string message;
    try {
        clipboard->InitializeOn(nullptr);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and fails the test as well.
        ADD_FAILURE() << "a refused registration must reach the caller";
    } catch (const FailedResultException& failure) {
        message = failure.what();
    }
    // Searching backwards from position 0 can match only at the start, so 0 means the message
    // begins with these words.
    EXPECT_EQ(message.rfind("Failed Result", 0), 0u) << message;
    EXPECT_NE(message.find("LClipboard::Initialize"), std::string::npos) << message;
    EXPECT_FALSE(desktop.clipboard.released) << "the back end is not attached";
    // The failed start must leave nothing half done: no callback, no registered request and no
    // flag that would keep the next Initialize from working.
    EXPECT_EQ(DistributeCopyRequest(), S_FALSE) << "nothing is registered";
    ASSERT_EQ(clipboard->Initialize(), S_OK) << "a later start works";
    clipboard->ReleaseReferences();
}

} // namespace
} // namespace TQ
