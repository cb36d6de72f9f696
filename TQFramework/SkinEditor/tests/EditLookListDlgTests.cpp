// The look list dialog made from the real editor skin, over looks a, b, c
// (b's entry carrying a text override) and d: the rows and their labels,
// add and remove, a look chosen in a row, and what comes back — the rows'
// own entries, overrides and all, unless their look was changed.
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/SkinEditor/EditLookListDlg.h"
#include "testing/editor/EditorKit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace LookListDialogTests {

using TQ::RCPtr;
using TQ::WString;
using Dialog = TQ::LEditLookListDlg;
using LookList = Dialog::LookList;

// Runs the look list dialog and compares the list it was given with the list it returns. The
// fixture makes named looks, a list over three of them and the dialog; a test then calls
// SetLookList, may queue steps on the kit and run ShowModal, and ends with GetLookList. Entries
// are compared by pointer: the same pointer means a row kept its entry with its overrides, another
// pointer means a new entry was made. What the user sees is read from the table's cells instead.
constexpr const wchar_t* kDialog = L"dialogEditLookList";
constexpr const wchar_t* kTable = L"multiColumnListBoxLooksLookNames";

// A named look drawn in its own colour.
RCPtr<TQ::LLookDescriptorBase> NamedLook(const wchar_t* name, uint32_t argb) {
    // Between the looks made here only the name and this colour differ; size, resizing and edges
    // are the same.
    const RCPtr<TQ::LColorizer> colorizer = TQ::LColorizer::FindOrCreate(
        TQ::RGBAColor().FromARGB(argb), TQ::LColorizer::Solid, TQ::RGBAColor(), 0, 0, 0, 0);
    const RCPtr<TQ::LVisualPartDescriptor> part =
        TQ::LVisualPartDescriptor::FindOrCreate(colorizer, {10, 10}, TQ::ResizeType::Stretch, 1.0f, {});
    TQ::LDockedPart::Geometry all;
    all.edges = TQ::LDockedPart::EdgeLeft | TQ::LDockedPart::EdgeTop | TQ::LDockedPart::EdgeRight |
                TQ::LDockedPart::EdgeBottom;
    // SetUp runs again for each test, and a name may still be registered from an earlier one, so
    // the look is searched for first and created only when missing.
    const RCPtr<TQ::LLookDescriptorBase> found = TQ::LLookDescriptorBase::Find(WString(name), false);
    return found ? found
                 : TQ::LLookDescriptorBase::CreateNamed(WString(name), TQ::LDockedPart::Create(part, all),
                                                        nullptr, nullptr);
}

class EditLookListDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = NamedLook(L"LookListTest.a", 0xFF100000u);
        b = NamedLook(L"LookListTest.b", 0xFF200000u);
        c = NamedLook(L"LookListTest.c", 0xFF300000u);
        d = NamedLook(L"LookListTest.d", 0xFF400000u);
        // A fatal failure in SetUp keeps the test body from running, so the tests may use these
        // pointers unchecked.
        ASSERT_TRUE(a && b && c && d);
        // This override is put on the entry at index 1 only. It is the mark by which tests tell a
        // kept or copied entry from one built anew from its base look.
        textOverride = TQ::LLookTextDescriptor::Create(
            TQ::LLookTextDescriptor::Placement(),
            TQ::LVisualPartDescriptor::FindOrCreate(
                TQ::LColorizer::FindOrCreate(TQ::RGBAColor().FromARGB(0xFF0000FFu), TQ::LColorizer::Solid,
                                             TQ::RGBAColor(), 0, 0, 0, 0),
                {4, 4}, TQ::ResizeType::Stretch, 1.0f, {}));
        looks = LookList::Create();
        for (const RCPtr<TQ::LLookDescriptorBase>& base : {a, b, c})
            looks->Add(TQ::LLookDescriptor::Create(base));
        (*looks->GetAt(1))->SetComponents(nullptr, nullptr, textOverride);
        dialog = kit.Create<Dialog>(kDialog);
        ASSERT_TRUE(dialog);
        // The search by name yields a plain control; the cast gives null if the skin holds another
        // type under that name, and the assertion below catches it.
        table = RCPtr<TQ::LMultiColumnListBox>(
            dynamic_cast<TQ::LMultiColumnListBox*>(dialog->FindChildByName(WString(kTable)).Get()));
        ASSERT_TRUE(table);
    }

    // The look names the rows show.
    std::vector<std::wstring> Shown() const {
        // Reads the cell text row by row, so it reflects the dialog's present state and not the
        // list passed in.
        std::vector<std::wstring> names;
        for (uint32_t row = 0; row < table->GetRowCount(); ++row)
            names.push_back(table->GetCellText(Dialog::kLookColumn, row).ToStdWString());
        return names;
    }
    std::vector<std::wstring> Labels() const {
        std::vector<std::wstring> labels;
        for (uint32_t row = 0; row < table->GetRowCount(); ++row)
            labels.push_back(table->GetCellText(Dialog::kLabelColumn, row).ToStdWString());
        return labels;
    }
    // The choices a row offers.
    std::vector<std::wstring> Choices(uint32_t row) const {
        // The choices hang on the look cell as its data object. If the data is missing or of
        // another type, the cast gives null and the loop condition ends at once, returning an
        // empty list.
        auto* choices = dynamic_cast<TQ::LRCPtrArray<TQ::LTaggableObject>*>(
            table->GetItem(Dialog::kLookColumn, row).data.Get());
        std::vector<std::wstring> texts;
        for (uint32_t i = 0; choices && i < choices->GetCount(); ++i)
            texts.push_back((*choices->GetAt(i))->ToString().ToStdWString());
        return texts;
    }
    static std::vector<std::wstring> NamesOf(const RCPtr<LookList>& list) {
        std::vector<std::wstring> names;
        for (uint32_t i = 0; i < list->GetCount(); ++i) {
            const RCPtr<TQ::LLookDescriptor>& look = *list->GetAt(i);
            // An empty slot gets a placeholder, so the names after it keep their positions.
            names.push_back(look ? look->GetBase()->GetName().ToStdWString() : L"<null>");
        }
        return names;
    }
    RCPtr<LookList> Confirmed() {
        // The click is queued first because ShowModal does not return until the dialog is closed.
        kit.WhenShown(kDialog).Click(L"buttonOK");
        // EXPECT is used here since the ASSERT macros return without a value and cannot stand in a
        // function that returns a list.
        EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
        RCPtr<LookList> list;
        EXPECT_EQ(dialog->GetLookList(list), S_OK);
        return list;
    }
    // A step choosing the row and clicking a button.
    TQTest::ModalScript::Step SelectRow(int32_t row) {
        // The step runs later, once the dialog is shown, so the row is captured by value and the
        // table is reached through the fixture.
        return [this, row](TQ::LControl&) { table->SetSelection(row, -1, true); };
    }
    // A step choosing a look in a row's cell, as the user does: the row takes
    // the focus, its combo box takes the choices and one is chosen.
    TQTest::ModalScript::Step ChooseLook(uint32_t row, const WString& name) {
        return [this, row, name](TQ::LControl&) {
            const RCPtr<TQ::LListBox>& column = table->GetColumn(Dialog::kLookColumn);
            ASSERT_TRUE(column);
            // A column is a list box of its own, and the index of an item's control need not be
            // its row, so the row is translated before the control is fetched.
            const RCPtr<TQ::LListBoxItem> item =
                column->GetItemControl(static_cast<uint32_t>(column->GetControlIndexOfItem(row)));
            ASSERT_TRUE(item);
            // The focus must be set before the editor is fetched, as the combo box belongs to the
            // row being edited.
            item->SetFocus(true);
            auto* combo = dynamic_cast<TQ::LComboBox*>(item->GetEditor().Get());
            ASSERT_NE(combo, nullptr);
            // The position is looked up by text, because it depends on which named looks are
            // registered. A name that is no choice gives a negative index and fails the next line.
            const int32_t index = combo->GetListBox()->FindItemByText(name, true);
            ASSERT_GE(index, 0) << name.ToStdString();
            combo->SetSelectedIndex(index);
        };
    }
    bool RemoveEnabled() const {
        return dialog->FindChildByName(WString(L"buttonRemoveLook"))->IsEnabled(false);
    }

    // Declared first and therefore destroyed last, after the dialog and table pointers have been
    // released.
    TQTest::EditorKit kit;
    // d is not put in the list; it is the look a row can be changed to.
    RCPtr<TQ::LLookDescriptorBase> a, b, c, d;
    RCPtr<TQ::LLookTextDescriptor> textOverride;
    // The tests compare against this list after the dialog was edited, so they also rely on the
    // dialog leaving it as it was given.
    RCPtr<LookList> looks;
    RCPtr<Dialog> dialog;
    RCPtr<TQ::LMultiColumnListBox> table;
};

