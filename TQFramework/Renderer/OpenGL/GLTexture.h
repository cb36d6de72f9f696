// A 2D OpenGL texture sized to powers of two (at most 16,384 a side), filled
// from a pixel block or from a bitmap's straight BGRA pixels and drawn as
// textured quads tinted by the current colour. Shared by counted references;
// created, drawn and destroyed with the owning renderer's rendering context
// current, on the user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Renderer/OpenGL/GLPixelData.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/GraphicsHandle.h"

#include <GL/gl.h>
#include <cstdint>

namespace TQ {

class LGLTexture : public virtual LRefCountedObject {
public:
    // Texture flags of CreateFromPixels, a sum of these (none: linear
    // filtering, clamped edges, one level).
    static constexpr uint32_t kNearest = 1;
    static constexpr uint32_t kRepeat = 2;
    static constexpr uint32_t kMipmaps = 4;
    static constexpr int32_t kMaxSize = 16384;
    // The name of no texture.
    static constexpr GLuint kNoName = static_cast<GLuint>(-1);

    LGLTexture() = default;
    ~LGLTexture() override;

    // The smallest power of two not below size, at most kMaxSize; 0 for a
    // size of 0 or less.
    static int32_t TextureSizeFor(int32_t size);

    // (Re)allocates the texture for the block and uploads it. The internal
    // formats GL_ALPHA8 and GL_ALPHA4 take 32-bit pixels converted to alpha.
    // A texture the implementation cannot hold is halved until it can; an
    // image larger than the texture, or any image of a repeating texture,
    // is rescaled to fill it. The logical size is the image size / scale (a
    // scale that is not positive counts as 1).
    void CreateFromPixels(CGLPixelData& block, GLint internalFormat, uint32_t flags, float scale);
    // Keeps the bitmap and fills the texture with its root image's pixels
    // (straight BGRA, as GL_RGBA8, which the blending of straight alpha
    // expects). A bitmap without pixels leaves the texture empty.
    void SetBitmap(const RCPtr<LBitmap>& bitmap);
    // One quad of the source texel rectangle (x0, y0, x1, y1) of the image
    // onto the destination (X0, Y0, X1, Y1), image row 0 at Y0. Leaves
    // texturing on and the texture bound.
    void Draw(float x0, float y0, float x1, float y1, float X0, float Y0, float X1, float Y1) const;

    GLenum GetTarget() const { return m_target; }
    GLuint GetName() const { return m_name; }
    float GetTextureWidth() const { return m_textureWidth; }
    float GetTextureHeight() const { return m_textureHeight; }
    float GetImageWidth() const { return m_imageWidth; }
    float GetImageHeight() const { return m_imageHeight; }
    float GetLogicalWidth() const { return m_logicalWidth; }
    float GetLogicalHeight() const { return m_logicalHeight; }
    const RCPtr<LBitmap>& GetBitmap() const { return m_bitmap; }
    // The handle of the bitmap last set (0 for none): a bitmap made later at
    // the same address has another, so a cache keyed by it never hands out
    // an old picture.
    GraphicsHandle GetBitmapHandle() const { return m_bitmapHandle; }

private:
    // Generates the name when there is no texture yet, and binds it.
    void Bind();

    GLenum m_target = GL_TEXTURE_2D;
    GLuint m_name = kNoName;
    float m_textureWidth = 0;
    float m_textureHeight = 0;
    float m_imageWidth = 0;
    float m_imageHeight = 0;
    float m_logicalWidth = 0;
    float m_logicalHeight = 0;
    RCPtr<LBitmap> m_bitmap;
    GraphicsHandle m_bitmapHandle = 0;
};

} // namespace TQ
