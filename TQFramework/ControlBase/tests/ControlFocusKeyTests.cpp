/*
 * Tests how a tree of controls takes, hands on, refuses and loses the keyboard focus, and who
 * answers a key pressed in the focused control. The fixture installs a root control in a fake root
 * window. The tests hang children under it, move the focus with SetFocus or with key records given
 * to OnKey, and then ask the window which control holds it. Controls built by the fixture write
 * the key offers they receive into one shared log, so the order of the offers can be compared. The
 * root has to be in the window before the focus is asked for.
 */
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/System/StringTable.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/RecordingControl.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using TQ::KeyCode;
using TQ::LControl;
using TQ::LKeyParam;
using TQ::RCPtr;
using TQ::WString;

// A control that records the keys its OnKeyDown sees (answering keyAnswer),
// may refuse to give up the focus, and logs the key offers it gets from its
// parent into a log the test owns.
class KeyTestControl : public TQTest::RecordingControl {
public:
    // The log is borrowed and may be null, in which case no offer is written down. A log that is
    // given must outlive the control.
    KeyTestControl(const RCPtr<LControl>& parent, const WString& name, std::vector<std::wstring>* offers)
        : RecordingControl(parent, name), m_offers(offers) {}

    // The key is noted before the answer is given, so keysDown also shows keys the control did not
    // take. A key that one of the control's own bindings consumes does not get here.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override {
        keysDown.push_back(key->GetKey().code);
        return keyAnswer;
    }
    bool CanReleaseFocus() override { return releases; }
    void ReceiveNotification(const RCPtr<TQ::LNotificationDistributor>& sender,
                             const RCPtr<TQ::LNotification>& notification) override {
        // The entry is made before the base class handles the offer, so a control that goes on to
        // take the key is in the log too. Notifications without a sender are not logged.
        if (m_offers && sender &&
            TQ::GetNotificationName(notification->GetID()) == WString(L"NID_SIBLING_KEY"))
            m_offers->push_back(GetName().GetString());
        RecordingControl::ReceiveNotification(sender, notification);
    }

    std::vector<uint32_t> keysDown;
    // S_FALSE leaves the key untaken, so OnKey goes on to the siblings and then to the hotkey
    // managers. The tests that follow a key past the focused control depend on this default.
    HRESULT keyAnswer = S_FALSE;
    // Set to false, this makes SetFocus on another control fail with E_FAIL while this one has the
    // focus.
    bool releases = true;

private:
    std::vector<std::wstring>* m_offers;
};

// Builds a table of key bindings: the id is "LHK." followed by the notification's name, the text
// is the key, as in "VKEY_F5". Only English texts are filled in, and if an id comes twice the
// later text wins.
RCPtr<TQ::LStringTable> KeyTable(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries) {
    TQ::StringTableEntryMap map;
    for (const auto& [id, text] : entries)
        map[WString(id)].texts[TQ::kLanguageEnglish] = text;
    return RCPtr<TQ::LStringTable>(new TQ::LStringTable(map));
}

KeyCode PressedKey(uint32_t virtualKey, uint32_t modifiers = 0) {
    return KeyCode::FromVirtualKey(virtualKey, modifiers);
}

// The flag matters for Tab at the end of a container: with 1 the focus wraps to the container's
// first control, with 0 it moves on to the next control outside.
RCPtr<LKeyParam> KeyRecord(const KeyCode& key, uint8_t flag = 1) {
    RCPtr<LKeyParam> record;
    LKeyParam::Create(record, key, flag);
    return record;
}

constexpr uint32_t kTabKey = 9;
// Has to be the key that the text "VKEY_F5" stands for, because the tests bind the text and press
// this code.
constexpr uint32_t kF5Key = 0x74;

class ControlFocusKeys : public testing::Test {
protected:
    // Safe to run twice: the loop over hidden and disabled calls it by hand after each round, and
    // the test framework calls it once more at the end, when root is already null. Dropping the
    // root here also comes before the offers log is destroyed, to which the controls hold a plain
    // pointer.
    void TearDown() override {
        if (root)
            root->SetRootWindow(nullptr);
        root = nullptr;
        window = nullptr;
    }

