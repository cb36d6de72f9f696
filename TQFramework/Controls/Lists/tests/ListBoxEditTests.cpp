// Editing list items in place: the editor of a row shows while the row has
// the focus, each validated text becomes one edit of the item, a record
// shown meanwhile does not come back as an edit, a number editor commits
// with its decimal places, and Escape, Enter and Tab end the edit.
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "testing/NotificationRecorder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQTest::Lists {
namespace {

using TQ::LListBox;
using TQ::LListBoxItem;
using TQ::LNumericUpDown;
using TQ::LTextBox;
using TQ::RCPtr;
using TQ::WString;

// Rows whose editor, "editable", lies at their right.
RowTemplate EditableRow(const std::string& editor) {
    RowTemplate row;
    row.children = editor;
    return row;
}

std::wstring TextOfParam(const TQ::RCPtr<TQ::LRefCountedObject>& param) {
    const auto* text = dynamic_cast<const TQ::LWrapperStringable<WString>*>(param.Get());
    return text ? text->GetValue().ToStdWString() : std::wstring(L"<none>");
}

class ListEditing : public ::testing::Test {
protected:
    void Open(const std::string& editor, const std::string& more = "") {
        // One application at a time.
        row = nullptr;
        list = nullptr;
        fixture.reset();
        ListFixture::Options options;
        options.row = EditableRow(editor);
        options.more = more;
        fixture = std::make_unique<ListFixture>(options);
        ASSERT_TRUE(fixture->list);
        list = fixture->list;
        ASSERT_TRUE(list->IsEditable());
        list->SetItemTexts(Texts({L"5", L"six", L"7"}));
        row = list->GetItemControl(0);
        ASSERT_TRUE(row && row->GetEditor());
        recorder->RegisterNotification(row.Get(), LListBoxItem::kEditedNotification);
        recorder->RegisterNotification(list.Get(), LListBox::kItemEditedNotification);
    }
    void TearDown() override { recorder->UnregisterAll(); }
    // The row's edits (their texts) and the list's (their item indexes).
    std::vector<std::wstring> RowEdits() const {
        std::vector<std::wstring> texts;
        for (const NotificationRecorder::Entry& entry : recorder->Named(LListBoxItem::kEditedNotification))
            if (entry.sender == row.Get())
                texts.push_back(TextOfParam(entry.param));
        return texts;
    }
    std::vector<int> ListEdits() const {
        std::vector<int> indexes;
        for (const NotificationRecorder::Entry& entry : recorder->Named(LListBox::kItemEditedNotification))
            if (entry.sender == list.Get()) {
                const auto* index = dynamic_cast<const TQ::LHolder<int>*>(entry.param.Get());
                indexes.push_back(index ? index->Get() : -99);
            }
        return indexes;
    }

    std::unique_ptr<ListFixture> fixture;
    RCPtr<LListBox> list;
    RCPtr<LListBoxItem> row;
    RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
};

double ValueOf(const LNumericUpDown& field, double value) {
    return field.ValueToNormalized(value);
}

std::string TextEditor() {
    return TextControls::TextBoxRecord("editable", 60, 0, 100, 20);
}

TEST_F(ListEditing, ATextEditorShowsWhileTheRowHasTheFocus) {
    Open(TextEditor());
    const RCPtr<LTextBox> box(dynamic_cast<LTextBox*>(row->GetEditor().Get()));
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->IsShowing(false)) << "hidden until the row takes the focus";
    ASSERT_EQ(row->SetFocus(true), S_OK);
    EXPECT_TRUE(box->IsShowing(false));
    EXPECT_TRUE(box->HasFocus()) << "typing goes into the editor at once";
    EXPECT_EQ(box->GetText(), WString(L"5"));
    // The focus going elsewhere ends the edit; the box validates its text as
    // it lets the focus go, which is an edit of the same text.
    recorder->Clear();
    ASSERT_EQ(list->GetItemControl(1)->SetFocus(true), S_OK);
    EXPECT_FALSE(box->IsShowing(false));
    EXPECT_TRUE(list->GetItemControl(1)->GetEditor()->IsShowing(false));
    EXPECT_EQ(RowEdits(), std::vector<std::wstring>{L"5"});
    EXPECT_EQ(list->GetItem(0).data->ToString(), WString(L"5"));
}

