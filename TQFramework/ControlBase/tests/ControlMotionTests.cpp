/*
 * Drives the timed behaviour of LControl by hand: idle requests, scroll motions, flings, collapse
 * and expand, and deferred child removal, then how a control derives its font from its parent or
 * the application. Time passes only through the fixture, which moves a fake clock and then sends
 * the window one idle notification, so a test knows how many milliseconds a motion has seen. A
 * motion holds an idle request on its control while it runs, and the window keeps a registration
 * as long as requests are open. Many tests therefore finish by checking that the request count is
 * back at zero. The font tests reuse the same root and child and need no idle pass, because a font
 * change reaches the inheriting child within SetFont.
 */
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Renderer/Font.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <gtest/gtest.h>

namespace ControlMotionTestsNs {

using TQ::LControl;
using TQ::RCPtr;
using TQTest::TreeControl;

// A control that counts its font changes and its own idle work.
class MotionControl : public TreeControl {
public:
    MotionControl(const RCPtr<LControl>& parent, const wchar_t* name) : TreeControl(parent, name, nullptr) {}
    using LControl::SetMoveTimes;
    HRESULT OnFontChanged() override {
        ++fontChanges;
        return S_OK;
    }
    // Replaces the base hook without calling it. Deferred removals still run in a pass that ends
    // here, so they do not depend on this hook.
    HRESULT OnIdle() override {
        ++idleCalls;
        return S_OK;
    }
    int fontChanges = 0;
    int idleCalls = 0;
};

// A null parent makes a root. Create has to run before the control can ask for idle work: the bare
// control in the failed registration test skips it and gets E_FAIL.
RCPtr<MotionControl> MakeMotionControl(const RCPtr<LControl>& parent, const wchar_t* name,
                                       const TQ::RectT<double>& rect) {
    RCPtr<MotionControl> control(new MotionControl(parent, name));
    control->SetBounds(rect);
    control->Create();
    return control;
}

// A created root control installed in a window, on the fake clock, with one
// child to move; Idle advances the clock and runs one idle pass.
class ControlMotion : public testing::Test {
protected:
    ControlMotion() {
        // The left button is held for the presses the tests make.
        services.active = true;
        services.buttons = TQ::LMouseButtonParam::kLeft;
        TQTest::KeepTopControlAt(*root, 400.0, 300.0);
        window->root = root.Get();
        root->SetRootWindow(window);
    }
    // Closes the tree while the window still exists. The members go after this body in reverse
    // order of declaration: child, root, then the window.
    ~ControlMotion() override {
        root->Close();
        window->ReleaseReferences();
    }

    // The clock moves first, so the pass that follows sees ms milliseconds elapsed. Thirty calls
    // with 33 make 990 ms.
    void Idle(uint64_t ms) {
        clock.Advance(ms);
        window->Distribute(TQ::LNotification::Create(L"NID_IDLE"));
    }

