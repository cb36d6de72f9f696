// The string-table page made from the real editor skin: the languages listed,
// checked and chosen through either set operation, the rows of the chosen
// language, adding, editing and removing entries through the entry dialog
// and the question, and a refused language change shown as refused.
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"
#include "TQFramework/SkinEditor/tests/StringPropertyPanelTesting.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace StringEditPanelTesting {

using TQ::LControlEditStringPropertyPanel;
using TQ::RCPtr;
using TQ::WString;

constexpr const wchar_t* kPanel = L"panelStringEdit";
constexpr const wchar_t* kEntryDialog = L"dialogAddEditStringTableEntry";
constexpr const wchar_t* kIdBox = L"comboTextBoxStringTableEntryID";
constexpr const wchar_t* kValueBox = L"textBoxStringTableEntryValue";
constexpr uint32_t kEnglish = 9;
constexpr uint32_t kGerman = 7;

// HELLO has no German text on purpose: its row must still be listed in German, as "HELLO=". The
// ids are in alphabetical order, which is also the row order the tests expect.
RCPtr<TQ::LStringTable> Greetings() {
    return SkinEditorTesting::TableOf({{L"BYE", {{kEnglish, L"Bye"}, {kGerman, L"Tschuess"}}},
                                       {L"HELLO", {{kEnglish, L"Hello"}}},
                                       {L"WELCOME", {{kEnglish, L"Welcome"}, {kGerman, L"Willkommen"}}}});
}

TQ::Array<uint32_t> Locales(std::initializer_list<uint32_t> ids) {
    TQ::Array<uint32_t> out;
    for (uint32_t id : ids)
        out.Add(id);
    return out;
}

// A plain vector lets a test compare the locales with a literal list, order included.
std::vector<uint32_t> Ids(const TQ::Array<uint32_t>& locales) {
    std::vector<uint32_t> ids;
    for (uint32_t id : locales)
        ids.push_back(id);
    return ids;
}

// The locales are left at the defaults of ApplicationOf, so English is the only locale and the
// current one until a test calls SetLocales.
RCPtr<TQ::LApplicationDescriptor> Application(const RCPtr<TQ::LStringTable>& table) {
    return SkinEditorTesting::ApplicationOf(table, L"Studio");
}

// The base class makes the page before each test, checks that it is in string-table mode and
// starts recording its change notices. These helpers read the language list as plain names, so
// that expectations can be written as text.
class StringEditPanelTest : public SkinEditorTesting::PropertyPageTest {
protected:
    StringEditPanelTest() : PropertyPageTest(kPanel, LControlEditStringPropertyPanel::kStringTable) {}

    TQ::LCheckedComboBox& Languages() const { return *panel->GetLanguageList(); }
    std::vector<std::wstring> Listed() const {
        std::vector<std::wstring> names;
        for (uint32_t i = 0; i < Languages().GetCheckedList()->GetItemCount(); ++i)
            names.push_back(Languages().GetItem(i)->ToString().ToStdWString());
        return names;
    }
    // The item index is shared: the checked list says whether an item is checked, and the combo
    // box gives the name at the same index.
    std::vector<std::wstring> Checked() const {
        std::vector<std::wstring> names;
        for (uint32_t i = 0; i < Languages().GetCheckedList()->GetItemCount(); ++i)
            if (Languages().GetCheckedList()->IsItemChecked(i))
                names.push_back(Languages().GetItem(i)->ToString().ToStdWString());
        return names;
    }
    // A negative index means that no language is chosen and gives an empty name.
    std::wstring Chosen() const {
        const int32_t index = Languages().GetSelectedIndex();
        return index < 0 ? L"" : Languages().GetItem(static_cast<uint32_t>(index))->ToString().ToStdWString();
    }
    // A failed ASSERT_GE leaves only this helper, not the calling test, which would go on with the
    // former selection.
    void SelectEntry(const wchar_t* id) {
        const int32_t row = List().FindRowByText(WString(id), 0, true);
        ASSERT_GE(row, 0);
        List().SetSelection(row, -1, true);
    }
};

