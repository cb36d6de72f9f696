// The tab control: the first tab in focus order at creation, a click's
// notices and pages, listeners that refuse or redirect (and one that would
// never stop), the selected tab clicked again, a control without pages, an
// unknown name, and a change of skin.
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Containers {
namespace {

// Checks which tab a tab control selects, the notices it sends on the way, and where pages,
// buttons and focus end up. A TabTree builds buttons and pages of the same names, opens the window
// and only then connects a recorder, so the selection made at creation is not recorded. Tests
// click or call SelectTab, then compare State for the outcome and Notices for the order of events,
// while Listen lets them change the target. Two orders matter: tab indexes count children, but a
// listener's redirect counts in focus order. The initializer here installs the graphics
// environment as the program starts.
[[maybe_unused]] const bool kTabGraphics = InstallGraphicsEnvironment();

using TQ::LTabBecomingUnselectedParams;
using TQ::LTabControl;

// "tabs" (300 x 250) on a ground: "buttonHolder" with the radio buttons
// "controls", "drums", "favorites" and "sequencer" (child order, by name)
// whose tab stops put them in the focus order controls, drums, sequencer,
// favorites; and "pageHolder" with a page of each name (or none).
struct TabTree {
    // asRoot: the tab control is the window's root control "main".
    explicit TabTree(bool withPages = true, bool asRoot = false) {
        RegisterContainerClasses(harness);
        const std::vector<CreateParam> radio = {BasicControls::kAutoValueSet, BasicControls::kIsRadio};
        const char* names[] = {"controls", "drums", "favorites", "sequencer"};
        // Child 2 has stop 4 and child 3 has stop 3, so the focus order is children 0, 1, 3, 2. A
        // mix-up of the two kinds of index shows on the last two tabs.
        const int32_t tabStops[] = {1, 2, 4, 3};
        std::string buttons;
        std::string pages;
        // Button i starts at (10 + 70 * i, 5) and is 60 x 20, so its middle is (40 + 70 * i, 15).
        // ButtonAt repeats these numbers and must change with them.
        for (int32_t i = 0; i < 4; ++i) {
            buttons +=
                (i == 0 ? "" : ", ") + WithTabStop(SubControl(names[i], "Framework.Button", "Arrow",
                                                              10 + 70.0 * i, 5, 60, 20, CreateParams(radio)),
                                                   tabStops[i]);
            // A page bears its button's name, and that name is what links the two.
            pages += (i == 0 ? "" : ", ") + SubControl(names[i], "Test.Ground", "Page", 0, 0, 300, 200);
        }
        std::string holders = SubControl("buttonHolder", "Framework.Panel", "Buttons", 0, 0, 300, 30);
        // Without pages the holder itself is absent, not just empty.
        if (withPages)
            holders += ", " + SubControl("pageHolder", "Framework.Panel", "Pages", 0, 40, 300, 200);
        const std::string skins =
            ScrollViewSkinJson("Framework.TabControl", "Tabs", holders, false, "PanelLook") +
            ScrollViewSkinJson("Framework.Panel", "Buttons", buttons, false, "PanelLook") +
            ScrollViewSkinJson("Framework.Panel", "Pages", pages, false, "PanelLook") +
            PlainSkinJson("Test.Ground", "Page", "Page");
        std::string error;
        const std::string descriptor =
            asRoot ? RootedDescriptor("Framework.TabControl", "Tabs", 300, 250, skins)
                   : ContainerDescriptor(
                         300, 300, SubControl("tabs", "Framework.TabControl", "Tabs", 0, 0, 300, 250), skins);
        EXPECT_EQ(harness.LoadDescriptor(descriptor, &error), S_OK) << error;
        EXPECT_TRUE(harness.Open(L"main"));
        // As the root, the control is found by the empty path.
        tabs = harness.FindAs<LTabControl>(asRoot ? L"" : L"tabs");
        EXPECT_TRUE(tabs);
        recorder = NotificationRecorder::Create();
        for (const wchar_t* id :
             {L"NID_TAB_BUTTON_CLICKED", L"NID_TAB_BECOMING_UNSELECTED", L"NID_TAB_SELECTED"})
            recorder->RegisterNotification(tabs.Get(), id);
    }
    // Runs before the members are destroyed, so both are disconnected while the tab control and
    // its window still exist. The listener is null unless Listen was called.
    ~TabTree() {
        recorder->UnregisterAll();
        if (listener)
            listener->UnregisterAll();
    }
    // A listener of "NID_TAB_BECOMING_UNSELECTED" that sets the new index.
    void Listen(std::function<void(LTabBecomingUnselectedParams&)> act) {
        // The callback is copied into the listener, since it is used long after this call returns.
        // It gets the notice's own parameters by reference, so the tab control can read the index
        // it writes.
        listener = NoticeListener::Create([act](const TQ::RCPtr<TQ::LNotification>& notification) {
            if (auto* change = dynamic_cast<LTabBecomingUnselectedParams*>(notification->GetParam().Get()))
                act(*change);
        });
        listener->RegisterNotification(tabs.Get(), L"NID_TAB_BECOMING_UNSELECTED");
    }
    // The middle of the button at child index i, in the window.
    static TQ::PointT<int32_t> ButtonAt(int32_t i) { return {40 + 70 * i, 15}; }
    // Per tab, child order: which pages show (+) and which buttons are on (*), child order.
    std::string State() const {
        // Each tab adds two marks: "-.-.-.+*" means that only the fourth page shows and only its
        // button is on.
        std::string text;
        for (int32_t i = 0; i < tabs->GetTabCount(); ++i) {
            const TQ::RCPtr<TQ::LControl> page =
                tabs->GetPageHolder() ? tabs->GetPageHolder()->FindChildByName(tabs->GetTabName(i)) : nullptr;
            // A missing holder or a missing page reads as hidden.
            text += page && page->GetLayout()->visible ? "+" : "-";
            text += tabs->GetTabButtonAt(i)->GetValue() >= 0.5 ? "*" : ".";
        }
        return text;
    }
    // The notices in order, as "clicked <button>", "leaving <from> for
    // <to>", "selected <page>".
    std::vector<std::string> Notices() const {
        // The text is made when this is called, from the parameters the entries hold. An index
        // that a listener has written over therefore appears in its new form.
        std::vector<std::string> lines;
        for (const NotificationRecorder::Entry& entry : recorder->Entries()) {
            const std::wstring id = TQ::GetNotificationName(entry.id).ToStdWString();
            // Both the button of a click and the page of a selection are controls. The leaving
            // notice carries its own kind of parameters, so this is null there and the name goes
            // unused.
            const auto* control = dynamic_cast<const TQ::LControl*>(entry.param.Get());
            const std::string name = control ? control->GetName().ToNarrowString().ToStdString() : "null";
            if (id == L"NID_TAB_BUTTON_CLICKED") {
                lines.push_back("clicked " + name);
            } else if (id == L"NID_TAB_SELECTED") {
                lines.push_back("selected " + name);
            } else {
                // Used without a null check. That rests on the recorder being registered for three
                // notices, two of which are handled above; a fourth would need its own branch.
                const auto* change = dynamic_cast<const LTabBecomingUnselectedParams*>(entry.param.Get());
                lines.push_back("leaving " + std::to_string(change->currentIndex) + " for " +
                                std::to_string(change->newIndex));
            }
        }
        return lines;
    }

    ControlHarness harness;
    TQ::RCPtr<LTabControl> tabs;
    TQ::RCPtr<NotificationRecorder> recorder;
    TQ::RCPtr<NoticeListener> listener;
};

TEST(TabControl, TheFirstTabInFocusOrderIsSelectedAndEveryPageMade) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    EXPECT_EQ(tree.tabs->GetTabCount(), 4);
    EXPECT_EQ(tree.tabs->GetSelectedTabName(), L"controls");
    EXPECT_EQ(tree.tabs->GetSelectedIndex(), 0);
    EXPECT_EQ(tree.tabs->GetSelectedPage()->GetName(), L"controls");
    // The first page shows while all four buttons are off: selection at creation does not turn the
    // button on.
    EXPECT_EQ(tree.State(), "+.-.-.-.") << "no button was clicked";
    // The result is the child index 3, although "sequencer" comes third in focus order.
    EXPECT_EQ(tree.tabs->FindTab(L"sequencer"), 3);
    EXPECT_EQ(tree.tabs->FindTab(L"nothing"), -1);
    EXPECT_EQ(tree.tabs->GetTabName(7), L"");
    EXPECT_FALSE(tree.tabs->GetTabButtonAt(-1));
    EXPECT_FALSE(tree.tabs->GetPage(L"nothing"));
}

TEST(TabControl, AClickSelectsTheTabItsPageShowsAndItsButtonKeepsTheFocus) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    // The leaving notice gives child indexes, 0 for "controls" and 3 for "sequencer", and comes
    // before the page's selected notice.
    tree.harness.Click(TabTree::ButtonAt(3));
    EXPECT_EQ(tree.Notices(),
              (std::vector<std::string>{"clicked sequencer", "leaving 0 for 3", "selected sequencer"}));
    EXPECT_EQ(tree.tabs->GetSelectedTabName(), L"sequencer");
    EXPECT_EQ(tree.State(), "-.-.-.+*");
    EXPECT_EQ(tree.harness.Window().GetFocusControl().Get(), tree.tabs->GetTabButton(L"sequencer").Get())
        << "the keys stay on the tab, not in its page";
}

