/*
 * Ties type names to the functions that create their controls, in one constant table, and feeds
 * that table to a control factory. InstallFrameworkControlTypes hands the framework application a
 * function pointer; when start-up calls it, RegisterFrameworkControlTypes passes the table to
 * RegisterControlTypes, which registers the rows in order and collects the listed class names.
 * Rows made with kCreate lead straight to a framework class. Rows made with kEditor go through
 * CreateThroughSkinEditor, which asks the skin-editor hooks for a creator each time a control is
 * wanted, so the table stays the same whether or not an editor is loaded.
 */
#include "TQFramework/Controls/FrameworkControlTypes.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"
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
#include "TQFramework/System/DebugOutput.h"

namespace TQ {

namespace {

// Shortens a table row to its class: kCreate<LButton> is the address of
// LControl::CreateFromDescriptor<LButton>. The address is a compile-time constant, which lets the
// table below be constexpr. Rows of the same class hold the same pointer, so the create function
// does not tell under which type name a control was asked for; that has to come from the
// descriptor.
template <class T>
constexpr ControlCreateFunction kCreate = &LControl::CreateFromDescriptor<T>;

// The skin editor's classes. Their library sits above this one and hands its
// creators to the skin-editor hooks; their names are registered here all the
// same, in table order, so that no later registration takes them.
constexpr wchar_t kAppEditDlg[] = L"LAppEditDlg";
// Like the others in this group, a named array because it becomes a template argument of kEditor:
// a string literal cannot be one, an array with static storage can. The text is also what
// FindCreator is asked for, so changing a spelling here asks the hooks for another class.
constexpr wchar_t kControlEditDlg[] = L"LControlEditDlg";
// Serves two type names, Framework.LookEditorPanel and
// Framework.ControlEditorDialog.LookEditorPanel, so the creator found for it receives descriptors
// of both.
constexpr wchar_t kLookEditPanel[] = L"LLookEditPanel";
constexpr wchar_t kPartEditPanel[] = L"LPartEditPanel";
constexpr wchar_t kNonClientListEditPanel[] = L"LNonClientListEditPanel";
constexpr wchar_t kFontSelectionPanel[] = L"LFontSelectionPanel";
// Serves three rows: the MinMaxSizeToControlPanel, PositionPanel and SizeToControlPanel names
// under Framework.ControlEditorDialog.LayoutEditPanel. All three hold the same function pointer,
// and only the descriptor tells which was meant.
constexpr wchar_t kSizeOrPositionPanel[] = L"LSizeOrPositionPanel";
// Spelled "Colorizer" here and "Colorizor" in its row, Framework.ColorizorPanel. The two strings
// go to different lookups, this one to the hooks and the type name to the factory, so they need
// not agree and neither can be respelled to match the other without breaking its own lookup.
constexpr wchar_t kColorizerEditPanel[] = L"LColorizerEditPanel";
constexpr wchar_t kColorizerColorSelectorPanel[] = L"LColorizerColorSelectorPanel";
// Shared by the ChildViewPanel, StringEditPanel and CreateParamsEditPanel rows of
// Framework.ControlEditorDialog.
constexpr wchar_t kControlEditStringPropertyPanel[] = L"LControlEditStringPropertyPanel";
constexpr wchar_t kAddEditStringTableEntryDlg[] = L"LAddEditStringTableEntryDlg";
constexpr wchar_t kAddEditCreateParamEntryDlg[] = L"LAddEditCreateParamEntryDlg";
constexpr wchar_t kAddEditControlDlg[] = L"LAddEditControlDlg";
constexpr wchar_t kAppSkinsPanel[] = L"LAppSkinsPanel";
constexpr wchar_t kAppChildrenPanel[] = L"LAppChildrenPanel";
constexpr wchar_t kAddEditAppSkinDlg[] = L"LAddEditAppSkinDlg";
constexpr wchar_t kEditLookListDlg[] = L"LEditLookListDlg";
// Used by the last row of the table, so its type name is registered only when no row before it
// failed.
constexpr wchar_t kRenameSkinDlg[] = L"LRenameSkinDlg";

// The create function of the skin editor's class className: the creator its
// library put into the hooks, looked up at each creation (the library may
// come after start-up). Without one, nothing is made and the log says why.
RCPtr<LControl>& CreateThroughSkinEditor(const wchar_t* className, RCPtr<LControl>& out, LControl* parent,
                                         const RCPtr<LControlDescriptor>& descriptor) {
    // A found creator takes over completely: it gets the caller's own out, parent and descriptor,
    // and its result is returned as it is. Nothing is remembered between calls, so a creator that
    // appears after one failed attempt is used by the next.
    if (const ControlCreateFunction create = GetSkinEditorHooks().FindCreator(WString(className)))
        return create(out, parent, descriptor);
    // The descriptor may be null here. Both names are then empty, and the message below still
    // names the class that was wanted.
    const WString typeName = descriptor ? descriptor->GetClassName() : WString();
    const WString name = descriptor ? descriptor->GetName() : WString();
    // The arguments follow the order of the placeholders: type name, control name, editor class. A
    // descriptor of class Framework.PartPanel named "part" is logged as "Framework.PartPanel"
    // ("part") being the skin editor's LPartEditPanel. The type name matters because several rows
    // can lead to one editor class.
    DebugLog(WString::Format(L"\"%ls\" (\"%ls\") is the skin editor's %ls, and no skin editor is loaded: "
                             L"no control made",
                             typeName.GetString(), name.GetString(), className)
                 .View());
    // Clears whatever the caller's pointer held before, so that an older control is not mistaken
    // for the one asked for. A null out is the sole sign of failure, as the signature has no
    // result code.
    out = nullptr;
    return out;
}

// Gives each class name a function of its own with the signature of a ControlCreateFunction. A
// plain function pointer carries no extra data, so the name travels in the template argument, and
// the common work stays in the one function that is not a template.
template <const wchar_t* kClassName>
RCPtr<LControl>& CreateEditorControl(RCPtr<LControl>& out, LControl* parent,
                                     const RCPtr<LControlDescriptor>& descriptor) {
    return CreateThroughSkinEditor(kClassName, out, parent, descriptor);
}

// The counterpart of kCreate for the editor's rows. It takes the address of the wrapper, not of
// the editor's creator, which lets the table be built at compile time with no reference to the
// editor's classes.
template <const wchar_t* kClassName>
constexpr ControlCreateFunction kEditor = &CreateEditorControl<kClassName>;

// The names the descriptors use, in registration order. Many names share a
// class (the descriptor gives each its looks, children and parameters); the
// editor's dialogs and panels are built of framework classes under names of
// their own. The spellings are the descriptors' ("Diaplog", "Gardient",
// "Colorizor"), and a few names come twice.
constexpr FrameworkControlType kFrameworkControlTypes[] = {
    {L"Framework.Button", kCreate<LButton>, L"LButton"},
    {L"Framework.OverlayButton", kCreate<LListBoxItem>},
    {L"Framework.ListBox", kCreate<LListBox>},
    {L"Framework.listboxNoScroll", kCreate<LListBox>, L"LListBox"},
    {L"Framework.ListBoxItem", kCreate<LListBoxItem>, L"LListBoxItem"},
    {L"Framework.CheckedListBox", kCreate<LCheckedListBox>},
    {L"Framework.ListBoxWithIcons", kCreate<LCheckedListBox>, L"LCheckedListBox"},
    {L"Framework.CheckedListBoxItem", kCreate<LCheckedListBoxItem>},
    {L"Framework.ListBoxItemWithIcons", kCreate<LCheckedListBoxItem>, L"LCheckedListBoxItem"},
    {L"Framework.listbox2ColumnSortable", kCreate<LMultiColumnListBox>, L"LMultiColumnListBox"},
    {L"Framework.ScrollBar", kCreate<LScrollbar>, L"LScrollbar"},
    {L"Framework.ScrollChannel", kCreate<LPanel>, L"LPanel"},
    {L"Framework.ComboBox", kCreate<LComboBox>},
    {L"Framework.ComboTextBox", kCreate<LComboBox>, L"LComboBox"},
    {L"Framework.ComboView", kCreate<LComboView>, L"LComboView"},
    {L"Framework.CheckedComboBox", kCreate<LCheckedComboBox>},
    {L"Framework.ComboBoxWithIcons", kCreate<LCheckedComboBox>, L"LCheckedComboBox"},
    {L"Framework.ComboSlider", kCreate<LComboSlider>, L"LComboSlider"},
    {L"Framework.Slider", kCreate<LSlider>, L"LSlider"},
    {L"Framework.CenteredSlider", kCreate<LCenteredSlider>, L"LCenteredSlider"},
    {L"Framework.Knob", kCreate<LKnob>, L"LKnob"},
    {L"Framework.TabControl", kCreate<LTabControl>, L"LTabControl"},
    {L"Framework.Label", kCreate<LLabel>, L"LLabel"},
    {L"Framework.TextBox", kCreate<LTextBox>, L"LTextBox"},
    {L"Framework.NumericUpDown", kCreate<LNumericUpDown>, L"LNumericUpDown"},
    {L"Framework.ToolTip", kCreate<LToolTip>, L"LToolTip"},
    {L"Framework.PopupMenu", kCreate<LPopupMenu>, L"LPopupMenu"},
    {L"Framework.MenuItem", kCreate<LMenuListBoxItem>, L"LMenuListBoxItem"},
    {L"Framework.ComboMenu", kCreate<LComboMenu>, L"LComboMenu"},
    {L"Framework.MainMenu", kCreate<LMainMenu>, L"LMainMenu"},
    {L"Framework.FileDropper", kCreate<LFileDropper>, L"LFileDropper"},
    {L"Framework.StatusBar", kCreate<LStatusBar>, L"LStatusBar"},
    {L"Framework.SplitterH", kCreate<LSplitterH>, L"LSplitterH"},
    {L"Framework.SplitterV", kCreate<LSplitterV>, L"LSplitterV"},
    {L"Framework.LevelMeter", kCreate<LLevelMeter>, L"LLevelMeter"},
    {L"Framework.ProgressBar", kCreate<LProgressBar>, L"LProgressBar"},
    {L"Framework.TreeView", kCreate<LTreeView>, L"LTreeView"},
    {L"Framework.TreeViewItem", kCreate<LTreeViewItem>, L"LTreeViewItem"},
    {L"Framework.Dropper", kCreate<LDropper>, L"LDropper"},
    {L"Framework.ScrollView", kCreate<LScrollView>, L"LScrollView"},
    {L"Framework.Dialog", kCreate<LDialog>, L"LDialog"},
    {L"Framework.Panel", kCreate<LPanel>},
    {L"Framework.ComboSlider.DropDownPanel", kCreate<LPanel>},
    {L"Framework.CenteredSliderBounds", kCreate<LPanel>, L"LPanel"},
    {L"Framework.RadioButtonPanel", kCreate<LRadioButtonPanel>, L"LRadioButtonPanel"},
    {L"Framework.Graph", kCreate<LGraph>, L"LGraph"},
    {L"Framework.MultiStateButton", kCreate<LMultiStateButton>, L"LMultiStateButton"},
    {L"Framework.Skinning.DialogAppSkinEditor", kEditor<kAppEditDlg>},
    {L"Framework.Skinning.ControlEditorDialog", kEditor<kControlEditDlg>},
    {L"Framework.ControlEditorDialog.TabControl", kCreate<LTabControl>},
    {L"Framework.ControlEditorDialog.TabControl.ButtonHolder", kCreate<LScrollView>},
    {L"Framework.ControlEditorDialog.TabControl.PageHolder", kCreate<LScrollView>},
    {L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl", kCreate<LTabControl>},
    {L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.ButtonHolder", kCreate<LScrollView>},
    {L"Framework.ControlEditorDialog.LookListEditorPanel.TabControl.PageHolder", kCreate<LScrollView>},
    {L"Framework.LookEditorPanel", kEditor<kLookEditPanel>},
    {L"Framework.PartPanel", kEditor<kPartEditPanel>},
    {L"Framework.NonClientListPanel", kEditor<kNonClientListEditPanel>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", kEditor<kFontSelectionPanel>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel",
     kEditor<kSizeOrPositionPanel>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel", kEditor<kSizeOrPositionPanel>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlPanel", kEditor<kSizeOrPositionPanel>},
    {L"Framework.ListBox2ColumnSortableEditable", kCreate<LMultiColumnListBox>},
    {L"Framework.ListBox.NoScrollEditableText", kCreate<LListBox>},
    {L"Framework.EditableListBoxItem", kCreate<LListBoxItem>},
    {L"Framework.listboxNoScrollEditable", kCreate<LListBox>},
    {L"Framework.TextBoxEditableListBoxItem", kCreate<LListBoxItem>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel", kCreate<LScrollView>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.AppearancePanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.OrderPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.RelativeAbsolutePanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel.InheritsFromPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookListEditorPanel", kCreate<LScrollView>},
    {L"Framework.ControlEditorDialog.LookEditorPanel", kEditor<kLookEditPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.SizePanelEdit", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel.HeaderPanel",
     kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ImageSettingsEditPanel.SettingsPanel",
     kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.ClientPositionPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.NonClientListEditorPanel.DockingPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.TextDescriptorPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.OverrideLookEditorPanel", kCreate<LPanel>},
    {L"Framework.ColorizorPanel", kEditor<kColorizerEditPanel>},
    {L"Framework.ControlEditorDialog.ColorizorEditorPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.ColorSelectorPanel", kEditor<kColorizerColorSelectorPanel>},
    {L"Framework.ControlEditorDialog.ColorSelectorPanel.HexPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.ColorSelectorPanel.RGBEditPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.ClassEditPanel", kCreate<LScrollView>},
    {L"Framework.ControlEditorDialog.ChildViewPanel", kEditor<kControlEditStringPropertyPanel>},
    {L"Framework.ControlEditorDialog.StringEditPanel", kEditor<kControlEditStringPropertyPanel>},
    {L"Framework.ControlEditorDialog.CreateParamsEditPanel", kEditor<kControlEditStringPropertyPanel>},
    {L"Framework.Skinning.DialogAddEditStringTableEntry", kEditor<kAddEditStringTableEntryDlg>},
    {L"Framework.Skinning.DialogAddEditCreateParam", kEditor<kAddEditCreateParamEntryDlg>},
    {L"Framework.Skinning.DialogAddEditChildControl", kEditor<kAddEditControlDlg>},
    {L"Framework.ControlEditorDialog.ChildViewPanel.ChildViewMultiColumnListBox",
     kCreate<LMultiColumnListBox>},
    {L"Framework.ControlEditorDialog.LookListEditorPanel.AddRemoveSelectLookPanel", kCreate<LPanel>},
    {L"Framework.NonClientListPanel.DockedPartSelectionPanel", kCreate<LPanel>},
    {L"Framework.TextDescriptorPanel", kCreate<LPanel>},
    {L"Framework.ClientPositionPanel", kCreate<LPanel>},
    {L"Framework.NonClientListPanel.DockedPartSelectionPanel", kCreate<LPanel>},
    {L"Framework.TextDescriptorPanel", kCreate<LPanel>},
    {L"Framework.ColorizorPanel.HeaderPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.ColorizorEditorPanel.FillTypePanel", kCreate<LPanel>},
    {L"Framework.PartPanel.HeaderPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.ResizeTypePanel", kCreate<LPanel>},
    {L"Framework.NonClientListPanel.HeaderPanel", kCreate<LPanel>},
    {L"Framework.NonClientListPanel.HeaderPanel", kCreate<LPanel>},
    {L"Framework.TextDescriptorPanel.HeaderPanel", kCreate<LPanel>},
    {L"Framework.PartPanel.NameAndCollapseButtonPanel", kCreate<LPanel>},
    {L"Framework.NonClientListPanel.NameAndCollapseButtonPanel", kCreate<LPanel>},
    {L"Framework.DiaplogAppSkinEditor.SkinsPanel", kEditor<kAppSkinsPanel>},
    {L"Framework.AppChildrenPanel", kEditor<kAppChildrenPanel>},
    {L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnTextBoxEditable", kCreate<LMultiColumnListBox>},
    {L"Framework.Skinning.DialogAddEditSkin", kEditor<kAddEditAppSkinDlg>},
    {L"Framework.DialogAppSkinEditor.PanelAppName", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.PartEditorPanel.AlphaMaskHeaderPanel", kCreate<LPanel>},
    {L"Framework.ColorizorPanel.AlphaModPanel", kCreate<LPanel>},
    {L"Framework.Skinning.DialogEditLookList", kEditor<kEditLookListDlg>},
    {L"Framework.AppChildrenPanel.MultiColumnListBox2ndColumnComboBoxEditable", kCreate<LMultiColumnListBox>},
    {L"Framework.ListBox.NoScrollEditableComboBox", kCreate<LListBox>},
    {L"Framework.ComboBoxEditableListBoxItem", kCreate<LListBoxItem>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel", kCreate<LPanel>},
    {L"Framework.ControlEditorDialog.LookEditorPanel.ClientAreaDefinitionPanel.HeaderPanel", kCreate<LPanel>},
    {L"Framework.DialogAppSkinEditor.SkinAndFontPanel", kCreate<LPanel>},
    {L"Framework.Skinning.DialogRenameSkin", kEditor<kRenameSkinDlg>},
};

} // namespace

// The span looks into the constant table and copies nothing. The table lives as long as the
// program and is never changed, so callers may keep the span.
std::span<const FrameworkControlType> GetFrameworkControlTypes() {
    return kFrameworkControlTypes;
}

// Works on the rows it is given and is not tied to the framework's table. There is no rollback:
// when a row fails, the rows before it stay registered and their listed names stay in classNames.
// Names are appended to what classNames already holds, so running it twice on one list adds them
// again.
HRESULT RegisterControlTypes(std::span<const FrameworkControlType> types, LControlFactory& factory,
                             StringArray& classNames) {
    // Comes before the loop, so the thread is checked even for an empty span. The factory and the
    // list are changed below without a lock.
    AssertUIThread();
    for (const FrameworkControlType& type : types) {
        // Order matters because a name can occur twice.
        // Framework.ControlEditorDialog.ColorizorEditorPanel.XYValuesPanel, for example, is on two
        // rows, both creating an LPanel.
        const HRESULT result = factory.RegisterControlCreateFunction(WString(type.typeName), type.create);
        // Only negative results stop the loop; a positive one such as S_FALSE counts as success.
        // The factory therefore must not answer a repeated name with a failure, or the first
        // repeat in the table would leave all later rows unregistered.
        if (FAILED(result))
            return result;
        // Reached only after the row was registered, so a failed row adds no class name. The first
        // five rows of the table add LButton, nothing, nothing, LListBox and LListBoxItem, in that
        // order. LPanel is passed to Add twice, from the Framework.ScrollChannel and
        // Framework.CenteredSliderBounds rows.
        if (type.listedClassName)
            classNames.Add(WString(type.listedClassName));
    }
    // Also the answer for an empty span, and for rows that gave other non-negative results, which
    // are not passed on.
    return S_OK;
}

// Has just the two parameters that the start-up supplies, so that its address can serve as the
// registration function; the table is filled in here.
HRESULT RegisterFrameworkControlTypes(LControlFactory& factory, StringArray& classNames) {
    return RegisterControlTypes(GetFrameworkControlTypes(), factory, classNames);
}

void InstallFrameworkControlTypes() {
    // Hands over the address only. No factory is touched at this point, so this has to run before
    // the application's start-up reaches its registration step.
    LFrameworkApp::SetControlTypeRegistration(&RegisterFrameworkControlTypes);
}

} // namespace TQ