TEST_F(StringEditPanelTest, TheLanguagesTheirChecksAndTheChosenOneFollowTheApplication) {
    // The full list is there before the page is given any application or table.
    ASSERT_EQ(Listed().size(), 15u);
    EXPECT_EQ(Listed()[9], L"Portugese");
    EXPECT_EQ(Listed()[10], L"Brazilian Portugese");
    // Copied now because setting a bare table later narrows the list to the locales: two names in
    // the third case, one in the fourth.
    const std::vector<std::wstring> all = Listed();
    // With throughTable false the page gets an application and a skin name, lists every language
    // and checks the locales. With it true the page gets only the table and lists nothing but the
    // locales, each checked.
    const struct {
        std::initializer_list<uint32_t> locales;
        uint32_t current;
        bool throughTable;
        std::vector<std::wstring> listed;
        std::vector<std::wstring> checked;
        std::wstring chosen;
        std::vector<std::wstring> rows;
    } cases[] = {
        {{kEnglish},
         kEnglish,
         false,
         all,
         {L"English"},
         L"English",
         {L"BYE=Bye", L"HELLO=Hello", L"WELCOME=Welcome"}},
        {{kEnglish, kGerman},
         kGerman,
         false,
         all,
         {L"English", L"German"},
         L"German",
         {L"BYE=Tschuess", L"HELLO=", L"WELCOME=Willkommen"}},
        {{kEnglish, kGerman},
         kGerman,
         true,
         {L"English", L"German"},
         {L"English", L"German"},
         L"German",
         {L"BYE=Tschuess", L"HELLO=", L"WELCOME=Willkommen"}},
        {{kEnglish},
         kEnglish,
         true,
         {L"English"},
         {L"English"},
         L"English",
         {L"BYE=Bye", L"HELLO=Hello", L"WELCOME=Welcome"}},
    };
    // All cases run on the same page, so each one also shows that nothing of the case before is
    // left. The third, for instance, must shrink the list that the second left full.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.chosen << (c.throughTable ? " through the table" : ""));
        const RCPtr<TQ::LStringTable> table = Greetings();
        RCPtr<TQ::LApplicationDescriptor> application = Application(table);
        // A bare table brings no application with it, so the locales are set on the factory's
        // descriptor, and the expected lists follow from those.
        if (c.throughTable)
            application = kit.Harness().Factory().GetApplicationDescriptor();
        // The locales must be in place before the page is set, since the expected list, checks and
        // chosen language are those found at that moment.
        ASSERT_EQ(application->SetLocales(Locales(c.locales), c.current), S_OK);
        if (c.throughTable)
            ASSERT_EQ(panel->SetStringTable(table), S_OK);
        else
            ASSERT_EQ(panel->SetApplicationDescriptor(application, TQ::AppSkinName(WString(L"Studio"))),
                      S_OK);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(Checked(), c.checked);
        EXPECT_EQ(Chosen(), c.chosen);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(table->GetLanguage(), c.current) << "the windows show the chosen language";
        EXPECT_EQ(List().GetSelectedRow(), 0);
        // The checks can be changed only when the page has been given an application whose locales
        // they stand for.
        EXPECT_EQ(Languages().GetCheckedList()->AreCheckBoxesDisplayOnly(), c.throughTable);
    }
    // Counted after all four cases: filling the page is not an edit and must send no change
    // notice.
    EXPECT_EQ(heard->Count(), 0u);
}

TEST_F(StringEditPanelTest, ChoosingALanguageShowsItsTexts) {
    const RCPtr<TQ::LStringTable> table = Greetings();
    const RCPtr<TQ::LApplicationDescriptor> application = Application(table);
    // The skin is named "Studio"; the lower-case name must find it too.
    ASSERT_EQ(panel->SetApplicationDescriptor(application, TQ::AppSkinName(WString(L"studio"))), S_OK);
    // Item 3 of the full list is German. It is not among this application's locales, so a language
    // can be chosen and its texts shown without being checked.
    Languages().SetSelectedIndex(3);
    EXPECT_EQ(Chosen(), L"German");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"BYE=Tschuess", L"HELLO=", L"WELCOME=Willkommen"}));
    EXPECT_EQ(table->GetLanguage(), kGerman);
}

