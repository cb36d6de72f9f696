// What the control base needs of a pop-up menu control: to open a context
// menu, the menu it shows, and placing and showing it from its owner control,
// the mouse and the window area; and closing an open menu for a press outside
// it. The pop-up menu control implements it.
// User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class LControl;
class LMenuDescriptor;

class IPopupMenu {
public:
    // Shows (a copy of) menu; E_INVALIDARG for null.
    virtual HRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu) = 0;
    virtual HRESULT PlaceAndShow() = 0;
    // A mouse press landed on pressed, which is no part of this open menu:
    // the menu closes, unless the press belongs to what owns it (a bar
    // entry handles its own second press). True when the menu closed, so
    // the press goes no further.
    virtual bool CloseForPressOutside(const LControl& pressed) = 0;

protected:
    ~IPopupMenu() = default;
};

} // namespace TQ
