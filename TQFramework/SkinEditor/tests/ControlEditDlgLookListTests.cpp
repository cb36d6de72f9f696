// The control edit dialog's skin and look list page over the fixture
// application (ControlEditorFixture.h: the button skins "fancy", shared by
// knob1 and knob2 with overrides of their own, and "plain" of okButton):
// filling the page, choosing and branching skins in the skin box, the
// rename dialog's three actions, the look-list dialog, copying a text
// layout to every look, renaming a look and the class (exported at once
// from an open application editor, else an unexported edit; an edit after
// that export still unexported once its dialog has closed), and the
// external file flag through an export and a new reading of the workspace.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/tests/AppEditorFixture.h"
#include "TQFramework/SkinEditor/tests/ControlEditorFixture.h"
#include "TQFramework/SkinEditor/tests/LookEditorTestItems.h"
#include "testing/TempFolder.h"
#include "testing/editor/EditorKit.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace LookListPageTesting {

using ControlEditorTesting::Child;
using ControlEditorTesting::LookOverrideMark;
using ControlEditorTesting::MarkedText;
using ControlEditorTesting::MarkOf;
using ControlEditorTesting::PathTo;
using ControlEditorTesting::Root;
using TQ::LControlDescriptor;
using TQ::LControlEditDlg;
using TQ::RCPtr;
using TQ::WString;
using LookList = TQ::LSkinDescriptor::LookList;

// Gives one text per item, in the box's order, and an empty text for an item without data.
// Positions in the result are therefore item indexes, which the skin choosing test passes on to
// SetSelectedIndex.
std::vector<std::wstring> ItemTexts(TQ::LComboBox& combo) {
    std::vector<std::wstring> texts;
    const RCPtr<TQ::LListBox>& list = combo.GetListBox();
    for (uint32_t i = 0; list && i < list->GetItemCount(); ++i) {
        const RCPtr<TQ::LTaggableObject>& data = list->GetItem(i).data;
        texts.push_back(data ? data->ToString().ToStdWString() : L"");
    }
    return texts;
}

// The base look names of a look list, "-" for an empty slot.
std::vector<std::wstring> BaseNames(const LookList* looks) {
    // A null list gives an empty result, so a comparison with the expected looks fails instead of
    // crashing. The "-" keeps the later names at their own indexes.
    std::vector<std::wstring> names;
    for (uint32_t i = 0; looks && i < looks->GetCount(); ++i) {
        const RCPtr<TQ::LLookDescriptor>& entry = *looks->GetAt(i);
        names.push_back(entry && entry->GetBase() ? entry->GetBase()->GetName().ToStdWString() : L"-");
    }
    return names;
}

// The marks of the text overrides of a look list (-1: none).
std::vector<int32_t> OverrideMarks(const LookList* looks) {
    // An empty slot and a look without a text override both read -1. Where the difference matters,
    // BaseNames tells them apart.
    std::vector<int32_t> marks;
    for (uint32_t i = 0; looks && i < looks->GetCount(); ++i) {
        const RCPtr<TQ::LLookDescriptor>& entry = *looks->GetAt(i);
        marks.push_back(entry ? MarkOf(entry->GetTextOverride()) : -1);
    }
    return marks;
}

// The returned pointer holds no reference, so it is good only while the skin descriptor keeps that
// list. An edit may put a new list in its place, so ask again after one rather than keep the
// pointer. A missing descriptor or skin gives null, which BaseNames and OverrideMarks accept.
const LookList* LooksOf(const RCPtr<LControlDescriptor>& descriptor) {
    return descriptor && descriptor->GetSkinDescriptor()
               ? descriptor->GetSkinDescriptor()->GetLookList().Get()
               : nullptr;
}

std::wstring SkinOf(const RCPtr<LControlDescriptor>& descriptor) {
    return descriptor ? descriptor->GetSkinName().ToStdWString() : L"<none>";
}

// The skin box's names, sorted, without those of the editor's own skin
// (registered too: "SE.Button" ...).
std::vector<std::wstring> SkinNamesOfTheFixture(LControlEditDlg& dialog) {
    // The order is checked over the whole box, before the editor's names are dropped. Dropping
    // them keeps the order, so callers can compare the result with a sorted list.
    const std::vector<std::wstring> all = ItemTexts(*dialog.GetSkinBox());
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    std::vector<std::wstring> names;
    for (const std::wstring& name : all) {
        // rfind with position 0 can match at the start only, which makes it a prefix test:
        // "SE.Button" is dropped, while a name with "SE." further in would stay.
        if (name.rfind(L"SE.", 0) != 0)
            names.push_back(name);
    }
    return names;
}

// A button clicked: a toggle changes its state first, as a click does.
void Click(const RCPtr<TQ::LButton>& button) {
    // A failed check here leaves Click only. The calling test runs on with the failure recorded,
    // so what follows in it must stand a click that did not happen.
    ASSERT_TRUE(button);
    if (button->IsAutoValueSet())
        button->SetChecked(!button->IsOn());
    button->SendNotification(L"NID_LEFT_CLICK");
}

// The skin box takes a typed name, as Enter validates it.
void TypeSkinName(LControlEditDlg& dialog, const wchar_t* name) {
    // The text goes in first, so that the dialog finds the new name in the box when the notice
    // tells it to act.
    dialog.GetSkinBox()->SetText(WString(name));
    dialog.GetSkinBox()->SendNotification(L"NID_TEXTBOX_VALIDATED");
}

// A step of a modal script: the rename dialog's action toggle named name on.
TQTest::ModalScript::Step TurnOn(const wchar_t* name) {
    // The step keeps the pointer and not the text, so name must live until the script has run. The
    // callers pass string literals, which do. A toggle that is missing fails the test and ends
    // this step, not the calling test.
    return [name](TQ::LControl& shown) {
        auto* toggle =
            dynamic_cast<TQ::LButton*>(TQTest::FindControlByPath(RCPtr<TQ::LControl>(&shown), name).Get());
        ASSERT_NE(toggle, nullptr) << TQ::WString(name).ToStdString();
        toggle->SetChecked(true);
    };
}

class LookListPageTest : public ControlEditorTesting::ControlEditorTest {
protected:
    RCPtr<LControlEditDlg> OpenKnob(const wchar_t* name) {
        // A control inside another skin is opened with the path of its owners, here mainPanel
        // alone. Controls at the root are opened elsewhere with an empty path.
        return LControlEditDlg::OpenForDescriptor(Child(kit, L"mainPanel", {name}), PathTo({L"mainPanel"}));
    }
    // Looks the control up in the application's model on each call, so a check made after an edit
    // sees what the edit left there. What the dialog itself holds is checked separately, through
    // GetWorkingDescriptor.
    RCPtr<LControlDescriptor> Knob(const wchar_t* name) { return Child(kit, L"mainPanel", {name}); }
};

// --- Filling the page --------------------------------------------------------------------------

