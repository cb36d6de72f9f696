// The condition word of a control and the notifications of its changes.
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

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// Initialised before the tests of this file register themselves, since it stands above them at
// namespace scope, so the graphics environment is there when they run. Nothing reads the value,
// hence the attribute.
[[maybe_unused]] const bool kControlConditionsGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::Place;
using TQTest::SolidLook;
using TQTest::TreeControl;
using ConditionNames = std::vector<std::wstring>;

// ConditionListener subscribes to these names, so a check that nothing was sent speaks for this
// list alone. The first is the general change, sent ahead of the specific ones.
constexpr const wchar_t* kConditionNames[] = {L"NID_CONDITION_CHANGE",
                                              L"NID_HAS_FOCUS_CONDITION_CHANGE",
                                              L"NID_CONTAINS_FOCUS_CONDITION_CHANGE",
                                              L"NID_HOVER_CONDITION_CHANGE",
                                              L"NID_CAPTURE_CONDITION_CHANGE",
                                              L"NID_LEFT_DRAG_CONDITION_CHANGE",
                                              L"NID_MIDDLE_DRAG_CONDITION_CHANGE",
                                              L"NID_RIGHT_DRAG_CONDITION_CHANGE",
                                              L"NID_ENABLED_CONDITION_CHANGE",
                                              L"NID_VISIBLITY_CONDITION_CHANGE"};

// The word of a control at rest: enabled, visible and with an area. Most expectations below are
// this value with a bit added or taken away.
constexpr uint32_t kEnabledShowing = LControl::kConditionEnabled | LControl::kConditionShowing;

// Records every condition notification a control sends, by name.
class ConditionListener {
public:
    explicit ConditionListener(LControl* control) {
        for (const wchar_t* name : kConditionNames)
            m_recorder->RegisterNotification(control, name);
    }
    // Ends the registrations together with the listener, so a control changed later in the test no
    // longer reports to it.
    ~ConditionListener() { m_recorder->UnregisterAll(); }
    // A copy would share the recorder, and the first of the two to be destroyed would end the
    // registrations for both.
    ConditionListener(const ConditionListener&) = delete;
    ConditionListener& operator=(const ConditionListener&) = delete;

    // Names in the order of sending, repeats included, counted from the construction or the last
    // Clear.
    ConditionNames Sent() const {
        ConditionNames names;
        for (const auto& entry : m_recorder->Entries())
            names.push_back(GetNotificationName(entry.id).GetString());
        return names;
    }
    size_t Count(const wchar_t* name) const { return m_recorder->Named(name).size(); }
    // Gives null when nothing was recorded and also when the last notification carried another
    // kind of parameter, so tests check it before reading. The pointer is not a counted reference
    // and is meant for immediate use.
    const LConditionsParam* LastParam() const {
        const auto entries = m_recorder->Entries();
        return entries.empty() ? nullptr : dynamic_cast<const LConditionsParam*>(entries.back().param.Get());
    }
    void Clear() { m_recorder->Clear(); }

private:
    RCPtr<TQTest::NotificationRecorder> m_recorder = TQTest::NotificationRecorder::Create();
};

// Gives the tests a fake application on a fake clock, and Settled for controls whose start-up
// changes are already behind them.
class ControlConditions : public testing::Test {
protected:
    // A control placed and with its first word (enabled and showing) taken.
    RCPtr<TreeControl> Settled(const RCPtr<LControl>& parent, const wchar_t* name) {
        // The bounds must have an area, or the showing bit would be absent from the first word.
        RCPtr<TreeControl> control = Place(parent, name, {0, 0, 40, 20}, {SolidLook(0xFFFF0000u)});
        control->UpdateConditions();
        // Drops the change that taking the first word may have recorded, so a test sees just the
        // ones it causes itself.
        control->changes.clear();
        return control;
    }

    // Declared before app, which is constructed from it; members are built in this order and
    // destroyed in reverse.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
};

