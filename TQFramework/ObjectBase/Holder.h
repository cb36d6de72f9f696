// A reference-counted holder of one plain value (a bool, an index, a state),
// used as the parameter of notifications. Made and read on any thread; the
// value is not synchronised.
#pragma once

#include <memory>
#include <utility>

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

namespace TQ {

template <class T>
class LHolder : public virtual LRefCountedObject {
public:
    LHolder() : m_value(std::make_unique<T>()) {}
    explicit LHolder(const T &value) : m_value(std::make_unique<T>(value)) {}

    const T &Get() const { return *m_value; }
    T &Get() { return *m_value; }
    void Set(const T &value) { *m_value = value; }

    static RCPtr<LHolder> Create(const T &value) { return RCPtr<LHolder>(new LHolder(value)); }

private:
    std::unique_ptr<T> m_value;
};

} // namespace TQ
