// The control edit dialog made from the real editor skin over the fixture
// application (ControlEditorFixture.h), in top-level windows of the editor
// kit's application: its keys and the registry of open dialogs, opening
// that fails, going to the parent and to children, loading the pages (a
// docked root, the sibling references, the inherited fonts, descriptors
// the model no longer holds, the info label), applying edits to the model,
// the running control and the other open dialogs, a re-skin the running
// control refuses, the export's snapshot and closing every dialog.
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "TQFramework/SkinEditor/SkinEditorClasses.h"
#include "TQFramework/SkinEditor/tests/AppEditorFixture.h"
#include "TQFramework/SkinEditor/tests/ControlEditorFixture.h"
#include "testing/TempFolder.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace ControlEditDlgTesting {

using ControlEditorTesting::Child;
using ControlEditorTesting::PathTo;
using ControlEditorTesting::Root;
using TQ::LControlDescriptor;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;

// Keeps the order in which GetOpenDialogs lists the dialogs, so a test that compares the whole
// vector checks that order as well as the set of keys.
std::vector<std::wstring> OpenKeys() {
    std::vector<std::wstring> keys;
    for (const RCPtr<LControlEditDlg>& dialog : LControlEditDlg::GetOpenDialogs())
        keys.push_back(dialog->GetName().ToStdWString());
    return keys;
}

// Only looks a dialog up and does not open one. A test can therefore use it to prove that an
// earlier step, such as OpenParent or a menu choice, did the opening. Gives null when no open
// dialog has the key.
RCPtr<LControlEditDlg> OpenDialog(const wchar_t* key) {
    for (const RCPtr<LControlEditDlg>& dialog : LControlEditDlg::GetOpenDialogs())
        if (dialog->GetName() == WString(key))
            return dialog;
    return nullptr;
}

std::wstring Title(const LControlEditDlg& dialog) {
    return dialog.GetTitle().ToStdWString();
}

// A dialog without the label gives the text "<no label>", so the comparison fails with a readable
// message instead of going through a null pointer.
std::wstring InfoText(const LControlEditDlg& dialog) {
    const RCPtr<TQ::LControl>& label = dialog.FindChildByName(WString(L"controlInfoLabel"));
    return label ? label->GetText().ToStdWString() : L"<no label>";
}

// The dialog's class make the test's own control instead.
class CreatorScope {
public:
    // Loops by reference because the entries of the shared hook table itself have to change.
    // Dialogs made after this line come from `create`; those already open are not touched.
    explicit CreatorScope(TQ::ControlCreateFunction create) {
        for (TQ::SkinEditorHooks::Creator& creator : TQ::GetSkinEditorHooks().creators)
            if (creator.className == WString(L"LControlEditDlg"))
                creator.create = create;
    }
    // Installing the editor again puts its own creators back into the table. Being in a
    // destructor, this also happens when an ASSERT leaves the test early, so a replaced creator
    // does not leak into the next test.
    ~CreatorScope() { TQ::InstallSkinEditor(); }
    // The destructor of a copy would reinstall the editor's creators while the first scope still
    // counts on the replaced one.
    CreatorScope(const CreatorScope&) = delete;
    CreatorScope& operator=(const CreatorScope&) = delete;
};

// Shared by all CountedDlg objects and not reset by them: a test that reads it sets it to 0 first.
int g_destroyed = 0;

// Inherits the constructors so that CreateFromDescriptor can make it exactly as it makes the real
// dialog. Only the destructor differs, which lets a test see the moment the last reference goes.
class CountedDlg : public LControlEditDlg {
public:
    using LControlEditDlg::LControlEditDlg;
    ~CountedDlg() override { ++g_destroyed; }
};

// Has the signature the hook table asks for but throws before it writes the control to the out
// parameter, so the caller has neither a result nor a half-made dialog to work with.
RCPtr<TQ::LControl>& ThrowingCreate(RCPtr<TQ::LControl>&, TQ::LControl*, const RCPtr<LControlDescriptor>&) {
    throw std::runtime_error("no dialog today");
}

class ControlEditDlgTest : public ControlEditorTesting::ControlEditorTest {
protected:
    // The two lists must be kept in step by the caller: `names` leads from below mainPanel down to
    // the edited control, while `ancestors` names what lies above it, mainPanel included. For
    // label1 that is {group, label1} with {mainPanel, group}.
    RCPtr<LControlEditDlg> OpenChild(std::initializer_list<const wchar_t*> names,
                                     std::initializer_list<const wchar_t*> ancestors) {
        return LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", names), PathTo(ancestors));
    }
};

// --- Keys and the registry -----------------------------------------------------------------