TEST_F(LookListPageTest, ThePageShowsTheSkinTheSuffixesInUseAndOneNamedItemPerLook) {
    const RCPtr<TQ::LControl> live = ControlEditorTesting::OpenLive(kit, L"mainPanel");
    ASSERT_TRUE(live);
    const RCPtr<TQ::LControl> runningKnob = live->FindChildByName(WString(L"knob1"));
    const std::vector<std::wstring> indexNames = {L"Look Index 00:", L"Look Index 01:", L"Look Index 02:"};
    std::vector<std::wstring> runningNames;
    for (uint32_t i = 0; i < 3; ++i)
        runningNames.push_back(runningKnob->GetLookIndexName(i).ToStdWString());
    // The running control's own look names must differ from the numbered ones. Otherwise the last
    // row could not show that the page took its names from the control.
    ASSERT_NE(runningNames, indexNames);
    // The suffix box follows the skin's active suffixes: disabled without any, enabled and listing
    // them in order with two. The look names follow the way the dialog was opened instead:
    // numbered from a descriptor, the control's own names from a running control.
    const struct {
        std::vector<const wchar_t*> suffixes;
        bool running;
        bool suffixBoxEnabled;
        std::wstring suffixText;
        std::vector<std::wstring> suffixItems;
        std::vector<std::wstring> lookNames;
    } rows[] = {
        {{}, false, false, L"No Active Suffixes", {}, indexNames},
        {{L"hd", L"dark"}, false, true, L"Active suffixes", {L"hd", L"dark"}, indexNames},
        {{}, true, false, L"No Active Suffixes", {}, runningNames},
    };
    const TQ::RCPtr<TQ::LAppSkin> appSkin = ControlEditorTesting::FixtureSkin(kit);
    const TQ::AppSkinName original = appSkin->GetSkinName();
    for (const auto& row : rows) {
        TQ::StringArray suffixes;
        for (const wchar_t* suffix : row.suffixes)
            suffixes.Add(WString(suffix));
        // The suffixes go onto the skin's name before the dialog opens, since the page is checked
        // as opening fills it. The base name stays as it was, and the original name is put back
        // after the loop.
        appSkin->SetName(TQ::AppSkinName(original.name, suffixes));
        const RCPtr<LControlEditDlg> dialog =
            row.running ? LControlEditDlg::OpenForControl(runningKnob) : OpenKnob(L"knob1");
        ASSERT_TRUE(dialog);
        const std::string where = row.running ? "running" : std::to_string(row.suffixes.size()) + " suffixes";
        EXPECT_EQ(dialog->GetSuffixBox()->IsEnabled(false), row.suffixBoxEnabled) << where;
        EXPECT_EQ(dialog->GetSuffixBox()->GetText().ToStdWString(), row.suffixText) << where;
        EXPECT_EQ(ItemTexts(*dialog->GetSuffixBox()), row.suffixItems) << where;
        EXPECT_EQ(dialog->GetSkinBox()->GetText().ToStdWString(), L"fancy") << where;
        EXPECT_EQ(SkinNamesOfTheFixture(*dialog), (std::vector<std::wstring>{L"fancy", L"plain"})) << where;
        EXPECT_FALSE(dialog->GetExternalFileToggle()->IsOn()) << where;
        EXPECT_EQ(dialog->GetLookCountLabel()->GetText().ToStdWString(), L"Looks: 3") << where;
        EXPECT_EQ(ItemTexts(*dialog->GetSelectedLookBox()), row.lookNames) << where;
        EXPECT_EQ(dialog->GetSelectedLookBox()->GetSelectedIndex(), 0) << where;
        const std::vector<std::wstring> named = ItemTexts(*dialog->GetLookNameBox());
        for (const wchar_t* look : {L"Dark", L"Light", L"Plain"})
            EXPECT_NE(std::find(named.begin(), named.end(), look), named.end()) << where;
        // Names that start with "*" are generated ones and must not be offered. Looks of other
        // skins may be listed too, so the three fixture names are searched for rather than the
        // whole list compared.
        for (const std::wstring& name : named)
            EXPECT_NE(name.rfind(L"*", 0), 0u) << "a generated name is listed: " << where;
        EXPECT_FALSE(dialog->IsUnsaved()) << where;
        LControlEditDlg::CloseAllControlEditors(true);
    }
    appSkin->SetName(original);
}

TEST_F(LookListPageTest, ARefreshKeepsASelectionInsideTheListAndTakesLookZeroForOnePast) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    const RCPtr<TQ::LComboBox> box = dialog->GetSelectedLookBox();
    // Look 2 is the last of the three, so it is inside the list for the first refresh and past the
    // end once only looks 0 and 1 are left.
    box->SetSelectedIndex(2);
    EXPECT_FALSE(dialog->IsUnsaved()) << "showing a look is no edit";
    // The panels show look 2: its base and this control's override.
    EXPECT_EQ(MarkOf(dialog->GetOverrideLookPanel()->GetTextDescriptor()), LookOverrideMark(1, 2));
    EXPECT_EQ(dialog->GetLookNameBox()->GetText().ToStdWString(), L"Light");
    dialog->RefreshLookList();
    EXPECT_EQ(box->GetSelectedIndex(), 2);
    // The list became shorter behind the page's back (as another dialog's
    // apply does): the refresh starts again at look 0.
    const RCPtr<LookList> shorter = LookList::Create();
    // The shorter list shares the entries of looks 0 and 1 with the old one. Only look 2 is gone,
    // so the marks and names checked afterwards are still those of the fixture.
    for (uint32_t i = 0; i < 2; ++i)
        shorter->Add(*dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetLookList()->GetAt(i));
    dialog->GetWorkingDescriptor()->GetSkinDescriptor()->SetLookList(shorter);
    dialog->RefreshLookList();
    EXPECT_EQ(box->GetSelectedIndex(), 0);
    EXPECT_EQ(ItemTexts(*box).size(), 2u);
    EXPECT_EQ(dialog->GetLookCountLabel()->GetText().ToStdWString(), L"Looks: 2");
    // The count, the name box and the override panel must move to look 0 along with the index. A
    // panel still showing look 2 would put that look's values into another slot at the next edit.
    EXPECT_EQ(MarkOf(dialog->GetOverrideLookPanel()->GetTextDescriptor()), LookOverrideMark(1, 0));
    EXPECT_EQ(dialog->GetLookNameBox()->GetText().ToStdWString(), L"Plain");
    EXPECT_FALSE(dialog->IsUpdating());
}

TEST_F(LookListPageTest, AReloadBehindAnotherTabFillsThePageWhenItsTabIsChosenAndKeepsTheModelsLooks) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog && dialog->GetTabControl() && dialog->GetVisibleToggle());
    dialog->GetSelectedLookBox()->SetSelectedIndex(2);
    ASSERT_GE(dialog->GetTabControl()->SelectTab(WString(L"layout")), 0);
    // Another dialog's apply left the model with a shorter list, and this
    // dialog reloads while its layout page shows.
    const RCPtr<LControlDescriptor> model = LControlDescriptor::FindInOwner(*dialog->GetWorkingDescriptor());
    // More than two looks are needed, or cutting the list to two would remove nothing and the
    // selected look 2 would not be past its end.
    ASSERT_TRUE(model && LooksOf(model) && LooksOf(model)->GetCount() > 2);
    // The names are read before the model gets its shorter list, and they are what must still be
    // there after the edit and after the page is filled.
    const std::vector<std::wstring> kept = {BaseNames(LooksOf(model))[0], BaseNames(LooksOf(model))[1]};
    const RCPtr<LookList> shorter = LookList::Create();
    for (uint32_t i = 0; i < 2; ++i)
        shorter->Add(*LooksOf(model)->GetAt(i));
    model->GetSkinDescriptor()->SetLookList(shorter);
    ASSERT_EQ(dialog->LoadDescriptor(model), S_OK);
    // With the layout page showing, the reload only marks the look page as out of date. Its
    // controls still hold the three looks of before, with index 2 selected.
    EXPECT_TRUE(dialog->IsLookPageOutOfDate());
    // An edit on the layout page: the look page still shows look 2 of
    // before, which must not come back into the list.
    dialog->GetVisibleToggle()->SetChecked(!dialog->GetVisibleToggle()->IsOn());
    // The edit goes from the working descriptor into the model, so both are checked: a stale look
    // page could write its old look 2 into either. The layout edit does not fill the look page, so
    // it must still count as out of date.
    EXPECT_EQ(BaseNames(LooksOf(dialog->GetWorkingDescriptor())), kept);
    EXPECT_EQ(BaseNames(LooksOf(LControlDescriptor::FindInOwner(*dialog->GetWorkingDescriptor()))), kept);
    EXPECT_TRUE(dialog->IsLookPageOutOfDate());
    // Choosing the tab fills the page from the list of now.
    ASSERT_GE(dialog->GetTabControl()->SelectTab(WString(L"looklist")), 0);
    EXPECT_FALSE(dialog->IsLookPageOutOfDate());
    EXPECT_EQ(ItemTexts(*dialog->GetSelectedLookBox()).size(), 2u);
    // Index 2 does not fit a list of two, so the page begins at look 0 again, as it does in a
    // refresh.
    EXPECT_EQ(dialog->GetSelectedLookBox()->GetSelectedIndex(), 0);
    EXPECT_EQ(dialog->GetLookCountLabel()->GetText().ToStdWString(), L"Looks: 2");
    EXPECT_EQ(dialog->GetLookNameBox()->GetText().ToStdWString(), kept[0]);
}

TEST_F(LookListPageTest, TheLookTabsTitleTheHeaderAndOnlyTheBaseLookEditsTheList) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog && dialog->GetLookTabControl() && dialog->GetLookListHeaderLabel());
    const RCPtr<TQ::LLabel> header = dialog->GetLookListHeaderLabel();
    // Going to tab 1 and then back to tab 0 makes the header and the button change in both
    // directions.
    for (int32_t tab : {1, 0}) {
        ASSERT_EQ(dialog->GetLookTabControl()->SelectTabAt(tab) >= 0, true);
        // The base look's header says how many controls share the skin.
        const std::wstring text = header->GetText().ToStdWString();
        if (tab == 0)
            EXPECT_TRUE(text.starts_with(L"The look of the skin (controls sharing it: "))
                << header->GetText().ToStdString();
        else
            EXPECT_EQ(text, L"This control's overrides of the look");
        // The button for the look list works on the base look's tab only. The overrides belong to
        // this one control, while the list belongs to the skin.
        EXPECT_EQ(dialog->GetEditLookListButton()->IsEnabled(false), tab == 0);
    }
}