TEST(TabControl, AListenerThatKeepsTheCurrentTabRefusesTheChange) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    // Clicked before the listener is connected, and its notices are cleared, so the record below
    // holds just the refused change.
    tree.harness.Click(TabTree::ButtonAt(0));
    tree.Listen([](LTabBecomingUnselectedParams& change) { change.newIndex = change.currentIndex; });
    tree.recorder->Clear();
    tree.harness.Click(TabTree::ButtonAt(2));
    EXPECT_EQ(tree.tabs->GetSelectedTabName(), L"controls");
    EXPECT_EQ(tree.State(), "+*-.-.-.") << "the clicked button off again, the current one on";
    // The 2 asked for reads as 0 because the listener wrote over it. A refusal still ends in a
    // selected notice, for the tab that stays.
    EXPECT_EQ(tree.Notices(),
              (std::vector<std::string>{"clicked favorites", "leaving 0 for 0", "selected controls"}));
    EXPECT_EQ(tree.harness.Window().GetFocusControl().Get(), tree.tabs->GetTabButton(L"controls").Get())
        << "the tab selected";
}

TEST(TabControl, AListenersRedirectCountsTheFocusOrder) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    // Leaving for "drums", it asks for index 3: the fourth in focus order,
    // "favorites" (the fourth child is "sequencer").
    tree.Listen([](LTabBecomingUnselectedParams& change) {
        // Only the change to "drums" is redirected. The next notice asks about child 2, which
        // passes untouched and ends the redirecting.
        if (change.newIndex == 1)
            change.newIndex = 3;
    });
    tree.harness.Click(TabTree::ButtonAt(1));
    EXPECT_EQ(tree.tabs->GetSelectedTabName(), L"favorites");
    // The first leaving line shows 3, the focus index the listener wrote. The second shows 2, the
    // child index of "favorites" that it led to.
    EXPECT_EQ(tree.Notices(), (std::vector<std::string>{"clicked drums", "leaving 0 for 3", "leaving 0 for 2",
                                                        "selected favorites"}));
    EXPECT_EQ(tree.State(), "-.-.+*-.") << "the buttons show the tab selected";
    EXPECT_EQ(tree.harness.Window().GetFocusControl().Get(), tree.tabs->GetTabButton(L"favorites").Get());
}

