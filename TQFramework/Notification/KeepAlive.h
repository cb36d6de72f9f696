// Holds a reference-counted object for the length of a call that may drop its
// other references. Objects nobody holds (count 0: still being built, or
// already being destroyed by their last release) are not held, so the guard
// can never be the one that destroys them nor revive one. Taking the reference
// is one step (TryAddRef), so no release can come between the check and it.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

namespace TQ {

template <class T>
RCPtr<T> KeepAlive(T* object) {
    RCPtr<T> held;
    if (object != nullptr && object->TryAddRef())
        held.Attach(object);
    return held;
}

} // namespace TQ
