// The child control dialog made from the real editor skin: the name's
// characters, OK following the names in use (the edited control's own name
// never counts), the classes and the skins registered for them.
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "testing/editor/EditorKit.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace ChildControlDialogTests {

using TQ::WString;

// Used to create the dialog, to script its showing and to ask whether it was left open, so all
// three refer to the same name.
constexpr const wchar_t* kDialog = L"dialogAddEditChildControl";
constexpr const wchar_t* kNameBox = L"textBoxControlName";

// Makes the list of names in use that SetUsedNames takes, in the order given.
TQ::StringArray Names(std::initializer_list<const wchar_t*> names) {
    TQ::StringArray out;
    for (const wchar_t* name : names)
        out.Add(WString(name));
    return out;
}

class AddEditControlDlgTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Fresh()); }
    bool Fresh() {
        // Drops the previous dialog for one with no class, name or used names set, so the order of
        // the setters can be tested from the start again.
        dialog = kit.Create<TQ::LAddEditControlDlg>(kDialog);
        return static_cast<bool>(dialog);
    }
    template <class T>
    TQ::RCPtr<T> Child(const wchar_t* name) const {
        // Gives null both for a missing child and for one of another type. Most callers use the
        // result unchecked, so T must match the control in the editor skin. The temporary from
        // FindChildByName lives until the new reference is taken.
        return TQ::RCPtr<T>(dynamic_cast<T*>(dialog->FindChildByName(WString(name)).Get()));
    }
    // Only reads the button's present state, so a test can check OK before anything has been
    // typed.
    bool OkEnabled() const { return Child<TQ::LButton>(L"buttonOK")->IsEnabled(false); }
    // The name typed into the name box, as the user types it.
    bool OkEnabledAfterTyping(const wchar_t* name) {
        // OK is read straight after the change, so the dialog has to update the button during
        // ChangeText, not later.
        Child<TQ::LTextBox>(kNameBox)->ChangeText(WString(name), false);
        return OkEnabled();
    }
    // The texts in row order; the comparisons with SkinsOf therefore check the order as well as
    // the contents.
    std::vector<std::wstring> SkinList() const {
        std::vector<std::wstring> texts;
        const TQ::RCPtr<TQ::LListBox> list = Child<TQ::LListBox>(L"listBoxSkinName");
        for (uint32_t i = 0; i < list->GetItemCount(); ++i)
            texts.push_back(list->GetItem(i).data->ToString().ToStdWString());
        return texts;
    }
    // Asks the skin registry directly. The tests compare the dialog's list with this instead of
    // fixed names, so they keep working when the editor skin gains or loses a skin.
    static std::vector<std::wstring> SkinsOf(const WString& className) {
        TQ::StringArray skins;
        TQ::SkinUtils::GetSecondNamesOf(className, skins);
        std::vector<std::wstring> texts;
        for (const WString& skin : skins)
            texts.push_back(skin.ToStdWString());
        return texts;
    }

    // Declared before dialog, so the dialog's reference is released first, while the kit still
    // exists.
    TQTest::EditorKit kit;
    TQ::RCPtr<TQ::LAddEditControlDlg> dialog;
};

TEST_F(AddEditControlDlgTest, TheNameTakesLettersAndDigitsOnly) {
    const TQ::RCPtr<TQ::LTextBox> box = Child<TQ::LTextBox>(kNameBox);
    ASSERT_TRUE(box);
    // The last of these is an accented letter: being a letter is not enough to be accepted.
    for (const wchar_t refused : {L'-', L'_', L' ', L'.', L'\u00e9'})
        EXPECT_FALSE(box->AcceptsCharacter(refused)) << static_cast<int>(refused);
    // The first and last character of each accepted range, where an off-by-one in a bound would
    // show.
    for (const wchar_t taken : {L'a', L'z', L'A', L'Z', L'0', L'9'})
        EXPECT_TRUE(box->AcceptsCharacter(taken)) << static_cast<int>(taken);
}

TEST_F(AddEditControlDlgTest, AddModeStartsOnTheFirstClassWithItsSkinsAndOkDisabled) {
    TQ::StringArray classes;
    // Guards the uses of the first class below, which dereference GetAt(0).
    ASSERT_GT(TQ::GetRegisteredControlClassNames(classes), 0u);
    const TQ::RCPtr<TQ::LComboBox> classBox = Child<TQ::LComboBox>(L"comboTextBoxControlClassName");
    EXPECT_EQ(classBox->GetListBox()->GetItemCount(), classes.GetCount());
    EXPECT_EQ(classBox->GetSelectedIndex(), 0);
    EXPECT_EQ(classBox->GetText(), *classes.GetAt(0));
    EXPECT_EQ(SkinList(), SkinsOf(*classes.GetAt(0)));
    // A class and its skins are already offered, but the name is still empty, and that alone keeps
    // OK disabled.
    EXPECT_FALSE(OkEnabled());
    EXPECT_EQ(dialog->GetText(), WString(L"Add Control"));
}

