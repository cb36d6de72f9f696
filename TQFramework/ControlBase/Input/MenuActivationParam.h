// The parameter of a chosen menu entry's notification: the menu the pop-up
// showed and the index of the entry in it (-1: none). Pooled; counted;
// user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"

#include <cstdint>

namespace TQ {

class LMenuItemDescriptor;

class LMenuActivationParam : public virtual LRefCountedObject,
                             public PooledObject<LMenuActivationParam, 4, PoolLocking::SingleThread> {
public:
    static RCPtr<LMenuActivationParam>& Create(RCPtr<LMenuActivationParam>& out,
                                               const RCPtr<LMenuDescriptor>& menu, int32_t menuIndex);

    // The chosen entry, or null when the index is outside the menu.
    RCPtr<LMenuItemDescriptor> GetItem() const;

    RCPtr<LMenuDescriptor> menu;
    int32_t menuIndex = -1;

private:
    LMenuActivationParam(const RCPtr<LMenuDescriptor>& menu_, int32_t menuIndex_)
        : menu(menu_), menuIndex(menuIndex_) {}
};

} // namespace TQ
