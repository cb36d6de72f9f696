// List rows that edit with a combo box: the choices an item's data holds (an
// array whose tag is the current choice) load into the combo box once, under
// a wait cursor with a status text, when the row takes the focus; a choice
// goes to the list as one edit and is kept as the choices' tag; a row given
// plain data empties its combo box's list.
#include "TQFramework/Application/StringItems.h"
#include "TQFramework/ControlBase/Input/IStatusBar.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Combos {
namespace {

// The texts the application showed in its status bar.
class ShownStatus : public TQ::IStatusBar {
public:
    // Texts are appended and never overwritten, so a test can count how often one was shown, even
    // after another has replaced it.
    HRESULT SetStatusTextNow(const TQ::WString& text) override {
        shown.push_back(text.ToStdWString());
        return S_OK;
    }
    // Posted texts end up in the same record, so the counts hold whichever of the two calls the
    // framework uses.
    HRESULT PostStatusText(const TQ::WString& text) override { return SetStatusTextNow(text); }
    TQ::WString GetStatusText() const override { return TQ::WString(L"Ready"); }
    std::vector<std::wstring> shown;
};

// LoadingsShown compares this with whole recorded texts, so it has to match the framework's text
// to the last dot.
constexpr const wchar_t* kLoadingText = L"Loading Editable List Item...";

// A list "list" (200 x 170 at (10, 10)) whose rows hold a combo box
// "editable" of 150 x 20.
class ComboEditorTest : public ::testing::Test {
protected:
    // An ASSERT that fails in here returns at once and leaves the later members null. The test
    // body is then skipped, but TearDown still runs.
    void SetUp() override {
        RegisterComboClasses(harness);
        // The rows' skin holds the editor; the list's template names it.
        std::string templateItem = Lists::RowTemplateJson(Lists::RowTemplate());
        // This must match the template's JSON to the letter, spaces included: if it is not found,
        // find gives npos and replace throws std::out_of_range.
        const std::string rowSkin = R"("skin": "Row")";
        templateItem.replace(templateItem.find(rowSkin), rowSkin.size(), R"("skin": "EditRow")");
        // One quoted name for each look of a row, separated by commas: "Row0", "Row1" and so on up
        // to kLookCount - 1. Only the first goes without a leading comma.
        std::string rowLooks;
        for (uint32_t i = 0; i < TQ::LListBoxItem::kLookCount; ++i)
            rowLooks += (i == 0 ? "\"Row" : ", \"Row") + std::to_string(i) + "\"";
        // The text starts with a comma because it is appended to the combo box's skins in the same
        // JSON array. It adds two skins: the list's, holding the changed row template, and the
        // row's, holding the combo box.
        const std::string editSkins =
            R"(, {"class": "Framework.ListBox", "skin": "EditList", "lookList": ["ListNormal"], "subControls": [)" +
            Lists::ListPartsJson() + ", " + templateItem +
            R"(]}, {"class": "Framework.ListBoxItem", "skin": "EditRow", "lookList": [)" + rowLooks +
            R"(], "subControls": [{"name": "editable", "class": "Framework.ComboBox", "skin": "Combo", "layout": )" +
            LayoutJson(0, 0, 150, 20) + "}]}";
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(
                      Lists::ListDescriptor(
                          300, 240, SubControl("list", "Framework.ListBox", "EditList", 10, 10, 200, 170),
                          Lists::RowTemplate(), ComboSkinJson(ComboSkin()) + editSkins),
                      &error),
                  S_OK)
            << error;
        ASSERT_TRUE(harness.Open(L"main"));
        list = harness.FindAs<TQ::LListBox>(L"list");
        ASSERT_TRUE(list);
        status = TQ::RCPtr<ShownStatus>(new ShownStatus());
        harness.App().SetStatusBar(status);
        // Row 0 chooses among three levels, now "MID"; row 1 holds a plain text.
        choices = TQ::MakeStringItemArray(TextsOf({L"LOW", L"MID", L"HIGH"}));
        // The tag has to be a stringable object, since the row's text and the choice to select are
        // both taken from it.
        choices->SetTag(TQ::RCPtr<TQ::LRefCountedObject>(
            TQ::LWrapperStringable<TQ::WString>::Create(TQ::WString(L"MID")).Get()));
        // The whole array of choices goes in as a single item, so the list gets two rows and not
        // one for each choice.
        const TQ::RCPtr<TQ::LRCPtrArray<TQ::LTaggableObject>> items =
            TQ::LRCPtrArray<TQ::LTaggableObject>::Create();
        items->Add(TQ::RCPtr<TQ::LTaggableObject>(choices.Get()));
        items->Add(TQ::LListBox::CreateItemData(TQ::WString(L"plain")));
        ASSERT_EQ(list->SetItems(items), S_OK);
        row0 = list->GetItemControl(0);
        ASSERT_TRUE(row0);
        // An editor of another class makes the cast null, which the assertion below catches before
        // a test uses it.
        combo = TQ::RCPtr<TQ::LComboBox>(dynamic_cast<TQ::LComboBox*>(row0->GetEditor().Get()));
        ASSERT_TRUE(combo);
        // Registering comes last, so nothing sent during the setup is counted. The list and the
        // row are both watched under the same name, so one edit leaves two entries.
        notices = NotificationRecorder::Create();
        notices->RegisterNotification(list.Get(), TQ::LListBoxItem::kEditedNotification);
        notices->RegisterNotification(row0.Get(), TQ::LListBoxItem::kEditedNotification);
    }
    // Also runs after a SetUp that stopped early, when the recorder may not exist yet.
    void TearDown() override {
        if (notices)
            notices->UnregisterAll();
        harness.App().SetStatusBar(nullptr);
    }
    static TQ::StringArray TextsOf(const std::vector<std::wstring>& words) {
        TQ::StringArray texts;
        for (const std::wstring& word : words)
            texts.Add(TQ::WString(word));
        return texts;
    }
    size_t LoadingsShown() const {
        return std::count(status->shown.begin(), status->shown.end(), kLoadingText);
    }

