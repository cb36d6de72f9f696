// The children page made from the real editor skin over a fixture control
// descriptor: its rows, the buttons following the selection, removal with
// its question and the row selected after it, the orders of an added child,
// a cell edit moving the child, editing a child without a name, and a
// chosen skin added as a copy; then the mode each set of children selects
// and a layout missing its list.
#include "Platform/MessageBoxes.h"
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/SkinEditor/tests/PanelTestSkins.h"
#include "TQFramework/SkinEditor/tests/StringPropertyPanelTesting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Boxes = Platform::MessageBoxes;

namespace ChildViewPanelTesting {

using TQ::LControlDescriptor;
using TQ::LControlEditStringPropertyPanel;
using TQ::RCPtr;
using TQ::WString;

constexpr const wchar_t* kPanel = L"panelChildView";
constexpr const wchar_t* kChildDialog = L"dialogAddEditChildControl";

using SkinEditorTesting::ChildSpec;

RCPtr<LControlDescriptor> Parent(const std::vector<ChildSpec>& children) {
    return SkinEditorTesting::ParentOf(children);
}

// Reads the names in the descriptor's own order and not from the rows, so a test can tell a change
// of the children from a change of what the list shows.
std::vector<std::wstring> Names(const LControlDescriptor& parent) {
    std::vector<std::wstring> names;
    for (const RCPtr<LControlDescriptor>& child : *parent.GetSkinDescriptor()->GetSubControls())
        names.push_back(child->GetName().ToStdWString());
    return names;
}

class ChildViewPanelTest : public SkinEditorTesting::PropertyPageTest {
protected:
    ChildViewPanelTest() : PropertyPageTest(kPanel, LControlEditStringPropertyPanel::kChildren) {}
    // Takes the texts as the cells show them, from left to right, so numbers are compared as text,
    // -4 as "-4".
    std::vector<std::wstring> Row(uint32_t row) const {
        std::vector<std::wstring> cells;
        for (uint32_t c = 0; c < List().GetColumnCount(); ++c)
            cells.push_back(List().GetCellText(c, row).ToStdWString());
        return cells;
    }
};

TEST_F(ChildViewPanelTest, EachChildIsARowOfFiveCellsInItsOrderAndTheFirstIsSelected) {
    ASSERT_EQ(List().GetColumnCount(), 5u);
    // After class and name, a ChildSpec holds lOrder, tabStop and zOrder, which fill the last
    // three columns in that order.
    const RCPtr<LControlDescriptor> parent =
        Parent({{L"Framework.Button", L"knob1", 3, 2, -1}, {L"Framework.Label", L"label1", 7, -4, 12}});
    ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
    ASSERT_EQ(List().GetRowCount(), 2u);
    EXPECT_EQ(Row(0), (std::vector<std::wstring>{L"Framework.Button", L"knob1", L"3", L"2", L"-1"}));
    EXPECT_EQ(Row(1), (std::vector<std::wstring>{L"Framework.Label", L"label1", L"7", L"-4", L"12"}));
    // The test has selected nothing yet; the panel picks the first row itself, which is why the
    // edit and remove buttons are on.
    EXPECT_EQ(List().GetSelectedRow(), 0);
    EXPECT_TRUE(Enabled(L"buttonEditChild"));
    EXPECT_TRUE(Enabled(L"buttonRemoveChild"));
    EXPECT_EQ(List().GetHeaderButton(0)->GetText(), WString(L"Class"));
    EXPECT_EQ(heard->Count(), 0u) << "showing is no edit";

    // Showing a parent without children after one with two checks that the old rows and the old
    // selection are dropped, and that both buttons go off with them.
    ASSERT_EQ(panel->SetControlDescriptor(Parent({})), S_OK);
    EXPECT_EQ(List().GetRowCount(), 0u);
    EXPECT_EQ(List().GetSelectedRow(), -1);
    EXPECT_FALSE(Enabled(L"buttonEditChild"));
    EXPECT_FALSE(Enabled(L"buttonRemoveChild"));
}

TEST_F(ChildViewPanelTest, RemovingSelectsTheRowThatTookItsPlaceOrTheNewLast) {
    // The selected row is the removed index, limited to the new last row. Removing 2 of three
    // leaves rows 0 and 1, so 1 is selected; removing 1 leaves c in its place, still 1; removing 0
    // stays at 0.
    const struct {
        int32_t removed;
        std::vector<std::wstring> left;
        int32_t selected;
    } cases[] = {
        {2, {L"a", L"b"}, 1},
        {1, {L"a", L"c"}, 1},
        {0, {L"b", L"c"}, 0},
    };
    for (const auto& c : cases) {
        // The parent is built anew in each turn, because the removal takes a child out of it.
        const RCPtr<LControlDescriptor> parent = Parent({{L"Framework.Button", L"a", 1, 1, 1},
                                                         {L"Framework.Button", L"b", 2, 2, 2},
                                                         {L"Framework.Button", L"c", 3, 3, 3}});
        ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
        SelectRow(c.removed);
        heard->Clear();
        // The boxes of earlier turns stay in the kit, so the question is counted as one more than
        // before. The ASSERT on that count also makes sure there is a last box to look at.
        const size_t asked = kit.GetMessageBoxes().size();
        kit.AnswerMessageBox(Boxes::kAnswerYes);
        Click(L"buttonRemoveChild");
        ASSERT_EQ(kit.GetMessageBoxes().size(), asked + 1);
        const auto& box = kit.GetMessageBoxes().back();
        // The children are named a, b and c after their rows, so 'a' plus the row gives the
        // expected name: row 2 is "c".
        EXPECT_EQ(box.text, WString(L"Are you sure you want to remove Control: ") +
                                WString(std::wstring(1, static_cast<wchar_t>(L'a' + c.removed))));
        EXPECT_EQ(box.caption, WString(L"Remove Control"));
        EXPECT_EQ(box.flags, 4u);
        // The descriptor is checked apart from the rows below, since the list could lose its row
        // while the child stayed in the parent.
        EXPECT_EQ(Names(*parent), c.left);
        EXPECT_EQ(List().GetRowCount(), 2u);
        EXPECT_EQ(List().GetSelectedRow(), c.selected) << "removed row " << c.removed;
        // The removal also moves the selection, yet the host hears a single notice.
        EXPECT_EQ(heard->Count(), 1u);
    }
}

TEST_F(ChildViewPanelTest, NoToTheQuestionChangesAndSendsNothing) {
    const RCPtr<LControlDescriptor> parent =
        Parent({{L"Framework.Button", L"knob1", 1, 1, 1}, {L"Framework.Button", L"knob2", 2, 2, 2}});
    ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
    kit.AnswerMessageBox(Boxes::kAnswerNo);
    // The binding has already selected row 0, so the remove button works without a SelectRow.
    Click(L"buttonRemoveChild");
    EXPECT_EQ(kit.GetMessageBoxes().size(), 1u);
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"knob1", L"knob2"}));
    EXPECT_EQ(List().GetRowCount(), 2u);
    EXPECT_EQ(heard->Count(), 0u);
}

