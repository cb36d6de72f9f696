/*
 * Ties the skin editor's classes to the framework through two constant tables and a set of
 * callbacks. InstallSkinEditor walks the class table and stores a creator per class name in the
 * shared SkinEditorHooks object, then points the remaining hooks at the functions here. From then
 * on control runs the other way: the framework calls the hooks, and they reach the application
 * editor through LAppEditDlg's static functions. GetSkinEditorClasses hands out the same table, so
 * creators and binding tables come from one list. The hooks hold plain function pointers, and the
 * functions here keep no state of their own.
 */
#include "TQFramework/SkinEditor/SkinEditorClasses.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"
#include "TQFramework/SkinEditor/AppChildrenPanel.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinEditor/AppSkinsPanel.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "TQFramework/SkinEditor/ColorizerEditPanel.h"
#include "TQFramework/SkinEditor/ControlEditDlg.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/EditLookListDlg.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/LooksAsLoaded.h"
#include "TQFramework/SkinEditor/NonClientListEditPanel.h"
#include "TQFramework/SkinEditor/PartEditPanel.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <string>

namespace TQ {

namespace {

// The address of CreateFromDescriptor instantiated for T, as a constant, so that the class table
// below can be constexpr. Rows naming the same T get the same pointer.
template <class T>
constexpr ControlCreateFunction kCreate = &LControl::CreateFromDescriptor<T>;

// What the application edit dialog finds by name (it works on without any).
constexpr ChildBinding kAppEditDlgChildren[] = {
    BindChild<LMainMenu>(L"mainMenu", "TQ::LMainMenu", BindingNeed::Required),
    BindChild<LFontSelectionPanel>(L"panelFont", "TQ::LFontSelectionPanel", BindingNeed::Required,
                                   L"panelSkinAndFont"),
    BindChild<LAppSkinsPanel>(L"panelSkins", "TQ::LAppSkinsPanel", BindingNeed::Required,
                              L"panelSkinAndFont"),
    BindChild<LControlEditStringPropertyPanel>(L"panelStringTable", "TQ::LControlEditStringPropertyPanel",
                                               BindingNeed::Required),
    BindChild<LAppChildrenPanel>(L"panelAppChildren", "TQ::LAppChildrenPanel", BindingNeed::Required),
    BindChild<LTextBox>(L"textBox", "TQ::LTextBox", BindingNeed::Required, L"panelAppName"),
};
// Static storage: the function below returns a reference to this table, which therefore stays
// valid for the whole run.
constexpr BindingTable kAppEditDlgBindings("TQ::LAppEditDlg", kAppEditDlgChildren);

// A row stores a function returning its table, not the table itself. The other classes supply a
// static member for this; LAppEditDlg's table is defined here, so this free function fills its
// row.
const BindingTable& GetAppEditDlgBindingTable() {
    return kAppEditDlgBindings;
}

// The skin-editor hooks' answers: the editor's windows, opening the
// application editor, and asking it to close.
bool IsEditorWindow(const LRootWindow& window) {
    // May be null for a window without a root control; the casts below then give null too and the
    // answer is false.
    const LControl* root = window.GetRootControl().Get();
    return dynamic_cast<const LAppEditDlg*>(root) != nullptr ||
           dynamic_cast<const LControlEditDlg*>(root) != nullptr;
}

// Reports failure only as a debug line, whether OpenAppEditor returns an empty result or throws a
// std::exception, because the hook has no return value to carry it.
void OpenAppEditorOnRequest() {
    // A request that cannot be served (a broken editor skin) must not end
    // the program's main loop.
    try {
        if (!LAppEditDlg::OpenAppEditor())
            DebugLog("The skin editor could not open its application edit dialog.");
    } catch (const std::exception& error) {
        DebugLog(std::string("The skin editor could not open its application edit dialog: ") + error.what());
    }
}

// Matches the window by identity, not by type: its root control must be the very dialog
// GetOpenAppEditor returns. A window rooted in another LAppEditDlg, or in a control edit dialog,
// gets NoAppEditor and is not asked to close.
SkinEditorHooks::CloseAnswer AskAppEditorToClose(LRootWindow& window) {
    // This local reference keeps the dialog alive until RequestClose has returned, even if closing
    // releases the other references to it.
    const RCPtr<LAppEditDlg> open = LAppEditDlg::GetOpenAppEditor();
    // A closed dialog's hidden window is no editor to ask.
    if (!open || window.GetRootControl().Get() != static_cast<LControl*>(open.Get()))
        return SkinEditorHooks::CloseAnswer::NoAppEditor;
    // A false result means the dialog stays open, which the caller must be able to tell from there
    // being no editor at all.
    return open->RequestClose() ? SkinEditorHooks::CloseAnswer::Closed
                                : SkinEditorHooks::CloseAnswer::Refused;
}

// The application hands "NID_OPEN_APP_EDITOR_REQ" of its "application"
// centre to its receiver, which opens the editor through the hooks.
void RouteOpenRequest(LFrameworkApp& app) {
    // Without an application centre nothing is registered and start-up carries on.
    if (const RCPtr<LNotificationCenter>& center = app.GetNotificationRuntime().GetApplicationCenter())
        app.GetNotificationClient()->RegisterNotification(center.Get(), L"NID_OPEN_APP_EDITOR_REQ");
}

// A class may have several rows, as LSizeOrPositionPanel has three. Rows that share a class name
// must also share their create function, because InstallSkinEditor keeps one creator per class
// name and a later row would overwrite an earlier one. Their binding tables may differ: the
// position row names its own, while the two size rows use the same one.
constexpr SkinEditorClass kSkinEditorClasses[] = {
    {L"Framework.Skinning.DialogAddEditSkin", L"LAddEditAppSkinDlg", kCreate<LAddEditAppSkinDlg>,
     &LAddEditAppSkinDlg::GetBindingTable},
    {L"Framework.Skinning.DialogRenameSkin", L"LRenameSkinDlg", kCreate<LRenameSkinDlg>,
     &LRenameSkinDlg::GetBindingTable},
    // The font and placement panels of the layout page. The placement
    // panel's children differ by its kind: a position binds its own.
    {L"Framework.ControlEditorDialog.LayoutEditPanel.FontEditPanel", L"LFontSelectionPanel",
     kCreate<LFontSelectionPanel>, &LFontSelectionPanel::GetBindingTable},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.PositionPanel", L"LSizeOrPositionPanel",
     kCreate<LSizeOrPositionPanel>, &LSizeOrPositionPanel::GetPositionBindingTable},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.SizeToControlPanel", L"LSizeOrPositionPanel",
     kCreate<LSizeOrPositionPanel>, &LSizeOrPositionPanel::GetSizeBindingTable},
    {L"Framework.ControlEditorDialog.LayoutEditPanel.MinMaxSizeToControlPanel", L"LSizeOrPositionPanel",
     kCreate<LSizeOrPositionPanel>, &LSizeOrPositionPanel::GetSizeBindingTable},
    // The colour panels.
    {L"Framework.ControlEditorDialog.ColorSelectorPanel", L"LColorizerColorSelectorPanel",
     kCreate<LColorizerColorSelectorPanel>, &LColorizerColorSelectorPanel::GetBindingTable},
    {L"Framework.ColorizorPanel", L"LColorizerEditPanel", kCreate<LColorizerEditPanel>,
     &LColorizerEditPanel::GetBindingTable},