TEST_F(EditLookListDlgTest, RowsAreLabelledByIndexOrByTheControlsNames) {
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{L"Look Index 00:", L"Look Index 01:", L"Look Index 02:"}));
    EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"LookListTest.a", L"LookListTest.b", L"LookListTest.c"}));
    EXPECT_EQ(table->GetSelectedRow(), 0);
    EXPECT_TRUE(RemoveEnabled());

    // Any control would serve to supply names; the dialog's own add button is at hand.
    const RCPtr<TQ::LControl> control = dialog->FindChildByName(WString(L"buttonAddLook"));
    ASSERT_EQ(dialog->SetLookList(looks, control), S_OK);
    // Three labels again, not six: a second SetLookList replaces the rows instead of adding to
    // them.
    EXPECT_EQ(Labels(), (std::vector<std::wstring>{control->GetLookIndexName(0).ToStdWString(),
                                                   control->GetLookIndexName(1).ToStdWString(),
                                                   control->GetLookIndexName(2).ToStdWString()}));
    // Makes sure the control's names differ from the index labels; otherwise the comparison above
    // could pass with the control ignored.
    EXPECT_NE(Labels()[0], L"Look Index 00:");
}

TEST_F(EditLookListDlgTest, AnEmptySlotShowsNoLookAndComesBackEmptyButRowZeroIsNeverEmpty) {
    *looks->GetAt(2) = nullptr;
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    EXPECT_EQ(Shown()[2], Dialog::kNoLookName);
    TQ::StringArray named;
    // The expected choices are taken from the registry, since the skin may have registered named
    // looks besides the four made here.
    TQ::LLookDescriptorBase::GetAllNames(named, false);
    ASSERT_GT(named.GetCount(), 0u);
    std::vector<std::wstring> expected{Dialog::kNoLookName};
    for (const WString& name : named)
        expected.push_back(name.ToStdWString());
    // Row 2 offers the no-look entry first and then the names in the registry's order.
    EXPECT_EQ(Choices(2), expected);
    expected.erase(expected.begin());
    EXPECT_EQ(Choices(0), expected) << "row 0 never offers no look";
    const RCPtr<LookList> back = Confirmed();
    ASSERT_EQ(back->GetCount(), 3u);
    EXPECT_FALSE(*back->GetAt(2));

    // A list beginning with an empty slot shows the first named look there.
    *looks->GetAt(0) = nullptr;
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    EXPECT_EQ(Shown()[0], named.GetAt(0)->ToStdWString());
    // The list can be read without showing the dialog; it is built from the rows as they stand.
    RCPtr<LookList> read;
    ASSERT_EQ(dialog->GetLookList(read), S_OK);
    // The empty slot has turned into a real entry, so the replacement is part of the result and
    // not only of the display.
    ASSERT_TRUE(*read->GetAt(0));
    EXPECT_EQ((*read->GetAt(0))->GetBase()->GetName(), *named.GetAt(0));
}

