// The framework window's handlers without a display: host messages (as the
// event translator makes them) reach the root window as Windows would deliver
// them, the window answers the root window's questions from the native side,
// and painting decides between drawing the tree and presenting.
#include "Platform/RegistryStore.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Window/OSWindow.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowPlacement.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/System/KeyCode.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/TempFolder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeHostWindow.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/RecordingRenderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace TQ {
namespace {

using Platform::HostMessage;
using Platform::HostMessageKind;
using Platform::HostModifiers;

// Records what the host window asks of its root window, as text, and whether
// the window was active when a button reached it.
class HostedRootWindow : public LRootWindow {
public:
    // The window makes this object in HostedWindow::MakeRootWindow and passes itself as services,
    // so questions asked through GetWindowServices come back to the window under test. The
    // overrides below record and answer without calling LRootWindow, so what the base class would
    // do in them does not run here.
    HostedRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
        : LRootWindow(renderer, services) {}

    // IsActive is asked while the press is being delivered, so the recorded text proves the order
    // of activation and press. Asking after the message had been handled would not show which came
    // first.
    HRESULT OnMouseButton(int32_t action, int32_t button, uint32_t modifiers, const PointT<int32_t>& point,
                          int32_t) override {
        const bool active = GetWindowServices() && GetWindowServices()->IsActive();
        // The text is action, button, modifiers and point, then the window's state: a left press
        // at (30, 40) on an active window reads "button 0 1 0 30,40 active". The expected lists
        // compare it whole, so a change of format breaks them.
        calls.push_back("button " + std::to_string(action) + " " + std::to_string(button) + " " +
                        std::to_string(modifiers) + " " + Where(point) + (active ? " active" : " inactive"));
        return S_OK;
    }
    HRESULT OnMouseMove(const PointT<int32_t>& point, uint32_t, int32_t) override {
        calls.push_back("move " + Where(point));
        return S_OK;
    }
    // The direction comes before the modifiers and the point, unlike the parameter order:
    // direction 3 with modifiers 9 at (7, 9) reads "wheel 3 9 7,9".
    HRESULT OnMouseWheel(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction) override {
        calls.push_back("wheel " + std::to_string(direction) + " " + std::to_string(modifiers) + " " +
                        Where(point));
        return S_OK;
    }
    // The code goes to keys and just the word "key" to calls, so a test can compare exact codes
    // apart from the order of the calls.
    HRESULT DispatchKey(const RCPtr<LKeyParam>& key) override {
        keys.push_back(key->GetKey().code);
        calls.push_back("key");
        return S_OK;
    }
    HRESULT CancelCapture() override {
        calls.push_back("cancel capture");
        return S_OK;
    }
    HRESULT OnFocusLost() override {
        calls.push_back("focus lost");
        return S_OK;
    }
    HRESULT RestoreFocus() override {
        calls.push_back("restore focus");
        return S_OK;
    }
    // Each call replaces the earlier list. A test that finds the old list after a second drop
    // thereby shows that this method was not called again.
    HRESULT SetDroppedFiles(const StringArray& files) override {
        dropped.clear();
        for (const WString& file : files.Items())
            dropped.push_back(file.ToStdString());
        calls.push_back("files");
        return S_OK;
    }
    bool DragOver(const PointT<int32_t>& point) override {
        calls.push_back("drag over " + Where(point));
        return acceptDrop;
    }
    HRESULT Drop() override {
        calls.push_back("drop");
        // S_FALSE is a success code, so SUCCEEDED would take the refusal for a yes. The window has
        // to compare with S_OK for OnDrop to answer false.
        return acceptDrop ? S_OK : S_FALSE;
    }
    HRESULT DragLeave() override {
        calls.push_back("drag leave");
        return S_OK;
    }
    HRESULT OnCloseRequest() override {
        calls.push_back("close request");
        return S_OK;
    }
    HRESULT OnLayoutChanged(const PointT<double>& size) override {
        calls.push_back("layout " + std::to_string(static_cast<int>(size.x)) + "x" +
                        std::to_string(static_cast<int>(size.y)));
        return S_OK;
    }
    // Changes size in place and answers 1 when either axis moved. The minimum is applied first, so
    // a maximum below it wins. With a minimum of 200 x 150, a size of 120 x 100 becomes 200 x 150
    // and the answer is 1.
    int32_t ConstrainClientSize(PointT<int32_t>& size) override {
        const PointT<int32_t> before = size;
        size.x = std::max(size.x, minimum.x);
        size.y = std::max(size.y, minimum.y);
        if (maximum.x > 0)
            size.x = std::min(size.x, maximum.x);
        if (maximum.y > 0)
            size.y = std::min(size.y, maximum.y);
        return size.x != before.x || size.y != before.y ? 1 : 0;
    }
    // Hands the rectangles over and empties the list, so each one a test adds is painted by one
    // paint. Clearing out first keeps whatever the caller's list held from mixing in.
    void TakeDirtyRegion(RectListT<long>& out) override {
        out.Clear();
        out.AddList(dirty);
        dirty.Clear();
    }
    // Writes each rectangle as its four edges, not as a width and height. An empty region leaves
    // the bare word "paint", which is how a paint that has nothing of the tree to draw shows up in
    // calls.
    HRESULT PaintRegion(const RectListT<long>& region) override {
        std::string text = "paint";
        for (const RectEdgesT<long>& rect : region)
            text += " " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                    std::to_string(rect.right) + "," + std::to_string(rect.bottom);
        calls.push_back(text);
        // True when the renderer has a current context, that is, when the painting happens inside
        // a frame. Without a renderer it counts as false instead of failing here.
        paintTargets.push_back(GetRenderer() ? GetRenderer()->GetCurrentContext() != nullptr : false);
        // The call and the target are recorded before the throw, so a failing paint still counts.
        // The pushed state is left without its pop on purpose: the window has to clear it when it
        // ends the frame.
        if (throwInPaint) {
            GetRenderer()->PushState();
            throw std::domain_error("Domain Error : a broken look");
        }
        return S_OK;
    }

    static std::string Where(const PointT<int32_t>& point) {
        return std::to_string(point.x) + "," + std::to_string(point.y);
    }

    // The calls in the order they arrived. Tests mostly compare the whole list, so an additional
    // or missing call fails them as well as a wrong order.
    std::vector<std::string> calls;
    std::vector<uint32_t> keys;
    std::vector<std::string> dropped;
    std::vector<bool> paintTargets;
    // Filled by a test in place of the controls' own invalidation, and emptied by TakeDirtyRegion
    // at the next paint that asks for it.
    RectListT<long> dirty;
    PointT<int32_t> minimum{0, 0};
    PointT<int32_t> maximum{0, 0}; // 0: none
    bool acceptDrop = true;
    bool throwInPaint = false;
};

// A framework window on a fake native window, with a recording root window.
class HostedWindow : public OSWindow {
public:
    // The base class is built before host is set, so GetHost can already be asked here. The cast
    // holds because FakeHostMaker is what made the native window; another maker would need another
    // cast.
    HostedWindow()
        : OSWindow(TQTest::FakeHostMaker()), host(static_cast<TQTest::FakeHostWindow*>(GetHost())) {}

