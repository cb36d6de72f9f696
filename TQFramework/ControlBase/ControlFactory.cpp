#include "TQFramework/ControlBase/ControlFactory.h"

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlDescriptor.h"
#include "TQFramework/ObjectBase/Exception.h"

#include <stdexcept>

namespace TQ {

RCPtr<LControl>& LControlFactory::CreateControl(RCPtr<LControl>& out,
                                                const RCPtr<LControlDescriptor>& descriptor,
                                                LControl* parent) {
    const ControlCreateFunction create = descriptor ? descriptor->GetCreateFunction() : nullptr;
    if (create == nullptr)
        TQ_THROW_AT(std::runtime_error, "", "TQ::LControlFactory::GetControlCreateFunction");
    return create(out, parent, descriptor);
}

} // namespace TQ