TEST_F(StringEditPanelTest, WithoutTheSkinNothingIsShown) {
    // Filling the page first gives the empty list below its meaning: the failed call has to clear
    // rows that were there.
    ASSERT_EQ(panel->SetApplicationDescriptor(Application(Greetings()), TQ::AppSkinName(WString(L"Studio"))),
              S_OK);
    EXPECT_EQ(panel->SetApplicationDescriptor(Application(Greetings()), TQ::AppSkinName(WString(L"Stage"))),
              E_FAIL);
    EXPECT_EQ(List().GetRowCount(), 0u);
    EXPECT_FALSE(Enabled(L"buttonEditStringTableEntry"));
    EXPECT_FALSE(Enabled(L"buttonRemoveStringTableEntry"));
    // A null object is E_INVALIDARG, while a real object that belongs to another mode of the panel
    // is E_FAIL.
    EXPECT_EQ(panel->SetApplicationDescriptor(nullptr, TQ::AppSkinName()), E_INVALIDARG);
    EXPECT_EQ(panel->SetStringTable(nullptr), E_INVALIDARG);
    EXPECT_EQ(panel->SetCreateParamTable(TQ::LCreateParamTable::Create()), E_FAIL);
    EXPECT_EQ(panel->SetControlDescriptor(
                  TQ::LControlDescriptor::Create(WString(L"Framework.Panel"), WString(L"x"), nullptr)),
              E_FAIL);
    EXPECT_FALSE(panel->GetEditedStringTable()) << "another mode's object drops the table";
}

// Added under the chosen language, which stays chosen; the entry's English
// text stays.
TEST_F(StringEditPanelTest, AddingStoresTheTextUnderTheChosenLanguage) {
    const RCPtr<TQ::LStringTable> table = Greetings();
    const RCPtr<TQ::LApplicationDescriptor> application = Application(table);
    ASSERT_EQ(application->SetLocales(Locales({kEnglish, kGerman}), kEnglish), S_OK);
    ASSERT_EQ(panel->SetApplicationDescriptor(application, TQ::AppSkinName(WString(L"Studio"))), S_OK);
    // The application's current language stays English while German is chosen in the list, so the
    // text can land under German only if the page goes by the list.
    Languages().SetSelectedIndex(3);
    ASSERT_EQ(Chosen(), L"German");
    // The steps are registered before the click, because they run when the click brings up the
    // dialog.
    kit.WhenShown(kEntryDialog).SetText(kIdBox, L"HELLO").SetText(kValueBox, L"Hi").Click(L"buttonOK");
    Click(L"buttonAddStringTableEntry");
    TQ::StringTableEntry entry;
    // The id already exists, so Add has to put the German text beside the English one instead of
    // replacing the entry.
    ASSERT_TRUE(table->GetEntry(L"HELLO", entry));
    EXPECT_EQ(entry.texts,
              (std::map<uint32_t, WString>{{kEnglish, WString(L"Hello")}, {kGerman, WString(L"Hi")}}));
    EXPECT_EQ(Chosen(), L"German");
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"BYE=Tschuess", L"HELLO=Hi", L"WELCOME=Willkommen"}));
    // The selection moves from the first row to the entry just stored.
    EXPECT_EQ(List().GetSelectedRow(), 1);
    EXPECT_EQ(heard->Count(), 1u);
}

TEST_F(StringEditPanelTest, EditingWithAnotherIdStoresUnderItAndKeepsTheOldEntry) {
    const RCPtr<TQ::LStringTable> table = Greetings();
    ASSERT_EQ(panel->SetApplicationDescriptor(Application(table), TQ::AppSkinName(WString(L"Studio"))), S_OK);
    SelectEntry(L"BYE");
    // The dialog opens with the selected entry's text in the chosen language, here English. Only
    // the id is changed before OK.
    kit.WhenShown(kEntryDialog)
        .Run([](TQ::LControl& dialog) {
            EXPECT_EQ(dialog.FindChildByName(WString(kValueBox))->GetText(), WString(L"Bye"));
        })
        .SetText(kIdBox, L"FAREWELL")
        .Click(L"buttonOK");
    Click(L"buttonEditStringTableEntry");
    TQ::StringTableEntry entry;
    ASSERT_TRUE(table->GetEntry(L"FAREWELL", entry));
    // The new entry takes only the text shown in the dialog: the German "Tschuess" is not carried
    // over, and BYE keeps both of its texts.
    EXPECT_EQ(entry.texts, (std::map<uint32_t, WString>{{kEnglish, WString(L"Bye")}}));
    ASSERT_TRUE(table->GetEntry(L"BYE", entry));
    EXPECT_EQ(entry.texts.size(), 2u);
    // Three entries plus FAREWELL.
    EXPECT_EQ(Rows().size(), 4u);
    EXPECT_EQ(heard->Count(), 1u);

    kit.WhenShown(kEntryDialog).SetText(kValueBox, L"changed").Click(L"buttonCancel");
    Click(L"buttonEditStringTableEntry");
    EXPECT_EQ(heard->Count(), 1u) << "a cancelled dialog sends nothing";
}