    // Needs an AttachRenderer that succeeded, as the pointer is dereferenced without a check. The
    // cast relies on MakeRootWindow below making exactly this type.
    HostedRootWindow& Root() const { return static_cast<HostedRootWindow&>(*GetRootWindow()); }

    // Borrowed from the window, which owns it: not to be used once the window has been destroyed.
    TQTest::FakeHostWindow* host = nullptr;

protected:
    // Puts the recording root window in the place of the real one. A window that has not been
    // given a renderer has none yet, which the test of ConstrainWindowRect on a bare window uses.
    RCPtr<LRootWindow> MakeRootWindow(const RCPtr<LRenderer>& renderer) override {
        return RCPtr<LRootWindow>(new HostedRootWindow(renderer, this));
    }
};

// Each test gets a fresh application, renderer and shown main window at (100, 50) with a client
// area of 400 x 300. The dialog stays empty until a test needs a second window.
class OSWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        renderer = TQTest::RecordingRenderer::Create();
        // The first window attached becomes the application's main window, so this one has to come
        // before any dialog: closing takes a different path for the two.
        main = std::make_unique<HostedWindow>();
        ASSERT_EQ(main->AttachRenderer(renderer), S_OK);
        // Set by hand on the fake, without going through Show. ConstrainWindowRect takes a hidden
        // window to have no frame, so the tests with frame sizes depend on it.
        main->host->visible = true;
    }
    // The windows go while the application and the renderer still exist, the dialog before the
    // main window. A test may have dropped main already, and resetting an empty pointer does
    // nothing.
    void TearDown() override {
        dialog.reset();
        main.reset();
    }

    static HostMessage Message(HostMessageKind kind) {
        HostMessage message;
        message.kind = kind;
        return message;
    }
    // The main window shown normally with client area client in a frame
    // of side pixels at the sides, a title bar of title and bottom below.
    void FrameAround(const TQTest::FakeHostWindow::Area& client, int32_t side, int32_t title,
                     int32_t bottom) {
        // The normal rectangle counts as the window's frame just while the window is shown
        // normally; with command 3, maximised, the frame would be unknown and no extents would be
        // added.
        main->host->placement.showCommand = 1;
        // The placement holds the outer frame and the fields below it the client area; the window
        // works out the frame's extents from the two together. A client of {100, 50, 400, 300}
        // with 5, 25 and 5 gives a frame from (95, 25) to (505, 355).
        main->host->placement.normalLeft = client.x - side;
        main->host->placement.normalTop = client.y - title;
        main->host->placement.normalRight = client.x + client.width + side;
        main->host->placement.normalBottom = client.y + client.height + bottom;
        main->host->originX = client.x;
        main->host->originY = client.y;
        main->host->clientWidth = client.width;
        main->host->clientHeight = client.height;
    }
    // A button message at client (x, y) of a window whose client origin is
    // (100, 50) on the screen.
    static HostMessage Button(int32_t action, uint32_t button, int32_t x, int32_t y, uint32_t buttonsAfter) {
        // The action is 0 for a press, 1 for a release and 2 for a double click. The last argument
        // is the mask of buttons still held after the event, so a left press passes 1 and its
        // release 0. The modifiers keep their default.
        HostMessage message = Message(HostMessageKind::MouseButton);
        message.action = action;
        message.button = button;
        message.x = x;
        message.y = y;
        message.screenX = x + 100;
        message.screenY = y + 50;
        message.buttons = buttonsAfter;
        return message;
    }
    static HostMessage Move(int32_t x, int32_t y, uint32_t buttons) {
        // Built on Button so that the client and screen positions agree in the same way. The mask
        // matters here: it tells the window whether a pointer outside still has a button down and
        // so keeps the capture.
        HostMessage message = Button(0, 0, x, y, buttons);
        message.kind = HostMessageKind::MouseMove;
        return message;
    }
    static HostMessage Key(uint32_t virtualKey, bool pressed, uint8_t repeat, uint32_t modifiers) {
        HostMessage message = Message(HostMessageKind::Key);
        message.virtualKey = virtualKey;
        message.pressed = pressed;
        message.repeat = repeat;
        message.modifiers = modifiers;
        return message;
    }
    static HostMessage Character(uint32_t character, uint32_t modifiers) {
        HostMessage message = Message(HostMessageKind::Character);
        message.character = character;
        message.modifiers = modifiers;
        return message;
    }
    // Takes a position and a size, while PaintRegion's text shows edges: Expose(10, 10, 50, 50)
    // covers the area from (10, 10) to (60, 60).
    static HostMessage Expose(int32_t x, int32_t y, int32_t width, int32_t height) {
        HostMessage message = Message(HostMessageKind::Paint);
        message.x = x;
        message.y = y;
        message.width = width;
        message.height = height;
        return message;
    }
    // Focus coming in makes the window active and records "restore focus". Clearing the list
    // afterwards lets the expected lists start with the test's own first message.
    void MakeActive() {
        main->OnHostMessage(Message(HostMessageKind::FocusIn));
        main->Root().calls.clear();
    }

    // Declared before the application, which is built from it. Members are destroyed in reverse
    // order, so the clock outlives the application, and the application the windows.
    TQTest::FakeClock clock{1000};
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<TQTest::RecordingRenderer> renderer;
    std::unique_ptr<HostedWindow> main;
    std::unique_ptr<HostedWindow> dialog;
};

// --- Attaching ---------------------------------------------------------------------------------

TEST_F(OSWindowTest, AttachingMakesTheRootWindowWithThisWindowsServicesAndListsIt) {
    HostedRootWindow& root = main->Root();
    EXPECT_EQ(root.GetWindowServices(), main.get());
    EXPECT_EQ(root.GetRenderer().Get(), renderer.Get());
    ASSERT_EQ(app.GetRootWindows().size(), 1u);
    EXPECT_EQ(app.GetRootWindows()[0].Get(), &root);
    EXPECT_TRUE(main->IsMainWindow());
    ASSERT_TRUE(main->GetRenderContext());
    // The viewport is taken from the fake's client area at attaching, before any size message has
    // come.
    EXPECT_EQ(main->GetRenderContext()->viewport, RectT<long>(0, 0, 400, 300));
    EXPECT_EQ(main->GetRenderContext()->window, main->host);
    // A second root window would leave the first one listed with the application, so attaching
    // again is refused and the existing one stays.
    EXPECT_EQ(main->AttachRenderer(renderer), E_FAIL) << "a window has one root window";

    // The reference root taken above is not to be used from here on, as the window's going may
    // have destroyed what it names.
    main.reset();
    EXPECT_TRUE(app.GetRootWindows().empty()) << "the window's going removes its root window";
}

