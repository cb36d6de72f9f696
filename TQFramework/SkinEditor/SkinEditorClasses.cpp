#include "TQFramework/SkinEditor/SkinEditorClasses.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/SkinEditor/AddEditControlDlg.h"
#include "TQFramework/SkinEditor/AddEditCreateParamEntryDlg.h"
#include "TQFramework/SkinEditor/AddEditStringTableEntryDlg.h"
#include "TQFramework/SkinEditor/EditLookListDlg.h"
#include "TQFramework/SkinEditor/RenameSkinDlg.h"

namespace TQ {

namespace {

template <class T>
constexpr ControlCreateFunction kCreate = &LControl::CreateFromDescriptor<T>;

constexpr SkinEditorClass kSkinEditorClasses[] = {
    {L"Framework.Skinning.DialogAddEditSkin", L"LAddEditAppSkinDlg", kCreate<LAddEditAppSkinDlg>,
     &LAddEditAppSkinDlg::GetBindingTable},
    {L"Framework.Skinning.DialogRenameSkin", L"LRenameSkinDlg", kCreate<LRenameSkinDlg>,
     &LRenameSkinDlg::GetBindingTable},

    // The entry, create-parameter, child control and look list dialogs.
    {L"Framework.Skinning.DialogAddEditStringTableEntry", L"LAddEditStringTableEntryDlg",
     kCreate<LAddEditStringTableEntryDlg>, &LAddEditStringTableEntryDlg::GetBindingTable},
    {L"Framework.Skinning.DialogAddEditCreateParam", L"LAddEditCreateParamEntryDlg",
     kCreate<LAddEditCreateParamEntryDlg>, &LAddEditCreateParamEntryDlg::GetBindingTable},
    {L"Framework.Skinning.DialogAddEditChildControl", L"LAddEditControlDlg", kCreate<LAddEditControlDlg>,
     &LAddEditControlDlg::GetBindingTable},
    {L"Framework.Skinning.DialogEditLookList", L"LEditLookListDlg", kCreate<LEditLookListDlg>,
     &LEditLookListDlg::GetBindingTable},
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
