// Editing a control's class, name or skin on the application editor's
// top-level page and on the control edit dialog's children page, over the
// control editor's fixture (ControlEditorFixture.h): a rename keeps the
// control's own skin descriptor and look overrides (never another
// control's), a changed skin takes the new definition with the control's own
// overrides, OK on an unchanged control changes nothing, an edited control
// keeps its place, and an open control edit dialog follows its control
// through a rename (of the control or of its application skin) or closes
// saying why, never taking an edit it cannot apply.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/tests/AppEditorFixture.h"
#include "TQFramework/SkinEditor/tests/ControlEditorFixture.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace ControlRenameTesting {

using ControlEditorTesting::Child;
using ControlEditorTesting::LookOverrideMark;
using ControlEditorTesting::MarkOf;
using ControlEditorTesting::PathTo;
using ControlEditorTesting::Root;
using TQ::LControlDescriptor;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;

constexpr const wchar_t* kChildDialog = L"dialogAddEditChildControl";

// The text override marks of descriptor's looks, in look order.
std::vector<int32_t> Marks(const RCPtr<LControlDescriptor>& descriptor) {
    std::vector<int32_t> marks;
    if (!descriptor || !descriptor->GetSkinDescriptor() || !descriptor->GetSkinDescriptor()->GetLookList())
        return marks;
    for (const RCPtr<TQ::LLookDescriptor>& look : *descriptor->GetSkinDescriptor()->GetLookList())
        marks.push_back(look ? MarkOf(look->GetTextOverride()) : -2);
    return marks;
}

std::vector<int32_t> KnobMarks(int32_t knob) {
    return {LookOverrideMark(knob, 0), LookOverrideMark(knob, 1), LookOverrideMark(knob, 2)};
}

std::vector<std::wstring> TopLevelNames(TQTest::EditorKit& kit) {
    std::vector<std::wstring> names;
    for (const RCPtr<LControlDescriptor>& control : ControlEditorTesting::FixtureSkin(kit)->GetControls())
        names.push_back(control->GetName().ToStdWString());
    return names;
}

// What the child dialog is given and OK then: a name (nullptr keeps the
// one shown) and a skin (nullptr keeps the one chosen).
void ScriptChildDialog(TQTest::EditorKit& kit, const wchar_t* name, const wchar_t* skin = nullptr) {
    TQTest::ModalScript& script = kit.WhenShown(kChildDialog);
    if (name != nullptr)
        script.SetText(L"textBoxControlName", name);
    if (skin != nullptr)
        script.ChooseText(L"listBoxSkinName", skin);
    script.Click(L"buttonOK");
}

class ControlRenameTest : public ControlEditorTesting::ControlEditorTest {
protected:
    void SetUp() override {
        ControlEditorTest::SetUp();
        // okButton gets a look override of its own, as an edit would give it.
        const RCPtr<LControlDescriptor> ok = Root(kit, L"okButton");
        ASSERT_TRUE(ok && ok->GetSkinDescriptor()->GetLookList());
        const RCPtr<TQ::LLookDescriptor> look =
            TQ::LLookDescriptor::Create((*ok->GetSkinDescriptor()->GetLookList()->GetAt(0))->GetBase());
        look->SetComponents(nullptr, nullptr, ControlEditorTesting::MarkedText(77));
        *ok->GetSkinDescriptor()->GetLookList()->GetAt(0) = look;

        topLevel = kit.Create<TQ::LAppChildrenPanel>(L"panelAppTopLevelControls");
        ASSERT_TRUE(topLevel);
        ASSERT_EQ(topLevel->SetAppSkin(ControlEditorTesting::FixtureSkin(kit)), S_OK);
        heard->RegisterNotification(topLevel.Get(), L"NID_VALUE_CHANGE");
    }
    void TearDown() override {
        heard->UnregisterAll();
        topLevel = nullptr;
        ControlEditorTest::TearDown();
    }
    // Edits the top-level control name on the top-level page.
    void EditTopLevel(const wchar_t* name, const wchar_t* newName, const wchar_t* skin = nullptr) {
        TQ::LMultiColumnListBox& list = *topLevel->GetList();
        list.SetSelection(list.FindRowByText(WString(name), TQ::LAppChildrenPanel::kNameColumn, true), -1,
                          true);
        ScriptChildDialog(kit, newName, skin);
        AppEditorTesting::ClickButton(*topLevel, L"buttonEditChild");
    }
    // The dialog of mainPanel, whose children page edits the child name.
    RCPtr<LControlEditDlg> EditChild(const wchar_t* name, const wchar_t* newName,
                                     const wchar_t* skin = nullptr) {
        const RCPtr<LControlEditDlg> dialog =
            LControlEditDlg::OpenForDescriptor(Root(kit, L"mainPanel"), PathTo({}));
        EXPECT_TRUE(dialog);
        if (!dialog)
            return nullptr;
        TQ::LControlEditStringPropertyPanel& page = *dialog->GetChildrenListPanel();
        page.GetList()->SetSelection(
            page.GetList()->FindRowByText(WString(name), TQ::LControlEditStringPropertyPanel::kNameColumn,
                                          true),
            -1, true);
        ScriptChildDialog(kit, newName, skin);
        page.FindChildByName(WString(L"buttonEditChild"))->SendNotification(L"NID_LEFT_CLICK");
        return dialog;
    }

