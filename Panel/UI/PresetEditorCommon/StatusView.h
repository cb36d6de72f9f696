// The device view's status view: a reference-counted object the view makes
// at initialisation and hands out; it keeps no state of its own yet.
// User-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RefCountedObject.h"

class LStatusView : public virtual TQ::LRefCountedObject {
public:
    LStatusView() = default;
};
