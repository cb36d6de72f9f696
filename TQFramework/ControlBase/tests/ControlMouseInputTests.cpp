// A control's own answer to the mouse: presses and the capture, the drag
// threshold, releases and clicks, the notifications in their order.
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// Initialised before main starts the tests, so the graphics setup is in place when a fixture is
// built. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kControlMouseGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::Place;
using TQTest::SolidLook;

// These values also serve as bits of the held mask, as in kLeft | kRight for two buttons down.
constexpr int32_t kLeft = LMouseButtonParam::kLeft;
constexpr int32_t kMiddle = LMouseButtonParam::kMiddle;
constexpr int32_t kRight = LMouseButtonParam::kRight;

// The input notifications a control sends, and its condition changes.
constexpr const wchar_t* kInputNames[] = {L"NID_MOUSE_DOWN",
                                          L"NID_MOUSE_UP",
                                          L"NID_MOUSE_MOVE",
                                          L"NID_LEFT_CLICK",
                                          L"NID_MIDDLE_CLICK",
                                          L"NID_RIGHT_CLICK",
                                          L"NID_LEFT_DRAG_CONDITION_CHANGE"};

// Logs its button hooks and click handlers, and takes a drag mode when its
// left drag begins (dragMode 0: none).
class InputControl : public TQTest::TreeControl {
public:
    InputControl(const RCPtr<LControl>& parent, const WString& name) : TreeControl(parent, name, nullptr) {}

    // The hooks and click handlers below only log, so the calls vector shows which ran and in what
    // order. They do not forward to the base class.
    HRESULT OnLeftButtonDown(const RCPtr<LMouseButtonParam>&) override { return Log(L"down L"); }
    HRESULT OnLeftButtonUp(const RCPtr<LMouseButtonParam>&) override { return Log(L"up L"); }
    HRESULT OnMiddleButtonDown(const RCPtr<LMouseButtonParam>&) override { return Log(L"down M"); }
    HRESULT OnMiddleButtonUp(const RCPtr<LMouseButtonParam>&) override { return Log(L"up M"); }
    HRESULT OnRightButtonDown(const RCPtr<LMouseButtonParam>&) override { return Log(L"down R"); }
    HRESULT OnRightButtonUp(const RCPtr<LMouseButtonParam>&) override { return Log(L"up R"); }
    HRESULT HandleLeftClick(const RCPtr<LMouseButtonParam>&) override { return Log(L"click L"); }
    HRESULT HandleMiddleClick(const RCPtr<LMouseButtonParam>&) override { return Log(L"click M"); }
    HRESULT HandleRightClick(const RCPtr<LMouseButtonParam>&) override { return Log(L"click R"); }
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override {
        // Keeps only the bits set by this change. If the previous word had pressed and the current
        // one has dragging, the result is dragging alone. Without the mask, a later change during
        // the same drag would set the mode again.
        const uint32_t turnedOn = param->current & ~param->previous;
        if (dragMode != 0 && (turnedOn & kConditionLeftDragging) != 0)
            SetDragMode(dragMode, 1);
        return TreeControl::OnConditionsChanged(param);
    }

    std::vector<std::wstring> calls;
    // Set by a test before the press, since with a threshold of 0 the drag already begins there.
    int32_t dragMode = 0;

private:
    HRESULT Log(const wchar_t* call) {
        calls.push_back(call);
        return S_OK;
    }
};

class ControlMouseInput : public testing::Test {
protected:
    ControlMouseInput() {
        services.active = true;
        root->SetBounds({0, 0, 200, 100});
        EXPECT_EQ(root->SetRootWindow(window), S_OK);
        window->root = root.Get();
        // Registers for this control alone, so what the root sends does not show up in Sent or
        // Count.
        for (const wchar_t* name : kInputNames)
            recorder->RegisterNotification(control.Get(), name);
    }
    // The recorder lets go first, so closing the tree is not recorded, and the window drops its
    // references last.
    ~ControlMouseInput() override {
        recorder->UnregisterAll();
        root->Close();
        window->ReleaseReferences();
    }