// The child dialog answered: class Framework.Button, name, and its first skin.
void AnswerChild(TQTest::EditorKit& kit, const wchar_t* name) {
    // This only scripts the dialog; nothing happens until a click opens it, so it must be called
    // before that click.
    kit.WhenShown(kChildDialog)
        .ChooseText(L"comboTextBoxControlClassName", L"Framework.Button")
        .SetText(L"textBoxControlName", name)
        .Click(L"buttonOK");
}

TEST_F(ChildViewPanelTest, AnAddedChildGoesOneAboveTheLargestOrders) {
    // Each order is one above the largest of its own kind, found separately and never counted from
    // below 0. In the second case lOrder 3 and 7 give 8, zOrder 0 and 4 give 5, but tab stops -2
    // and -5 give 1, not -1. In the third case the largest values belong to different children: 3,
    // 6 and 9 give 4, 7 and 10. Without children all three are 1.
    const struct {
        std::vector<ChildSpec> children;
        std::vector<int32_t> orders;
    } cases[] = {
        {{}, {1, 1, 1}},
        {{{L"Framework.Button", L"a", 3, -2, 0}, {L"Framework.Button", L"b", 7, -5, 4}}, {8, 1, 5}},
        {{{L"Framework.Button", L"a", 3, 6, 2}, {L"Framework.Button", L"b", 1, 2, 9}}, {4, 7, 10}},
    };
    for (const auto& c : cases) {
        // A fresh parent for each case, so a child added in one turn does not raise the orders of
        // the next.
        const RCPtr<LControlDescriptor> parent = Parent(c.children);
        ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
        heard->Clear();
        AnswerChild(kit, L"added");
        Click(L"buttonAddChild");
        const RCPtr<LControlDescriptor> added = parent->FindSubControl(WString(L"added"));
        ASSERT_TRUE(added);
        EXPECT_EQ(added->GetClassName(), WString(L"Framework.Button"));
        const TQ::LLayoutDescriptor& layout = *added->GetLayout();
        EXPECT_EQ((std::vector<int32_t>{layout.lOrder, layout.tabStop, layout.zOrder}), c.orders);
        EXPECT_EQ(List().GetRowCount(), c.children.size() + 1);
        // The selected row is identified by its name cell, so the check holds wherever the new row
        // was put.
        EXPECT_EQ(List().GetCellText(LControlEditStringPropertyPanel::kNameColumn,
                                     static_cast<uint32_t>(List().GetSelectedRow())),
                  WString(L"added"));
        EXPECT_EQ(heard->Count(), 1u);
    }
}

