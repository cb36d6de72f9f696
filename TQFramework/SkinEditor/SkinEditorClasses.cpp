#include "TQFramework/SkinEditor/SkinEditorClasses.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "TQFramework/SkinEditor/ColorizerEditPanel.h"
#include "TQFramework/SkinEditor/ControlEditStringPropertyPanel.h"
#include "TQFramework/SkinEditor/EditLookListDlg.h"
#include "TQFramework/SkinEditor/FontSelectionPanel.h"
#include "TQFramework/SkinEditor/LookEditPanel.h"
#include "TQFramework/SkinEditor/NonClientListEditPanel.h"
#include "TQFramework/SkinEditor/PartEditPanel.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"

namespace TQ {

namespace {

template <class T>
constexpr ControlCreateFunction kCreate = &LControl::CreateFromDescriptor<T>;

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
};

} // namespace

std::span<const SkinEditorClass> GetSkinEditorClasses() {
    return kSkinEditorClasses;
}

void InstallSkinEditor() {
    AssertUIThread();
    std::vector<SkinEditorHooks::Creator>& creators = GetSkinEditorHooks().creators;
    for (const SkinEditorClass& row : kSkinEditorClasses) {
        const WString className(row.className);
        bool replaced = false;
        for (SkinEditorHooks::Creator& creator : creators) {
            if (creator.className == className) {
                creator.create = row.create;
                replaced = true;
            }
        }
        if (!replaced)
            creators.push_back({className, row.create});
    }
}

} // namespace TQ
