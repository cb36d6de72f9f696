/*
 * Drives a root window with scripted input and checks which control hears of it, in what order and
 * in which coordinates, along with focus, capture, drags, hot keys, queues and cursors. The test
 * controls write each hook call as a text line into a shared log, and most checks compare that
 * whole log, so an extra or reordered call fails too. The window takes activation, pointer
 * position and held buttons from a fake host, so a test sets the host's fields before the call
 * that depends on them. Clock, application and host are declared ahead of the windows that use
 * them, so they are destroyed after those windows.
 */
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IDropDown.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/System/StringTable.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace TQ {
namespace {

using TQTest::FakeFrameworkApp;
using TQTest::FakeWindowOSServices;

// Cuts each wide character down to one char, so only plain ASCII comes through unchanged, which is
// enough for the control names and key texts logged here. It stops at the first null character.
std::string Narrow(const WString& text) {
    std::string out;
    for (const wchar_t* c = text.GetString(); *c; ++c)
        out.push_back(static_cast<char>(*c));
    return out;
}

// A control that logs every input call the root window makes, as
// "name:call ..." lines into a log the test owns. A press takes the capture
// and a release gives it back, as buttons do.
class RoutedControl : public TQTest::TreeControl {
public:
    // The log pointer may be null, in which case the control works but records nothing.
    RoutedControl(const RCPtr<LControl>& parent, const WString& name, std::vector<std::string>* log)
        : TreeControl(parent, name, nullptr), m_log(log) {}

    // Enter and leave go on to the base class after the log line is written, while the move, press
    // and wheel hooks below answer by themselves.
    HRESULT OnMouseEnter(const RCPtr<LPointWithModifiersParam>& param) override {
        Log("enter");
        return TreeControl::OnMouseEnter(param);
    }
    HRESULT OnMouseLeave(const RCPtr<LPointWithModifiersParam>& param) override {
        Log("leave");
        return TreeControl::OnMouseLeave(param);
    }
    HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) override {
        Log("move " + Point(param->GetPoint()));
        return S_OK;
    }
    HRESULT OnMouseDown(const RCPtr<LMouseButtonParam>& param) override {
        // Points are logged in the control's own coordinates: a press at window (30, 35) on a
        // control placed at (20, 20) gives "down 1 10,15 double=0".
        Log("down " + std::to_string(param->button) + " " + Point(param->GetPoint()) +
            " double=" + std::to_string(param->isDoubleClick));
        // A test clears takesCapture to see what the window does with a release when the press
        // took no capture.
        if (takesCapture)
            BeginMouseCapture(param->button, param->x, param->y);
        return S_OK;
    }
    HRESULT OnMouseUp(const RCPtr<LMouseButtonParam>& param) override {
        Log("up " + std::to_string(param->button) + " " + Point(param->GetPoint()) +
            " double=" + std::to_string(param->isDoubleClick));
        CancelMouseCapture();
        return S_OK;
    }
    HRESULT OnMouseWheel(const RCPtr<LMouseWheelParam>& param) override {
        Log("wheel " + Narrow(param->ToString()));
        // S_OK says the wheel was used and ends the window's search, while S_FALSE sends it on to
        // the next control in line.
        return wheelAnswer;
    }
    HRESULT OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) override {
        Log("hwheel " + std::to_string(param->direction));
        return wheelAnswer;
    }
    HRESULT OnKey(const RCPtr<LKeyParam>& param) override {
        Log("key " + Narrow(param->ToString()));
        return S_OK;
    }
    // Logged before the window is asked, so the line is there even for a control that belongs to
    // no window.
    HRESULT SetFocus(bool forward) override {
        Log(std::string("focus ") + (forward ? "forward" : "backward"));
        if (const RCPtr<LRootWindow>& window = GetRootWindow())
            window->SetFocusControl(RCPtr<LControl>(this));
        return S_OK;
    }
    bool ReleaseFocus() override {
        // Like SetFocus, this logs first and acts second: the window's focus is dropped only if
        // this very control holds it, so a control without the focus can be told to let go without
        // taking it from another one.
        Log("release focus");
        const RCPtr<LRootWindow>& window = GetRootWindow();
        if (window && window->GetFocusControl().Get() == this)
            window->ReleaseFocusControl();
        return true;
    }
    WString GetToolTipText() const override { return toolTip; }
    HRESULT ShowToolTip(bool show) override {
        Log(show ? "show tip" : "hide tip");
        return S_OK;
    }
    // Each question is logged, so a test can count how often the window asks and not just read the
    // answer.
    bool CanAcceptDrop(const StringArray& files) override {
        Log("can drop " + std::to_string(files.GetCount()));
        return acceptsDrop;
    }
    HRESULT AcceptDrop(const StringArray& files) override {
        Log("drop " + std::to_string(files.GetCount()));
        return S_OK;
    }

    // These four are set by a test to choose the control's answers. The defaults are a control
    // that captures on a press, passes the wheel on, refuses files and has no tip text.
    bool takesCapture = true;
    HRESULT wheelAnswer = S_FALSE;
    bool acceptsDrop = false;
    WString toolTip;

private:
    // Takes whole-number points, so a position prints without decimals, such as "10,15".
    static std::string Point(const PointT<int32_t>& point) {
        return std::to_string(point.x) + "," + std::to_string(point.y);
    }
    void Log(const std::string& line) {
        if (m_log)
            m_log->push_back(Narrow(GetName()) + ":" + line);
    }
    // Not owned. The log has to outlive the control, since closing or refocusing a tree may still
    // write to it.
    std::vector<std::string>* m_log;
};

// A dialog root control: the close box asks it to close with a code.
class RoutedDialog : public RoutedControl, public IModalDialog {
public:
    using RoutedControl::Close;
    using RoutedControl::RoutedControl;
    // Only notes the code and ends no loop, which lets a test tell the dialog's own closing apart
    // from an end the window would queue. The using line for Close keeps the inherited overloads
    // visible, which this one would otherwise hide.
    bool Close(int32_t result) override {
        closeResults.push_back(result);
        return true;
    }
    std::vector<int32_t> closeResults;
};

// A control whose drop-down may be open: a press outside closes it once.
class RoutedDropDown : public RoutedControl, public IDropDown {
public:
    using RoutedControl::RoutedControl;
    // The flag is cleared before the answer is given, so a second press outside gets false and is
    // free to reach the control under it.
    bool CloseForPressOutside() override {
        if (!open)
            return false;
        open = false;
        ++closedForPress;
        return true;
    }
    bool IsDropDownOpen() override { return open; }
    bool open = true;
    int closedForPress = 0;
};