// The look tabs are as high as their look editors (the base look's and the
// overrides', the taller of the two), each ending under its text section:
// no blank space under them with every part closed, and room for a part's
// editor once it opens.
TEST_F(LookListPageTest, TheLookTabsFollowTheHeightOfTheirLookEditors) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog && dialog->GetLookTabControl());
    TQ::LControl& tabs = *dialog->GetLookTabControl();
    // Ten steps on the harness's clock let the sections finish their motion before a height is
    // read.
    const auto settle = [&] {
        for (int i = 0; i < 10; ++i)
            kit.Harness().Advance(100);
    };
    // The bottom of a look editor's last section, in the tab control.
    const auto editorBottom = [&](const std::wstring& page) {
        const RCPtr<TQ::LControl> last =
            TQ::FindControlAtPath(tabs, L"pageHolder/" + page + L"/panelTextDescriptor");
        EXPECT_TRUE(last);
        // The section's lower edge is converted into the tab control's coordinates, so it can be
        // compared with the tab control's height directly. A missing section is reported and
        // counts as 0, which leaves the other editor to decide the maximum.
        return last ? tabs.ConvertPointFrom(last.Get(), TQ::PointT<double>(0.0, last->GetBounds().height)).y
                    : 0.0;
    };
    const auto tallest = [&] {
        return std::max(editorBottom(L"originalLook"), editorBottom(L"overrideLook"));
    };
    constexpr double kSlack = 2.0;
    settle();
    const double closed = tabs.GetBounds().height;
    EXPECT_NEAR(closed, tallest(), kSlack) << "all parts closed";
    // A fixed limit as well, because the two heights compared above could agree and still both be
    // far too large.
    EXPECT_LT(closed, 1200.0);

    // The client area's part opened in the taller editor.
    const std::wstring page =
        editorBottom(L"originalLook") >= editorBottom(L"overrideLook") ? L"originalLook" : L"overrideLook";
    // The part is opened in the taller editor on purpose. The tabs follow the taller of the two,
    // so opening a part in the shorter one might not change their height.
    const RCPtr<TQ::LControl> expand = TQ::FindControlAtPath(
        tabs, L"pageHolder/" + page +
                  L"/panelClientAreaDefinition/panelPart/panelNameCollapseButton/buttonExpandCollapse");
    auto* toggle = dynamic_cast<TQ::LButton*>(expand.Get());
    ASSERT_NE(toggle, nullptr);
    toggle->SetChecked(true);
    settle();
    // More than 100 above the closed height shows that real room was made. The check after it then
    // ties the new height to the editor's lower edge again.
    EXPECT_GT(tabs.GetBounds().height, closed + 100.0) << "the open part's editor has no room";
    EXPECT_NEAR(tabs.GetBounds().height, tallest(), kSlack) << "the client area's part open";

    toggle->SetChecked(false);
    settle();
    // Compared with the height measured at the start, so opening and closing a part must not leave
    // space behind.
    EXPECT_NEAR(tabs.GetBounds().height, closed, kSlack) << "closed again";
}

// --- The skin box ------------------------------------------------------------------------------

TEST_F(LookListPageTest, ChoosingAnotherSkinTakesItsLooksWithThisControlsOverridesIndexByIndex) {
    // A null child stands for a control at the root: it is then found with Root and opened with an
    // empty path. Overrides follow their index: knob1 brings three to a skin with one look and
    // keeps the first, okButton brings none to a skin with three.
    const struct {
        const wchar_t* root;
        const wchar_t* child;
        const wchar_t* chosen;
        std::vector<std::wstring> looks;
        std::vector<int32_t> overrides;
        bool separately;
    } rows[] = {
        // knob1's override of look 0 goes with it; its others have no look.
        // The skin taken is saved to a file of its own, and stays so.
        {L"mainPanel", L"knob1", L"plain", {L"Plain"}, {LookOverrideMark(1, 0)}, true},
        // okButton had no overrides: the knobs' are not taken with the skin.
        {L"okButton", nullptr, L"fancy", {L"Plain", L"Dark", L"Light"}, {-1, -1, -1}, false},
    };
    // Marks the skin "plain" through its user okButton before the rows run. In the first row knob1
    // must take the flag over with the skin, and in the second okButton must lose it by going to
    // "fancy", which has none.
    Root(kit, L"okButton")->GetSkinDescriptor()->SetStoredSeparately(true);
    for (const auto& row : rows) {
        // Looked up on each use, so the checks after the choice read the model as it is then.
        const auto model = [&] {
            return row.child ? Child(kit, row.root, {row.child}) : Root(kit, row.root);
        };
        const RCPtr<LControlEditDlg> dialog =
            LControlEditDlg::OpenForDescriptor(model(), row.child ? PathTo({row.root}) : PathTo({}));
        ASSERT_TRUE(dialog);
        const RCPtr<TQ::LComboBox> box = dialog->GetSkinBox();
        const std::vector<std::wstring> names = ItemTexts(*box);
        // ItemTexts has one entry per item, so the position found here is also the index to
        // select. It is searched for because the box lists the editor's own skins as well.
        const auto at = std::find(names.begin(), names.end(), row.chosen);
        ASSERT_NE(at, names.end());
        box->SetSelectedIndex(static_cast<int32_t>(at - names.begin()));
        EXPECT_EQ(SkinOf(dialog->GetWorkingDescriptor()), row.chosen);
        EXPECT_EQ(BaseNames(LooksOf(dialog->GetWorkingDescriptor())), row.looks);
        EXPECT_EQ(OverrideMarks(LooksOf(dialog->GetWorkingDescriptor())), row.overrides);
        // The choice is applied at once: the model has the new skin and the matching overrides
        // while the dialog still counts as unsaved.
        EXPECT_EQ(SkinOf(model()), row.chosen);
        EXPECT_EQ(OverrideMarks(LooksOf(model())), row.overrides);
        EXPECT_EQ(model()->GetSkinDescriptor()->IsStoredSeparately(), row.separately);
        EXPECT_EQ(dialog->GetExternalFileToggle()->IsOn(), row.separately);
        EXPECT_EQ(dialog->GetLookCountLabel()->GetText().ToStdWString(),
                  L"Looks: " + std::to_wstring(row.looks.size()));
        EXPECT_TRUE(dialog->IsUnsaved());
    }
    // The other user of the skin knob1 left keeps it with its own overrides.
    EXPECT_EQ(SkinOf(Knob(L"knob2")), L"fancy");
    // By now knob1 has left "fancy" and okButton has joined it. Neither step may change knob2's
    // flag or its own overrides.
    EXPECT_FALSE(Knob(L"knob2")->GetSkinDescriptor()->IsStoredSeparately());
    EXPECT_EQ(OverrideMarks(LooksOf(Knob(L"knob2"))),
              (std::vector<int32_t>{LookOverrideMark(2, 0), LookOverrideMark(2, 1), LookOverrideMark(2, 2)}));
}

TEST_F(LookListPageTest, TypingTheCurrentSkinNameDoesNothing) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    // Holding a reference keeps the old skin descriptor alive, so equal pointers below really mean
    // the same object and not a new one at a reused address.
    const RCPtr<TQ::LSkinDescriptor> skin = dialog->GetWorkingDescriptor()->GetSkinDescriptor();
    const uint32_t loads = dialog->GetLoadCount();
    TypeSkinName(*dialog, L"fancy");
    EXPECT_EQ(dialog->GetWorkingDescriptor()->GetSkinDescriptor().Get(), skin.Get());
    // The unchanged load count shows that the name was recognised as the current one and the page
    // was not filled again.
    EXPECT_EQ(dialog->GetLoadCount(), loads);
    EXPECT_FALSE(dialog->IsUnsaved());
}