TEST_F(ListEditing, EachValidatedTextIsOneEditOfTheItem) {
    Open(TextEditor());
    const RCPtr<LTextBox> box(dynamic_cast<LTextBox*>(row->GetEditor().Get()));
    ASSERT_EQ(row->SetFocus(true), S_OK);
    recorder->Clear();
    for (const wchar_t* typed : {L"five", L"fifty"}) {
        box->SetSelection(0, -1);
        fixture->harness.Type(typed);
        box->Validate();
    }
    EXPECT_EQ(RowEdits(), (std::vector<std::wstring>{L"five", L"fifty"}));
    EXPECT_EQ(ListEdits(), (std::vector<int>{0, 0}));
    EXPECT_EQ(list->GetItem(0).data->ToString(), WString(L"fifty"));
    EXPECT_EQ(row->GetText(), WString(L"fifty"));
    // A record shown while editing goes into the editor, not back as an edit.
    list->SetItemData(0, LListBox::CreateItemData(WString(L"from outside")));
    EXPECT_EQ(box->GetText(), WString(L"from outside"));
    EXPECT_EQ(RowEdits().size(), 2u);
    EXPECT_EQ(ListEdits().size(), 2u);
}

TEST_F(ListEditing, EscapeEnterAndTabEndTheEdit) {
    for (const wchar_t* key : {L"VKEY_ESCAPE", L"VKEY_RETURN", L"VKEY_TAB"}) {
        recorder->UnregisterAll();
        Open(TextEditor());
        const RCPtr<TQ::LControl> editor = row->GetEditor();
        ASSERT_EQ(row->SetFocus(true), S_OK);
        ASSERT_TRUE(editor->HasFocus());
        fixture->harness.Key(key);
        EXPECT_FALSE(editor->IsShowing(false)) << WString(key).ToStdString();
        EXPECT_FALSE(editor->HasFocus()) << WString(key).ToStdString();
        const TQ::LControl* focus = fixture->harness.Window().GetFocusControl().Get();
        if (std::wstring(key) == L"VKEY_TAB") {
            // On to the next row, which edits in turn.
            EXPECT_TRUE(list->GetItemControl(1)->GetEditor()->HasFocus());
        } else {
            EXPECT_EQ(focus, row.Get()) << WString(key).ToStdString();
        }
    }
}

TEST_F(ListEditing, ANumberEditorCommitsWithItsDecimalPlaces) {
    const struct {
        const char* places;
        const wchar_t* committed;
    } rows[] = {{"0", L"3"}, {"1", L"2.6"}};
    for (const auto& placesRow : rows) {
        recorder->UnregisterAll();
        Open(TextControls::NumberFieldRecord("editable", 60, 0),
             CreateParams({{"LIST_ITEM_DECIMAL_PLACES", "integer", placesRow.places},
                           {"LIST_ITEM_RANGE_MIN", "real", "0"},
                           {"LIST_ITEM_RANGE_MAX", "real", "10"}}));
        const RCPtr<LNumericUpDown> field(dynamic_cast<LNumericUpDown*>(row->GetEditor().Get()));
        ASSERT_TRUE(field);
        EXPECT_EQ(field->GetDecimalPlaces(), std::stoi(placesRow.places));
        EXPECT_EQ(field->NormalizedToValue(field->GetValue()), 5.0) << "the item's text";
        field->SetValue(ValueOf(*field, 2.6));
        // Without decimal places the field also brings its value to the 3
        // it shows: a second change, committed alike.
        const std::vector<std::wstring> edits = RowEdits();
        ASSERT_FALSE(edits.empty());
        for (const std::wstring& edit : edits)
            EXPECT_EQ(edit, placesRow.committed) << placesRow.places;
        EXPECT_EQ(list->GetItem(0).data->ToString(), WString(placesRow.committed));
    }
}

TEST_F(ListEditing, AnEditorOfNoKnownKindStillEditsButHasNoText) {
    Open(SubControl("editable", "Framework.Label", "ListCorner", 60, 0, 50, 20));
    EXPECT_EQ(row->SetEditorText(WString(L"x")), E_FAIL);
    EXPECT_EQ(row->CommitEdit(), S_FALSE);
    EXPECT_EQ(RowEdits(), std::vector<std::wstring>{L"<none>"});
    EXPECT_EQ(ListEdits(), std::vector<int>{0});
    EXPECT_EQ(list->GetItem(0).data->ToString(), WString(L"5")) << "the data stays";
}

} // namespace
} // namespace TQTest::Lists