// Follows the word through the flags one at a time. ComputeConditions works it out from the
// present state, while GetConditions is read after calls that update it.
TEST_F(ControlConditions, TheWordFollowsTheFlags) {
    auto control = Place(nullptr, L"c", {0, 0, 40, 20}, {});
    EXPECT_EQ(control->ComputeConditions(), kEnabledShowing);
    control->SetBounds({0, 0, 40, 0});
    EXPECT_EQ(control->ComputeConditions(), LControl::kConditionEnabled) << "no area: not showing";
    control->SetBounds({0, 0, 40, 20});
    control->SetForcedHover(true);
    EXPECT_EQ(control->GetConditions(), kEnabledShowing | LControl::kConditionHover);
    // The two flags are pressed and dragging. They are set in turn, and the word shows one bit or
    // the other, not both.
    control->SetButtonState(LMouseButtonParam::kRight, true, false);
    // The mask keeps the low ten bits. The enabled, showing and hover bits are on at this point
    // but lie outside it, so the comparison sees the button bits alone.
    EXPECT_EQ(control->GetConditions() & 0x3FFu, LControl::kConditionRightPressed);
    control->SetButtonState(LMouseButtonParam::kRight, false, true);
    EXPECT_EQ(control->GetConditions() & 0x3FFu, LControl::kConditionRightDragging);
}

// Three ways to ask for what is already so: a flag set to its present value, a recomputation with
// nothing new, and a button state that was clear before.
TEST_F(ControlConditions, AnUnchangedWordSendsNothing) {
    auto control = Settled(nullptr, L"c");
    ConditionListener listener(control.Get());
    EXPECT_EQ(control->SetEnabled(true), S_FALSE);
    control->UpdateConditions();
    control->SetButtonState(LMouseButtonParam::kLeft, false, false);
    EXPECT_TRUE(listener.Sent().empty());
    EXPECT_TRUE(control->changes.empty()) << "OnConditionsChanged is not called either";
}

// Pressed and dragging are two bits that share one notification name. Going from neither to
// pressed changes the first, and going from pressed to dragging changes both at once, which still
// sends the name once per update.
TEST_F(ControlConditions, PressThenDragSendsTheLeftDragChangeTwice) {
    auto control = Settled(nullptr, L"c");
    ConditionListener listener(control.Get());
    control->SetButtonState(LMouseButtonParam::kLeft, true, false);
    EXPECT_EQ(listener.Sent(), (ConditionNames{L"NID_CONDITION_CHANGE", L"NID_LEFT_DRAG_CONDITION_CHANGE"}));
    control->SetButtonState(LMouseButtonParam::kLeft, false, true);
    // The listener is not cleared in between, so the counts include the press.
    EXPECT_EQ(listener.Count(L"NID_LEFT_DRAG_CONDITION_CHANGE"), 2u);
    EXPECT_EQ(listener.Count(L"NID_CONDITION_CHANGE"), 2u);
    const LConditionsParam* param = listener.LastParam();
    ASSERT_NE(param, nullptr);
    // The parameter carries the word before and after the change, which lets a handler tell a
    // press from the start of a drag although the name is the same.
    EXPECT_EQ(param->previous, kEnabledShowing | LControl::kConditionLeftPressed);
    EXPECT_EQ(param->current, kEnabledShowing | LControl::kConditionLeftDragging);
    EXPECT_EQ(control->changes, (std::vector<uint32_t>{kEnabledShowing | LControl::kConditionLeftPressed,
                                                       kEnabledShowing | LControl::kConditionLeftDragging}));
}

TEST_F(ControlConditions, SeveralChangesGoOutInTheOrderOfTheTable) {
    // Handed to the window by address, so it is declared first and outlives it.
    TQTest::FakeWindowOSServices services;
    // The fake system reports the middle button as held, in agreement with the capture that the
    // test begins with that button.
    services.active = true;
    services.buttons = LMouseButtonParam::kMiddle;
    auto window = TQTest::FakeRootWindow::Create(&services);
    auto control = Settled(nullptr, L"c");
    ASSERT_EQ(control->SetRootWindow(window), S_OK);
    ConditionListener listener(control.Get());
    // One call changes two things, capture and the middle button, in a single update: the general
    // notification goes out once, followed by the two specific ones in the order of the table,
    // capture first.
    control->BeginMouseCapture(LMouseButtonParam::kMiddle, 3, 4);
    control->SetForcedHover(true);
    control->SetVisible(false);
    EXPECT_EQ(listener.Sent(), (ConditionNames{L"NID_CONDITION_CHANGE", L"NID_CAPTURE_CONDITION_CHANGE",
                                      L"NID_MIDDLE_DRAG_CONDITION_CHANGE", L"NID_CONDITION_CHANGE",
                                      L"NID_HOVER_CONDITION_CHANGE", L"NID_CONDITION_CHANGE",
                                      L"NID_VISIBLITY_CONDITION_CHANGE"}));
    ASSERT_NE(listener.LastParam(), nullptr);
    // The last change was the hiding, not the press, yet its parameter still holds the point given
    // to BeginMouseCapture.
    EXPECT_EQ(listener.LastParam()->point, PointT<double>(3, 4)) << "the press point of the change";
    // The capture ends while the control still has its window; the control is closed next, and the
    // window lets go of its references last.
    control->CancelMouseCapture();
    control->Close();
    window->ReleaseReferences();
}