TEST_F(ControlEditDlgTest, EachDescriptorHasOneDialogNamedByItsKey) {
    // A child's key takes the class and skin of the control whose skin defines it, not the whole
    // path: label1 lies under group in mainPanel, but its key starts with groupB. A root has the
    // ROOT marker and the application skin there, and null gives an empty key.
    const struct {
        RCPtr<LControlDescriptor> descriptor;
        const wchar_t* key;
    } keys[] = {
        {Root(kit, L"mainPanel"), L"ROOT|appskin|mainPanel"},
        {Child(kit, L"mainPanel", {L"knob1"}), L"Framework.Panel:panelA|knob1"},
        {Child(kit, L"mainPanel", {L"group", L"label1"}), L"Framework.Panel:groupB|label1"},
        {nullptr, L""},
    };
    for (const auto& row : keys)
        EXPECT_EQ(LControlEditDlg::MakeDescriptorKey(row.descriptor).ToStdWString(), row.key);

    // Descriptors whose names join to the same text never share a key (nor
    // a dialog): class against skin, skin against name, a root against a
    // child of a class named like the root marker.
    const auto owned = [](const wchar_t* ownerClass, const wchar_t* ownerSkin, const wchar_t* name) {
        // The descriptor lives only as long as this statement; the key is returned by value and
        // outlives it. The control's own class is the same for all rows, so only the owner and the
        // name can make two keys differ.
        return LControlEditDlg::MakeDescriptorKey(RCPtr<LControlDescriptor>(new LControlDescriptor(
            WString(L"Framework.Button"), WString(name), WString(ownerClass), WString(ownerSkin))));
    };
    // Joined plainly with ':' and '|', both halves of the second pair would read a:b:c|x and both
    // of the third P:s|t|x. The other rows move a letter, the root marker or a backslash across
    // the boundary between two parts.
    const struct {
        WString a;
        WString b;
    } apart[] = {
        {owned(L"Framework.Panel", L"panelA", L"x"), owned(L"Framework.Panelp", L"anelA", L"x")},
        {owned(L"a:b", L"c", L"x"), owned(L"a", L"b:c", L"x")},
        {owned(L"P", L"s|t", L"x"), owned(L"P", L"s", L"t|x")},
        {owned(L"", L"appskin", L"x"), owned(L"ROOT", L"appskin", L"x")},
        {owned(L"", L"a|b", L"x"), owned(L"ROOT|a", L"b", L"x")},
        {owned(L"P", L"s\\", L"x"), owned(L"P", L"s", L"\\x")},
    };
    for (const auto& pair : apart)
        EXPECT_NE(pair.a, pair.b) << pair.a.ToStdString();

    const RCPtr<LControlEditDlg> knob1 = OpenChild({L"knob1"}, {L"mainPanel"});
    ASSERT_TRUE(knob1);
    EXPECT_EQ(knob1->GetName().ToStdWString(), L"Framework.Panel:panelA|knob1");
    EXPECT_EQ(Title(*knob1), L"Framework.Panel:panelA : Framework.Button : knob1");
    TQTest::FakeWindowOSServices* host = kit.App().FindTopLevelHost(knob1.Get());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->title.ToStdWString(), Title(*knob1));
    // The same descriptor again, also through the other top-level control
    // sharing its definition: the open dialog, shown and raised.
    const int32_t raised = host->bringToTopCount;
    EXPECT_EQ(OpenChild({L"knob1"}, {L"mainPanel"}).Get(), knob1.Get());
    // Another root and another path, yet the same dialog: the key is built from the owner's class
    // and skin, and both panels take knob1 from panelA.
    EXPECT_EQ(
        LControlEditDlg::OpenForDescriptor(Child(kit, L"otherPanel", {L"knob1"}), PathTo({L"otherPanel"}))
            .Get(),
        knob1.Get());
    // Two repeated openings, one raise each. The count was taken after the first opening, so
    // raises made while the window first came up do not disturb the sum.
    EXPECT_EQ(host->bringToTopCount, raised + 2);
    const RCPtr<LControlEditDlg> knob2 = OpenChild({L"knob2"}, {L"mainPanel"});
    ASSERT_TRUE(knob2);
    EXPECT_NE(knob2.Get(), knob1.Get());
    EXPECT_EQ(OpenKeys(),
              (std::vector<std::wstring>{L"Framework.Panel:panelA|knob1", L"Framework.Panel:panelA|knob2"}));
    // A null descriptor has an empty key, but no dialog is opened under it. The list compared
    // after the close below would show such an entry too.
    EXPECT_FALSE(LControlEditDlg::OpenForDescriptor(nullptr, PathTo({})));

    // Closing takes a dialog out.
    EXPECT_TRUE(knob1->Close(TQ::LDialog::kResultCancel));
    // knob1 is still held by the local pointer here, so it is the close that removes the entry,
    // not the destruction of the dialog.
    EXPECT_EQ(OpenKeys(), (std::vector<std::wstring>{L"Framework.Panel:panelA|knob2"}));
}

TEST_F(ControlEditDlgTest, ADialogLetGoOfLeavesTheRegistryAndIsDestroyed) {
    // Has to be in place before the dialog is opened, because the hook table is consulted when the
    // dialog is made.
    const CreatorScope counted(&TQ::LControl::CreateFromDescriptor<CountedDlg>);
    g_destroyed = 0;
    RCPtr<LControlEditDlg> dialog = OpenChild({L"knob1"}, {L"mainPanel"});
    ASSERT_TRUE(dialog);
    // Proves that the replaced creator was used. With a plain LControlEditDlg the counter would
    // stay at 0 and the test would fail without showing why.
    ASSERT_TRUE(dynamic_cast<CountedDlg*>(dialog.Get()));
    const RCPtr<TQ::LRootWindow> window = dialog->GetRootWindow();
    ASSERT_TRUE(window);
    // The window lets go of its tree: the registry's reference alone keeps nothing alive.
    window->SetRootControl(nullptr);
    // The window's tree and this pointer are the holders the test knows of. With both gone the
    // destructor must run at once; a count still at 0 would mean that something else, such as the
    // registry, keeps the dialog alive.
    dialog = nullptr;
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_TRUE(OpenKeys().empty());

    // A closed dialog goes the same way once its last holder lets go.
    dialog = OpenChild({L"knob2"}, {L"mainPanel"});
    // This second dialog is closed first, so its entry leaves the registry while the object still
    // exists. The destruction is then checked separately, once its window and the local pointer
    // have let go.
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->Close(0));
    EXPECT_TRUE(OpenKeys().empty());
    dialog->GetRootWindow()->SetRootControl(nullptr);
    dialog = nullptr;
    // The counter was not reset in between: it went from 0 to 1 with knob1 and reaches 2 with
    // knob2.
    EXPECT_EQ(g_destroyed, 2);
}

TEST_F(ControlEditDlgTest, ADialogThatCannotBeMadeOrOpenedGivesNullAndLeavesTheRegistry) {
    // Stays open through all the failures below. Its key being the only one left afterwards shows
    // that the failed dialogs were taken out and that a healthy one was not.
    const RCPtr<LControlEditDlg> knob2 = OpenChild({L"knob2"}, {L"mainPanel"});
    ASSERT_TRUE(knob2);
    // Opened before the creator is replaced and before opening windows is made to fail, so that
    // neither failure can hit the running panel itself.
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    {
        // The block ends this scope before the window failure is tried, so that the second failure
        // is met with the real dialog class, which can be made but not shown.
        const CreatorScope throwing(&ThrowingCreate);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(OpenChild({L"knob1"}, {L"mainPanel"}));
        // The way in from a running control must turn the exception into null just as the way in
        // from a descriptor does; an exception that got out would fail the test here.
        EXPECT_FALSE(LControlEditDlg::OpenForControl(live->FindChildByName(WString(L"knob1"))));
        testing::internal::GetCapturedStderr();
    }
    // Now the dialog can be created and it is the opening of its window that fails. The entry must
    // go in this case too, although a dialog object did exist.
    kit.App().openWindowResult = E_FAIL;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(OpenChild({L"knob1"}, {L"mainPanel"}));
    testing::internal::GetCapturedStderr();
    // Without the reset the last opening in this test would fail as well.
    kit.App().openWindowResult.reset();
    EXPECT_EQ(OpenKeys(), (std::vector<std::wstring>{L"Framework.Panel:panelA|knob2"}));
    // The key that failed three times can be opened now, so the failures left nothing behind that
    // blocks it.
    EXPECT_TRUE(OpenChild({L"knob1"}, {L"mainPanel"}));
}