    // mainPanel running in a window of its own, with its dialog open (whose
    // children page renames), and the dialog of label1 in its group.
    void OpenGroupLabel(RCPtr<TQ::LControl>& live, RCPtr<TQ::LControl>& group,
                        RCPtr<LControlEditDlg>& label) {
        live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
        ASSERT_TRUE(live);
        ASSERT_TRUE(LControlEditDlg::OpenForControl(live));
        group = live->FindChildByName(WString(L"group"));
        ASSERT_TRUE(group);
        label = LControlEditDlg::OpenForControl(group->FindChildByName(WString(L"label1")));
        ASSERT_TRUE(label);
    }

    RCPtr<TQ::LAppChildrenPanel> topLevel;
    const RCPtr<TQTest::NotificationRecorder> heard = TQTest::NotificationRecorder::Create();
};

// --- A control's own looks ---------------------------------------------------------------------

TEST_F(ControlRenameTest, ARenamedTopLevelControlKeepsItsOwnSkinAndOverridesAndItsPlace) {
    const std::vector<std::wstring> before = TopLevelNames(kit);
    const RCPtr<TQ::LSkinDescriptor> own = Root(kit, L"okButton")->GetSkinDescriptor();
    EditTopLevel(L"okButton", L"okRenamed");
    const RCPtr<LControlDescriptor> renamed = Root(kit, L"okRenamed");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->GetSkinDescriptor().Get(), own.Get());
    EXPECT_EQ(Marks(renamed), std::vector<int32_t>{77});
    std::vector<std::wstring> after = before;
    after[4] = L"okRenamed";
    EXPECT_EQ(TopLevelNames(kit), after) << "the control stays where it was";
    EXPECT_EQ(heard->Count(), 1u) << "one notice, once the change is complete";
}

TEST_F(ControlRenameTest, ARenamedChildKeepsItsOwnOverridesNotThoseOfTheFirstOfItsSkin) {
    ASSERT_EQ(Marks(Child(kit, L"mainPanel", {L"knob2"})), KnobMarks(2));
    const RCPtr<LControlEditDlg> dialog = EditChild(L"knob2", L"knob3");
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(Child(kit, L"mainPanel", {L"knob2"}));
    EXPECT_EQ(Marks(Child(kit, L"mainPanel", {L"knob3"})), KnobMarks(2));
    EXPECT_EQ(Marks(Child(kit, L"mainPanel", {L"knob1"})), KnobMarks(1));
}

