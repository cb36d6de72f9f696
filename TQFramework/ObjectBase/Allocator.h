// The allocator interface of the framework's buffers and the process-wide
// allocator over the C heap. Stateless; callable from any thread.
#pragma once

#include <cstdint>

namespace TQ {

class IAllocator {
public:
    virtual void *Allocate(uint32_t size) = 0;
    virtual void *AllocateZeroed(uint32_t count, uint32_t elementSize) = 0;
    // Moves or resizes the block; a size of 0 gives the block back and yields
    // null. On failure the old block is untouched and null is returned.
    virtual void *Reallocate(void *block, uint32_t size) = 0;
    virtual void Free(void *block) = 0;

protected:
    ~IAllocator() = default;
};

class SystemAllocator final : public IAllocator {
public:
    void *Allocate(uint32_t size) override;
    void *AllocateZeroed(uint32_t count, uint32_t elementSize) override;
    void *Reallocate(void *block, uint32_t size) override;
    void Free(void *block) override;
};

IAllocator &GetSystemAllocator();

} // namespace TQ