// --- Navigation ------------------------------------------------------------------------------

TEST_F(ControlEditDlgTest, TheParentIsTheRunningParentThenTheParentDescriptorThenTheApplicationEditor) {
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    const RCPtr<TQ::LControl> knob1 = live->FindChildByName(WString(L"knob1"));
    // First case: the dialog is bound to a running control, so OpenParent goes to the running
    // parent and the new dialog is bound to that one in turn.
    const RCPtr<LControlEditDlg> child = LControlEditDlg::OpenForControl(knob1);
    ASSERT_TRUE(child);
    EXPECT_EQ(child->GetRuntimeControl().Get(), knob1.Get());
    EXPECT_EQ(LControlEditDlg::FindForControl(knob1).Get(), child.Get());
    child->OpenParent();
    const RCPtr<LControlEditDlg> parent = LControlEditDlg::FindForControl(live);
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->GetRuntimeControl().Get(), live.Get());

    // A descriptor's parent comes with the path one shorter.
    const RCPtr<LControlEditDlg> label = OpenChild({L"group", L"label1"}, {L"mainPanel", L"group"});
    ASSERT_TRUE(label);
    // Second case: label1 was opened from its descriptor, without a running control, so the parent
    // is found through the model and its dialog has no running control either.
    label->OpenParent();
    const RCPtr<LControlEditDlg> group = OpenDialog(L"Framework.Panel:panelA|group");
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->GetRuntimeControl());
    // The path lists what lies above the edited control. Label1 had mainPanel and group after the
    // leading entry, three in all; for group itself the last one drops off and two remain.
    ASSERT_EQ(group->GetPath().GetCount(), 2u);
    EXPECT_EQ(group->GetPath().GetAt(1)->ToStdWString(), L"mainPanel");

    // A top-level descriptor's parent is the application.
    const RCPtr<LControlEditDlg> root =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"otherPanel"), PathTo({}));
    ASSERT_TRUE(root);
    // Checked before the call so that the editor found afterwards must have been opened by
    // OpenParent.
    EXPECT_FALSE(TQ::LAppEditDlg::GetOpenAppEditor());
    root->OpenParent();
    EXPECT_TRUE(TQ::LAppEditDlg::GetOpenAppEditor());
}

TEST_F(ControlEditDlgTest, TheMenuHoldsTheChildTreeAndAChildPickedTwoLevelsDownOpensWithItsPath) {
    const RCPtr<LControlEditDlg> dialog =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"mainPanel"), PathTo({}));
    ASSERT_TRUE(dialog && dialog->GetMainMenu());
    // The menus are reached by position: menu 1 is the navigation menu and its item 1 holds the
    // child tree. A change in the menu's order has to be followed here and in the other tests that
    // use these indices.
    const RCPtr<TQ::LMenuDescriptor> navigation = dialog->GetMainMenu()->GetMenuDescriptor(1);
    ASSERT_TRUE(navigation);
    const RCPtr<TQ::LMenuItemDescriptor> tree = navigation->GetItemAt(1);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->enabled);
    ASSERT_EQ(tree->GetItemCount(), 3u);
    std::vector<std::wstring> labels;
    for (uint32_t i = 0; i < tree->GetItemCount(); ++i)
        labels.push_back(tree->GetItemAt(i)->label.ToStdWString());
    // The entries keep the order of the children in the skin, which is what makes index 2 below
    // stand for group.
    EXPECT_EQ(labels, (std::vector<std::wstring>{L"knob1", L"knob2", L"group"}));
    // An item with children is a submenu itself, so the nested tree can be walked with the same
    // calls as the first level.
    const RCPtr<TQ::LMenuItemDescriptor> group = tree->GetItemAt(2);
    ASSERT_EQ(group->GetItemCount(), 1u);
    EXPECT_EQ(group->GetItemAt(0)->notificationId.ToStdWString(), L"NID_MENU_GOTO_CHILD");

    // The choice arrives as the menu bar sends it, through the window.
    RCPtr<TQ::LMenuActivationParam> choice;
    // A choice is a menu and an index within it, here group's submenu and 0, which means label1.
    // The dialog has to work out from the submenu alone that the child lies two levels down.
    TQ::LMenuActivationParam::Create(choice, RCPtr<TQ::LMenuDescriptor>(group.Get()), 0);
    dialog->GetRootWindow()->Distribute(
        TQ::LNotification::Create(L"NID_MENU_GOTO_CHILD", RCPtr<TQ::LRefCountedObject>(choice.Get())));
    const RCPtr<LControlEditDlg> label = OpenDialog(L"Framework.Panel:groupB|label1");
    ASSERT_TRUE(label);
    // The path of the opened child starts with the application skin, then lists the root and
    // group. Label1 is the edited control and so is not part of its own path.
    ASSERT_EQ(label->GetPath().GetCount(), 3u);
    EXPECT_EQ(label->GetPath().GetAt(0)->ToStdWString(), L"appskin");
    EXPECT_EQ(label->GetPath().GetAt(1)->ToStdWString(), L"mainPanel");
    EXPECT_EQ(label->GetPath().GetAt(2)->ToStdWString(), L"group");

    // Without children the tree is empty and off.
    const RCPtr<TQ::LMenuItemDescriptor> none = label->GetMainMenu()->GetMenuDescriptor(1)->GetItemAt(1);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetItemCount(), 0u);
    EXPECT_FALSE(none->enabled);
    TQ::LMenuDescriptor::ItemState state;
    // Starts as true so that the false expected below can only have been written by the call.
    state.enabled = true;
    EXPECT_EQ(label->GetCommandState(nullptr, 1, WString(L"NID_MENU_GOTO_CHILD"), state), S_OK);
    EXPECT_FALSE(state.enabled);
    // S_OK above means the dialog has set the state itself. For the parent command it returns
    // S_FALSE instead, so the two results must not be mixed up by a caller.
    EXPECT_EQ(label->GetCommandState(nullptr, 0, WString(L"NID_MENU_GOTO_PARENT"), state), S_FALSE);
}