// The rectangle is relative to the parent, or to the window for a root. The control gets one solid
// look, selected at once, and its type can be swapped for a dialog or drop-down through the
// template argument.
template <class C = RoutedControl>
RCPtr<C> MakeRouted(const RCPtr<LControl>& parent, const wchar_t* name, const RectT<double>& rect,
                    std::vector<std::string>* log) {
    RCPtr<C> control(new C(parent, name, log));
    control->SetBounds(rect);
    control->AddLook(TQTest::SolidLook(TQTest::kTreeBlue));
    control->SelectLook(0);
    return control;
}

// Turns a key text such as "VKEY_F2" or "Shift+VKEY_TAB" into the record that the window's key
// calls take.
RCPtr<LKeyParam> MakeKey(const wchar_t* text) {
    RCPtr<LKeyParam> key;
    return LKeyParam::Create(key, KeyCode::FromString(text), 1);
}

// One window over an active fake host: a root control with two buttons,
// "a" at (20, 20) and "b" at (100, 20), each 40 x 40.
class RootWindowRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // An inactive window drops mouse input, so nearly every routing test needs the host active
        // from the start.
        host.active = true;
        // The capture is taken only for a button that is held.
        host.buttons = LMouseButtonParam::kLeft | LMouseButtonParam::kMiddle | LMouseButtonParam::kRight;
        window = RCPtr<LRootWindow>(new LRootWindow(nullptr, &host));
        root = MakeRouted(nullptr, L"root", {0, 0, 300, 200}, &log);
        a = MakeRouted(root, L"a", {20, 20, 40, 40}, &log);
        b = MakeRouted(root, L"b", {100, 20, 40, 40}, &log);
        // Has to come before the tree is installed, because the window stretches its root over the
        // client area. Pinned layouts keep the buttons where they were placed, and the assert on
        // b's bounds confirms it.
        TQTest::PinLayoutToBounds(*root);
        ASSERT_EQ(window->SetRootControl(root), S_OK);
        ASSERT_EQ(b->GetBounds(), RectT<double>(100, 20, 40, 40));
        // Installing a tree can itself log calls, such as a focus change, so the tests start from
        // an empty log.
        log.clear();
    }

    // Action 0 is a press, 1 a release and 2 a double click. The host's pointer is updated only
    // after the call, so a press away from the last known position makes the window send a move
    // first. Tests that don't want those extra lines call Move to the same point beforehand.
    void Press(int32_t action, int32_t button, const PointT<int32_t>& point) {
        window->OnMouseButton(action, button, 0, point, 0);
        host.cursorPos = point;
    }
    // The host's pointer is updated before the call, so that a later press at this point finds the
    // pointer already there and causes no further move.
    void Move(const PointT<int32_t>& point) {
        host.cursorPos = point;
        window->OnMouseMove(point, 0, 0);
    }

    // The application keeps using this clock, so the clock is declared first and destroyed last.
    TQTest::FakeClock clock;
    FakeFrameworkApp app{clock};
    FakeWindowOSServices host;
    // Declared before the controls, which hold a plain pointer to it and are therefore destroyed
    // first.
    std::vector<std::string> log;
    RCPtr<LRootWindow> window;
    RCPtr<RoutedControl> root, a, b;
};

TEST_F(RootWindowRouting, APressWhereThePointerWasNotSeenComesAfterAMove) {
    // The host still reports (0, 0) while the press arrives at (30, 35). The window has to catch
    // up with an enter and a move before a can get its press, at (30 - 20, 35 - 20) = (10, 15).
    host.cursorPos = {0, 0};
    window->OnMouseButton(0, LMouseButtonParam::kLeft, 0, {30, 35}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:move 10,15", "a:down 1 10,15 double=0"}));
    EXPECT_EQ(window->GetHoverControl().Get(), a.Get());

    log.clear();
    // With the host's pointer already at the release point, the release comes alone.
    host.cursorPos = {30, 35};
    window->OnMouseButton(1, LMouseButtonParam::kLeft, 0, {30, 35}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:up 1 10,15 double=0"})) << "no move where the pointer is";
}

TEST_F(RootWindowRouting, ADoubleClickIsASecondPressWithTheDoubleFlagAndItsRelease) {
    Move({30, 30});
    log.clear();
    Press(0, LMouseButtonParam::kLeft, {30, 30});
    Press(1, LMouseButtonParam::kLeft, {30, 30});
    // The double click stands in for the second press. Its flag carries over to the release that
    // follows, and the next plain press starts again with 0.
    Press(2, LMouseButtonParam::kLeft, {30, 30});
    Press(1, LMouseButtonParam::kLeft, {30, 30});
    Press(0, LMouseButtonParam::kLeft, {30, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"a:down 1 10,10 double=0", "a:up 1 10,10 double=0",
                                             "a:down 1 10,10 double=1", "a:up 1 10,10 double=1",
                                             "a:down 1 10,10 double=0"}));
}

TEST_F(RootWindowRouting, AReleaseReachesOnlyTheCaptureAndOtherButtonsAreNotRouted) {
    // Without a capture there is no control the release belongs to, even though the pointer is
    // still over a.
    a->takesCapture = false;
    Move({30, 30});
    Press(0, LMouseButtonParam::kLeft, {30, 30});
    log.clear();
    Press(1, LMouseButtonParam::kLeft, {30, 30});
    EXPECT_TRUE(log.empty()) << "without a capture a release is dropped";
    // 8 is a button bit outside left, right and middle, so not even the control under the pointer
    // hears of it.
    Press(0, 8, {30, 30});
    EXPECT_TRUE(log.empty()) << "only buttons 1, 2 and 4 reach a control";
    // The pointer was last seen at (30, 30) over a, so this press on bare root first brings a
    // leave, an enter and a move. Root starts at the window's origin, which is why its local point
    // is also 5,5.
    Press(0, LMouseButtonParam::kRight, {5, 5});
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "root:enter", "root:move 5,5",
                                             "root:down 4 5,5 double=0"}));
}

TEST_F(RootWindowRouting, TheCaptureWinsOverTheHoverWhileMovingOverAnotherControl) {
    Move({30, 30});
    Press(0, LMouseButtonParam::kLeft, {30, 30});
    ASSERT_EQ(window->GetCaptureControl().Get(), a.Get());
    log.clear();

    // Both points lie over b, but a holds the capture: 110 - 20 = 90 and 25 - 20 = 5. The leave
    // comes just once, with the first move out of a. The hover is then empty, because b may not
    // take it while a has the capture.
    Move({110, 25});
    Move({115, 25});
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "a:move 90,5", "a:move 95,5"}))
        << "b sees nothing; a gets the moves in its own coordinates";
    EXPECT_FALSE(window->GetHoverControl());

    log.clear();
    // Back inside the capturing control, the hover returns with a fresh enter, though the button
    // is still down.
    Move({25, 25});
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:move 5,5"}));
    EXPECT_EQ(window->GetHoverControl().Get(), a.Get());

    log.clear();
    // Set by hand so that the window sees no jump of the pointer and the release is logged without
    // a move before it.
    host.cursorPos = {110, 25};
    window->OnMouseButton(1, LMouseButtonParam::kLeft, 0, {110, 25}, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a:up 1 90,5 double=0"})) << "the release goes to the capture";
    EXPECT_FALSE(window->GetCaptureControl());
    log.clear();
    // The pointer has not moved since the release, but the capture is gone, so only now is the
    // hover settled: a, entered again at (25, 25), gets its leave and b its enter.
    Move({110, 25});
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "b:enter", "b:move 10,5"}));
    EXPECT_EQ(window->GetHoverControl().Get(), b.Get());
}

