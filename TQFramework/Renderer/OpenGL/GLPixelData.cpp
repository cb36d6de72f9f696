/*
 * Describes one block of pixels, borrowed or owned, and reshapes it on the way to a texture. The
 * two conversions allocate a zeroed block, fill it from the old pixels and install it through
 * Adopt, which frees the old ones last. Rescaling and uploading both derive the unpack state from
 * the pitch first, put the row length back to 0 afterwards and then call DrainGLErrors.
 */
#include "TQFramework/Renderer/OpenGL/GLPixelData.h"

#include "TQFramework/Renderer/OpenGL/GLErrors.h"

#include <GL/glu.h>
#include <cstring>
#include <utility>

namespace TQ {
namespace {

// Gives the next multiple of 4: 5 becomes 8, 8 stays 8. The addition is done in 64 bits, so a
// count near the 32-bit limit does not overflow on the way.
int32_t RoundUpTo4(int64_t bytes) {
    return static_cast<int32_t>((bytes + 3) & ~int64_t{3});
}

} // namespace

CGLPixelData::CGLPixelData(CGLPixelData&& other) noexcept {
    *this = std::move(other);
}

CGLPixelData& CGLPixelData::operator=(CGLPixelData&& other) noexcept {
    if (this != &other) {
        Release();
        m_format = other.m_format;
        m_type = other.m_type;
        m_owned = std::move(other.m_owned);
        m_data = other.m_data;
        m_width = other.m_width;
        m_height = other.m_height;
        m_pitch = other.m_pitch;
        m_bytesPerPixel = other.m_bytesPerPixel;
        // Moving m_owned empties just that pointer. Without this the source would keep a raw
        // m_data into memory it no longer owns.
        other.Clear();
    }
    return *this;
}

void CGLPixelData::Set(const void* data, int32_t pitch, int32_t bytesPerPixel, int32_t width, int32_t height,
                       GLenum format, GLenum type) {
    Release();
    m_format = format;
    m_type = type;
    m_data = static_cast<const uint8_t*>(data);
    m_width = width;
    m_height = height;
    m_pitch = pitch;
    m_bytesPerPixel = bytesPerPixel;
}

void CGLPixelData::Clear() {
    m_format = 0;
    m_type = 0;
    m_data = nullptr;
    m_width = 0;
    m_height = 0;
    m_pitch = 0;
    m_bytesPerPixel = 0;
}

void CGLPixelData::Release() {
    m_owned.reset();
    Clear();
}

void CGLPixelData::Adopt(std::unique_ptr<uint8_t[]> owned, int32_t pitch, int32_t bytesPerPixel,
                         int32_t width, int32_t height, GLenum format) {
    // Saved before Release sets m_type to 0. The other values arrive by value, so Rescale can pass
    // m_format and m_bytesPerPixel themselves.
    const GLenum type = m_type;
    Release();
    m_format = format;
    m_type = type;
    m_owned = std::move(owned);
    m_data = m_owned.get();
    m_width = width;
    m_height = height;
    m_pitch = pitch;
    m_bytesPerPixel = bytesPerPixel;
}

void CGLPixelData::ConvertToAlpha() {
    if (m_bytesPerPixel != 4)
        return;
    const int32_t width = m_width > 0 ? m_width : 0;
    const int32_t height = m_height > 0 ? m_height : 0;
    const int32_t pitch = RoundUpTo4(width);
    // The trailing parentheses zero the block, which gives the skipped pixels and the row padding
    // their 0.
    std::unique_ptr<uint8_t[]> alpha(new uint8_t[static_cast<size_t>(pitch) * static_cast<size_t>(height)]());
    for (int32_t y = 0; m_data && y < height; ++y) {
        const uint8_t* row = m_data + static_cast<ptrdiff_t>(y) * m_pitch;
        uint8_t* out = alpha.get() + static_cast<ptrdiff_t>(y) * pitch;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            // Copied instead of read through a cast pointer, since nothing here requires rows to
            // be aligned for 32-bit access.
            std::memcpy(&pixel, row + 4 * x, 4);
            if (pixel == 0)
                continue;
            const uint32_t blue = pixel & 0xFF;
            const uint32_t green = (pixel >> 8) & 0xFF;
            const uint32_t red = (pixel >> 16) & 0xFF;
            // The weights as hundredths, so white's luminance is exactly 255.
            const uint32_t luminance = (59 * green + 30 * red + 11 * blue) / 100;
            // Pure red, 0x00FF0000, has luminance 30 * 255 / 100 = 76 and becomes 179. The top
            // byte counts in the zero test alone: 0xFF000000 is black and becomes 255, while 0 was
            // skipped above.
            out[x] = static_cast<uint8_t>(255 - luminance);
        }
    }
    Adopt(std::move(alpha), pitch, 1, width, height, GL_ALPHA);
    // Adopt carried the old type over, so the byte type is set after it.
    m_type = GL_UNSIGNED_BYTE;
}

void CGLPixelData::SetUnpackState() const {
    const int32_t bytesPerPixel = m_bytesPerPixel > 0 ? m_bytesPerPixel : 1;
    // The row length counts whole pixels; the bytes left over are covered by the alignment. Five
    // 3-byte pixels with a pitch of 16 give length 5 and remainder 1, hence alignment 2, which
    // rounds 15 up to 16.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_pitch / bytesPerPixel);
    int32_t alignment = 1;
    while (alignment <= m_pitch % bytesPerPixel)
        alignment *= 2;
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}

void CGLPixelData::Rescale(int32_t width, int32_t height) {
    if (width < 0)
        width = 0;
    if (height < 0)
        height = 0;
    const int32_t pitch = RoundUpTo4(int64_t{width} * m_bytesPerPixel);
    std::unique_ptr<uint8_t[]> scaled(
        new uint8_t[static_cast<size_t>(pitch) * static_cast<size_t>(height)]());
    // With nothing to scale the zeroed block is still adopted, so the requested size holds either
    // way.
    if (m_data && m_width > 0 && m_height > 0 && width > 0 && height > 0) {
        SetUnpackState();
        // gluScaleImage writes by the pack state; alignment 4 with row length 0 produces exactly
        // the pitch computed above.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        gluScaleImage(m_format, m_width, m_height, m_type, m_data, width, height, m_type, scaled.get());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        DrainGLErrors();
    }
    Adopt(std::move(scaled), pitch, m_bytesPerPixel, width, height, m_format);
}

void CGLPixelData::Upload(GLenum target, GLint internalFormat, bool mipmaps, int32_t x, int32_t y) const {
    SetUnpackState();
    // This path defines whole levels, so x and y play no part in it.
    if (mipmaps)
        gluBuild2DMipmaps(target, internalFormat, m_width, m_height, m_format, m_type, m_data);
    else
        glTexSubImage2D(target, 0, x, y, m_width, m_height, m_format, m_type, m_data);
    // Later uploads of other code read tightly packed rows again.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    DrainGLErrors();
}

} // namespace TQ