TEST_F(ControlEditDlgTest, AChildOfARunningControlOpensLiveThroughTheMenuAndTheChildrenPage) {
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForControl(live);
    ASSERT_TRUE(dialog);
    const RCPtr<TQ::LMenuItemDescriptor> group =
        dialog->GetMainMenu()->GetMenuDescriptor(1)->GetItemAt(1)->GetItemAt(2);
    ASSERT_TRUE(group);
    // Calls the handler with the menu item directly, without the notification the test above
    // sends. Because the dialog edits a running control, the child must be looked up in the
    // running tree as well as in the model.
    const RCPtr<LControlEditDlg> label = dialog->OpenChildFromMenu(group->GetItemAt(0));
    ASSERT_TRUE(label);
    // Compares object identity: another control made from the same descriptor would not do, since
    // edits have to reach the one that is on screen.
    EXPECT_EQ(label->GetRuntimeControl().Get(),
              live->FindChildByName(WString(L"group"))->FindChildByName(WString(L"label1")).Get());
    const RCPtr<LControlEditDlg> knob2 = dialog->OpenChildByName(WString(L"knob2"));
    ASSERT_TRUE(knob2);
    EXPECT_EQ(knob2->GetRuntimeControl().Get(), live->FindChildByName(WString(L"knob2")).Get());
}

// --- Loading ---------------------------------------------------------------------------------

TEST_F(ControlEditDlgTest, ADockedRootShowsUndockedAndTheNextApplyUndocksIt) {
    const RCPtr<LControlDescriptor> model = Root(kit, L"dockedPanel");
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForDescriptor(model, PathTo({}));
    ASSERT_TRUE(dialog);
    for (auto which : {LControlEditDlg::kXPosition, LControlEditDlg::kYPosition}) {
        TQ::PositionSpec spec;
        // Preset to the opposite of the expected value, so the panel has to write the field for
        // the check to pass.
        spec.docked = true;
        ASSERT_EQ(dialog->GetPlacementPanel(which)->GetPositionSpec(spec), S_OK);
        EXPECT_FALSE(spec.docked);
    }
    // Loading undocks only what the pages show. The model still holds the docked position until
    // something is applied, so merely opening the dialog changes nothing in the skin.
    EXPECT_TRUE(model->GetLayout()->xPosition.docked) << "the model changes at the next apply";
    EXPECT_TRUE(dialog->GetEarlierSiblings().GetCount() == 0);
    // Applies the pages as they stand, without an edit made first. That alone carries the undocked
    // position shown by the panels into the model.
    dialog->RequestUpdate(false);
    // Read again from the kit, because `model` was fetched before the apply and need not be the
    // descriptor the kit holds now.
    const RCPtr<LControlDescriptor> now = Root(kit, L"dockedPanel");
    EXPECT_FALSE(now->GetLayout()->xPosition.docked);
    EXPECT_FALSE(now->GetLayout()->yPosition.docked);
}

// The list grows with the position of the child: none for knob1, knob1 for knob2, and both knobs
// for group. A control is not offered itself or a sibling that comes after it.
TEST_F(ControlEditDlgTest, ThePlacementReferencesAreTheSiblingsLaidOutBefore) {
    const struct {
        const wchar_t* child;
        std::vector<std::wstring> siblings;
    } rows[] = {
        {L"knob1", {}},
        {L"knob2", {L"knob1"}},
        {L"group", {L"knob1", L"knob2"}},
    };
    for (const auto& row : rows) {
        const RCPtr<LControlEditDlg> dialog = OpenChild({row.child}, {L"mainPanel"});
        ASSERT_TRUE(dialog);
        std::vector<std::wstring> siblings;
        for (const WString& name : dialog->GetEarlierSiblings().Items())
            siblings.push_back(name.ToStdWString());
        EXPECT_EQ(siblings, row.siblings) << row.child;
    }
}

TEST_F(ControlEditDlgTest, TheEditedFontFollowsTheSkinAndTheAncestorsOfThePath) {
    const struct {
        const wchar_t* root;
        const wchar_t* child;
        float size;
        int32_t style;
    } rows[] = {
        // 10 in the skin, twice that in the root, bold in the child.
        {L"mainPanel", L"knob1", 20.0f, 1},
        // A relative 1.5 under a root of 12.
        {L"sizePanel", L"relChild", 18.0f, 0},
    };
    for (const auto& row : rows) {
        const RCPtr<LControlEditDlg> dialog =
            LControlEditDlg::OpenForDescriptor(Child(kit, row.root, {row.child}), PathTo({row.root}));
        ASSERT_TRUE(dialog);
        const RCPtr<TQ::LFontDescriptor> font = dialog->GetEditedFont();
        ASSERT_TRUE(font);
        // The edited font carries the resolved size, not the factor from the skin: 10 times 2
        // gives 20 for knob1, and 12 times 1.5 gives 18 for relChild. That is also why the
        // relative flag must be off.
        EXPECT_FLOAT_EQ(font->size, row.size) << row.child;
        EXPECT_FALSE(font->sizeIsRelative);
        // A style that was not set counts as 0 here, so the second row passes whether the dialog
        // fills in the plain style or leaves it open.
        EXPECT_EQ(font->style == TQ::LFontDescriptor::kNotSet ? 0 : font->style, row.style) << row.child;
    }
}

// A running control's text is drawn at most at the largest size that fits a
// window; the editor shows, and would keep, the size the skin asks for.
TEST_F(ControlEditDlgTest, TheEditedFontOfARunningControlIsTheSizeAskedNotTheSizeDrawn) {
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    const RCPtr<TQ::LControl> knob1 = live->FindChildByName(WString(L"knob1"));
    ASSERT_TRUE(knob1);
    ASSERT_EQ(knob1->SetFont(L"DejaVu Sans", 500.0f, -1, false), S_OK);
    // Makes sure the premise holds: the 500 asked for was cut to the largest drawn size. If the
    // limit ever rose above 500, the two sizes would be equal and the check at the end would prove
    // nothing.
    ASSERT_EQ(knob1->GetFont()->GetSize(), TQ::LFont::kMaxDrawnSize);
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForControl(knob1);
    ASSERT_TRUE(dialog);
    const RCPtr<TQ::LFontDescriptor> font = dialog->GetEditedFont();
    ASSERT_TRUE(font);
    EXPECT_FLOAT_EQ(font->size, 500.0f);
}