TEST_F(RootWindowRouting, AWheelNobodyUnderThePointerTakesGoesToTheFocusControl) {
    // The pointer is over b while a has the focus and is the only one that takes the wheel, so the
    // event has to pass b and root before it gets to a.
    a->wheelAnswer = S_OK;
    window->SetFocusControl(a);
    Move({110, 30});
    log.clear();
    EXPECT_EQ(window->OnMouseWheel({110, 30}, KeyCode::kModShift, LMouseWheelParam::kVerticalPositive), S_OK);
    EXPECT_EQ(log,
              (std::vector<std::string>{"b:wheel point(110, 30)  modifiers: 0x00000008  direction: up",
                                        "root:wheel point(110, 30)  modifiers: 0x00000008  direction: up",
                                        "a:wheel point(110, 30)  modifiers: 0x00000008  direction: up"}))
        << "up the tree first; the point stays in window coordinates";

    // Nobody takes it: every direction but the two vertical ones goes to the
    // horizontal hooks, along the same way, and the answer is 1.
    a->wheelAnswer = S_FALSE;
    // 7 is no named direction. It shows that the horizontal hook gets whatever isn't one of the
    // two vertical values, and gets the number unchanged.
    for (const int32_t direction : {LMouseWheelParam::kHorizontalNegative, 7}) {
        log.clear();
        const std::string call = "hwheel " + std::to_string(direction);
        EXPECT_EQ(window->OnMouseWheel({110, 30}, 0, direction), S_FALSE);
        // Root appears twice because it is the parent on both ways: first above b, under the
        // pointer, then above a, which has the focus.
        EXPECT_EQ(log, (std::vector<std::string>{"b:" + call, "root:" + call, "a:" + call, "root:" + call}))
            << "and no one else";
    }

    log.clear();
    window->OnMouseWheel({110, 30}, 0, LMouseWheelParam::kVerticalNegative);
    EXPECT_EQ(log.front(), "b:wheel point(110, 30)  modifiers: 0x00000000  direction: down");
}

TEST_F(RootWindowRouting, AWheelOverADropDownGoesToWhatLiesBeneathItNotToItsParent) {
    // b's drop-down list reaches out over a: window (20, 30) to (120, 60),
    // its first item along its top.
    auto drop = MakeRouted(b, L"drop", {-80, 10, 100, 30}, &log);
    // With clipping off the list can be hit outside its parent b. The point used below, (40, 35),
    // lies in the item, which covers window (20, 30) to (120, 40), and also in a beneath it.
    drop->SetClip(false);
    auto item = MakeRouted(drop, L"item", {0, 0, 100, 10}, &log);
    Move({40, 35});
    ASSERT_EQ(window->GetHoverControl().Get(), item.Get());
    // The expected line is the same for each control but for the name, because the wheel point is
    // passed on in window coordinates.
    const auto wheel = [](const char* name) {
        return std::string(name) + ":wheel point(40, 35)  modifiers: 0x00000000  direction: up";
    };
    // While it looks for what lies beneath a list, the wheel hides controls it has already asked
    // from the hit test. Those marks have to be gone afterwards, or the controls could no longer
    // be found under the pointer, so this checks both the marks and a fresh lookup.
    const auto noMarksLeft = [&] {
        for (const LControl* control : {root.Get(), a.Get(), b.Get(), drop.Get(), item.Get()})
            EXPECT_FALSE(control->IsExcludedFromHitTest()) << Narrow(control->GetName());
        PointT<double> local;
        EXPECT_EQ(window->FindControlAt({40, 35}, local, false).Get(), item.Get());
    };

    // Taking the wheel at a ends the search there, so root isn't asked.
    a->wheelAnswer = S_OK;
    log.clear();
    EXPECT_EQ(window->OnMouseWheel({40, 35}, 0, LMouseWheelParam::kVerticalPositive), S_OK);
    EXPECT_EQ(log, (std::vector<std::string>{wheel("item"), wheel("drop"), wheel("a")}))
        << "the item's list, then the control under it; b, the list's parent, is not asked";
    noMarksLeft();

    // When a refuses too, the search climbs from a to its parent root. It still doesn't go back to
    // b, although b is the parent of the list.
    a->wheelAnswer = S_FALSE;
    log.clear();
    EXPECT_EQ(window->OnMouseWheel({40, 35}, 0, LMouseWheelParam::kVerticalPositive), S_FALSE);
    EXPECT_EQ(log, (std::vector<std::string>{wheel("item"), wheel("drop"), wheel("a"), wheel("root")}));
    noMarksLeft();
}