TEST_F(AddEditControlDlgTest, UsedNamesAreComparedIgnoringCase) {
    dialog->SetUsedNames(Names({L"OK", L"Cancel"}));
    EXPECT_FALSE(OkEnabledAfterTyping(L"ok"));
    EXPECT_TRUE(OkEnabledAfterTyping(L"ok2"));
    EXPECT_FALSE(OkEnabledAfterTyping(L"CANCEL"));
    // An empty name is refused although it is not among the names in use.
    EXPECT_FALSE(OkEnabledAfterTyping(L""));
}

// The openers pass the edited control's own name among the names in use:
// the class or skin of a control can still be changed alone.
TEST_F(AddEditControlDlgTest, TheEditedControlsOwnNameIsNeverInUse) {
    ASSERT_EQ(dialog->SetClassAndName(WString(L"Framework.Button"), WString(L"knob1")), S_OK);
    dialog->SetSkinName(WString());
    dialog->SetUsedNames(Names({L"knob1", L"knob2"}));
    // Nothing has been typed, so SetUsedNames itself must bring OK up to date.
    EXPECT_TRUE(OkEnabled()) << "before the first key press";
    // knob2 belongs to another control, so it is refused in any case; knob1 in capitals is still
    // the edited control's own name and passes.
    EXPECT_FALSE(OkEnabledAfterTyping(L"KNOB2"));
    EXPECT_TRUE(OkEnabledAfterTyping(L"KNOB1"));
    EXPECT_TRUE(OkEnabledAfterTyping(L"knob3"));

    // The names set first, then the control: OK is right at once too.
    ASSERT_TRUE(Fresh());
    dialog->SetUsedNames(Names({L"knob1", L"knob2"}));
    ASSERT_EQ(dialog->SetClassAndName(WString(L"Framework.Button"), WString(L"knob1")), S_OK);
    EXPECT_TRUE(OkEnabled());
    ASSERT_TRUE(Fresh());
    ASSERT_EQ(dialog->SetClassAndName(WString(L"Framework.Button"), WString(L"knob2")), S_OK);
    EXPECT_TRUE(OkEnabled());
    // Now knob2 is the edited control, so knob1 is a name in use. The exemption follows the name
    // given to SetClassAndName, not a position in the list.
    dialog->SetUsedNames(Names({L"knob1", L"knob2"}));
    EXPECT_FALSE(OkEnabledAfterTyping(L"Knob1"));
}

TEST_F(AddEditControlDlgTest, AClassNotRegisteredIsAppendedChosenAndTaken) {
    const TQ::RCPtr<TQ::LComboBox> classBox = Child<TQ::LComboBox>(L"comboTextBoxControlClassName");
    // Taken before the class is appended. With n classes offered the rows are 0 to n - 1, so the
    // appended one is chosen at index n, which is this count.
    const int32_t offered = static_cast<int32_t>(classBox->GetListBox()->GetItemCount());
    ASSERT_EQ(dialog->SetClassAndName(WString(L"MyApp.NewKnob"), WString(L"knob1")), S_OK);
    EXPECT_EQ(dialog->GetText(), WString(L"Edit Control"));
    EXPECT_EQ(classBox->GetSelectedIndex(), offered);
    EXPECT_EQ(classBox->GetText(), WString(L"MyApp.NewKnob"));
    EXPECT_TRUE(SkinList().empty());
    // With no skins listed there is not even a first one to fall back on.
    EXPECT_EQ(dialog->SetSkinName(WString(L"Any")), E_FAIL);
    kit.WhenShown(kDialog).Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK) << "no skin is registered: none is needed";
    // The skin starts as a marker text, so the check below proves that it is overwritten with an
    // empty one.
    WString className, name, skin(L"before");
    ASSERT_EQ(dialog->GetClassAndName(className, name), S_OK);
    EXPECT_EQ(className, WString(L"MyApp.NewKnob"));
    EXPECT_EQ(name, WString(L"knob1"));
    // 1 is neither S_OK nor E_FAIL: the call reports that there is no skin, which is a valid
    // outcome for this class.
    EXPECT_EQ(dialog->GetSkinName(skin), 1);
    EXPECT_EQ(skin, WString(L""));
}

