// The top-level controls page made from the real editor skin over a fixture
// skin: its rows and buttons, an empty skin, removal by name (the last of
// two of one name; a case variant is another name; No changes nothing), an
// added control without a chosen skin, an edit keeping the control's place
// with one notice, a chosen skin that cannot be copied, the right
// click selecting its row, and a string table with two context menus.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/tests/AppEditorFixture.h"
#include "testing/NotificationRecorder.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace AppChildrenPanelTesting {

using AppEditorTesting::SkinSpec;
using TQ::LAppChildrenPanel;
using TQ::RCPtr;
using TQ::WString;

// Binds the top-level controls page to a fixture skin, works its buttons and list, and compares
// three things: the rows shown, the controls in the skin itself, and the number of change notices
// heard. The panel edits the very skin object the fixture holds, so reading the skin after a click
// shows what the panel did. Bind has to run before a test uses the skin, and it may run again to
// start over. Answers and dialog scripts are queued before the click that needs them, because the
// click runs the whole exchange.
constexpr const wchar_t* kChildDialog = L"dialogAddEditChildControl";

class AppChildrenPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = kit.Create<LAppChildrenPanel>(L"panelAppTopLevelControls");
        ASSERT_TRUE(panel);
        // The recorder listens before a skin is bound, so a notice sent by the binding itself
        // would be counted too.
        heard->RegisterNotification(panel.Get(), L"NID_VALUE_CHANGE");
    }
    // Stops listening while the panel is still held, and lets the panel go while the kit still
    // exists.
    void TearDown() override {
        heard->UnregisterAll();
        panel = nullptr;
    }

    // Takes pairs of class name and control name. A failed ASSERT in here returns to the test,
    // which then goes on.
    void Bind(const std::vector<std::pair<std::string, std::string>>& controls) {
        ASSERT_TRUE(AppEditorTesting::LoadSkins(kit, {SkinSpec{"appskin", {}, controls}}));
        // Fetched again after each load, because the tests have to look at the object the factory
        // now holds and not at the skin of an earlier Bind.
        skin = *kit.Harness().Factory().GetApplicationDescriptor()->GetSkins().GetAt(0);
        ASSERT_EQ(panel->SetAppSkin(skin), S_OK);
    }
    TQ::LMultiColumnListBox& List() const { return *panel->GetList(); }
    std::vector<std::wstring> Rows() const { return AppEditorTesting::RowTexts(List()); }
    // Reads the skin and not the list box, in the same class|name form as Rows, so a test can tell
    // a wrong display from a wrong edit.
    std::vector<std::wstring> Controls() const {
        std::vector<std::wstring> names;
        for (const RCPtr<TQ::LControlDescriptor>& control : skin->GetControls())
            names.push_back(control->GetClassName().ToStdWString() + L"|" +
                            control->GetName().ToStdWString());
        return names;
    }
    bool Enabled(const wchar_t* button) const { return AppEditorTesting::IsButtonEnabled(*panel, button); }
    void Click(const wchar_t* button) { AppEditorTesting::ClickButton(*panel, button); }

    TQTest::EditorKit kit;
    RCPtr<LAppChildrenPanel> panel;
    RCPtr<TQ::LAppSkin> skin;
    const RCPtr<TQTest::NotificationRecorder> heard = TQTest::NotificationRecorder::Create();
};

TEST_F(AppChildrenPanelTest, EachTopLevelControlIsARowAndAnEmptySkinLeavesOnlyAdd) {
    Bind({{"Framework.Panel", "mainPanel"}, {"Framework.Button", "dlg"}});
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"Framework.Panel|mainPanel", L"Framework.Button|dlg"}));
    // Binding selects the first row, which is why Edit and Remove are enabled without a click.
    EXPECT_EQ(List().GetSelectedRow(), 0);
    EXPECT_TRUE(Enabled(L"buttonEditChild"));
    EXPECT_TRUE(Enabled(L"buttonRemoveChild"));

    // The same panel is bound again, so rows and button states of the first skin would show here
    // if they were kept.
    Bind({});
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(Enabled(L"buttonEditChild"));
    EXPECT_FALSE(Enabled(L"buttonRemoveChild"));
    EXPECT_TRUE(Enabled(L"buttonAddChild"));
    // Null is refused and does not unbind: the skin from the last Bind stays in place.
    EXPECT_EQ(panel->SetAppSkin(nullptr), E_INVALIDARG);
    EXPECT_EQ(panel->GetAppSkin().Get(), skin.Get());
    // Two bindings and one refused call are not edits, so no change notice may go out.
    EXPECT_EQ(heard->Count(), 0u);
}