TEST_F(ControlRenameTest, AChangedSkinTakesItsLooksWithTheControlsOwnOverrides) {
    // knob2 from "fancy" (three looks) to "plain" (one look): the plain
    // look, with knob2's override of look 0 on it.
    const RCPtr<LControlEditDlg> dialog = EditChild(L"knob2", nullptr, L"plain");
    ASSERT_TRUE(dialog);
    const RCPtr<LControlDescriptor> knob2 = Child(kit, L"mainPanel", {L"knob2"});
    ASSERT_TRUE(knob2);
    EXPECT_EQ(knob2->GetSkinName().ToStdWString(), L"plain");
    EXPECT_EQ(Marks(knob2), std::vector<int32_t>{LookOverrideMark(2, 0)});
    // okButton from "plain" to "fancy": fancy's three looks, okButton's own
    // override on the first and none of knob1's.
    EditTopLevel(L"okButton", nullptr, L"fancy");
    EXPECT_EQ(Root(kit, L"okButton")->GetSkinName().ToStdWString(), L"fancy");
    EXPECT_EQ(Marks(Root(kit, L"okButton")), (std::vector<int32_t>{77, -1, -1}));
}

// --- OK on what was shown ---------------------------------------------------------------------

TEST_F(ControlRenameTest, OkOnAnUnchangedControlChangesNothing) {
    const std::vector<std::wstring> before = TopLevelNames(kit);
    const RCPtr<TQ::LSkinDescriptor> own = Root(kit, L"okButton")->GetSkinDescriptor();
    EditTopLevel(L"okButton", nullptr);
    EXPECT_EQ(TopLevelNames(kit), before);
    EXPECT_EQ(Root(kit, L"okButton")->GetSkinDescriptor().Get(), own.Get());
    EXPECT_EQ(heard->Count(), 0u) << "the application stays unedited";

    const RCPtr<TQ::LSkinDescriptor> knobSkin = Child(kit, L"mainPanel", {L"knob2"})->GetSkinDescriptor();
    const RCPtr<LControlEditDlg> dialog = EditChild(L"knob2", nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->IsUnsaved());
    EXPECT_EQ(dialog->GetTitle().ToStdWString().find(L"(*"), std::wstring::npos);
    EXPECT_EQ(Child(kit, L"mainPanel", {L"knob2"})->GetSkinDescriptor().Get(), knobSkin.Get());
    EXPECT_EQ(Marks(Child(kit, L"mainPanel", {L"knob2"})), KnobMarks(2));
}

// The question before a change the next start would miss is titled by
// what changes: the name, the class or both (answered No, nothing changes).
TEST_F(ControlRenameTest, TheQuestionBeforeAChangeIsTitledByWhatChanges) {
    kit.Harness().Factory().RegisterLookedUpPaths(Root(kit, L"mainPanel")->GetClassName(), {L"knob1"});
    const struct {
        const wchar_t* name;
        const wchar_t* className;
        const wchar_t* caption;
    } rows[] = {
        {L"knobRenamed", nullptr, L"Rename"},
        {nullptr, L"Studio.NoCode", L"Change Class"},
        {L"knobRenamed", L"Studio.NoCode", L"Rename and Change Class"},
    };
    const RCPtr<LControlEditDlg> dialog =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"mainPanel"), PathTo({}));
    ASSERT_TRUE(dialog);
    TQ::LControlEditStringPropertyPanel& page = *dialog->GetChildrenListPanel();
    for (const auto& row : rows) {
        SCOPED_TRACE(WString(row.caption).ToStdString());
        page.GetList()->SetSelection(
            page.GetList()->FindRowByText(WString(L"knob1"), TQ::LControlEditStringPropertyPanel::kNameColumn,
                                          true),
            -1, true);
        TQTest::ModalScript& script = kit.WhenShown(kChildDialog);
        if (row.name != nullptr)
            script.SetText(L"textBoxControlName", row.name);
        if (row.className != nullptr)
            script.SetText(L"comboTextBoxControlClassName", row.className);
        script.Click(L"buttonOK");
        const size_t boxes = kit.GetMessageBoxes().size();
        kit.AnswerMessageBox(Platform::MessageBoxes::kAnswerNo);
        page.FindChildByName(WString(L"buttonEditChild"))->SendNotification(L"NID_LEFT_CLICK");
        ASSERT_EQ(kit.GetMessageBoxes().size(), boxes + 1) << "nothing asked";
        EXPECT_EQ(kit.GetMessageBoxes().back().caption.ToStdWString(), row.caption);
        EXPECT_TRUE(Child(kit, L"mainPanel", {L"knob1"})) << "No changed the child all the same";
    }
}

