#include "Panel/Main/ApplicationControlTypes.h"

#include "Panel/UI/PresetEditorCommon/AboutDlg.h"
#include "Panel/UI/PresetEditorCommon/EditKeyCurveDialog.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/Decor/Graph.h"

namespace {

struct ApplicationControlType {
    const wchar_t* typeName;
    TQ::ControlCreateFunction create;
};

// The program's control types, in the descriptor's names. The panels join
// as they are built.
constexpr ApplicationControlType kApplicationControlTypes[] = {
    {L"PresetEditor.DialogAbout", &TQ::LControl::CreateFromDescriptor<LAboutDlg>},
    {L"PresetEditor.DialogEditKeyCurve", &TQ::LControl::CreateFromDescriptor<LEditKeyCurveDialog>},
    {L"PresetEditor.Graph", &TQ::LControl::CreateFromDescriptor<TQ::LGraph>},
};

} // namespace

HRESULT RegisterApplicationControlTypes(TQ::LControlFactory& factory) {
    for (const ApplicationControlType& type : kApplicationControlTypes) {
        if (const HRESULT result =
                factory.RegisterControlCreateFunction(TQ::WString(type.typeName), type.create);
            FAILED(result))
            return result;
    }
    return S_OK;
}