    // The entry, create-parameter, child control and look list dialogs.
    {L"Framework.Skinning.DialogAddEditStringTableEntry", L"LAddEditStringTableEntryDlg",
     kCreate<LAddEditStringTableEntryDlg>, &LAddEditStringTableEntryDlg::GetBindingTable},
    {L"Framework.Skinning.DialogAddEditCreateParam", L"LAddEditCreateParamEntryDlg",
     kCreate<LAddEditCreateParamEntryDlg>, &LAddEditCreateParamEntryDlg::GetBindingTable},
    {L"Framework.Skinning.DialogAddEditChildControl", L"LAddEditControlDlg", kCreate<LAddEditControlDlg>,
     &LAddEditControlDlg::GetBindingTable},
    {L"Framework.Skinning.DialogEditLookList", L"LEditLookListDlg", kCreate<LEditLookListDlg>,
     &LEditLookListDlg::GetBindingTable},

    // The editors of a look and of the visual parts and non-client list it
    // is made of.
    {L"Framework.PartPanel", L"LPartEditPanel", kCreate<LPartEditPanel>, &LPartEditPanel::GetBindingTable},
    {L"Framework.NonClientListPanel", L"LNonClientListEditPanel", kCreate<LNonClientListEditPanel>,
     &LNonClientListEditPanel::GetBindingTable},
    {L"Framework.LookEditorPanel", L"LLookEditPanel", kCreate<LLookEditPanel>,
     &LLookEditPanel::GetBindingTable},
    {L"Framework.ControlEditorDialog.LookEditorPanel", L"LLookEditPanel", kCreate<LLookEditPanel>,
     &LLookEditPanel::GetBindingTable},

