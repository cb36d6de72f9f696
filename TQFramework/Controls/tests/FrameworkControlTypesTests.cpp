// The framework's control types: every name of the table creates its class
// (the skin editor's through the editor's creators, or nothing while no
// editor is loaded), names that come twice keep their first function, the
// class-name list the editor's code generation reads, start-up registering
// before the application, and the creation protocol every create function
// runs.
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Basic/MultiStateButton.h"
#include "TQFramework/Controls/Basic/Scrollbar.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/RadioButtonPanel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Decor/Dropper.h"
#include "TQFramework/Controls/Decor/FileDropper.h"
#include "TQFramework/Controls/Decor/Graph.h"
#include "TQFramework/Controls/Decor/SplitterH.h"
#include "TQFramework/Controls/Decor/SplitterV.h"
#include "TQFramework/Controls/Decor/StatusBar.h"
#include "TQFramework/Controls/Decor/ToolTip.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/Controls/Lists/CheckedComboBox.h"
#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/ComboView.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/MenuListBoxItem.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Controls/Lists/TreeView.h"
#include "TQFramework/Controls/Lists/TreeViewItem.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Controls/Values/CenteredSlider.h"
#include "TQFramework/Controls/Values/ComboSlider.h"
#include "TQFramework/Controls/Values/Knob.h"
#include "TQFramework/Controls/Values/LevelMeter.h"
#include "TQFramework/Controls/Values/ProgressBar.h"
#include "TQFramework/Controls/Values/Slider.h"
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/ErrorText.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/RecordingControl.h"

#include <gtest/gtest.h>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