TEST(TabControl, AListenerThatRedirectsForeverIsCutOff) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    // Leaving for "sequencer" (child 3), it asks for focus order 2, which is
    // "sequencer" again: each redirect asks for the same change.
    tree.Listen([](LTabBecomingUnselectedParams& change) {
        if (change.newIndex == 3)
            change.newIndex = 2;
    });
    // Focus index 2 leads back to child 3, so the listener would answer the same way each time.
    // The control gives up with E_FAIL, and the selection, pages and buttons stay as they were.
    EXPECT_EQ(tree.tabs->SelectTab(L"sequencer"), E_FAIL);
    EXPECT_EQ(tree.tabs->GetSelectedTabName(), L"controls");
    EXPECT_EQ(tree.State(), "+.-.-.-.");
}

TEST(TabControl, ClickingTheSelectedTabSelectsItAgainWithoutLeavingIt) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    tree.harness.Click(TabTree::ButtonAt(3));
    // Puts the focus on another button without selecting its tab. Otherwise the focus would
    // already be where the last check looks for it.
    ASSERT_EQ(tree.tabs->GetTabButton(L"controls")->SetFocus(true), S_OK);
    tree.recorder->Clear();
    tree.harness.Click(TabTree::ButtonAt(3));
    // There is no leaving notice, so a listener cannot refuse or redirect this click.
    EXPECT_EQ(tree.Notices(), (std::vector<std::string>{"clicked sequencer", "selected sequencer"}));
    EXPECT_EQ(tree.State(), "-.-.-.+*");
    EXPECT_EQ(tree.harness.Window().GetFocusControl().Get(), tree.tabs->GetTabButton(L"sequencer").Get())
        << "the tab took the focus again";
}