    // The children, string-table and create-parameter pages: one class,
    // whose children say which it is.
    {L"Framework.ControlEditorDialog.ChildViewPanel", L"LControlEditStringPropertyPanel",
     kCreate<LControlEditStringPropertyPanel>, &LControlEditStringPropertyPanel::GetChildrenBindingTable},
    {L"Framework.ControlEditorDialog.StringEditPanel", L"LControlEditStringPropertyPanel",
     kCreate<LControlEditStringPropertyPanel>, &LControlEditStringPropertyPanel::GetStringTableBindingTable},
    {L"Framework.ControlEditorDialog.CreateParamsEditPanel", L"LControlEditStringPropertyPanel",
     kCreate<LControlEditStringPropertyPanel>, &LControlEditStringPropertyPanel::GetCreateParamBindingTable},

    // The application edit dialog and its skins and top-level controls pages.
    {L"Framework.Skinning.DialogAppSkinEditor", L"LAppEditDlg", kCreate<LAppEditDlg>,
     &GetAppEditDlgBindingTable},
    {L"Framework.DiaplogAppSkinEditor.SkinsPanel", L"LAppSkinsPanel", kCreate<LAppSkinsPanel>,
     &LAppSkinsPanel::GetBindingTable},
    {L"Framework.AppChildrenPanel", L"LAppChildrenPanel", kCreate<LAppChildrenPanel>,
     &LAppChildrenPanel::GetBindingTable},

    // The control edit dialog, one window per edited control.
    {L"Framework.Skinning.ControlEditorDialog", L"LControlEditDlg", kCreate<LControlEditDlg>,
     &LControlEditDlg::GetBindingTable},
};

} // namespace

std::span<const SkinEditorClass> GetSkinEditorClasses() {
    // The span views the static array without copying it, so callers may keep it for the whole
    // run.
    return kSkinEditorClasses;
}

// Works by class name, not by type name. Starting from an empty creator list, the 23 rows leave 18
// entries, since the repeated rows of three classes find the entry their first row added.
void InstallSkinEditor() {
    // The hooks are changed below without a lock, so this must stay on the user-interface thread.
    AssertUIThread();
    // A reference to the hooks' own vector: the changes below take effect there directly, with
    // nothing to store back.
    std::vector<SkinEditorHooks::Creator>& creators = GetSkinEditorHooks().creators;
    for (const SkinEditorClass& row : kSkinEditorClasses) {
        // Made into a WString so that the comparison below is by text; two wchar_t pointers would
        // compare by address.
        const WString className(row.className);
        bool replaced = false;
        // Runs to the end without stopping at a match, so every entry already carrying this name
        // gets the new creator.
        for (SkinEditorHooks::Creator& creator : creators) {
            if (creator.className == className) {
                creator.create = row.create;
                replaced = true;
            }
        }
        // Appending waits until the inner loop is over, because push_back may reallocate the
        // vector and invalidate the iterators that loop uses.
        if (!replaced)
            creators.push_back({className, row.create});
    }
    SkinEditorHooks& hooks = GetSkinEditorHooks();
    // Each hook is a single pointer, so these assignments replace whatever was set before, and a
    // repeated call stores the same values.
    hooks.isEditorWindow = &IsEditorWindow;
    hooks.openAppEditor = &OpenAppEditorOnRequest;
    hooks.askAppEditorToClose = &AskAppEditorToClose;
    // Only stored here; the registration for the open request happens when the framework calls
    // this hook with its application.
    hooks.applicationStarted = &RouteOpenRequest;
    hooks.skinsLoaded = &LooksAsLoaded::Remember;
}

} // namespace TQ