TEST_F(RootWindowRouting, APressOutsideAnOpenDropDownHoldingTheFocusClosesItAndGoesNoFurther) {
    // c at (180, 20) with its list dropped below it, the list focused.
    auto c = MakeRouted<RoutedDropDown>(root, L"c", {180, 20, 40, 40}, &log);
    auto list = MakeRouted(c, L"list", {0, 40, 60, 60}, &log);
    list->SetClip(false);
    // A null name in reached means the press must be used up by closing the list, whichever of the
    // three buttons it was.
    const struct {
        const char* name;
        bool open;
        int32_t button;
        PointT<int32_t> at;
        const char* reached; // the control the press reaches, or null
    } cases[] = {
        {"left press on another control", true, LMouseButtonParam::kLeft, {30, 30}, nullptr},
        {"right press on another control", true, LMouseButtonParam::kRight, {30, 30}, nullptr},
        {"middle press on another control", true, LMouseButtonParam::kMiddle, {30, 30}, nullptr},
        {"press in the list", true, LMouseButtonParam::kLeft, {190, 70}, "list"},
        {"press on the drop-down's field", true, LMouseButtonParam::kLeft, {190, 30}, "c"},
        {"press while closed", false, LMouseButtonParam::kLeft, {30, 30}, "a"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // An earlier case may have closed the drop-down, so its state and counter are set anew
        // each time.
        c->open = test.open;
        c->closedForPress = 0;
        // The focus has to sit inside the drop-down, here in its list, for a press elsewhere to
        // close it.
        list->SetFocus(true);
        // Moving there first and then clearing the log leaves the press as the first thing a
        // reached control can log.
        Move(test.at);
        log.clear();
        Press(0, test.button, test.at);
        // The release makes a control that was pressed give up its capture, which would otherwise
        // draw the next case's moves to it.
        Press(1, test.button, test.at);
        // Looks for a press line from whichever control, since a press that closes the list must
        // not land anywhere at all.
        const bool reached = std::any_of(log.begin(), log.end(), [](const std::string& line) {
            return line.find(":down ") != std::string::npos;
        });
        if (test.reached == nullptr) {
            EXPECT_FALSE(reached) << "the press went on";
            EXPECT_EQ(c->closedForPress, 1);
            EXPECT_FALSE(c->open);
        } else {
            ASSERT_FALSE(log.empty());
            // rfind with position 0 tests whether the line starts with the expected name and call.
            EXPECT_EQ(log.front().rfind(std::string(test.reached) + ":down ", 0), 0u) << log.front();
            EXPECT_EQ(c->closedForPress, 0);
        }
    }
}

TEST_F(RootWindowRouting, TheMouseIsIgnoredWhileTheWindowIsInactive) {
    // A move, a press, a double click and a wheel all have to be dropped, and the hover must stay
    // empty as well, so that no control is left hovered in a window the user isn't working in.
    host.active = false;
    window->OnMouseMove({30, 30}, 0, 0);
    window->OnMouseButton(0, LMouseButtonParam::kLeft, 0, {30, 30}, 0);
    window->OnMouseButton(2, LMouseButtonParam::kLeft, 0, {30, 30}, 0);
    window->OnMouseWheel({30, 30}, 0, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(window->GetHoverControl());
}

TEST_F(RootWindowRouting, TheToolTipFollowsTheHoverAndHidesOnAPress) {
    // Set before the pointer arrives, because the window decides on the tip as the hover changes.
    // The log shows the tip coming up even before the enter.
    a->toolTip = L"Alpha";
    Move({30, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"a:show tip", "a:enter", "a:move 10,10"}));
    EXPECT_EQ(window->GetToolTipControl().Get(), a.Get());
    log.clear();
    Press(0, LMouseButtonParam::kLeft, {30, 30});
    EXPECT_EQ(log.front(), "a:hide tip");
    Press(1, LMouseButtonParam::kLeft, {30, 30});
    log.clear();
    // The press has already hidden the tip, but a is still the window's tip control, so leaving it
    // hides the tip once more and then clears that role.
    Move({110, 30});
    EXPECT_EQ(log, (std::vector<std::string>{"a:hide tip", "a:leave", "b:enter", "b:move 10,10"}))
        << "b has no tip of its own";
    EXPECT_FALSE(window->GetToolTipControl());
}

TEST_F(RootWindowRouting, SettingTheCaptureCancelsTheOldOneAndNullIsRefused) {
    EXPECT_EQ(window->SetCaptureControl(nullptr), E_INVALIDARG);
    // No press is needed here: the fixture's host reports the left button as held, which is what
    // taking the capture depends on.
    a->BeginMouseCapture(LMouseButtonParam::kLeft, 0, 0);
    ASSERT_EQ(window->GetCaptureControl().Get(), a.Get());
    // Only one control can hold the capture, so a has to lose its own idea of having it as well.
    // Otherwise both would act as if the button were theirs.
    b->BeginMouseCapture(LMouseButtonParam::kLeft, 0, 0);
    EXPECT_EQ(window->GetCaptureControl().Get(), b.Get());
    EXPECT_FALSE(a->HasCapture()) << "the old capture control was told";
    EXPECT_EQ(window->CancelCapture(), S_OK);
    EXPECT_FALSE(window->GetCaptureControl());
    EXPECT_FALSE(b->HasCapture());
}

TEST_F(RootWindowRouting, KeysGoToTheFocusControlDirectlyOrThroughTheQueue) {
    EXPECT_EQ(window->DispatchKey(MakeKey(L"VKEY_F2")), S_FALSE) << "no focus control";
    window->SetFocusControl(b);
    window->DispatchKey(MakeKey(L"VKEY_F2"));
    // Keys are queued from another thread but handed out on the thread that runs the queues.
    // Joining first makes sure both are in the queue before the log is checked, which by then
    // holds only the F2 sent directly.
    std::thread poster([&] {
        window->EnqueueKey(MakeKey(L"VKEY_F3"));
        window->EnqueueKey(MakeKey(L"VKEY_F4"));
    });
    poster.join();
    EXPECT_EQ(log.size(), 1u) << "queued keys wait for the pump";
    window->ProcessQueues(false);
    EXPECT_EQ(log, (std::vector<std::string>{"b:key VKEY_F2", "b:key VKEY_F3", "b:key VKEY_F4"}));
}

TEST_F(RootWindowRouting, FocusIsReleasedRememberedAndRestored) {
    a->SetFocus(true);
    EXPECT_EQ(window->GetFocusControl().Get(), a.Get());
    // Dropping the focus clears the current control but keeps it as the last one. RestoreFocus
    // relies on that and goes through a's own SetFocus.
    window->ReleaseFocusControl();
    EXPECT_FALSE(window->GetFocusControl());
    EXPECT_EQ(window->GetLastFocusControl().Get(), a.Get());
    log.clear();
    window->RestoreFocus();
    EXPECT_EQ(log, (std::vector<std::string>{"a:focus forward"}));

    log.clear();
    Move({30, 30});
    log.clear();
    // The focus passes through root before it is dropped, so the control remembered as last is
    // root and no longer a. The hover is cleared in the same call.
    window->OnFocusLost();
    EXPECT_EQ(log, (std::vector<std::string>{"a:leave", "root:focus forward", "root:release focus"}));
    EXPECT_FALSE(window->GetHoverControl());
    EXPECT_FALSE(window->GetFocusControl());
    EXPECT_EQ(window->GetLastFocusControl().Get(), root.Get());
}

TEST_F(RootWindowRouting, AFileDragAsksEachControlItComesOverOnce) {
    a->acceptsDrop = true;
    StringArray files;
    files.Add(WString(L"/tmp/one.syx"));
    files.Add(WString(L"/tmp/two.syx"));
    window->SetDroppedFiles(files);
    // Both points lie in a, so the second is answered from what a said at the first. A new
    // question is asked only when the drag comes over another control, which gives three questions
    // for four moves.
    EXPECT_TRUE(window->DragOver({30, 30}));
    EXPECT_TRUE(window->DragOver({35, 30}));
    EXPECT_FALSE(window->DragOver({110, 30})) << "the refusal shows at once";
    EXPECT_TRUE(window->DragOver({30, 30})) << "back over a, a is asked again";
    EXPECT_EQ(log, (std::vector<std::string>{"a:can drop 2", "b:can drop 2", "a:can drop 2"}));
    EXPECT_FALSE(window->GetHoverControl()) << "a drag does not move the hover";
    EXPECT_EQ(window->Drop(), S_OK);
    EXPECT_EQ(log.back(), "a:drop 2");
    // Leaving forgets the target, so the drop that follows has nowhere to go and answers S_FALSE.
    window->DragLeave();
    EXPECT_FALSE(window->GetDropTarget());
    EXPECT_EQ(window->Drop(), S_FALSE);
}

TEST_F(RootWindowRouting, AModalEndIsCarriedOutAtTheNextPump) {
    // The root control here is no modal dialog, so the request is queued as a modal end with code
    // 0 and not handed to the tree.
    EXPECT_EQ(window->OnCloseRequest(), S_OK);
    EXPECT_TRUE(host.endModals.empty()) << "not before the pump";
    window->ProcessQueues(true);
    EXPECT_EQ(host.endModals, std::vector<int32_t>{0});
    // A second pass finds the queue empty. An end carried out twice could close an outer modal
    // loop as well.
    window->ProcessQueues(true);
    EXPECT_EQ(host.endModals.size(), 1u) << "once";
}

TEST_F(RootWindowRouting, ANullCursorShowsTheApplicationsArrow) {
    const CursorHandle hand = GetAppCursor(WString(UI_CURSOR_HAND));
    ASSERT_EQ(app.CursorName(hand), L"UI_CURSOR_HAND");
    // SetCursor answers with the cursor that was there before, which is null at the first call.
    EXPECT_EQ(window->SetCursor(hand), nullptr);
    EXPECT_EQ(window->SetCursor(nullptr), hand) << "the previous cursor comes back";
    EXPECT_EQ(app.CursorName(host.cursor), L"UI_CURSOR_ARROW");
}

TEST_F(RootWindowRouting, TextInputFollowsOnlyTheFocusedControl) {
    EXPECT_EQ(window->SetTextInputActive(true, a.Get(), 0), S_FALSE) << "a has not the focus";
    EXPECT_FALSE(host.textInput);
    // Turned on by hand to show that the focus matters only for starting text input: a control
    // without the focus can still switch it off.
    host.textInput = true;
    EXPECT_EQ(window->SetTextInputActive(false, a.Get(), 0), S_OK);
    EXPECT_FALSE(host.textInput);
}

TEST_F(RootWindowRouting, ModifierKeysComeFromTheKeyStates) {
    // These are the Windows virtual key codes: 0x10 is Shift, 0x11 Control and 0x12 Alt.
    app.keysDown = {0x10, 0x12};
    EXPECT_EQ(window->GetModifierKeys(), KeyCode::kModShift | KeyCode::kModAlt);
    app.keysDown = {0x11};
    EXPECT_EQ(window->GetModifierKeys(), KeyCode::kModControl);
}

TEST_F(RootWindowRouting, AnInactiveWindowAsksTheApplicationForThePointer) {
    FakeWindowOSServices otherHost;
    otherHost.active = true;
    otherHost.client = {300, 200, 400, 300};
    otherHost.cursorPos = {5, 6};
    otherHost.buttons = 4;
    const RCPtr<LRootWindow> other(new LRootWindow(nullptr, &otherHost));
    app.AddRootWindow(other);
    host.active = false;
    host.client = {100, 50, 1024, 768};
    // The active window's pointer (5, 6) plus its client origin (300, 200) is (305, 206) on the
    // screen. Less this window's own origin (100, 50), that makes (205, 156).
    EXPECT_EQ(window->GetCursorPos(), PointT<int32_t>(205, 156)) << "screen (305, 206) in this window";
    EXPECT_EQ(window->GetMouseButtons(), 4u);
    // The fixture's application outlives otherHost, so the window has to leave its list before
    // this test's locals go.
    app.RemoveRootWindow(other.Get());
}

// --- The root control -----------------------------------------------------------------------

RCPtr<LStringTable> HotKeyTable(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> rows) {
    // Each row becomes one entry with an English text only. A repeated id would keep the text of
    // its last row.
    StringTableEntryMap entries;
    for (const auto& [id, text] : rows)
        entries[id].texts[kLanguageEnglish] = text;
    return RCPtr<LStringTable>(new LStringTable(entries));
}

TEST(RootWindowRootControl, InstallingATreeLoadsItsHotKeysAndReplacingItEmptiesThemFirst) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    FakeWindowOSServices host;
    std::vector<std::string> log;
    const RCPtr<LRootWindow> window(new LRootWindow(nullptr, &host));
    auto first = MakeRouted(nullptr, L"first", {5, 5, 10, 10}, &log);
    // The GHK prefix marks the group the window loads, and the rest of the id is the name under
    // which the key is bound. The LHK row is there to prove that other groups are left out.
    first->SetStringTable(
        HotKeyTable({{L"GHK.NID_EDIT_DELETE_REQ", L"VKEY_DELETE"}, {L"LHK.NID_OTHER_REQ", L"VKEY_F5"}}));
    ASSERT_EQ(window->SetRootControl(first), S_OK);
    // A reference to the window's one table, held through the later installs, so the checks below
    // see that table being emptied and filled again.
    const HotKeyMap& bindings = window->GetHotKeyManager().GetBindings();
    EXPECT_TRUE(bindings.HasBindings(L"NID_EDIT_DELETE_REQ"));
    EXPECT_FALSE(bindings.HasBindings(L"NID_OTHER_REQ")) << "only the window's group";
    EXPECT_EQ(first->GetRootWindow().Get(), window.Get());
    EXPECT_EQ(first->GetBounds(), RectT<double>(0, 0, 1024, 768)) << "the root covers the client area";
    EXPECT_EQ(first->GetLayout()->xSize.reference, SizeReference::Parent);
    EXPECT_EQ(first->GetLayout()->yPosition.reference, PositionReference::Parent);
    EXPECT_FLOAT_EQ(first->GetLayout()->ySize.relOffset, 1.0f);
    EXPECT_EQ(host.focusRequests, 1) << "a window without the keyboard focus asks for it";

    auto second = MakeRouted(nullptr, L"second", {0, 0, 10, 10}, &log);
    second->SetStringTable(HotKeyTable({{L"GHK.NID_FILE_SAVE_REQ", L"Ctrl+VKEY_S"}}));
    // The old tree holds the focus when it is replaced, and the window must not be left pointing
    // at a control that has been closed.
    window->SetFocusControl(first);
    host.focused = false;
    ASSERT_EQ(window->SetRootControl(second), S_OK);
    EXPECT_EQ(host.focusRequests, 2);
    EXPECT_FALSE(bindings.HasBindings(L"NID_EDIT_DELETE_REQ"));
    EXPECT_TRUE(bindings.HasBindings(L"NID_FILE_SAVE_REQ"));
    EXPECT_FALSE(first->GetRootWindow()) << "the old tree is closed";
    EXPECT_FALSE(window->GetFocusControl());

    // With the host focused there is nothing to request, so the window puts the focus straight
    // into the new tree.
    host.focused = true;
    auto third = MakeRouted(nullptr, L"third", {0, 0, 10, 10}, &log);
    log.clear();
    ASSERT_EQ(window->SetRootControl(third), S_OK);
    EXPECT_TRUE(bindings.IsEmpty()) << "a tree without a string table leaves the table empty";
    EXPECT_EQ(log, (std::vector<std::string>{"third:focus forward"})) << "a focused window focuses the tree";
    // Null is accepted here, unlike for the capture, and simply leaves the window without a tree.
    EXPECT_EQ(window->SetRootControl(nullptr), S_OK);
    EXPECT_FALSE(window->GetRootControl());
}