// Confirming, even unchanged, keeps each entry with its overrides.
TEST_F(EditLookListDlgTest, ConfirmingUnchangedGivesBackTheSameEntries) {
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    const RCPtr<LookList> back = Confirmed();
    ASSERT_EQ(back->GetCount(), 3u);
    // Equal pointers are required, not just equal names, as a rebuilt entry would show the same
    // name but lose its override.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(back->GetAt(i)->Get(), looks->GetAt(i)->Get()) << i;
    EXPECT_EQ((*back->GetAt(1))->GetTextOverride().Get(), textOverride.Get());
}

TEST_F(EditLookListDlgTest, AddDoublesTheChosenRowAsASeparateEntry) {
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    kit.WhenShown(kDialog)
        .Run(SelectRow(1))
        .Click(L"buttonAddLook")
        .Run([this](TQ::LControl&) {
            EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"LookListTest.a", L"LookListTest.b",
                                                          L"LookListTest.b", L"LookListTest.c"}));
            // From a, b, c with row 1 chosen, the rows become a, b, b, c. The selection stays on
            // 1, and the labels are numbered anew, so the last one reads 03.
            EXPECT_EQ(table->GetSelectedRow(), 1);
            EXPECT_EQ(Labels().back(), L"Look Index 03:");
        })
        .Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    RCPtr<LookList> back;
    ASSERT_EQ(dialog->GetLookList(back), S_OK);
    ASSERT_EQ(back->GetCount(), 4u);
    const TQ::LLookDescriptor* first = back->GetAt(1)->Get();
    const TQ::LLookDescriptor* second = back->GetAt(2)->Get();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "two rows never share one entry";
    // One of the two is the original entry; which one is left open, so the dialog may put the copy
    // before or after it.
    EXPECT_TRUE(first == looks->GetAt(1)->Get() || second == looks->GetAt(1)->Get());
    for (const TQ::LLookDescriptor* look : {first, second}) {
        EXPECT_EQ(look->GetBase().Get(), b.Get());
        // The copy carries the override too and shares the same text descriptor object with the
        // original.
        EXPECT_EQ(look->GetTextOverride().Get(), textOverride.Get());
    }
    EXPECT_EQ(back->GetAt(0)->Get(), looks->GetAt(0)->Get());
    // c moved from index 2 to 3 and kept its entry, so entries travel with their rows and are not
    // matched by index.
    EXPECT_EQ(back->GetAt(3)->Get(), looks->GetAt(2)->Get());
}

TEST_F(EditLookListDlgTest, RemoveTakesOutTheChosenRowAndKeepsAtLeastOne) {
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    // From a, b, c, removing row 1 leaves a, c with row 1 now on c. Removing again leaves a, and
    // the selection drops to 0. The third click meets a disabled button and changes nothing.
    kit.WhenShown(kDialog)
        .Run(SelectRow(1))
        .Click(L"buttonRemoveLook")
        .Run([this](TQ::LControl&) {
            EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"LookListTest.a", L"LookListTest.c"}));
            EXPECT_EQ(table->GetSelectedRow(), 1);
            EXPECT_TRUE(RemoveEnabled());
        })
        .Click(L"buttonRemoveLook")
        .Run([this](TQ::LControl&) {
            EXPECT_EQ(Shown(), (std::vector<std::wstring>{L"LookListTest.a"}));
            EXPECT_EQ(table->GetSelectedRow(), 0) << "no selection past the end";
            EXPECT_FALSE(RemoveEnabled());
        })
        .Click(L"buttonRemoveLook")
        .Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    RCPtr<LookList> back;
    ASSERT_EQ(dialog->GetLookList(back), S_OK);
    EXPECT_EQ(NamesOf(back), std::vector<std::wstring>{L"LookListTest.a"});
    // The row that was never touched still has its own entry after its neighbours are gone.
    EXPECT_EQ(back->GetAt(0)->Get(), looks->GetAt(0)->Get());
}