    // A control of 10 x 10 under parent, focusable unless told otherwise
    // (then with a negative tab stop), created (with the key bindings of table, when given).
    RCPtr<KeyTestControl> Node(const RCPtr<LControl>& parent, const wchar_t* name, bool focusable = true,
                               const RCPtr<TQ::LStringTable>& table = nullptr) {
        // All nodes of a test share the fixture's log, so the names in it show the order across
        // controls.
        RCPtr<KeyTestControl> control(new KeyTestControl(parent, name, &offers));
        control->SetBounds({0, 0, 10, 10});
        control->SetNotFocusable(!focusable);
        if (table)
            control->SetStringTable(table);
        control->Create();
        return control;
    }
    // The root control, installed in the window.
    RCPtr<KeyTestControl> Root(const RCPtr<TQ::LStringTable>& table = nullptr) {
        // Replaces the root and window members, so a test that wants a second tree has to call
        // TearDown first.
        root = Node(nullptr, L"root", true, table);
        window = TQTest::FakeRootWindow::Create(&services);
        EXPECT_EQ(root->SetRootWindow(window), S_OK);
        return root;
    }
    // Needs Root() to have run, since it asks the window. The result is null when no control has
    // the focus, and it is meant for comparing, not for keeping.
    LControl* Focused() const { return window->GetFocusControl().Get(); }

    // The clock is declared before the app, which is constructed with it, and so also outlives it.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::FakeRootWindow> window;
    RCPtr<KeyTestControl> root;
    std::vector<std::wstring> offers;
};

// Counts the walks below it that the focus questions make.
class CountingFocusControl : public KeyTestControl {
public:
    CountingFocusControl(const RCPtr<LControl>& parent, const WString& name, int* walks)
        : KeyTestControl(parent, name, nullptr), m_walks(walks) {}
    // Adds one for each call, whoever makes it, and leaves the answer to the base class, so
    // counting does not change where the focus goes.
    bool ContainsFocusableChild() override {
        ++*m_walks;
        return KeyTestControl::ContainsFocusableChild();
    }

private:
    int* m_walks;
};

TEST_F(ControlFocusKeys, FocusingADeepChainWalksEachLevelAFewTimesNotExponentially) {
    auto top = Root();
    int walks = 0;
    RCPtr<LControl> deepest = top;
    // With 16 levels the limit below is 40 * 16 = 640 walks. A cost that grows with the depth
    // stays under it, while one that doubles per level soon passes it.
    constexpr int kDepth = 16;
    for (int level = 0; level < kDepth; ++level) {
        RCPtr<CountingFocusControl> next(
            new CountingFocusControl(deepest, WString(L"level" + std::to_wstring(level)), &walks));
        next->SetBounds({0, 0, 10, 10});
        next->Create();
        deepest = next;
    }
    // Creating the controls may have asked the same question, so the count starts again and covers
    // the SetFocus call alone.
    walks = 0;
    // The focus is asked for at the top and has to be handed down through all 16 levels to the
    // innermost control.
    EXPECT_EQ(top->SetFocus(true), S_OK);
    EXPECT_EQ(Focused(), deepest.Get());
    // Asking "focusable itself, or something inside?" walked every level
    // twice, so the walks doubled with each level: 393,163 here.
    EXPECT_LT(walks, 40 * kDepth) << walks << " walks";
}

TEST_F(ControlFocusKeys, NotFocusableIsInheritedUpToAStop) {
    auto outer = Root();
    outer->SetNotFocusable(true);
    auto middle = Node(outer, L"middle");
    auto leaf = Node(middle, L"leaf");
    // Without an argument only the control's own mark is read. With true the parents are asked as
    // well, so the mark on outer reaches leaf through middle, which has none.
    EXPECT_FALSE(leaf->IsNotFocusable());
    EXPECT_TRUE(leaf->IsNotFocusable(true));
    EXPECT_FALSE(leaf->IsFocusable());
    EXPECT_FALSE(middle->ContainsFocusableChild());

    // From here the mark on outer ends at middle. Nothing is changed on leaf itself, yet it
    // becomes focusable, and middle turns into a container that has somewhere to hand the focus.
    middle->SetStopsNotFocusableInheritance(true);
    EXPECT_FALSE(leaf->IsNotFocusable(true));
    EXPECT_TRUE(leaf->IsFocusable());
    EXPECT_TRUE(middle->ContainsFocusableChild());
    EXPECT_FALSE(middle->IsFocusable()) << "a container with a focusable child hands the focus on";
    EXPECT_EQ(middle->SetFocus(true), S_OK);
    EXPECT_EQ(Focused(), leaf.Get());
    EXPECT_TRUE(middle->ContainsFocus());
    EXPECT_TRUE(outer->ContainsFocus()) << "not focusable itself, but the focus is inside";
}

