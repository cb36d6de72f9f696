// A control made to be dragged away ("Framework.Dropper"): a left press
// makes it follow the pointer at once, and when that drag ends it leaves its
// parent (hidden at once, removed at the parent's next idle step). It
// carries one object of its caller's; LFileDropper is the same with a text,
// and LDropperOf is what the two share. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Notification/KeepAlive.h"

namespace TQ {

template <class Payload>
class LDropperOf : public LControl {
public:
    LDropperOf(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}

    // Not focusable and visible. 0.
    HRESULT OnCreated() override;
    // A left press arms the move of the control itself on both axes, with
    // no distance to go first. 0.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // The base closes the move; then the control asks its parent to remove
    // it (a control without parent stays). The base's result.
    HRESULT EndDrag() override;

    // What the dropper carries (empty at first).
    const Payload& GetPayload() const { return m_payload; }
    void SetPayload(const Payload& payload) { m_payload = payload; }

private:
    Payload m_payload{};
};

class LDropper : public LDropperOf<RCPtr<LRefCountedObject>> {
public:
    using LDropperOf::LDropperOf;
};

// ---------------------------------------------------------------------------

template <class Payload>
HRESULT LDropperOf<Payload>::OnCreated() {
    SetNotFocusable(true);
    SetVisible(true);
    return S_OK;
}

template <class Payload>
HRESULT LDropperOf<Payload>::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    if (!param)
        return S_OK;
    // Each left press resets the drag mode, so each arms it again.
    if ((param->current & kConditionLeftPressed) != 0 && (param->previous & kConditionLeftPressed) == 0) {
        SetDragMode(kDragDrop, kDragX | kDragY);
        SetDragThreshold(0);
    }
    return S_OK;
}

template <class Payload>
HRESULT LDropperOf<Payload>::EndDrag() {
    const RCPtr<LControl> keep = KeepAlive(this);
    const HRESULT result = LControl::EndDrag();
    if (const RCPtr<LControl> parent = GetParent())
        parent->DeferredRemoveChild(keep);
    return result;
}

} // namespace TQ