TEST_F(OSWindowTest, TheApplicationsListHoldsTheRootWindowsTreeAndDroppingItTearsTheTreeDown) {
    int destroyed = 0;
    {
        // The counter goes up when the control is destroyed. The inner block drops the test's own
        // reference, so that from then on the tree lives by the root window alone.
        RCPtr<LControl> tree(new TQTest::RecordingControl(nullptr, L"tree", &destroyed));
        ASSERT_EQ(main->Root().SetRootControl(tree), S_OK);
    }
    {
        // A passing reference taken and dropped while the window and the
        // application hold it must not be mistaken for the last one.
        const RCPtr<LRootWindow> passing = main->GetRootWindow();
    }
    EXPECT_EQ(destroyed, 0);
    ASSERT_TRUE(main->Root().GetRootControl());

    // The window still holds a reference to its root window, so the root window object survives
    // and Root() stays usable below. It is the removal from the list that tears the tree down and
    // takes the services away.
    EXPECT_EQ(app.RemoveRootWindow(main->GetRootWindow().Get()), S_OK);
    EXPECT_EQ(destroyed, 1) << "without the application's reference the tree goes";
    EXPECT_FALSE(main->Root().GetWindowServices());
    // The window outlives its torn-down root window and still takes messages.
    main->OnHostMessage(Expose(0, 0, 40, 40));
    main->OnHostMessage(Button(0, 1, 30, 40, 1));
    main.reset();
    // Still 1: the window's own end must not tear the same tree down a second time.
    EXPECT_EQ(destroyed, 1);
}

// --- Mouse -------------------------------------------------------------------------------------

TEST_F(OSWindowTest, PressOnAnInactiveWindowActivatesItBeforeThePressArrives) {
    // The test means something only from an inactive window, so it stops here if the fixture ever
    // starts with an active one.
    ASSERT_FALSE(main->IsActive());
    main->OnHostMessage(Button(0, 1, 30, 40, 1));
    EXPECT_EQ(main->host->activations, 1);
    EXPECT_TRUE(main->IsActive());
    // The focus is restored before the press, as Windows' focus message
    // comes before the click: what the press opens stays open.
    const std::vector<std::string> expected = {"restore focus", "button 0 1 0 30,40 active"};
    EXPECT_EQ(main->Root().calls, expected);
    EXPECT_EQ(main->GetPressCount(), 1);
    EXPECT_TRUE(main->IsMouseCaptured());

    // The host's focus event for that activation, coming after the press,
    // is no news; an active window is not activated again.
    main->OnHostMessage(Message(HostMessageKind::FocusIn));
    main->OnHostMessage(Button(1, 1, 30, 40, 0));
    main->OnHostMessage(Button(0, 4, 30, 40, 4));
    EXPECT_EQ(main->host->activations, 1);
    EXPECT_EQ(std::count(main->Root().calls.begin(), main->Root().calls.end(), "restore focus"), 1);
}

// The second press comes as action 2 in place of a press, not in addition to one. The window
// passes the four messages through one for one, adding nothing and dropping nothing.
TEST_F(OSWindowTest, GtksDoubleClickArrivesAsDownUpDoubleClickUp) {
    MakeActive();
    // What the translator makes of press, release, press, 2BUTTON_PRESS, release.
    main->OnHostMessage(Button(0, 1, 5, 5, 1));
    main->OnHostMessage(Button(1, 1, 5, 5, 0));
    main->OnHostMessage(Button(2, 1, 5, 5, 1));
    main->OnHostMessage(Button(1, 1, 5, 5, 0));
    const std::vector<std::string> expected = {"button 0 1 0 5,5 active", "button 1 1 0 5,5 active",
                                               "button 2 1 0 5,5 active", "button 1 1 0 5,5 active"};
    EXPECT_EQ(main->Root().calls, expected);
}

// The control that took the press has to see its release even when the pointer has left the
// window. Were the capture cancelled first, that control could not get the release.
TEST_F(OSWindowTest, ReleaseOutsideTheWindowReachesTheRootWindowBeforeTheCaptureGoes) {
    MakeActive();
    main->OnHostMessage(Button(0, 1, 10, 10, 1));
    main->OnHostMessage(Button(1, 1, 500, 400, 0)); // beyond the 400 x 300 client area
    const std::vector<std::string> expected = {"button 0 1 0 10,10 active", "button 1 1 0 500,400 active",
                                               "cancel capture"};
    EXPECT_EQ(main->Root().calls, expected);
    EXPECT_EQ(main->GetPressCount(), 0);
    EXPECT_FALSE(main->IsMouseCaptured());
}

// With no button held, the capture lasts as long as the pointer is inside: the moves to (12, 10)
// and (20, 20) keep it, and (-5, 20) ends it. The cancel is recorded before the move that caused
// it is delivered.
TEST_F(OSWindowTest, ReleaseInsideKeepsTheCaptureUntilThePointerLeaves) {
    MakeActive();
    main->OnHostMessage(Button(0, 1, 10, 10, 1));
    main->OnHostMessage(Button(1, 1, 12, 10, 0));
    EXPECT_TRUE(main->IsMouseCaptured());
    main->OnHostMessage(Move(20, 20, 0));
    EXPECT_TRUE(main->IsMouseCaptured());
    main->OnHostMessage(Move(-5, 20, 0));
    EXPECT_FALSE(main->IsMouseCaptured());
    const std::vector<std::string> expected = {"button 0 1 0 10,10 active", "button 1 1 0 12,10 active",
                                               "move 20,20", "cancel capture", "move -5,20"};
    EXPECT_EQ(main->Root().calls, expected);
}

TEST_F(OSWindowTest, AButtonHeldOutsideKeepsTheCapture) {
    MakeActive();
    main->OnHostMessage(Button(0, 1, 10, 10, 1));
    // The mask 1 says the left button is still down, so a position outside does not end the
    // capture and the move is delivered with its negative coordinates.
    main->OnHostMessage(Move(-50, -50, 1));
    EXPECT_TRUE(main->IsMouseCaptured());
    EXPECT_EQ(main->Root().calls.back(), "move -50,-50");
}

TEST_F(OSWindowTest, WheelMessagesCarryDirectionAndOnlyControlShiftAndAlt) {
    MakeActive();
    HostMessage wheel = Message(HostMessageKind::MouseWheel);
    wheel.x = 7;
    wheel.y = 9;
    wheel.direction = 3;
    // Three flags go in, one of them only telling the side of the Control key. The 9 expected
    // below has two bits set, so the side is gone by the time the root window gets the modifiers.
    wheel.modifiers = HostModifiers::kControl | HostModifiers::kLeftControl | HostModifiers::kShift;
    main->OnHostMessage(wheel);
    ASSERT_EQ(main->Root().calls.size(), 1u);
    EXPECT_EQ(main->Root().calls[0], "wheel 3 9 7,9");
    PointT<int32_t> cursor;
    main->OnHostMessage(Button(0, 1, 7, 9, 1)); // captured: the last position answers
    main->GetCursorPos(cursor);
    EXPECT_EQ(cursor, PointT<int32_t>(7, 9));
}