TEST_F(LookListPageTest, TypingANewSkinNameBranchesThisControlAndLeavesTheOthersOnTheOldSkin) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    TypeSkinName(*dialog, L"knobBranch");
    EXPECT_EQ(SkinOf(dialog->GetWorkingDescriptor()), L"knobBranch");
    // Only the skin's name is new. The branch stays a skin of the same class, so the box below
    // lists it beside "fancy" and "plain".
    EXPECT_EQ(dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetClassName().ToStdWString(),
              L"Framework.Button");
    EXPECT_EQ(SkinOf(Knob(L"knob1")), L"knobBranch");
    EXPECT_EQ(OverrideMarks(LooksOf(Knob(L"knob1"))),
              (std::vector<int32_t>{LookOverrideMark(1, 0), LookOverrideMark(1, 1), LookOverrideMark(1, 2)}));
    EXPECT_EQ(SkinOf(Knob(L"knob2")), L"fancy");
    EXPECT_EQ(SkinNamesOfTheFixture(*dialog), (std::vector<std::wstring>{L"fancy", L"knobBranch", L"plain"}));
    EXPECT_EQ(dialog->GetSkinBox()->GetText().ToStdWString(), L"knobBranch");
    EXPECT_TRUE(dialog->IsUnsaved());

    // A skin with children: the branch owns copies of its own, and the
    // other user of the old skin keeps the old children.
    const RCPtr<LControlEditDlg> panel =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"mainPanel"), PathTo({}));
    ASSERT_TRUE(panel);
    // mainPanel and otherPanel share the skin "panelA", so the branch has to split one set of
    // children into two.
    TypeSkinName(*panel, L"panelBranch");
    EXPECT_EQ(SkinOf(Root(kit, L"mainPanel")), L"panelBranch");
    EXPECT_EQ(SkinOf(Root(kit, L"otherPanel")), L"panelA");
    const RCPtr<LControlDescriptor> branchKnob = Child(kit, L"mainPanel", {L"knob2"});
    const RCPtr<LControlDescriptor> oldKnob = Child(kit, L"otherPanel", {L"knob2"});
    ASSERT_TRUE(branchKnob && oldKnob);
    // The same child name must now lead to two objects. With a shared one, an edit of knob2 in one
    // panel would still show up in the other.
    EXPECT_NE(branchKnob.Get(), oldKnob.Get());
    // The copies must name the new skin as their owner. A copy that still named "panelA" would be
    // looked for in the skin it was branched from.
    EXPECT_EQ(branchKnob->GetOwnerSkin().ToStdWString(), L"panelBranch");
    EXPECT_EQ(oldKnob->GetOwnerSkin().ToStdWString(), L"panelA");
    // The old skin still has its three children, so the branch copied them and did not move them.
    EXPECT_EQ(Root(kit, L"otherPanel")->GetSkinDescriptor()->GetSubControls()->GetCount(), 3u);
}

TEST_F(LookListPageTest, ASkinNameNoFileCouldHoldIsRefusedAndTheBoxShowsTheSkinInUse) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    // Refused are an empty name, one that starts with "*", as generated names do, and one with
    // "--" in it. After each the box shows "fancy" again, so every round starts from the same
    // state.
    for (const wchar_t* name : {L"", L"*auto", L"fancy--hd"}) {
        TypeSkinName(*dialog, name);
        EXPECT_EQ(SkinOf(dialog->GetWorkingDescriptor()), L"fancy") << WString(name).ToStdString();
        EXPECT_EQ(dialog->GetSkinBox()->GetText().ToStdWString(), L"fancy");
    }
    EXPECT_FALSE(dialog->IsUnsaved());
}

// --- The rename dialog's actions -----------------------------------------------------------------

TEST_F(LookListPageTest, RenamingOrBranchingTheSkinReachesThisControlAndTheOtherUserAsChosen) {
    // Look 0 is changed to Light before each action, and otherLooks shows where that edit ends up
    // for knob2. Renaming all and plain branching leave it there, while branching with revert
    // gives knob2 the skin as it was, with Plain at look 0. The last row changes no skin, so the
    // edit stays with both knobs.
    const struct {
        const wchar_t* action;
        const wchar_t* name;
        std::wstring thisSkin;
        std::wstring otherSkin;
        std::vector<std::wstring> otherLooks;
    } rows[] = {
        {L"buttonRenameAllInstances",
         L"fancyRenamed",
         L"fancyRenamed",
         L"fancyRenamed",
         {L"Light", L"Dark", L"Light"}},
        {L"buttonBranchToNewSkin", L"knobBranch", L"knobBranch", L"fancy", {L"Light", L"Dark", L"Light"}},
        {L"buttonBranchAndRevertAllOthers",
         L"knobRevert",
         L"knobRevert",
         L"fancy",
         {L"Plain", L"Dark", L"Light"}},
        // A name the class has: OK stays off and the dialog is cancelled.
        {L"buttonBranchToNewSkin", L"plain", L"fancy", L"fancy", {L"Light", L"Dark", L"Light"}},
    };
    for (const auto& row : rows) {
        const std::string where = WString(row.action).ToStdString() + " " + WString(row.name).ToStdString();
        // Each row renames skins or changes looks, so the fixture is loaded afresh and every row
        // starts with both knobs on an unedited "fancy".
        ASSERT_TRUE(ControlEditorTesting::LoadFixture(kit));
        // The skin is saved to a file of its own; so is a branch of it.
        for (const wchar_t* knob : {L"knob1", L"knob2"})
            Knob(knob)->GetSkinDescriptor()->SetStoredSeparately(true);
        const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
        ASSERT_TRUE(dialog);
        // The edit: look 0 of the skin becomes Light, which the other user
        // of the skin takes too.
        ASSERT_GE(
            TQ::LComboBox::FindFirstExactText(*dialog->GetLookNameBox()->GetListBox(), WString(L"Light")), 0);
        dialog->GetLookNameBox()->SetSelectedIndex(
            TQ::LComboBox::FindFirstExactText(*dialog->GetLookNameBox()->GetListBox(), WString(L"Light")));
        // The edit must have reached knob2 before the rename. Otherwise the revert row would find
        // Plain there without anything having been reverted.
        ASSERT_EQ(BaseNames(LooksOf(Knob(L"knob2"))),
                  (std::vector<std::wstring>{L"Light", L"Dark", L"Light"}));

        // The rename dialog is modal, so its script has to be in place before the click that opens
        // it. The steps run in the order given: the name, the action, then OK.
        kit.WhenShown(L"dialogRenameSkin")
            .SetText(L"textBoxNewSkinName", row.name)
            .Run(TurnOn(row.action))
            .Click(L"buttonOK");
        Click(dialog->GetRenameSkinButton());
        Pump();
        EXPECT_EQ(SkinOf(dialog->GetWorkingDescriptor()), row.thisSkin) << where;
        EXPECT_EQ(SkinOf(Knob(L"knob1")), row.thisSkin) << where;
        EXPECT_EQ(BaseNames(LooksOf(Knob(L"knob1"))),
                  (std::vector<std::wstring>{L"Light", L"Dark", L"Light"}))
            << where;
        EXPECT_EQ(dialog->GetSkinBox()->GetText().ToStdWString(), row.thisSkin) << where;
        EXPECT_EQ(SkinOf(Knob(L"knob2")), row.otherSkin) << where;
        EXPECT_EQ(BaseNames(LooksOf(Knob(L"knob2"))), row.otherLooks) << where;
        // The flag must survive on both sides: on the renamed or branched skin and on the one
        // knob2 still uses.
        EXPECT_TRUE(Knob(L"knob1")->GetSkinDescriptor()->IsStoredSeparately()) << where;
        EXPECT_TRUE(Knob(L"knob2")->GetSkinDescriptor()->IsStoredSeparately()) << where;
        // The other user keeps its own overrides whatever happened.
        EXPECT_EQ(
            OverrideMarks(LooksOf(Knob(L"knob2"))),
            (std::vector<int32_t>{LookOverrideMark(2, 0), LookOverrideMark(2, 1), LookOverrideMark(2, 2)}))
            << where;
        // Closed before the next row loads the fixture again, so that no dialog stays open on
        // descriptors of the previous one.
        LControlEditDlg::CloseAllControlEditors(true);
        kit.Harness().RunIdle(2);
    }
}

// --- The look list -------------------------------------------------------------------------------

TEST_F(LookListPageTest, ConfirmingTheLookListUnchangedLeavesTheListAndTheSavedState) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    // Holds the list itself, because the check below is for the same object and not for an equal
    // copy. Confirming without a change must not replace the list at all.
    const RCPtr<LookList> before = dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetLookList();
    std::wstring title;
    // The title can be read only while the dialog is shown, so a step of the script keeps it for
    // the check after the click.
    kit.WhenShown(L"dialogEditLookList")
        .Run([&](TQ::LControl& shown) { title = shown.GetText().ToStdWString(); })
        .Click(L"buttonOK");
    Click(dialog->GetEditLookListButton());
    EXPECT_FALSE(kit.WasLeftOpen(L"dialogEditLookList"));
    EXPECT_EQ(title, L"Look List: Framework.Button : knob1");
    EXPECT_EQ(dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetLookList().Get(), before.Get());
    EXPECT_FALSE(dialog->IsUnsaved());
    EXPECT_EQ(OverrideMarks(LooksOf(Knob(L"knob1"))),
              (std::vector<int32_t>{LookOverrideMark(1, 0), LookOverrideMark(1, 1), LookOverrideMark(1, 2)}));
}

