// The pixels of a bitmap seen through IPixelBuffer<long>: either pixel memory
// the data owns (the image of a bitmap made in code), or a rectangle of a
// bitmap's root image, held open for reading while the data lives. Shared by
// counted references; user-interface thread, as bitmaps.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Graphics/IPixelBuffer.h"
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"

#include <cstdint>

namespace TQ {

class LBitmap;

class LBitmapData : public IPixelBuffer<long>, public virtual LRefCountedObject {
public:
    using IPixelBuffer<long>::GetPixelAddress;

    // Data owning buffer (not null).
    explicit LBitmapData(const RCPtr<LPixelBuffer<long>>& buffer);
    // The rectangle (x, y, width, height) of bitmap's root image. Throws
    // "Domain Error : TQ::LBitmapData::LBitmapData" when a pixel buffer is
    // given too, and a runtime error when the bitmap has no image or the
    // rectangle leaves it.
    LBitmapData(const RCPtr<LBitmap>& bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                const RCPtr<LPixelBuffer<long>>& buffer = nullptr);
    ~LBitmapData() override;

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    int32_t GetPitch() const override;
    // Null outside the buffer, or outside the rectangle of a locked bitmap.
    Pixel* GetPixelAddress(int32_t x, int32_t y) override;

    // The owned buffer (null when a bitmap is locked).
    const RCPtr<LPixelBuffer<long>>& GetPixelBuffer() const { return m_buffer; }
    // The locked bitmap (null when a buffer is owned).
    const RCPtr<LBitmap>& GetBitmap() const { return m_bitmap; }

private:
    // Where the rectangle of a locked bitmap lies in its root's memory.
    struct LockRecord {
        int32_t width = 0;
        int32_t height = 0;
        int32_t stride = 0;
        uint8_t* firstPixel = nullptr;
    };

    RCPtr<LBitmap> m_bitmap;
    LockRecord m_lock;
    RCPtr<LPixelBuffer<long>> m_buffer;
};

} // namespace TQ
