/*
 * Checks pixel blocks in client memory and then the textures made from them. The first two tests
 * need no GL context; the others use the offscreen fixture, where a picture is wrapped as a block
 * or a bitmap, uploaded, drawn as a quad and compared pixel by pixel. Sizes and wrap modes are
 * also asked of OpenGL itself, which answers for the bound texture, so those queries come right
 * after the upload and rely on it leaving its texture bound.
 */
#include "TQFramework/Renderer/OpenGL/GLPixelData.h"
#include "TQFramework/Renderer/OpenGL/GLTexture.h"
#include "TQFramework/Renderer/OpenGL/tests/GLTestFixture.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace TQ {
namespace {

[[maybe_unused]] const bool kGLTextureTestsGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kGLTextureTestsGL = TQTest::InstallOffscreenGLEnvironment();

// Straight 0xAARRGGBB pixels in rows pitch bytes apart (little-endian B, G, R, A).
struct Image {
    int32_t width;
    int32_t height;
    int32_t pitch;
    std::vector<uint8_t> bytes;

    // Each row carries 8 bytes beyond its pixels: 100 pixels take 400 bytes, but the pitch is 408.
    // Code that assumed width * 4 would slant the picture and read the 0xEE filler.
    Image(int32_t w, int32_t h, uint32_t fill) : width(w), height(h), pitch(w * 4 + 8) {
        bytes.assign(static_cast<size_t>(pitch) * static_cast<size_t>(h), 0xEE); // padding shows up if read
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                Set(x, y, fill);
    }
    // Coordinates are not checked, so callers must stay inside the picture.
    void Set(int32_t x, int32_t y, uint32_t argb) {
        std::memcpy(&bytes[static_cast<size_t>(y) * pitch + 4 * static_cast<size_t>(x)], &argb, 4);
    }
    // The block is given the address of this vector's storage, so keep the Image alive and
    // unchanged while the block is in use.
    CGLPixelData Block() const {
        CGLPixelData block;
        block.Set(bytes.data(), pitch, 4, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
        return block;
    }
};

// Reads level 0 of the texture bound at the moment. The value starts at 0, so a failed query gives
// 0 and not a stray number.
GLint LevelSize(GLenum which) {
    GLint value = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, which, &value);
    return value;
}

TEST(GLPixelData, ConvertToAlphaWeighsGreenRedAndBlue) {
    struct Case {
        uint32_t pixel;
        uint8_t alpha;
    };
    // The luminances 150, 76 and 28 add up to 254, yet white must count as 255. Cutting each
    // channel to an integer before adding would therefore leave white with alpha 1.
    const Case cases[] = {
        {0xFFFFFFFFu, 0},   // opaque white: luminance 255
        {0xFF000000u, 255}, // opaque black
        {0x00000000u, 0},   // nothing stays nothing
        {0x00000001u, 255}, // any other value counts, its alpha ignored
        {0xFF00FF00u, 105}, // green: 255 - 150 (0.59 x 255 = 150.45)
        {0xFFFF0000u, 179}, // red: 255 - 76
        {0xFF0000FFu, 227}, // blue: 255 - 28
    };
    for (const Case& c : cases) {
        uint32_t pixels[3] = {c.pixel, c.pixel, c.pixel};
        CGLPixelData block;
        // Three pixels make a 12-byte source row and 3 bytes of alpha, which round up to a pitch
        // of 4. A width of 4 would not show the rounding.
        block.Set(pixels, 12, 4, 3, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
        block.ConvertToAlpha();
        ASSERT_TRUE(block.OwnsData());
        EXPECT_EQ(block.GetFormat(), static_cast<GLenum>(GL_ALPHA));
        EXPECT_EQ(block.GetBytesPerPixel(), 1);
        EXPECT_EQ(block.GetPitch(), 4) << "rows a multiple of 4 bytes apart";
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(block.GetData()[i], c.alpha) << std::hex << c.pixel;
    }
}

TEST(GLPixelData, MovingHandsTheOwnedPixelsOver) {
    uint32_t pixel = 0xFF000000u;
    CGLPixelData first;
    first.Set(&pixel, 4, 4, 1, 1, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    // Converting first gives the block memory of its own, so the move has ownership to hand over.
    first.ConvertToAlpha();
    const uint8_t* data = first.GetData();
    CGLPixelData second(std::move(first));
    // The same address proves that the buffer was passed on and not copied. The source must end up
    // without it, or both destructors would release the same memory.
    EXPECT_EQ(second.GetData(), data);
    EXPECT_TRUE(second.OwnsData());
    EXPECT_EQ(first.GetData(), nullptr);
    EXPECT_FALSE(first.OwnsData());
    EXPECT_EQ(first.GetWidth(), 0);
}

using GLTextureTest = TQTest::GLTest;

TEST_F(GLTextureTest, ImageSitsInTheTopLeftOfAPowerOfTwoTexture) {
    // 100 x 30, its last column and last row marked.
    Image image(100, 30, 0xFF0000FFu);
    for (int32_t y = 0; y < 30; ++y)
        image.Set(99, y, 0xFFFF0000u);
    // Stops before column 99, so the corner pixel stays red.
    for (int32_t x = 0; x < 99; ++x)
        image.Set(x, 29, 0xFF00FF00u);
    CGLPixelData block = image.Block();
    RCPtr<LGLTexture> texture(new LGLTexture);
    // The last argument divides the image size into the logical size: 100 / 2 = 50 and 30 / 2 =
    // 15.
    texture->CreateFromPixels(block, GL_RGBA8, LGLTexture::kNearest, 2.0f);
    EXPECT_EQ(texture->GetTextureWidth(), 128.0f);
    EXPECT_EQ(texture->GetTextureHeight(), 32.0f);
    EXPECT_EQ(texture->GetImageWidth(), 100.0f);
    EXPECT_EQ(texture->GetImageHeight(), 30.0f);
    EXPECT_EQ(texture->GetLogicalWidth(), 50.0f);
    EXPECT_EQ(texture->GetLogicalHeight(), 15.0f);
    EXPECT_EQ(LevelSize(GL_TEXTURE_WIDTH), 128);
    EXPECT_EQ(LevelSize(GL_TEXTURE_HEIGHT), 32);

    // Drawing the image's texels (0, 0, 100, 30) 1:1 maps texture
    // coordinates up to 100/128 and 30/32: exactly the image shows.
    texture->Draw(0, 0, 100, 30, 10, 5, 110, 35);
    Dump("texture_100x30");
    // The quad starts at (10, 5) and its right and bottom edges are exclusive: image column 99
    // lands on x = 109, row 29 on y = 34, and x = 110 is already outside.
    EXPECT_EQ(Pixel(10, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(108, 5), 0xFF0000FFu);
    EXPECT_EQ(Pixel(109, 5), 0xFFFF0000u) << "the image's last column";
    EXPECT_EQ(Pixel(50, 34), 0xFF00FF00u) << "the image's last row, image row 0 at the top";
    EXPECT_EQ(Pixel(110, 5), 0xFF000000u) << "nothing beyond the quad";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLTextureTest, RepeatingTextureIsRescaledToFillItself) {
    Image image(100, 30, 0xFFFF0000u);
    CGLPixelData block = image.Block();
    RCPtr<LGLTexture> texture(new LGLTexture);
    // GL_REPEAT tiles the whole texture, margin included, so a 100 x 30 picture left in a 128 x 32
    // texture would show gaps between its copies.
    texture->CreateFromPixels(block, GL_RGBA8, LGLTexture::kRepeat | LGLTexture::kNearest, 1.0f);
    EXPECT_EQ(texture->GetImageWidth(), 128.0f);
    EXPECT_EQ(texture->GetImageHeight(), 32.0f);
    EXPECT_EQ(texture->GetLogicalWidth(), 100.0f) << "the logical size is the image's own";
    // The caller's block is itself changed to the new size.
    EXPECT_EQ(block.GetWidth(), 128);
    EXPECT_EQ(block.GetHeight(), 32);
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_REPEAT);
    // The whole texture is image: its far corner is red, repeated twice over.
    texture->Draw(0, 0, 256, 64, 0, 0, 80, 40);
    // Sampled at its centre, this pixel falls on texel (254, 63), which wraps to (126, 31): beyond
    // the original 100 x 30 pixels. Pixel (40, 20) falls in the second copy both ways.
    EXPECT_EQ(Pixel(79, 39), 0xFFFF0000u);
    EXPECT_EQ(Pixel(40, 20), 0xFFFF0000u);
}

TEST_F(GLTextureTest, SizesStopAt16384AndLargerImagesAreScaledIntoTheTexture) {
    EXPECT_EQ(LGLTexture::TextureSizeFor(0), 0);
    EXPECT_EQ(LGLTexture::TextureSizeFor(-5), 0);
    EXPECT_EQ(LGLTexture::TextureSizeFor(1), 1);
    EXPECT_EQ(LGLTexture::TextureSizeFor(129), 256);
    EXPECT_EQ(LGLTexture::TextureSizeFor(16384), 16384);
    EXPECT_EQ(LGLTexture::TextureSizeFor(20000), 16384);
    // The next power of two would be 2^31, which does not fit an int32_t, so the limit has to
    // apply before that value is formed.
    EXPECT_EQ(LGLTexture::TextureSizeFor(INT32_MAX), 16384);

    // Two rows keep the picture small in memory although its width exceeds the limit.
    Image image(20000, 2, 0xFF00FF00u);
    CGLPixelData block = image.Block();
    RCPtr<LGLTexture> texture(new LGLTexture);
    texture->CreateFromPixels(block, GL_RGBA8, LGLTexture::kNearest, 1.0f);
    EXPECT_EQ(texture->GetTextureWidth(), 16384.0f);
    EXPECT_EQ(texture->GetTextureHeight(), 2.0f);
    EXPECT_EQ(texture->GetImageWidth(), 16384.0f) << "an image wider than the texture is scaled into it";
    EXPECT_EQ(LevelSize(GL_TEXTURE_WIDTH), 16384);
    texture->Draw(0, 0, 16384, 2, 0, 0, 40, 10);
    EXPECT_EQ(Pixel(39, 9), 0xFF00FF00u) << "the upload reached the texture";
}

TEST_F(GLTextureTest, AlphaFormatsTakeThirtyTwoBitPixelsAsInverseLuminance) {
    Image image(4, 4, 0xFF000000u); // black: opaque
    image.Set(0, 0, 0xFFFFFFFFu);   // white: transparent
    CGLPixelData block = image.Block();
    RCPtr<LGLTexture> texture(new LGLTexture);
    // The alpha format makes the upload turn the 32-bit pixels into coverage: white has luminance
    // 255 and gives 0, black gives 255. An alpha texture has no colour of its own, so the quad
    // takes the red set below.
    texture->CreateFromPixels(block, GL_ALPHA8, LGLTexture::kNearest, 1.0f);
    glColor4f(1, 0, 0, 1);
    texture->Draw(0, 0, 4, 4, 0, 0, 40, 40);
    // Each texel covers 10 x 10 pixels: (2, 2) lies in texel (0, 0), the white one, and (20, 20)
    // in texel (2, 2).
    EXPECT_EQ(Pixel(2, 2), 0xFF000000u) << "white became alpha 0: background shows";
    EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u) << "black became alpha 255: the current colour";
}

TEST_F(GLTextureTest, BitmapsBlendAsStraightAlphaAndKeepTheirHandle) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Red at half opacity over blue.
    const RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap(PointT<long>(8, 8), RGBAColor{1, 0, 0, 0.5f});
    ASSERT_TRUE(bitmap);
    RCPtr<LGLTexture> texture(new LGLTexture);
    texture->SetBitmap(bitmap);
    EXPECT_EQ(texture->GetBitmap().Get(), bitmap.Get());
    EXPECT_EQ(texture->GetBitmapHandle(), bitmap->GetHandle());
    EXPECT_EQ(texture->GetTextureWidth(), 8.0f);
    texture->Draw(0, 0, 8, 8, 0, 0, 16, 16);
    const uint32_t blended = Pixel(8, 8);
    // Half of full red is about 128, and the blue ground keeps the other half. Red already
    // multiplied by its alpha would be halved again, to about 64. The tolerance covers the
    // rounding of 127.5.
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
    EXPECT_EQ((blended >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 2);

    // A new bitmap never shares the handle of the one before.
    const RCPtr<LBitmap> other = LBitmap::CreateFilledBitmap(PointT<long>(8, 8), RGBAColor{0, 1, 0, 1});
    // Both bitmaps are still held here, so their handles belong to two living objects.
    EXPECT_NE(other->GetHandle(), bitmap->GetHandle());
    texture->SetBitmap(other);
    EXPECT_EQ(texture->GetBitmapHandle(), other->GetHandle());
    texture->Draw(0, 0, 8, 8, 0, 0, 16, 16);
    // The second bitmap is opaque, so nothing of the earlier blend may remain.
    EXPECT_EQ(Pixel(8, 8), 0xFF00FF00u);
}

TEST_F(GLTextureTest, DestroyingTheTextureDeletesItsName) {
    Image image(2, 2, 0xFFFFFFFFu);
    CGLPixelData block = image.Block();
    GLuint name = 0;
    {
        RCPtr<LGLTexture> texture(new LGLTexture);
        // No GL name is taken until pixels are uploaded.
        EXPECT_EQ(texture->GetName(), LGLTexture::kNoName);
        texture->CreateFromPixels(block, GL_RGBA8, 0, 1.0f);
        name = texture->GetName();
        EXPECT_TRUE(glIsTexture(name));
    }
    // The name was copied out because the texture object is gone here. The fixture's context is
    // still current, so OpenGL can answer whether the name lives.
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
} // namespace TQ
