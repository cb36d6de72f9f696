/*
 * Checks the context menus and tool tips of a control from the string table or menu descriptor to
 * the pop-up and back to the chosen entry's notification. The pop-ups are made through a control
 * factory, which the fixture's Descriptors fills with fake classes. These fakes and the owner
 * control write what they are asked into one shared list of steps, so a test can compare the order
 * of calls as a whole. Owner puts the control into a fake window first, and a failure is expected
 * to leave nothing behind and to log one line.
 */
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/ControlBase/Input/IToolTip.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/System/StringTable.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/SkinModelFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

using TQ::LControl;
using TQ::LMenuDescriptor;
using TQ::LMenuItemDescriptor;
using TQ::RCPtr;
using TQ::WString;
using TQTest::RecordingControl;

// What the fakes below were asked, in order, by any control.
std::vector<std::string>& ContextMenuSteps() {
    // Lives as long as the test program and is shared by the fakes, so the fixture has to empty it
    // before each test.
    static std::vector<std::string> steps;
    return steps;
}

// A pop-up menu as the control base sees it: records the menu it gets and
// whether it was hidden then, and chooses entries as a user would.
class FakePopupMenu : public RecordingControl, public TQ::IPopupMenu {
public:
    FakePopupMenu(const RCPtr<LControl>& parent, const WString& name) : RecordingControl(parent, name) {}

    // Rejects null before recording a step. Otherwise it notes whether the pop-up was visible when
    // the menu came, since the menu has to be in place before anything is shown.
    HRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu) override {
        if (!menu)
            return E_INVALIDARG;
        ContextMenuSteps().push_back(GetLayout()->visible ? "menu while visible" : "menu while hidden");
        // A clone, so later changes to the caller's descriptor do not reach the pop-up. Tests
        // therefore compare the menu of an activation record with shown and not with the menu they
        // passed in.
        shown = menu->Clone();
        return S_OK;
    }
    // Makes the control visible itself; up to this call the pop-up is expected to be hidden.
    HRESULT PlaceAndShow() override {
        ContextMenuSteps().push_back("place and show");
        SetVisible(true);
        return S_OK;
    }
    // Declines to close, so in these tests a pop-up stays until it is closed or replaced.
    bool CloseForPressOutside(const TQ::LControl&) override { return false; }
    // The chosen entry's notification with its activation record, to the
    // target or else to the owner.
    void Choose(int32_t index) {
        // The index has to name an existing entry of shown, since the entry is used without a
        // check. The record is made first because the notification carries it as its parameter.
        RCPtr<TQ::LMenuActivationParam> param;
        TQ::LMenuActivationParam::Create(param, shown, index);
        const RCPtr<TQ::LNotification> notification = TQ::LNotification::Create(
            shown->GetItemAt(static_cast<uint32_t>(index))->notificationId.GetString(),
            RCPtr<TQ::LRefCountedObject>(param.Get()));
        // One receiver gets the notification, not both: the target if there is one, else the
        // parent. It is a direct call without a distributor, so the effect is visible as soon as
        // Choose returns.
        if (GetNotificationTarget())
            GetNotificationTarget()->ReceiveNotification(nullptr, notification);
        else
            GetParent()->ReceiveNotification(nullptr, notification);
    }

    // Null until SetMenuDescriptor has accepted a menu.
    RCPtr<LMenuDescriptor> shown;
};

// A tool tip that shows its text and, hidden, leaves its parent.
class FakeToolTip : public RecordingControl, public TQ::IToolTip {
public:
    FakeToolTip(const RCPtr<LControl>& parent, const WString& name) : RecordingControl(parent, name) {}
    HRESULT Show() override {
        // Puts the text into the step, so the order check also proves which text was there when
        // the tip was shown.
        ContextMenuSteps().push_back("tip shows " + GetText().ToStdString());
        return S_OK;
    }
    HRESULT Hide() override {
        ContextMenuSteps().push_back("tip hides");
        // Closing takes the tip out of its parent, which may hold the last reference. This one
        // keeps the object alive until the method has returned.
        const RCPtr<LControl> keep(this);
        return Close();
    }
};