// The selected row supplies a name, and the last control of that name goes. Row 0 is the panel
// named twin, but the later twin is the button at index 2, so the button is removed and the
// selected panel remains.
TEST_F(AppChildrenPanelTest, RemovalTakesTheLastControlOfTheRowsExactName) {
    const struct {
        const char* what;
        int32_t row;
        int32_t answer;
        std::vector<std::wstring> left;
    } rows[] = {
        {"the later of two of one name",
         0,
         Boxes::kAnswerYes,
         {L"Framework.Panel|twin", L"Framework.Panel|Other"}},
        {"No",
         0,
         Boxes::kAnswerNo,
         {L"Framework.Panel|twin", L"Framework.Panel|Other", L"Framework.Button|twin"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        // Bound again for each row, because the Yes row has taken a control out of the skin.
        Bind({{"Framework.Panel", "twin"}, {"Framework.Panel", "Other"}, {"Framework.Button", "twin"}});
        // Cleared so that the count below belongs to this row's removal.
        heard->Clear();
        List().SetSelection(row.row, -1, true);
        // Must be queued before the click, as the question is asked while the click is being
        // handled.
        kit.AnswerMessageBox(row.answer);
        Click(L"buttonRemoveChild");
        EXPECT_EQ(Controls(), row.left);
        EXPECT_EQ(heard->Count(), row.answer == Boxes::kAnswerYes ? 1u : 0u);
    }
    // The last box is that of the No row. Its text names the control without its class.
    EXPECT_EQ(kit.GetMessageBoxes().back().text.ToStdWString(),
              L"Are you sure you want to remove Control: twin");
    EXPECT_EQ(kit.GetMessageBoxes().back().caption.ToStdWString(), L"Remove Control");
    // The No row left "Other" in the skin, so a search that ignored case would have found it.
    EXPECT_EQ(skin->FindChildIndex(WString(L"other")), -1) << "names are compared exactly";
}

TEST_F(AppChildrenPanelTest, AControlAddedWithoutASkinGetsOneOfItsOwnWithTheFirstLook) {
    Bind({{"Framework.Panel", "mainPanel"}});
    // The list of skins is emptied after the class is chosen and just before OK, so that the
    // dialog is confirmed with nothing to take from it.
    kit.WhenShown(kChildDialog)
        .ChooseText(L"comboTextBoxControlClassName", L"Framework.Button")
        .SetText(L"textBoxControlName", L"ok")
        .Run([](TQ::LControl& dialog) {
            // No skin to choose, as for a class without registered skins.
            auto* list = dynamic_cast<TQ::LListBox*>(TQ::FindControlAtPath(dialog, L"listBoxSkinName").Get());
            ASSERT_NE(list, nullptr);
            list->RemoveAllItems();
        })
        .Click(L"buttonOK");
    Click(L"buttonAddChild");
    // A new control goes behind the existing ones.
    ASSERT_EQ(Controls(), (std::vector<std::wstring>{L"Framework.Panel|mainPanel", L"Framework.Button|ok"}));
    const TQ::LControlDescriptor& added = **skin->GetControls().GetAt(1);
    EXPECT_EQ(added.GetOwnerSkin().ToStdWString(), L"appskin");
    ASSERT_TRUE(added.GetSkinDescriptor());
    // The skin made for the control is identified by the class name, twice, and the control's
    // name.
    EXPECT_EQ(added.GetSkinDescriptor()->GetSkinIdentifier()->ToString().ToStdWString(),
              L"Framework.Button:Framework.Button:ok");
    TQ::StringArray looks;
    // The expected look is taken from the registered names at run time, so the test does not
    // depend on what the first one is called.
    TQ::LLookDescriptorBase::GetAllNames(looks, false);
    ASSERT_GT(looks.GetCount(), 0u);
    const auto& lookList = added.GetSkinDescriptor()->GetLookList();
    ASSERT_TRUE(lookList);
    ASSERT_EQ(lookList->GetCount(), 1u);
    EXPECT_EQ((*lookList->GetAt(0))->GetBase()->GetName(), *looks.GetAt(0));
    EXPECT_TRUE(added.GetLayout());
    // Adding the control, its skin and its layout together counts as one change.
    EXPECT_EQ(heard->Count(), 1u);
    EXPECT_EQ(Rows().back(), L"Framework.Button|ok");
}

// The edited control is the first of two, so taking it out and adding it again at the end would
// show as a changed order.
TEST_F(AppChildrenPanelTest,
       AnEditedControlKeepsItsPlaceWithOneNoticeAndKeepsItsSkinWhenTheChosenOneIsMissing) {
    Bind({{"Framework.Panel", "first"}, {"Framework.Panel", "second"}});
    // Holding a reference keeps the descriptor alive, so the address compared at the end cannot
    // belong to another object.
    const RCPtr<TQ::LSkinDescriptor> ownSkin = (*skin->GetControls().GetAt(0))->GetSkinDescriptor();
    ASSERT_TRUE(ownSkin);
    List().SetSelection(0, -1, true);
    kit.WhenShown(kChildDialog)
        .SetText(L"textBoxControlName", L"renamed")
        .Run([](TQ::LControl& dialog) {
            // A skin offered that no registered skin descriptor has (gone
            // since the list was filled).
            auto* list = dynamic_cast<TQ::LListBox*>(TQ::FindControlAtPath(dialog, L"listBoxSkinName").Get());
            ASSERT_NE(list, nullptr);
            // Inserted at the top and selected, so OK meets a name for which no descriptor can be
            // found.
            list->InsertItem(0, RCPtr<TQ::LTaggableObject>(
                                    TQ::LWrapperStringable<WString>::CreateItemData(WString(L"gone")).Get()));
            list->SetSelection(0, -1, true);
        })
        .Click(L"buttonOK");
    Click(L"buttonEditChild");
    EXPECT_EQ(Controls(), (std::vector<std::wstring>{L"Framework.Panel|renamed", L"Framework.Panel|second"}));
    // A removal followed by an insertion, each with its own notice, would count two.
    EXPECT_EQ(heard->Count(), 1u) << "the list never lacks the control while the editor hears of it";
    EXPECT_EQ(List().GetSelectedRow(), 0);
    const TQ::LControlDescriptor& edited = **skin->GetControls().GetAt(0);
    // Compared by address: the control keeps the same descriptor it had, not an equal copy.
    EXPECT_EQ(edited.GetSkinDescriptor().Get(), ownSkin.Get()) << "never without a skin descriptor";
    // The identifier follows the new name, although the skin descriptor is the old one.
    EXPECT_EQ(edited.GetIdentifier()->ToString().ToStdWString(), L":appskin:renamed");
}

TEST_F(AppChildrenPanelTest, ARightClickSelectsItsRowAndTwoContextMenusGiveNone) {
    Bind({{"Framework.Panel", "first"}, {"Framework.Panel", "second"}});
    ASSERT_TRUE(panel->GetContextMenu()) << "the editor skin gives one menu";
    // The second number is the row: the selection has to end on 1.
    RCPtr<TQ::LCellPair> cell(new TQ::LCellPair(0, 1));
    List().SendNotification(L"NID_ITEM_RIGHT_CLICK", RCPtr<TQ::LRefCountedObject>(cell.Get()));
    EXPECT_EQ(List().GetSelectedRow(), 1);

    // A panel whose table gives two menus ("CONTEXT_MENU0", "CONTEXT_MENU1").
    const RCPtr<TQ::LControlDescriptor> descriptor =
        kit.Harness().Factory().GetControlDescriptor(WString(L"panelAppTopLevelControls"), kit.EditorSkin());
    ASSERT_TRUE(descriptor);
    TQ::StringTableEntryMap entries;
    // The number after CONTEXT_MENU tells the menus apart, so these two entries describe two menus
    // with one item each.
    entries[WString(L"CONTEXT_MENU0.00.NID_MENU_GOTO_CHILD")].texts[9] = WString(L"One");
    entries[WString(L"CONTEXT_MENU1.00.NID_MENU_GOTO_CONTROL")].texts[9] = WString(L"Two");
    RCPtr<TQ::LStringTable> two;
    TQ::LStringTable::Create(two, entries);
    // The table is shared with the other users of the descriptor, so it is kept and put back
    // straight after the one creation that needs the replacement.
    const RCPtr<TQ::LStringTable> kept = descriptor->GetStringTable();
    descriptor->SetStringTable(two);
    const RCPtr<LAppChildrenPanel> other = kit.Create<LAppChildrenPanel>(L"panelAppTopLevelControls");
    // Restored before the assertion, which could otherwise leave the test with the changed table
    // still in place.
    descriptor->SetStringTable(kept);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->GetContextMenu());
}

} // namespace AppChildrenPanelTesting
