// One slot of a PurgableObjectCache: the key id it is listed under, the cached
// object (possibly none) and its use statistics. Owned by its cache; used on
// the cache owner's thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>

namespace TQ {

template <class T, class Id>
class PurgableCacheEntry {
public:
    // True when the slot holds no object.
    bool IsEmpty() const { return object.IsNull(); }

    // Releases the object and forgets its use; the key (and with it the
    // slot's listing in the cache's index) stays.
    void Clear() {
        object = nullptr;
        useCount = 0;
        lastUse = 0;
    }

    // The key id the slot is listed under, set when the slot is taken.
    Id key{};
    // The cached object; the slot holds one reference.
    RCPtr<T> object;
    // The cache's tick at the slot's last acquisition, 0 when cleared.
    uint32_t lastUse = 0;
    // Acquisitions since the slot was last cleared, saturating.
    uint32_t useCount = 0;
};

} // namespace TQ