// A control that logs the context-menu hook and records the activation
// records of its menu's notifications.
class MenuOwner : public RecordingControl {
public:
    MenuOwner(const RCPtr<LControl>& parent, const WString& name) : RecordingControl(parent, name) {}
    HRESULT OnContextMenuShowing(TQ::IPopupMenu* popup) override {
        // Two different steps, so a test can tell that the hook was given a pop-up without keeping
        // the pointer.
        ContextMenuSteps().push_back(popup ? "showing hook" : "showing hook without pop-up");
        return S_OK;
    }
    // Records the click and does nothing more, so a menu that follows it comes from the control
    // base and not from this handler.
    HRESULT HandleRightClick(const RCPtr<TQ::LMouseButtonParam>&) override {
        ContextMenuSteps().push_back("right click");
        return S_OK;
    }
    HRESULT OnMenuChoice(const RCPtr<TQ::LNotificationDistributor>&,
                         const RCPtr<TQ::LNotification>& notification) {
        // A notification with another parameter, or with none, adds a null entry. The number of
        // choices thus counts notifications, and a test checks the entry itself before using it.
        choices.push_back(RCPtr<TQ::LMenuActivationParam>(
            dynamic_cast<TQ::LMenuActivationParam*>(notification->GetParam().Get())));
        return S_FALSE;
    }
    std::vector<RCPtr<TQ::LMenuActivationParam>> choices;
};

// Builds a table with English texts alone. An id given twice keeps the later text, because the map
// entry is assigned again.
RCPtr<TQ::LStringTable> MenuTable(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> entries) {
    TQ::StringTableEntryMap map;
    for (const auto& [id, text] : entries)
        map[WString(id)].texts[TQ::kLanguageEnglish] = text;
    return RCPtr<TQ::LStringTable>(new TQ::LStringTable(map));
}

// Reads the top level of a menu; entries inside sub-menus are not included.
std::vector<std::wstring> Notifications(const LMenuDescriptor& menu) {
    std::vector<std::wstring> ids;
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i)
        ids.push_back(menu.GetItemAt(i)->notificationId.GetString());
    return ids;
}

// Holds one owner in one window and, when a test asks for it, a factory with fake pop-up and tool
// tip classes.
class ControlContextMenus : public TQTest::SkinModelFixture {
protected:
    void SetUp() override {
        SkinModelFixture::SetUp();
        ContextMenuSteps().clear();
    }
    void TearDown() override {
        // Not each test needs an owner, hence the check. The owner leaves its window and ends its
        // registrations before the references to both are dropped.
        if (owner) {
            owner->SetRootWindow(nullptr);
            owner->UnregisterAll();
        }
        owner = nullptr;
        window = nullptr;
        // The application lets go of the factory before the fixture does, so it is not left
        // pointing to one that is gone.
        app.SetControlFactory(nullptr);
        factory = nullptr;
        // A static setting, not part of the fixture; without the reset it would carry over into
        // the next test.
        TQ::LApplicationDescriptor::SetCurrent(nullptr);
        SkinModelFixture::TearDown();
    }

