// The non-client list editor made from the real editor skin: the docked
// parts it offers, the override choice, the lists its edits produce (never
// a changed one) and the notices adding and removing send.
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/NonClientListEditPanel.h"
#include "TQFramework/SkinEditor/tests/LookEditorTestItems.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>

namespace {

using namespace LookEditorTestItems;
using TQ::LDockedPart;
using TQ::LNonClientList;
using TQ::LNonClientListEditPanel;
using TQ::RCPtr;
using TQ::WString;

// Each test loads a list with SetNonClientList, works the panel's buttons, fields and combo boxes,
// and reads the outcome with GetNonClientList. Results are compared by pointer where the same list
// must come back, and by content where an edit must produce another one. In these tests loading
// and renaming leave in.notices at 0, while each edit adds exactly one. The constant runs the
// graphics set-up during static initialisation, before a fixture makes its window.
[[maybe_unused]] const bool kListEditorGraphics = TQTest::InstallGraphicsEnvironment();

constexpr const wchar_t* kOverride = L"panelHeader/buttonOverrideNonClientList";
constexpr const wchar_t* kNames = L"panelNameCollapseButton/comboTextBoxName";
constexpr const wchar_t* kChooser = L"panelDockedPartSelection/comboBoxShowDockedPart";
constexpr const wchar_t* kCount = L"panelDockedPartSelection/labelNumberDockedParts";
constexpr const wchar_t* kAdd = L"panelDockedPartSelection/buttonAddDockedPart";
constexpr const wchar_t* kRemove = L"panelDockedPartSelection/buttonRemoveDockedPart";
// A prefix for Docking, which appends the name of the control, hence the slash at the end.
constexpr const wchar_t* kDocking = L"panelEditNonClientList/panelDocking/";
// Only two edges, so the fields of the right and bottom edges have nothing to show at first.
constexpr int32_t kLeftTop = LDockedPart::EdgeLeft | LDockedPart::EdgeTop;

// The kit is declared before the panel because the panel is made from it and refers to it until
// both are destroyed.
class NonClientListEditPanelTest : public testing::Test {
public:
    // C has to fit the control's real class: Child casts dynamically, and a mismatch gives a null
    // pointer that the callers use without a check.
    template <class C>
    RCPtr<C> Docking(const wchar_t* name) const {
        return in.Child<C>((std::wstring(kDocking) + name).c_str());
    }
    // Null is a valid answer here: the call succeeds and the choice is simply no list.
    RCPtr<LNonClientList> Current() const {
        RCPtr<LNonClientList> list;
        EXPECT_EQ(in.panel->GetNonClientList(list), S_OK);
        return list;
    }
    // Clicks a button as the user does, through its click notice.
    void Click(const wchar_t* path) {
        const RCPtr<TQ::LButton> button = in.Child<TQ::LButton>(path);
        // The notice is sent straight to the button's listeners and not through mouse input, so
        // the enabled state has to be checked here. A failure leaves Click only, and the test
        // carries on.
        ASSERT_TRUE(button->IsEnabled(true));
        button->SendNotification(L"NID_LEFT_CLICK");
    }

    TQTest::EditorKit kit{KitOptions(L"")};
    PanelInWindow<LNonClientListEditPanel> in{kit, L"nonClientListEditPanel"};
    const RCPtr<TQ::LVisualPartDescriptor> red = ColourPart(0xFFFF0000u, 6, 8);
    const RCPtr<TQ::LVisualPartDescriptor> blue = ColourPart(0xFF0000FFu, 4, 4);
};

TEST_F(NonClientListEditPanelTest, ThreeDockedPartsAreOfferedByNumberTheFirstChosenAndCounted) {
    // The three docked parts differ in offsets or edges, so none can be mistaken for another.
    const RCPtr<LNonClientList> list = LNonClientList::FindOrCreate(
        PartList({DockedAt(red, kLeftTop, 1, 0, 0, 0), DockedAt(blue, kLeftTop, 2, 0, 0, 0),
                  DockedAt(red, LDockedPart::EdgeRight, 0, 0, -3, 0)}));
    ASSERT_EQ(in.panel->SetNonClientList(list, false, true), S_OK);
    EXPECT_EQ(in.notices->Count(), 0u);
    const RCPtr<TQ::LComboBox> chooser = in.Child<TQ::LComboBox>(kChooser);
    ASSERT_EQ(chooser->GetListBox()->GetItemCount(), 3u);
    // Labels count from 1 and indices from 0, so "Docked Part 1" is expected at index 0 and
    // "Docked Part 3" at index 2.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(TQ::LComboBox::FindFirstExactText(*chooser->GetListBox(),
                                                    WString::Format(L"Docked Part %d", i + 1)),
                  i);
    EXPECT_EQ(chooser->GetSelectedIndex(), 0);
    EXPECT_EQ(in.Child<TQ::LControl>(kCount)->GetText(), WString(L"Docked parts: 3"));
    EXPECT_TRUE(in.Child<TQ::LButton>(kRemove)->IsEnabled(false));
    // The same pointer shows that loading builds no list of its own.
    EXPECT_EQ(Current().Get(), list.Get());
    EXPECT_EQ(in.Child<TQ::LComboBox>(kNames)->GetText(), list->GetName());
}