TEST_F(ControlFocusKeys, TabWrapsInsideAContainerAndMovesOnPastItsEnd) {
    auto top = Root();
    auto box = Node(top, L"box");
    auto a = Node(box, L"a"), b = Node(box, L"b"), c = Node(box, L"c");
    auto after = Node(top, L"after");
    // The focus starts on c, the last of the three in the box, so that the next Tab meets the end
    // of the container.
    ASSERT_EQ(c->SetFocus(true), S_OK);
    ASSERT_EQ(Focused(), c.Get());
    EXPECT_TRUE(box->ContainsFocus());
    EXPECT_TRUE(top->ContainsFocus());

    // A real Tab (flag 1) wraps around the container.
    c->OnKey(KeyRecord(PressedKey(kTabKey)));
    EXPECT_EQ(Focused(), a.Get());
    EXPECT_TRUE(a->HasFocus());
    EXPECT_FALSE(c->HasFocus());
    a->OnKey(KeyRecord(PressedKey(kTabKey, KeyCode::kModShift)));
    EXPECT_EQ(Focused(), c.Get()) << "Shift+Tab from the first goes to the last";
    // Away from the ends Shift+Tab simply goes one back, from c to b.
    c->OnKey(KeyRecord(PressedKey(kTabKey, KeyCode::kModShift)));
    EXPECT_EQ(Focused(), b.Get());

    // A record with flag 0 at the end of the container moves on to the next one.
    c->SetFocus(true);
    // The same key from the same control went to a above. Only the flag differs, and now the focus
    // leaves the box for after.
    c->OnKey(KeyRecord(PressedKey(kTabKey), 0));
    EXPECT_EQ(Focused(), after.Get());
    EXPECT_FALSE(box->ContainsFocus());
    EXPECT_TRUE(top->ContainsFocus());
}

TEST_F(ControlFocusKeys, CtrlTabLeavesTheContainer) {
    auto top = Root();
    auto before = Node(top, L"before");
    auto box = Node(top, L"box");
    auto a = Node(box, L"a"), b = Node(box, L"b");
    auto after = Node(top, L"after");
    a->SetFocus(true);
    // b is still to come inside the box, but Ctrl+Tab skips it and goes to the box's next sibling.
    a->OnKey(KeyRecord(PressedKey(kTabKey, KeyCode::kModControl)));
    EXPECT_EQ(Focused(), after.Get());
    after->SetFocus(true);
    b->SetFocus(true);
    // The way back starts on b, so a plain step back would end on a. With Ctrl held it leaves the
    // box and lands on before.
    b->OnKey(KeyRecord(PressedKey(kTabKey, KeyCode::kModControl | KeyCode::kModShift)));
    EXPECT_EQ(Focused(), before.Get()) << "Ctrl+Shift+Tab goes back";
}

TEST_F(ControlFocusKeys, TabOrderQueries) {
    auto top = Root();
    auto first = Node(top, L"first"), second = Node(top, L"second");
    auto label = Node(top, L"label", false);
    auto hidden = Node(top, L"hidden");
    hidden->SetVisible(false);
    // A child of first and so a grandchild of top: a control deeper in the tree does not count as
    // a child in the tab order.
    auto stranger = Node(first, L"stranger");
    EXPECT_EQ(top->GetNextTabChild(stranger.Get(), false), nullptr) << "not a child";
    EXPECT_EQ(top->GetNextTabChild(nullptr, false), nullptr);
    // Focusability plays no part; the hidden child is passed over.
    EXPECT_EQ(top->GetNextTabChild(second.Get(), false), label.Get());
    EXPECT_EQ(top->GetNextTabChild(label.Get(), true), second.Get());

    // Not focusable: tab stop -1, sorted before the others.
    EXPECT_EQ(label->GetLayout()->tabStop, -1);
    // A second control with a negative tab stop. Both sort ahead of first, but the index counts
    // from the first control without one, so first stays at 0 and second at 1, while label itself
    // answers -1.
    auto other = Node(top, L"other", false);
    EXPECT_EQ(label->GetTabIndex(), -1);
    EXPECT_EQ(first->GetTabIndex(), 0) << "the two leading labels do not count";
    EXPECT_EQ(second->GetTabIndex(), 1);
    EXPECT_EQ(top->GetTabIndex(), 0) << "no parent";
    // first holds the focusable stranger and would hand the focus on, yet it is the direct child
    // that is returned, not the control inside it.
    EXPECT_EQ(top->GetFirstFocusableChild(), first.Get());
    EXPECT_EQ(top->GetLastFocusableChild(), second.Get()) << "the last, hidden child is passed over";
}