TEST_F(ChildViewPanelTest, ACancelledDialogChangesAndSendsNothing) {
    const RCPtr<LControlDescriptor> parent = Parent({{L"Framework.Button", L"knob1", 1, 1, 1}});
    ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
    kit.WhenShown(kChildDialog).SetText(L"textBoxControlName", L"other").Click(L"buttonCancel");
    Click(L"buttonAddChild");
    // The first script was used up by the add dialog, so the edit dialog needs its own. Its button
    // is on because the binding selected the only row.
    kit.WhenShown(kChildDialog).SetText(L"textBoxControlName", L"other").Click(L"buttonCancel");
    Click(L"buttonEditChild");
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"knob1"}));
    EXPECT_EQ(heard->Count(), 0u);
}

// A number typed into a row's cell, as its field commits it.
void TypeIntoCell(TQ::LMultiColumnListBox& list, uint32_t column, uint32_t row, const wchar_t* text) {
    // A column keeps a pool of row controls, and a position in the pool need not be the row's
    // index. The loop therefore looks for the control whose record holds the same data object as
    // the wanted row.
    const RCPtr<TQ::LListBox> cells = list.GetColumn(column);
    for (uint32_t position = 0; position < cells->GetPoolSize(); ++position) {
        const RCPtr<TQ::LListBoxItem> item = cells->GetItemControl(position);
        if (item && item->GetRecord().data.Get() == cells->GetItem(row).data.Get()) {
            // Setting the text alone leaves the field uncommitted; CommitEdit below hands the
            // number over.
            ASSERT_EQ(item->SetEditorText(WString(text)), S_OK);
            item->CommitEdit();
            return;
        }
    }
    // Reached when no control in the pool holds the row's data, so an edit that never took place
    // cannot look like one without effect.
    FAIL() << "no row control shows row " << row;
}