// Switched on without a list, the panel gives the shared empty list, which overrides the base with
// no parts. Switched off it gives null, which means no override at all.
TEST_F(NonClientListEditPanelTest, WithTheOverrideAllowedTheToggleChoosesTheSharedEmptyListOrNone) {
    in.panel->SetNonClientList(nullptr, true, false);
    EXPECT_FALSE(Current());
    const RCPtr<TQ::LButton> toggle = in.Child<TQ::LButton>(kOverride);
    EXPECT_LT(toggle->GetValue(), 0.5);

    toggle->SetChecked(true);
    EXPECT_EQ(Current().Get(), LNonClientList::Default().Get());
    // Entry 0 of the names is the fixed entry for no list, so the empty list is shown under that
    // text and not under a name of its own.
    EXPECT_EQ(in.Child<TQ::LComboBox>(kNames)->GetSelectedIndex(), 0);
    EXPECT_EQ(in.Child<TQ::LComboBox>(kNames)->GetText(), WString(LNonClientListEditPanel::kNoListItem));
    EXPECT_EQ(in.notices->Count(), 1u);

    toggle->SetChecked(false);
    EXPECT_FALSE(Current());
    EXPECT_EQ(in.notices->Count(), 2u);
}

TEST_F(NonClientListEditPanelTest, WithoutTheOverrideNoListChosenGivesNone) {
    const RCPtr<LNonClientList> list =
        LNonClientList::FindOrCreate(PartList({DockedAt(red, kLeftTop, 0, 0, 0, 0)}));
    in.panel->SetNonClientList(list, false, true);
    // The same entry 0 gives null here and not the shared empty list, because without an override
    // there is nothing to replace.
    in.Child<TQ::LComboBox>(kNames)->SetSelectedIndex(0);
    EXPECT_FALSE(Current());
    EXPECT_EQ(in.notices->Count(), 1u);
    EXPECT_GE(in.Child<TQ::LButton>(kOverride)->GetValue(), 0.5) << "the look's own list is always on";
}

TEST_F(NonClientListEditPanelTest, AnEdgeSwitchedOffHidesItsFieldAndKeepsItsDistance) {
    const RCPtr<LNonClientList> list =
        LNonClientList::FindOrCreate(PartList({DockedAt(red, kLeftTop, 7, 3, 0, 0)}));
    in.panel->SetNonClientList(list, false, true);
    EXPECT_TRUE(Docking<TQ::LControl>(L"numericUpDownDockingLeft")->IsShowing(false));
    EXPECT_FALSE(Docking<TQ::LControl>(L"numericUpDownDockingRight")->IsShowing(false));
    EXPECT_FALSE(Docking<TQ::LControl>(L"labelRightOffset")->IsShowing(false));

    // The edges go from left and top to top alone, while the offset of 7 is kept although it no
    // longer applies, so switching the edge on again need not lose it.
    Docking<TQ::LButton>(L"buttonEnabledLeft")->SetChecked(false);
    EXPECT_EQ(in.notices->Count(), 1u);
    const RCPtr<LNonClientList> edited = Current();
    ASSERT_TRUE(edited);
    ASSERT_EQ(edited->GetParts().GetCount(), 1u);
    // The reference points into a part owned by the edited list, so that list must be held for as
    // long as it is used.
    const LDockedPart::Geometry& geometry = edited->GetParts().GetAt(0)->Get()->GetGeometry();
    EXPECT_EQ(geometry.edges, LDockedPart::EdgeTop);
    EXPECT_EQ(geometry.offsetLeft, 7) << "the value stays in the record";
    EXPECT_EQ(geometry.offsetTop, 3);
    EXPECT_FALSE(Docking<TQ::LControl>(L"numericUpDownDockingLeft")->IsShowing(false));
    EXPECT_FALSE(Docking<TQ::LControl>(L"labelLeftOffset")->IsShowing(false));
}

