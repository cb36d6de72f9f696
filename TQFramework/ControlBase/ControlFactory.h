// Makes controls from control descriptors: each control class has a create
// function that runs the creation protocol, and the factory calls the one of
// the descriptor's class, cached on the descriptor. Sub-controls are made
// through it too. User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

namespace TQ {

class LControl;
class LControlDescriptor;

class LControlFactory {
public:
    // The control of descriptor under parent (null: a control of its own)
    // into out; returns out. Throws "Runtime Error :
    // TQ::LControlFactory::GetControlCreateFunction" when the descriptor's
    // class has no create function.
    static RCPtr<LControl>& CreateControl(RCPtr<LControl>& out, const RCPtr<LControlDescriptor>& descriptor,
                                          LControl* parent);
};

} // namespace TQ