// How often the trial classes below were made, and the function that makes
// a label, which the counted class makes too.
int32_t trialClassesMade = 0;
TQ::ControlCreateFunction makeLabel = nullptr;

RCPtr<TQ::LControl>& MakeCounted(RCPtr<TQ::LControl>& out, TQ::LControl* parent,
                                 const RCPtr<LControlDescriptor>& descriptor) {
    ++trialClassesMade;
    return makeLabel(out, parent, descriptor);
}

RCPtr<TQ::LControl>& MakeRefused(RCPtr<TQ::LControl>&, TQ::LControl*, const RCPtr<LControlDescriptor>&) {
    ++trialClassesMade;
    throw std::runtime_error("refused");
}

// A running child given a class its parent's code does not take asks first,
// and the box after the Yes (the window keeps its control) says what the
// next start does: both from one making of the window as that start makes
// it.
TEST_F(ControlRenameTest, AClassChangeIsTriedOnceForTheQuestionAndTheBoxAfterIt) {
    constexpr int32_t kYes = Platform::MessageBoxes::kAnswerYes;
    constexpr int32_t kOk = Platform::MessageBoxes::kAnswerOk;
    TQ::LControlFactory& factory = kit.Harness().Factory();
    ASSERT_EQ(factory.GetControlCreateFunction(WString(L"Framework.Label"), makeLabel), S_OK);
    factory.RegisterControlCreateFunction(WString(L"Test.Counted"), &MakeCounted);
    factory.RegisterControlCreateFunction(WString(L"Test.Refused"), &MakeRefused);
    const struct {
        const wchar_t* child;
        const wchar_t* className;
        std::wstring question;
        std::wstring after;
    } rows[] = {
        {L"knob1", L"Test.Counted", L"The program still starts with the change",
         L"the next start makes it a Test.Counted."},
        {L"knob2", L"Test.Refused",
         L"The next start on the exported skin ends with a start-up error (control mainPanel/knob2: the "
         L"program needs knob2 to be a Framework.Button)",
         L"the next start on the exported skin ends with a start-up error (control mainPanel/knob2: the "
         L"program needs knob2 to be a Framework.Button)."},
    };
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForControl(live);
    ASSERT_TRUE(dialog && dialog->GetRuntimeControl());
    TQ::LControlEditStringPropertyPanel& page = *dialog->GetChildrenListPanel();
    for (const auto& row : rows) {
        SCOPED_TRACE(WString(row.className).ToStdString());
        factory.RegisterLookedUpClass(Root(kit, L"mainPanel")->GetClassName(), row.child,
                                      WString(L"Framework.Button"));
        trialClassesMade = 0;
        page.GetList()->SetSelection(
            page.GetList()->FindRowByText(WString(row.child),
                                          TQ::LControlEditStringPropertyPanel::kNameColumn, true),
            -1, true);
        kit.WhenShown(kChildDialog)
            .SetText(L"comboTextBoxControlClassName", row.className)
            .Click(L"buttonOK");
        const size_t boxes = kit.GetMessageBoxes().size();
        kit.AnswerMessageBox(kYes);
        kit.AnswerMessageBox(kOk);
        page.FindChildByName(WString(L"buttonEditChild"))->SendNotification(L"NID_LEFT_CLICK");
        Pump();
        ASSERT_EQ(kit.GetMessageBoxes().size(), boxes + 2) << "not asked first and told after";
        const std::wstring question = kit.GetMessageBoxes()[boxes].text.ToStdWString();
        const std::wstring after = kit.GetMessageBoxes()[boxes + 1].text.ToStdWString();
        EXPECT_NE(question.find(row.question), std::wstring::npos) << WString(question).ToStdString();
        EXPECT_TRUE(after.ends_with(row.after)) << WString(after).ToStdString();
        EXPECT_EQ(trialClassesMade, 1) << "the window was not made once for both boxes";
        EXPECT_EQ(Child(kit, L"mainPanel", {row.child})->GetClassName().ToStdWString(), row.className);
    }
}