    // The owner control, 40 x 40, in a window, with table as its strings.
    RCPtr<MenuOwner> Owner(const RCPtr<TQ::LStringTable>& table = nullptr) {
        // A second call replaces the fixture's owner and window, and TearDown then looks after the
        // new pair alone. A test that calls this twice has to detach the first owner itself.
        owner = RCPtr<MenuOwner>(new MenuOwner(nullptr, L"owner"));
        // Gives the control an area that contains the point (5, 5) used for clicks below.
        owner->SetBounds({0, 0, 40, 40});
        if (table)
            owner->SetStringTable(table);
        // The string table is in place before Create, and the window comes after it.
        owner->Create();
        window = TQTest::FakeRootWindow::Create(&services);
        EXPECT_EQ(owner->SetRootWindow(window), S_OK);
        return owner;
    }
    // Gives the application a factory whose current skin holds root
    // descriptors "contextMenu" and "toolTip" that create the given classes
    // (none: left out).
    void Descriptors(TQ::ControlCreateFunction popup, TQ::ControlCreateFunction tip) {
        // The functions become root descriptors of one skin, found later by the names
        // "contextMenu" and "toolTip". Calling this again installs a new factory in place of the
        // former one.
        TQ::LAppSkin::ControlList roots;
        // std::pair deduces its types by value, so the two literals of different length both
        // become const wchar_t* and the list has a single element type.
        for (const auto& [name, create] : {std::pair{L"contextMenu", popup}, std::pair{L"toolTip", tip}}) {
            // A null function leaves its descriptor out, which gives a skin without that kind of
            // control.
            if (create == nullptr)
                continue;
            RCPtr<TQ::LControlDescriptor> d =
                TQ::LControlDescriptor::Create(L"Test.Framework", name, nullptr);
            d->SetSkinDescriptor(TQ::LSkinDescriptor::Create(L"Default", L"Test.Framework", L"", L"", L""));
            d->SetLayout(RCPtr<TQ::LLayoutDescriptor>(new TQ::LLayoutDescriptor()));
            d->SetCreateFunction(create);
            d->SetOwner(name, nullptr);
            roots.Add(d);
        }
        const RCPtr<TQ::LAppSkin> skin =
            TQ::LAppSkin::Create(TQ::AppSkinName(L"CO1", {}), nullptr, nullptr, roots);
        TQ::LApplicationDescriptor::SkinList skins;
        skins.Add(skin);
        factory = TQ::LControlFactory::Create(L"Context menu test");
        factory->SetApplicationDescriptor(TQ::LApplicationDescriptor::Create(L"PresetEditor", skins));
        // The index refers to the skins of the descriptor set on the line before; 0 is the one
        // skin added above.
        factory->SetCurrentSkinIndex(0);
        app.SetControlFactory(factory);
    }

    // Stands before app, which is built from it. In the same way services stands before window,
    // since Owner passes its address to the window.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::FakeRootWindow> window;
    RCPtr<MenuOwner> owner;
    RCPtr<TQ::LControlFactory> factory;
};

// Table lines are grouped by the part before the first dot, and each CONTEXT_MENU group becomes a
// menu. Groups are compared as text, so CONTEXT_MENU10 comes before CONTEXT_MENU2 because '1' is
// less than '2'. The labels and the tool tip text in the same table make no menu.
TEST_F(ControlContextMenus, StringTableGroupsMakeMenusInCodeUnitOrder) {
    auto control = Owner(MenuTable({{L"CONTEXT_MENU2.00.NID_W42_TWO", L"Two"},
                                    {L"CONTEXT_MENU10.00.NID_W42_TEN", L"Ten"},
                                    {L"CONTEXT_MENU1.00.NID_W42_ONE", L"One"},
                                    {L"CONTEXT_MENU1.01.NID_W42_ONE_MORE", L"One more|help"},
                                    {L"MENU_LABEL.00", L"File"},
                                    {L"TOOLTIP", L"tip"}}));
    TQ::RCPtrArray<LMenuDescriptor> menus;
    // S_FALSE is also the answer of the control without a table further down, so it says nothing
    // about success; the number of menus does.
    EXPECT_EQ(control->CreateMenuFromStringTable(menus), S_FALSE);
    ASSERT_EQ(menus.GetCount(), 3u);
    EXPECT_EQ(Notifications(**menus.GetAt(0)),
              (std::vector<std::wstring>{L"NID_W42_ONE", L"NID_W42_ONE_MORE"}))
        << "group CONTEXT_MENU1 without the lines of CONTEXT_MENU10";
    // The bar divides the text of a line: "One more|help" leaves "help" as the help text.
    EXPECT_EQ((*menus.GetAt(0))->GetItemAt(1)->helpText, WString(L"help"));
    EXPECT_EQ(Notifications(**menus.GetAt(1)), std::vector<std::wstring>{L"NID_W42_TEN"});
    EXPECT_EQ(Notifications(**menus.GetAt(2)), std::vector<std::wstring>{L"NID_W42_TWO"});

    // Lines under "CONTEXT_MENU." make the only menu.
    RCPtr<RecordingControl> single = TQTest::MakeRecordingControl(nullptr, L"single");
    // The numbered group is present too and must be ignored once the plain one exists.
    single->SetStringTable(MenuTable(
        {{L"CONTEXT_MENU.00.NID_W42_SOLE", L"Sole"}, {L"CONTEXT_MENU1.00.NID_W42_IGNORED", L"Ignored"}}));
    TQ::RCPtrArray<LMenuDescriptor> one;
    single->CreateMenuFromStringTable(one);
    ASSERT_EQ(one.GetCount(), 1u);
    EXPECT_EQ(Notifications(**one.GetAt(0)), std::vector<std::wstring>{L"NID_W42_SOLE"});

    RCPtr<RecordingControl> bare = TQTest::MakeRecordingControl(nullptr, L"bare");
    TQ::RCPtrArray<LMenuDescriptor> none;
    EXPECT_EQ(bare->CreateMenuFromStringTable(none), S_FALSE);
    EXPECT_EQ(none.GetCount(), 0u);
}

