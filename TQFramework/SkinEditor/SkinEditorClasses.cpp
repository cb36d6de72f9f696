#include "TQFramework/SkinEditor/SkinEditorClasses.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/SkinEditor/AddEditAppSkinDlg.h"
#include "TQFramework/SkinEditor/ColorizerColorSelectorPanel.h"
#include "TQFramework/SkinEditor/ColorizerEditPanel.h"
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
    // The colour panels.
    {L"Framework.ControlEditorDialog.ColorSelectorPanel", L"LColorizerColorSelectorPanel",
     kCreate<LColorizerColorSelectorPanel>, &LColorizerColorSelectorPanel::GetBindingTable},
    {L"Framework.ColorizorPanel", L"LColorizerEditPanel", kCreate<LColorizerEditPanel>,
     &LColorizerEditPanel::GetBindingTable},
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