// The removal question makes the window without the child, as the next
// start would, and leaves the factory's create failure as it was.
TEST_F(ControlRenameTest, TheRemovalQuestionLeavesTheFactorysCreateFailureAsItWas) {
    TQ::LControlFactory& factory = kit.Harness().Factory();
    factory.RegisterLookedUpPaths(Root(kit, L"mainPanel")->GetClassName(), {L"knob1"});
    const RCPtr<LControlEditDlg> dialog =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"mainPanel"), PathTo({}));
    ASSERT_TRUE(dialog);
    TQ::LControlEditStringPropertyPanel& page = *dialog->GetChildrenListPanel();
    page.GetList()->SetSelection(
        page.GetList()->FindRowByText(WString(L"knob1"), TQ::LControlEditStringPropertyPanel::kNameColumn,
                                      true),
        -1, true);
    factory.SetCreateFailure("control earlier: kept");
    const size_t boxes = kit.GetMessageBoxes().size();
    kit.AnswerMessageBox(Platform::MessageBoxes::kAnswerNo);
    page.FindChildByName(WString(L"buttonRemoveChild"))->SendNotification(L"NID_LEFT_CLICK");
    ASSERT_EQ(kit.GetMessageBoxes().size(), boxes + 1) << "nothing asked";
    EXPECT_NE(kit.GetMessageBoxes().back().text.ToStdWString().find(L"The program still starts without it"),
              std::wstring::npos)
        << kit.GetMessageBoxes().back().text.ToStdString();
    EXPECT_TRUE(Child(kit, L"mainPanel", {L"knob1"})) << "No removed the child all the same";
    EXPECT_EQ(factory.GetCreateFailure(), "control earlier: kept");
}

// --- Open dialogs follow ----------------------------------------------------------------------

TEST_F(ControlRenameTest, AnOpenDialogFollowsItsRenamedTopLevelControlAndItsEditsReachIt) {
    const RCPtr<LControlEditDlg> dialog =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"okButton"), PathTo({}));
    ASSERT_TRUE(dialog);
    EditTopLevel(L"okButton", L"okRenamed");
    const RCPtr<LControlDescriptor> renamed = Root(kit, L"okRenamed");
    ASSERT_TRUE(renamed);
    EXPECT_EQ(dialog->GetName(), LControlEditDlg::MakeDescriptorKey(renamed));
    EXPECT_EQ(dialog->GetWorkingDescriptor()->GetName().ToStdWString(), L"okRenamed");
    EXPECT_EQ(dialog->GetTitle().ToStdWString(), L"ROOT : Framework.Button : okRenamed");
    EXPECT_EQ(LControlEditDlg::OpenForDescriptor(renamed, PathTo({})).Get(), dialog.Get());

    dialog->GetVisibleToggle()->SetChecked(false);
    EXPECT_FALSE(Root(kit, L"okRenamed")->GetLayout()->visible) << "the edit reaches the renamed control";
    EXPECT_EQ(dialog->GetTitle().ToStdWString(), L"(*1) ROOT : Framework.Button : okRenamed");
}

TEST_F(ControlRenameTest, AnOpenDialogFollowsItsRenamedChild) {
    const RCPtr<LControlEditDlg> knob2 =
        LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", {L"knob2"}), PathTo({L"mainPanel"}));
    ASSERT_TRUE(knob2);
    ASSERT_TRUE(EditChild(L"knob2", L"knob3"));
    const RCPtr<LControlDescriptor> knob3 = Child(kit, L"mainPanel", {L"knob3"});
    ASSERT_TRUE(knob3);
    EXPECT_EQ(knob2->GetName(), LControlEditDlg::MakeDescriptorKey(knob3));
    knob2->GetVisibleToggle()->SetChecked(false);
    EXPECT_FALSE(Child(kit, L"mainPanel", {L"knob3"})->GetLayout()->visible);
    EXPECT_EQ(Marks(Child(kit, L"mainPanel", {L"knob3"})), KnobMarks(2));
}