TEST_F(EditLookListDlgTest, NothingChosenAddsAndRemovesNothing) {
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    // SetLookList selects row 0, so the selection has to be cleared explicitly before the buttons
    // are clicked.
    kit.WhenShown(kDialog)
        .Run([this](TQ::LControl&) { table->GetColumn(0)->UnselectAll(); })
        .Click(L"buttonAddLook")
        .Click(L"buttonRemoveLook")
        .Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(EditLookListDlgTest, ARowWhoseLookWasChangedGivesANewEntryWithoutOverrides) {
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    // Row 1 is the one with the override, so changing its look to d shows what becomes of that
    // override.
    kit.WhenShown(kDialog).Run(ChooseLook(1, WString(L"LookListTest.d"))).Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    EXPECT_EQ(Shown()[1], L"LookListTest.d");
    RCPtr<LookList> back;
    ASSERT_EQ(dialog->GetLookList(back), S_OK);
    ASSERT_EQ(back->GetCount(), 3u);
    const TQ::LLookDescriptor* changed = back->GetAt(1)->Get();
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->GetBase().Get(), d.Get());
    // The override belonged to the entry over b; the new entry is made from d alone.
    EXPECT_FALSE(changed->GetTextOverride());
    // Changing one row leaves its neighbours' entries as they were, by pointer.
    EXPECT_EQ(back->GetAt(0)->Get(), looks->GetAt(0)->Get());
    EXPECT_EQ(back->GetAt(2)->Get(), looks->GetAt(2)->Get());
}

TEST_F(EditLookListDlgTest, OneRowCannotBeRemoved) {
    const RCPtr<LookList> one = LookList::Create();
    one->Add(TQ::LLookDescriptor::Create(a));
    ASSERT_EQ(dialog->SetLookList(one, nullptr), S_OK);
    EXPECT_FALSE(RemoveEnabled());
    // Loading a longer list into the same dialog enables the button again, so its state follows
    // each load and not just the clicks.
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    EXPECT_TRUE(RemoveEnabled());
}

// A look over an unnamed definition shows its generated name, which is no
// choice, and comes back as it was.
TEST_F(EditLookListDlgTest, AGeneratedNameIsShownAndFoundAgain) {
    // A definition made without a name, in a colour and size the named looks do not use, so that
    // none of them is found in its place.
    const RCPtr<TQ::LLookDescriptorBase> unnamed = TQ::LLookDescriptorBase::FindOrCreate(
        TQ::LDockedPart::Create(
            TQ::LVisualPartDescriptor::FindOrCreate(
                TQ::LColorizer::FindOrCreate(TQ::RGBAColor().FromARGB(0xFF00AA00u), TQ::LColorizer::Solid,
                                             TQ::RGBAColor(), 0, 0, 0, 0),
                {3, 3}, TQ::ResizeType::Stretch, 1.0f, {}),
            TQ::LDockedPart::Geometry()),
        nullptr, nullptr);
    ASSERT_TRUE(unnamed);
    // Generated names begin with an asterisk. The test has no meaning if this definition turned
    // out to have a given name, so it stops here.
    ASSERT_EQ(unnamed->GetName().View().substr(0, 1), L"*");
    *looks->GetAt(2) = TQ::LLookDescriptor::Create(unnamed);
    ASSERT_EQ(dialog->SetLookList(looks, nullptr), S_OK);
    EXPECT_EQ(Shown()[2], unnamed->GetName().ToStdWString());
    const std::vector<std::wstring> choices = Choices(2);
    // The name is shown in the row yet is missing from that row's choices, so the row cannot rely
    // on finding its text among them to give its entry back.
    EXPECT_EQ(std::count(choices.begin(), choices.end(), unnamed->GetName().ToStdWString()), 0);
    const RCPtr<LookList> back = Confirmed();
    EXPECT_EQ(back->GetAt(2)->Get(), looks->GetAt(2)->Get());
    EXPECT_EQ((*back->GetAt(2))->GetBase().Get(), unnamed.Get());
}

} // namespace LookListDialogTests
