// What the control base needs of a pop-up menu control to open a context
// menu: the menu it shows, and placing and showing it from its owner control,
// the mouse and the window area. The pop-up menu control implements it.
// User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class LMenuDescriptor;

class IPopupMenu {
public:
    // Shows (a copy of) menu; E_INVALIDARG for null.
    virtual HRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu) = 0;
    virtual HRESULT PlaceAndShow() = 0;

protected:
    ~IPopupMenu() = default;
};

} // namespace TQ