// On losing the focus the capture is cancelled first and the root window told of the loss second.
// No release is sent for the button that was still down.
TEST_F(OSWindowTest, FocusFollowsTheFocusEventsAndLosingItCancelsTheCapture) {
    main->OnHostMessage(Message(HostMessageKind::FocusIn));
    EXPECT_TRUE(main->IsActive());
    main->OnHostMessage(Button(0, 1, 10, 10, 1));
    main->OnHostMessage(Message(HostMessageKind::FocusOut));
    EXPECT_FALSE(main->IsActive());
    EXPECT_FALSE(main->IsMouseCaptured());
    const std::vector<std::string> expected = {"restore focus", "button 0 1 0 10,10 active", "cancel capture",
                                               "focus lost"};
    EXPECT_EQ(main->Root().calls, expected);
}

// No release will follow when the grab is broken from outside, so the count of presses goes back
// to 0 here. A count left at 1 would hold the capture through later clicks.
TEST_F(OSWindowTest, ABrokenGrabCancelsTheCaptureControl) {
    MakeActive();
    main->OnHostMessage(Button(0, 1, 10, 10, 1));
    main->OnHostMessage(Message(HostMessageKind::CaptureLost));
    EXPECT_EQ(main->GetPressCount(), 0);
    EXPECT_FALSE(main->IsMouseCaptured());
    EXPECT_EQ(main->Root().calls.back(), "cancel capture");
}

// No press came before, so nothing is captured and both answers are read from the fake host.
// During a capture the position of the last message answers instead, as the wheel test shows.
TEST_F(OSWindowTest, WithoutCaptureThePointerAndButtonsComeFromTheSystem) {
    main->host->pointerX = 33;
    main->host->pointerY = 44;
    main->host->buttons = 4;
    PointT<int32_t> cursor;
    EXPECT_EQ(main->GetCursorPos(cursor), S_OK);
    EXPECT_EQ(cursor, PointT<int32_t>(33, 44));
    EXPECT_EQ(main->GetMouseButtons(), 4u);
}

// --- Keys and characters -------------------------------------------------------------------------

TEST_F(OSWindowTest, AltF4GoesToTheRootWindowAsAPressedAltKey) {
    main->OnHostMessage(Key(0x73, true, 0, HostModifiers::kAlt | HostModifiers::kLeftAlt));
    ASSERT_EQ(main->Root().keys.size(), 1u);
    // The virtual key 0x73 stands in the lower byte of the upper half. The mask drops the lower 16
    // bits, and the next check compares the whole code with the one KeyCode makes from the same
    // key and modifiers.
    EXPECT_EQ(main->Root().keys[0] & 0xFFFF0000u, 0x24730000u);
    EXPECT_EQ(main->Root().keys[0],
              KeyCode::FromKeyMessage(0x73, true, 0, HostModifiers::kAlt | HostModifiers::kLeftAlt).code);
}

TEST_F(OSWindowTest, KeysKeepTheirSidesAndReleasesCountAsRepeats) {
    // One key message and the code the root window should get for it; the name is printed when a
    // case fails.
    struct Case {
        const char* name;
        HostMessage message;
        KeyCode expected;
    };
    const uint32_t rightControl = HostModifiers::kControl | HostModifiers::kRightControl;
    const uint32_t leftShift = HostModifiers::kShift | HostModifiers::kLeftShift;
    // The first two cases show the side flags and the repeat count passing through unchanged. In
    // the third the message has repeat 0 and the expected code repeat 1, since a release counts as
    // a repeat.
    const Case cases[] = {
        {"right control", Key(0x41, true, 0, rightControl),
         KeyCode::FromKeyMessage(0x41, true, 0, rightControl)},
        {"left shift repeat", Key(0x41, true, 1, leftShift),
         KeyCode::FromKeyMessage(0x41, true, 1, leftShift)},
        {"release", Key(0x41, false, 0, 0), KeyCode::FromKeyMessage(0x41, false, 1, 0)},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the count of 1 below means one key per message and not a
        // sum over the table.
        main->Root().keys.clear();
        main->OnHostMessage(c.message);
        ASSERT_EQ(main->Root().keys.size(), 1u) << c.name;
        EXPECT_EQ(main->Root().keys[0], c.expected.code) << c.name;
    }
}

TEST_F(OSWindowTest, CharactersCarryControlAndShiftAndNoneIsTypedWithSuperHeld) {
    // Control with A types the character 1. The expected code is made with kControl alone, so the
    // flag for the left side has to be taken off on the way, unlike with the key messages above.
    main->OnHostMessage(Character(1, HostModifiers::kControl | HostModifiers::kLeftControl));
    ASSERT_EQ(main->Root().keys.size(), 1u);
    EXPECT_EQ(main->Root().keys[0], KeyCode::FromCharacter(1, HostModifiers::kControl).code);

    main->OnHostMessage(Character('a', HostModifiers::kCommand | HostModifiers::kLeftCommand));
    EXPECT_EQ(main->Root().keys.size(), 1u) << "nothing typed with Super held";
}

// 0xD83D and 0xDE00 are the two UTF-16 halves of U+1F600. Each is handed on as its own key code at
// once; the window neither joins them nor holds the first back for the second.
TEST_F(OSWindowTest, ACharacterAboveTheBasicPlaneArrivesAsTwoHalves) {
    main->OnHostMessage(Character(0xD83D, 0));
    main->OnHostMessage(Character(0xDE00, 0));
    const std::vector<uint32_t> expected = {KeyCode::FromCharacter(0xD83D, 0).code,
                                            KeyCode::FromCharacter(0xDE00, 0).code};
    EXPECT_EQ(main->Root().keys, expected);
}

// --- Close, size, move ---------------------------------------------------------------------------

TEST_F(OSWindowTest, ClosingTheMainWindowAsksTheApplicationToExit) {
    const auto recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(),
                                   L"NID_APP_EXIT_REQ");
    main->OnHostMessage(Message(HostMessageKind::Close));
    // Pumped before the count, so that a request still waiting in the queue has reached the
    // recorder.
    app.PumpNotifications(false);
    EXPECT_EQ(recorder->Named(L"NID_APP_EXIT_REQ").size(), 1u);
    EXPECT_TRUE(main->Root().calls.empty()) << "the main window stays open until the application closes it";
    // Taken off the application's center before the recorder goes out of scope.
    recorder->UnregisterAll();
}

TEST_F(OSWindowTest, ClosingAnotherWindowGoesToItsRootWindow) {
    const auto recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(),
                                   L"NID_APP_EXIT_REQ");
    // Attached while main exists, so it is not the main window. Its close request goes to its own
    // root window and the application is not asked to exit.
    dialog = std::make_unique<HostedWindow>();
    ASSERT_EQ(dialog->AttachRenderer(renderer), S_OK);
    EXPECT_FALSE(dialog->IsMainWindow());
    dialog->OnHostMessage(Message(HostMessageKind::Close));
    app.PumpNotifications(false);
    EXPECT_EQ(dialog->Root().calls, std::vector<std::string>{"close request"});
    EXPECT_TRUE(recorder->Named(L"NID_APP_EXIT_REQ").empty());
    recorder->UnregisterAll();
}