TEST_F(ControlRenameTest, AnOpenDialogFollowsARenameOfItsApplicationSkin) {
    const RCPtr<LControlEditDlg> root =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"okButton"), PathTo({}));
    const RCPtr<LControlEditDlg> child =
        LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", {L"knob1"}), PathTo({L"mainPanel"}));
    ASSERT_TRUE(root && child);
    // The skin in use cannot be renamed: for the rename, the program's
    // settings name another.
    const TQ::IniFileHandle settings = kit.App().UseSettingsFile(1);
    const auto useSkin = [&](int32_t index) {
        kit.App().GetIniFileManager()->SetInt(settings, WString(L"CurrentSkinIndex"), index);
    };
    useSkin(1);
    const RCPtr<TQ::LAppSkinsPanel> skins = kit.Create<TQ::LAppSkinsPanel>(L"panelAppSkins");
    ASSERT_TRUE(skins);
    skins->SetApplicationDescriptor(kit.Harness().Factory().GetApplicationDescriptor());
    skins->GetList()->SetSelection(0, -1, true);
    ASSERT_TRUE(AppEditorTesting::IsButtonEnabled(*skins, L"buttonEditSkin"));
    kit.WhenShown(L"dialogAddEditSkin").SetText(L"textBoxSkinName", L"dayskin").Click(L"buttonOK");
    AppEditorTesting::ClickButton(*skins, L"buttonEditSkin");
    useSkin(0);
    ASSERT_EQ(ControlEditorTesting::FixtureSkin(kit)->GetFullName().ToStdWString(), L"dayskin");

    EXPECT_EQ(root->GetName().ToStdWString(), L"ROOT|dayskin|okButton");
    EXPECT_EQ(root->GetPath().GetAt(0)->ToStdWString(), L"dayskin");
    EXPECT_EQ(child->GetPath().GetAt(0)->ToStdWString(), L"dayskin");
    root->GetVisibleToggle()->SetChecked(false);
    EXPECT_FALSE(Root(kit, L"okButton")->GetLayout()->visible);
}

TEST_F(ControlRenameTest, ADialogWhoseControlIsGoneClosesSayingSoAndAppliesNothing) {
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForDescriptor(Root(kit, L"meter"), PathTo({}));
    ASSERT_TRUE(dialog);
    kit.AnswerMessageBox(6);
    topLevel->GetList()->SetSelection(5, -1, true);
    AppEditorTesting::ClickButton(*topLevel, L"buttonRemoveChild");
    ASSERT_FALSE(Root(kit, L"meter"));

    kit.AnswerMessageBox(1);
    dialog->GetVisibleToggle()->SetChecked(false);
    EXPECT_EQ(kit.GetMessageBoxes().back().text.ToStdWString(),
              L"The control \"meter\" is no longer in the skin; the edit is not applied. Its control editor "
              L"closes.");
    EXPECT_TRUE(LControlEditDlg::GetOpenDialogs().empty());
}