    // Declaration order matters here: the app takes the clock, the window takes the services, and
    // the child names root as its parent. The fling test counts on the start time of 5000.
    TQTest::FakeClock clock{5000};
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create(&services);
    RCPtr<MotionControl> root = MakeMotionControl(nullptr, L"root", {0, 0, 400, 300});
    RCPtr<MotionControl> child = MakeMotionControl(root, L"child", {0, 0, 100, 100});
};

TEST_F(ControlMotion, TwoStartsNeedTwoStopsAndAnExtraStopKeepsTheCountAtZero) {
    EXPECT_EQ(child->StartIdleProcessing(), S_OK);
    EXPECT_EQ(child->StartIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 1);
    EXPECT_EQ(child->StopIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 1) << "one request is still open";
    // With one of two requests closed, the pass must still reach the control.
    Idle(10);
    EXPECT_EQ(child->idleCalls, 1);
    EXPECT_EQ(child->StopIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 0);
    // The extra stop must not take the count to -1, or the next start would only bring it back to
    // 0 and register nothing.
    EXPECT_EQ(child->StopIdleProcessing(), S_FALSE);
    EXPECT_EQ(child->GetIdleRequests(), 0);
    EXPECT_EQ(child->StartIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 1) << "one start registers again after the extra stop";
    EXPECT_EQ(child->StopIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 0);
}

TEST_F(ControlMotion, AFailedRegistrationGivesBackOnlyItsOwnRequest) {
    // Not initialised: no handler map, so the window registration fails.
    RCPtr<MotionControl> bare(new MotionControl(root, L"bare"));
    // The failed start must undo its own increment. A count left at 1 would make the next stop
    // look like a valid one.
    EXPECT_EQ(bare->StartIdleProcessing(), E_FAIL);
    EXPECT_EQ(bare->GetIdleRequests(), 0);
    EXPECT_EQ(bare->StopIdleProcessing(), S_FALSE) << "no request to close";
    EXPECT_EQ(bare->GetIdleRequests(), 0);
    EXPECT_EQ(bare->Close(), S_OK) << "Close finds a count of 0 and returns";
}

// A scroll motion covers speed x time whatever the idle rate, also when a
// single pass moves less than half a unit.
struct MotionRate {
    // In units per second, signed: a negative speed lowers the offset.
    double speed;
    uint64_t stepMs;
    int steps;
    // The distance covered, not the final offset; the test adds it to its start of 100.
    double expected;
};

class ControlMotionRate : public ControlMotion, public testing::WithParamInterface<MotionRate> {};

// At speed 2 with 1 ms steps a pass covers 0.002 units, so a motion that rounded its position at
// each pass would never leave 100. The fraction has to be carried from pass to pass.
TEST_P(ControlMotionRate, AScrollMotionCoversItsSpeedTimesTheTime) {
    const MotionRate rate = GetParam();
    // Starting at 100 between limits 0 and 1000 leaves room both ways: the rates end near 115, 85,
    // 503.2 and 104, so no limit cuts a motion short.
    child->SetScrollOffset({0.0, 100.0});
    ASSERT_EQ(child->StartScrollMotion(1, rate.speed, 0.0, 1000.0, nullptr), S_OK);
    for (int i = 0; i < rate.steps; ++i)
        Idle(rate.stepMs);
    // The tolerance covers rounding and step counts that miss a full second: 30 steps of 33 ms at
    // speed 15 give 14.85, not 15.
    EXPECT_NEAR(child->GetScrollOffset().y, 100.0 + rate.expected, 1.0);
    EXPECT_EQ(child->GetScrollOffset().x, 0.0) << "the other axis stays";
    EXPECT_EQ(child->StopScrollMotion(1), S_OK);
    EXPECT_EQ(child->StopScrollMotion(1), S_FALSE);
    EXPECT_EQ(child->GetIdleRequests(), 0);
}

// Expected is speed x steps x stepMs / 1000, rounded for the 33 ms rows. For the fourth, 63 x 16 =
// 1008 ms, and 400 x 1.008 = 403.2.
INSTANTIATE_TEST_SUITE_P(Rates, ControlMotionRate,
                         testing::Values(MotionRate{15.0, 33, 30, 15.0}, MotionRate{15.0, 10, 100, 15.0},
                                         MotionRate{-15.0, 33, 30, -15.0}, MotionRate{400.0, 16, 63, 403.2},
                                         MotionRate{2.0, 1, 2000, 4.0}));

TEST_F(ControlMotion, AScrollMotionStaysBetweenItsLimitsGivenInEitherOrder) {
    child->SetScrollOffset({20.0, 20.0});
    // The limits come larger first here and smaller first in the next call. Ten passes of 33 ms at
    // 1000 units per second would cover 330 units, far past both limits from a start of 20.
    child->StartScrollMotion(0, -1000.0, 50.0, 5.0, nullptr);
    child->StartScrollMotion(1, 1000.0, 5.0, 50.0, nullptr);
    for (int i = 0; i < 10; ++i)
        Idle(33);
    EXPECT_EQ(child->GetScrollOffset().x, 5.0);
    EXPECT_EQ(child->GetScrollOffset().y, 50.0);
    EXPECT_TRUE(child->IsScrollMotionRunning(0)) << "a motion at its limit runs on until stopped";
    // One request for each axis, still open because neither motion was stopped.
    EXPECT_EQ(child->GetIdleRequests(), 2);
}

TEST_F(ControlMotion, AFlingKeepsItsSpeedForASecondThenSlowsAndStops) {
    // A pan drag on x at 1,000 units per second, released 20 ms after the
    // last move.
    child->BeginMouseCapture(1, 50, 50);
    // The capture, the drag mode and the button state are set directly, in place of the mouse
    // events that would lead to them.
    ASSERT_EQ(child->SetDragMode(LControl::kDragPan, LControl::kDragX), S_OK);
    child->SetButtonState(TQ::LMouseButtonParam::kLeft, false, true);
    // The pointer goes from x 50 to 40 within these 10 ms, which gives 10 units / 0.010 s = 1000
    // units per second. Moving left raises the offset.
    child->SetMoveTimes(4990, 5000);
    RCPtr<TQ::LPointWithModifiersParam> move;
    child->DragTo(TQ::LPointWithModifiersParam::Create(move, {40, 50}, 0));
    EXPECT_EQ(child->GetScrollOffset().x, 10.0) << "the content follows the pointer";
    EXPECT_DOUBLE_EQ(child->GetFlingVelocity(0), 1000.0);
    // Puts the last move at 5000, so the release at 5020 comes 20 ms later and still flings.
    child->SetMoveTimes(5000, 5000);
    clock.Set(5020);
    ASSERT_EQ(child->FlingOnRelease(5020), S_OK);
    EXPECT_TRUE(child->IsFlinging(0));
    EXPECT_FALSE(child->IsFlinging(1)) << "y is not panned";

    for (int i = 0; i < 30; ++i)
        Idle(33); // 990 ms after the release
    EXPECT_EQ(child->GetScrollSpeed(0), 1000.0);
    EXPECT_NEAR(child->GetScrollOffset().x, 10.0 + 990.0, 1.0);
    // Another 495 ms, so about 1485 ms since the release: roughly half way through the slowing,
    // hence a speed well between 400 and 1000.
    for (int i = 0; i < 15; ++i)
        Idle(33);
    EXPECT_LT(child->GetScrollSpeed(0), 1000.0);
    EXPECT_GT(child->GetScrollSpeed(0), 400.0);
    int passes = 0;
    // The cap on passes ends the loop even if the motion never stops; the check on passes below
    // then fails instead of the test hanging.
    while (child->IsScrollMotionRunning(0) && passes++ < 100)
        Idle(33);
    EXPECT_FALSE(child->IsFlinging(0));
    EXPECT_LT(passes, 40) << "stops about a second after it starts slowing";
    // 1,000 units in the first second, about 500 while slowing.
    EXPECT_NEAR(child->GetScrollOffset().x, 10.0 + 1500.0, 40.0);
    EXPECT_EQ(child->GetIdleRequests(), 0);
    child->SetButtonState(TQ::LMouseButtonParam::kLeft, false, false);
}

// Sets the "self" size of the child's y axis and its limits, laid out.
void SizeYAxis(LControl& control, double size, double minimum, double maximum) {
    const TQ::LControl::LayoutEdit layout = control.EditLayout();
    layout->ySize.reference = TQ::SizeReference::Self;
    layout->ySize.absOffset = size;
    // A fresh limit spec drops whatever the limit held before, so only the offset set next
    // applies.
    layout->yMinSize = TQ::SizeLimitSpec{};
    layout->yMinSize.absOffset = minimum;
    layout->yMaxSize = TQ::SizeLimitSpec{};
    layout->yMaxSize.absOffset = maximum;
}

TEST_F(ControlMotion, ACollapseStopsAtTheMinimumAndAnExpandAtTheMaximum) {
    SizeYAxis(*child, 100.0, 40.0, 150.0);
    ASSERT_EQ(child->GetBounds().height, 100.0);
    ASSERT_EQ(child->StartCollapse(1), S_OK);
    // A repeated start is answered with S_FALSE and opens no second request, as the count of 0 at
    // the end shows.
    EXPECT_EQ(child->StartCollapse(1), S_FALSE);
    Idle(20);
    EXPECT_EQ(child->GetBounds().height, 80.0) << "one unit per millisecond";
    int passes = 0;
    // From 80 it takes two more passes of 20 ms to reach 40.
    while (child->IsCollapsing(1) && passes++ < 50)
        Idle(20);
    EXPECT_EQ(child->GetBounds().height, 40.0);
    EXPECT_EQ(child->GetIdleRequests(), 0);

    ASSERT_EQ(child->StartExpand(1), S_OK);
    passes = 0;
    // Growing from 40 to 150 takes six passes: five reach 140, and the sixth is cut at 150 instead
    // of going on to 160.
    while (child->IsExpanding(1) && passes++ < 50)
        Idle(20);
    EXPECT_EQ(child->GetBounds().height, 150.0);
    EXPECT_EQ(child->GetIdleRequests(), 0);
}

TEST_F(ControlMotion, AReversalTakesOverTheRequestOfTheMotionItStops) {
    SizeYAxis(*child, 100.0, 40.0, 150.0);
    ASSERT_EQ(child->StartExpand(1), S_OK);
    ASSERT_EQ(child->StartCollapse(1), S_OK);
    EXPECT_FALSE(child->IsExpanding(1));
    // The collapse runs on the request the expand had opened. A count of 2 here would leave one
    // open after the collapse ends, and the window would go on sending idle passes.
    EXPECT_EQ(child->GetIdleRequests(), 1);
    int passes = 0;
    while (child->IsCollapsing(1) && passes++ < 50)
        Idle(20);
    EXPECT_EQ(child->GetIdleRequests(), 0) << "nothing keeps the idle step registered";
    EXPECT_EQ(window->GetRegistrationCount(), 0);
}

TEST_F(ControlMotion, ExpandAndCollapseRefuseWhatTheyCannotAnimate) {
    SizeYAxis(*child, 100.0, 40.0, 0.0);
    EXPECT_EQ(child->StartExpand(1), E_FAIL) << "no maximum: it would never end";
    // Only 0 (x) and 1 (y) are axes, so 2 and -1 are refused at either end.
    EXPECT_EQ(child->StartExpand(2), E_FAIL);
    EXPECT_EQ(child->StartCollapse(-1), E_FAIL);
    child->EditLayout()->yMinSize.toControl = true;
    EXPECT_EQ(child->StartCollapse(1), E_FAIL) << "a minimum that refers to the children";
    child->EditLayout()->ySize.reference = TQ::SizeReference::Client;
    // With a maximum in place again, the missing maximum can no longer be the cause, so the
    // refusal below comes from the size reference.
    child->EditLayout()->yMaxSize.absOffset = 150.0;
    EXPECT_EQ(child->StartExpand(1), E_FAIL) << "a size that does not refer to the control";
    EXPECT_EQ(child->GetIdleRequests(), 0);
}

TEST_F(ControlMotion, DeferredRemovalsRunAtTheIdleStep) {
    // This reference keeps the control alive after its parent lets go, so its parent can still be
    // asked for.
    RCPtr<MotionControl> leaving = MakeMotionControl(child, L"leaving", {0, 0, 10, 10});
    ASSERT_EQ(child->DeferredRemoveChild(leaving), S_OK);
    EXPECT_EQ(leaving->GetParent().Get(), child.Get());
    Idle(10);
    EXPECT_FALSE(leaving->GetParent());
    // The child never called StartIdleProcessing itself: the deferred removal opened the request
    // and closed it once done.
    EXPECT_EQ(child->idleCalls, 1);
    EXPECT_EQ(child->GetIdleRequests(), 0);
}

// Fonts -------------------------------------------------------------------------------

class ControlFont : public ControlMotion {
protected:
    // Runs after the base fixture has built root and child, so the default font arrives later than
    // the controls but before a test calls SetFont.
    ControlFont() {
        TQ::LFont::Create(defaultFont, L"DejaVu Sans", 10.0f, 0);
        app.SetDefaultFont(defaultFont);
    }
    RCPtr<TQ::LFont> defaultFont;
};

TEST_F(ControlFont, AnEmptyFontUsesTheBaseFontObjectItself) {
    // An empty family, a size of 0 or less and a style of -1 each mean "take it from the base
    // font". With nothing of its own to apply, the control shares the base object, hence the
    // pointer comparisons.
    EXPECT_EQ(root->SetFont(L"", 0.0f, -1, false), S_OK);
    EXPECT_EQ(root->GetFont().Get(), defaultFont.Get());
    child->SetInheritsFontFromParent(true);
    EXPECT_EQ(child->SetFont(L"", -3.0f, -1, false), S_OK);
    EXPECT_EQ(child->GetFont().Get(), root->GetFont().Get());
    EXPECT_EQ(child->SetFont(L"", 0.0f, -1, false), S_FALSE) << "the same font again";
    EXPECT_EQ(child->fontChanges, 1);
}

TEST_F(ControlFont, ARelativeSizeFollowsTheParent) {
    ASSERT_EQ(root->SetFont(L"", 0.0f, -1, false), S_OK);
    child->SetInheritsFontFromParent(true);
    // The last argument makes the size a factor of the parent's: 0.9 x 10 = 9, and 0.9 x 20 = 18
    // after the root changes below.
    ASSERT_EQ(child->SetFont(L"", 0.9f, TQ::LFont::kBold, true), S_OK);
    ASSERT_TRUE(child->GetFont());
    EXPECT_FLOAT_EQ(child->GetFont()->GetSize(), 9.0f);
    EXPECT_EQ(child->GetFont()->GetStyle(), TQ::LFont::kBold);
    EXPECT_EQ(child->GetFont()->GetFamily(), TQ::WString(L"DejaVu Sans"));

    // A sibling that does not inherit keeps the application's font.
    RCPtr<MotionControl> own = MakeMotionControl(root, L"own", {0, 0, 10, 10});
    ASSERT_EQ(own->SetFont(L"", 0.0f, -1, false), S_OK);

    EXPECT_EQ(root->SetFont(L"DejaVu Serif", 20.0f, -1, false), S_OK);
    EXPECT_FLOAT_EQ(child->GetFont()->GetSize(), 18.0f);
    EXPECT_EQ(child->GetFont()->GetFamily(), TQ::WString(L"DejaVu Serif"));
    EXPECT_EQ(child->GetFont()->GetStyle(), TQ::LFont::kBold) << "its own style stays";
    // One change from its own SetFont, one passed down by the root's.
    EXPECT_EQ(child->fontChanges, 2);
    EXPECT_EQ(own->GetFont().Get(), defaultFont.Get());
    EXPECT_EQ(own->fontChanges, 1);
}

TEST_F(ControlFont, AnAbsoluteSizeStaysWhenTheParentChanges) {
    ASSERT_EQ(root->SetFont(L"", 0.0f, -1, false), S_OK);
    child->SetInheritsFontFromParent(true);
    ASSERT_EQ(child->SetFont(L"", 12.0f, -1, false), S_OK);
    // Size, family and style are settled separately: the child's 12 holds, while its style of -1
    // picks up italic from the root.
    EXPECT_EQ(root->SetFont(L"", 30.0f, TQ::LFont::kItalic, false), S_OK);
    EXPECT_FLOAT_EQ(child->GetFont()->GetSize(), 12.0f);
    EXPECT_EQ(child->GetFont()->GetStyle(), TQ::LFont::kItalic) << "the style still comes from the parent";
}

// Text is drawn at most at LFont::kMaxDrawnSize, while the sizes stay the
// skin's: a relative size multiplies the parent's size as the skin says it,
// and a size of the child's own stays when the parent's font changes.
TEST_F(ControlFont, SizesPastTheDrawnBoundStayTheSkins) {
    ASSERT_EQ(root->SetFont(L"", 800.0f, -1, false), S_OK);
    EXPECT_FLOAT_EQ(root->GetFont()->GetSize(), TQ::LFont::kMaxDrawnSize);
    child->SetInheritsFontFromParent(true);
    ASSERT_EQ(child->SetFont(L"", 0.1f, -1, true), S_OK);
    EXPECT_FLOAT_EQ(child->GetFont()->GetAskedSize(), 80.0f) << "a tenth of 800, not of the size drawn";
    EXPECT_FLOAT_EQ(child->GetFont()->GetSize(), 80.0f);

    // 500 is past the drawn bound too. Rebuilding the font for the root's italic has to start from
    // the size asked for; starting from the drawn one would lose the 500 for good.
    ASSERT_EQ(child->SetFont(L"", 500.0f, -1, false), S_OK);
    EXPECT_EQ(root->SetFont(L"", 30.0f, TQ::LFont::kItalic, false), S_OK);
    EXPECT_FLOAT_EQ(child->GetFont()->GetAskedSize(), 500.0f);
    EXPECT_FLOAT_EQ(child->GetFont()->GetSize(), TQ::LFont::kMaxDrawnSize);
    EXPECT_EQ(child->GetFont()->GetStyle(), TQ::LFont::kItalic);
}

TEST_F(ControlFont, NoBaseFontAndNothingToMakeOneFromFails) {
    app.SetDefaultFont(nullptr);
    EXPECT_EQ(child->SetFont(L"", 0.0f, -1, false), E_FAIL);
    EXPECT_FALSE(child->GetFont());
    // With family and size both given no base is needed, and the style of -1 falls back to 0.
    EXPECT_EQ(child->SetFont(L"DejaVu Sans", 11.0f, -1, false), S_OK) << "a regular style without a base";
    EXPECT_EQ(child->GetFont()->GetStyle(), 0);
}

} // namespace ControlMotionTestsNs
