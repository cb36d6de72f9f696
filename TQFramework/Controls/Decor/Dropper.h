// A control made to be dragged away ("Framework.Dropper"): a left press
// makes it follow the pointer at once, and when that drag ends it leaves its
// parent (hidden at once, removed at the parent's next idle step). It
// carries one object of its caller's. LFileDropper is the same with a text.
// Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"

namespace TQ {

// What both droppers do, one body for the two classes.
struct DropperRules {
    // Not focusable and visible. 0.
    static HRESULT OnCreated(LControl& dropper);
    // The left press arms the move of the control itself on both axes, with
    // no distance to go first. 0.
    static HRESULT OnConditionsChanged(LControl& dropper, const LConditionsParam* param);
    // The base closes the move; then the control asks its parent to remove
    // it (a control without parent stays). The base's result.
    static HRESULT EndDrag(LControl& dropper);
};

class LDropper : public LControl {
public:
    LDropper(const RCPtr<LControl>& parent, const WString& name);
    ~LDropper() override;

    HRESULT OnCreated() override;
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    HRESULT EndDrag() override;

    // The object carried (null at first).
    const RCPtr<LRefCountedObject>& GetPayload() const { return m_payload; }
    void SetPayload(const RCPtr<LRefCountedObject>& payload) { m_payload = payload; }

private:
    RCPtr<LRefCountedObject> m_payload;
};

} // namespace TQ