TEST_F(ControlConditions, ForcedHoverSetsTheHoverBitOnlyAndLeavesTheCursor) {
    TQTest::FakeWindowOSServices services;
    auto window = TQTest::FakeRootWindow::Create(&services);
    auto control = Settled(nullptr, L"c");
    ASSERT_EQ(control->SetRootWindow(window), S_OK);
    // Cursors are opaque pointers here, so the address of any local variable can serve as one.
    int hand = 0;
    control->SetCursor(&hand);
    ConditionListener listener(control.Get());

    ASSERT_EQ(control->SetForcedHover(true), S_OK);
    EXPECT_EQ(control->changes, (std::vector<uint32_t>{kEnabledShowing | LControl::kConditionHover}));
    EXPECT_EQ(listener.Sent(), (ConditionNames{L"NID_CONDITION_CHANGE", L"NID_HOVER_CONDITION_CHANGE"}));
    // Nothing has touched the fake system's cursor so far: a forced hover changes the word and its
    // notifications but not what the pointer looks like.
    EXPECT_EQ(services.cursor, nullptr) << "bit 2 is still clear";
    EXPECT_EQ(control->SetForcedHover(true), S_FALSE);

    // The mouse itself brings the control's cursor and takes it away again.
    int arrow = 0;
    // Plays the cursor that was showing before the mouse came in. Leaving has to bring back this
    // one, not null.
    services.cursor = &arrow;
    control->OnMouseEnter(nullptr);
    EXPECT_EQ(services.cursor, &hand);
    EXPECT_EQ(listener.Count(L"NID_HOVER_CONDITION_CHANGE"), 1u) << "bit 12 was on already";
    control->OnMouseLeave(nullptr);
    EXPECT_EQ(services.cursor, &arrow);
    control->Close();
    window->ReleaseReferences();
}

// A control's enabled bit depends on its ancestors as well as on its own flag, so one call on the
// parent changes the words of child and grandchild too.
TEST_F(ControlConditions, DisablingAParentNotifiesEveryEnabledDescendant) {
    auto parent = Settled(nullptr, L"parent");
    auto child = Settled(parent, L"child");
    auto disabled = Settled(parent, L"disabled");
    auto grandchild = Settled(child, L"grandchild");
    // Done before the listeners exist, so this change is not recorded. The control's word has
    // already lost the enabled bit, and disabling the parent cannot alter it further.
    disabled->SetEnabled(false);
    ConditionListener parentListener(parent.Get());
    ConditionListener childListener(child.Get());
    ConditionListener disabledListener(disabled.Get());
    ConditionListener grandchildListener(grandchild.Get());

    parent->SetEnabled(false);
    for (const ConditionListener* listener : {&parentListener, &childListener, &grandchildListener})
        EXPECT_EQ(listener->Sent(), (ConditionNames{L"NID_CONDITION_CHANGE", L"NID_ENABLED_CONDITION_CHANGE"}));
    EXPECT_TRUE(disabledListener.Sent().empty()) << "its word did not change";
    // With true the ancestors are taken into account, with false the control's own flag alone. The
    // grandchild was not disabled itself, so the two answers differ.
    EXPECT_FALSE(grandchild->IsEnabled(true));
    EXPECT_TRUE(grandchild->IsEnabled(false));
    EXPECT_EQ(grandchild->GetConditions(), LControl::kConditionShowing);
}

