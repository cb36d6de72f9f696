// A combo box's list waits to be made until it first opens or someone asks
// for it: the closed combo box holds no list, rows or scroll bar; its items,
// choice, text and notices answer as they do with the list made, and the
// list made later shows them; a combo view's view waits the same way and
// takes the value when made.
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "TQFramework/Controls/Lists/tests/DropDownTestSupport.h"
#include "testing/ui/ControlHarness.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace TQTest::Combos {
namespace {

// The fixture's options with the list left waiting, of the given items
// (else the fixture's two).
ComboFixture::Options WaitingList(std::vector<std::string> items = ComboFixture::Options().items) {
    ComboFixture::Options options;
    options.items = std::move(items);
    options.askForList = false;
    return options;
}

std::vector<std::wstring> ItemTexts(TQ::LComboBox& combo) {
    std::vector<std::wstring> texts;
    for (uint32_t i = 0; i < combo.GetItemCount(); ++i) {
        const TQ::RCPtr<TQ::LTaggableObject>& data = combo.GetItem(i);
        texts.push_back(data ? data->ToString().ToStdWString() : L"<none>");
    }
    return texts;
}

TEST(ComboBoxWaitingList, AClosedComboBoxHoldsNoListUntilAKeyOpensIt) {
    ComboFixture fixture(WaitingList(ItemNames(40)));
    ASSERT_TRUE(fixture.combo);
    TQ::LComboBox& combo = *fixture.combo;
    EXPECT_TRUE(combo.ListWaits());
    EXPECT_FALSE(combo.FindChildByName(TQ::WString(TQ::LComboBox::kListBoxName)));
    EXPECT_EQ(CountControls(combo), 1u) << "no list, rows or scroll bar while closed";
    EXPECT_EQ(combo.GetItemCount(), 40u);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"Item 0"));
    EXPECT_FALSE(combo.IsDropDownOpen());
    EXPECT_EQ(combo.ShowDropDown(false), S_OK) << "closing a list still to be made";
    EXPECT_TRUE(combo.ListWaits());

    const TQ::RCPtr<NotificationRecorder> notices = NotificationRecorder::Create();
    notices->RegisterNotification(&combo, TQ::LComboBox::kSelectionChangeNotification);
    EXPECT_EQ(combo.SetSelectedIndex(25), 25);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"Item 25"));
    EXPECT_EQ(notices->Count(), 1u);
    EXPECT_TRUE(combo.ListWaits());

    combo.SetFocus(true);
    fixture.harness.Key(L"VKEY_DOWN");
    ASSERT_TRUE(combo.IsDropDownOpen()) << "Down on the closed combo box opens it";
    const TQ::RCPtr<TQ::LListBox> list = combo.GetListBox();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetItemCount(), 40u);
    EXPECT_TRUE(list->IsItemSelected(25));
    EXPECT_GT(list->GetPoolSize(), 0u);
    // The chosen item's row shows, with its text.
    const int32_t position = list->GetControlIndexOfItem(25);
    ASSERT_GE(position, 0);
    EXPECT_EQ(list->GetItemControl(static_cast<uint32_t>(position))->GetText(), TQ::WString(L"Item 25"));
    // A row chosen with a click goes out as before.
    fixture.harness.Key(L"VKEY_DOWN");
    fixture.harness.Key(L"VKEY_RETURN");
    EXPECT_FALSE(combo.IsDropDownOpen());
    EXPECT_EQ(combo.GetSelectedIndex(), 26);
    EXPECT_EQ(combo.GetText(), TQ::WString(L"Item 26"));
    EXPECT_EQ(notices->Count(), 2u);
    notices->UnregisterAll();
}