// Setting a menu makes the control listen for those of its commands that a key binding of the
// application or the window knows, and pass them on. Other entries stay unregistered, so they are
// left to whoever handles them locally.
TEST_F(ControlContextMenus, OnlyCommandsAGlobalMapBindsAreRegisteredAndForwarded) {
    auto control = Owner();
    // Two commands are bound, one at the application and one at the window. NID_W42_MENU_LOOSE
    // gets no binding, which makes it the counter-example.
    app.GetHotKeyManager().GetBindings().AddBinding(TQ::KeyCode::FromVirtualKey(0x75, 0),
                                                    L"NID_W42_MENU_APP");
    window->GetHotKeyManager().GetBindings().AddBinding(TQ::KeyCode::FromVirtualKey(0x7A, 0),
                                                        L"NID_W42_MENU_WIN");
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->AddItem(0, L"App", L"NID_W42_MENU_APP", true, false);
    menu->AddItem(1, L"Loose", L"NID_W42_MENU_LOOSE", true, false);
    menu->AddItem(2, L"Sub", L"", true, false);
    // Put one level down, below an entry without a command of its own, so the search for bound
    // commands has to go into sub-menus.
    menu->GetItemAt(2)->AddItem(0, L"Window", L"NID_W42_MENU_WIN", true, false);
    EXPECT_EQ(control->SetContextMenu(menu), S_OK);
    // The control keeps this very descriptor and not a copy.
    EXPECT_EQ(control->GetContextMenu().Get(), menu.Get());

    // Asks the control's handler map directly, without sending anything. Find needs a place for
    // the handler it finds, but the answer of interest is whether there is one.
    const auto routed = [&](const wchar_t* name) {
        LControl::Handler method = nullptr;
        return control->GetHandlerMap()->Find(nullptr, TQ::InternNotificationID(name), method);
    };
    EXPECT_TRUE(routed(L"NID_W42_MENU_APP"));
    EXPECT_TRUE(routed(L"NID_W42_MENU_WIN")) << "sub-menu entries count";
    EXPECT_FALSE(routed(L"NID_W42_MENU_LOOSE")) << "bound nowhere: nothing would handle it";

    const auto recorder = TQTest::NotificationRecorder::Create();
    // Listens at the application's centre, where a forwarded command is expected to arrive.
    recorder->RegisterNotification(app.GetNotificationRuntime().GetApplicationCenter().Get(),
                                   L"NID_W42_MENU_APP");
    // Stands for the choice of the entry, delivered straight to the control. Forwarding puts it
    // into the queue, so it reaches the recorder when the application pumps its notifications and
    // not before.
    control->ReceiveNotification(nullptr, TQ::LNotification::Create(L"NID_W42_MENU_APP"));
    EXPECT_EQ(recorder->Count(), 0u) << "queued as its key would be";
    app.PumpNotifications(false);
    ASSERT_EQ(recorder->Named(L"NID_W42_MENU_APP").size(), 1u);
    // The command goes on without a parameter.
    EXPECT_FALSE(recorder->Named(L"NID_W42_MENU_APP")[0].param);

    // Taking the menu away also has to take away the registrations made for it, in the sub-menu as
    // well.
    EXPECT_EQ(control->SetContextMenu(nullptr), S_OK);
    EXPECT_FALSE(routed(L"NID_W42_MENU_APP"));
    EXPECT_FALSE(routed(L"NID_W42_MENU_WIN"));
    recorder->UnregisterAll();
}

