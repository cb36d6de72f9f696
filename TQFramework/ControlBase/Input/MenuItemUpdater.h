// Passes the menu-item questions of pop-up menus (enabled, checked, label) to
// the control that made it. The control creates it on first use and holds it;
// its reference back to the control is counted in the control's held count
// and is cleared when the control lets go of its references. User-interface
// thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

namespace TQ {

class LControl;

class LMenuItemUpdater : public virtual LRefCountedObject {
public:
    explicit LMenuItemUpdater(LControl* control);
    ~LMenuItemUpdater() override;

    // The control the questions go to; null once the control let go.
    const RCPtr<LControl>& GetControl() const { return m_control; }
    // Drops the reference to the control (the control's teardown).
    void ClearControl();

private:
    RCPtr<LControl> m_control;
};

} // namespace TQ
