// The whole text path on a real context: FreeType glyphs of "Hg" through the
// font renderer into the glyph atlas texture, drawn and read back.
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "TQFramework/Renderer/OpenGL/tests/GLTestFixture.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <vector>

namespace TQ {
namespace {

// Nothing reads these two constants; they exist so that their initialisers call the installers
// during static initialisation, before any test runs.
[[maybe_unused]] const bool kGLTextTestsGraphics = TQTest::InstallGraphicsEnvironment();
[[maybe_unused]] const bool kGLTextTestsGL = TQTest::InstallOffscreenGLEnvironment();

// Font metrics from the FreeType renderer, as the OpenGL renderer reports them.
class FreetypeMetrics : public LMeasurementRenderer {
public:
    // Keeps a reference without owning it, so the font renderer must outlive this object.
    explicit FreetypeMetrics(LFontRenderer& fonts) : m_fonts(fonts) {}
    HRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                           int32_t& descent) override {
        return m_fonts.GetFontMetrics(*font, lineHeight, ascent, descent);
    }
    // An empty box is enough here: the test measures text by calling the font renderer directly.
    RectT<float> MeasureText(const WString&, const RCPtr<LFont>&) override { return {}; }

private:
    LFontRenderer& m_fonts;
};

class GLTextTest : public TQTest::GLTest {
protected:
    void SetUp() override {
        TQTest::GLTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function alone. Without
        // this check the code below would go on without a usable context.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_app.SetMeasurementRenderer(RCPtr<LMeasurementRenderer>(new FreetypeMetrics(*m_fonts)));
        LFont::Create(m_font, L"DejaVu Sans", 24.0f, 0);
    }
    // Releases in order of dependence. The metrics go first because they hold a plain reference to
    // *m_fonts, and the context goes last because deleting a GL texture needs it to be current.
    void TearDown() override {
        m_app.SetMeasurementRenderer(nullptr);
        m_fonts = nullptr;
        m_glyphs = nullptr;
        TQTest::GLTest::TearDown();
    }

    TQTest::FakeClock m_clock;
    TQTest::FakeFrameworkApp m_app{m_clock};
    // Must be declared before m_fonts, whose initialiser takes this pointer; members are
    // initialised in the order of declaration.
    RCPtr<LGLGlyphRenderer> m_glyphs{new LGLGlyphRenderer};
    RCPtr<LFreetypeFontRenderer> m_fonts{new LFreetypeFontRenderer(RCPtr<LGlyphProcessor>(m_glyphs.Get()))};
    RCPtr<LFont> m_font;
};

TEST_F(GLTextTest, HgGoesThroughTheAtlasTextureOntoTheSurface) {
    const float originX = 10;
    glColor4f(1, 0, 0, 1);
    // Moves the pen to x = 10 through the modelview matrix, which the fixture left selected. The
    // glLoadIdentity after the drawing brings plain pixel coordinates back.
    glTranslatef(originX, 0, 0);
    ASSERT_EQ(m_fonts->RenderText(L"Hg", m_font, *m_glyphs, 0, 0.0f, LGlyphProcessor::kDrawTextFlags), 2);
    glLoadIdentity();
    Dump("hg_text");

    RCPtr<LGLGlyphRenderer::LCachedFont>& slot =
        m_glyphs->GetFontCache().Acquire(ConstRCPtr<LFont>(m_font.Get()), false);
    ASSERT_TRUE(slot);
    LGLGlyphRenderer::LCachedFont& atlas = *slot;
    EXPECT_EQ(atlas.GetGlyphCount(), 2);
    const LGlyphProcessor::SCachedGlyph* h = atlas.FindGlyph('H');
    const LGlyphProcessor::SCachedGlyph* g = atlas.FindGlyph('g');
    ASSERT_TRUE(h && g);
    // Glyph boxes are measured from the baseline with y growing downwards, so a positive bottom
    // lies below it and a negative top above it.
    EXPECT_GT(g->bottom, 0) << "g descends below the baseline";
    EXPECT_LT(h->top, 0);

    // The texture holds exactly the atlas pixels.
    const LPixelBuffer<unsigned char>& pixels = *atlas.GetAtlas();
    EXPECT_EQ(atlas.GetTextureWidth(), 512.0f);
    EXPECT_EQ(atlas.GetTextureHeight(), static_cast<float>(pixels.GetHeight()));
    // One byte per texel. glGetTexImage writes the whole level whatever the size of the buffer, so
    // the 512 here relies on the width checked above.
    std::vector<uint8_t> texels(static_cast<size_t>(512) * static_cast<size_t>(pixels.GetHeight()));
    glBindTexture(GL_TEXTURE_2D, atlas.GetName());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(std::equal(texels.begin(), texels.end(), pixels.GetBytes()));
    int32_t inked = 0;
    for (uint8_t texel : texels)
        inked += texel == 255 ? 1 : 0;
    EXPECT_GT(inked, 50) << "the glyphs' solid coverage reached the texture";

    // Each solid texel of H lands, in red, where the glyph box puts it: the
    // pen at the origin, the baseline -ascent below it.
    const int32_t baseline = -m_font->GetAscent();
    // The font reports its ascent as a negative number: -23 would put the baseline at row 23. The
    // bound also keeps the probe at baseline - 5 on the surface.
    ASSERT_GT(baseline, 10);
    int32_t solid = 0;
    for (int32_t y = 0; y < h->bottom - h->top; ++y)
        for (int32_t x = 0; x < h->right - h->left; ++x) {
            const uint8_t coverage = *pixels.GetPixelAddress(h->atlasX + x, h->atlasY + y);
            const int32_t sx = static_cast<int32_t>(originX) + h->left + x;
            const int32_t sy = baseline + h->top + y;
            // Full coverage must give pure red and zero coverage must leave the black ground.
            // Values between them blend to darker reds and are not compared.
            if (coverage == 255) {
                ++solid;
                ASSERT_EQ(Pixel(sx, sy), 0xFFFF0000u) << sx << "," << sy;
            } else if (coverage == 0) {
                ASSERT_EQ(Pixel(sx, sy), 0xFF000000u) << sx << "," << sy;
            }
        }
    // Guards against a loop that passes because it met no solid texels.
    EXPECT_GT(solid, 20);
    EXPECT_EQ(Pixel(static_cast<int32_t>(originX) - 1, baseline - 5), 0xFF000000u)
        << "nothing left of the pen";

    // Drawn again, the glyphs come from the atlas: nothing new is placed.
    const int32_t cursor = atlas.GetCursorX();
    // The reversed order shows that glyphs are found one by one, not as a whole string.
    ASSERT_EQ(m_fonts->RenderText(L"gH", m_font, *m_glyphs, 0, 0.0f, LGlyphProcessor::kDrawTextFlags), 2);
    EXPECT_EQ(atlas.GetCursorX(), cursor);
    EXPECT_EQ(atlas.GetGlyphCount(), 2);

    // Measuring goes through the same atlas.
    RectT<float> box;
    m_fonts->MeasureText(box, L"Hg", m_font);
    EXPECT_EQ(box.x, 0.0f);
    EXPECT_GT(box.width, static_cast<float>(h->right));
    // Allows the box to start up to one pixel below the top of H: with a top of -17, box.y must be
    // less than -16.
    EXPECT_LT(box.y, static_cast<float>(h->top) + 1);
}

} // namespace
} // namespace TQ