// One sequence of item operations on a combo box whose list is made and on
// one whose list waits: the same answers, choices, texts and notices, and
// the list made afterwards holds the same items and selection.
TEST(ComboBoxWaitingList, ItemOperationsAnswerAsTheListWould) {
    struct Outcome {
        std::vector<int64_t> answers;
        std::vector<std::wstring> texts;
        size_t notices = 0;
        std::vector<std::wstring> items;
        std::vector<uint32_t> selected;
    };
    const auto run = [](bool askForList) {
        ComboFixture fixture(askForList ? ComboFixture::Options() : WaitingList());
        Outcome outcome;
        if (!fixture.combo)
            return outcome;
        TQ::LComboBox& combo = *fixture.combo;
        EXPECT_EQ(combo.ListWaits(), !askForList);
        const TQ::RCPtr<NotificationRecorder> notices = NotificationRecorder::Create();
        notices->RegisterNotification(&combo, TQ::LComboBox::kSelectionChangeNotification);
        const auto note = [&](int64_t answer) {
            outcome.answers.push_back(answer);
            outcome.texts.push_back(combo.GetText().ToStdWString() + L"|" +
                                    std::to_wstring(combo.GetSelectedIndex()));
        };
        TQ::StringArray texts;
        for (const wchar_t* text : {L"A", L"B", L"C", L"ON"})
            texts.Add(TQ::WString(text));
        note(combo.SetItemTexts(texts)); // the shown "OFF" is gone: nothing chosen
        note(combo.SetSelectedIndex(1));
        note(combo.InsertItem(0, TQ::LListBox::CreateItemData(TQ::WString(L"Z"))));
        note(combo.AddItem(TQ::WString(L"B")));
        note(combo.SetItemText(2, TQ::WString(L"B2")));
        note(combo.SetItemText(9, TQ::WString(L"no")));
        note(combo.InsertItem(9, TQ::LListBox::CreateItemData(TQ::WString(L"far"))));
        note(combo.SetText(TQ::WString(L"c")));
        note(combo.SetText(TQ::WString(L"b")));
        note(combo.SetSelectedIndex(40));
        note(combo.SetSelectedIndex(3));
        note(combo.SetItemCount(7));
        note(combo.SetItemCount(3));
        note(combo.GetItem(1) ? 1 : 0);
        note(combo.GetItem(5) ? 1 : 0);
        outcome.notices = notices->Count();
        notices->UnregisterAll();
        outcome.items = ItemTexts(combo);
        const TQ::RCPtr<TQ::LListBox> list = combo.GetListBox();
        EXPECT_TRUE(list);
        if (list) {
            EXPECT_EQ(list->GetItemCount(), combo.GetItemCount());
            outcome.selected = list->GetSelectedIndices();
        }
        EXPECT_EQ(ItemTexts(combo), outcome.items) << "the list made holds the items";
        combo.ShowDropDown(true);
        EXPECT_TRUE(combo.IsDropDownOpen());
        return outcome;
    };
    const Outcome made = run(true);
    const Outcome waiting = run(false);
    EXPECT_EQ(waiting.answers, made.answers);
    EXPECT_EQ(waiting.texts, made.texts);
    EXPECT_EQ(waiting.notices, made.notices);
    EXPECT_EQ(waiting.items, made.items);
    EXPECT_EQ(waiting.selected, made.selected);
    EXPECT_FALSE(made.answers.empty());
}

TEST(ComboBoxWaitingList, AskingForTheListByNameMakesItWithTheItems) {
    ComboFixture fixture(WaitingList(ItemNames(6)));
    ASSERT_TRUE(fixture.combo);
    fixture.combo->SetSelectedIndex(4);
    ASSERT_TRUE(fixture.combo->ListWaits());
    const TQ::RCPtr<TQ::LListBox> list(
        dynamic_cast<TQ::LListBox*>(fixture.harness.Find(L"combo/listBox").Get()));
    ASSERT_TRUE(list) << "a test finds the list by its name";
    EXPECT_FALSE(fixture.combo->ListWaits());
    EXPECT_EQ(fixture.combo->GetListBox().Get(), list.Get());
    EXPECT_EQ(list->GetItemCount(), 6u);
    EXPECT_TRUE(list->IsItemSelected(4));
    EXPECT_FALSE(list->GetLayout()->visible) << "made closed";
    EXPECT_TRUE(list->IsDropDownMode());
    // Opened, it is placed and sized as a list made with the combo box.
    fixture.combo->ShowDropDown(true);
    EXPECT_EQ(list->GetWindowPosition().y, 30.0);
    EXPECT_EQ(list->GetBounds().height, 6 * kRowHeight);
}

TEST(ComboBoxWaitingList, ReapplyingTheDescriptorLeavesTheListWaiting) {
    ComboFixture fixture(WaitingList());
    ASSERT_TRUE(fixture.combo);
    TQ::LComboBox& combo = *fixture.combo;
    combo.ApplyDescriptor(combo.GetDescriptor()->Clone(combo.GetName()));
    EXPECT_TRUE(combo.ListWaits());
    EXPECT_FALSE(combo.FindChildByName(TQ::WString(TQ::LComboBox::kListBoxName)));
    EXPECT_EQ(combo.ShowDropDown(true), S_OK);
    ASSERT_TRUE(combo.GetListBox());
    EXPECT_EQ(combo.GetListBox()->GetItemCount(), 2u);
}

} // namespace
} // namespace TQTest::Combos

namespace TQTest::DropDowns {
namespace {

TEST(ComboViewWaitingView, TheViewIsMadeWhenItFirstOpensAndTakesTheValue) {
    ComboViewFixture fixture;
    ASSERT_TRUE(fixture.combo);
    TQ::LComboView& combo = *fixture.combo;
    EXPECT_TRUE(combo.ViewWaits());
    EXPECT_FALSE(combo.FindChildByName(TQ::WString(TQ::LComboView::kViewName)));
    combo.SetValue(0.25);
    EXPECT_EQ(combo.GetValue(), 0.25);
    EXPECT_EQ(combo.ShowDropDown(false), S_OK);
    EXPECT_TRUE(combo.ViewWaits());
    fixture.harness.Click({30, 20});
    EXPECT_TRUE(combo.IsDropDownOpen());
    const TQ::RCPtr<TQ::LScrollView> view = combo.GetView();
    ASSERT_TRUE(view);
    EXPECT_EQ(view->GetValue(), 0.25) << "the view made takes the value";
    EXPECT_TRUE(view->HasFocus());
}

} // namespace
} // namespace TQTest::DropDowns