TEST_F(ControlFocusKeys, ATabStopFlipsSignWithTheMark) {
    auto top = Root();
    RCPtr<KeyTestControl> control(new KeyTestControl(top, L"c", nullptr));
    control->Create();
    ASSERT_EQ(control->GetLayout()->tabStop, 0);
    // The answer tells whether anything changed: S_OK when the mark or the sign had to be altered,
    // S_FALSE when both already agree, as in the second call.
    EXPECT_EQ(control->SetNotFocusable(true), S_OK) << "marked already, but the sign disagreed";
    EXPECT_EQ(control->GetLayout()->tabStop, -1);
    EXPECT_EQ(control->SetNotFocusable(true), S_FALSE);
    EXPECT_EQ(control->SetNotFocusable(false), S_OK);
    // Taking the mark off gives 1 and not the 0 the control began with.
    EXPECT_EQ(control->GetLayout()->tabStop, 1);
    // Writes the tab stop directly. The mark then only turns the sign, 4 to -4, so the control's
    // place in the order is not lost.
    control->EditLayout()->tabStop = 4;
    control->SetNotFocusable(true);
    EXPECT_EQ(control->GetLayout()->tabStop, -4);
}

TEST_F(ControlFocusKeys, DisablingOrHidingTheFocusedControlMovesTheFocusToItsParent) {
    auto top = Root();
    auto box = Node(top, L"box");
    auto only = Node(box, L"only");
    ASSERT_EQ(only->SetFocus(true), S_OK);

    // With its only child disabled, box has no focusable control inside and can hold the focus
    // itself. Once the child can take it again, box hands it back. Hiding and marking as not
    // focusable run through the same two steps.
    only->SetEnabled(false);
    EXPECT_EQ(Focused(), box.Get());
    EXPECT_TRUE(box->HasFocus());
    EXPECT_FALSE(only->HasOrContainsFocus());
    only->SetEnabled(true);
    EXPECT_EQ(Focused(), only.Get()) << "enabled inside a parent that has the focus";

    only->SetVisible(false);
    EXPECT_EQ(Focused(), box.Get());
    only->SetVisible(true);
    EXPECT_EQ(Focused(), only.Get());

    only->SetNotFocusable(true);
    EXPECT_EQ(Focused(), box.Get());
    only->SetNotFocusable(false);
    EXPECT_EQ(Focused(), only.Get());
}

// The control that had the focus when the window went away can no longer
// take it when the window comes back (hidden or disabled meanwhile): the
// tree takes the focus as at the start, so that the keys go somewhere.
TEST_F(ControlFocusKeys, AWindowWhoseLastFocusCannotTakeItGivesItToItsTree) {
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden ? "hidden" : "disabled");
        auto top = Root();
        auto first = Node(top, L"first");
        auto field = Node(top, L"field");
        // Tells the window which tree it has, so that RestoreFocus has somewhere to look when the
        // remembered control cannot be used.
        ASSERT_EQ(window->SetRootControl(top), S_OK);
        ASSERT_EQ(field->SetFocus(true), S_OK);
        // Losing the focus makes the window remember field. The field is hidden or disabled only
        // afterwards, while the window is without focus.
        window->OnFocusLost();
        ASSERT_EQ(window->GetLastFocusControl().Get(), field.Get());
        if (hidden)
            field->SetVisible(false);
        else
            field->SetEnabled(false);
        // first comes before field in the tab order, so it is the one that gets the focus when the
        // tree takes it from the start.
        window->RestoreFocus();
        EXPECT_EQ(Focused(), first.Get())
            << "the keys go to " << (Focused() ? Focused()->GetName().ToStdString() : "no control");
        // The window lets go of the tree before the teardown drops both, so the second round
        // begins with a new root and a new window.
        window->SetRootControl(nullptr);
        TearDown();
    }
}

