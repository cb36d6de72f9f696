/*
 * Switches on closing by Escape in the constructor; Initialize builds this level's handler map
 * even when the base dialog's Initialize fails, and returns the base's result.
 */
#include "Panel/UI/PresetEditorCommon/EscapeClosingDialog.h"

using namespace TQ;

LEscapeClosingDialog::LEscapeClosingDialog(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    SetClosesOnEscape(true);
}

LEscapeClosingDialog::~LEscapeClosingDialog() = default;

HRESULT LEscapeClosingDialog::Initialize() {
    const HRESULT result = LDialog::Initialize();
    MakeHandlerMap();
    return result;
}