TEST_F(AddEditControlDlgTest, ChoosingAnotherClassListsItsSkinsAndChoosesTheFirst) {
    const TQ::RCPtr<TQ::LComboBox> classBox = Child<TQ::LComboBox>(L"comboTextBoxControlClassName");
    for (const wchar_t* className : {L"Framework.Button", L"Framework.Label"}) {
        const std::vector<std::wstring> skins = SkinsOf(WString(className));
        // Without skins the list comparison would hold trivially and front() would have nothing to
        // return.
        ASSERT_FALSE(skins.empty()) << "the editor skin's own";
        const int32_t index = classBox->GetListBox()->FindItemByText(WString(className), true);
        // Guards against a class the box does not offer before its index is selected.
        ASSERT_GE(index, 0);
        classBox->SetSelectedIndex(index);
        EXPECT_EQ(SkinList(), skins);
        WString skin;
        EXPECT_EQ(dialog->GetSkinName(skin), S_OK);
        EXPECT_EQ(skin.ToStdWString(), skins.front());
    }
    // SetSkinName: a listed skin is chosen; another gives the first.
    const std::vector<std::wstring> skins = SkinsOf(WString(L"Framework.Label"));
    WString skin;
    EXPECT_EQ(dialog->SetSkinName(WString(skins.back())), S_OK);
    dialog->GetSkinName(skin);
    EXPECT_EQ(skin.ToStdWString(), skins.back());
    // The failure still changes the choice: it moves from the last skin to the first, so a caller
    // cannot take E_FAIL to mean that the old choice was kept.
    EXPECT_EQ(dialog->SetSkinName(WString(L"NoSuchSkin")), E_FAIL);
    dialog->GetSkinName(skin);
    EXPECT_EQ(skin.ToStdWString(), skins.front());
    // An empty skin name has a result of its own, apart from a listed skin (S_OK) and an unknown
    // one (E_FAIL).
    EXPECT_EQ(dialog->SetSkinName(WString()), 1);
}

TEST_F(AddEditControlDlgTest, OkKeepsItOpenWhileSkinsAreOfferedButNoneIsChosen) {
    ASSERT_EQ(dialog->SetClassAndName(WString(L"Framework.Button"), WString(L"knob1")), S_OK);
    // The refusal under test applies only while skins are offered; with an empty list OK would
    // close the dialog.
    ASSERT_FALSE(SkinList().empty());
    kit.WhenShown(kDialog)
        .Run([](TQ::LControl& shown) {
            // Runs once the dialog is up and before the click, so OK meets a list with nothing
            // selected. The cast to a reference throws if the child is not a list box.
            dynamic_cast<TQ::LListBox&>(*shown.FindChildByName(WString(L"listBoxSkinName"))).UnselectAll();
        })
        .Click(L"buttonOK");
    // Nobody clicked Cancel; this is the result of a showing that OK did not end, as the next
    // check confirms.
    EXPECT_EQ(dialog->ShowModal(), TQ::LDialog::kResultCancel);
    EXPECT_TRUE(kit.WasLeftOpen(kDialog));

    ASSERT_TRUE(Fresh());
    ASSERT_EQ(dialog->SetClassAndName(WString(L"Framework.Button"), WString(L"knob1")), S_OK);
    // Index 1 is the second skin, so a dialog that gave back the default first one would fail.
    // Framework.Button therefore needs at least two registered skins, or at(1) below throws.
    kit.WhenShown(kDialog).SetText(kNameBox, L"knob7").Choose(L"listBoxSkinName", 1).Click(L"buttonOK");
    ASSERT_EQ(dialog->ShowModal(), TQ::LDialog::kResultOK);
    WString className, name, skin;
    ASSERT_EQ(dialog->GetClassAndName(className, name), S_OK);
    EXPECT_EQ(name, WString(L"knob7"));
    EXPECT_EQ(dialog->GetSkinName(skin), S_OK);
    EXPECT_EQ(skin.ToStdWString(), SkinsOf(WString(L"Framework.Button")).at(1));
}

TEST_F(AddEditControlDlgTest, EmptyClassOrNameFailsAndLeavesTheOutsAsTheyWere) {
    EXPECT_EQ(dialog->SetClassAndName(WString(), WString(L"x")), E_FAIL);
    EXPECT_EQ(dialog->GetText(), WString(L"Edit Control")) << "the title changes first";
    // Both start as marker texts, so a failing call that wrote to either one would show.
    WString className(L"before"), name(L"before");
    EXPECT_EQ(dialog->GetClassAndName(className, name), E_FAIL) << "no name typed";
    EXPECT_EQ(className, WString(L"before"));
    EXPECT_EQ(name, WString(L"before"));
}

} // namespace ChildControlDialogTests
