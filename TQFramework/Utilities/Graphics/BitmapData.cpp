/*
 * Serves pixels from one of two places fixed at construction: each accessor asks the owned buffer
 * first and otherwise answers from the rectangle recorded in m_lock.
 */
#include "TQFramework/Utilities/Graphics/BitmapData.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

namespace TQ {

LBitmapData::LBitmapData(const RCPtr<LPixelBuffer<long>>& buffer) : m_buffer(buffer) {
    if (!m_buffer)
        TQ_THROW_INVALID_ARG("");
}

LBitmapData::LBitmapData(const RCPtr<LBitmap>& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                         const RCPtr<LPixelBuffer<long>>& buffer) {
    if (buffer)
        TQ_THROW_DOMAIN("");
    const LPixelBuffer<long>* image = bitmap ? bitmap->GetImage() : nullptr;
    // The sums are taken in 64 bits, so a large x plus width cannot wrap round and pass; a zero
    // width or height is accepted.
    if (!image || x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > image->GetWidth() ||
        int64_t(y) + height > image->GetHeight())
        TQ_THROW_RUNTIME("");
    // Keeps the image's memory alive, since firstPixel points straight into it.
    m_bitmap = bitmap;
    m_lock.width = width;
    m_lock.height = height;
    m_lock.stride = image->GetPitch();
    m_lock.firstPixel =
        reinterpret_cast<uint8_t*>(const_cast<LPixelBuffer<long>*>(image)->GetPixelAddress(x, y));
}

LBitmapData::~LBitmapData() = default;

int32_t LBitmapData::GetWidth() const {
    return m_buffer ? m_buffer->GetWidth() : m_lock.width;
}

int32_t LBitmapData::GetHeight() const {
    return m_buffer ? m_buffer->GetHeight() : m_lock.height;
}

int32_t LBitmapData::GetPitch() const {
    return m_buffer ? m_buffer->GetPitch() : m_lock.stride;
}

auto LBitmapData::GetPixelAddress(int32_t x, int32_t y) -> Pixel* {
    if (m_buffer)
        return m_buffer->GetPixelAddress(x, y);
    if (!m_lock.firstPixel || x < 0 || y < 0 || x >= m_lock.width || y >= m_lock.height)
        return nullptr;
    // The stride is the whole image's pitch, not the rectangle's width: with a stride of 48, pixel
    // (2, 3) lies 3 * 48 + 2 * 4 = 152 bytes past firstPixel.
    return reinterpret_cast<Pixel*>(m_lock.firstPixel + static_cast<ptrdiff_t>(y) * m_lock.stride +
                                    static_cast<ptrdiff_t>(x) * kBytesPerPixel);
}

} // namespace TQ