TEST_F(OSWindowTest, ASizeRelaysOutRepaintsWholeAndPutsRightWhatTheLayoutRefuses) {
    main->Root().minimum = PointT<int32_t>(200, 150);
    HostMessage size = Message(HostMessageKind::Size);
    size.width = 640;
    size.height = 480;
    main->OnHostMessage(size);
    EXPECT_EQ(main->Root().calls, std::vector<std::string>{"layout 640x480"});
    EXPECT_TRUE(main->Root().IsFullRepaintPending());
    EXPECT_EQ(main->GetRenderContext()->viewport, RectT<long>(0, 0, 640, 480));
    // 640 x 480 is above the minimum, so nothing is put right and no new rectangle is sent to the
    // native window.
    EXPECT_TRUE(main->host->clientRects.empty());

    size.width = 120;
    size.height = 100;
    main->OnHostMessage(size);
    // The viewport already has the permitted 200 x 150, without waiting for the native window to
    // answer the correction. The rectangle sent keeps the client origin (100, 50) and changes the
    // size alone.
    EXPECT_EQ(main->GetRenderContext()->viewport, RectT<long>(0, 0, 200, 150));
    ASSERT_EQ(main->host->clientRects.size(), 1u);
    EXPECT_EQ(main->host->clientRects[0], (TQTest::FakeHostWindow::Area{100, 50, 200, 150}));
}

TEST_F(OSWindowTest, TheLayoutsLimitsBecomeTheNativeWindowsSizeLimits) {
    // Area serves here as four plain numbers: the smallest width and height, then the largest,
    // with 0 for no limit.
    EXPECT_EQ(main->host->sizeLimits, (TQTest::FakeHostWindow::Area{0, 0, 0, 0})) << "no limits: none set";
    main->Root().minimum = PointT<int32_t>(220, 160);
    HostMessage size = Message(HostMessageKind::Size);
    size.width = 400;
    size.height = 300;
    main->OnHostMessage(size);
    EXPECT_EQ(main->host->sizeLimits, (TQTest::FakeHostWindow::Area{220, 160, 0, 0}));
}

TEST_F(OSWindowTest, AWindowRectangleIsFittedToTheLayoutsLimitsByItsRightAndBottomEdges) {
    // A 400 x 300 client area in a frame 10 wider and 30 taller.
    main->host->placement.normalLeft = 95;
    // The frame is 410 x 330 around a client of 400 x 300. With the extra 10 and 30 added to the
    // layout's limits, a window may measure from 210 x 180 to 810 x 630.
    main->host->placement.normalTop = 20;
    main->host->placement.normalRight = 505;
    main->host->placement.normalBottom = 350;
    main->Root().minimum = PointT<int32_t>(200, 150);
    main->Root().maximum = PointT<int32_t>(800, 600);
    struct Case {
        const char* what;
        int32_t showCommand;
        RectT<int32_t> requested;
        RectT<int32_t> fitted;
        bool changed;
    };
    // The third and fourth numbers of a rectangle are its width and height. In "too narrow" the
    // width 150 grows to 200 + 10 = 210 and the position stays; in the maximised case nothing is
    // added, so the bare minimum of 200 x 150 comes out.
    const Case cases[] = {
        {"within the limits", 1, {10, 20, 500, 400}, {10, 20, 500, 400}, false},
        {"the smallest client exactly", 1, {10, 20, 210, 180}, {10, 20, 210, 180}, false},
        {"too narrow", 1, {10, 20, 150, 400}, {10, 20, 210, 400}, true},
        {"too small both ways", 1, {-40, 7, 20, 30}, {-40, 7, 210, 180}, true},
        {"too large", 1, {0, 0, 1200, 900}, {0, 0, 810, 630}, true},
        // The normal rectangle is not the frame of a maximised window.
        {"maximised: no frame known", 3, {0, 0, 150, 100}, {0, 0, 200, 150}, true},
    };
    for (const Case& c : cases) {
        main->host->placement.showCommand = c.showCommand;
        RectT<int32_t> rect = c.requested;
        // The rectangle is changed in place and the answer says whether it was, so both are
        // checked: a case within the limits must come back untouched and with false.
        EXPECT_EQ(main->ConstrainWindowRect(rect), c.changed) << c.what;
        EXPECT_EQ(rect, c.fitted) << c.what;
    }

    main->host->placement.showCommand = 1;
    main->host->visible = false;
    RectT<int32_t> hidden(10, 20, 100, 100);
    EXPECT_TRUE(main->ConstrainWindowRect(hidden));
    EXPECT_EQ(hidden, RectT<int32_t>(10, 20, 200, 150)) << "a hidden window has no frame yet";

    HostedWindow bare;
    RectT<int32_t> untouched(10, 20, 5, 5);
    EXPECT_FALSE(bare.ConstrainWindowRect(untouched)) << "no root window, no limits";
    EXPECT_EQ(untouched, RectT<int32_t>(10, 20, 5, 5));
}

// A skin may ask for a window larger than any screen (16384 pixels each way
// after the reader's cut): the window, its size hints and a size put right
// stay within the work area, so its title and edges can be reached.
TEST_F(OSWindowTest, AWindowLargerThanTheWorkAreaIsHeldToIt) {
    app.SetWorkArea(RectT<int32_t>(0, 24, 1000, 700));
    main->Root().minimum = PointT<int32_t>(16384, 16384);
    HostMessage size = Message(HostMessageKind::Size);
    size.width = 1000;
    size.height = 700;
    main->OnHostMessage(size);
    // The layout's minimum of 16384 is cut to the work area before it becomes a size limit. Passed
    // on uncut, it would force a window larger than the screen.
    EXPECT_EQ(main->host->sizeLimits, (TQTest::FakeHostWindow::Area{1000, 700, 0, 0}));
    EXPECT_TRUE(main->host->clientRects.empty()) << "a window as large as the work area is not grown";

    // A 400 x 300 client area in a frame 10 wider and 30 taller.
    main->host->placement.showCommand = 1;
    main->host->placement.normalLeft = 95;
    main->host->placement.normalTop = 20;
    main->host->placement.normalRight = 505;
    main->host->placement.normalBottom = 350;
    main->host->clientWidth = 400;
    main->host->clientHeight = 300;
    RectT<int32_t> rect(0, 24, 800, 600);
    // The limit holds for the frame, not for the client area: 1000 x 700 less the extra 10 and 30
    // leaves a client of 990 x 670. The position at (0, 24) is the work area's own corner.
    EXPECT_TRUE(main->ConstrainWindowRect(rect));
    EXPECT_EQ(rect, RectT<int32_t>(0, 24, 1000, 700)) << "the frame as large as the work area, no larger";
}