TEST_F(ControlEditDlgTest, ADescriptorTheModelDoesNotHoldFailsToLoadAndLeavesThePages) {
    const RCPtr<LControlEditDlg> dialog = OpenChild({L"knob1"}, {L"mainPanel"});
    ASSERT_TRUE(dialog);
    const uint32_t loads = dialog->GetLoadCount();
    // The ghost has a name and class of its own but is not among the children of mainPanel that
    // the model holds, so a load has nothing to find for it.
    const RCPtr<LControlDescriptor> ghost = LControlDescriptor::Create(
        WString(L"Framework.Label"), WString(L"ghost"), Root(kit, L"mainPanel").Get());
    // Null and a descriptor unknown to the model are refused in the same way, and neither may
    // leave the dialog in its updating state.
    for (const RCPtr<LControlDescriptor>& descriptor : {RCPtr<LControlDescriptor>(), ghost}) {
        EXPECT_EQ(dialog->LoadDescriptor(descriptor), E_FAIL);
        EXPECT_FALSE(dialog->IsUpdating());
    }
    // Failed loads are not counted, which is what lets other tests take the load count as the
    // number of reloads that really happened.
    EXPECT_EQ(dialog->GetLoadCount(), loads);
    // The pages and the working descriptor still belong to knob1, so the dialog can go on being
    // used after a refused load.
    EXPECT_EQ(dialog->GetClassNameBox()->GetText().ToStdWString(), L"Framework.Button");
    EXPECT_EQ(dialog->GetWorkingDescriptor()->GetName().ToStdWString(), L"knob1");
}

TEST_F(ControlEditDlgTest, TheInfoLabelTakesTheSkinsTextOnlyWithTwoTexts) {
    const RCPtr<LControlEditDlg> dialog = OpenChild({L"knob1"}, {L"mainPanel"});
    ASSERT_TRUE(dialog);
    EXPECT_EQ(InfoText(*dialog), L"knob1   Framework.Button  {<No Runtime Control Being Edited>}");
    const RCPtr<TQ::LControl> label = dialog->FindChildByName(WString(L"controlInfoLabel"));
    ASSERT_TRUE(label);
    TQ::StringTableEntryMap entries;
    // The text has two %s but also a %n, which in printf-style formatting stands for a pointer to
    // write through and not for a text.
    entries[WString(L"LABEL")].texts[9] = WString(L"%n%s of %s");
    label->SetStringTable(RCPtr<TQ::LStringTable>(new TQ::LStringTable(entries)));
    testing::internal::CaptureStderr();
    EXPECT_EQ(dialog->LoadDescriptor(dialog->GetWorkingDescriptor()), S_OK);
    testing::internal::GetCapturedStderr();
    // The skin's text was passed over: its " of " does not appear. The label falls back to a form
    // with one space after the name, where the first load had three, and the load still succeeds.
    EXPECT_EQ(InfoText(*dialog), L"knob1 Framework.Button  {<No Runtime Control Being Edited>}");

    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    const RCPtr<LControlEditDlg> running =
        LControlEditDlg::OpenForControl(live->FindChildByName(WString(L"knob2")));
    ASSERT_TRUE(running);
    // With a running control the braces hold the class of the object itself, TQ::LButton, next to
    // the class name from the skin.
    EXPECT_EQ(InfoText(*running), L"knob2   Framework.Button  {TQ::LButton}");
}

// --- Applying ----------------------------------------------------------------------------------

TEST_F(ControlEditDlgTest, AnEditReachesTheModelAndReloadsEveryOtherDialogOnceAfterThePump) {
    const RCPtr<LControlEditDlg> first = OpenChild({L"knob1"}, {L"mainPanel"});
    const RCPtr<LControlEditDlg> second = OpenChild({L"knob2"}, {L"mainPanel"});
    ASSERT_TRUE(first && second);
    // Lets whatever the two openings have queued run first, so that the counts taken next change
    // only because of the edit.
    Pump();
    const uint32_t firstLoads = first->GetLoadCount();
    const uint32_t secondLoads = second->GetLoadCount();
    first->GetVisibleToggle()->SetChecked(false);
    // The model has the new value before any pump. The other panel shows it too, since both roots
    // share the definition of panelA.
    EXPECT_FALSE(Child(kit, L"mainPanel", {L"knob1"})->GetLayout()->visible);
    EXPECT_FALSE(Child(kit, L"otherPanel", {L"knob1"})->GetLayout()->visible);
    EXPECT_EQ(Title(*first), L"(*1) Framework.Panel:panelA : Framework.Button : knob1");
    EXPECT_TRUE(first->IsUnsaved());
    EXPECT_EQ(second->GetLoadCount(), secondLoads) << "not before the pump";
    Pump();
    EXPECT_EQ(second->GetLoadCount(), secondLoads + 1);
    // The dialog that made the edit does not reload from its own change; only the others do, once
    // each. A reload must not mark them as unsaved either.
    EXPECT_EQ(first->GetLoadCount(), firstLoads);
    EXPECT_FALSE(second->IsUnsaved());

    // A change of the children reloads the dialog itself at once.
    first->GetChildrenListPanel()->SendNotification(L"NID_VALUE_CHANGE");
    // No pump in between: unlike the reload of the other dialogs, this one happens within the
    // notification.
    EXPECT_EQ(first->GetLoadCount(), firstLoads + 1);
    // The reload reads the applied value back, so the toggle stays off and the earlier edit is not
    // lost.
    EXPECT_FALSE(first->GetVisibleToggle()->IsOn());
}

// A closed dialog still held somewhere would otherwise reload, child menu
// and all, on every edit made in the others.
TEST_F(ControlEditDlgTest, AClosedDialogNoLongerReloadsOnTheOthersEdits) {
    const RCPtr<LControlEditDlg> first = OpenChild({L"knob1"}, {L"mainPanel"});
    const RCPtr<LControlEditDlg> second = OpenChild({L"knob2"}, {L"mainPanel"});
    ASSERT_TRUE(first && second);
    Pump();
    EXPECT_TRUE(second->Close(0));
    // Taken after the close, so a load during closing would not count. The local pointer keeps the
    // dialog alive, which is the case that matters: a destroyed one could not reload anyway.
    const uint32_t secondLoads = second->GetLoadCount();
    first->GetVisibleToggle()->SetChecked(false);
    Pump();
    // Shows that the edit did go through; otherwise an unchanged load count would say nothing.
    EXPECT_FALSE(Child(kit, L"mainPanel", {L"knob1"})->GetLayout()->visible);
    EXPECT_EQ(second->GetLoadCount(), secondLoads);
}