TEST(TabControl, WithoutPagesEverySelectionFails) {
    TabTree tree(false);
    ASSERT_TRUE(tree.tabs) << "the control is made all the same";
    // The name is a known one, so the result is E_FAIL and not the E_INVALIDARG of an unknown
    // name.
    EXPECT_EQ(tree.tabs->SelectTab(L"controls"), E_FAIL);
    EXPECT_EQ(tree.tabs->SelectTabAt(0), E_FAIL);
    EXPECT_EQ(tree.tabs->GetSelectedIndex(), -1);
    EXPECT_FALSE(tree.tabs->GetSelectedPage());
    tree.harness.Click(TabTree::ButtonAt(1));
    EXPECT_TRUE(tree.Notices().empty()) << "its buttons' clicks are not routed";
}

TEST(TabControl, AnUnknownNameChangesNothing) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    tree.harness.Click(TabTree::ButtonAt(2));
    tree.recorder->Clear();
    EXPECT_EQ(tree.tabs->SelectTab(L"nothing"), E_INVALIDARG);
    EXPECT_EQ(tree.tabs->SelectTab(L""), E_INVALIDARG);
    // With four tabs the valid indexes are 0 to 3. A bad index gives E_FAIL, a bad name
    // E_INVALIDARG.
    EXPECT_EQ(tree.tabs->SelectTabAt(4), E_FAIL);
    EXPECT_EQ(tree.tabs->SelectTabAt(-1), E_FAIL);
    EXPECT_EQ(tree.tabs->GetSelectedTabName(), L"favorites");
    EXPECT_EQ(tree.State(), "-.-.+*-.") << "every page as it was";
    EXPECT_TRUE(tree.Notices().empty());
}

TEST(TabControl, AChangeOfSkinKeepsTheSelectedTab) {
    TabTree tree;
    ASSERT_TRUE(tree.tabs);
    tree.harness.Click(TabTree::ButtonAt(3));
    EXPECT_EQ(tree.harness.Factory().ApplyControlDescriptor(tree.harness.Root()), S_OK);
    EXPECT_EQ(tree.harness.Find(L"tabs").Get(), tree.tabs.Get());
    EXPECT_EQ(tree.tabs->GetSelectedTabName(), L"sequencer");
    // Keeps the page marks and drops the button marks, so this test says nothing about which
    // button is on after the change.
    std::string pages;
    for (const char mark : tree.State())
        if (mark == '+' || mark == '-')
            pages += mark;
    EXPECT_EQ(pages, "---+") << "only its page shows";
}

TEST(TabControl, ARootTabControlThatShowsGivesTheFocusToItsPage) {
    TabTree tree(true, true);
    ASSERT_TRUE(tree.tabs);
    ASSERT_EQ(tree.harness.Root().Get(), tree.tabs.Get());
    tree.tabs->SelectTab(L"drums");
    tree.tabs->SetVisible(false);
    // Done while the control is hidden, so the focus is away from the page before it shows again.
    // The next line makes sure of that, as the final check would otherwise prove nothing.
    tree.tabs->GetTabButton(L"controls")->SetFocus(true);
    ASSERT_NE(tree.harness.Window().GetFocusControl().Get(), tree.tabs->GetPage(L"drums").Get());
    // Showing the control is what moves the focus, to the page of the selected tab and not to its
    // button as after a click.
    tree.tabs->SetVisible(true);
    EXPECT_EQ(tree.harness.Window().GetFocusControl().Get(), tree.tabs->GetPage(L"drums").Get());
}

} // namespace
} // namespace TQTest::Containers