    // Declared first and so destroyed last: the pointers below release their controls while the
    // harness is still there.
    ControlHarness harness;
    TQ::RCPtr<TQ::LListBox> list;
    TQ::RCPtr<ShownStatus> status;
    TQ::RCPtr<TQ::LRCPtrArray<TQ::LTaggableObject>> choices;
    TQ::RCPtr<TQ::LListBoxItem> row0;
    TQ::RCPtr<TQ::LComboBox> combo;
    TQ::RCPtr<NotificationRecorder> notices;
};

TEST_F(ComboEditorTest, TheChoicesLoadOnceWhenTheRowTakesTheFocusWithTheWaitTextShown) {
    // Everything up to the focus call checks the state before an edit: the text comes from the tag
    // alone, with the combo box still empty.
    EXPECT_EQ(row0->GetText(), TQ::WString(L"MID")) << "a row of choices shows the current one";
    EXPECT_EQ(combo->GetListBox()->GetItemCount(), 0u) << "the choices wait for the edit";
    EXPECT_EQ(LoadingsShown(), 0u);

    ASSERT_EQ(row0->SetFocus(true), S_OK);
    EXPECT_TRUE(combo->IsShowing(false)) << "the editor shows";
    EXPECT_EQ(combo->GetListBox()->GetItemCount(), 3u);
    // "MID" is the second of LOW, MID, HIGH, hence index 1.
    EXPECT_EQ(combo->GetSelectedIndex(), 1) << "the current choice is chosen";
    EXPECT_EQ(combo->GetText(), TQ::WString(L"MID"));
    EXPECT_EQ(LoadingsShown(), 1u);
    // The wait cursor may have been replaced by the time loading is over, so every recorded cursor
    // is searched and not just the last one.
    bool waited = false;
    for (TQ::CursorHandle cursor : harness.Host().cursors)
        waited = waited || harness.App().CursorName(cursor) == L"UI_CURSOR_WAIT";
    EXPECT_TRUE(waited) << "under the wait cursor";
    // Loading also selects the current choice, and that selection must not be reported as if the
    // user had made it.
    EXPECT_EQ(notices->Count(), 0u) << "loading is no edit";

    // The focus leaves and comes back: the choices are there already.
    list->GetItemControl(1)->SetFocus(true);
    EXPECT_FALSE(combo->IsShowing(false));
    row0->SetFocus(true);
    // The count stays at 1 from the first focus; a second load would make it 2.
    EXPECT_EQ(LoadingsShown(), 1u);
    EXPECT_EQ(combo->GetListBox()->GetItemCount(), 3u);
}