TEST_F(ChildViewPanelTest, ACellEditMovesTheChildAndSendsOneNotice) {
    // The orders 1, 5 and 9 leave gaps. Typing 12 for a puts it behind c, whose 9 was the largest,
    // and the children become b, c, a.
    const RCPtr<LControlDescriptor> parent = Parent({{L"Framework.Button", L"a", 1, 1, 1},
                                                     {L"Framework.Button", L"b", 5, 2, 2},
                                                     {L"Framework.Button", L"c", 9, 3, 3}});
    ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
    heard->Clear();
    TypeIntoCell(List(), LControlEditStringPropertyPanel::kOrderColumn, 0, L"12");
    // The children are sorted by their new orders as soon as the cell is committed, before the
    // list is refreshed.
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"b", L"c", L"a"}));
    EXPECT_EQ(parent->FindSubControl(WString(L"a"))->GetLayout()->lOrder, 12);
    EXPECT_EQ(heard->Count(), 1u);
    EXPECT_EQ(List().GetCellText(LControlEditStringPropertyPanel::kNameColumn, 0), WString(L"a"))
        << "the rows keep their order until the next refresh";
    // Setting the same descriptor again is the refresh: the rows are built from the sorted
    // children, and a moves from row 0 to row 2.
    ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
    EXPECT_EQ(List().GetCellText(LControlEditStringPropertyPanel::kNameColumn, 2), WString(L"a"));
    EXPECT_EQ(List().GetSelectedRow(), 2) << "the selection follows the child's name";
    EXPECT_EQ(heard->Count(), 1u) << "a refresh sends nothing";
}

TEST_F(ChildViewPanelTest, TheNumberFieldsTakeTheirRangesWithoutAutoRepeat) {
    ASSERT_EQ(panel->SetControlDescriptor(Parent({{L"Framework.Button", L"a", 1, 1, 1}})), S_OK);
    // Columns 2, 3 and 4 show lOrder, tabStop and zOrder. Only the first may not go below 0; the
    // other two accept negative numbers.
    const struct {
        uint32_t column;
        double minimum;
    } columns[] = {{2, 0.0}, {3, -999.0}, {4, -999.0}};
    for (const auto& c : columns) {
        const RCPtr<TQ::LListBox> cells = List().GetColumn(c.column);
        // With an empty pool the loop below would pass without having looked at a single field.
        ASSERT_GT(cells->GetPoolSize(), 0u);
        for (uint32_t position = 0; position < cells->GetPoolSize(); ++position) {
            // An editor of another type makes the cast null, and the ASSERT below stops the test
            // before it is used.
            const auto* field =
                dynamic_cast<TQ::LNumericUpDown*>(cells->GetItemControl(position)->GetEditor().Get());
            ASSERT_NE(field, nullptr) << c.column;
            EXPECT_EQ(field->GetRangeMin(), c.minimum) << c.column;
            EXPECT_EQ(field->GetRangeMax(), 999.0) << c.column;
            EXPECT_FALSE(field->GetUpButton()->IsAutoRepeat());
            EXPECT_FALSE(field->GetDownButton()->IsAutoRepeat());
        }
    }
}

// The edit of a child without a name changes that child: it takes the
// dialog's name, and no second child appears.
TEST_F(ChildViewPanelTest, EditingAChildWithoutANameNamesIt) {
    const RCPtr<LControlDescriptor> parent =
        Parent({{L"Framework.Label", L"", 1, 1, 1}, {L"Framework.Button", L"knob1", 2, 2, 2}});
    ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
    // The address is kept so the test can tell later whether this very child was changed. The
    // parent's list keeps the object alive; this pointer does not own it.
    const LControlDescriptor* nameless = parent->GetSkinDescriptor()->GetSubControls()->GetAt(0)->Get();
    SelectRow(0);
    // The dialog answers with the class Framework.Button, so the edit changes the class from
    // Framework.Label as well as the name.
    AnswerChild(kit, L"caption");
    Click(L"buttonEditChild");
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"caption", L"knob1"}));
    // The same address shows that the child was changed in place and not replaced by a new one
    // with that name.
    EXPECT_EQ(parent->FindSubControl(WString(L"caption")).Get(), nameless);
    EXPECT_EQ(nameless->GetClassName(), WString(L"Framework.Button"));
    // A child made by adding would have got 3 here, one above the largest lOrder of 2.
    EXPECT_EQ(nameless->GetLayout()->lOrder, 1) << "the child keeps its layout";
    EXPECT_EQ(heard->Count(), 1u);
}