// A press gives the focus to the control pressed when it takes the focus
// itself. A press on a container's own space, or on a caption in it that
// takes no focus, is no choice of the container's first field: the focus
// stays where it was, also inside a container that holds it. Tab still
// hands the focus into a container.
TEST_F(ControlFocusKeys, APressWhereNoControlTakesTheFocusLeavesItWhereItWas) {
    auto top = Root();
    auto name = Node(top, L"name");
    auto card = Node(top, L"card");
    auto caption = Node(card, L"caption", false);
    auto first = Node(card, L"first");
    auto second = Node(card, L"second");
    // Hands a left press at (2, 2) straight to the given control. No hit test takes part, so each
    // row decides for itself which control is pressed.
    const auto press = [](LControl& control) {
        RCPtr<TQ::LMouseButtonParam> record;
        TQ::LMouseButtonParam::Create(record, TQ::LMouseButtonParam::kLeft, {2, 2}, 0, false, 0);
        control.OnMouseDown(record);
    };
    const struct {
        const char* name;
        LControl* focusedBefore;
        LControl* pressed;
        LControl* focusedAfter;
    } cases[] = {
        {"the card's own space", name.Get(), card.Get(), name.Get()},
        {"a caption in the card", name.Get(), caption.Get(), name.Get()},
        {"the window's own space", name.Get(), top.Get(), name.Get()},
        {"a field in the card", name.Get(), second.Get(), second.Get()},
        {"the space of the card that holds the focus", second.Get(), card.Get(), second.Get()},
        {"a caption in the card that holds the focus", second.Get(), caption.Get(), second.Get()},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The focus is set anew for each row, so a row does not depend on where the one before
        // left it.
        ASSERT_EQ(test.focusedBefore->SetFocus(true), S_OK);
        press(*test.pressed);
        EXPECT_EQ(Focused(), test.focusedAfter);
        EXPECT_TRUE(test.focusedAfter->HasFocus());
    }
    name->SetFocus(true);
    // The counterpart of the presses: the card comes after name, and Tab passes over the caption,
    // which takes no focus, to first.
    name->OnKey(KeyRecord(PressedKey(kTabKey)));
    EXPECT_EQ(Focused(), first.Get()) << "Tab goes into the card, to its first field";
}

TEST_F(ControlFocusKeys, AFocusedControlThatRefusesKeepsTheFocus) {
    auto top = Root();
    auto text = Node(top, L"text"), other = Node(top, L"other");
    ASSERT_EQ(text->SetFocus(true), S_OK);
    text->releases = false;
    // A refused change must leave nothing half done: the window and both controls still agree that
    // text has the focus.
    EXPECT_EQ(other->SetFocus(true), E_FAIL);
    EXPECT_EQ(Focused(), text.Get());
    EXPECT_TRUE(text->HasFocus());
    EXPECT_FALSE(other->HasFocus());
    text->releases = true;
    EXPECT_EQ(other->SetFocus(true), S_OK);
    EXPECT_EQ(Focused(), other.Get());
    EXPECT_FALSE(text->HasFocus());
}

TEST_F(ControlFocusKeys, OwnBindingsFireBeforeOnKeyDownAndWantsTabKeepsTab) {
    auto top = Root();
    auto control = Node(top, L"control", true, KeyTable({{L"LHK.NID_W42_OWN_ACTION", L"VKEY_F5"}}));
    auto sibling = Node(top, L"sibling");
    // A binding only names a notification. The handler registered here is what answers it and
    // writes it into seen.
    ASSERT_EQ(control->RegisterAnySender(TQTest::RecordingControl::RecordHandler(), L"NID_W42_OWN_ACTION"),
              S_OK);
    control->SetFocus(true);
    EXPECT_TRUE(control->HasKeyBindings(L"NID_W42_OWN_ACTION"));
    EXPECT_EQ(control->GetKeyBinding(L"NID_W42_OWN_ACTION"), PressedKey(kF5Key));
    // A notification without a binding gives a key with this code, so callers can tell it from a
    // bound key.
    EXPECT_EQ(control->GetKeyBinding(L"NID_W42_NONE").code, 0x80000000u);

    EXPECT_EQ(control->OnKey(KeyRecord(PressedKey(kF5Key))), S_OK);
    EXPECT_EQ(control->seen, std::vector<std::wstring>{L"NID_W42_OWN_ACTION"});
    EXPECT_TRUE(control->keysDown.empty()) << "the binding consumed the key";

    // Tab now goes to OnKeyDown like other keys and gets its S_FALSE back. The count is 1 because
    // the F5 before was consumed by the binding and never arrived there.
    control->SetWantsTab(true);
    EXPECT_EQ(control->OnKey(KeyRecord(PressedKey(kTabKey))), S_FALSE);
    EXPECT_EQ(control->keysDown.size(), 1u);
    EXPECT_EQ(Focused(), control.Get()) << "a control that wants Tab keeps it";
    control->SetWantsTab(false);
    control->OnKey(KeyRecord(PressedKey(kTabKey)));
    EXPECT_EQ(Focused(), sibling.Get());
}