TEST_F(LookListPageTest, AnAddedRowGrowsTheCountAndKeepsTheOverridesAndAShorterListSelectsItsLast) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    // Finds the table anew in each dialog shown, since every click on the edit button opens one of
    // its own.
    const auto table = [](TQ::LControl& shown) {
        return RCPtr<TQ::LMultiColumnListBox>(dynamic_cast<TQ::LMultiColumnListBox*>(
            shown.FindChildByName(WString(L"multiColumnListBoxLooksLookNames")).Get()));
    };
    // With row 2 selected the added row repeats that look, and its override comes along: Plain,
    // Dark, Light becomes Plain, Dark, Light, Light, with the mark of look 2 at indexes 2 and 3.
    kit.WhenShown(L"dialogEditLookList")
        .Run([&](TQ::LControl& shown) { table(shown)->SetSelection(2, -1, true); })
        .Click(L"buttonAddLook")
        .Click(L"buttonOK");
    Click(dialog->GetEditLookListButton());
    EXPECT_EQ(dialog->GetLookCountLabel()->GetText().ToStdWString(), L"Looks: 4");
    EXPECT_EQ(ItemTexts(*dialog->GetSelectedLookBox()).size(), 4u);
    EXPECT_EQ(BaseNames(LooksOf(Knob(L"knob1"))),
              (std::vector<std::wstring>{L"Plain", L"Dark", L"Light", L"Light"}));
    EXPECT_EQ(OverrideMarks(LooksOf(Knob(L"knob1"))),
              (std::vector<int32_t>{LookOverrideMark(1, 0), LookOverrideMark(1, 1), LookOverrideMark(1, 2),
                                    LookOverrideMark(1, 2)}));
    EXPECT_TRUE(dialog->IsUnsaved());

    // Look 3 chosen, then two rows removed: the last look left is chosen.
    dialog->GetSelectedLookBox()->SetSelectedIndex(3);
    // Row 0 is selected once and Remove is clicked twice, which takes Plain and then Dark, the row
    // that moved up. The two Light rows remain, and the selected look 3, now past the end, becomes
    // 1, the last one.
    kit.WhenShown(L"dialogEditLookList")
        .Run([&](TQ::LControl& shown) { table(shown)->SetSelection(0, -1, true); })
        .Click(L"buttonRemoveLook")
        .Click(L"buttonRemoveLook")
        .Click(L"buttonOK");
    Click(dialog->GetEditLookListButton());
    EXPECT_EQ(dialog->GetLookCountLabel()->GetText().ToStdWString(), L"Looks: 2");
    EXPECT_EQ(dialog->GetSelectedLookBox()->GetSelectedIndex(), 1);
    EXPECT_EQ(BaseNames(LooksOf(Knob(L"knob1"))), (std::vector<std::wstring>{L"Light", L"Light"}));
    // Both marks are those of look 2: the overrides went with their rows. Matched by index
    // instead, the two would carry the marks of looks 0 and 1.
    EXPECT_EQ(OverrideMarks(LooksOf(Knob(L"knob1"))),
              (std::vector<int32_t>{LookOverrideMark(1, 2), LookOverrideMark(1, 2)}));

    // Cancelled: nothing changes.
    kit.WhenShown(L"dialogEditLookList").Click(L"buttonRemoveLook").Click(L"buttonCancel");
    // A row was removed in the dialog before Cancel, so the unchanged count shows that the dialog
    // works on rows of its own until OK.
    Click(dialog->GetEditLookListButton());
    EXPECT_EQ(dialog->GetLookCountLabel()->GetText().ToStdWString(), L"Looks: 2");
}

// --- Copying a text layout ---------------------------------------------------------------------------

TEST_F(LookListPageTest, TheBaseLooksTextGoesIntoEveryLookAndEachKeepsItsOverrides) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    const RCPtr<TQ::LLookDescriptorBase> dark = TQ::LLookDescriptorBase::Find(WString(L"Dark"), false);
    ASSERT_TRUE(dark);
    // A look with Dark's client part and a text marked 77, put together without a name. No look of
    // the fixture list has that mark, so a 77 found later can only have come from the copy.
    const RCPtr<TQ::LLookDescriptorBase> withText =
        TQ::LLookDescriptorBase::FindOrCreate(dark->GetClientPart(), nullptr, MarkedText(77));
    dialog->GetBaseLookPanel()->SetLook(TQ::LLookDescriptor::Create(withText), false,
                                        dialog->GetEditedFont());
    // The request goes out as the panel's own notice, after SetLook has put the text to copy into
    // the panel.
    dialog->GetBaseLookPanel()->SendNotification(TQ::LLookEditPanel::kCopyRequest);

    const LookList* looks = LooksOf(Knob(L"knob1"));
    ASSERT_TRUE(looks);
    ASSERT_EQ(looks->GetCount(), 3u);
    const TQ::RCPtr<TQ::LLookDescriptor>& overridden = *looks->GetAt(1);
    for (uint32_t i = 0; i < looks->GetCount(); ++i) {
        const RCPtr<TQ::LLookDescriptor>& entry = *looks->GetAt(i);
        // The base text is replaced in each look, while the mark of the control's own text
        // override stays as it was at that index.
        EXPECT_EQ(MarkOf(entry->GetBase()->GetText()), 77) << i;
        EXPECT_EQ(MarkOf(entry->GetTextOverride()), LookOverrideMark(1, i)) << i;
    }
    // Look 1's client part override stays an override, and its base takes it.
    ASSERT_TRUE(overridden->GetClientPartOverride());
    EXPECT_EQ(overridden->GetClientPartOverride()->GetGeometry().offsetLeft, 3);
    EXPECT_EQ(overridden->GetBase()->GetClientPart().Get(), overridden->GetClientPartOverride().Get());
    EXPECT_TRUE(dialog->IsUnsaved());
    // The other user of the skin takes the new looks with its own overrides.
    const LookList* other = LooksOf(Knob(L"knob2"));
    // The base looks are the skin's, so knob2 gets the 77 too. Its marks start from 2 as their
    // first number, which shows that knob1's overrides did not come along.
    for (uint32_t i = 0; i < other->GetCount(); ++i) {
        EXPECT_EQ(MarkOf((*other->GetAt(i))->GetBase()->GetText()), 77) << i;
        EXPECT_EQ(MarkOf((*other->GetAt(i))->GetTextOverride()), LookOverrideMark(2, i)) << i;
    }
}

TEST_F(LookListPageTest, TheOverrideTextGoesIntoEveryLookAsItsOverrideKeepingTheOtherOverrides) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    // The names are taken before the copy, because copying an override must leave the base looks
    // alone.
    const std::vector<std::wstring> bases = BaseNames(LooksOf(Knob(L"knob1")));
    const RCPtr<TQ::LLookDescriptor> shown =
        TQ::LLookDescriptor::Create(TQ::LLookDescriptorBase::Find(WString(L"Plain"), false));
    // Only a text override is set. The client part and the non-client list are null, so there is
    // nothing but the text that the copy could hand on.
    shown->SetComponents(nullptr, nullptr, MarkedText(88));
    dialog->GetOverrideLookPanel()->SetLook(shown, true, dialog->GetEditedFont());
    dialog->GetOverrideLookPanel()->SendNotification(TQ::LLookEditPanel::kCopyRequest);

    const LookList* looks = LooksOf(Knob(L"knob1"));
    EXPECT_EQ(OverrideMarks(looks), (std::vector<int32_t>{88, 88, 88}));
    EXPECT_EQ(BaseNames(looks), bases);
    // Look 1 had a client part override of its own before the copy. It must still be there with
    // its offset of 3, so the copy replaces the text override and not the whole entry.
    ASSERT_TRUE((*looks->GetAt(1))->GetClientPartOverride());
    EXPECT_EQ((*looks->GetAt(1))->GetClientPartOverride()->GetGeometry().offsetLeft, 3);
    // This control's overrides only.
    EXPECT_EQ(OverrideMarks(LooksOf(Knob(L"knob2"))),
              (std::vector<int32_t>{LookOverrideMark(2, 0), LookOverrideMark(2, 1), LookOverrideMark(2, 2)}));

    // An override panel showing no text override has nothing to copy.
    const RCPtr<TQ::LLookDescriptor> plain =
        TQ::LLookDescriptor::Create(TQ::LLookDescriptorBase::Find(WString(L"Plain"), false));
    // Copying the missing text would wipe the overrides just written and turn the marks into -1.
    // They have to stay at 88.
    dialog->GetOverrideLookPanel()->SetLook(plain, true, dialog->GetEditedFont());
    dialog->GetOverrideLookPanel()->SendNotification(TQ::LLookEditPanel::kCopyRequest);
    EXPECT_EQ(OverrideMarks(LooksOf(Knob(L"knob1"))), (std::vector<int32_t>{88, 88, 88}));
}

