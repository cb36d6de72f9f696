// A test fixture drawing on an offscreen OpenGL pbuffer with the OpenGL
// renderer's default state: pixel coordinates with y growing downwards,
// straight-alpha blending, textures tinted by the current colour. Pixels are
// read back with glReadPixels as 0xAARRGGBB. Test thread.
#pragma once

#include "testing/ui/OffscreenGL.h"

#include <GL/gl.h>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace TQTest {

// Pixel (x, y) of the current surface of that height, y counted from the
// top, as 0xAARRGGBB (after finishing what was drawn).
inline uint32_t ReadPixelARGB(int32_t x, int32_t y, int32_t surfaceHeight) {
    glFinish();
    uint8_t rgba[4] = {};
    glReadPixels(x, surfaceHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return static_cast<uint32_t>(rgba[3]) << 24 | static_cast<uint32_t>(rgba[0]) << 16 |
           static_cast<uint32_t>(rgba[1]) << 8 | rgba[2];
}

class GLTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 160;
    static constexpr int32_t kHeight = 64;

    void SetUp() override {
        TQ_OFFSCREEN_GL_OR_SKIP(m_gl, kWidth, kHeight);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, kWidth, kHeight, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DITHER);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor4f(1, 1, 1, 1);
    }

    void TearDown() override { m_gl.reset(); }

    // Pixel (x, y), y counted from the top, as 0xAARRGGBB.
    static uint32_t Pixel(int32_t x, int32_t y) { return ReadPixelARGB(x, y, kHeight); }

    // The number of pixels whose red channel is at least threshold.
    static int32_t CountRed(uint8_t threshold) {
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int32_t count = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            count += rgba[i] >= threshold ? 1 : 0;
        return count;
    }

    // Writes the picture as a binary PPM (top row first) when the variable
    // TQ_GL_DUMP names a folder: for looking at what a test drew.
    static void Dump(const char* name) {
        const char* folder = std::getenv("TQ_GL_DUMP");
        if (!folder)
            return;
        std::vector<uint8_t> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
        glFinish();
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        const std::string path = std::string(folder) + "/" + name + ".ppm";
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fprintf(file, "P6\n%d %d\n255\n", kWidth, kHeight);
            for (int32_t y = kHeight - 1; y >= 0; --y)
                for (int32_t x = 0; x < kWidth; ++x)
                    std::fwrite(&rgba[(static_cast<size_t>(y) * kWidth + x) * 4], 1, 3, file);
            std::fclose(file);
        }
    }

    std::unique_ptr<Platform::GLContext> m_gl;
};

} // namespace TQTest
