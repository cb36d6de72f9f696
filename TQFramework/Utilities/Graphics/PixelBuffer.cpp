/*
 * Sizes, allocates and addresses pixel rows in one byte buffer. Both constructors check their
 * arguments, settle the pitch and multiply it by the height in 64 bits before allocating, so an
 * oversized image throws instead of wrapping. GetPixelAddress then relies on that pitch and the
 * buffer's size.
 */
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"

#include "TQFramework/ObjectBase/Exception.h"

#include <cstring>

namespace TQ {

template <class P>
int32_t LPixelBuffer<P>::DefaultPitch(int32_t width) {
    const int64_t rowBytes = static_cast<int64_t>(width) * kBytesPerPixel;
    // Five 32-bit pixels take 20 bytes: (20 + 15) / 16 * 16 gives 32.
    const int64_t pitch = (rowBytes + 15) / 16 * 16;
    if (pitch > INT32_MAX)
        TQ_THROW_BAD_ALLOC();
    return static_cast<int32_t>(pitch);
}

template <class P>
LPixelBuffer<P>::LPixelBuffer(int32_t width, int32_t height, int32_t pitch, const void* pixels)
    : m_width(width), m_height(height), m_pitch(pitch) {
    if (width < 0 || height < 0 || pitch < 0 || pitch % kBytesPerPixel != 0 ||
        (pixels && pitch == 0 && width > 0))
        TQ_THROW_INVALID_ARG("");
    if (m_pitch == 0)
        m_pitch = DefaultPitch(width);
    const uint64_t size = static_cast<uint64_t>(m_pitch) * static_cast<uint64_t>(height);
    if (size > UINT32_MAX)
        TQ_THROW_BAD_ALLOC();
    // Zeroing is skipped when pixels are given, as the copy below overwrites every byte.
    m_data = LByteBuffer::Create(static_cast<uint32_t>(size), 0, pixels == nullptr);
    if (pixels && size)
        std::memcpy(m_data->GetBytes(), pixels, static_cast<size_t>(size));
}

template <class P>
LPixelBuffer<P>::LPixelBuffer(int32_t width, int32_t height, Start start)
    : m_width(width), m_height(height), m_pitch(0) {
    if (width < 0 || height < 0)
        TQ_THROW_INVALID_ARG("");
    m_pitch = DefaultPitch(width);
    const uint64_t size = static_cast<uint64_t>(m_pitch) * static_cast<uint64_t>(height);
    if (size > UINT32_MAX)
        TQ_THROW_BAD_ALLOC();
    m_data = LByteBuffer::Create(static_cast<uint32_t>(size), 0, start == Start::Zero);
}

template <class P>
auto LPixelBuffer<P>::GetPixelAddress(int32_t x, int32_t y) -> Pixel* {
    if (x < 0 || y < 0)
        return nullptr;
    const uint64_t offset = static_cast<uint64_t>(y) * static_cast<uint64_t>(m_pitch) +
                            static_cast<uint64_t>(x) * static_cast<uint64_t>(kBytesPerPixel);
    // Only the end of the memory is checked, not the width: with a pitch of 32, 32-bit pixel (8,
    // 0) is the start of row 1.
    if (offset + kBytesPerPixel > m_data->GetSize())
        return nullptr;
    return reinterpret_cast<Pixel*>(m_data->GetBytes() + offset);
}

// The template bodies live here, so another pixel kind needs its own instantiation.
template class LPixelBuffer<long>;
template class LPixelBuffer<unsigned char>;

} // namespace TQ