TEST_F(LookListPageTest, TurningOnAnOverrideKeepsTheLookTheControlNamesWhenAnotherHasItsValues) {
    // "APlain" has Plain's values under a name that comes first.
    const RCPtr<TQ::LLookDescriptorBase> plain = TQ::LLookDescriptorBase::Find(WString(L"Plain"), false);
    ASSERT_TRUE(plain);
    const RCPtr<TQ::LLookDescriptorBase> twin = TQ::LLookDescriptorBase::CreateNamed(
        WString(L"APlain"), plain->GetClientPart(), plain->GetNonClientList(), plain->GetText());
    // The two must be separate objects. If creating the twin had given back Plain itself, the name
    // check at the end would prove nothing.
    ASSERT_TRUE(twin && twin.Get() != plain.Get());
    const RCPtr<LControlEditDlg> dialog =
        LControlEditDlg::OpenForDescriptor(Root(kit, L"okButton"), PathTo({}));
    ASSERT_TRUE(dialog && dialog->GetOverrideLookPanel());
    const RCPtr<TQ::LControl> toggle = TQTest::FindControlByPath(
        RCPtr<TQ::LControl>(dialog->GetOverrideLookPanel().Get()),
        L"panelClientAreaDefinition/panelHeader/buttonOverrideClientAreaDefinition");
    ASSERT_TRUE(dynamic_cast<TQ::LButton*>(toggle.Get()));
    // Turning the override on makes the dialog build okButton's look again. Looked up by its
    // values alone, the base could come back as "APlain", which has the same values and sorts
    // first.
    dynamic_cast<TQ::LButton&>(*toggle).SetChecked(true);

    const LookList* looks = LooksOf(Root(kit, L"okButton"));
    EXPECT_EQ(BaseNames(looks), std::vector<std::wstring>{L"Plain"});
    ASSERT_TRUE(looks && looks->GetCount() == 1);
    EXPECT_TRUE((*looks->GetAt(0))->GetClientPartOverride()) << "the override is taken";
    EXPECT_EQ(dialog->GetLookNameBox()->GetText().ToStdWString(), L"Plain");
}

// An edit of a look's values on the base look tab keeps the look's name
// when no other slot of the skins names it ("Dark", fancy's alone), the
// look that had the name making way; a look other skins name too ("Plain")
// keeps name and values for them, and the edit takes "Plain~2". Set back,
// the slot has its own look under its own name again.
TEST_F(LookListPageTest, AnEditedLookKeepsItsNameUnlessAnotherSlotNamesIt) {
    const struct {
        int32_t index;
        const wchar_t* look;
        const wchar_t* edited;
    } cases[] = {{1, L"Dark", L"Dark"}, {0, L"Plain", L"Plain~2"}};
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog && dialog->GetBaseLookPanel());
    ASSERT_GE(dialog->GetTabControl()->SelectTab(WString(L"looklist")), 0);
    ASSERT_GE(dialog->GetLookTabControl()->SelectTabAt(0), 0);
    const RCPtr<TQ::LNumericUpDown> left(dynamic_cast<TQ::LNumericUpDown*>(
        TQTest::FindControlByPath(RCPtr<TQ::LControl>(dialog->GetBaseLookPanel().Get()),
                                  L"panelClientAreaDefinition/panelClientPosition/panelEditPosition/"
                                  L"numericUpDownClientOffsetLeft")
            .Get()));
    ASSERT_TRUE(left && left->GetTextBox());
    // The digits take effect through Validate. Changing the text alone is only the typing.
    const auto typeLeft = [&](const wchar_t* digits) {
        left->GetTextBox()->ChangeText(WString(digits), true);
        left->GetTextBox()->Validate();
    };
    const RCPtr<TQ::LLookDescriptorBase> plain = TQ::LLookDescriptorBase::Find(WString(L"Plain"), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(WString(c.look).ToStdString());
        dialog->GetSelectedLookBox()->SetSelectedIndex(c.index);
        // Held from before the edit, so the later checks can tell whether the slot has the same
        // look object or another one, whatever names they carry by then.
        const RCPtr<TQ::LLookDescriptorBase> was = TQ::LLookDescriptorBase::Find(WString(c.look), false);
        ASSERT_TRUE(was);
        typeLeft(L"2");
        // Reads the slot from the model on each call, because an edit puts another look into it.
        const auto slot = [&] {
            return (*LooksOf(Knob(L"knob1"))->GetAt(static_cast<uint32_t>(c.index)))->GetBase();
        };
        ASSERT_NE(slot().Get(), was.Get()) << "the edit was not applied";
        EXPECT_EQ(slot()->GetName().ToStdWString(), c.edited);
        // okButton's skin names Plain too. Whichever look is edited, its slot must keep the very
        // same object under the same name.
        EXPECT_EQ((*LooksOf(Root(kit, L"okButton"))->GetAt(0))->GetBase().Get(), plain.Get())
            << "another skin's look changed";
        EXPECT_EQ(plain->GetName().ToStdWString(), L"Plain");
        typeLeft(L"0");
        // Setting the value back has to find the original look again instead of leaving an equal
        // copy. For Dark that also means getting back the name the edited look had taken over.
        EXPECT_EQ(slot().Get(), was.Get()) << "set back, the slot has another look";
        EXPECT_EQ(was->GetName().ToStdWString(), c.look);
    }
}

// --- Renaming a look and the class ---------------------------------------------------------------------

TEST_F(LookListPageTest, ALookIsRenamedThroughTheNameBoxMenuUnlessTheNameIsGeneratedOrEmpty) {
    const RCPtr<LControlEditDlg> dialog = OpenKnob(L"knob1");
    ASSERT_TRUE(dialog);
    dialog->GetSelectedLookBox()->SetSelectedIndex(1);
    ASSERT_EQ(dialog->GetLookNameBox()->GetText().ToStdWString(), L"Dark");
    // Held throughout, so the checks can see that the rename changes this look in place and does
    // not put a new one in its slot.
    const RCPtr<TQ::LLookDescriptorBase> dark = TQ::LLookDescriptorBase::Find(WString(L"Dark"), false);
    // A leading "*" marks generated names, so a look must not be given such a name by hand, nor an
    // empty one.
    for (const wchar_t* refused : {L"*x", L""}) {
        kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", refused).Click(L"buttonOK");
        LookEditorTestItems::ChooseRename(dialog->GetLookNameBox());
        EXPECT_EQ(dark->GetName().ToStdWString(), L"Dark");
    }
    // The rename reaches every control using the look, in every skin: knob1
    // and knob2 of the skin panelA, which mainPanel and otherPanel both use.
    // It says so first; No renames nothing.
    const std::wstring question = L"Renaming the look \"Dark\" to \"Shadow\" renames it wherever it is used "
                                  L"(controls sharing it: 4).\n\nRename it?";
    std::wstring current;
    // No comes first: the look must still be Dark after it, which is also what lets the second
    // round start from the same name.
    for (const int32_t answer : {Platform::MessageBoxes::kAnswerNo, Platform::MessageBoxes::kAnswerYes}) {
        kit.WhenShown(L"dialogRenameSkin")
            .Run([&](TQ::LControl& shown) {
                current = shown.FindChildByName(WString(L"textBoxCurrentSkinName"))->GetText().ToStdWString();
            })
            .SetText(L"textBoxNewSkinName", L"Shadow")
            .Click(L"buttonOK");
        // The boxes are counted before each round, so exactly one new question is required
        // whatever was shown earlier. The answer is queued before the menu is used, as the box
        // comes up while the rename runs.
        const size_t boxes = kit.GetMessageBoxes().size();
        kit.AnswerMessageBox(answer);
        LookEditorTestItems::ChooseRename(dialog->GetLookNameBox());
        ASSERT_EQ(kit.GetMessageBoxes().size(), boxes + 1) << "the rename did not say its reach";
        EXPECT_EQ(kit.GetMessageBoxes().back().text.ToStdWString(), question);
        EXPECT_EQ(kit.GetMessageBoxes().back().caption.ToStdWString(), L"Rename Look");
        if (answer == Platform::MessageBoxes::kAnswerNo) {
            EXPECT_EQ(dark->GetName().ToStdWString(), L"Dark") << "No renamed the look all the same";
            EXPECT_EQ(dialog->GetLookNameBox()->GetText().ToStdWString(), L"Dark");
        }
    }
    EXPECT_EQ(current, L"Dark");
    EXPECT_EQ(dark->GetName().ToStdWString(), L"Shadow");
    EXPECT_EQ(dialog->GetLookNameBox()->GetText().ToStdWString(), L"Shadow");
    // The new name must also be an item of the box and selected there, not only text put into it.
    EXPECT_GE(dialog->GetLookNameBox()->GetSelectedIndex(), 0);
    // The slot still has the same look object and the control's own override, so the rename
    // touched neither.
    EXPECT_EQ((*LooksOf(Knob(L"knob1"))->GetAt(1))->GetBase().Get(), dark.Get());
    EXPECT_EQ(MarkOf((*LooksOf(Knob(L"knob1"))->GetAt(1))->GetTextOverride()), LookOverrideMark(1, 1));
    EXPECT_FALSE(dialog->IsUpdating());
}