TEST(RootWindowRootControl, TheWindowGoesWithItsLastOutsideHolderAndTakesTheTreeAlong) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    FakeWindowOSServices host;
    int destroyed = 0;
    RCPtr<LRootWindow> hostReference(new LRootWindow(nullptr, &host));
    // Marks this reference as the host's own, so that it doesn't count as an outside holder and
    // cannot keep the tree alive by itself.
    hostReference->HoldForHost();
    {
        // The inner block lets the local pointer go, so that the window's hold on the tree is what
        // keeps root and child alive until the window is torn down.
        RCPtr<LControl> root(new TQTest::RecordingControl(nullptr, L"root", &destroyed));
        new TQTest::RecordingControl(root, L"child", &destroyed);
        hostReference->SetRootControl(root);
    }
    app.AddRootWindow(hostReference);
    // The application's list is the one outside holder: letting it go
    // tears the window's graph down.
    app.RemoveRootWindow(hostReference.Get());
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(hostReference->GetRootControl());
    EXPECT_FALSE(hostReference->GetWindowServices());
    // The window object itself is still there, held only by the host's reference, though its tree
    // and its services are gone.
    EXPECT_EQ(hostReference->GetRefCount(), 1);
}

TEST(RootWindowRootControl, CloseRequestsOnADialogCloseItWithTwo) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    FakeWindowOSServices host;
    const RCPtr<LRootWindow> window(new LRootWindow(nullptr, &host));
    auto dialog = MakeRouted<RoutedDialog>(nullptr, L"dialog", {0, 0, 10, 10}, nullptr);
    window->SetRootControl(dialog);
    // A root that is a modal dialog is asked to close with code 2, and nothing is put in the
    // window's queue. The pump below confirms that no modal end follows.
    EXPECT_EQ(window->OnCloseRequest(), S_OK);
    EXPECT_EQ(dialog->closeResults, std::vector<int32_t>{2});
    window->ProcessQueues(true);
    EXPECT_TRUE(host.endModals.empty()) << "the dialog ends its loop itself";
}

