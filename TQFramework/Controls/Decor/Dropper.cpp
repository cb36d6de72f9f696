/*
 * Holds the behaviour the droppers share, as functions on a plain control to which each class's
 * overrides forward: a left press arms the drag, and the end of the drag removes the control from
 * its parent.
 */
#include "TQFramework/Controls/Decor/Dropper.h"

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/Notification/KeepAlive.h"

namespace TQ {

HRESULT DropperRules::OnCreated(LControl& dropper) {
    dropper.SetNotFocusable(true);
    dropper.SetVisible(true);
    return S_OK;
}

HRESULT DropperRules::OnConditionsChanged(LControl& dropper, const LConditionsParam* param) {
    if (param == nullptr)
        return S_OK;
    // Each left press resets the drag mode, so each arms it again.
    const bool pressed = (param->current & LControl::kConditionLeftPressed) != 0 &&
                         (param->previous & LControl::kConditionLeftPressed) == 0;
    // Only the change from released to pressed arms the drag; further changes while the button
    // stays down leave its settings alone.
    if (pressed) {
        dropper.SetDragMode(LControl::kDragDrop, LControl::kDragX | LControl::kDragY);
        dropper.SetDragThreshold(0);
    }
    return S_OK;
}

HRESULT DropperRules::EndDrag(LControl& dropper) {
    const RCPtr<LControl> keep = KeepAlive(&dropper);
    // The qualified call skips virtual dispatch; a plain one would come back here through the
    // override and recurse without end.
    const HRESULT result = dropper.LControl::EndDrag();
    if (const RCPtr<LControl> parent = dropper.GetParent())
        parent->DeferredRemoveChild(keep);
    return result;
}

LDropper::LDropper(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}

LDropper::~LDropper() = default;

HRESULT LDropper::OnCreated() {
    return DropperRules::OnCreated(*this);
}

HRESULT LDropper::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    return DropperRules::OnConditionsChanged(*this, param.Get());
}

HRESULT LDropper::EndDrag() {
    return DropperRules::EndDrag(*this);
}

} // namespace TQ