TEST_F(LookListPageTest, RenamingTheClassRenamesEveryInstanceAndReloadsThePage) {
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForDescriptor(Root(kit, L"meter"), PathTo({}));
    ASSERT_TRUE(dialog);
    for (const wchar_t* refused : {L"*x", L""}) {
        // The load count is taken for each refused name, since a refusal must not even fill the
        // page again.
        const uint32_t loads = dialog->GetLoadCount();
        kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", refused).Click(L"buttonOK");
        Click(dialog->GetRenameClassButton());
        EXPECT_EQ(dialog->GetLoadCount(), loads);
        EXPECT_EQ(Root(kit, L"meter")->GetClassName().ToStdWString(), L"Studio.Meter");
    }
    const uint32_t loads = dialog->GetLoadCount();
    kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"Studio.Gauge").Click(L"buttonOK");
    Click(dialog->GetRenameClassButton());
    // Exactly one more load: the page is filled once for the whole rename.
    EXPECT_EQ(dialog->GetLoadCount(), loads + 1);
    EXPECT_EQ(Root(kit, L"meter")->GetClassName().ToStdWString(), L"Studio.Gauge");
    EXPECT_EQ(dialog->GetClassNameBox()->GetText().ToStdWString(), L"Studio.Gauge");
    EXPECT_EQ(
        dialog->GetWorkingDescriptor()->GetSkinDescriptor()->GetSkinIdentifier()->ToString().ToStdWString(),
        L"Studio.Gauge:plain");
    // The box lists the skins of the control's class. "fancy" belongs to the buttons, so the
    // renamed class shows "plain" alone, and its identifier follows as "Studio.Gauge:plain".
    EXPECT_EQ(ItemTexts(*dialog->GetSkinBox()), (std::vector<std::wstring>{L"plain"}));
    EXPECT_TRUE(kit.GetMessageBoxes().empty()) << "no export without the application editor";
    // Not exported, the rename is an unexported edit for the application
    // editor opened after it: its title says so and closing it asks.
    const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(appEditor);
    EXPECT_EQ(appEditor->GetTitle().ToStdWString(), L"Edit Application: Studio(*)");
    LControlEditDlg::CloseAllControlEditors(true);
    // The answer is queued before closing, because the question is asked while the application
    // editor closes. The count of one below shows that nothing else was asked during the test.
    kit.AnswerMessageBox(7);
    EXPECT_TRUE(kit.App().CloseAppEditorDialog());
    ASSERT_EQ(kit.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(kit.GetMessageBoxes()[0].text.ToStdWString(), TQ::LAppEditDlg::kCloseQuestion);
}

// How many descriptors of the editor's own skin are of class name.
uint32_t EditorDescriptorsOfClass(TQTest::EditorKit& kit, const wchar_t* name) {
    // Walks the descriptors with a stack instead of recursion. A descriptor reached through two
    // owners counts twice, which does no harm because the counts compared are made the same way
    // before and after the rename.
    uint32_t count = 0;
    std::vector<RCPtr<LControlDescriptor>> stack;
    for (const RCPtr<LControlDescriptor>& root : kit.EditorSkin()->GetControls())
        stack.push_back(root);
    while (!stack.empty() && count < 100000) {
        const RCPtr<LControlDescriptor> next = stack.back();
        stack.pop_back();
        // The children lists may have empty places, so null is skipped here rather than at each
        // push.
        if (!next)
            continue;
        count += next->GetClassName() == WString(name) ? 1 : 0;
        if (const RCPtr<TQ::LSkinDescriptor>& skin = next->GetSkinDescriptor())
            for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
                stack.push_back(child);
    }
    return count;
}

TEST_F(LookListPageTest, RenamingAClassTheEditorUsesTooLeavesTheEditorsOwnWindowsAlone) {
    const uint32_t editorLabels = EditorDescriptorsOfClass(kit, L"Framework.Label");
    // With no label in the editor's skin the comparison at the end would be 0 with 0 and could not
    // fail.
    ASSERT_GT(editorLabels, 0u);
    // label1 sits two levels down, so the path names both owners, mainPanel first and then group.
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForDescriptor(
        Child(kit, L"mainPanel", {L"group", L"label1"}), PathTo({L"mainPanel", L"group"}));
    ASSERT_TRUE(dialog);
    kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"Studio.Caption").Click(L"buttonOK");
    // The framework has code for its labels and none for the new name: the
    // editor asks first.
    kit.AnswerMessageBox(Boxes::kAnswerYes);
    Click(dialog->GetRenameClassButton());
    ASSERT_FALSE(kit.GetMessageBoxes().empty()) << "nothing asked before the rename";
    EXPECT_NE(kit.GetMessageBoxes().back().text.ToStdString().find(
                  "class Studio.Caption has no code in this program"),
              std::string::npos)
        << kit.GetMessageBoxes().back().text.ToStdString();
    EXPECT_EQ(Child(kit, L"mainPanel", {L"group", L"label1"})->GetClassName().ToStdWString(),
              L"Studio.Caption");
    // relChild belongs to another panel and was never opened. It has the new class too because the
    // rename goes by class through the whole application.
    EXPECT_EQ(Child(kit, L"sizePanel", {L"relChild"})->GetClassName().ToStdWString(), L"Studio.Caption");
    EXPECT_EQ(EditorDescriptorsOfClass(kit, L"Framework.Label"), editorLabels);
    // The editor's windows are made as before.
    const RCPtr<TQ::LControl> rename = kit.CreateNamed(L"dialogRenameSkin");
    ASSERT_TRUE(rename);
    // The cast succeeds only if the editor's dialog still makes its label from Framework.Label. A
    // changed class name in the editor's own skin would show here even if the count were right.
    EXPECT_TRUE(dynamic_cast<TQ::LLabel*>(rename->FindChildByName(WString(L"labelNewSkinName")).Get()));
}

// --- Exports into a workspace --------------------------------------------------------------------

// A workspace holding the fixture application, read by a kit of its own.
class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::path(folder.Path());
        std::filesystem::create_directories(root / "AppSkins");
        // The stream is a temporary and is closed at the end of this statement, so the file is
        // complete before a kit reads it.
        std::ofstream(root / "AppSkins" / "Application.dsc") << ControlEditorTesting::DescriptorJson();
        AppEditorTesting::PutSkeletonTemplates(folder.Path());
    }
    // Each call makes a new kit that reads the workspace from disk. A second kit therefore knows
    // nothing of the first one's edits except what an export wrote.
    std::unique_ptr<TQTest::EditorKit> ReadWorkspace() {
        TQTest::ControlHarness::Options options;
        options.workspaceRoot = root.wstring();
        auto kit = std::make_unique<TQTest::EditorKit>(options);
        // The function returns a value, so the fatal ASSERT macros cannot be used here. A failed
        // load is recorded and the kit is returned all the same.
        EXPECT_EQ(kit->Harness().Factory().LoadSkins(WString(L"::"), 9), S_OK);
        kit->Harness().Factory().SetCurrentSkinIndex(0);
        return kit;
    }
    // Called while the kit still exists. The control editors go first, then the application
    // editor, and the idle runs at the end let pending work finish.
    static void CloseAll(TQTest::EditorKit& kit) {
        LControlEditDlg::CloseAllControlEditors(true);
        if (const RCPtr<TQ::LAppEditDlg> open = TQ::LAppEditDlg::GetOpenAppEditor())
            open->RequestClose();
        kit.Harness().RunIdle(2);
    }
    static std::string ReadFile(const std::filesystem::path& path) {
        // Binary mode keeps the bytes as written. A file that cannot be opened gives an empty
        // text, so a search for a name that must be absent proves something only together with one
        // for a name that must be there.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TQ::Testing::TempFolder folder{"look-list-workspace"};
    std::filesystem::path root;
};

