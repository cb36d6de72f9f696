/*
 * Forwards creation, condition changes and the end of a drag to the rules shared with the other
 * dropper, so a left press arms the drag and its end removes the control.
 */
#include "TQFramework/Controls/Decor/FileDropper.h"

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/Controls/Decor/Dropper.h"

namespace TQ {

LFileDropper::LFileDropper(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}

LFileDropper::~LFileDropper() = default;

HRESULT LFileDropper::OnCreated() {
    return DropperRules::OnCreated(*this);
}

HRESULT LFileDropper::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    return DropperRules::OnConditionsChanged(*this, param.Get());
}

HRESULT LFileDropper::EndDrag() {
    return DropperRules::EndDrag(*this);
}

} // namespace TQ