TEST(RootWindowRootControl, WithoutServicesNothingEndsAndNoInputArrives) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    // Both arguments are null, so there is no host to ask. Each call has to answer with an error,
    // S_FALSE, null or a zero point and must not reach for the missing services.
    const RCPtr<LRootWindow> window(new LRootWindow(nullptr, nullptr));
    EXPECT_EQ(window->EndModal(3), E_FAIL);
    EXPECT_EQ(window->OnCloseRequest(), S_FALSE);
    EXPECT_EQ(window->OnMouseMove({1, 1}, 0, 0), S_FALSE);
    EXPECT_EQ(window->SetCursor(nullptr), nullptr);
    EXPECT_EQ(window->GetCursorPos(), PointT<int32_t>(0, 0));
}

TEST(RootWindowRootControl, ListingAWindowAddsItsQueuesToThePumpAndRemovingItTakesThemOut) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    FakeWindowOSServices host;
    const RCPtr<LRootWindow> window(new LRootWindow(nullptr, &host));
    // The request stays in the window's queue while the window isn't listed, and the same 7 comes
    // out once it is.
    window->EndModal(7);
    app.PumpNotifications(true);
    EXPECT_TRUE(host.endModals.empty()) << "not listed: its queues are not pumped";

    app.AddRootWindow(window);
    // Listing has already tied the window to the application's pump, so a second attempt changes
    // nothing and answers S_FALSE.
    EXPECT_EQ(window->AttachPump(app.GetNotificationRuntime()), S_FALSE) << "one pump per window";
    app.PumpNotifications(true);
    EXPECT_EQ(host.endModals, std::vector<int32_t>{7});

    // Queued while listed, but the window leaves the list before the next pass, so the 8 must not
    // be carried out.
    window->EndModal(8);
    app.RemoveRootWindow(window.Get());
    app.PumpNotifications(true);
    EXPECT_EQ(host.endModals.size(), 1u);

    app.AddRootWindow(window);
    // The window is still in the list here, so being listed isn't enough: one that has released
    // its references must have its queues left alone.
    window->ReleaseReferences();
    app.PumpNotifications(true);
    EXPECT_EQ(host.endModals.size(), 1u) << "a window that closed is not pumped";
}

TEST(RootWindowRootControl, TheWindowsIdlePassReachesItsControls) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    FakeWindowOSServices host;
    const RCPtr<LRootWindow> window(new LRootWindow(nullptr, &host));
    auto root = TQTest::MakeRecordingControl(nullptr, L"root");
    root->Create();
    window->SetRootControl(root);
    // The control listens to the window as the sender. Only a pass with true counts as idle, so
    // the pass with false must leave it untouched.
    root->Register(TQTest::RecordingControl::RecordHandler(), window.Get(), L"NID_IDLE");
    app.AddRootWindow(window);
    app.PumpNotifications(false);
    EXPECT_TRUE(root->seen.empty());
    app.PumpNotifications(true);
    EXPECT_EQ(root->seen, std::vector<std::wstring>{L"NID_IDLE"});
    app.RemoveRootWindow(window.Get());
}

// --- Moving the focus between windows -------------------------------------------------------

class RootWindowCycling : public ::testing::Test {
protected:
    void SetUp() override {
        // The order in which the windows are listed is the order in which Tab steps through them.
        // Only the first host is active, since cycling starts from an active window.
        for (int i = 0; i < 3; ++i) {
            windows[i] = RCPtr<LRootWindow>(new LRootWindow(nullptr, &hosts[i]));
            app.AddRootWindow(windows[i]);
        }
        hosts[0].active = true;
    }
    // The application is destroyed after the windows and hosts declared below it, so its list must
    // let go of the windows first.
    void TearDown() override {
        for (const auto& window : windows)
            app.RemoveRootWindow(window.Get());
    }

