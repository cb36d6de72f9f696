// An RCPtrArray that is itself a reference-counted, taggable object, held
// through smart pointers (look and control lists of the skin descriptors).
// Not locked: one thread at a time.
#pragma once

#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

template <class T, uint32_t G = 1, uint32_t S = 0>
class LRCPtrArray : public RCPtrArray<T, G, S>, public virtual LTaggableObject {
public:
    // The storage's own Release is hidden: here Release means the reference count's.
    using LRefCountedObject::AddRef;
    using LRefCountedObject::Release;

    explicit LRCPtrArray(uint32_t count = 0, uint32_t reserve = 0) : RCPtrArray<T, G, S>(count, reserve) {}

    static RCPtr<LRCPtrArray> Create(uint32_t count = 0, uint32_t reserve = 0) {
        return RCPtr<LRCPtrArray>(new LRCPtrArray(count, reserve));
    }

    // The text of the tag; empty without one.
    StringT<wchar_t, char> ToString() const override {
        const RCPtr<LRefCountedObject>& tag = this->GetTag();
        return tag ? tag->ToString() : StringT<wchar_t, char>();
    }
};

} // namespace TQ