TEST_F(ControlContextMenus, WithoutAPopupMenuNothingIsShownAndOneLineIsLogged) {
    auto control = Owner();
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->AddItem(0, L"Item", L"NID_W42_ITEM", true, false);
    EXPECT_EQ(control->ShowContextMenu(nullptr), E_INVALIDARG);

    // The first round has no factory in place. The second has one, but its "contextMenu"
    // descriptor makes a control that is not a pop-up menu. Both must fail alike.
    for (bool wrongClass : {false, true}) {
        if (wrongClass)
            Descriptors(&LControl::CreateFromDescriptor<RecordingControl>, nullptr);
        // Started anew in each round, so the single line is counted per attempt.
        testing::internal::CaptureStderr();
        EXPECT_EQ(control->ShowContextMenu(menu), E_FAIL) << wrongClass;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        // Matters most in the second round, where a control of the wrong class could otherwise
        // stay among the children.
        EXPECT_FALSE(control->FindChildByName(L"contextMenu")) << "nothing left behind";
    }
    // The hook for showing a menu is not called when there is no pop-up to show.
    EXPECT_TRUE(ContextMenuSteps().empty());
}

TEST_F(ControlContextMenus, AChosenEntryArrivesWithItsMenuAndIndex) {
    Descriptors(&LControl::CreateFromDescriptor<FakePopupMenu>, nullptr);
    auto control = Owner();
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->AddItem(0, L"First", L"NID_W42_FIRST", true, false);
    menu->AddItem(1, L"Second", L"NID_W42_SECOND", true, false);
    // The handler takes the type of a base class member, so it may be registered for a MenuOwner
    // alone. It is bound to the second command, and the first would not reach choices.
    control->RegisterAnySender(static_cast<LControl::Handler>(&MenuOwner::OnMenuChoice), L"NID_W42_SECOND");

    EXPECT_EQ(control->ShowContextMenu(menu), S_OK);
    // The order is the point here: the menu is filled while hidden, the owner's hook may then
    // still adjust the pop-up, and placing comes last, when the content is final.
    EXPECT_EQ(ContextMenuSteps(),
              (std::vector<std::string>{"menu while hidden", "showing hook", "place and show"}));
    auto* popup = dynamic_cast<FakePopupMenu*>(control->FindChildByName(L"contextMenu").Get());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetLayout()->visible);
    // No notification target is set yet, so the choice goes to the owner, the pop-up's parent.
    popup->Choose(1);
    ASSERT_EQ(control->choices.size(), 1u);
    ASSERT_TRUE(control->choices[0]);
    EXPECT_EQ(control->choices[0]->menu.Get(), popup->shown.Get());
    EXPECT_EQ(control->choices[0]->menuIndex, 1);
    EXPECT_EQ(control->choices[0]->GetItem()->notificationId, WString(L"NID_W42_SECOND"));
    // Closed before the next showing, so the second half begins without an open pop-up.
    popup->Close();

    // With a notification target the pop-up sends there instead.
    const auto target = TQTest::NotificationRecorder::Create();
    control->SetNotificationTarget(RCPtr<TQ::LNotificationReceiver>(target.Get()));
    ASSERT_EQ(control->ShowContextMenu(menu), S_OK);
    auto* second = dynamic_cast<FakePopupMenu*>(control->FindChildByName(L"contextMenu").Get());
    ASSERT_NE(second, nullptr);
    // Takes entry 0 this time, which also shows that the index follows the choice.
    second->Choose(0);
    ASSERT_EQ(target->Named(L"NID_W42_FIRST").size(), 1u);
    const auto* param =
        dynamic_cast<const TQ::LMenuActivationParam*>(target->Named(L"NID_W42_FIRST")[0].param.Get());
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->menuIndex, 0);
    // Still the one choice from before: with a target set, the owner is passed over.
    EXPECT_EQ(control->choices.size(), 1u);
    second->Close();
    // Cleared before the local recorder goes out of scope.
    control->SetNotificationTarget(nullptr);
}

