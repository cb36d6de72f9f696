/*
 * Turns pixel blocks and bitmaps into OpenGL textures and draws parts of them as quads. A bitmap's
 * pixels are wrapped in a block, which the creation path fits to a power-of-two size the driver
 * accepts, rescales if necessary and uploads. The sizes recorded on the way are what drawing later
 * divides by to get texture coordinates. All of it works on the current GL context, so one that
 * knows the texture name must be current for creation, drawing and destruction.
 */
#include "TQFramework/Renderer/OpenGL/GLTexture.h"

#include "TQFramework/Renderer/OpenGL/GLErrors.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/BitmapData.h"

namespace TQ {

// The name is deleted only if the current context recognises it, so the context must outlive the
// texture and be current here for the GL object to be released.
LGLTexture::~LGLTexture() {
    if (m_name != kNoName && glIsTexture(m_name))
        glDeleteTextures(1, &m_name);
    m_name = kNoName;
}

// Doubles from 1 until the size is covered or kMaxSize stops it: 100 gives 128, 64 stays 64, and
// zero or less gives 0.
int32_t LGLTexture::TextureSizeFor(int32_t size) {
    if (size <= 0)
        return 0;
    int32_t result = 1;
    while (result < size && result < kMaxSize)
        result *= 2;
    return result;
}

// A generated name counts as a texture for glIsTexture only once bound, so generating and binding
// stay together; later calls then reuse the name.
void LGLTexture::Bind() {
    if (m_name == kNoName || !glIsTexture(m_name))
        glGenTextures(1, &m_name);
    glBindTexture(m_target, m_name);
}

void LGLTexture::CreateFromPixels(CGLPixelData& block, GLint internalFormat, uint32_t flags, float scale) {
    Bind();
    const bool toAlpha = internalFormat == GL_ALPHA8 || internalFormat == GL_ALPHA4;
    const GLenum dataFormat = toAlpha ? static_cast<GLenum>(GL_ALPHA) : block.GetFormat();
    const GLenum dataType = toAlpha ? static_cast<GLenum>(GL_UNSIGNED_BYTE) : block.GetType();

    // Written as a negation so that NaN, like zero and negative scales, falls back to 1 before the
    // divisions below.
    if (!(scale > 0))
        scale = 1.0f;
    m_imageWidth = static_cast<float>(block.GetWidth());
    m_imageHeight = static_cast<float>(block.GetHeight());
    // Taken before any rescaling, so the logical size keeps describing the source: 200 pixels at
    // scale 2 give 100.
    m_logicalWidth = m_imageWidth / scale;
    m_logicalHeight = m_imageHeight / scale;
    int32_t width = TextureSizeFor(block.GetWidth());
    int32_t height = TextureSizeFor(block.GetHeight());

    const bool nearest = (flags & kNearest) != 0;
    const bool mipmaps = (flags & kMipmaps) != 0;
    const GLint minFilter = nearest ? (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                                    : (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    const GLint wrap = (flags & kRepeat) ? GL_REPEAT : GL_CLAMP;
    glTexParameteri(m_target, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(m_target, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    glTexParameteri(m_target, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(m_target, GL_TEXTURE_WRAP_T, wrap);
    DrainGLErrors();
    Bind();
    // Errors left from earlier calls would otherwise be read as a refusal by the first proxy test.
    DrainGLErrors();

    // Halve the size until the implementation can hold it. A proxy that
    // cannot be held need not raise an error: its size reads back as 0.
    int32_t shrink = 1;
    GLint testFormat = internalFormat;
    while (width > 1 && height > 1) {
        glTexImage2D(GL_PROXY_TEXTURE_2D, 0, testFormat, width, height, 0, dataFormat, dataType, nullptr);
        const bool failed = glGetError() != GL_NO_ERROR;
        GLint heldWidth = 0;
        GLint heldHeight = 0;
        GLint heldFormat = 0;
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &heldWidth);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &heldHeight);
        glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &heldFormat);
        if (!failed && heldWidth == width && heldHeight == height)
            break;
        if (heldFormat != 0)
            testFormat = heldFormat;
        if (heldWidth == width && heldHeight == height)
            break;
        // Both sides halve together, so 4096x1024 becomes 2048x512 with shrink at 2.
        width /= 2;
        height /= 2;
        shrink *= 2;
    }
    DrainGLErrors();
    glTexImage2D(m_target, 0, internalFormat, width, height, 0, dataFormat, dataType, nullptr);
    DrainGLErrors();
    m_textureWidth = static_cast<float>(width);
    m_textureHeight = static_cast<float>(height);

    // A repeating texture must be filled by its image, a shrunken one must
    // hold it, and so must a texture clamped at the largest size.
    const bool sizesDiffer = block.GetWidth() != width || block.GetHeight() != height;
    const bool larger = block.GetWidth() > width || block.GetHeight() > height;
    // A 100x50 image in a clamped 128x64 texture keeps its pixels and fills only part of it; with
    // kRepeat it is stretched to 128x64.
    if (sizesDiffer && (shrink > 1 || (flags & kRepeat) || larger)) {
        block.Rescale(width, height);
        m_imageWidth = m_textureWidth;
        m_imageHeight = m_textureHeight;
    }
    if (toAlpha)
        block.ConvertToAlpha();
    block.Upload(m_target, internalFormat, mipmaps);
}

void LGLTexture::SetBitmap(const RCPtr<LBitmap>& bitmap) {
    m_bitmap = bitmap;
    // A null bitmap is recorded as handle 0.
    m_bitmapHandle = bitmap ? bitmap->GetHandle() : 0;
    const RCPtr<LBitmapData> data = bitmap ? bitmap->GetBitmapData() : nullptr;
    CGLPixelData block;
    if (data && data->GetWidth() > 0 && data->GetHeight() > 0)
        block.Set(data->GetPixelAddress(0, 0), data->GetPitch(), 4, data->GetWidth(), data->GetHeight(),
                  GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    CreateFromPixels(block, GL_RGBA8, 0, 1.0f);
}

void LGLTexture::Draw(float x0, float y0, float x1, float y1, float X0, float Y0, float X1, float Y1) const {
    if (m_textureWidth <= 0 || m_textureHeight <= 0)
        return;
    // Source coordinates are in texels of the whole texture, not of the image: x 64 in a 128-wide
    // texture gives 0.5.
    const float s0 = x0 / m_textureWidth;
    const float s1 = x1 / m_textureWidth;
    const float t0 = y0 / m_textureHeight;
    const float t1 = y1 / m_textureHeight;
    // Quads from one texture in a row (the glyphs of a text) stay one batch:
    // with contexts that share their objects, even binding the bound
    // texture again ends the batch. Texturing stays on; what draws without a
    // texture turns it off itself.
    glEnable(m_target);
    GLint bound = 0;
    glGetIntegerv(m_target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_1D, &bound);
    if (static_cast<GLuint>(bound) != m_name)
        glBindTexture(m_target, m_name);
    // The corners run around the outline, since a crossing order would fold the quad; colour and
    // blending come from the caller's GL state.
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(X0, Y0);
    glTexCoord2f(s0, t1);
    glVertex2f(X0, Y1);
    glTexCoord2f(s1, t1);
    glVertex2f(X1, Y1);
    glTexCoord2f(s1, t0);
    glVertex2f(X1, Y0);
    glEnd();
}

} // namespace TQ
