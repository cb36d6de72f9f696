#include "TQFramework/Controls/FrameworkControlTypes.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/SkinEditorHooks.h"
#include "TQFramework/ControlBase/ControlFactory.h"

namespace TQ {

std::span<const FrameworkControlType> GetFrameworkControlTypes() {
    // Rows are added with the control classes they name.
    return {};
}

HRESULT RegisterControlTypes(std::span<const FrameworkControlType> types, LControlFactory& factory,
                             StringArray& classNames) {
    const SkinEditorHooks& editor = GetSkinEditorHooks();
    for (const FrameworkControlType& type : types) {
        const WString className(type.className);
        const ControlCreateFunction create = type.create ? type.create : editor.FindCreator(className);
        if (!create)
            continue;
        const HRESULT result = factory.RegisterControlCreateFunction(WString(type.typeName), create);
        if (FAILED(result))
            return result;
        classNames.Add(className);
    }
    return S_OK;
}

HRESULT RegisterFrameworkControlTypes(LControlFactory& factory, StringArray& classNames) {
    return RegisterControlTypes(GetFrameworkControlTypes(), factory, classNames);
}

void InstallFrameworkControlTypes() {
    LFrameworkApp::SetControlTypeRegistration(&RegisterFrameworkControlTypes);
}

} // namespace TQ