TEST_F(NonClientListEditPanelTest, EditingANamedListChoosesAGeneratedListAndLeavesTheNamedOne) {
    const RCPtr<LNonClientList> named = LNonClientList::CreateNamed(
        L"ListTestFrame", PartList({DockedAt(red, kLeftTop, 1, 1, 0, 0),
                                    DockedAt(blue, LDockedPart::EdgeBottom, 0, 0, 0, -1)}));
    ASSERT_TRUE(named);
    // Lists are shared by pointer, so a change made in place would reach every holder. The text
    // taken before the edit is what the named list is compared with afterwards.
    const WString namedText = named->ToString();
    in.panel->SetNonClientList(named, false, true);
    EXPECT_EQ(in.Child<TQ::LComboBox>(kNames)->GetText(), WString(L"ListTestFrame"));

    Docking<TQ::LNumericUpDown>(L"numericUpDownDockingTop")->SetScaledValue(5);
    EXPECT_EQ(in.notices->Count(), 1u);
    const RCPtr<LNonClientList> edited = Current();
    ASSERT_TRUE(edited);
    EXPECT_NE(edited.Get(), named.Get());
    // A leading asterisk marks a generated name, so the edit did not take over the name of the
    // list it started from.
    EXPECT_EQ(edited->GetName().GetString()[0], L'*');
    EXPECT_EQ(in.Child<TQ::LComboBox>(kNames)->GetText(), edited->GetName());
    EXPECT_EQ(named->ToString(), namedText);
    EXPECT_EQ(LNonClientList::Find(L"ListTestFrame", false).Get(), named.Get());
    // The edited docked part stays chosen, wherever the list put it.
    const int32_t chosen = in.Child<TQ::LComboBox>(kChooser)->GetSelectedIndex();
    // Guards the lookup below against an index of -1 when nothing is chosen.
    ASSERT_GE(chosen, 0);
    EXPECT_EQ(edited->GetParts().GetAt(chosen)->Get()->GetGeometry().offsetTop, 5);
}

TEST_F(NonClientListEditPanelTest, AddingAndRemovingADockedPartShowTheNewListAndTellTheHost) {
    const RCPtr<LDockedPart> only = DockedAt(red, kLeftTop, 2, 2, 0, 0);
    in.panel->SetNonClientList(LNonClientList::FindOrCreate(PartList({only})), false, true);
    EXPECT_FALSE(in.Child<TQ::LButton>(kRemove)->IsEnabled(false)) << "one docked part cannot go";

    Click(kAdd);
    EXPECT_EQ(in.notices->Count(), 1u);
    const RCPtr<LNonClientList> two = Current();
    ASSERT_TRUE(two);
    ASSERT_EQ(two->GetParts().GetCount(), 2u);
    // Adding repeats the chosen docked part: both entries are the same object, and the list keeps
    // the duplicate.
    EXPECT_EQ(two->GetParts().GetAt(0)->Get(), only.Get());
    EXPECT_EQ(two->GetParts().GetAt(1)->Get(), only.Get());
    EXPECT_TRUE(in.Child<TQ::LButton>(kRemove)->IsEnabled(false));
    EXPECT_EQ(in.Child<TQ::LControl>(kCount)->GetText(), WString(L"Docked parts: 2"));

    // Going from two parts back to one disables the remove button again, so the buttons cannot
    // empty the list.
    Click(kRemove);
    EXPECT_EQ(in.notices->Count(), 2u);
    ASSERT_TRUE(Current());
    EXPECT_EQ(Current()->GetParts().GetCount(), 1u);
    EXPECT_FALSE(in.Child<TQ::LButton>(kRemove)->IsEnabled(false));
}

TEST_F(NonClientListEditPanelTest, RenamingANamedListKeepsItsPartsAndSendsNothing) {
    const RCPtr<LNonClientList> named =
        LNonClientList::CreateNamed(L"ListTestRenamed", PartList({DockedAt(blue, kLeftTop, 4, 4, 0, 0)}));
    ASSERT_TRUE(named);
    in.panel->SetNonClientList(named, false, true);
    // The answers to the dialog are set up first, because the dialog comes up during ChooseRename.
    kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"ListTestBorder").Click(L"buttonOK");
    ChooseRename(in.Child<TQ::LComboBox>(kNames));
    EXPECT_EQ(named->GetName(), WString(L"ListTestBorder"));
    EXPECT_EQ(in.Child<TQ::LComboBox>(kNames)->GetText(), WString(L"ListTestBorder"));
    // The list is renamed in place, so the panel still holds the same object and there is no new
    // value to announce.
    EXPECT_EQ(Current().Get(), named.Get());
    EXPECT_EQ(in.notices->Count(), 0u);
}

} // namespace