    TQTest::FakeClock clock;
    FakeFrameworkApp app{clock};
    FakeWindowOSServices hosts[3];
    RCPtr<LRootWindow> windows[3];
};

TEST_F(RootWindowCycling, TabGoesToTheNextWindowAndShiftTabToThePrevious) {
    windows[0]->CycleWindowFocus(MakeKey(L"VKEY_TAB"));
    EXPECT_EQ(hosts[1].focusRequests, 1);
    EXPECT_EQ(hosts[2].focusRequests, 0);

    // focusRequests keeps counting over the whole test, so each step checks a host that hasn't
    // been asked before.
    windows[0]->CycleWindowFocus(MakeKey(L"Shift+VKEY_TAB"));
    EXPECT_EQ(hosts[2].focusRequests, 1) << "from the first to the last";

    hosts[0].active = false;
    hosts[2].active = true;
    windows[2]->CycleWindowFocus(MakeKey(L"VKEY_TAB"));
    EXPECT_EQ(hosts[0].focusRequests, 1) << "from the last to the first";
}

TEST_F(RootWindowCycling, NothingMovesFromAnInactiveOrModalWindowOrToAnActiveOne) {
    // Only host 0 is active, so window 1 may not pass the focus on.
    windows[1]->CycleWindowFocus(MakeKey(L"VKEY_TAB"));
    hosts[0].modal = true;
    windows[0]->CycleWindowFocus(MakeKey(L"VKEY_TAB"));
    hosts[0].modal = false;
    // The next window is already active. The focus isn't asked for there, nor does the search go
    // on to the third window, as the zero counts below show.
    hosts[1].active = true;
    windows[0]->CycleWindowFocus(MakeKey(L"VKEY_TAB"));
    for (const auto& host : hosts)
        EXPECT_EQ(host.focusRequests, 0);
}

TEST(RootWindowCyclingAlone, TheOnlyWindowCyclesItsOwnTree) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    FakeWindowOSServices host;
    host.active = true;
    // A focused host makes the install put the focus into the tree, so root has it when the
    // cycling starts. Those lines are cleared from the log before the key is sent.
    host.focused = true;
    std::vector<std::string> log;
    const RCPtr<LRootWindow> window(new LRootWindow(nullptr, &host));
    app.AddRootWindow(window);
    auto root = MakeRouted(nullptr, L"root", {0, 0, 10, 10}, &log);
    window->SetRootControl(root);
    log.clear();
    // With no other window to go to, the tree gives the focus up and takes it back from the far
    // end. Shift turns the direction to backward.
    window->CycleWindowFocus(MakeKey(L"Shift+VKEY_TAB"));
    EXPECT_EQ(log, (std::vector<std::string>{"root:release focus", "root:focus backward"}));
    app.RemoveRootWindow(window.Get());
}

// --- Cursors --------------------------------------------------------------------------------

TEST(AppCursors, EachNameHasItsSystemCursorAndTheOthersTheArrow) {
    // 32512 is the arrow's own number and also the fallback, so the names from UI_CURSOR_MAG on
    // and the made-up last one all expect it.
    const struct {
        const wchar_t* name;
        int32_t systemCursor;
    } rows[] = {
        {UI_CURSOR_ARROW, 32512},        {UI_CURSOR_IBEAM, 32513},      {UI_CURSOR_WAIT, 32514},
        {UI_CURSOR_CROSS, 32515},        {UI_CURSOR_UP_ARROW, 32516},   {UI_CURSOR_SIZE_NWSE, 32642},
        {UI_CURSOR_SIZE_NESW, 32643},    {UI_CURSOR_SIZE_WE, 32644},    {UI_CURSOR_SIZE_NS, 32645},
        {UI_CURSOR_SIZE_ALL, 32646},     {UI_CURSOR_NO_DROP, 32648},    {UI_CURSOR_HAND, 32649},
        {UI_CURSOR_APP_STARTING, 32650}, {UI_CURSOR_HELP, 32651},       {UI_CURSOR_MAG, 32512},
        {UI_CURSOR_MAG_PLUS, 32512},     {UI_CURSOR_MAG_MINUS, 32512},  {UI_CURSOR_ROTATE, 32512},
        {UI_CURSOR_SPLIT_H, 32512},      {UI_CURSOR_SPLIT_V, 32512},    {UI_CURSOR_DROP_COPY, 32512},
        {UI_CURSOR_DROP_MOVE, 32512},    {L"UI_CURSOR_UNKNOWN", 32512},
    };
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    for (const auto& row : rows) {
        EXPECT_EQ(GetSystemCursorOfName(WString(row.name)), row.systemCursor) << Narrow(WString(row.name));
        // The framework's own table, under the fake's handles per name.
        EXPECT_EQ(app.LFrameworkApp::GetCursorByName(WString(row.name)),
                  FakeFrameworkApp::FakeSystemCursor(row.systemCursor));
        // Names that share the arrow as system cursor still come back as themselves, because the
        // fake hands out a handle for each name.
        EXPECT_EQ(app.CursorName(GetAppCursor(WString(row.name))), row.name);
    }
    EXPECT_EQ(WString(UI_CURSOR_DEFAULT), WString(L"UI_CURSOR_ARROW"));
}

// No application is created here, so the lookup gives null, and a wait cursor scope must be able
// to start and end without a window.
TEST(AppCursors, WithoutAnApplicationThereIsNoCursor) {
    EXPECT_EQ(GetAppCursor(WString(UI_CURSOR_HAND)), nullptr);
    CAutoWaitCursor wait(WString(L"Busy"));
    EXPECT_FALSE(wait.GetWindow());
}

class WaitCursorScopes : public ::testing::Test {
protected:
    void SetUp() override {
        main = RCPtr<LRootWindow>(new LRootWindow(nullptr, &mainHost));
        dialog = RCPtr<LRootWindow>(new LRootWindow(nullptr, &dialogHost));
        app.AddRootWindow(main);
        app.AddRootWindow(dialog);
        // Written straight into the hosts and not through SetCursor, so each host's list of
        // cursors stays empty until a window really changes its cursor.
        mainHost.cursor = GetAppCursor(WString(UI_CURSOR_IBEAM));
        dialogHost.cursor = GetAppCursor(WString(UI_CURSOR_HAND));
    }
    // The list must let go of both windows while their hosts still exist, since the application is
    // destroyed last but for the clock.
    void TearDown() override {
        app.RemoveRootWindow(main.Get());
        app.RemoveRootWindow(dialog.Get());
    }