// A size the layout asks for later (a root control of a fixed size keeps
// asking for its own) is held the same way, its frame moved inside the work
// area; asked for again where it is held, the window is left alone.
TEST_F(OSWindowTest, ALayoutsSizeLargerThanTheWorkAreaIsHeldWithItsFrameInside) {
    app.SetWorkArea(RectT<int32_t>(0, 24, 1000, 700));
    // 5 pixels at the sides and the bottom, a title bar of 25.
    FrameAround({100, 50, 400, 300}, 5, 25, 5);
    // SetWindowRect takes a client rectangle. The width left is 1000 - 5 - 5 = 990 and the height
    // 700 - 25 - 5 = 670; the client origin moves to (0 + 5, 24 + 25) = (5, 49), so that the title
    // bar stays inside.
    EXPECT_EQ(main->SetWindowRect(RectT<int32_t>(100, 50, 16384, 16384)), S_OK);
    ASSERT_EQ(main->host->clientRects.size(), 1u);
    EXPECT_EQ(main->host->clientRects.back(), (TQTest::FakeHostWindow::Area{5, 49, 990, 670}))
        << "the frame fills the work area";
    // The fake records the new rectangle without taking it over as its place, so the test moves
    // the window there itself before asking again.
    FrameAround(main->host->clientRects.back(), 5, 25, 5);
    // S_FALSE says nothing had to change. A root control that keeps asking for its fixed size
    // would otherwise send the native window a new rectangle each time.
    EXPECT_EQ(main->SetWindowRect(RectT<int32_t>(5, 49, 16384, 16384)), S_FALSE);
    EXPECT_EQ(main->host->clientRects.size(), 1u) << "held where it is";
    // With its frame this window covers (45, 35) to (355, 265), inside the work area, so it is
    // neither moved nor cut.
    EXPECT_EQ(main->SetWindowRect(RectT<int32_t>(50, 60, 300, 200)), S_OK);
    EXPECT_EQ(main->host->clientRects.back(), (TQTest::FakeHostWindow::Area{50, 60, 300, 200}))
        << "a window that fits goes where it is asked";
}

// A window manager may give the frame other extents after the window was
// held (its title bar, its bottom handle), with the window not moved: the
// window is held inside the work area again, frame and all, whether the
// news came with a move or alone.
TEST_F(OSWindowTest, AFrameThatGrowsAfterTheHoldIsHeldInsideAgain) {
    app.SetWorkArea(RectT<int32_t>(0, 24, 1000, 700));
    main->Root().minimum = PointT<int32_t>(16384, 16384);
    for (const HostMessageKind kind : {HostMessageKind::Move, HostMessageKind::FrameChanged}) {
        SCOPED_TRACE(kind == HostMessageKind::Move ? "a move" : "a frame change");
        main->host->clientRects.clear();
        // Held with a frame of 1 pixel at the sides, a title bar of 20 and
        // no bottom edge yet (998 x 680 at 1, 44); then the frame's bottom
        // handle of 5 comes: it reaches 729.
        FrameAround({1, 44, 998, 680}, 1, 20, 5);
        main->OnHostMessage(Message(kind));
        ASSERT_EQ(main->host->clientRects.size(), 1u) << "the window is held again";
        EXPECT_EQ(main->host->clientRects.back(), (TQTest::FakeHostWindow::Area{1, 44, 998, 675}));
    }
}

// Reports a work area of 1,000 x 700 at (0, 0).
class WorkAreaApp : public TQTest::FakeFrameworkApp {
public:
    using FakeFrameworkApp::FakeFrameworkApp;
    // Gives the move test fixed bounds to cross: a window 400 wide at x = 800 reaches past the
    // right edge at 1000.
    HRESULT GetWorkArea(RectT<int32_t>& out) const override {
        out = RectT<int32_t>(0, 0, 1000, 700);
        return S_OK;
    }
};

TEST(OSWindowMoveTest, AMoveAfterAStayOffTheWorkAreaRepaintsTheWholeWindow) {
    TQTest::FakeClock clock{1000};
    WorkAreaApp app{clock};
    HostedWindow window;
    ASSERT_EQ(window.AttachRenderer(TQTest::RecordingRenderer::Create()), S_OK);
    // The message carries no position: the window reads its place from the host, which is why the
    // test changes originX between the messages.
    HostMessage move;
    move.kind = HostMessageKind::Move;
    window.OnHostMessage(move); // at (100, 50), 400 x 300: inside
    EXPECT_FALSE(window.IsOutsideWorkArea());

    window.host->originX = 800; // reaches 1,200
    window.OnHostMessage(move);
    EXPECT_TRUE(window.IsOutsideWorkArea());
    // Leaving the work area just sets the mark. The repaint is asked for by the first move that
    // finds the window wholly inside again, which also clears the mark.
    EXPECT_FALSE(window.Root().IsFullRepaintPending());

    window.host->originX = 100;
    window.OnHostMessage(move);
    EXPECT_TRUE(window.Root().IsFullRepaintPending()) << "the part that was off the work area is drawn again";
    EXPECT_FALSE(window.IsOutsideWorkArea());
}

// --- Drops and copy data ---------------------------------------------------------------------------

TEST_F(OSWindowTest, DroppedFilesSkipEmptyEntriesAndAnEmptyListKeepsTheLastOne) {
    HostMessage enter = Message(HostMessageKind::DragEnter);
    // The names are UTF-8. They pass through the framework's wide strings and back, so the
    // accented one and the one with a space must come out byte for byte the same.
    enter.files = {"", "/home/user/a b.syx", "", "/tmp/\xC3\xA9t\xC3\xA9.syx"};
    main->OnHostMessage(enter);
    const std::vector<std::string> expected = {"/home/user/a b.syx", "/tmp/\xC3\xA9t\xC3\xA9.syx"};
    EXPECT_EQ(main->Root().dropped, expected);

    // With nothing left after the empty names are skipped, the root window is not called at all.
    // That is why "files" stands in calls once and the earlier list is kept.
    enter.files = {"", ""};
    main->OnHostMessage(enter);
    EXPECT_EQ(main->Root().dropped, expected);
    EXPECT_EQ(main->Root().calls, std::vector<std::string>{"files"});
}

TEST_F(OSWindowTest, DragOverAndDropAnswerWithTheRootWindowsAnswer) {
    HostMessage over = Message(HostMessageKind::DragOver);
    over.x = 12;
    over.y = 34;
    // OnDragOver and OnDrop are called directly because their answer is what is tested; the leave
    // message has none and goes through OnHostMessage.
    EXPECT_TRUE(main->OnDragOver(over));
    EXPECT_TRUE(main->OnDrop(Message(HostMessageKind::Drop)));
    main->Root().acceptDrop = false;
    EXPECT_FALSE(main->OnDragOver(over));
    EXPECT_FALSE(main->OnDrop(Message(HostMessageKind::Drop)));
    main->OnHostMessage(Message(HostMessageKind::DragLeave));
    EXPECT_EQ(main->Root().calls.front(), "drag over 12,34");
    EXPECT_EQ(main->Root().calls.back(), "drag leave");
}

