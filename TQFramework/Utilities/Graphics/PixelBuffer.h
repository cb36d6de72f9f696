// Pixel memory the framework owns: width x height pixels of kind P (see
// IPixelBuffer) in rows pitch bytes apart, held in a counted byte buffer.
// Bitmaps keep their 32-bit images in one; the glyph atlas its 8-bit
// coverage. Shared by counted references; used by one thread at a time.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/IPixelBuffer.h"
#include "TQFramework/Utilities/Storage/SharedBuffer.h"

#include <cstdint>

namespace TQ {

template <class P>
class LPixelBuffer : public IPixelBuffer<P>, public virtual LRefCountedObject {
public:
    using typename IPixelBuffer<P>::Pixel;
    using IPixelBuffer<P>::GetPixelAddress;
    using IPixelBuffer<P>::kBytesPerPixel;

    // The pitch rows get when none is given: a row's bytes rounded up to a
    // multiple of 16.
    static int32_t DefaultPitch(int32_t width);

    // With pixels: pitch x height bytes copied from them, the pitch used as
    // given. Without: pitch x height zero bytes, a pitch of 0 meaning the
    // default. Throws "Invalid Argument" for a negative size or pitch, a
    // pitch that is no whole number of pixels, a pitch of 0 with pixels, and
    // "Bad Alloc" past 4 GiB.
    LPixelBuffer(int32_t width, int32_t height, int32_t pitch = 0, const void* pixels = nullptr);
    // The memory a buffer without pixels starts with.
    enum class Start { Zero, Unwritten };
    // Of the default pitch: zero bytes, or (Unwritten) memory the caller
    // writes in full, row padding too, before anyone reads it. The same
    // errors for a negative size and past 4 GiB.
    LPixelBuffer(int32_t width, int32_t height, Start start);

    int32_t GetWidth() const override { return m_width; }
    int32_t GetHeight() const override { return m_height; }
    int32_t GetPitch() const override { return m_pitch; }
    // Null for a negative x or y and where the pixel's last byte would lie
    // beyond the memory.
    Pixel* GetPixelAddress(int32_t x, int32_t y) override;

    // The first byte of the memory (null when it is empty).
    uint8_t* GetBytes() const { return reinterpret_cast<uint8_t*>(m_data->GetBytes()); }
    uint32_t GetByteCount() const { return m_data->GetSize(); }

private:
    int32_t m_width;
    int32_t m_height;
    int32_t m_pitch;
    RCPtr<LIBuffer> m_data;
};

extern template class LPixelBuffer<long>;
extern template class LPixelBuffer<unsigned char>;

} // namespace TQ