TEST_F(WorkspaceTest, ARenamedClassIsExportedAtOnceWhileTheApplicationEditorIsOpen) {
    {
        // The kit lives in this inner block, so it is gone before the files are checked and the
        // workspace is read again.
        const std::unique_ptr<TQTest::EditorKit> kit = ReadWorkspace();
        const RCPtr<LControlEditDlg> dialog =
            LControlEditDlg::OpenForDescriptor(Root(*kit, L"meter"), PathTo({}));
        ASSERT_TRUE(dialog);
        // The open application editor is what makes the rename export at once. In the test of the
        // same rename without it, no box appears and nothing is exported.
        ASSERT_TRUE(TQ::LAppEditDlg::OpenAppEditor());
        kit->WhenShown(L"dialogRenameSkin")
            .SetText(L"textBoxNewSkinName", L"Studio.Gauge")
            .Click(L"buttonOK");
        kit->AnswerMessageBox(1);
        Click(dialog->GetRenameClassButton());
        kit->Harness().RunIdle(3);
        // Only the box that says the export finished (no status bar here).
        ASSERT_EQ(kit->GetMessageBoxes().size(), 1u);
        // Only the start of the text is compared, because the rest depends on the temporary
        // folder.
        EXPECT_EQ(kit->GetMessageBoxes().back().text.ToStdWString().rfind(L"Exported to ", 0), 0u);
        CloseAll(*kit);
    }
    const std::string classes = ReadFile(root / "AppSkins" / "Application.classes");
    EXPECT_NE(classes.find("Studio.Gauge"), std::string::npos) << classes;
    // The old class name must be gone from the exported file and not merely be joined by the new
    // one.
    EXPECT_EQ(classes.find("Studio.Meter"), std::string::npos) << classes;
    const std::unique_ptr<TQTest::EditorKit> again = ReadWorkspace();
    ASSERT_TRUE(Root(*again, L"meter"));
    EXPECT_EQ(Root(*again, L"meter")->GetClassName().ToStdWString(), L"Studio.Gauge");
    CloseAll(*again);
}

TEST_F(WorkspaceTest, AnEditAfterTheRenamesExportCountsAsUnexportedWhenItsDialogHasClosed) {
    const std::unique_ptr<TQTest::EditorKit> kit = ReadWorkspace();
    const RCPtr<TQ::LAppEditDlg> appEditor = TQ::LAppEditDlg::OpenAppEditor();
    ASSERT_TRUE(appEditor);
    const RCPtr<LControlEditDlg> dialog =
        LControlEditDlg::OpenForDescriptor(Root(*kit, L"mainPanel"), PathTo({}));
    ASSERT_TRUE(dialog);
    kit->WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"Studio.Board").Click(L"buttonOK");
    kit->AnswerMessageBox(1);
    Click(dialog->GetRenameClassButton());
    kit->Harness().RunIdle(3);
    // The editor has to be without unexported edits at this point. Only then can the dirty state
    // checked further down come from the edit that follows the export.
    ASSERT_FALSE(appEditor->IsDirty()) << "the rename was exported";

    // The children page: knob1 takes the button skin "plain".
    dialog->GetChildrenListPanel()->GetList()->SetSelection(0, -1, true);
    // The script is set before the edit button is clicked, since the dialog for the child is
    // handled while that click runs.
    kit->WhenShown(L"dialogAddEditChildControl").ChooseText(L"listBoxSkinName", L"plain").Click(L"buttonOK");
    dialog->GetChildrenListPanel()
        ->FindChildByName(WString(L"buttonEditChild"))
        ->SendNotification(L"NID_LEFT_CLICK");
    kit->Harness().RunIdle(3);
    // Also confirms that row 0 of the children list was knob1 and that the skin was applied.
    // Without this a dirty editor could have another cause.
    ASSERT_EQ(Child(*kit, L"mainPanel", {L"knob1"})->GetSkinName().ToStdWString(), L"plain");
    EXPECT_TRUE(appEditor->IsDirty());
    EXPECT_EQ(appEditor->GetTitle().ToStdWString(), L"Edit Application: Studio(*)");

    // Its dialog closed as its window's close box closes it, the application
    // editor still asks.
    dialog->Close(TQ::LDialog::kResultCancel);
    kit->Harness().RunIdle(2);
    // The export already showed a box, so the closing question is counted from here.
    const size_t boxes = kit->GetMessageBoxes().size();
    kit->AnswerMessageBox(7);
    EXPECT_TRUE(kit->App().CloseAppEditorDialog());
    // The control's dialog is closed by now, so the application editor has to remember the edit by
    // itself. Exactly one question must come.
    ASSERT_EQ(kit->GetMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(kit->GetMessageBoxes().back().text.ToStdWString(), TQ::LAppEditDlg::kCloseQuestion);
    CloseAll(*kit);
}

TEST_F(WorkspaceTest, TheExternalFileToggleSavesTheSkinToAFileOfItsOwnThatReadsBackSo) {
    {
        const std::unique_ptr<TQTest::EditorKit> kit = ReadWorkspace();
        const RCPtr<LControlEditDlg> dialog =
            LControlEditDlg::OpenForDescriptor(Child(*kit, L"mainPanel", {L"knob1"}), PathTo({L"mainPanel"}));
        ASSERT_TRUE(dialog);
        EXPECT_FALSE(dialog->GetExternalFileToggle()->IsOn());
        // Click switches the toggle's state before it sends the notice, so the dialog finds it on
        // when it handles the click.
        Click(dialog->GetExternalFileToggle());
        EXPECT_TRUE(dialog->IsUnsaved());
        // The flag belongs to the skin "fancy" and not to one control, so knob2 must have it as
        // soon as knob1 does.
        EXPECT_TRUE(Child(*kit, L"mainPanel", {L"knob1"})->GetSkinDescriptor()->IsStoredSeparately());
        EXPECT_TRUE(Child(*kit, L"mainPanel", {L"knob2"})->GetSkinDescriptor()->IsStoredSeparately())
            << "one file for every user of the skin";
        // Another edit of the control keeps the flag in the model.
        dialog->GetVisibleToggle()->SetChecked(false);
        // The visibility edit writes the working descriptor into the model again. If that carried
        // an old skin flag, the choice just made would be lost.
        EXPECT_TRUE(Child(*kit, L"mainPanel", {L"knob1"})->GetSkinDescriptor()->IsStoredSeparately());
        ASSERT_TRUE(TQ::LAppEditDlg::OpenAppEditor());
        kit->AnswerMessageBox(1);
        EXPECT_EQ(TQ::LAppEditDlg::ExportAppEdits(), S_OK);
        kit->Harness().RunIdle(3);
        // The export must also clear the unsaved state of a control dialog that is still open.
        EXPECT_FALSE(dialog->IsUnsaved());
        // Only the box that says the export finished.
        ASSERT_EQ(kit->GetMessageBoxes().size(), 1u);
        EXPECT_EQ(kit->GetMessageBoxes().back().text.ToStdWString().rfind(L"Exported to ", 0), 0u);
        CloseAll(*kit);
    }
    bool found = false;
    // The search goes by folder and by name without the extension, so it does not depend on the
    // file format used for a skin.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "AppSkins"))
        found = found || (entry.path().stem() == "fancy" &&
                          entry.path().parent_path().filename() == "Framework.Button");
    EXPECT_TRUE(found) << "no file of its own for Framework.Button:fancy";

    const std::unique_ptr<TQTest::EditorKit> again = ReadWorkspace();
    const RCPtr<LControlDescriptor> knob1 = Child(*again, L"mainPanel", {L"knob1"});
    ASSERT_TRUE(knob1);
    EXPECT_EQ(knob1->GetSkinName().ToStdWString(), L"fancy");
    EXPECT_TRUE(knob1->GetSkinDescriptor()->IsStoredSeparately());
    // The visibility edit made before the export must have been written as well, so reading back
    // covers the control's layout along with the skin's flag.
    EXPECT_FALSE(knob1->GetLayout()->visible);
    const RCPtr<LControlEditDlg> dialog = LControlEditDlg::OpenForDescriptor(knob1, PathTo({L"mainPanel"}));
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->GetExternalFileToggle()->IsOn());
    // Switching the toggle on while the page is filled from the file must not count as an edit.
    EXPECT_FALSE(dialog->IsUnsaved());
    CloseAll(*again);
}

} // namespace LookListPageTesting