TEST_F(ControlContextMenus, ARightClickShowsTheContextMenuAfterTheClick) {
    Descriptors(&LControl::CreateFromDescriptor<FakePopupMenu>, nullptr);
    auto control = Owner();
    // The fake system counts as active while the clicks are delivered.
    services.active = true;
    const auto recorder = TQTest::NotificationRecorder::Create();
    recorder->RegisterNotification(control.Get(), L"NID_RIGHT_CLICK");
    // A press and a release of button over the control, as the window
    // delivers them.
    const auto click = [&](int32_t button) {
        control->OnMouseEnter(nullptr);
        services.buttons = static_cast<uint32_t>(button);
        RCPtr<TQ::LMouseButtonParam> press;
        TQ::LMouseButtonParam::Create(press, button, {5, 5}, 0, false, services.buttons);
        ASSERT_EQ(control->OnMouseDown(press), S_OK);
        services.buttons = 0;
        RCPtr<TQ::LMouseButtonParam> release;
        TQ::LMouseButtonParam::Create(release, button, {5, 5}, 0, false, 0);
        ASSERT_EQ(control->OnMouseUp(release), S_OK);
    };

    // Without a menu a right click still reaches its handler, but no pop-up is made.
    click(TQ::LMouseButtonParam::kRight);
    EXPECT_EQ(ContextMenuSteps(), std::vector<std::string>{"right click"}) << "no menu, nothing shown";
    EXPECT_FALSE(control->FindChildByName(L"contextMenu"));

    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->AddItem(0, L"Rename", L"NID_W42_RENAME", true, false);
    control->SetContextMenu(menu);
    // Forgets the step of the first click, so the next check covers the left and middle buttons
    // alone.
    ContextMenuSteps().clear();
    click(TQ::LMouseButtonParam::kLeft);
    click(TQ::LMouseButtonParam::kMiddle);
    EXPECT_TRUE(ContextMenuSteps().empty()) << "only the right button";
    EXPECT_FALSE(control->FindChildByName(L"contextMenu"));

    click(TQ::LMouseButtonParam::kRight);
    // The click is handled first and the menu follows, so a handler can still act before the
    // pop-up appears.
    EXPECT_EQ(ContextMenuSteps(), (std::vector<std::string>{"right click", "menu while hidden",
                                                            "showing hook", "place and show"}));
    // Two right clicks were made, one without a menu and one with it; the left and middle clicks
    // send no such notification.
    EXPECT_EQ(recorder->Named(L"NID_RIGHT_CLICK").size(), 2u);
    auto* popup = dynamic_cast<FakePopupMenu*>(control->FindChildByName(L"contextMenu").Get());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->shown);
    EXPECT_EQ(Notifications(*popup->shown), std::vector<std::wstring>{L"NID_W42_RENAME"});
    popup->Close();
    recorder->UnregisterAll();
}

