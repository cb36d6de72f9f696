/*
 * Implements the allocator interface over the C heap and hands out one shared instance of it.
 */
#include "TQFramework/ObjectBase/Allocator.h"

#include <cstdlib>

namespace TQ {

// A size of 0 still requests one byte, because malloc(0) may return null and look like a failure.
void *SystemAllocator::Allocate(uint32_t size) { return std::malloc(size ? size : 1); }

void *SystemAllocator::AllocateZeroed(uint32_t count, uint32_t elementSize)
{
    return std::calloc(count ? count : 1, elementSize ? elementSize : 1);
}

void *SystemAllocator::Reallocate(void *block, uint32_t size)
{
    // Handled here because what realloc does with size 0 varies between C libraries.
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void SystemAllocator::Free(void *block) { std::free(block); }

IAllocator &GetSystemAllocator()
{
    static SystemAllocator allocator;
    return allocator;
}

} // namespace TQ
