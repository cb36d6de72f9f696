// A plain block of pixels on its way into a texture: format and type as
// OpenGL names them, rows pitch bytes apart starting with the image's top
// row, owned (freed with the block) or borrowed from the caller. Converts
// 32-bit pixels to 8-bit alpha, rescales through GLU and uploads into the
// bound texture. Not counted; owned by value; thread of the current
// rendering context (rescaling and uploading need one).
#pragma once

#include <GL/gl.h>
#include <cstdint>
#include <memory>

namespace TQ {

class CGLPixelData {
public:
    CGLPixelData() = default;
    ~CGLPixelData() { Release(); }
    CGLPixelData(const CGLPixelData&) = delete;
    CGLPixelData& operator=(const CGLPixelData&) = delete;
    // Moving hands the pixels (and their ownership) over; the source is cleared.
    CGLPixelData(CGLPixelData&& other) noexcept;
    CGLPixelData& operator=(CGLPixelData&& other) noexcept;

    // Frees owned pixels, then describes the given ones, which stay the
    // caller's and must outlive the block.
    void Set(const void* data, int32_t pitch, int32_t bytesPerPixel, int32_t width, int32_t height,
             GLenum format, GLenum type);
    // Frees owned pixels and clears every field.
    void Release();

    // 32-bit pixels (blue in the low byte, then green, then red) become
    // 8-bit alpha: 0 stays 0, any other pixel 255 minus its luminance
    // (0.59 green + 0.3 red + 0.11 blue, truncated), so dark means opaque.
    // Rows of the result are a multiple of 4 bytes apart. Blocks that are not
    // 32-bit stay as they are.
    void ConvertToAlpha();
    // Replaces the pixels by a copy scaled to width x height (gluScaleImage),
    // rows a multiple of 4 bytes apart.
    void Rescale(int32_t width, int32_t height);
    // Sends the pixels into level 0 of the texture bound to target (allocated
    // before) with their top-left at texel (x, y), or with mipmaps builds
    // every level from them.
    void Upload(GLenum target, GLint internalFormat, bool mipmaps, int32_t x = 0, int32_t y = 0) const;

    GLenum GetFormat() const { return m_format; }
    GLenum GetType() const { return m_type; }
    bool OwnsData() const { return m_owned != nullptr; }
    const uint8_t* GetData() const { return m_data; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    int32_t GetPitch() const { return m_pitch; }
    int32_t GetBytesPerPixel() const { return m_bytesPerPixel; }

private:
    // Sets every field but the owned memory (already gone) to 0.
    void Clear();
    // Sets the unpack state OpenGL reads this block's rows with.
    void SetUnpackState() const;
    // Takes a new owned block of the same format and type.
    void Adopt(std::unique_ptr<uint8_t[]> owned, int32_t pitch, int32_t bytesPerPixel, int32_t width,
               int32_t height, GLenum format);

    GLenum m_format = 0;
    GLenum m_type = 0;
    std::unique_ptr<uint8_t[]> m_owned;
    const uint8_t* m_data = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_pitch = 0;
    int32_t m_bytesPerPixel = 0;
};

} // namespace TQ