// Hiding a control under the mouse makes the window look up what lies at the cursor now, unless
// the control holds the capture.
TEST_F(ControlConditions, HidingTheHoveredControlPicksTheHoverAgain) {
    TQTest::FakeWindowOSServices services;
    services.active = true;
    services.buttons = LMouseButtonParam::kLeft;
    auto window = TQTest::FakeRootWindow::Create(&services);
    auto root = Place(nullptr, L"root", {0, 0, 200, 100}, {SolidLook(0xFF0000FFu)});
    auto button = Place(root, L"button", {10, 10, 50, 20}, {SolidLook(0xFFFF0000u)});
    ASSERT_EQ(root->SetRootWindow(window), S_OK);
    window->root = root.Get();
    root->UpdateConditions();
    button->UpdateConditions();
    // Makes the button the hovered control; the hiding below takes the hover away from it.
    button->OnMouseEnter(nullptr);
    // Inside the button, which spans x from 10 to 60 and y from 10 to 30, and inside the root
    // below it.
    services.cursorPos = {20, 15};

    button->SetVisible(false);
    // Exactly one lookup, made at the cursor's position and for the hover, not for a click.
    ASSERT_EQ(window->lookups.size(), 1u);
    EXPECT_EQ(window->lookups[0].point, PointT<int32_t>(20, 15));
    EXPECT_TRUE(window->lookups[0].hover);
    EXPECT_EQ(window->hoverControl, root.Get()) << "the control below takes the hover";

    // A control that keeps the capture keeps the hover.
    window->lookups.clear();
    button->SetVisible(true);
    // With the capture begun first, the same hiding must not start a lookup, and neither must the
    // end of the capture afterwards.
    button->BeginMouseCapture(LMouseButtonParam::kLeft, 0, 0);
    button->SetVisible(false);
    EXPECT_TRUE(window->lookups.empty());
    button->CancelMouseCapture();
    EXPECT_EQ(window->lookups.size(), 0u) << "the mouse is still over it";
    root->Close();
    window->ReleaseReferences();
}

// Sets a control's forced hover back from inside its hover notification.
class HoverResetter : public LNotificationClient {
public:
    // Keeps a plain pointer, so the target has to outlive this object or at least its
    // registration.
    explicit HoverResetter(LControl* target) : m_target(target) {}
    void ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override {
        // Runs inside the change being reported. Clearing the hover sends the same notification
        // and enters this method again, but the hover is off by then, so the second call changes
        // nothing and the recursion ends.
        m_target->SetForcedHover(false);
    }

private:
    LControl* m_target;
};

TEST_F(ControlConditions, AHandlerMayChangeTheConditionsAgain) {
    auto control = Settled(nullptr, L"c");
    ConditionListener listener(control.Get());
    RCPtr<HoverResetter> resetter(new HoverResetter(control.Get()));
    resetter->RegisterNotification(control.Get(), L"NID_HOVER_CONDITION_CHANGE");

    control->SetForcedHover(true);
    // The nested change must have the last word: when the outer call returns, the stored word may
    // not go back to the one with the hover bit.
    EXPECT_EQ(control->GetConditionsParam()->current, kEnabledShowing);
    EXPECT_EQ(listener.Count(L"NID_HOVER_CONDITION_CHANGE"), 2u);
    // The outer change stands first, so the control's own hook ran before the handler could start
    // the nested change.
    EXPECT_EQ(control->changes,
              (std::vector<uint32_t>{kEnabledShowing | LControl::kConditionHover, kEnabledShowing}));
    resetter->UnregisterAll();
}