TEST_F(ControlContextMenus, ToolTipsShowTheirTextAndNothingWithoutOne) {
    // This owner has no string table, so its tool tip text is empty. That is not an error: the
    // call answers S_OK and makes no control, although the factory could supply one.
    auto silent = Owner();
    Descriptors(nullptr, &LControl::CreateFromDescriptor<FakeToolTip>);
    EXPECT_EQ(silent->ShowToolTip(true), S_OK);
    EXPECT_FALSE(silent->FindChildByName(L"toolTip")) << "an empty text shows nothing";
    // The next call of Owner replaces this control in the fixture, so TearDown will not detach it;
    // that has to happen here.
    silent->SetRootWindow(nullptr);
    silent->UnregisterAll();

    auto control = Owner(MenuTable({{L"TOOLTIP", L"Turn me"}}));
    EXPECT_EQ(control->GetToolTipText(), WString(L"Turn me"));
    EXPECT_EQ(control->ShowToolTip(true), S_OK);
    const RCPtr<LControl> tip = control->FindChildByName(L"toolTip");
    ASSERT_TRUE(dynamic_cast<FakeToolTip*>(tip.Get()));
    EXPECT_EQ(tip->GetText(), WString(L"Turn me"));
    // The second showing uses the tip that is already a child and tells it to show once more,
    // hence the repeated step below.
    EXPECT_EQ(control->ShowToolTip(true), S_OK) << "the tool tip there is shown again";
    // The fake closes itself when hidden, so the child is gone afterwards.
    EXPECT_EQ(control->ShowToolTip(false), S_OK);
    EXPECT_FALSE(control->FindChildByName(L"toolTip"));
    EXPECT_EQ(ContextMenuSteps(),
              (std::vector<std::string>{"tip shows Turn me", "tip shows Turn me", "tip hides"}));

    // Without a factory no new tip can be made. The text is not empty here, so the call gets as
    // far as needing one and fails.
    app.SetControlFactory(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(control->ShowToolTip(true), E_FAIL);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

// Two menus cannot be open on one control at a time: showing the second closes the first, though
// nothing was chosen from it.
TEST_F(ControlContextMenus, ANewMenuReplacesOneStillOpen) {
    Descriptors(&LControl::CreateFromDescriptor<FakePopupMenu>, nullptr);
    auto control = Owner();
    const RCPtr<LMenuDescriptor> first(new LMenuDescriptor());
    first->AddItem(0, L"First", L"NID_W42_FIRST", true, false);
    const RCPtr<LMenuDescriptor> second(new LMenuDescriptor());
    second->AddItem(0, L"Second", L"NID_W42_SECOND", true, false);

    ASSERT_EQ(control->ShowContextMenu(first), S_OK);
    // Held by a counted reference, so the old pop-up stays alive until the end of the test. The
    // new one then cannot be given the same address, and comparing the pointers is meaningful.
    const RCPtr<LControl> old = control->FindChildByName(L"contextMenu");
    ASSERT_TRUE(old);
    // The user right-clicks again before choosing: the old pop-up goes and
    // the new one shows the new menu.
    ASSERT_EQ(control->ShowContextMenu(second), S_OK);
    const RCPtr<LControl> shown = control->FindChildByName(L"contextMenu");
    ASSERT_TRUE(shown);
    EXPECT_NE(shown.Get(), old.Get());
    EXPECT_FALSE(old->GetParent()) << "the old pop-up left the control";
    auto* popup = dynamic_cast<FakePopupMenu*>(shown.Get());
    ASSERT_NE(popup, nullptr);
    // Shows that the new pop-up got the new menu and not a leftover of the first.
    EXPECT_EQ(Notifications(*popup->shown), (std::vector<std::wstring>{L"NID_W42_SECOND"}));
    EXPECT_TRUE(shown->GetLayout()->visible);
    shown->Close();
}

// A create function that runs and gives back null. Unlike a descriptor that is not there, it lets
// the factory find what it looks for and then come away without a control.
RCPtr<LControl>& MakeNoControl(RCPtr<LControl>& out, LControl*, const RCPtr<TQ::LControlDescriptor>&) {
    out = nullptr;
    return out;
}

TEST_F(ControlContextMenus, AFactoryThatMakesNoControlIsLoggedAndFails) {
    Descriptors(&MakeNoControl, &MakeNoControl);
    // The tool tip text is needed: with an empty one ShowToolTip would answer S_OK before asking
    // the factory.
    auto control = Owner(MenuTable({{L"TOOLTIP", L"Turn me"}}));
    const RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    menu->AddItem(0, L"Item", L"NID_W42_ITEM", true, false);
    // The first round asks for the menu and the second for the tool tip; both have to report the
    // failure in the same way.
    for (const bool tip : {false, true}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(tip ? control->ShowToolTip(true) : control->ShowContextMenu(menu), E_FAIL) << tip;
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
    // No control came into being, so neither the fakes nor the owner's showing hook had anything
    // to record.
    EXPECT_TRUE(ContextMenuSteps().empty());
}

} // namespace