TEST_F(ControlFocusKeys, SiblingsAreOfferedAKeyNearestFirstAndNeverItsOrigin) {
    auto top = Root();
    // Binds F12 while the test presses F5, so none of these children takes the key and the offer
    // runs through all of them.
    const RCPtr<TQ::LStringTable> table = KeyTable({{L"LHK.NID_W42_UNUSED", L"VKEY_F12"}});
    auto lead = Node(top, L"lead", false, table);
    std::vector<RCPtr<KeyTestControl>> children;
    for (const wchar_t* name : {L"c0", L"c1", L"c2", L"c3", L"c4"})
        children.push_back(Node(top, name, true, table));
    children[2]->SetFocus(true);
    offers.clear();
    // From c2 the offer goes back over c1 and c0, continues from the end with c4 and c3, and comes
    // last to lead, which has a negative tab stop.
    EXPECT_EQ(children[2]->OnKey(KeyRecord(PressedKey(kF5Key))), S_FALSE);
    EXPECT_EQ(offers, (std::vector<std::wstring>{L"c1", L"c0", L"c4", L"c3", L"lead"}));

    // A sibling whose bindings take the key ends the offer there.
    auto taker = Node(top, L"taker", true, KeyTable({{L"LHK.NID_W42_TAKEN", L"VKEY_F5"}}));
    taker->RegisterAnySender(TQTest::RecordingControl::RecordHandler(), L"NID_W42_TAKEN");
    offers.clear();
    EXPECT_EQ(children[2]->OnKey(KeyRecord(PressedKey(kF5Key))), S_OK);
    EXPECT_EQ(offers, (std::vector<std::wstring>{L"c1", L"c0", L"taker"}));
    EXPECT_EQ(taker->seen, std::vector<std::wstring>{L"NID_W42_TAKEN"});
}