TEST_F(ControlRenameTest, AnEditOfARemovedChildIsRefusedOnceWhateverReachesTheDialogBehindTheBox) {
    // knob1 overrides the text of each of its looks: the override panel
    // shows the text's colour fields.
    const RCPtr<LControlEditDlg> knob1 =
        LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", {L"knob1"}), PathTo({L"mainPanel"}));
    ASSERT_TRUE(knob1 && knob1->GetOverrideLookPanel());
    const RCPtr<TQ::LNumericUpDown> red(dynamic_cast<TQ::LNumericUpDown*>(
        TQTest::FindControlByPath(RCPtr<TQ::LControl>(knob1->GetOverrideLookPanel().Get()),
                                  L"panelTextDescriptor/panelEditTextDescriptor/"
                                  L"colorSelectorPanelFontPartColorizor/rgbPanel/numericUpDownR")
            .Get()));
    ASSERT_TRUE(red && red->GetUpButton());

    // mainPanel's children page removes knob1 (Yes).
    const RCPtr<LControlEditDlg> parent =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"mainPanel"), PathTo({}));
    ASSERT_TRUE(parent);
    TQ::LControlEditStringPropertyPanel& page = *parent->GetChildrenListPanel();
    page.GetList()->SetSelection(
        page.GetList()->FindRowByText(WString(L"knob1"), TQ::LControlEditStringPropertyPanel::kNameColumn,
                                      true),
        -1, true);
    kit.AnswerMessageBox(6);
    page.FindChildByName(WString(L"buttonRemoveChild"))->SendNotification(L"NID_LEFT_CLICK");
    ASSERT_FALSE(Child(kit, L"mainPanel", {L"knob1"}));
    const size_t shown = kit.GetMessageBoxes().size();

    // The red arrow held down: it steps again while the box is up.
    const auto step = [&red] { red->GetUpButton()->SendNotification(L"NID_BUTTON_AUTOREPEAT"); };
    kit.AnswerMessageBox(1, [&] {
        step();
        step();
    });
    step();
    ASSERT_EQ(kit.GetMessageBoxes().size(), shown + 1);
    EXPECT_EQ(kit.GetMessageBoxes().back().text.ToStdWString(),
              L"The control \"knob1\" is no longer in the skin; the edit is not applied. Its control editor "
              L"closes.");
    for (const RCPtr<LControlEditDlg>& open : LControlEditDlg::GetOpenDialogs())
        EXPECT_NE(open.Get(), knob1.Get()) << "the dialog closes";
    step();
    EXPECT_EQ(kit.GetMessageBoxes().size(), shown + 1);
}

// A left press and release at the middle of control, handed to it as its
// window hands them on (the kit lays out no page the dialog does not show).
void PressAndRelease(const RCPtr<TQ::LControl>& control) {
    const TQ::RectT<double>& bounds = control->GetBounds();
    const TQ::PointT<int32_t> at(static_cast<int32_t>(bounds.width / 2),
                                 static_cast<int32_t>(bounds.height / 2));
    RCPtr<TQ::LMouseButtonParam> press;
    TQ::LMouseButtonParam::Create(press, TQ::LMouseButtonParam::kLeft, at, 0, false,
                                  TQ::LMouseButtonParam::kLeft);
    control->OnMouseDown(press);
    RCPtr<TQ::LMouseButtonParam> release;
    TQ::LMouseButtonParam::Create(release, TQ::LMouseButtonParam::kLeft, at, 0, false, 0);
    control->OnMouseUp(release);
}

TEST_F(ControlRenameTest, ClicksIntoTheHexBoxOfARemovedChildsDialogSayNothing) {
    const RCPtr<LControlEditDlg> knob1 =
        LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", {L"knob1"}), PathTo({L"mainPanel"}));
    ASSERT_TRUE(knob1 && knob1->GetOverrideLookPanel());
    const RCPtr<TQ::LControl> hex =
        TQTest::FindControlByPath(RCPtr<TQ::LControl>(knob1->GetOverrideLookPanel().Get()),
                                  L"panelTextDescriptor/panelEditTextDescriptor/"
                                  L"colorSelectorPanelFontPartColorizor/hexPanel/textBox");
    ASSERT_TRUE(hex);
    // The overrides' page shows the box.
    ASSERT_GE(knob1->GetTabControl()->SelectTab(WString(L"looklist")), 0);
    ASSERT_GE(knob1->GetLookTabControl()->SelectTabAt(1), 0);
    const RCPtr<LControlEditDlg> parent =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"mainPanel"), PathTo({}));
    ASSERT_TRUE(parent);
    TQ::LControlEditStringPropertyPanel& page = *parent->GetChildrenListPanel();
    page.GetList()->SetSelection(
        page.GetList()->FindRowByText(WString(L"knob1"), TQ::LControlEditStringPropertyPanel::kNameColumn,
                                      true),
        -1, true);
    kit.AnswerMessageBox(6);
    page.FindChildByName(WString(L"buttonRemoveChild"))->SendNotification(L"NID_LEFT_CLICK");
    ASSERT_FALSE(Child(kit, L"mainPanel", {L"knob1"}));
    const size_t shown = kit.GetMessageBoxes().size();

    // Into the box, and again to place the caret: nothing typed.
    PressAndRelease(hex);
    EXPECT_TRUE(hex->HasFocus()) << "the click reached the hex box";
    PressAndRelease(hex);
    kit.Harness().RunIdle(2);
    EXPECT_EQ(kit.GetMessageBoxes().size(), shown)
        << WString(kit.GetMessageBoxes().back().text).ToStdString();
    bool open = false;
    for (const RCPtr<LControlEditDlg>& dialog : LControlEditDlg::GetOpenDialogs())
        open = open || dialog.Get() == knob1.Get();
    EXPECT_TRUE(open) << "the dialog stays open";
}