namespace TQ {
namespace {

// --- The table, as the descriptors expect it ------------------------------------------------------------

template <class T>
bool IsExactly(const LControl& control) {
    // On a reference to a polymorphic class typeid gives the type of the object itself, so a class
    // derived from T does not match. A dynamic_cast would let a subclass pass as its base.
    return typeid(control) == typeid(T);
}

// One line of the expected table. A row sets either the class check or the editor class, and the
// tests sort the rows by whether the check is null: 106 rows make a framework class, and 23 ask
// the editor for one of its 18 classes.
struct ExpectedRow {
    // Counts from 1, so it is the table index plus one; the list of expected class names refers to
    // rows by the same number.
    int number;
    const wchar_t* typeName;
    // The framework class the name makes; null for the skin editor's names.
    bool (*is)(const LControl&);
    // The skin editor's class the name asks the editor for.
    const wchar_t* editorClass = nullptr;
};

// Every row, in registration order. The skin editor's classes are the
// editor library's; the rest, whatever their names say, are framework
// classes the editor's windows are built of.
const ExpectedRow kExpectedRows[] = {
    {1, L"Framework.Button", IsExactly<LButton>},
    {2, L"Framework.OverlayButton", IsExactly<LListBoxItem>},
    {3, L"Framework.ListBox", IsExactly<LListBox>},
    {4, L"Framework.listboxNoScroll", IsExactly<LListBox>},
    {5, L"Framework.ListBoxItem", IsExactly<LListBoxItem>},
    {6, L"Framework.CheckedListBox", IsExactly<LCheckedListBox>},
    {7, L"Framework.ListBoxWithIcons", IsExactly<LCheckedListBox>},
    {8, L"Framework.CheckedListBoxItem", IsExactly<LCheckedListBoxItem>},
    {9, L"Framework.ListBoxItemWithIcons", IsExactly<LCheckedListBoxItem>},
    {10, L"Framework.listbox2ColumnSortable", IsExactly<LMultiColumnListBox>},
    {11, L"Framework.ScrollBar", IsExactly<LScrollbar>},
    {12, L"Framework.ScrollChannel", IsExactly<LPanel>},
    {13, L"Framework.ComboBox", IsExactly<LComboBox>},
    {14, L"Framework.ComboTextBox", IsExactly<LComboBox>},
    {15, L"Framework.ComboView", IsExactly<LComboView>},
    {16, L"Framework.CheckedComboBox", IsExactly<LCheckedComboBox>},
    {17, L"Framework.ComboBoxWithIcons", IsExactly<LCheckedComboBox>},
    {18, L"Framework.ComboSlider", IsExactly<LComboSlider>},
    {19, L"Framework.Slider", IsExactly<LSlider>},
    {20, L"Framework.CenteredSlider", IsExactly<LCenteredSlider>},
    {21, L"Framework.Knob", IsExactly<LKnob>},
    {22, L"Framework.TabControl", IsExactly<LTabControl>},
    {23, L"Framework.Label", IsExactly<LLabel>},
    {24, L"Framework.TextBox", IsExactly<LTextBox>},
    {25, L"Framework.NumericUpDown", IsExactly<LNumericUpDown>},
    {26, L"Framework.ToolTip", IsExactly<LToolTip>},
    {27, L"Framework.PopupMenu", IsExactly<LPopupMenu>},
    {28, L"Framework.MenuItem", IsExactly<LMenuListBoxItem>},
    {29, L"Framework.ComboMenu", IsExactly<LComboMenu>},
    {30, L"Framework.MainMenu", IsExactly<LMainMenu>},
    {31, L"Framework.FileDropper", IsExactly<LFileDropper>},
    {32, L"Framework.StatusBar", IsExactly<LStatusBar>},
    {33, L"Framework.SplitterH", IsExactly<LSplitterH>},
    {34, L"Framework.SplitterV", IsExactly<LSplitterV>},
    {35, L"Framework.LevelMeter", IsExactly<LLevelMeter>},
    {36, L"Framework.ProgressBar", IsExactly<LProgressBar>},
    {37, L"Framework.TreeView", IsExactly<LTreeView>},
    {38, L"Framework.TreeViewItem", IsExactly<LTreeViewItem>},
    {39, L"Framework.Dropper", IsExactly<LDropper>},
    {40, L"Framework.ScrollView", IsExactly<LScrollView>},
    {41, L"Framework.Dialog", IsExactly<LDialog>},
    {42, L"Framework.Panel", IsExactly<LPanel>},
    {43, L"Framework.ComboSlider.DropDownPanel", IsExactly<LPanel>},
    {44, L"Framework.CenteredSliderBounds", IsExactly<LPanel>},
    {45, L"Framework.RadioButtonPanel", IsExactly<LRadioButtonPanel>},
    {46, L"Framework.Graph", IsExactly<LGraph>},
    {47, L"Framework.MultiStateButton", IsExactly<LMultiStateButton>},
    {48, L"Framework.Skinning.DialogAppSkinEditor", nullptr, L"LAppEditDlg"},
    {49, L"Framework.Skinning.ControlEditorDialog", nullptr, L"LControlEditDlg"},
    {50, L"Framework.ControlEditorDialog.TabControl", IsExactly<LTabControl>},
    {51, L"Framework.ControlEditorDialog.TabControl.ButtonHolder", IsExactly<LScrollView>},
    {52, L"Framework.ControlEditorDialog.TabControl.PageHolder", IsExactly<LScrollView>},
    {53, L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl", IsExactly<LTabControl>},
    {54, L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.ButtonHolder",
     IsExactly<LScrollView>},
    {55, L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.PageHolder", IsExactly<LScrollView>},
    {56, L"Framework.LookEditorPanel", nullptr, L"LLookEditPanel"},
    {57, L"Framework.PartPanel", nullptr, L"LPartEditPanel"},
    {58, L"Framework.NonClientListPanel", nullptr, L"LNonClientListEditPanel"},
    {59, L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", nullptr, L"LFontSelectionPanel"},
    {60, L"Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel", nullptr,
     L"LSizeOrPositionPanel"},
    {61, L"Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel", nullptr, L"LSizeOrPositionPanel"},
    {62, L"Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlPanel", nullptr,
     L"LSizeOrPositionPanel"},
    {63, L"Framework.ListBox2ColumnSortableEditable", IsExactly<LMultiColumnListBox>},
    {64, L"Framework.ListBox.NoScrollEditableText", IsExactly<LListBox>},
    {65, L"Framework.EditableListBoxItem", IsExactly<LListBoxItem>},
    {66, L"Framework.listboxNoScrollEditable", IsExactly<LListBox>},
    {67, L"Framework.TextBoxEditableListBoxItem", IsExactly<LListBoxItem>},
    {68, L"Framework.ControlEditorDialog.LayoutEditPanel", IsExactly<LScrollView>},
    {69, L"Framework.ControlEditorDialog.LayoutEditPanel.AppearancePanel", IsExactly<LPanel>},
    {70, L"Framework.ControlEditorDialog.LayoutEditPanel.OrderPanel", IsExactly<LPanel>},
    {71, L"Framework.ControlEditorDialog.RelativeAbsolutePanel", IsExactly<LPanel>},
    {72, L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel", IsExactly<LPanel>},
    {73, L"Framework.ControlEditorDialog.LookListEditorPanel", IsExactly<LScrollView>},
    {74, L"Framework.ControlEditorDialog.LookEditorPanel", nullptr, L"LLookEditPanel"},
    {75, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel", IsExactly<LPanel>},
    {76, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.SizePanelEdit", IsExactly<LPanel>},
    {77, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel.HeaderPanel",
     IsExactly<LPanel>},
    {78,
     L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel.SettingsPanel",
     IsExactly<LPanel>},
    {79, L"Framework.ControlEditorDialog.LookEditorPanel.ClientPositionPanel", IsExactly<LPanel>},
    {80, L"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel", IsExactly<LPanel>},
    {81, L"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel.DockingPanel",
     IsExactly<LPanel>},
    {82, L"Framework.ControlEditorDialog.LookEditorPanel.TextDescriptorPanel", IsExactly<LPanel>},
    {83, L"Framework.ControlEditorDialog.OverrideLookEditorPanel", IsExactly<LPanel>},
    {84, L"Framework.ColorizorPanel", nullptr, L"LColorizerEditPanel"},
    {85, L"Framework.ControlEditorDialog.ColorizorEditorPanel", IsExactly<LPanel>},
    {86, L"Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", IsExactly<LPanel>},
    {87, L"Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel", IsExactly<LPanel>},
    {88, L"Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", IsExactly<LPanel>},
    {89, L"Framework.ControlEditorDialog.ColorSelectorPanel", nullptr, L"LColorizerColorSelectorPanel"},
    {90, L"Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel", IsExactly<LPanel>},
    {91, L"Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel", IsExactly<LPanel>},
    {92, L"Framework.ControlEditorDialog.ClassEditPanel", IsExactly<LScrollView>},
    {93, L"Framework.ControlEditorDialog.ChildViewPanel", nullptr, L"LControlEditStringPropertyPanel"},
    {94, L"Framework.ControlEditorDialog.StringEditPanel", nullptr, L"LControlEditStringPropertyPanel"},
    {95, L"Framework.ControlEditorDialog.CreateParamsEditPanel", nullptr, L"LControlEditStringPropertyPanel"},
    {96, L"Framework.Skinning.DialogAddEditStringTableEntry", nullptr, L"LAddEditStringTableEntryDlg"},
    {97, L"Framework.Skinning.DialogAddEditCreateParam", nullptr, L"LAddEditCreateParamEntryDlg"},
    {98, L"Framework.Skinning.DialogAddEditChildControl", nullptr, L"LAddEditControlDlg"},
    {99, L"Framework.ControlEditorDialog.ChildViewPanel.ChildViewMultiColumnListBox",
     IsExactly<LMultiColumnListBox>},
    {100, L"Framework.ControlEditorDialog.LookListEditorPanel.AddRemoveSelectLookPanel", IsExactly<LPanel>},
    {101, L"Framework.NonClientListPanel.DockedPartSelectionPanel", IsExactly<LPanel>},
    {102, L"Framework.TextDescriptorPanel", IsExactly<LPanel>},
    {103, L"Framework.ClientPositionPanel", IsExactly<LPanel>},
    {104, L"Framework.NonClientListPanel.DockedPartSelectionPanel", IsExactly<LPanel>},
    {105, L"Framework.TextDescriptorPanel", IsExactly<LPanel>},
    {106, L"Framework.ColorizorPanel.HeaderPanel", IsExactly<LPanel>},
    {107, L"Framework.ControlEditorDialog.ColorizorEditorPanel.FillTypePanel", IsExactly<LPanel>},
    {108, L"Framework.PartPanel.HeaderPanel", IsExactly<LPanel>},
    {109, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ResizeTypePanel",
     IsExactly<LPanel>},
    {110, L"Framework.NonClientListPanel.HeaderPanel", IsExactly<LPanel>},
    {111, L"Framework.NonClientListPanel.HeaderPanel", IsExactly<LPanel>},
    {112, L"Framework.TextDescriptorPanel.HeaderPanel", IsExactly<LPanel>},
    {113, L"Framework.PartPanel.NameAndCollapseButtonPanel", IsExactly<LPanel>},
    {114, L"Framework.NonClientListPanel.NameAndCollapseButtonPanel", IsExactly<LPanel>},
    {115, L"Framework.DiaplogAppSkinEditor.SkinsPanel", nullptr, L"LAppSkinsPanel"},
    {116, L"Framework.AppChildrenPanel", nullptr, L"LAppChildrenPanel"},
    {117, L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnTextBoxEditable",
     IsExactly<LMultiColumnListBox>},
    {118, L"Framework.Skinning.DialogAddEditSkin", nullptr, L"LAddEditAppSkinDlg"},
    {119, L"Framework.DialogAppSkinEditor.PanelAppName", IsExactly<LPanel>},
    {120, L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.AlphaMaskHeaderPanel",
     IsExactly<LPanel>},
    {121, L"Framework.ColorizorPanel.AlphaModPanel", IsExactly<LPanel>},
    {122, L"Framework.Skinning.DialogEditLookList", nullptr, L"LEditLookListDlg"},
    {123, L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnComboBoxEditable",
     IsExactly<LMultiColumnListBox>},
    {124, L"Framework.ListBox.NoScrollEditableComboBox", IsExactly<LListBox>},
    {125, L"Framework.ComboBoxEditableListBoxItem", IsExactly<LListBoxItem>},
    {126, L"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel", IsExactly<LPanel>},
    {127, L"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel.HeaderPanel",
     IsExactly<LPanel>},
    {128, L"Framework.DialogAppSkinEditor.SkinAndFontPanel", IsExactly<LPanel>},
    {129, L"Framework.Skinning.DialogRenameSkin", nullptr, L"LRenameSkinDlg"},
};

// The framework class names, in order, each with the row after which it
// joins the list.
const std::pair<int, const wchar_t*> kExpectedClassNames[] = {
    {1, L"LButton"},
    {4, L"LListBox"},
    {5, L"LListBoxItem"},
    {7, L"LCheckedListBox"},
    {9, L"LCheckedListBoxItem"},
    {10, L"LMultiColumnListBox"},
    {11, L"LScrollbar"},
    {12, L"LPanel"},
    {14, L"LComboBox"},
    {15, L"LComboView"},
    {17, L"LCheckedComboBox"},
    {18, L"LComboSlider"},
    {19, L"LSlider"},
    {20, L"LCenteredSlider"},
    {21, L"LKnob"},
    {22, L"LTabControl"},
    {23, L"LLabel"},
    {24, L"LTextBox"},
    {25, L"LNumericUpDown"},
    {26, L"LToolTip"},
    {27, L"LPopupMenu"},
    {28, L"LMenuListBoxItem"},
    {29, L"LComboMenu"},
    {30, L"LMainMenu"},
    {31, L"LFileDropper"},
    {32, L"LStatusBar"},
    {33, L"LSplitterH"},
    {34, L"LSplitterV"},
    {35, L"LLevelMeter"},
    {36, L"LProgressBar"},
    {37, L"LTreeView"},
    {38, L"LTreeViewItem"},
    {39, L"LDropper"},
    {40, L"LScrollView"},
    {41, L"LDialog"},
    {44, L"LPanel"},
    {45, L"LRadioButtonPanel"},
    {46, L"LGraph"},
    {47, L"LMultiStateButton"},
};

// --- Stand-ins for the skin editor's classes --------------------------------------------------------------

constexpr const wchar_t* kEditorClasses[] = {
    L"LAppEditDlg",
    L"LControlEditDlg",
    L"LLookEditPanel",
    L"LPartEditPanel",
    L"LNonClientListEditPanel",
    L"LFontSelectionPanel",
    L"LSizeOrPositionPanel",
    L"LColorizerEditPanel",
    L"LColorizerColorSelectorPanel",
    L"LControlEditStringPropertyPanel",
    L"LAddEditStringTableEntryDlg",
    L"LAddEditCreateParamEntryDlg",
    L"LAddEditControlDlg",
    L"LAppSkinsPanel",
    L"LAppChildrenPanel",
    L"LAddEditAppSkinDlg",
    L"LEditLookListDlg",
    L"LRenameSkinDlg",
};

// A control made by the creator the test gave the hooks for one editor class.
class EditorStandIn : public LControl {
public:
    // The class label is not passed in here, because the creation protocol constructs a control
    // from a parent and a name alone. The creator fills it in afterwards.
    EditorStandIn(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}
    std::wstring editorClass;
};

// A creator is a plain function pointer and cannot carry data, so the index into the class list is
// a template argument: each index gives a function of its own that knows which editor class it
// stands for.
template <size_t kIndex>
RCPtr<LControl>& CreateEditorStandIn(RCPtr<LControl>& out, LControl* parent,
                                     const RCPtr<LControlDescriptor>& descriptor) {
    LControl::CreateFromDescriptor<EditorStandIn>(out, parent, descriptor);
    static_cast<EditorStandIn&>(*out).editorClass = kEditorClasses[kIndex];
    return out;
}

// The fold over the comma operator adds one creator for each index, in order, pairing a class name
// with the function made for the same index. The caller passes a sequence as long as the class
// list, so a class added there gets its creator without a change here.
template <size_t... kIndex>
void InstallEditorStandIns(std::index_sequence<kIndex...>) {
    (GetSkinEditorHooks().creators.push_back({WString(kEditorClasses[kIndex]), &CreateEditorStandIn<kIndex>}),
     ...);
}

// A top-level descriptor of className named name, without looks.
RCPtr<LControlDescriptor> DescriptorOf(const wchar_t* className, const wchar_t* name = L"made") {
    // The default name "made" is also the name of the slider in the fixture's loaded descriptor,
    // so a test can expect the same name however the control came about.
    RCPtr<LControlDescriptor> descriptor(new LControlDescriptor(className, name, L"", L"Types test"));
    descriptor->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", className, L"", L"", L""));
    descriptor->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
    return descriptor;
}

// Gives each test an application that has been through start-up, with the framework's types in its
// factory and the class-name list filled. Tests make controls by type name through Make, or ask
// the factory for the bare function through FunctionOf. The registration and the editor hooks
// outlive a fixture, so TearDown puts both back.
class FrameworkControlTypesTest : public testing::Test {
protected:
    void SetUp() override {
        // A centred slider cannot do without its thumb: the value
        // controls' skin gives it one (and plain fills).
        harness.Register<LControl>(L"Test.Ground");
        std::string error;
        // Loads one real window with a centred slider named "made". It is not opened; Make takes
        // the slider's descriptor out of it, since a descriptor built by hand here has no
        // sub-controls and so no thumb.
        ASSERT_EQ(harness.LoadDescriptor(TQTest::Values::ValuesDescriptor(
                                             400, 300,
                                             TQTest::Values::BoxRecord("made", "Framework.CenteredSlider",
                                                                       "Centred", {0, 0, 220, 16})),
                                         &error),
                  S_OK)
            << error;
        // Must come before start-up, because start-up is what runs the installed registration and
        // fills the factory.
        InstallFrameworkControlTypes();
        ASSERT_EQ(harness.App().RunApplicationStartup(), S_OK);
    }
    void TearDown() override {
        GetSkinEditorHooks() = SkinEditorHooks();
        LFrameworkApp::SetControlTypeRegistration(nullptr);
    }
    // The control the factory makes of a descriptor of typeName, with the
    // debug output its creation wrote.
    RCPtr<LControl> Make(const wchar_t* typeName, std::string* said = nullptr) {
        // Only one capture of stderr can be open at a time in GoogleTest, so both ways out of this
        // method have to close it. That is why the exception path fetches the text, drops it and
        // throws again: the caller sees the original exception and the next Make can capture.
        testing::internal::CaptureStderr();
        RCPtr<LControl> control;
        try {
            // Both sides become WString because comparing the raw pointers would compare
            // addresses, not text. The centred slider takes its descriptor from the loaded window;
            // the other names get a bare one. With no parent given, the control stands alone.
            control = harness.Factory().CreateControl(
                WString(typeName) == WString(L"Framework.CenteredSlider")
                    ? harness.Factory().GetControlDescriptor(L"main", nullptr)->FindSubControl(L"made")
                    : DescriptorOf(typeName),
                nullptr);
        } catch (...) {
            testing::internal::GetCapturedStderr();
            throw;
        }
        const std::string output = testing::internal::GetCapturedStderr();
        // The text is handed over even when no control came out, which is the case the editor
        // tests look at.
        if (said)
            *said = output;
        return control;
    }
    ControlCreateFunction FunctionOf(const wchar_t* typeName) {
        // Starts as null so that a lookup that left the argument alone would show up as a null
        // function in the comparison.
        ControlCreateFunction create = nullptr;
        harness.Factory().GetControlCreateFunction(typeName, create);
        return create;
    }

    TQTest::ControlHarness harness;
};

// Narrows a wide literal, both for failure messages and for searching the captured stderr, which
// is a narrow string.
std::string Narrow(const wchar_t* text) {
    return WString(text).ToStdString();
}

TEST_F(FrameworkControlTypesTest, TheTableHoldsEveryNameInOrder) {
    const std::span<const FrameworkControlType> table = GetFrameworkControlTypes();
    // Guards the expectation itself: a row lost or doubled in the long list above is reported here
    // rather than as a difference in the framework's table.
    ASSERT_EQ(std::size(kExpectedRows), 129u);
    // Fatal on purpose: the loops below index both tables with the same counter, so a shorter
    // expected table would be read past its end.
    ASSERT_EQ(table.size(), std::size(kExpectedRows));
    // Checks the numbering of the expected rows, index 0 holding 1 and index 128 holding 129,
    // before any message below relies on it to name a row.
    for (size_t i = 0; i < table.size(); ++i)
        ASSERT_EQ(kExpectedRows[i].number, static_cast<int>(i) + 1);
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(WString(table[i].typeName), WString(kExpectedRows[i].typeName))
            << "row " << kExpectedRows[i].number;
}

TEST_F(FrameworkControlTypesTest, EachFrameworkNameCreatesItsClass) {
    for (const ExpectedRow& row : kExpectedRows) {
        // Rows without a class check belong to the editor and have tests of their own below.
        if (!row.is)
            continue;
        const RCPtr<LControl> control = Make(row.typeName);
        // Ends the test at the first name that makes nothing, since the lines after it dereference
        // the control.
        ASSERT_TRUE(control) << "row " << row.number << " " << Narrow(row.typeName);
        const LControl& made = *control;
        EXPECT_TRUE(row.is(made)) << "row " << row.number << " " << Narrow(row.typeName) << " made "
                                  << ClassTypeName(typeid(made));
        // The exact class alone would not show that the creation protocol ran to its end; the flag
        // does.
        EXPECT_TRUE(control->IsCreated()) << "row " << row.number;
        control->ReleaseReferences();
    }
}

TEST_F(FrameworkControlTypesTest, AnEditorNameMakesNothingAndSaysSoWhileNoEditorIsLoaded) {
    for (const ExpectedRow& row : kExpectedRows) {
        if (row.is)
            continue;
        std::string said;
        // A missing editor is not an error to the caller: the name is known to the factory and its
        // function simply hands out no control. An unknown name, by contrast, throws, as a later
        // test shows.
        EXPECT_FALSE(Make(row.typeName, &said)) << "row " << row.number;
        // The output has to name the type asked for, the editor class behind it and the reason.
        // For row 48 these are "Framework.Skinning.DialogAppSkinEditor", "LAppEditDlg" and the
        // sentence about no editor being loaded.
        EXPECT_NE(said.find(Narrow(row.typeName)), std::string::npos) << said;
        EXPECT_NE(said.find(Narrow(row.editorClass)), std::string::npos) << said;
        EXPECT_NE(said.find("no skin editor is loaded"), std::string::npos) << said;
    }
}

TEST_F(FrameworkControlTypesTest, AnEditorNameMakesTheClassTheEditorGaveOnceItIsLoaded) {
    // After start-up, as the editor's library comes later.
    InstallEditorStandIns(std::make_index_sequence<std::size(kEditorClasses)>());
    for (const ExpectedRow& row : kExpectedRows) {
        if (row.is)
            continue;
        const RCPtr<LControl> control = Make(row.typeName);
        // The raw pointer stays valid as long as the control above holds its reference. The cast
        // gives null both for no control and for a control of another class, so the assertion
        // covers the two.
        const auto* standIn = dynamic_cast<const EditorStandIn*>(control.Get());
        ASSERT_NE(standIn, nullptr) << "row " << row.number;
        // Several names may lead to one class: rows 60, 61 and 62 each have to arrive at
        // "LSizeOrPositionPanel". The comparison is by text, as the left side is a std::wstring.
        EXPECT_EQ(standIn->editorClass, row.editorClass) << "row " << row.number;
        EXPECT_EQ(control->GetName(), WString(L"made"));
        EXPECT_TRUE(control->IsCreated());
    }
}

TEST_F(FrameworkControlTypesTest, ANameThatComesAgainKeepsItsFirstFunction) {
    // Each repeated row against its first: in the table, and registered over
    // a factory that already holds the name.
    const std::span<const FrameworkControlType> table = GetFrameworkControlTypes();
    // Maps each name to the index of the row where it first appears.
    std::map<std::wstring, size_t> first;
    std::vector<int> repeated;
    for (size_t i = 0; i < table.size(); ++i) {
        // When the key exists, emplace reports false and leaves the stored index untouched, so the
        // map still points at the first row. Row 88 at index 87, for example, finds index 85,
        // which is row 86.
        if (!first.emplace(table[i].typeName, i).second) {
            repeated.push_back(kExpectedRows[i].number);
            EXPECT_EQ(FunctionOf(table[i].typeName), table[first[table[i].typeName]].create);
        }
    }
    // The pairs are rows 86 and 88, 101 and 104, 102 and 105, and 110 and 111. Both rows of each
    // pair are expected to make an LPanel, so they may well share one function and cannot prove
    // which registration won. The hand-made pair below can.
    EXPECT_EQ(repeated, (std::vector<int>{88, 104, 105, 111}));

    // A separate, empty factory, because the harness's own already holds this name from start-up
    // and would keep that function whatever the order below.
    const RCPtr<LControlFactory> factory = LControlFactory::Create(L"Repeats");
    const FrameworkControlType twice[] = {
        {L"Framework.TextDescriptorPanel", &LControl::CreateFromDescriptor<LPanel>},
        {L"Framework.TextDescriptorPanel", &LControl::CreateFromDescriptor<TQTest::RecordingControl>},
    };
    StringArray names;
    // A repeated name is not a failure: the call still answers S_OK, and the second row is passed
    // over. The names argument is there because the call needs it; the test does not look at it.
    EXPECT_EQ(RegisterControlTypes(twice, *factory, names), S_OK);
    ControlCreateFunction kept = nullptr;
    factory->GetControlCreateFunction(L"Framework.TextDescriptorPanel", kept);
    // The two rows use different classes, so their functions differ and the kept one can be
    // nothing but the first.
    EXPECT_EQ(kept, twice[0].create);
}

TEST_F(FrameworkControlTypesTest, TheClassNameListHoldsTheFrameworkClassesInOrder) {
    const StringArray& names = harness.App().GetFrameworkClassNames();
    ASSERT_EQ(std::size(kExpectedClassNames), 39u);
    // Fatal, because the loop indexes the expected list by the position in the actual one.
    ASSERT_EQ(names.GetCount(), std::size(kExpectedClassNames));
    int panels = 0;
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        EXPECT_EQ(*names.GetAt(i), WString(kExpectedClassNames[i].second)) << "entry " << i;
        // The comparison adds 1 or 0. "LPanel" is expected from row 12 and again from row 44, so
        // the total is 2: the list is not freed of duplicates.
        panels += *names.GetAt(i) == WString(L"LPanel");
        for (const wchar_t* editorClass : kEditorClasses)
            EXPECT_NE(*names.GetAt(i), WString(editorClass));
    }
    EXPECT_EQ(panels, 2);
    // Each joins the list on its row.
    const std::span<const FrameworkControlType> table = GetFrameworkControlTypes();
    std::vector<std::pair<int, std::wstring>> listed;
    for (size_t i = 0; i < table.size(); ++i) {
        // A row without a listed name adds nothing to the list. Row 3, for example, makes an
        // LListBox, but the class is listed by row 4, so the position in the list follows the
        // listing row and not the first row that makes the class.
        if (table[i].listedClassName)
            listed.emplace_back(kExpectedRows[i].number, table[i].listedClassName);
    }
    std::vector<std::pair<int, std::wstring>> expected;
    for (const auto& [row, name] : kExpectedClassNames)
        expected.emplace_back(row, name);
    // Comparing the pairs whole checks the names, their rows and their order at once. The loop
    // above read the list the application built; this reads the table it is built from.
    EXPECT_EQ(listed, expected);
}

TEST_F(FrameworkControlTypesTest, AnApplicationRegistrationOfAFrameworkNameAfterStartUpLoses) {
    // SetUp has run start-up, so the factory already holds this name and the later registration
    // has no effect. An application that wants a class of its own needs a type name the framework
    // does not use.
    harness.Register<TQTest::RecordingControl>(L"Framework.Button");
    const RCPtr<LControl> button = Make(L"Framework.Button");
    ASSERT_TRUE(button);
    // Had the later registration won, the control would be a RecordingControl and the exact check
    // would fail.
    EXPECT_TRUE(IsExactly<LButton>(*button));
}

TEST_F(FrameworkControlTypesTest, AnUnknownNameIsTheFactorysError) {
    // Make closes its capture and throws again, so the message that arrives here is the factory's
    // own.
    const std::string what =
        Testing::MessageOf<std::runtime_error>([&] { Make(L"Framework.NoSuchControl"); });
    // Just the beginning is compared, which pins the kind of error and the function that raised it
    // and leaves the rest of the wording free.
    EXPECT_TRUE(Testing::StartsWith(what, "Runtime Error : TQ::LControlFactory::GetControlCreateFunction"))
        << what;
}

// --- The creation protocol ------------------------------------------------------------------------------

// What the protocol's steps saw, in order, across a tree.
std::vector<std::string> g_protocolLog;

// A control that writes a line "name:step" for each protocol step and can be told to fail or throw
// at one of them. The control is constructed inside the creation call, where a test cannot reach
// it before the steps run, so its switches are static and apply to each control of this class,
// children included.
class ProtocolControl : public TQTest::RecordingControl {
public:
    // Hands the base the address of the shared counter, which goes up as a control is destroyed.
    // The counter is static, so it can still be read after the control has gone.
    ProtocolControl(const RCPtr<LControl>& parent, const WString& name)
        : RecordingControl(parent, name, &destroyedCount) {}

    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override {
        // The line is written before the base applies anything, so it shows how the control stood
        // on entry: found by its name among the parent's children, having a parent that does not
        // list it yet, or having no parent. The middle form would appear if the protocol attached
        // the control after this step.
        const LControl* parent = GetParent().Get();
        Log(parent && parent->FindChildByName(GetName()).Get() == this ? "apply(child of parent)"
            : parent                                                   ? "apply(not yet a child)"
                                                                       : "apply");
        return Step(kApply, RecordingControl::ApplyDescriptor(descriptor));
    }
    HRESULT CreateSubControls(const RCPtr<LControlDescriptor>& descriptor) override {
        // The base goes first here, unlike in the other steps, so that the count includes the
        // children it makes. Their own lines therefore stand before this one in the log.
        const HRESULT result = RecordingControl::CreateSubControls(descriptor);
        Log("children(" + std::to_string(GetChildren().GetCount()) + ")");
        return Step(kChildren, result);
    }
    HRESULT Initialize() override {
        // Writes out the created flag, so a flag set too early would change the line and fail the
        // comparison of the log.
        Log(IsCreated() ? "initialize(created)" : "initialize");
        return Step(kInitialize, RecordingControl::Initialize());
    }
    HRESULT OnCreated() override {
        // The flag is expected to be unset even in this last step, since the protocol sets it
        // after the step returns.
        Log(IsCreated() ? "on-created(created)" : "on-created");
        return Step(kOnCreated, RecordingControl::OnCreated());
    }

    // The value kNone matches no step, so with both switches at it a creation runs undisturbed.
    enum StepIndex { kApply, kChildren, kInitialize, kOnCreated, kNone };
    // Which step answers failing, and which throws.
    static inline StepIndex failing = kNone;
    static inline StepIndex throwing = kNone;
    // The fixture does not reset this counter; a test that reads it has to set it to 0 first.
    static inline int destroyedCount = 0;

private:
    // The caller's argument runs the base's step before this function is entered, so the work is
    // done and the line is logged even when the answer is then replaced by a failure or an
    // exception. If both switches name the same step, the exception wins.
    HRESULT Step(StepIndex step, HRESULT result) {
        if (step == throwing)
            throw std::runtime_error("step failed");
        return step == failing ? E_FAIL : result;
    }
    void Log(const std::string& what) { g_protocolLog.push_back(GetName().ToStdString() + ":" + what); }
};

// Throws after its LControl base is complete. C++ then destroys that base while unwinding, but
// does not run a destructor for ThrowingControl itself.
class ThrowingControl : public LControl {
public:
    ThrowingControl(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {
        throw std::runtime_error("no room");
    }
};

// Adds to the started application the logging control type and a parent that stands outside the
// factory. The log and the switches are shared by the whole process, so they are set to a known
// state for each test.
class CreationProtocolTest : public FrameworkControlTypesTest {
protected:
    void SetUp() override {
        FrameworkControlTypesTest::SetUp();
        g_protocolLog.clear();
        ProtocolControl::failing = ProtocolControl::kNone;
        ProtocolControl::throwing = ProtocolControl::kNone;
        // Needed for the children: a test makes the outer control directly through
        // CreateFromDescriptor, but the child in its descriptor is known by type name and found
        // through the factory.
        harness.Register<ProtocolControl>(L"Test.Protocol");
        parent = TQTest::MakeRecordingControl(nullptr, L"parent");
    }
    void TearDown() override {
        // Put back here too, because a test may end with a switch still set, as the one with the
        // throwing step does.
        ProtocolControl::failing = ProtocolControl::kNone;
        ProtocolControl::throwing = ProtocolControl::kNone;
        parent->ReleaseReferences();
        FrameworkControlTypesTest::TearDown();
    }
    // A descriptor of "Test.Protocol" named name with one child "inner".
    static RCPtr<LControlDescriptor> WithChild(const wchar_t* name) {
        RCPtr<LControlDescriptor> outer = DescriptorOf(L"Test.Protocol", name);
        // The child uses the same logging class as its owner, so both write to one log and both
        // obey the same switches.
        RCPtr<LControlDescriptor> inner = LControlDescriptor::Create(L"Test.Protocol", L"inner", outer.Get());
        inner->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
        // Makes the child part of the outer descriptor, which is where the step that creates
        // sub-controls finds it. The outer control then logs "children(1)" and the inner one
        // "children(0)".
        outer->AddSubControl(inner);
        return outer;
    }

    RCPtr<TQTest::RecordingControl> parent;
};

TEST_F(CreationProtocolTest, StepsRunInOrderAttachedFirstAndCreatedLast) {
    RCPtr<LControl> out;
    // Calls the template directly, without the factory, so the log holds the steps of the protocol
    // and nothing of a type lookup for the outer control.
    LControl::CreateFromDescriptor<ProtocolControl>(out, parent.Get(), WithChild(L"outer"));
    ASSERT_TRUE(out);
    // The inner control runs all four of its steps inside the outer one's second step, so its
    // lines stand between "outer:apply" and "outer:children(1)". A parent can therefore count on
    // finished children when its Initialize runs. No line carries "(created)", so the flag below
    // was set after the last step.
    EXPECT_EQ(g_protocolLog, (std::vector<std::string>{
                                 "outer:apply(child of parent)",
                                 "inner:apply(child of parent)",
                                 "inner:children(0)",
                                 "inner:initialize",
                                 "inner:on-created",
                                 "outer:children(1)",
                                 "outer:initialize",
                                 "outer:on-created",
                             }));
    EXPECT_TRUE(out->IsCreated());
    EXPECT_EQ(out->GetParent().Get(), parent.Get());
    EXPECT_EQ(out->GetName(), WString(L"outer"));
}

TEST_F(CreationProtocolTest, WithoutAParentTheControlStandsAlone) {
    RCPtr<LControl> out;
    LControl::CreateFromDescriptor<ProtocolControl>(out, nullptr, DescriptorOf(L"Test.Protocol", L"alone"));
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->GetParent());
    // The bare form without a bracket is written when there is no parent at all.
    EXPECT_EQ(g_protocolLog.front(), "alone:apply");
}

TEST_F(CreationProtocolTest, ADescriptorWithoutAnIdentifierGivesTheEmptyName) {
    const RCPtr<LControlDescriptor> anonymous(new LControlDescriptor(L"Test.Protocol", L"ignored", L"", L""));
    // Secures the premise of the test: the descriptor was given the name "ignored" yet has no
    // identifier, and the control's name comes from the identifier.
    ASSERT_FALSE(anonymous->GetIdentifier());
    RCPtr<LControl> out;
    LControl::CreateFromDescriptor<ProtocolControl>(out, nullptr, anonymous);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->GetName().IsEmpty());
}

TEST_F(CreationProtocolTest, AFailingStepIsLoggedAndTheControlKept) {
    // Pairs the switch with the name the log output is expected to use for that step.
    const struct {
        ProtocolControl::StepIndex step;
        const char* name;
    } cases[] = {{ProtocolControl::kApply, "ApplyDescriptor"},
                 {ProtocolControl::kChildren, "CreateSubControls"},
                 {ProtocolControl::kInitialize, "Initialize"},
                 {ProtocolControl::kOnCreated, "OnCreated"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The log is global, so without this the last line checked below could come from the case
        // before.
        g_protocolLog.clear();
        ProtocolControl::failing = row.step;
        RCPtr<LControl> out;
        testing::internal::CaptureStderr();
        // The switch is static, so the child fails at the same step as its owner. A failing answer
        // does not stop either of them.
        LControl::CreateFromDescriptor<ProtocolControl>(out, nullptr, WithChild(L"failing"));
        // Closes the capture before the first assertion, so a failing check cannot leave it open
        // for the next case.
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(out);
        // A failed step costs nothing but a line of output: the control is handed out and even
        // marked as created. Code that needs to know of the failure cannot learn it from the flag.
        EXPECT_TRUE(out->IsCreated());
        // Holds in the last case as well, because the control writes its line before the failing
        // answer is given.
        EXPECT_EQ(g_protocolLog.back(), "failing:on-created") << "the steps after it ran";
        // One line for the control, one for its child, which failed likewise.
        EXPECT_NE(said.find("ProtocolControl \"failing\": " + std::string(row.name) + " answered 0x80004005"),
                  std::string::npos)
            << said;
        // The value in the check above, 0x80004005, is E_FAIL, which the switch gives in place of
        // the base's answer. The child's line is matched by its name and step alone.
        EXPECT_NE(said.find("\"inner\": " + std::string(row.name)), std::string::npos) << said;
    }
    // The last case left the switch at kOnCreated, which would make this clean run fail there and
    // write output.
    ProtocolControl::failing = ProtocolControl::kNone;
    testing::internal::CaptureStderr();
    RCPtr<LControl> out;
    LControl::CreateFromDescriptor<ProtocolControl>(out, nullptr, WithChild(L"clean"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a clean creation says nothing";
}

TEST_F(CreationProtocolTest, AThrowingConstructorFreesTheControlAndReachesTheCaller) {
    harness.Register<ThrowingControl>(L"Test.Throwing");
    // Goes through the factory, so the exception has to pass through both the creation call and
    // the factory to arrive here.
    EXPECT_THROW(harness.Factory().CreateControl(DescriptorOf(L"Test.Throwing"), parent.Get()),
                 std::runtime_error);
    // The constructor threw before there was a control to attach, so the parent has no half-made
    // child.
    EXPECT_EQ(parent->GetChildren().GetCount(), 0u);
}

TEST_F(CreationProtocolTest, AThrowingStepLeavesTheProtocolAndReachesTheCaller) {
    // Picks a middle step: by then the control exists and has been attached to its parent, if it
    // has one, but is not yet marked as created.
    ProtocolControl::throwing = ProtocolControl::kInitialize;
    // Starts the count afresh, since controls from other tests of this class in the same process
    // have been counted too. The descriptor used below has no child, so a single control can be
    // counted.
    ProtocolControl::destroyedCount = 0;
    RCPtr<LControl> out;
    EXPECT_THROW(
        LControl::CreateFromDescriptor<ProtocolControl>(out, nullptr, DescriptorOf(L"Test.Protocol")),
        std::runtime_error);
    // A failing answer still hands the control out, whereas an exception leaves the caller's
    // pointer empty.
    EXPECT_FALSE(out) << "nothing is handed out";
    EXPECT_EQ(ProtocolControl::destroyedCount, 1) << "without a parent, the local reference was the only one";

    // The same exception with a parent. The control was attached before its first step, so the
    // parent's list holds a second reference that unwinding does not release.
    EXPECT_THROW(LControl::CreateFromDescriptor<ProtocolControl>(out, parent.Get(),
                                                                 DescriptorOf(L"Test.Protocol", L"held")),
                 std::runtime_error);
    EXPECT_FALSE(out);
    // Still 1 from the first control: this one has not been destroyed.
    EXPECT_EQ(ProtocolControl::destroyedCount, 1);
    ASSERT_EQ(parent->GetChildren().GetCount(), 1u) << "the parent still holds it";
    // A thrown step leaves a child that is in the tree but not created, so code walking the
    // children of a parent after such an exception can meet one.
    EXPECT_FALSE(parent->GetChildren().GetAt(0)->IsCreated());
    // The line is written before the step throws, and no "held:on-created" follows, so the
    // exception skipped the remaining step.
    EXPECT_EQ(g_protocolLog.back(), "held:initialize");
}

} // namespace
} // namespace TQ