// Collects the command lines handed to the application, as UTF-8 text in the order they came.
class CommandLineApp : public TQTest::FakeFrameworkApp {
public:
    using FakeFrameworkApp::FakeFrameworkApp;
    HRESULT OnCommandLine(const WString& text) override {
        lines.push_back(text.ToStdString());
        return S_OK;
    }
    std::vector<std::string> lines;
};

TEST(OSWindowCopyDataTest, TheCommandLineOfASecondInstanceReachesTheApplication) {
    TQTest::FakeClock clock{1000};
    CommandLineApp app{clock};
    HostedWindow window;
    ASSERT_EQ(window.AttachRenderer(TQTest::RecordingRenderer::Create()), S_OK);
    window.OnCopyData(Platform::HostWindow::kCommandLineDataCode, L"--open \u00e9t\u00e9.syx");
    // A data code other than the command line's is ignored, so the application gets one line from
    // the two calls.
    window.OnCopyData(7, L"other data");
    EXPECT_EQ(app.lines, std::vector<std::string>{"--open \xC3\xA9t\xC3\xA9.syx"});
}

TEST(OSWindowCopyDataTest, NothingIsHandedOnWhileTheWindowIsDisabled) {
    TQTest::FakeClock clock{1000};
    CommandLineApp app{clock};
    HostedWindow window;
    ASSERT_EQ(window.AttachRenderer(TQTest::RecordingRenderer::Create()), S_OK);
    // Text that arrives while the window is disabled is dropped, not kept for later: after
    // enabling, the application sees just the second line.
    window.host->enabled = false;
    window.OnCopyData(Platform::HostWindow::kCommandLineDataCode, L"--while a dialog runs");
    EXPECT_TRUE(app.lines.empty());
    window.host->enabled = true;
    window.OnCopyData(Platform::HostWindow::kCommandLineDataCode, L"--after it");
    EXPECT_EQ(app.lines, std::vector<std::string>{"--after it"});
}

// --- Painting ------------------------------------------------------------------------------------

TEST(OSWindowPaintDecisionTest, OnlyOneRectangleThatIsTheWholeViewportPaintsTheUpdate) {
    const RectT<long> viewport(0, 0, 400, 300);
    RectListT<long> whole;
    whole.AddRect(0, 0, 400, 300);
    RectListT<long> part;
    part.AddRect(0, 0, 200, 300);
    RectListT<long> twoParts;
    twoParts.AddRect(0, 0, 200, 300);
    twoParts.AddRect(200, 0, 400, 300);
    EXPECT_TRUE(LRenderContextInfo::IsWholeViewport(whole, viewport));
    EXPECT_FALSE(LRenderContextInfo::IsWholeViewport(part, viewport));
    EXPECT_FALSE(LRenderContextInfo::IsWholeViewport(RectListT<long>(), viewport));
    // One pixel of difference is enough to make the rectangle no longer the whole viewport.
    EXPECT_FALSE(LRenderContextInfo::IsWholeViewport(whole, RectT<long>(0, 0, 401, 300)));
    // Whether two touching halves are joined is left to Optimize. The expectation follows the
    // resulting count: one rectangle is the whole viewport, two are not, even though together they
    // cover it.
    twoParts.Optimize();
    EXPECT_EQ(LRenderContextInfo::IsWholeViewport(twoParts, viewport), twoParts.GetCount() == 1);
}

TEST_F(OSWindowTest, AWholeWindowExposePaintsTheTreeAndAPartialOneOnlyPresents) {
    // The variable's address serves as an opaque drawing target; the number in it plays no part.
    int target = 0;
    main->OnPaint(Expose(0, 0, 400, 300), &target);
    main->OnPaint(Expose(10, 10, 50, 50), &target);
    // The dirty rectangle alone reaches the tree in the third paint. The exposed area is not
    // redrawn from the controls but added to the update region, which is why that region counts 2
    // below.
    main->Root().dirty.AddRect(100, 100, 120, 110);
    main->OnPaint(Expose(10, 10, 50, 50), &target);
    const std::vector<std::string> expected = {"paint 0,0,400,300", "paint", "paint 100,100,120,110"};
    EXPECT_EQ(main->Root().calls, expected);
    EXPECT_EQ(main->Root().paintTargets, (std::vector<bool>{true, true, true})) << "painted inside a frame";
    // The last update holds both the dirty list and the exposed area.
    EXPECT_EQ(main->GetRenderContext()->updateRegion.GetCount(), 2u);
    EXPECT_EQ(main->GetRenderContext()->drawingTarget, nullptr)
        << "the target is valid only during the paint";
    EXPECT_EQ(renderer->GetCurrentContext(), nullptr);
}

TEST_F(OSWindowTest, AWholeWindowExposeIsTheFullRepaintASizeAskedFor) {
    HostMessage size = Message(HostMessageKind::Size);
    size.width = 400;
    size.height = 300;
    // The size equals the one the window has, yet the message still asks for a full repaint, which
    // the two paints below leave waiting and then settle.
    main->OnHostMessage(size);
    int target = 0;
    // Part of the window: the rest still waits for its paint.
    main->OnPaint(Expose(10, 10, 50, 50), &target);
    EXPECT_TRUE(main->Root().IsFullRepaintPending());
    // All of it: done, so nothing asks the host for the whole window again
    // (which painted every first frame and every resize twice).
    main->OnPaint(Expose(0, 0, 400, 300), &target);
    EXPECT_FALSE(main->Root().IsFullRepaintPending());

    // A size the layout refuses: the window is larger than the viewport the
    // paint is whole for, so the full repaint still waits.
    main->Root().maximum = PointT<int32_t>(300, 200);
    main->OnHostMessage(size);
    main->OnPaint(Expose(0, 0, 400, 300), &target);
    EXPECT_TRUE(main->Root().IsFullRepaintPending());
}

TEST_F(OSWindowTest, APaintThatThrowsIsLoggedAndTheNextPaintStillDraws) {
    main->Root().throwInPaint = true;
    int target = 0;
    // The exception must not leave the handler, as the caller is the native window's paint and not
    // code that could deal with it.
    EXPECT_NO_THROW(main->OnPaint(Expose(0, 0, 400, 300), &target));
    EXPECT_EQ(renderer->GetCurrentContext(), nullptr) << "the frame was ended";
    // PaintRegion pushed one state and threw before any pop. Left there, it would carry over into
    // the next frame.
    EXPECT_TRUE(main->GetRenderContext()->savedStates.empty());
    main->Root().throwInPaint = false;
    main->OnPaint(Expose(0, 0, 400, 300), &target);
    // Counts both paints, as the throwing one is recorded too; the second shows that the failure
    // did not stop later painting.
    EXPECT_EQ(main->Root().paintTargets.size(), 2u);
}

// --- Services ------------------------------------------------------------------------------------