TEST_F(ControlRenameTest, ADialogOfARunningChildGoesOnEditingItUnderItsNewName) {
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    ASSERT_TRUE(LControlEditDlg::OpenForControl(live));
    const RCPtr<LControlEditDlg> knob2 =
        LControlEditDlg::OpenForControl(live->FindChildByName(WString(L"knob2")));
    ASSERT_TRUE(knob2);
    // The running mainPanel's children page renames it: its window makes knob3.
    ASSERT_TRUE(EditChild(L"knob2", L"knob3"));
    const RCPtr<TQ::LControl> running = live->FindChildByName(WString(L"knob3"));
    ASSERT_TRUE(running);
    EXPECT_EQ(knob2->GetRuntimeControl().Get(), running.Get());

    knob2->GetVisibleToggle()->SetChecked(false);
    EXPECT_EQ(knob2->GetRuntimeControl().Get(), running.Get());
    EXPECT_FALSE(running->IsShowing(false)) << "the edit reaches the running control";
    EXPECT_FALSE(Child(kit, L"mainPanel", {L"knob3"})->GetLayout()->visible);
}

TEST_F(ControlRenameTest, ADialogOfARunningControlFollowsARenamedAncestorAndHoldsNothingItReplaced) {
    RCPtr<TQ::LControl> live, group;
    RCPtr<LControlEditDlg> label;
    ASSERT_NO_FATAL_FAILURE(OpenGroupLabel(live, group, label));
    // The rename makes group anew, label1 with it: the dialog edits the new
    // label1 at once.
    ASSERT_TRUE(EditChild(L"group", L"group2"));
    const RCPtr<TQ::LControl> group2 = live->FindChildByName(WString(L"group2"));
    ASSERT_TRUE(group2);
    ASSERT_NE(group2.Get(), group.Get());
    const RCPtr<TQ::LControl> running = group2->FindChildByName(WString(L"label1"));
    ASSERT_TRUE(running);
    EXPECT_EQ(label->GetRuntimeControl().Get(), running.Get());
    // It holds nothing of the old group: its next edit, which would find
    // its control again, lets go of no reference to the group.
    const int32_t held = group->GetRefCount();
    label->GetVisibleToggle()->SetChecked(false);
    EXPECT_FALSE(running->IsShowing(false)) << "the edit reaches the new label1";
    EXPECT_EQ(group->GetRefCount(), held) << "the dialog held the replaced group until its next edit";
}

TEST_F(ControlRenameTest, ADialogWhoseControlIsNotMadeAgainHoldsNothingItReplaced) {
    RCPtr<TQ::LControl> live, group;
    RCPtr<LControlEditDlg> label;
    ASSERT_NO_FATAL_FAILURE(OpenGroupLabel(live, group, label));
    // group, renamed, takes a panel skin without children: it is made anew,
    // and no label1 stands where the dialog's stood.
    ASSERT_TRUE(EditChild(L"group", L"group2", L"plain"));
    const RCPtr<TQ::LControl> plain = live->FindChildByName(WString(L"group2"));
    ASSERT_TRUE(plain);
    ASSERT_NE(plain.Get(), group.Get());
    ASSERT_FALSE(plain->FindChildByName(WString(L"label1")));
    EXPECT_FALSE(label->GetRuntimeControl()) << "the dialog holds the replaced label1, and through it group";
}

} // namespace ControlRenameTesting