    TQTest::FakeClock clock;
    FakeFrameworkApp app{clock};
    FakeWindowOSServices mainHost, dialogHost;
    RCPtr<LRootWindow> main, dialog;
};

TEST_F(WaitCursorScopes, NestedScopesBringTheOriginalCursorBack) {
    const CursorHandle wait = GetAppCursor(WString(UI_CURSOR_WAIT));
    // Read before the scope, so the check measures only the single pass that the scope itself
    // runs.
    const int32_t pumps = app.GetPumpCount();
    {
        CAutoWaitCursor outer(WString(L"Loading"));
        EXPECT_EQ(mainHost.cursor, wait) << "no window is active: the main window";
        EXPECT_EQ(app.GetStatusText(), WString(L"Loading"));
        EXPECT_EQ(app.GetPumpCount(), pumps + 1) << "one pass before the work";
        {
            // The inner scope finds the wait cursor already showing and saves that as the previous
            // one, so its end must not bring the beam back early.
            CAutoWaitCursor inner(WString(L"Reading"));
            EXPECT_EQ(mainHost.cursor, wait);
        }
        EXPECT_EQ(mainHost.cursor, wait) << "the inner scope restores the wait cursor";
    }
    EXPECT_EQ(app.CursorName(mainHost.cursor), L"UI_CURSOR_IBEAM");
    EXPECT_EQ(dialogHost.cursors.size(), 0u);
}

TEST_F(WaitCursorScopes, AScopeUnderAnActiveDialogChangesTheDialogsCursor) {
    // Both windows report being active, as under a modal dialog, and the scope has to pick the
    // dialog over the main window.
    mainHost.active = true;
    dialogHost.active = true;
    {
        CAutoWaitCursor scope(WString(L"Sending"));
        EXPECT_EQ(scope.GetWindow().Get(), dialog.Get());
        EXPECT_EQ(app.CursorName(dialogHost.cursor), L"UI_CURSOR_WAIT");
    }
    EXPECT_EQ(app.CursorName(dialogHost.cursor), L"UI_CURSOR_HAND");
    EXPECT_TRUE(mainHost.cursors.empty()) << "the main window keeps its cursor";
}

TEST(MouseWheelParams, TheRecordCarriesWindowPointModifiersAndDirection) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    RCPtr<LMouseWheelParam> record;
    // The text shows only the sign of the direction, so a positive horizontal turn also prints
    // "up". IsHorizontal is what tells the axis.
    LMouseWheelParam::Create(record, {-3, 4}, 0x41, LMouseWheelParam::kHorizontalPositive);
    EXPECT_EQ(record->pointerIndex, 0);
    EXPECT_TRUE(record->IsHorizontal());
    EXPECT_EQ(record->ToString(), WString(L"point(-3, 4)  modifiers: 0x00000041  direction: up"));
}

// A window whose hit test answers what the test scripts (or throws), and
// notes which of the watched controls were hidden from it at each call.
class ScriptedHitWindow : public LRootWindow {
public:
    // Has neither host nor tree of its own, because the walk under test needs the window only for
    // its hit test.
    ScriptedHitWindow() : LRootWindow(nullptr, nullptr) {}
    RCPtr<LControl> FindControlAt(const PointT<int32_t>&, PointT<double>& localPoint, bool) override {
        localPoint = PointT<double>(0.0, 0.0);
        std::vector<std::string> hidden;
        for (const LControl* control : watched)
            if (control->IsExcludedFromHitTest())
                hidden.push_back(Narrow(control->GetName()));
        // Noted before the throw, so that a lookup that fails is recorded as well. Names follow
        // the order of watched, not the order in which the controls were hidden.
        hiddenAtLookup.push_back(hidden);
        if (throws)
            throw std::runtime_error("hit test failed");
        return answer;
    }

    // Plain pointers, so the test has to keep the watched controls alive for as long as lookups
    // are made.
    std::vector<const LControl*> watched;
    RCPtr<LControl> answer;
    bool throws = false;
    // One inner list for each lookup, holding the names hidden at that moment.
    std::vector<std::vector<std::string>> hiddenAtLookup;
};

TEST(MouseWheelDispatch, TheWalkEndsAndTheMarksGoWhateverTheHitTestAnswers) {
    TQTest::FakeClock clock;
    FakeFrameworkApp app(clock);
    std::vector<std::string> log;
    RCPtr<ScriptedHitWindow> window(new ScriptedHitWindow());
    auto top = MakeRouted(nullptr, L"top", {0, 0, 200, 100}, &log);
    auto drop = MakeRouted(top, L"drop", {10, 10, 50, 50}, &log);
    drop->SetClip(false);
    auto item = MakeRouted(drop, L"item", {0, 0, 50, 10}, &log);
    // The tree is told of the window directly and not installed as its root, so the window does
    // none of its usual setup and only answers lookups.
    ASSERT_EQ(top->SetRootWindow(window), S_OK);
    window->watched = {top.Get(), drop.Get(), item.Get()};
    RCPtr<LMouseWheelParam> record;
    LMouseWheelParam::Create(record, {20, 15}, 0, LMouseWheelParam::kVerticalNegative);

    // A null record is turned away with -1 before a single control is asked.
    EXPECT_EQ(item->DispatchMouseWheel(nullptr), -1);
    EXPECT_TRUE(log.empty());

    // A hit test that keeps answering the list, also once it was asked.
    window->answer = drop;
    EXPECT_EQ(item->DispatchMouseWheel(record), S_FALSE);
    EXPECT_EQ(log,
              (std::vector<std::string>{"item:wheel point(20, 15)  modifiers: 0x00000000  direction: down",
                                        "drop:wheel point(20, 15)  modifiers: 0x00000000  direction: down"}))
        << "each asked once";
    EXPECT_EQ(window->hiddenAtLookup, (std::vector<std::vector<std::string>>{{"item"}, {"drop", "item"}}));

    window->hiddenAtLookup.clear();
    // The throw comes at the first lookup, when the item is already marked. The mark must still be
    // removed on the way out, or the item would stay out of reach of later hit tests.
    window->throws = true;
    EXPECT_THROW(item->DispatchMouseWheel(record), std::runtime_error);
    EXPECT_EQ(window->hiddenAtLookup, (std::vector<std::vector<std::string>>{{"item"}}));
    for (const LControl* control : window->watched)
        EXPECT_FALSE(control->IsExcludedFromHitTest()) << Narrow(control->GetName()) << " after the throw";

    // The window's answer is a counted reference into the tree, so it is let go before the tree is
    // closed and the window drops its own references.
    window->answer = nullptr;
    top->Close();
    window->ReleaseReferences();
}

} // namespace
} // namespace TQ
