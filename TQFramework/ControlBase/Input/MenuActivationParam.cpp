/*
 * Pairs a menu with an entry index and looks the entry up only when asked, so a menu changed in
 * between yields whatever stands at that index then.
 */
#include "TQFramework/ControlBase/Input/MenuActivationParam.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"

namespace TQ {

RCPtr<LMenuActivationParam>& LMenuActivationParam::Create(RCPtr<LMenuActivationParam>& out,
                                                          const RCPtr<LMenuDescriptor>& menu,
                                                          int32_t menuIndex) {
    // The pool takes no lock.
    AssertUIThread();
    out = RCPtr<LMenuActivationParam>(new LMenuActivationParam(menu, menuIndex));
    return out;
}

RCPtr<LMenuItemDescriptor> LMenuActivationParam::GetItem() const {
    // An index past the end is left to GetItemAt, which returns null.
    if (!menu || menuIndex < 0)
        return RCPtr<LMenuItemDescriptor>();
    return menu->GetItemAt(static_cast<uint32_t>(menuIndex));
}

} // namespace TQ