TEST_F(OSWindowTest, InvalidationFromAnotherThreadGoesThroughTheHandOver) {
    main->InvalidateRect(RectT<int32_t>(1, 2, 3, 4));
    std::thread other([&] { main->InvalidateRect(RectT<int32_t>(5, 6, 7, 8)); });
    // Joined before the fake is read, so the checks do not race with the other thread.
    other.join();
    ASSERT_EQ(main->host->invalidated.size(), 1u);
    EXPECT_EQ(main->host->invalidated[0], (TQTest::FakeHostWindow::Area{1, 2, 3, 4}));
    // The call from the other thread is counted here and missing from invalidated, which holds
    // only what came on the window's own thread.
    EXPECT_EQ(main->host->anyThreadInvalidations, 1);
}

TEST_F(OSWindowTest, SettingTheCurrentCursorAgainChangesNothing) {
    int arrow = 0;
    int hand = 0;
    main->SetCursor(&arrow);
    EXPECT_EQ(main->host->cursor, &arrow);
    // Cleared behind the window's back: if the window set the same cursor again, the fake would
    // show &arrow here once more. SetCursor answers with the cursor that was current before the
    // call.
    main->host->cursor = nullptr;
    EXPECT_EQ(main->SetCursor(&arrow), &arrow);
    EXPECT_EQ(main->host->cursor, nullptr) << "the current cursor is not set again";
    EXPECT_EQ(main->SetCursor(&hand), &arrow);
    EXPECT_EQ(main->host->cursor, &hand);
    // Makes the window let go of the address of a local variable before the test ends.
    main->SetCursor(nullptr);
}

TEST_F(OSWindowTest, TheModalLoopAnswersEndModalsResultOrMinusOneOnQuit) {
    dialog = std::make_unique<HostedWindow>();
    ASSERT_EQ(dialog->AttachRenderer(renderer), S_OK);
    // The fake runs this inside its loop, the place where a real dialog would handle its messages.
    // IsModal has to be true there for EndModal to store a result instead of just closing.
    dialog->host->duringModalLoop = [&] {
        EXPECT_TRUE(dialog->IsModal());
        dialog->EndModal(7);
    };
    EXPECT_EQ(dialog->RunModalLoop(), 7);
    EXPECT_FALSE(dialog->host->visible) << "the loop closes its window";

    dialog->host->duringModalLoop = nullptr; // the application quit meanwhile
    // Nothing calls EndModal this time. The 7 of the first run must not be left over, so the loop
    // starts from no result and answers -1.
    EXPECT_EQ(dialog->RunModalLoop(), -1);
}

// With no loop waiting for it, the 3 has no reader; the call still succeeds and hides the window.
TEST_F(OSWindowTest, EndModalOutsideALoopClosesTheWindow) {
    main->host->visible = true;
    EXPECT_EQ(main->EndModal(3), S_OK);
    EXPECT_FALSE(main->host->visible);
}

TEST_F(OSWindowTest, ServicesWithoutANativeWindowFail) {
    // An empty maker leaves the window without a native one. Each service then has to answer
    // E_FAIL, or null for the handle, without reaching for the host.
    OSWindow bare(OSWindow::HostMaker{});
    EXPECT_EQ(bare.SetTitle(L"x"), E_FAIL);
    EXPECT_EQ(bare.BringToTop(), E_FAIL);
    EXPECT_EQ(bare.SetTopMost(true), E_FAIL);
    EXPECT_EQ(bare.SetFocus(), E_FAIL);
    EXPECT_EQ(bare.RedrawNow(), E_FAIL);
    EXPECT_EQ(bare.AttachRenderer(renderer), E_FAIL);
    EXPECT_EQ(bare.GetWindowHandle(), nullptr);
    EXPECT_EQ(bare.SetTextInputMode(true, 0), E_FAIL);
}

// Dead keys and compose sequences apply while a text field has the focus.
TEST_F(OSWindowTest, TextInputIsSwitchedOnTheNativeWindow) {
    EXPECT_EQ(main->SetTextInputMode(true, 0), S_OK);
    EXPECT_EQ(main->SetTextInputMode(false, 0), S_OK);
    EXPECT_EQ(main->host->textInput, (std::vector<bool>{true, false}));
}

TEST_F(OSWindowTest, TitleAndRectanglesPassToTheNativeWindow) {
    EXPECT_EQ(main->SetTitle(L"Corda \u00e9"), S_OK);
    EXPECT_EQ(main->host->title, "Corda \xC3\xA9");
    // Filled with 9 beforehand, so that a call that leaves the rectangle alone cannot pass. The
    // client rectangle starts at (0, 0) wherever the window lies on the screen.
    RectT<int32_t> client(9, 9, 9, 9);
    main->GetClientRect(client);
    EXPECT_EQ(client, RectT<int32_t>(0, 0, 400, 300));
    PointT<int32_t> point;
    // The result comes back both in point and as the return value. The client origin (100, 50) is
    // added here and taken off again in the next line.
    EXPECT_EQ(main->ClientToScreen(point, PointT<int32_t>(1, 2)), PointT<int32_t>(101, 52));
    EXPECT_EQ(main->ScreenToClient(point, PointT<int32_t>(101, 52)), PointT<int32_t>(1, 2));
    main->SetWindowRect(RectT<int32_t>(10, 20, 300, 200));
    EXPECT_EQ(main->host->clientRects.back(), (TQTest::FakeHostWindow::Area{10, 20, 300, 200}));
    main->host->visible = false;
    // Show answers whether the window was visible before the call, as ShowWindow does: 0 for the
    // hidden window, then 1 for the one just shown.
    EXPECT_EQ(main->Show(1), 0);
    EXPECT_EQ(main->Show(0), 1);
}

TEST_F(OSWindowTest, ClosingTheMainWindowStoresItsPlacement) {
    Testing::TempFolder folder;
    const auto store = std::make_shared<Platform::RegistryStore>(folder.Path() + "/registry.json");
    // The store is shared by all windows of the class and not by this test's alone, so it is set
    // back to null below. Later tests would otherwise write into a folder that is gone.
    OSWindow::SetPlacementStore(store);
    main->host->placement.showCommand = 3;
    main->host->placement.normalLeft = 40;
    main->host->placement.normalTop = 30;
    main->host->placement.normalRight = 840;
    main->host->placement.normalBottom = 630;
    ASSERT_EQ(main->Destroy(), S_OK);
    OSWindow::SetPlacementStore(nullptr);

    WindowPlacement stored;
    // The placement is stored under the main window's class name. Both the maximised state and the
    // normal rectangle are kept, so the window can later go back to its earlier size.
    ASSERT_TRUE(WindowPlacement::Load(*store, OSWindow::GetMainWindowClassName().ToStdWString(), stored));
    EXPECT_EQ(stored.showCommand, 3);
    EXPECT_EQ(stored.normalLeft, 40);
    EXPECT_EQ(stored.normalBottom, 630);
    // The fake host outlives Destroy, as the window object still holds it, so its state can be
    // read here.
    EXPECT_FALSE(main->host->visible);
}

} // namespace
} // namespace TQ