TEST_F(StringEditPanelTest, RemovingAsksAndTheLastRowLeavesEditAndRemoveDisabled) {
    const RCPtr<TQ::LStringTable> table = SkinEditorTesting::TableOf({{L"ONLY", {{kEnglish, L"One"}}}});
    ASSERT_EQ(panel->SetApplicationDescriptor(Application(table), TQ::AppSkinName(WString(L"Studio"))), S_OK);
    // Each answer is set before the click that asks. Answer 7 leaves the row and sends no notice;
    // answer 6 below removes the entry.
    kit.AnswerMessageBox(7);
    Click(L"buttonRemoveStringTableEntry");
    EXPECT_EQ(List().GetRowCount(), 1u);
    EXPECT_EQ(heard->Count(), 0u);
    kit.AnswerMessageBox(6);
    Click(L"buttonRemoveStringTableEntry");
    // Both clicks asked, so the first answer did not settle the second question.
    ASSERT_EQ(kit.GetMessageBoxes().size(), 2u);
    EXPECT_EQ(kit.GetMessageBoxes().back().text, WString(L"Are you sure you want to remove String ID: ONLY"));
    EXPECT_EQ(kit.GetMessageBoxes().back().caption, WString(L"Remove String Table Entry"));
    EXPECT_TRUE(table->GetEntries().empty());
    EXPECT_EQ(List().GetRowCount(), 0u);
    // With the last row gone there is no entry left for either button to act on.
    EXPECT_FALSE(Enabled(L"buttonEditStringTableEntry"));
    EXPECT_FALSE(Enabled(L"buttonRemoveStringTableEntry"));
    EXPECT_EQ(heard->Count(), 1u);
    EXPECT_FALSE(Languages().GetCheckedList()->AreCheckBoxesDisplayOnly())
        << "the application's languages stay editable";
}

// The check box of language item, as the user clicks it.
void ClickCheck(TQ::LCheckedComboBox& languages, uint32_t item) {
    const RCPtr<TQ::LCheckedListBox>& list = languages.GetCheckedList();
    // A position in the pool of row controls need not be the item's index, so the row is found by
    // comparing the data pointer of its record with that of the item. A position may also hold no
    // control.
    for (uint32_t position = 0; position < list->GetPoolSize(); ++position) {
        const RCPtr<TQ::LCheckedListBoxItem> row = list->GetCheckedItemControl(position);
        if (row && row->GetRecord().data.Get() == list->GetItem(item).data.Get()) {
            const RCPtr<TQ::LButton> box = row->GetCheckBox();
            ASSERT_TRUE(box);
            // Setting the opposite value stands for the click: a box that is on gets 0.0, one that
            // is off gets 1.0.
            box->SetValue(box->IsOn() ? 0.0 : 1.0);
            return;
        }
    }
    // Reached when none of the pooled rows currently shows the item.
    FAIL() << "no row shows language " << item;
}

TEST_F(StringEditPanelTest, CheckedLanguagesBecomeTheLocalesAndTheCurrentOneStaysChecked) {
    const RCPtr<TQ::LApplicationDescriptor> application = Application(Greetings());
    ASSERT_EQ(panel->SetApplicationDescriptor(application, TQ::AppSkinName(WString(L"Studio"))), S_OK);
    ClickCheck(Languages(), 3);
    // German (7) comes before English (9) although English was there first, so the order is not
    // that of checking.
    EXPECT_EQ(Ids(application->GetLocales()), (std::vector<uint32_t>{kGerman, kEnglish}));
    EXPECT_EQ(Checked(), (std::vector<std::wstring>{L"English", L"German"}));
    // The current language cannot go: the descriptor refuses, the box shows it.
    ClickCheck(Languages(), 0);
    // The refused change must leave the locales exactly as the first click made them.
    EXPECT_EQ(Ids(application->GetLocales()), (std::vector<uint32_t>{kGerman, kEnglish}));
    EXPECT_EQ(Checked(), (std::vector<std::wstring>{L"English", L"German"}));
    // Checked() asks the list; this asks the button itself, which the click had just turned off
    // and which must be turned back on.
    EXPECT_TRUE(Languages().GetCheckedList()->GetCheckedItemControl(0)->GetCheckBox()->IsOn());
}

} // namespace StringEditPanelTesting