    // A button record at (x, y) in the control's coordinates; held: the
    // buttons still down after the event. The window reports held as the
    // buttons down.
    RCPtr<LMouseButtonParam> Button(int32_t button, int32_t x, int32_t y, uint32_t held,
                                    bool isDouble = false) {
        // Building a record also changes what the window reports as held. A test that wants the
        // two to differ has to change services.buttons after this call.
        services.buttons = held;
        RCPtr<LMouseButtonParam> param;
        LMouseButtonParam::Create(param, button, {x, y}, 0, isDouble, held);
        return param;
    }
    static RCPtr<LPointWithModifiersParam> Point(int32_t x, int32_t y) {
        RCPtr<LPointWithModifiersParam> param;
        LPointWithModifiersParam::Create(param, {x, y}, 0);
        return param;
    }
    // A press of button at (x, y) with the pointer over the control.
    void Press(int32_t button, int32_t x, int32_t y, uint32_t held) {
        // The pointer has to be over the control for the later release to count as a click;
        // OnMouseLeave undoes this.
        control->OnMouseEnter(nullptr);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(control->OnMouseDown(Button(button, x, y, held)), S_OK);
    }
    std::vector<std::wstring> Sent() const {
        std::vector<std::wstring> names;
        for (const auto& entry : recorder->Entries())
            names.push_back(GetNotificationName(entry.id).GetString());
        return names;
    }
    size_t Count(const wchar_t* name) const { return recorder->Named(name).size(); }
    // The points of the "NID_MOUSE_MOVE"s, in order.
    std::vector<PointT<int32_t>> Moves() const {
        std::vector<PointT<int32_t>> points;
        for (const auto& entry : recorder->Named(L"NID_MOUSE_MOVE"))
            points.push_back(dynamic_cast<const LPointParam*>(entry.param.Get())->GetPoint());
        return points;
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create(&services);
    RCPtr<TQTest::TreeControl> root = Place(nullptr, L"root", {0, 0, 200, 100}, {});
    // The lambda uses root, so root has to be declared above. The control sits at (20, 10) in it,
    // which is the offset between control and parent coordinates.
    RCPtr<InputControl> control = [this] {
        RCPtr<InputControl> made(new InputControl(root, L"button"));
        made->SetBounds({20, 10, 60, 30});
        return made;
    }();
    RCPtr<TQTest::NotificationRecorder> recorder = TQTest::NotificationRecorder::Create();
};

TEST_F(ControlMouseInput, APressTakesTheCaptureAndAReleaseOverTheControlClicks) {
    Press(kLeft, 5, 6, kLeft);
    EXPECT_TRUE(control->HasCapture());
    EXPECT_EQ(window->GetCaptureControl().Get(), control.Get());
    EXPECT_EQ(control->GetConditions() & (LControl::kConditionCapture | LControl::kConditionLeftPressed),
              LControl::kConditionCapture | LControl::kConditionLeftPressed);
    // (5, 6) in the control plus its origin (20, 10) gives (25, 16).
    EXPECT_EQ(control->GetConditionsParam()->point, PointT<double>(25, 16))
        << "press point, parent coordinates";

    // No button is held after this release, so the capture ends with it.
    EXPECT_EQ(control->OnMouseUp(Button(kLeft, 5, 6, 0)), S_OK);
    EXPECT_FALSE(control->HasCapture());
    EXPECT_FALSE(window->GetCaptureControl());
    EXPECT_EQ(control->calls, (std::vector<std::wstring>{L"down L", L"up L", L"click L"}));
    // The first condition change is pressed turning on, the second turning off. The click comes
    // last, when the control is no longer pressed.
    EXPECT_EQ(Sent(), (std::vector<std::wstring>{L"NID_MOUSE_DOWN", L"NID_LEFT_DRAG_CONDITION_CHANGE",
                                                 L"NID_MOUSE_UP", L"NID_LEFT_DRAG_CONDITION_CHANGE",
                                                 L"NID_LEFT_CLICK"}));
}

TEST_F(ControlMouseInput, EachButtonHasItsOwnHooksAndClick) {
    struct Case {
        int32_t button;
        std::vector<std::wstring> calls;
        const wchar_t* click;
    };
    const Case cases[] = {{kLeft, {L"down L", L"up L", L"click L"}, L"NID_LEFT_CLICK"},
                          {kMiddle, {L"down M", L"up M", L"click M"}, L"NID_MIDDLE_CLICK"},
                          {kRight, {L"down R", L"up R", L"click R"}, L"NID_RIGHT_CLICK"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The control is shared by all three cases, so the logs are emptied to leave each case
        // only its own calls.
        control->calls.clear();
        recorder->Clear();
        // The button doubles as the held mask, as it is the only one down.
        Press(c.button, 1, 1, static_cast<uint32_t>(c.button));
        control->OnMouseUp(Button(c.button, 1, 1, 0));
        EXPECT_EQ(control->calls, c.calls);
        EXPECT_EQ(Count(c.click), 1u);
    }
}

TEST_F(ControlMouseInput, BadRecordsAreRefused) {
    EXPECT_EQ(control->OnMouseDown(nullptr), E_INVALIDARG);
    EXPECT_EQ(control->OnMouseDown(Button(3, 0, 0, 3)), E_INVALIDARG);
    EXPECT_EQ(control->OnMouseUp(Button(8, 0, 0, 0)), E_INVALIDARG);
    EXPECT_EQ(control->OnClick(Button(0, 0, 0, 0)), E_INVALIDARG);
    EXPECT_EQ(control->OnLeftClick(nullptr), E_INVALIDARG);
    // The refusals come before any effect: no capture is taken and no notification goes out.
    EXPECT_FALSE(control->HasCapture());
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ControlMouseInput, APressOnAControlThatCannotTakeItIsNotHandled) {
    struct Case {
        const char* what;
        // Takes both controls because two of the cases change the parent instead of the control
        // itself.
        void (*apply)(LControl& root, LControl& control);
    };
    const Case cases[] = {
        {"disabled", [](LControl&, LControl& c) { c.SetEnabled(false); }},
        {"hidden", [](LControl&, LControl& c) { c.SetVisible(false); }},
        {"without area",
         [](LControl&, LControl& c) {
             c.SetBounds({20, 10, 0, 30});
         }},
        {"parent disabled", [](LControl& r, LControl&) { r.SetEnabled(false); }},
        {"parent hidden", [](LControl& r, LControl&) { r.SetVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the case before, so that each refusal has a single cause.
        control->SetEnabled(true);
        control->SetVisible(true);
        control->SetBounds({20, 10, 60, 30});
        root->SetEnabled(true);
        root->SetVisible(true);
        c.apply(*root, *control);
        // Emptied after the change is applied, so notifications it may cause are not taken for
        // those of the press.
        recorder->Clear();
        control->calls.clear();
        // Calls OnMouseDown directly, as Press would assert S_OK. S_FALSE means the press was not
        // handled, which differs from the E_INVALIDARG for a bad record.
        EXPECT_EQ(control->OnMouseDown(Button(kLeft, 5, 5, kLeft)), S_FALSE);
        EXPECT_FALSE(control->HasCapture());
        EXPECT_FALSE(window->GetCaptureControl());
        EXPECT_TRUE(control->calls.empty());
        EXPECT_TRUE(Sent().empty());
        EXPECT_EQ(control->OnMouseUp(Button(kLeft, 5, 5, 0)), S_FALSE) << "no capture to end";
    }
}

TEST_F(ControlMouseInput, APressTheSystemNoLongerHoldsTakesNoCapture) {
    // The release went by before the press was delivered.
    control->OnMouseEnter(nullptr);
    RCPtr<LMouseButtonParam> press = Button(kLeft, 5, 5, kLeft);
    // Has to follow the Button call, which sets the held buttons to kLeft. Now the record says the
    // button is down and the system says it is not.
    services.buttons = 0;
    // The press itself is still handled and announced; only the capture is left out, since no
    // release would come to end it.
    EXPECT_EQ(control->OnMouseDown(press), S_OK);
    EXPECT_FALSE(control->HasCapture());
    EXPECT_EQ(Count(L"NID_MOUSE_DOWN"), 1u);
    // The right button is not held either, so a direct request is turned down in the same way.
    EXPECT_EQ(control->BeginMouseCapture(kRight, 0, 0), S_FALSE);
    EXPECT_EQ(control->BeginMouseCapture(0, 0, 0), S_OK) << "button 0 asks for no held button";
    EXPECT_EQ(control->BeginMouseCapture(0, 0, 0), S_FALSE) << "held already";
    EXPECT_EQ(control->CancelMouseCapture(), S_OK);
    EXPECT_EQ(control->CancelMouseCapture(), S_FALSE);
}

TEST_F(ControlMouseInput, TheDragThresholdTellsAPressFromADrag) {
    struct Case {
        int32_t threshold;
        PointT<int32_t> move; // none when equal to the press point (5, 5)
        bool dragging;
    };
    // A drag begins once the move reaches the threshold. With 3, the move to (7, 6) is 2 across
    // and 1 down, and the two are not added up to 3; (2, 5) is 3 to the left and does begin one.
    // With 0, no move is needed.
    const Case cases[] = {
        {1, {5, 5}, false}, {1, {6, 5}, true}, {1, {5, 4}, true},
        {3, {7, 6}, false}, {3, {2, 5}, true}, {0, {5, 5}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "threshold " << c.threshold << " to " << c.move.x << "," << c.move.y);
        // Set before the press, because a threshold of 0 is acted on at the press itself.
        control->SetDragThreshold(c.threshold);
        Press(kLeft, 5, 5, kLeft);
        // The cases at the press point send no move at all, so what they show comes from the press
        // alone.
        if (c.move != PointT<int32_t>(5, 5))
            control->OnMouseMove(Point(c.move.x, c.move.y));
        const uint32_t word = control->GetConditions();
        EXPECT_EQ((word & LControl::kConditionLeftDragging) != 0, c.dragging);
        // Dragging takes the place of pressed: after a press one of the two bits is set, never
        // both.
        EXPECT_EQ((word & LControl::kConditionLeftPressed) != 0, !c.dragging);
        // The release clears both bits and ends the capture, so the next case can press afresh.
        control->OnMouseUp(Button(kLeft, c.move.x, c.move.y, 0));
        EXPECT_EQ(control->GetConditions() &
                      (LControl::kConditionLeftDragging | LControl::kConditionLeftPressed),
                  0u);
    }
}

TEST_F(ControlMouseInput, BeforeADragBeginsTheControlSeesAMoveAtThePressPoint) {
    Press(kLeft, 5, 5, kLeft);
    // Drops the notifications of the press, leaving only those caused by the move.
    recorder->Clear();
    control->OnMouseMove(Point(9, 7));
    // One call gives two moves: the first at the press point while still pressed, the second at
    // the real point once dragging. A listener thus gets the start of the drag before its first
    // step.
    EXPECT_EQ(Moves(), (std::vector<PointT<int32_t>>{{5, 5}, {9, 7}}));
    EXPECT_EQ(Sent(), (std::vector<std::wstring>{L"NID_MOUSE_MOVE", L"NID_LEFT_DRAG_CONDITION_CHANGE",
                                                 L"NID_MOUSE_MOVE"}))
        << "still pressed at the press point, dragging at the real move";

    // Dragging on, the moves come as they are.
    recorder->Clear();
    control->OnMouseMove(Point(12, 7));
    EXPECT_EQ(Moves(), (std::vector<PointT<int32_t>>{{12, 7}}));
}

TEST_F(ControlMouseInput, WithThresholdZeroTheDragBeginsAtThePress) {
    control->SetDragThreshold(0);
    control->dragMode = 2;
    Press(kLeft, 5, 5, kLeft);
    EXPECT_NE(control->GetConditions() & LControl::kConditionLeftDragging, 0u);
    // Both changes happen within the press, with no move sent.
    EXPECT_EQ(Count(L"NID_LEFT_DRAG_CONDITION_CHANGE"), 2u) << "pressed, then dragging";
    // A move at the press point begins nothing again.
    recorder->Clear();
    control->OnMouseMove(Point(5, 5));
    // A single entry: the extra move at the press point belongs to the start of a drag, and this
    // one has already started.
    EXPECT_EQ(Moves(), (std::vector<PointT<int32_t>>{{5, 5}}));
}

TEST_F(ControlMouseInput, AReleaseAfterADragClicksOnlyWithoutADragMode) {
    for (const int32_t mode : {0, 2}) {
        SCOPED_TRACE(mode);
        // OnConditionsChanged takes this mode when the drag begins; with 0 it takes none, and the
        // release still clicks.
        control->dragMode = mode;
        recorder->Clear();
        Press(kLeft, 5, 5, kLeft);
        // x 20 is 15 units from the press but inside the width of 60, so leaving the control
        // cannot be why the second round has no click.
        control->OnMouseMove(Point(20, 5));
        ASSERT_NE(control->GetConditions() & LControl::kConditionLeftDragging, 0u);
        control->OnMouseUp(Button(kLeft, 20, 5, 0));
        EXPECT_EQ(Count(L"NID_LEFT_CLICK"), mode == 0 ? 1u : 0u);
        EXPECT_EQ(Count(L"NID_MOUSE_UP"), 1u);
    }
}

TEST_F(ControlMouseInput, AReleaseOutsideTheControlIsNoClick) {
    Press(kLeft, 5, 5, kLeft);
    // The leave and the release point both put the pointer outside: x 100 is past the width of 60.
    control->OnMouseLeave(nullptr);
    recorder->Clear();
    // The capture brings the release to the control even out here, so it still sends its mouse up
    // and drops the pressed condition.
    EXPECT_EQ(control->OnMouseUp(Button(kLeft, 100, 5, 0)), S_OK);
    EXPECT_EQ(Sent(), (std::vector<std::wstring>{L"NID_MOUSE_UP", L"NID_LEFT_DRAG_CONDITION_CHANGE"}));
    EXPECT_FALSE(control->HasCapture());
    EXPECT_EQ(std::count(control->calls.begin(), control->calls.end(), L"click L"), 0);
}

TEST_F(ControlMouseInput, AClickOnAControlDisabledWhilePressedIsDropped) {
    Press(kLeft, 5, 5, kLeft);
    // Disabling comes after the press, so the capture is already held. The release has to be
    // processed to end it, while the click is judged by the state at the release.
    control->SetEnabled(false);
    EXPECT_EQ(control->OnMouseUp(Button(kLeft, 5, 5, 0)), S_OK) << "it holds the capture";
    EXPECT_EQ(Count(L"NID_MOUSE_UP"), 1u);
    EXPECT_EQ(Count(L"NID_LEFT_CLICK"), 0u);
    EXPECT_FALSE(control->HasCapture());
}

TEST_F(ControlMouseInput, ReleasingOneOfTwoButtonsKeepsTheCapture) {
    Press(kLeft, 5, 5, kLeft);
    // The second press skips the capture but runs its hook and notification.
    EXPECT_EQ(control->OnMouseDown(Button(kRight, 6, 5, kLeft | kRight)), S_OK);
    EXPECT_EQ(Count(L"NID_MOUSE_DOWN"), 2u);
    // The right button is still in the held mask, so the capture outlives this release. The left
    // click does not wait for it.
    EXPECT_EQ(control->OnMouseUp(Button(kLeft, 6, 5, kRight)), S_OK);
    EXPECT_TRUE(control->HasCapture());
    EXPECT_EQ(window->GetCaptureControl().Get(), control.Get());
    EXPECT_EQ(control->OnMouseUp(Button(kRight, 6, 5, 0)), S_OK);
    EXPECT_FALSE(control->HasCapture());
    EXPECT_FALSE(window->GetCaptureControl());
    EXPECT_EQ(control->calls, (std::vector<std::wstring>{L"down L", L"down R", L"up L", L"click L", L"up R"}))
        << "the right press came under the capture: not pressed, so no click";
}

TEST_F(ControlMouseInput, ADoubleClickGivesTwoClicks) {
    Press(kLeft, 5, 5, kLeft);
    control->OnMouseUp(Button(kLeft, 5, 5, 0));
    // The double flag changes nothing for these counts: the second press and release give a full
    // press and click again. The pointer is still over the control from the first Press.
    ASSERT_EQ(control->OnMouseDown(Button(kLeft, 5, 5, kLeft, true)), S_OK);
    control->OnMouseUp(Button(kLeft, 5, 5, 0, true));
    EXPECT_EQ(Count(L"NID_LEFT_CLICK"), 2u);
    EXPECT_EQ(Count(L"NID_MOUSE_DOWN"), 2u);
}

TEST_F(ControlMouseInput, AnotherControlTakingTheCaptureCancelsTheFirst) {
    RCPtr<InputControl> other(new InputControl(root, L"other"));
    other->SetBounds({100, 10, 60, 30});
    Press(kLeft, 5, 5, kLeft);
    ASSERT_TRUE(control->HasCapture());
    // The left button still counts as held from the Press above, so this request passes the check
    // for a held button.
    ASSERT_EQ(other->BeginMouseCapture(kLeft, 1, 1), S_OK);
    EXPECT_FALSE(control->HasCapture());
    // The first control gets no release, so losing the capture must itself clear the pressed
    // condition, or the control would stay pressed.
    EXPECT_EQ(control->GetConditions() & LControl::kConditionLeftPressed, 0u);
    EXPECT_EQ(window->GetCaptureControl().Get(), other.Get());
    // Gives the capture back while this local control still exists; it goes out of scope before
    // the fixture closes the tree.
    other->CancelMouseCapture();
}

} // namespace
} // namespace TQ
