// A value of class type T made reference-counted, so that it can travel
// between owners and threads (batches of parameter values, traffic lights,
// string lists). Used like T; the count is the virtual base B.
#pragma once

#include <utility>

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

namespace TQ {

template <class T, class B = LRefCountedObject>
class LWrapper : public T, public virtual B {
public:
    LWrapper() = default;
    explicit LWrapper(const T &value) : T(value) {}
    explicit LWrapper(T &&value) : T(std::move(value)) {}

    T &GetValue() { return *this; }
    const T &GetValue() const { return *this; }

    template <class... Args>
    static RCPtr<LWrapper> Create(Args &&...args)
    {
        return RCPtr<LWrapper>(new LWrapper(T(std::forward<Args>(args)...)));
    }
};

} // namespace TQ