// Hiding and showing a page recomputes the words of the whole subtree. A descendant gets the
// showing bit back when no control between it and the page is hidden, and keeps its enabled state
// apart from that.
TEST_F(ControlConditions, AShownPageGivesEachDescendantTheWordItsAncestorsAllow) {
    auto page = Settled(nullptr, L"page");
    auto panel = Settled(page, L"panel");
    auto leaf = Settled(panel, L"leaf");
    auto hidden = Settled(panel, L"hidden");
    auto insideHidden = Settled(hidden, L"insideHidden");
    auto disabled = Settled(panel, L"disabled");
    auto insideDisabled = Settled(disabled, L"insideDisabled");
    // Set before the listeners are attached, so the records below begin with the hiding of the
    // page.
    hidden->SetVisible(false);
    disabled->SetEnabled(false);
    ConditionListener leafListener(leaf.Get());
    ConditionListener insideHiddenListener(insideHidden.Get());
    ConditionListener insideDisabledListener(insideDisabled.Get());

    // One row per descendant: the word it should have while the page is hidden, and the one after
    // the page is shown again.
    struct Expected {
        const TreeControl* control;
        uint32_t hiddenPage;
        uint32_t shownPage;
    };
    const Expected table[] = {
        {panel.Get(), LControl::kConditionEnabled, kEnabledShowing},
        {leaf.Get(), LControl::kConditionEnabled, kEnabledShowing},
        {hidden.Get(), LControl::kConditionEnabled, LControl::kConditionEnabled},
        {insideHidden.Get(), LControl::kConditionEnabled, LControl::kConditionEnabled},
        {disabled.Get(), 0u, LControl::kConditionShowing},
        {insideDisabled.Get(), 0u, LControl::kConditionShowing},
    };
    page->SetVisible(false);
    // Compares the stored word and a fresh computation with the same value, so a stored word that
    // the walk failed to refresh would show up even if the computation were right.
    for (const Expected& row : table) {
        EXPECT_EQ(row.control->GetConditionsParam()->current, row.hiddenPage) << row.control->GetName().GetString();
        EXPECT_EQ(row.control->ComputeConditions(), row.hiddenPage) << row.control->GetName().GetString();
    }
    page->SetVisible(true);
    for (const Expected& row : table) {
        EXPECT_EQ(row.control->GetConditionsParam()->current, row.shownPage) << row.control->GetName().GetString();
        EXPECT_EQ(row.control->ComputeConditions(), row.shownPage) << row.control->GetName().GetString();
    }
    EXPECT_EQ(leafListener.Count(L"NID_VISIBLITY_CONDITION_CHANGE"), 2u) << "hidden, then shown again";
    // Two entries and no more: a descendant is updated once per change of the page, without words
    // in between.
    EXPECT_EQ(leaf->changes, (std::vector<uint32_t>{LControl::kConditionEnabled, kEnabledShowing}));
    EXPECT_TRUE(insideHiddenListener.Sent().empty()) << "its own parent kept it hidden throughout";
    EXPECT_EQ(insideDisabledListener.Sent(),
              (ConditionNames{L"NID_CONDITION_CHANGE", L"NID_VISIBLITY_CONDITION_CHANGE", L"NID_CONDITION_CHANGE",
                              L"NID_VISIBLITY_CONDITION_CHANGE"}))
        << "showing changes, enabled stays off";

    // Enabling the parent gives the child its enabled bit back.
    disabled->SetEnabled(true);
    EXPECT_EQ(insideDisabled->GetConditionsParam()->current, kEnabledShowing);
}

// Hides a control the first time its watched control starts to show.
class HideOnShow : public LNotificationClient {
public:
    // Plain pointer again; the watched control and the target may be different ones, as in the
    // test below.
    explicit HideOnShow(LControl* target) : m_target(target) {}
    void ReceiveNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) override {
        if (!m_done) {
            // Set before the hiding, because hiding can send the watched notification again from
            // inside this call. A flag set afterwards would let that nested call through.
            m_done = true;
            m_target->SetVisible(false);
        }
    }

private:
    LControl* m_target;
    bool m_done = false;
};

// The page is hidden while it is still handing out the showing bit. The walk must not go on to
// give the remaining children a word that was right before the handler ran.
TEST_F(ControlConditions, APageHiddenAgainWhileItsChildrenAreShownLeavesThemAllHidden) {
    auto page = Settled(nullptr, L"page");
    std::vector<RCPtr<TreeControl>> children;
    for (const wchar_t* name : {L"a", L"b", L"c"})
        children.push_back(Settled(page, name));
    // Comes before the registration, so the first notification the hider receives is the one for
    // showing.
    page->SetVisible(false);
    // The children are walked from the last; the first one walked hides the page.
    RCPtr<HideOnShow> hider(new HideOnShow(page.Get()));
    hider->RegisterNotification(children.back().Get(), L"NID_VISIBLITY_CONDITION_CHANGE");

    // c is reached first, starts to show, and its notification hides the page. b and a are still
    // ahead in the outer walk at that moment.
    page->SetVisible(true);
    EXPECT_FALSE(page->IsShowing(false));
    for (const RCPtr<TreeControl>& child : children) {
        // Enabled without showing, for c as well as for the two children not yet reached.
        EXPECT_EQ(child->GetConditionsParam()->current, LControl::kConditionEnabled)
            << child->GetName().GetString();
    }
    hider->UnregisterAll();
}

} // namespace
} // namespace TQ