// Every edit reloads the other open dialogs; a large skin's child tree runs
// to thousands of menu entries, so a reload whose children are the same keeps
// the menu it has, and only a change of names or nesting builds it again.
TEST_F(ControlEditDlgTest, TheChildMenuIsBuiltAgainOnlyWhenTheChildrenChange) {
    const RCPtr<LControlEditDlg> parent = OpenChild({L"group"}, {L"mainPanel"});
    const RCPtr<LControlEditDlg> child = OpenChild({L"group", L"label1"}, {L"mainPanel", L"group"});
    ASSERT_TRUE(parent && child && parent->GetMainMenu());
    Pump();
    // Holding the old menu keeps its address from being used again, so comparing pointers below
    // reliably tells a kept menu from a new one.
    const RCPtr<TQ::LMenuDescriptor> built = parent->GetMainMenu()->GetMenuDescriptor(1);
    ASSERT_TRUE(built);
    const uint32_t loads = parent->GetLoadCount();
    // Changes label1 without touching its name or its place, so the child tree of group stays the
    // same.
    child->GetVisibleToggle()->SetChecked(false);
    Pump();
    // The reload has to have happened for the next check to mean anything: a dialog that did not
    // reload would keep its menu as well.
    ASSERT_EQ(parent->GetLoadCount(), loads + 1);
    EXPECT_EQ(parent->GetMainMenu()->GetMenuDescriptor(1), built) << "the same children";

    const RCPtr<LControlDescriptor> label =
        parent->GetWorkingDescriptor()->FindSubControl(WString(L"label1"));
    ASSERT_TRUE(label);
    // The rename is made straight in the working descriptor and followed by an explicit load, so
    // the rebuilt menu is caused by the changed name and not by an edit from another dialog.
    ASSERT_EQ(label->SetName(WString(L"caption")), S_OK);
    ASSERT_EQ(parent->LoadDescriptor(parent->GetWorkingDescriptor()), S_OK);
    const RCPtr<TQ::LMenuDescriptor> renamed = parent->GetMainMenu()->GetMenuDescriptor(1);
    ASSERT_TRUE(renamed);
    EXPECT_NE(renamed, built);
    const RCPtr<TQ::LMenuItemDescriptor> tree = renamed->GetItemAt(1);
    ASSERT_TRUE(tree && tree->GetItemCount() == 1u);
    EXPECT_EQ(tree->GetItemAt(0)->label.ToStdWString(), L"caption");
}

TEST_F(ControlEditDlgTest, ARunningControlIsReskinnedInPlaceUntilItsWindowGoes) {
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    const RCPtr<TQ::LControl> knob1 = live->FindChildByName(WString(L"knob1"));
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForControl(knob1);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(knob1->IsShowing(false));
    dialog->GetVisibleToggle()->SetChecked(false);
    // The running control follows within the toggle's own notification, without a pump.
    EXPECT_FALSE(knob1->IsShowing(false));
    EXPECT_EQ(Title(*dialog), L"(*1) Framework.Panel:panelA : Framework.Button : knob1");

    TQ::PositionSpec spec;
    // Reads the present position first so that only the offset changes when it is set again; the
    // other fields go back as they came.
    ASSERT_EQ(dialog->GetPlacementPanel(LControlEditDlg::kXPosition)->GetPositionSpec(spec), S_OK);
    spec.absOffset = 70;
    TQ::StringArray siblings;
    dialog->GetPlacementPanel(LControlEditDlg::kXPosition)->SetPositionSpec(spec, siblings, false);
    // Setting the panel fills in the page but is not an edit. The notification is what a change by
    // the user would send, and it starts the apply.
    dialog->GetPlacementPanel(LControlEditDlg::kXPosition)->SendNotification(L"NID_VALUE_CHANGE");
    EXPECT_DOUBLE_EQ(knob1->GetBounds().x, 70.0);
    EXPECT_DOUBLE_EQ(Child(kit, L"mainPanel", {L"knob1"})->GetLayout()->xPosition.absOffset, 70.0);

    // The window goes: the dialog edits the descriptor alone from then on.
    live->GetRootWindow()->SetRootControl(nullptr);
    dialog->GetVisibleToggle()->SetChecked(true);
    // The running control is let go during the edit that finds its window gone. That same edit
    // still reaches the model, as the visible flag below shows.
    EXPECT_FALSE(dialog->GetRuntimeControl());
    EXPECT_EQ(InfoText(*dialog), L"knob1   Framework.Button  {<No Runtime Control Being Edited>}");
    EXPECT_TRUE(Child(kit, L"mainPanel", {L"knob1"})->GetLayout()->visible);
}

