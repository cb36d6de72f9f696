// Raw byte storage of the framework's arrays, rings and shared buffers: a block
// with a size and a capacity whose policy (granularity G, shrink slack S) is
// fixed by template arguments. Not locked: the owner serialises access.
#pragma once

#include <cstdint>
#include <cstring>

#include "TQFramework/ObjectBase/Allocator.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/Result.h"

namespace TQ {

class IBuffer {
public:
    // A length or count argument of kToEnd (-1) means "up to the end".
    static constexpr uint32_t kToEnd = 0xFFFFFFFFu;

    virtual ~IBuffer() = default;
    virtual uint32_t GetSize() const = 0;
    // Gives the buffer an uninitialised block for n bytes; returns the size.
    virtual uint32_t Allocate(uint32_t n) = 0;
    // Resizes keeping the first min(old size, n) bytes; returns n.
    virtual uint32_t SetSize(uint32_t n) = 0;
    virtual HRESULT Fill(uint32_t value, uint32_t offset, uint32_t length) = 0;
    virtual HRESULT Fill16(uint32_t value, uint32_t offset, uint32_t count) = 0;
    virtual uint32_t GetCapacity() const = 0;
    virtual void *GetRawData() const = 0;

    // data + offset while offset is inside the size, else null.
    char *GetDataAt(uint32_t offset) const
    {
        return offset < GetSize() ? static_cast<char *>(GetRawData()) + offset : nullptr;
    }
};

using AllocatorAccessor = IAllocator &(*)();

template <uint32_t G, uint32_t S, uint32_t A, class P, AllocatorAccessor Alloc = &GetSystemAllocator>
class BufferT : public virtual IBuffer {
    static_assert(G > 0, "granularity must be positive");

public:
    // Spare room a block may keep before a SetSize trims it.
    static constexpr uint32_t kThreshold = S > 0 ? S : G - 1;

    explicit BufferT(uint32_t size = 0, uint32_t reserve = 0);
    BufferT(const BufferT &) = delete;
    BufferT &operator=(const BufferT &) = delete;
    ~BufferT() override { Release(); }

    uint32_t GetSize() const override { return m_size; }
    uint32_t Allocate(uint32_t n) override;
    uint32_t SetSize(uint32_t n) override;
    HRESULT Fill(uint32_t value, uint32_t offset, uint32_t length) override;
    HRESULT Fill16(uint32_t value, uint32_t offset, uint32_t count) override;
    uint32_t GetCapacity() const override { return m_capacity; }
    void *GetRawData() const override { return m_data; }
    P GetData() const { return static_cast<P>(m_data); }

    // Exchanges the contents of two buffers of the same policy.
    void Swap(BufferT &other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
    }

private:
    static uint32_t Round(uint32_t n)
    {
        const uint64_t rounded = (uint64_t(n) + G - 1) / G * G;
        if (rounded > 0xFFFFFFFFu) TQ_THROW_BAD_ALLOC();
        return static_cast<uint32_t>(rounded);
    }
    void Release();

    // The block is used as it comes from the allocator: data and block coincide.
    void *m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
};

// ---------------------------------------------------------------------------

template <uint32_t G, uint32_t S, uint32_t A, class P, AllocatorAccessor Alloc>
BufferT<G, S, A, P, Alloc>::BufferT(uint32_t size, uint32_t reserve)
{
    if (reserve > size) {
        m_data = Alloc().Allocate(reserve);
        if (!m_data) TQ_THROW_BAD_ALLOC();
        m_capacity = reserve;
    }
    SetSize(size);
}

template <uint32_t G, uint32_t S, uint32_t A, class P, AllocatorAccessor Alloc>
void BufferT<G, S, A, P, Alloc>::Release()
{
    if (m_data) Alloc().Free(m_data);
    m_data = nullptr;
    m_size = 0;
    m_capacity = 0;
}

template <uint32_t G, uint32_t S, uint32_t A, class P, AllocatorAccessor Alloc>
uint32_t BufferT<G, S, A, P, Alloc>::Allocate(uint32_t n)
{
    if (n == 0) {
        Release();
        return 0;
    }
    const uint32_t c = Round(n);
    if (c != m_capacity) {
        // Obtain the new block first so a failure leaves the buffer as it was.
        void *block = Alloc().Allocate(c);
        if (!block) TQ_THROW_BAD_ALLOC();
        if (m_data) Alloc().Free(m_data);
        m_data = block;
        m_capacity = c;
    }
    m_size = n;
    return n;
}

template <uint32_t G, uint32_t S, uint32_t A, class P, AllocatorAccessor Alloc>
uint32_t BufferT<G, S, A, P, Alloc>::SetSize(uint32_t n)
{
    if (m_capacity == 0) return Allocate(n);
    if (m_capacity < n || m_capacity - n > kThreshold) {
        const uint32_t c = Round(n);
        if (c == 0) {
            Alloc().Reallocate(m_data, 0);
            m_data = nullptr;
            m_capacity = 0;
        } else {
            void *block = Alloc().Reallocate(m_data, c);
            if (!block) TQ_THROW_BAD_ALLOC();
            m_data = block;
            m_capacity = c;
        }
    }
    m_size = n;
    return n;
}

template <uint32_t G, uint32_t S, uint32_t A, class P, AllocatorAccessor Alloc>
HRESULT BufferT<G, S, A, P, Alloc>::Fill(uint32_t value, uint32_t offset, uint32_t length)
{
    if (length == kToEnd) {
        if (offset > m_size) return E_INVALIDARG;
        length = m_size - offset;
    } else if (uint64_t(offset) + length > m_size) {
        return E_INVALIDARG;
    }
    if (length) std::memset(GetDataAt(offset), static_cast<int>(value & 0xFF), length);
    return S_OK;
}

template <uint32_t G, uint32_t S, uint32_t A, class P, AllocatorAccessor Alloc>
HRESULT BufferT<G, S, A, P, Alloc>::Fill16(uint32_t value, uint32_t offset, uint32_t count)
{
    if (count == kToEnd) {
        if (offset > m_size) return E_INVALIDARG;
        count = (m_size - offset) / 2;
    } else if (uint64_t(offset) + 2 * uint64_t(count) > m_size) {
        return E_INVALIDARG;
    }
    const uint16_t unit = static_cast<uint16_t>(value);
    char *out = count ? GetDataAt(offset) : nullptr;
    for (uint32_t i = 0; i < count; ++i) std::memcpy(out + 2 * i, &unit, sizeof unit);
    return S_OK;
}

} // namespace TQ
