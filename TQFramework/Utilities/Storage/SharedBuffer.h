// Reference-counted byte buffers shared between strings, tagged values and file
// contents. A holder that writes in place first makes the buffer its own and
// marks it unshareable; other holders then get copies. Shared buffers are never
// written; the count is atomic, so holders on different threads may share one.
#pragma once

#include "TQFramework/ObjectBase/Buffer.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"

#include <cstdint>
#include <cstring>

namespace TQ {

class LIBuffer : public virtual IBuffer, public virtual LRefCountedObject {
public:
    // A new buffer of the same kind with `size` zero bytes, into which this
    // buffer's bytes from `offset` are copied as far as they fit (nothing when
    // offset is at or past the end). Returns out.
    virtual RCPtr<LIBuffer>& Clone(RCPtr<LIBuffer>& out, uint32_t size, uint32_t offset) const = 0;
    RCPtr<LRefCountedObject>& CreateCopy(RCPtr<LRefCountedObject>& out) const override = 0;

    char* GetBytes() const { return static_cast<char*>(GetRawData()); }
};

// A shared buffer over a BufferT with granularity G, shrink slack S and
// alignment A. New objects are unheld; Create hands them out held.
template <uint32_t G, uint32_t S, uint32_t A, class P>
class LBufferT : public BufferT<G, S, A, P>, public LIBuffer {
    using Storage = BufferT<G, S, A, P>;

public:
    // Byte counts; zeroFill clears the `size` bytes in use.
    LBufferT(uint32_t size, uint32_t reserve, bool zeroFill);

    static RCPtr<LIBuffer> Create(uint32_t size, uint32_t reserve = 0, bool zeroFill = true);

    RCPtr<LIBuffer>& Clone(RCPtr<LIBuffer>& out, uint32_t size, uint32_t offset) const override;
    // A new, shareable buffer with a copy of all bytes.
    RCPtr<LRefCountedObject>& CreateCopy(RCPtr<LRefCountedObject>& out) const override;
};

// Byte buffers with exact sizes (registry values, pixel rows and the like).
using LByteBuffer = LBufferT<1, 0, 8, char*>;
// The characters of strings and the payloads of tagged values: exact sizes, a
// shrinking buffer keeps its block while at most 128 bytes are spare.
using LStringBuffer = LBufferT<1, 128, 8, char*>;
// Whole file contents, in 512-byte steps.
using LFileBuffer = LBufferT<512, 512, 8, char*>;

// ---------------------------------------------------------------------------

template <uint32_t G, uint32_t S, uint32_t A, class P>
LBufferT<G, S, A, P>::LBufferT(uint32_t size, uint32_t reserve, bool zeroFill) : Storage(size, reserve) {
    if (zeroFill && size)
        std::memset(Storage::GetRawData(), 0, size);
}

template <uint32_t G, uint32_t S, uint32_t A, class P>
RCPtr<LIBuffer> LBufferT<G, S, A, P>::Create(uint32_t size, uint32_t reserve, bool zeroFill) {
    return RCPtr<LIBuffer>(new LBufferT(size, reserve, zeroFill));
}

template <uint32_t G, uint32_t S, uint32_t A, class P>
RCPtr<LIBuffer>& LBufferT<G, S, A, P>::Clone(RCPtr<LIBuffer>& out, uint32_t size, uint32_t offset) const {
    RCPtr<LIBuffer> fresh = Create(size, 0, true);
    const uint32_t have = this->GetSize();
    if (offset < have && size) {
        const uint32_t count = size < have - offset ? size : have - offset;
        std::memcpy(fresh->GetRawData(), this->GetDataAt(offset), count);
    }
    out = fresh;
    return out;
}

template <uint32_t G, uint32_t S, uint32_t A, class P>
RCPtr<LRefCountedObject>& LBufferT<G, S, A, P>::CreateCopy(RCPtr<LRefCountedObject>& out) const {
    const uint32_t size = this->GetSize();
    LBufferT* copy = new LBufferT(size, 0, true);
    if (size)
        std::memcpy(copy->GetRawData(), this->GetRawData(), size);
    out = RCPtr<LRefCountedObject>(copy);
    return out;
}

extern template class LBufferT<1, 0, 8, char*>;
extern template class LBufferT<1, 128, 8, char*>;
extern template class LBufferT<512, 512, 8, char*>;

} // namespace TQ