TEST_F(ControlEditDlgTest, ALookTheRunningControlCannotShowIsReportedOnceAndReachesNoOtherDescriptor) {
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    const RCPtr<TQ::LControl> knob1 = live->FindChildByName(WString(L"knob1"));
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForControl(knob1);
    ASSERT_TRUE(dialog && dialog->GetSelectedLookBox() && dialog->GetBaseLookPanel());
    // A counted reference to the look in use. It serves for the identity checks after the refusal
    // and is the look that is put back at the end.
    const RCPtr<TQ::LLookDescriptor> before =
        *Child(kit, L"mainPanel", {L"knob1"})->GetSkinDescriptor()->GetLookList()->GetAt(0);

    // A gradient the renderer's parts cannot be made of, chosen as look 0.
    const RCPtr<TQ::LColorizer> gradient =
        TQ::LColorizer::FindOrCreate(TQ::RGBAColor().FromARGB(0xFF0000FFu), TQ::LColorizer::LinearGradient,
                                     TQ::RGBAColor().FromARGB(0xFFFF0000u), 0, 0, 1, 1);
    const RCPtr<TQ::LVisualPartDescriptor> part = TQ::LVisualPartDescriptor::FindOrCreate(
        gradient, TQ::PointT<int32_t>(8, 8), TQ::ResizeType::Stretch, 1.0f, TQ::ImageFileRef());
    TQ::LDockedPart::Geometry geometry;
    const RCPtr<TQ::LLookDescriptor> look = TQ::LLookDescriptor::Create(
        TQ::LLookDescriptorBase::FindOrCreate(TQ::LDockedPart::Create(part, geometry), nullptr, nullptr));
    ASSERT_TRUE(look);
    // The entry is added by hand so that there is an index 0 to select, whatever the page has
    // listed. The panel's look is applied to the selected index.
    dialog->GetSelectedLookBox()->AddItem(WString(L"Look Index 00:"));
    dialog->GetSelectedLookBox()->SetSelectedIndex(0);
    dialog->GetBaseLookPanel()->SetLook(look, false, dialog->GetEditedFont());
    // The answer is queued beforehand because the box comes up inside the notification below,
    // which does not return until it has been answered.
    kit.AnswerMessageBox(1);
    testing::internal::CaptureStderr();
    dialog->GetBaseLookPanel()->SendNotification(L"NID_VALUE_CHANGE");
    testing::internal::GetCapturedStderr();

    // One box for the whole apply, although the look is refused by a control that may be asked for
    // it repeatedly. An ASSERT, since the next lines read the first entry.
    ASSERT_EQ(kit.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(kit.GetMessageBoxes()[0].flags, Boxes::kIconWarning);
    EXPECT_NE(kit.GetMessageBoxes()[0].text.ToStdWString().find(L"Domain Error"), std::wstring::npos)
        << kit.GetMessageBoxes()[0].text.ToStdString();
    // The title carries the mark, but with the number 0: the refused change is not counted as an
    // edit.
    EXPECT_EQ(Title(*dialog), L"(*0) Framework.Panel:panelA : Framework.Button : knob1");
    // The same object as before, so the model was restored and does not merely hold an equal look.
    // The descriptor is shared by class and skin, and what it held would otherwise show in other
    // panels too.
    EXPECT_EQ(Child(kit, L"mainPanel", {L"knob1"})->GetSkinDescriptor()->GetLookList()->GetAt(0)->Get(),
              before.Get());
    // The running control shows what the model holds: its looks can be made.
    EXPECT_EQ(knob1->GetDescriptor()->GetSkinDescriptor()->GetLookList()->GetAt(0)->Get(), before.Get());
    // Making the look is the step the gradient cannot pass, so a call that does not throw shows
    // that the running control is usable again.
    EXPECT_NO_THROW(knob1->GetLook(0));
    // The look put back is applied as usual.
    dialog->GetBaseLookPanel()->SetLook(before, false, dialog->GetEditedFont());
    dialog->GetBaseLookPanel()->SendNotification(L"NID_VALUE_CHANGE");
    EXPECT_EQ(kit.GetMessageBoxes().size(), 1u);
    // The search is limited to position 0, so npos means the title no longer starts with that
    // mark. The accepted look has moved the state on from the refused one.
    EXPECT_EQ(Title(*dialog).rfind(L"(*0)", 0), std::wstring::npos);
    kit.Harness().RunIdle(2);
}

// --- Closing -----------------------------------------------------------------------------------

TEST_F(ControlEditDlgTest, ClosingAllRefusesUnderAModalDialogOrWithUnsavedEditsUnlessForced) {
    const RCPtr<LControlEditDlg> first = OpenChild({L"knob1"}, {L"mainPanel"});
    const RCPtr<LControlEditDlg> second = OpenChild({L"knob2"}, {L"mainPanel"});
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(LControlEditDlg::IsModalDialogRunning());

    // A modal dialog over the first: refused, and that window comes up.
    TQTest::FakeWindowOSServices modalHost;
    const RCPtr<TQ::LRootWindow> modal(new TQ::LRootWindow(nullptr, &modalHost));
    first->GetRootWindow()->SetModalChild(modal);
    // Forcing covers unsaved edits only. A running modal dialog refuses the close even then, and
    // its window is raised so the user can find what is in the way.
    EXPECT_FALSE(LControlEditDlg::CloseAllControlEditors(true));
    EXPECT_EQ(modalHost.bringToTopCount, 1);
    EXPECT_EQ(OpenKeys().size(), 2u) << "a refused close closes none";
    EXPECT_TRUE(LControlEditDlg::IsModalDialogRunning());
    // Ends the modal state before the next part, which would otherwise be refused for this reason
    // and not for the unsaved edit.
    first->GetRootWindow()->SetModalChild(nullptr);
    modal->ReleaseReferences();

    first->GetVisibleToggle()->SetChecked(false);
    // One dialog is unsaved and one is clean, and neither may close. The unsaved edit therefore
    // has to be looked for before the first dialog is closed.
    EXPECT_FALSE(LControlEditDlg::CloseAllControlEditors());
    EXPECT_EQ(OpenKeys().size(), 2u) << "the clean one closed before the unsaved one was reached";
    EXPECT_TRUE(LControlEditDlg::CloseAllControlEditors(true));
    EXPECT_TRUE(OpenKeys().empty());
    // With no dialog open there is nothing to refuse, so the call reports success.
    EXPECT_TRUE(LControlEditDlg::CloseAllControlEditors());
}

// The application editor's close asks about an unexported edit; Cancel
// leaves every control edit dialog open, the clean ones too.
TEST_F(ControlEditDlgTest, AnExitCancelledOverAnUnexportedEditLeavesEveryDialogOpen) {
    const RCPtr<LControlEditDlg> edited = OpenChild({L"knob1"}, {L"mainPanel"});
    const RCPtr<LControlEditDlg> clean = OpenChild({L"knob2"}, {L"mainPanel"});
    ASSERT_TRUE(edited && clean);
    // The question about unexported edits belongs to the application editor, so that editor must
    // be open for the exit to ask it.
    ASSERT_TRUE(TQ::LAppEditDlg::OpenAppEditor());
    edited->GetVisibleToggle()->SetChecked(false);
    Pump();
    const std::vector<std::wstring> before = OpenKeys();
    ASSERT_EQ(before.size(), 2u);
    // Queued before the close, which waits for the answer.
    kit.AnswerMessageBox(Boxes::kAnswerCancel);
    EXPECT_FALSE(kit.App().CloseAppEditorDialog());
    ASSERT_EQ(kit.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(kit.GetMessageBoxes()[0].text.ToStdWString(), TQ::LAppEditDlg::kCloseQuestion);
    // The complete list in its old order, so neither the edited dialog nor the clean one was
    // closed before the question was asked.
    EXPECT_EQ(OpenKeys(), before);
    // Forced, because the edit is still unexported and an ordinary close would refuse and leave
    // the dialogs to the fixture's teardown.
    LControlEditDlg::CloseAllControlEditors(true);
}

TEST_F(ControlEditDlgTest, AnExportedEditLeavesNoUnsavedMarkAndEveryDialogCloses) {
    const RCPtr<LControlEditDlg> first = OpenChild({L"knob1"}, {L"mainPanel"});
    const RCPtr<LControlEditDlg> second = OpenChild({L"knob2"}, {L"mainPanel"});
    ASSERT_TRUE(first && second);
    // Each dialog gets an edit of its own, to a different property. The pump then makes each
    // reload because of the other, and the marks checked next have to survive that.
    first->GetVisibleToggle()->SetChecked(false);
    second->GetEnabledToggle()->SetChecked(false);
    Pump();
    ASSERT_EQ(Title(*first).rfind(L"(*", 0), 0u);
    ASSERT_EQ(Title(*second).rfind(L"(*", 0), 0u);
    // What the export posts, whatever it wrote.
    TQ::GetApplicationNotificationCenter()->Post(
        TQ::LNotification::Create(LControlEditDlg::kAppEditsExported));
    Pump();
    EXPECT_EQ(Title(*first), L"Framework.Panel:panelA : Framework.Button : knob1");
    EXPECT_EQ(Title(*second), L"Framework.Panel:panelA : Framework.Button : knob2");
    // Not forced, so this succeeds only if the dialogs themselves count as saved, beyond what
    // their titles say.
    EXPECT_TRUE(LControlEditDlg::CloseAllControlEditors());
    EXPECT_TRUE(OpenKeys().empty());
}

// The application editor's export, asked for from a control edit dialog's
// File menu, into a workspace holding the fixture application.
TEST(ControlEditDlgExport, TheExportFromTheFileMenuClearsTheMarkOfEveryDialog) {
    TQ::Testing::TempFolder folder("control-editor-workspace");
    const std::filesystem::path root(folder.Path());
    std::filesystem::create_directories(root / "AppSkins");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and is complete when LoadSkins reads it.
    std::ofstream(root / "AppSkins" / "Application.dsc") << ControlEditorTesting::DescriptorJson();
    AppEditorTesting::PutSkeletonTemplates(folder.Path());
    TQTest::ControlHarness::Options options;
    options.workspaceRoot = root.wstring();
    TQTest::EditorKit kit(options);
    ASSERT_EQ(kit.Harness().Factory().LoadSkins(WString(L"::"), 9), S_OK);
    kit.Harness().Factory().SetCurrentSkinIndex(0);
    {
        // The block limits how long the local references live: both dialogs are let go before the
        // application editor is closed and the registry is checked at the end.
        const RCPtr<LControlEditDlg> first =
            LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", {L"knob1"}), PathTo({L"mainPanel"}));
        const RCPtr<LControlEditDlg> second =
            LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", {L"knob2"}), PathTo({L"mainPanel"}));
        ASSERT_TRUE(first && second);
        first->GetVisibleToggle()->SetChecked(false);
        second->GetClipToggle()->SetChecked(false);
        kit.Harness().RunIdle(3);
        // Each dialog counts only its own edit: both stand at 1 although two edits were made.
        ASSERT_EQ(Title(*first).rfind(L"(*1) ", 0), 0u);
        ASSERT_EQ(Title(*second).rfind(L"(*1) ", 0), 0u);

        // Without the application editor the command does nothing.
        const RCPtr<TQ::LMenuItemDescriptor> export_ =
            first->GetMainMenu()->GetMenuDescriptor(0)->GetItemAt(0);
        ASSERT_TRUE(export_);
        // Guards the fixed position: if the File menu were rearranged, the test would stop here
        // and not send some other command.
        ASSERT_EQ(export_->notificationId.ToStdWString(), L"NID_MENU_FILE_EXPORT");
        RCPtr<TQ::LMenuActivationParam> choice;
        TQ::LMenuActivationParam::Create(choice, first->GetMainMenu()->GetMenuDescriptor(0), 0);
        // Sends the choice through the window as the menu does and then runs the idle work, since
        // the marks go only when the posted notification has been delivered.
        const auto chooseExport = [&] {
            first->GetRootWindow()->Distribute(TQ::LNotification::Create(
                L"NID_MENU_FILE_EXPORT", RCPtr<TQ::LRefCountedObject>(choice.Get())));
            kit.Harness().RunIdle(3);
        };
        chooseExport();
        EXPECT_EQ(Title(*first).rfind(L"(*1) ", 0), 0u);
        // The marks above are still there and no classes file has appeared, so the command was
        // ignored and did not export on its own.
        EXPECT_FALSE(std::filesystem::exists(root / "AppSkins" / "Application.classes"));

        ASSERT_TRUE(TQ::LAppEditDlg::OpenAppEditor());
        // Answers the box shown at the end of the export. It is queued after the first attempt,
        // which shows no box and would have left the answer unused.
        kit.AnswerMessageBox(1);
        chooseExport();
        EXPECT_EQ(Title(*first), L"Framework.Panel:panelA : Framework.Button : knob1");
        EXPECT_EQ(Title(*second), L"Framework.Panel:panelA : Framework.Button : knob2");
        // Only the box that says the export finished (the kit's program has
        // no status bar).
        ASSERT_EQ(kit.GetMessageBoxes().size(), 1u);
        EXPECT_EQ(kit.GetMessageBoxes().back().text.ToStdWString().rfind(L"Exported to ", 0), 0u);
        // Not forced: after the export no dialog may still count as unsaved.
        EXPECT_TRUE(LControlEditDlg::CloseAllControlEditors());
    }
    // The application editor is open here on a full run, but the test for null keeps this part
    // harmless if it has already gone. The idle rounds below let the requested close finish.
    if (const RCPtr<TQ::LAppEditDlg> open = TQ::LAppEditDlg::GetOpenAppEditor())
        open->RequestClose();
    kit.Harness().RunIdle(2);
    EXPECT_TRUE(LControlEditDlg::GetOpenDialogs().empty());
}

} // namespace ControlEditDlgTesting