TEST_F(ComboEditorTest, AChoiceIsOneEditKeptAsTheTagOfTheChoices) {
    row0->SetFocus(true);
    // The focus has to come first: it loads the choices, and before that the combo box has no
    // index 2 to select.
    ASSERT_EQ(combo->SetSelectedIndex(2), 2);
    const std::vector<NotificationRecorder::Entry> fromRow =
        notices->Named(TQ::LListBoxItem::kEditedNotification);
    // An ASSERT, because entries 0 and 1 are read below.
    ASSERT_EQ(fromRow.size(), 2u) << "the row's and the list's";
    const auto* text = dynamic_cast<const TQ::LWrapperStringable<TQ::WString>*>(fromRow[0].param.Get());
    ASSERT_TRUE(text) << "the row's comes first, with the choice";
    EXPECT_EQ(text->ToString(), TQ::WString(L"HIGH"));
    // The list's notice carries the row's index and not the text, so a listener on the list has to
    // look up the new value itself.
    const auto* index = dynamic_cast<const TQ::LHolder<int>*>(fromRow[1].param.Get());
    ASSERT_TRUE(index);
    EXPECT_EQ(index->Get(), 0);
    // Compares addresses: the item must still hold the very same array, not a copy or the bare
    // text "HIGH".
    EXPECT_EQ(list->GetItem(0).data.Get(), static_cast<TQ::LTaggableObject*>(choices.Get()))
        << "the choices stay the data";
    EXPECT_EQ(choices->ToString(), TQ::WString(L"HIGH"));
    EXPECT_EQ(row0->GetText(), TQ::WString(L"HIGH"));
    // The qualified call bypasses any override in the row class and reads the text the base
    // control holds, which must have followed the choice too.
    EXPECT_EQ(row0->LControl::GetText(), TQ::WString(L"HIGH")) << "the row shows the new choice";
}

TEST_F(ComboEditorTest, ARecordOfPlainDataEmptiesTheComboBoxList) {
    row0->SetFocus(true);
    ASSERT_EQ(combo->GetListBox()->GetItemCount(), 3u);
    // Moving the focus to the other row ends the edit before the data is replaced.
    list->GetItemControl(1)->SetFocus(true);
    list->SetItemData(0, TQ::LListBox::CreateItemData(TQ::WString(L"plain")));
    EXPECT_EQ(combo->GetListBox()->GetItemCount(), 0u);
    // With an empty list there is nothing to select, so the index is -1 while the text still shows
    // the plain data.
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(combo->GetText(), TQ::WString(L"plain"));
    EXPECT_EQ(notices->Count(), 0u) << "new data is no edit";
    // Choices again: they load at the next edit.
    list->SetItemData(0, TQ::RCPtr<TQ::LTaggableObject>(choices.Get()));
    // The tag is still "MID", as this test never made a choice. The text is back before the
    // choices are loaded.
    EXPECT_EQ(combo->GetText(), TQ::WString(L"MID"));
    row0->SetFocus(true);
    EXPECT_EQ(combo->GetListBox()->GetItemCount(), 3u);
    // One load for the first focus and one after the data was set anew: replacing the data drops
    // the loaded state, even when the same array returns.
    EXPECT_EQ(LoadingsShown(), 2u);
}

} // namespace
} // namespace TQTest::Combos
