/*
 * Implements the pool lock where FastLock is a complete type, as creating, deleting and calling it
 * require.
 */
#include "TQFramework/Utilities/Storage/ReuseAllocator.h"

#include "TQFramework/ObjectBase/FastLock.h"

namespace TQ {

FastLock* ReuseAllocatorLock::Create() {
    return new FastLock();
}
void ReuseAllocatorLock::Destroy(FastLock* lock) {
    delete lock;
}
void ReuseAllocatorLock::Acquire(FastLock* lock) {
    lock->Acquire();
}
void ReuseAllocatorLock::Release(FastLock* lock) {
    lock->Release();
}

} // namespace TQ
