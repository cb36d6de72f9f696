// The panel: Tab and Shift+Tab through nested panels (leaving them, wrapping
// inside them, into containers from either end), Ctrl+Tab and the ends of
// the tree passed up, hot keys up to the application's, and keys the parent
// offers its children relayed to the panel's own.
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Containers {
namespace {

[[maybe_unused]] const bool kPanelGraphics = InstallGraphicsEnvironment();

using TQ::LPanel;

// The control above the panels: it takes whatever Tab reaches it and notes
// the key and the path it came along ("Ctrl+VKEY_TAB: b1 b outer").
class NavigationTop : public TQ::LControl {
public:
    using LControl::LControl;
    HRESULT HandleNavigationKey(const TQ::RCPtr<TQ::LKeyParam>& key) override {
        std::wstring line = std::wstring(key->ToString().GetString()) + L":";
        const TQ::RCPtrArray<TQ::LControl>& path = key->GetTargets();
        for (uint32_t i = 0; i < path.GetCount(); ++i)
            line += L" " + std::wstring((*path.GetAt(i))->GetName().GetString());
        reached.push_back(line);
        return S_OK;
    }
    std::vector<std::wstring> reached;
};

// main / top (NavigationTop) / outer (panel): button "a", panel "b"
// (buttons "b1", "b2"; "b2" binds F5 to "NID_B2_KEY"), button "c", panel "d"
// (a label "d1" only, not focusable itself); sub-controls stand in the
// order of their names. Each button 40 x 20.
struct PanelTree {
    explicit PanelTree(const std::string& rootType = "Test.Ground") {
        RegisterContainerClasses(harness);
        harness.Register<NavigationTop>(L"Test.NavigationTop");
        const std::string inner = SubControl("b1", "Framework.Button", "Arrow", 0, 0, 40, 20) + ", " +
                                  SubControl("b2", "Framework.Button", "Arrow", 50, 0, 40, 20,
                                             StringTable({{"LHK.NID_B2_KEY", "VKEY_F5"}}));
        const std::string outer = SubControl("a", "Framework.Button", "Arrow", 0, 0, 40, 20) + ", " +
                                  SubControl("b", "Framework.Panel", "Inner", 0, 30, 100, 30) + ", " +
                                  SubControl("c", "Framework.Button", "Arrow", 0, 70, 40, 20) + ", " +
                                  SubControl("d", "Framework.Panel", "Empty", 0, 100, 100, 30,
                                             CreateParams({BasicControls::kNotFocusable}));
        const std::string skins =
            ScrollViewSkinJson("Framework.Panel", "Outer", outer, false, "PanelLook") +
            ScrollViewSkinJson("Framework.Panel", "Inner", inner, false, "PanelLook") +
            ScrollViewSkinJson("Framework.Panel", "Empty",
                               SubControl("d1", "Framework.Label", "Caption", 0, 0, 40, 20), false,
                               "PanelLook") +
            PlainSkinJson("Framework.Label", "Caption", "Label0") +
            PlainSkinJson("Test.NavigationTop", "Top", "Ground",
                          SubControl("outer", "Framework.Panel", "Outer", 0, 0, 200, 200));
        std::string error;
        const std::string descriptor =
            rootType == "Framework.Panel"
                ? RootedDescriptor("Framework.Panel", "Outer", 300, 300, skins)
                : ContainerDescriptor(300, 300,
                                      SubControl("top", "Test.NavigationTop", "Top", 0, 0, 250, 250), skins);
        EXPECT_EQ(harness.LoadDescriptor(descriptor, &error), S_OK) << error;
        EXPECT_TRUE(harness.Open(L"main"));
        prefix = rootType == "Framework.Panel" ? L"" : L"top/outer/";
        top = harness.FindAs<NavigationTop>(L"top");
    }
    TQ::RCPtr<TQ::LControl> At(const std::wstring& path) const { return harness.Find(prefix + path); }
    // The panel at path, "outer" being the panel that holds the others.
    TQ::RCPtr<LPanel> PanelAt(const std::wstring& path) const {
        const TQ::RCPtr<TQ::LControl> control =
            path != L"outer" ? At(path) : (prefix.empty() ? harness.Root() : harness.Find(L"top/outer"));
        return TQ::RCPtr<LPanel>(dynamic_cast<LPanel*>(control.Get()));
    }
    // The focused control's path below the outer panel.
    std::wstring Focused() {
        std::wstring path;
        for (const TQ::LControl* c = harness.Window().GetFocusControl().Get(); c && c->GetName() != L"outer";
             c = c->GetParent().Get())
            path = std::wstring(c->GetName().GetString()) + (path.empty() ? L"" : L"/") + path;
        return path;
    }

    ControlHarness harness;
    std::wstring prefix;
    TQ::RCPtr<NavigationTop> top;
};

TEST(Panel, TabMovesThroughNestedPanelsAndPassesUpWhatTheyDoNotTake) {
    const struct {
        const wchar_t* focus;
        const wchar_t* key;
        const wchar_t* wrapping;
        const wchar_t* focusAfter;
        const wchar_t* reachedTop;
    } rows[] = {
        {L"b/b2", L"VKEY_TAB", nullptr, L"c", nullptr},
        {L"b/b2", L"VKEY_TAB", L"b", L"b/b1", nullptr},
        {L"b/b1", L"Shift+VKEY_TAB", nullptr, L"a", nullptr},
        {L"c", L"Shift+VKEY_TAB", nullptr, L"b/b2", nullptr},
        {L"a", L"VKEY_TAB", nullptr, L"b/b1", nullptr},
        {L"b/b1", L"Ctrl+VKEY_TAB", nullptr, L"b/b1", L"Ctrl+VKEY_TAB: b1 b outer"},
        {L"c", L"VKEY_TAB", nullptr, L"c", L"VKEY_TAB: c outer"},
        {L"a", L"Shift+VKEY_TAB", nullptr, L"a", L"Shift+VKEY_TAB: a outer"},
        {L"c", L"VKEY_TAB", L"outer", L"a", nullptr},
        {L"a", L"Shift+VKEY_TAB", L"outer", L"c", nullptr},
    };
    for (const auto& row : rows) {
        PanelTree tree;
        ASSERT_TRUE(tree.top);
        const std::wstring what = std::wstring(row.focus) + L" " + row.key;
        if (row.wrapping)
            tree.PanelAt(row.wrapping)->SetTabWrap(true);
        ASSERT_EQ(tree.At(row.focus)->SetFocus(true), S_OK) << what;
        ASSERT_EQ(tree.Focused(), row.focus);
        tree.harness.KeyDown(row.key);
        EXPECT_EQ(tree.Focused(), row.focusAfter) << what;
        if (row.reachedTop)
            EXPECT_EQ(tree.top->reached, std::vector<std::wstring>{row.reachedTop}) << what;
        else
            EXPECT_TRUE(tree.top->reached.empty()) << what;
    }
}

TEST(Panel, APanelWithNothingFocusablePassesTabUp) {
    PanelTree tree;
    ASSERT_TRUE(tree.top);
    const TQ::RCPtr<LPanel> empty = tree.PanelAt(L"d");
    ASSERT_FALSE(empty->ContainsFocusableChild());
    // Tab coming from its label.
    TQ::RCPtr<TQ::LKeyParam> key;
    TQ::LKeyParam::Create(key, TQ::KeyCode::FromString(L"VKEY_TAB"), 1);
    key->AppendTarget(tree.At(L"d/d1"));
    ASSERT_EQ(tree.At(L"c")->SetFocus(true), S_OK);
    empty->HandleNavigationKey(key);
    // The outer panel moves on after "d", which its tab order puts first
    // (it takes no focus): to "a".
    EXPECT_EQ(tree.Focused(), L"a");
    EXPECT_EQ(key->GetTargets().GetCount(), 2u) << "d1, then the panel itself";
    EXPECT_TRUE(tree.top->reached.empty());
}

TEST(Panel, AWrappingPanelKeepsTabItself) {
    PanelTree tree;
    const TQ::RCPtr<LPanel> inner = tree.PanelAt(L"b");
    ASSERT_TRUE(inner);
    const auto keyDown = [&](const wchar_t* shortcut) {
        TQ::RCPtr<TQ::LKeyParam> key;
        TQ::LKeyParam::Create(key, TQ::KeyCode::FromString(shortcut), 1);
        return inner->OnKeyDown(key);
    };
    EXPECT_EQ(keyDown(L"VKEY_TAB"), S_FALSE);
    inner->SetTabWrap(true);
    EXPECT_EQ(keyDown(L"VKEY_TAB"), S_OK);
    EXPECT_EQ(keyDown(L"Shift+VKEY_TAB"), S_OK);
    EXPECT_EQ(keyDown(L"Ctrl+VKEY_TAB"), S_FALSE);
    EXPECT_EQ(keyDown(L"VKEY_F5"), S_FALSE);
}

TEST(Panel, AHotKeyNobodyTakesReachesTheApplicationsManager) {
    PanelTree tree("Framework.Panel");
    ASSERT_TRUE(dynamic_cast<LPanel*>(tree.harness.Root().Get())) << "the top-level control is the panel";
    TQ::LGlobalHotKeyManager& hotKeys = tree.harness.App().GetHotKeyManager();
    hotKeys.GetBindings().AddBinding(TQ::KeyCode::FromString(L"VKEY_F7"), L"NID_PANEL_TEST_F7");
    hotKeys.GetBindings().AddBinding(TQ::KeyCode::FromString(L"VKEY_F5"), L"NID_PANEL_TEST_F5");
    const TQ::RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    const auto center = tree.harness.App().GetNotificationRuntime().GetApplicationCenter();
    recorder->RegisterNotification(center.Get(), L"NID_PANEL_TEST_F7");
    recorder->RegisterNotification(center.Get(), L"NID_PANEL_TEST_F5");
    ASSERT_EQ(tree.At(L"b/b1")->SetFocus(true), S_OK);

    EXPECT_EQ(tree.harness.KeyDown(L"VKEY_F7"), S_OK);
    tree.harness.RunIdle();
    EXPECT_EQ(recorder->Named(L"NID_PANEL_TEST_F7").size(), 1u) << "up through both panels";

    // F5 is b2's own key: its sibling b1 passes it to b2, and no further.
    EXPECT_EQ(tree.harness.KeyDown(L"VKEY_F5"), S_OK);
    ASSERT_EQ(tree.At(L"a")->SetFocus(true), S_OK);
    EXPECT_EQ(tree.harness.KeyDown(L"VKEY_F5"), S_OK) << "a's sibling panel hands it to b2";
    tree.harness.RunIdle();
    EXPECT_TRUE(recorder->Named(L"NID_PANEL_TEST_F5").empty());
    recorder->UnregisterAll();
}

// The registrations for "NID_SIBLING_KEY" held at control and below it.
int32_t SiblingKeyRegistrations(const TQ::LControl& control) {
    const auto pool = control.FindClientPool(TQ::InternNotificationID(L"NID_SIBLING_KEY"));
    int32_t count = pool ? pool->GetCount() : 0;
    for (uint32_t i = 0; i < control.GetChildren().GetCount(); ++i)
        count += SiblingKeyRegistrations(*control.GetChildren().GetAt(i));
    return count;
}

TEST(Panel, NestedPanelsAndAChildWithKeysTakeTheirParentsKeysWithoutRegisteringThere) {
    PanelTree tree;
    ASSERT_TRUE(tree.top);
    // outer under top, b and d under outer, b2 (with a key) under b: each
    // parent offers keys to such children itself.
    EXPECT_EQ(SiblingKeyRegistrations(*tree.top), 0);
    // And the key still travels: from a through outer into b, to b2.
    TQ::LGlobalHotKeyManager& hotKeys = tree.harness.App().GetHotKeyManager();
    hotKeys.GetBindings().AddBinding(TQ::KeyCode::FromString(L"VKEY_F5"), L"NID_PANEL_TEST_F5");
    const TQ::RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    const auto center = tree.harness.App().GetNotificationRuntime().GetApplicationCenter();
    recorder->RegisterNotification(center.Get(), L"NID_PANEL_TEST_F5");
    ASSERT_EQ(tree.At(L"a")->SetFocus(true), S_OK);
    EXPECT_EQ(tree.harness.KeyDown(L"VKEY_F5"), S_OK);
    tree.harness.RunIdle();
    EXPECT_TRUE(recorder->Named(L"NID_PANEL_TEST_F5").empty()) << "b2 took it";
    recorder->UnregisterAll();
}

TEST(Panel, AKeyTheParentOffersReachesThePanelsChildrenAndItsAnswerComesBack) {
    PanelTree tree;
    const TQ::RCPtr<LPanel> inner = tree.PanelAt(L"b");
    const TQ::RCPtr<LPanel> outer = tree.PanelAt(L"outer");
    ASSERT_TRUE(inner && outer);
    const auto offer = [&](const wchar_t* shortcut) {
        TQ::RCPtr<TQ::LSiblingKeyParam> record;
        TQ::LSiblingKeyParam::Create(record, TQ::KeyCode::FromString(shortcut), tree.At(L"a"));
        inner->ReceiveNotification(outer, TQ::LNotification::Create(L"NID_SIBLING_KEY", record));
        return record->targetIndex;
    };
    EXPECT_EQ(offer(L"VKEY_F5"), 0) << "b2 took it";
    EXPECT_EQ(offer(L"VKEY_F6"), -1) << "nobody did";
}

} // namespace
} // namespace TQTest::Containers
