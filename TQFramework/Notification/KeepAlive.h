// Holds a reference-counted object for the length of a call that may drop its
// other references. Objects nobody holds yet (count 0, still being built) are
// not held, so the guard can never be the one that destroys them.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

namespace TQ {

template <class T>
RCPtr<T> KeepAlive(T* object) {
    return object != nullptr && object->GetRefCount() > 0 ? RCPtr<T>(object) : RCPtr<T>();
}

} // namespace TQ