// Each child binds a key of its own. The parent holds no registration for
// any of them, and a key reaches the children the parent has when it is
// pressed: one made after the focus was set takes its key, one taken out of
// the parent, closed, hidden or disabled takes none.
TEST_F(ControlFocusKeys, SiblingKeysReachTheParentsChildrenOfNowWithoutARegistrationPerChild) {
    enum class Fate { Kept, TakenOut, Closed, Hidden, Disabled, MadeLater };
    const struct {
        const wchar_t* name;
        const wchar_t* shortcut;
        uint32_t virtualKey;
        Fate fate;
    } rows[] = {
        {L"kept", L"VKEY_F5", 0x74, Fate::Kept},         {L"takenOut", L"VKEY_F6", 0x75, Fate::TakenOut},
        {L"closed", L"VKEY_F7", 0x76, Fate::Closed},     {L"hidden", L"VKEY_F8", 0x77, Fate::Hidden},
        {L"disabled", L"VKEY_F9", 0x78, Fate::Disabled}, {L"later", L"VKEY_F10", 0x79, Fate::MadeLater},
    };
    auto top = Root();
    auto focused = Node(top, L"focused");
    // For the row "kept" this binds F5 to NID_KEYED_kept and registers a handler for it, so an
    // entry in seen proves that this child's own key arrived.
    const auto make = [&](const auto& row) {
        const std::wstring notice = std::wstring(L"NID_KEYED_") + row.name;
        const std::wstring binding = L"LHK." + notice;
        auto control = Node(top, row.name, true, KeyTable({{binding.c_str(), row.shortcut}}));
        EXPECT_EQ(control->RegisterAnySender(TQTest::RecordingControl::RecordHandler(), notice.c_str()),
                  S_OK);
        return control;
    };
    std::vector<RCPtr<KeyTestControl>> made;
    // The child made later gets an empty place, which keeps the indexes of made and rows in step.
    for (const auto& row : rows)
        made.push_back(row.fate == Fate::MadeLater ? nullptr : make(row));
    EXPECT_EQ(top->TQ::LNotificationDistributor::GetRegistrationCount(), 0)
        << "five children with keys, not one registration each";
    // The focus is set before the children change, so nothing prepared at this moment may decide
    // who gets a key later.
    focused->SetFocus(true);
    for (size_t i = 0; i < std::size(rows); ++i) {
        switch (rows[i].fate) {
        case Fate::TakenOut:
            // The list still holds a reference, so seen can be read after the child has left its
            // parent.
            EXPECT_EQ(made[i]->SetParent(nullptr), S_OK);
            break;
        case Fate::Closed:
            made[i]->Close();
            break;
        case Fate::Hidden:
            made[i]->SetVisible(false);
            break;
        case Fate::Disabled:
            made[i]->SetEnabled(false);
            break;
        case Fate::MadeLater:
            made[i] = make(rows[i]);
            break;
        case Fate::Kept:
            break;
        }
    }
    // Each child's key is pressed once in focused. F5 for kept and F10 for later answer S_OK with
    // one entry in seen, the other four S_FALSE with none.
    for (size_t i = 0; i < std::size(rows); ++i) {
        const bool reaches = rows[i].fate == Fate::Kept || rows[i].fate == Fate::MadeLater;
        EXPECT_EQ(focused->OnKey(KeyRecord(PressedKey(rows[i].virtualKey))), reaches ? S_OK : S_FALSE)
            << rows[i].shortcut;
        EXPECT_EQ(made[i]->seen.size(), reaches ? 1u : 0u) << rows[i].name;
    }
    EXPECT_EQ(top->TQ::LNotificationDistributor::GetRegistrationCount(), 0);
}

TEST_F(ControlFocusKeys, AKeyNoControlTakesGoesToTheWindowThenTheApplication) {
    auto top = Root();
    auto control = Node(top, L"control");
    control->SetFocus(true);
    app.GetHotKeyManager().GetBindings().AddBinding(PressedKey(0x76), L"NID_W42_APP_KEY");
    // 0x77 is bound in the window and in the application under different names, which shows who is
    // asked first. 0x76 is bound in the application only.
    window->GetHotKeyManager().GetBindings().AddBinding(PressedKey(0x77), L"NID_W42_WINDOW_KEY");
    app.GetHotKeyManager().GetBindings().AddBinding(PressedKey(0x77), L"NID_W42_SHADOWED_KEY");
    const auto recorder = TQTest::NotificationRecorder::Create();
    const auto& center = app.GetNotificationRuntime().GetApplicationCenter();
    recorder->RegisterNotification(center.Get(), L"NID_W42_APP_KEY");
    recorder->RegisterNotification(center.Get(), L"NID_W42_SHADOWED_KEY");

    EXPECT_EQ(control->OnKey(KeyRecord(PressedKey(0x76))), S_OK);
    EXPECT_EQ(control->OnKey(KeyRecord(PressedKey(0x77))), S_OK) << "the window's manager took it";
    // The recorder is read only after the pump, which delivers what was posted. One entry for two
    // keys means that the application's binding for 0x77 did not fire.
    app.PumpNotifications(false);
    ASSERT_EQ(recorder->Count(), 1u);
    const auto posted = recorder->Named(L"NID_W42_APP_KEY");
    ASSERT_EQ(posted.size(), 1u);
    // The notification carries the key record as its parameter, so a receiver can tell which key
    // was pressed.
    const auto* record = dynamic_cast<const LKeyParam*>(posted[0].param.Get());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetKey(), PressedKey(0x76));
    // The control's own OnKeyDown saw both keys before the managers did.
    EXPECT_EQ(control->keysDown.size(), 2u);
    EXPECT_EQ(control->OnKey(KeyRecord(PressedKey(0x78))), S_FALSE) << "bound nowhere";
    recorder->UnregisterAll();
}

} // namespace