// A registered skin chosen for a new child is the child's as a copy: the
// controls sharing it keep it and its children as they were.
TEST_F(ChildViewPanelTest, AChosenSkinIsTakenAsACopy) {
    const WString className(L"Framework.ControlEditorDialog.ColorSelectorPanel");
    // Collects the second names of the skins registered for this class. The editor skin loaded by
    // the kit has to supply at least one, or there would be nothing to choose.
    TQ::StringArray skins;
    ASSERT_GT(TQ::SkinUtils::GetSecondNamesOf(className, skins), 0u);
    const RCPtr<TQ::LSkinDescriptor> registered =
        TQ::LSkinDescriptor::Find(TQ::LSkinIdentifier::FindOrCreate(className, *skins.GetAt(0)).Get());
    ASSERT_TRUE(registered);
    // The skin needs children of its own, since the test is about whether they stay with it.
    ASSERT_GT(registered->GetSubControls()->GetCount(), 0u);
    // Lists the identifier of each child and then that of the control the skin belongs to, with
    // "-" for none. It reads the registered skin anew at each call, so comparing two calls shows
    // whether adding the child renamed or took over any part of it.
    const auto owners = [&] {
        std::vector<std::wstring> texts;
        for (const RCPtr<LControlDescriptor>& child : *registered->GetSubControls())
            texts.push_back(child->GetIdentifier()->ToString().ToStdWString());
        texts.push_back(registered->GetControlIdentifier()
                            ? registered->GetControlIdentifier()->ToString().ToStdWString()
                            : L"-");
        return texts;
    };
    const std::vector<std::wstring> before = owners();

    const RCPtr<LControlDescriptor> parent = Parent({});
    ASSERT_EQ(panel->SetControlDescriptor(parent), S_OK);
    // Unlike AnswerChild, this also picks the skin, by the second name found above, after the
    // class it is registered for.
    kit.WhenShown(kChildDialog)
        .ChooseText(L"comboTextBoxControlClassName", className.ToStdWString())
        .SetText(L"textBoxControlName", L"picker")
        .ChooseText(L"listBoxSkinName", skins.GetAt(0)->ToStdWString())
        .Click(L"buttonOK");
    Click(L"buttonAddChild");
    const RCPtr<LControlDescriptor> added = parent->FindSubControl(WString(L"picker"));
    ASSERT_TRUE(added);
    // Another object under the same skin name: the child has a skin of its own that is still
    // called by the registered name.
    EXPECT_NE(added->GetSkinDescriptor().Get(), registered.Get());
    EXPECT_EQ(added->GetSkinName(), *skins.GetAt(0));
    EXPECT_EQ(owners(), before);
}

// Outside a control edit dialog "Go to child" goes nowhere.
TEST_F(ChildViewPanelTest, ARightClickedRowIsSelectedAndTheMenuOffersGoToChild) {
    ASSERT_EQ(panel->SetControlDescriptor(
                  Parent({{L"Framework.Button", L"a", 1, 1, 1}, {L"Framework.Button", L"b", 2, 2, 2}})),
              S_OK);
    const RCPtr<TQ::LMenuDescriptor>& menu = panel->GetContextMenu();
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->GetItemCount(), 1u);
    EXPECT_EQ(menu->GetItemAt(0)->notificationId, WString(L"NID_MENU_GOTO_CHILD"));
    EXPECT_EQ(menu->GetItemAt(0)->label, WString(L"Go to child"));
    // What is written to stderr during the right click is caught and dropped; the test makes no
    // claim about it.
    testing::internal::CaptureStderr();
    // Sent in the list's name, as a right click on a cell would be. The pair is column 0 and row
    // 1, and the selection checked below follows its second number.
    List().SendNotification(L"NID_ITEM_RIGHT_CLICK",
                            RCPtr<TQ::LRefCountedObject>(TQ::LCellPair::Create(0, 1).Get()));
    testing::internal::GetCapturedStderr();
    // The binding had selected row 0, so the move to row 1 comes from the right click.
    EXPECT_EQ(List().GetSelectedRow(), 1);
    RCPtr<TQ::LMenuActivationParam> chosen;
    // Stands for the user picking entry 0, the only one in the menu. It is handed straight to the
    // panel, without a menu being opened.
    TQ::LMenuActivationParam::Create(chosen, menu, 0);
    panel->ReceiveNotification(
        nullptr,
        TQ::LNotification::Create(L"NID_MENU_GOTO_CHILD", RCPtr<TQ::LRefCountedObject>(chosen.Get())));
    EXPECT_EQ(List().GetSelectedRow(), 1);
    EXPECT_EQ(heard->Count(), 0u);
}

TEST(ControlEditStringPropertyPanel, TheChildrenDecideTheMode) {
    // The button for create parameters decides before the one for string table entries, as the
    // first case has both and gives kCreateParams. A layout with neither is a children page,
    // whether or not it has buttonAddChild.
    const struct {
        std::vector<std::string> buttons;
        LControlEditStringPropertyPanel::Mode mode;
    } cases[] = {
        {{"buttonAddCreateParam", "buttonAddStringTableEntry"},
         LControlEditStringPropertyPanel::kCreateParams},
        {{"buttonAddStringTableEntry"}, LControlEditStringPropertyPanel::kStringTable},
        {{"buttonAddChild"}, LControlEditStringPropertyPanel::kChildren},
        {{}, LControlEditStringPropertyPanel::kChildren},
    };
    for (const auto& c : cases) {
        // Each case loads a different layout under the same name, "panelFew", so each gets a kit
        // of its own.
        TQTest::EditorKit kit;
        ASSERT_EQ(kit.LoadDescriptor(SkinEditorTesting::PanelWithButtonsOnly(
                      "panelFew", "Framework.ControlEditorDialog.ChildViewPanel", c.buttons)),
                  S_OK);
        // These layouts hold buttons and no list, so what their creation logs is caught and
        // dropped here; the next test looks at such a log.
        testing::internal::CaptureStderr();
        const auto panel = kit.Create<LControlEditStringPropertyPanel>(L"panelFew");
        testing::internal::GetCapturedStderr();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->GetMode(), c.mode) << c.buttons.size();
    }
}

TEST(ControlEditStringPropertyPanel, WithoutItsListItFailsToInitializeSaysWhichAndRefusesItsDescriptor) {
    TQTest::EditorKit kit;
    ASSERT_EQ(kit.LoadDescriptor(SkinEditorTesting::PanelWithButtonsOnly(
                  "panelChildView", "Framework.ControlEditorDialog.ChildViewPanel",
                  {"buttonAddChild", "buttonEditChild", "buttonRemoveChild"})),
              S_OK);
    testing::internal::CaptureStderr();
    const auto panel = kit.Create<LControlEditStringPropertyPanel>(kPanel);
    const std::string log = testing::internal::GetCapturedStderr();
    // A failed Initialize still gives a panel, so a caller learns of the failure from the log and
    // from the calls below, not from a null pointer.
    ASSERT_TRUE(panel);
    EXPECT_NE(log.find("\"childViewMultiColumnListBox\""), std::string::npos) << log;
    // 0x80004005 is the value of E_FAIL.
    EXPECT_NE(log.find("Initialize answered 0x80004005"), std::string::npos) << log;
    // A valid descriptor is refused with E_FAIL because there is no list to show it in. Null gives
    // E_INVALIDARG even on this panel, so the argument is checked before the list.
    EXPECT_EQ(panel->SetControlDescriptor(Parent({})), E_FAIL);
    EXPECT_EQ(panel->SetControlDescriptor(nullptr), E_INVALIDARG);
}

} // namespace ChildViewPanelTesting
