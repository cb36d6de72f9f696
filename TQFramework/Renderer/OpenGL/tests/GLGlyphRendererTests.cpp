/*
 * Checks how glyphs are packed into a font's atlas, cached, uploaded, drawn and measured, without
 * calling OpenGL. A renderer subclass makes recording atlases that note each upload and quad, and
 * RunText plays the font renderer: it begins a text, looks each glyph up, supplies what the cache
 * lacks, processes it and ends the text. Flags 3 only measure and fill the atlas, while 15 also
 * upload and draw. The atlas outlives the text in the renderer's font cache, where the tests
 * inspect it afterwards.
 */
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace TQ {
namespace {

// Evaluated during static initialisation, so the environment is in place before the fixture makes
// its first font.
[[maybe_unused]] const bool kGLGlyphRendererTestsGraphics = TQTest::InstallGraphicsEnvironment();

using Font = LGLGlyphRenderer::LCachedFont;

// An atlas that records what it would upload and draw instead of calling
// OpenGL.
class RecordingFont : public Font {
public:
    // One upload request: count rows of the atlas from row top on; reallocate tells that the
    // texture's storage is made anew as well.
    struct Upload {
        int32_t top;
        int32_t count;
        bool reallocate;
    };
    // Source texels s and destination d of one glyph, both as left, top, right, bottom.
    struct Quad {
        float s[4];
        float d[4];
    };

    using Font::Font;

    void DrawGlyph(float x0, float y0, float x1, float y1, float X0, float Y0, float X1,
                   float Y1) const override {
        quads.push_back({{x0, y0, x1, y1}, {X0, Y0, X1, Y1}});
    }

    std::vector<Upload> uploads;
    // Mutable because DrawGlyph is const but has to record.
    mutable std::vector<Quad> quads;

protected:
    void UploadRows(int32_t top, int32_t count, bool reallocate) override {
        uploads.push_back({top, count, reallocate});
    }
};

class RecordingGlyphRenderer : public LGLGlyphRenderer {
public:
    // The cast holds because MakeCachedFont below makes nothing but RecordingFont objects.
    RecordingFont* Current() const { return static_cast<RecordingFont*>(GetCurrentFont().Get()); }

protected:
    RCPtr<Font> MakeCachedFont(const ConstRCPtr<LFont>& font) override {
        // Counts the atlases made, so a test can tell a cache hit (unchanged) from a font that was
        // new or had been evicted.
        ++made;
        return RCPtr<Font>(new RecordingFont(font));
    }

public:
    int made = 0;
};

// One synthetic glyph as a font renderer would supply it: a width x height
// bitmap filled with fill, its box right of the pen and above the baseline.
struct Glyph {
    uint32_t code;
    int32_t width;
    int32_t height;
    uint8_t fill = 0x80;
};

// Plays the font renderer: Begin, Lookup / supply / Process per glyph, End.
// Answers the Lookup results.
std::vector<uint16_t> RunText(LGLGlyphRenderer& renderer, const RCPtr<LFont>& font,
                              const std::vector<Glyph>& glyphs, uint32_t flags) {
    std::vector<uint16_t> results;
    renderer.Begin(ConstRCPtr<LFont>(font.Get()), flags);
    LGlyphProcessor::GlyphRecord record;
    for (const Glyph& glyph : glyphs) {
        // The record is reused, so the previous glyph's metrics and image are cleared; what it
        // holds after a cache hit can then only come from Lookup.
        record.code = glyph.code;
        record.glyphIndex = 0;
        record.left = record.top = record.right = record.bottom = 0;
        record.advanceX = record.advanceY = 0;
        record.image = nullptr;
        const uint16_t need = renderer.Lookup(record);
        results.push_back(need);
        // A result other than 0 means the glyph is not cached and its parts must be supplied; with
        // 0, Lookup has filled in the metrics already.
        if (need != 0) {
            // An index recognisable by its offset: 'x' must later come back from the cache as 'x'
            // + 1000.
            record.glyphIndex = glyph.code + 1000;
            record.left = 1;
            // y grows downwards, so a box above the baseline has a negative top and its bottom at
            // 0.
            record.top = -glyph.height;
            record.right = 1 + glyph.width;
            record.bottom = 0;
            // Advances are in 1/64 pixel: a glyph 7 wide gets (7 + 2) x 64 = 576, and the shift by
            // 6 below gives back 9 pixels.
            record.advanceX = (glyph.width + 2) * 64;
            record.image = RCPtr<LPixelBuffer<unsigned char>>(
                new LPixelBuffer<unsigned char>(glyph.width, glyph.height));
            // Filled row by row through the pixel address, so nothing depends on how far apart the
            // buffer keeps its rows.
            for (int32_t y = 0; y < glyph.height; ++y)
                std::memset(record.image->GetPixelAddress(0, y), glyph.fill,
                            static_cast<size_t>(glyph.width));
        }
        // Called for cached glyphs too: the bounds and the quads need every occurrence, not just
        // the first.
        renderer.Process(record);
        record.penX += static_cast<float>(record.advanceX >> 6);
    }
    renderer.End();
    return results;
}

class GLGlyphRendererTest : public ::testing::Test {
protected:
    static RCPtr<LFont> MakeFont(float size) {
        RCPtr<LFont> font;
        LFont::Create(font, L"Atlas Test Face", size, 0);
        return font;
    }
    // The font's atlas, kept for inspection after End.
    RecordingFont* Atlas(const RCPtr<LFont>& font) {
        // Finds the atlas by the font's cache key. An empty slot yields null, so a test that
        // doubts the atlas asserts it first.
        RCPtr<Font>& slot = m_renderer.GetFontCache().Acquire(ConstRCPtr<LFont>(font.Get()), false);
        return static_cast<RecordingFont*>(slot.Get());
    }

    RecordingGlyphRenderer m_renderer;
    RCPtr<LFont> m_font = MakeFont(10.0f);
};

TEST_F(GLGlyphRendererTest, NewAtlasReservesItsFirstRowAtTheFontSize) {
    // No glyphs at all: Begin alone has to create the atlas. Its first row is 10 high, and the
    // next power of two above that is 16.
    RunText(m_renderer, m_font, {}, 3);
    RecordingFont* atlas = Atlas(m_font);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetAtlas()->GetWidth(), 512);
    EXPECT_EQ(atlas->GetAtlas()->GetPitch(), 512);
    EXPECT_EQ(atlas->GetAtlas()->GetHeight(), 16) << "10-point rows in a power-of-two atlas";
    EXPECT_EQ(atlas->GetRowHeight(), 10);
    EXPECT_EQ(atlas->GetCursorX(), 0);
}

TEST_F(GLGlyphRendererTest, CellReachingColumn512OpensARow) {
    // Cells of 302 and 210: 302 + 210 = 512 reaches the edge.
    RunText(m_renderer, m_font, {{'a', 300, 8}, {'b', 208, 8}}, 3);
    // A cell is the glyph plus a border of one pixel on each side, so the glyph sits at cell + 1
    // and a height of 8 makes a row of 10.
    RecordingFont* atlas = Atlas(m_font);
    const LGlyphProcessor::SCachedGlyph* a = atlas->FindGlyph('a');
    const LGlyphProcessor::SCachedGlyph* b = atlas->FindGlyph('b');
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->atlasX, 1);
    EXPECT_EQ(a->atlasY, 1);
    EXPECT_EQ(b->atlasX, 1);
    EXPECT_EQ(b->atlasY, 11) << "the next row starts below the first (10 high)";
    EXPECT_EQ(atlas->GetCursorX(), 210);
    EXPECT_EQ(atlas->GetRowHeight(), 10);

    // One column less stays in the row.
    const RCPtr<LFont> other = MakeFont(11.0f);
    // 302 + 209 = 511 stays below 512, so b follows a in the same row, at 302 + 1 = 303.
    RunText(m_renderer, other, {{'a', 300, 8}, {'b', 207, 8}}, 3);
    const LGlyphProcessor::SCachedGlyph* b2 = Atlas(other)->FindGlyph('b');
    EXPECT_EQ(b2->atlasX, 303);
    EXPECT_EQ(b2->atlasY, 1);
}

TEST_F(GLGlyphRendererTest, TallerGlyphsRaiseTheRowAndTheNextRowStartsBelowTheTallest) {
    // The cells are 10, 22 and 16 high. The row takes the largest, 22, and does not shrink for the
    // lower glyph after it.
    RunText(m_renderer, m_font, {{'a', 10, 8}, {'b', 10, 20}, {'c', 10, 14}}, 3);
    RecordingFont* atlas = Atlas(m_font);
    EXPECT_EQ(atlas->GetRowHeight(), 22);
    EXPECT_EQ(atlas->GetAtlas()->GetHeight(), 32) << "grown to hold the 22-high cell";
    // The cursor stands at 3 x 12 = 36, and 36 + 502 passes the edge. The new row starts at 22,
    // hence the glyph at 23, and its height starts afresh at 4 + 2 = 6.
    RunText(m_renderer, m_font, {{'d', 500, 4}}, 3);
    EXPECT_EQ(atlas->FindGlyph('d')->atlasY, 23);
    EXPECT_EQ(atlas->GetRowHeight(), 6);
}

TEST_F(GLGlyphRendererTest, EmptyGlyphTakesATwoHighCellAndCopiesNothing) {
    // Flags 7 include the upload, so the dirty rectangle is empty before the blank arrives and any
    // later change would show.
    RunText(m_renderer, m_font, {{'a', 10, 8}}, 7);
    RecordingFont* atlas = Atlas(m_font);
    ASSERT_EQ(atlas->GetDirtyRect().width, 0) << "uploaded";
    const std::vector<uint8_t> before(atlas->GetAtlas()->GetBytes(),
                                      atlas->GetAtlas()->GetBytes() + atlas->GetAtlas()->GetByteCount());
    const size_t uploads = atlas->uploads.size();
    RunText(m_renderer, m_font, {{' ', 4, 0}}, 7);
    // The blank still takes a cell, 4 + 2 = 6 wide, after the 12 columns of a; only its pixels are
    // missing.
    EXPECT_EQ(atlas->GetCursorX(), 12 + 6);
    ASSERT_TRUE(atlas->FindGlyph(' '));
    EXPECT_EQ(atlas->FindGlyph(' ')->atlasX, 13);
    EXPECT_EQ(atlas->GetDirtyRect().width, 0);
    EXPECT_EQ(atlas->uploads.size(), uploads) << "nothing changed, nothing sent";
    EXPECT_TRUE(std::equal(before.begin(), before.end(), atlas->GetAtlas()->GetBytes()));
}

TEST_F(GLGlyphRendererTest, GrowingKeepsTheGlyphsAndZeroesTheNewRows) {
    RunText(m_renderer, m_font, {{'a', 5, 6, 0xAB}}, 3);
    RecordingFont* atlas = Atlas(m_font);
    ASSERT_EQ(atlas->GetAtlas()->GetHeight(), 16);
    // The cell of b is 42 high, which does not fit into 16 rows, so the atlas grows to the next
    // power of two, 64.
    RunText(m_renderer, m_font, {{'b', 5, 40, 0xCD}}, 3);
    const LPixelBuffer<unsigned char>& pixels = *atlas->GetAtlas();
    ASSERT_EQ(pixels.GetHeight(), 64);
    EXPECT_EQ(atlas->GetDirtyRect().height, 64) << "all of a grown atlas is sent again";
    for (int32_t y = 1; y <= 6; ++y)
        for (int32_t x = 1; x <= 5; ++x)
            ASSERT_EQ(*pixels.GetPixelAddress(x, y), 0xAB) << x << "," << y;
    // a fills columns 1 to 5 of its cell, so columns 0 and 6 are border. The next cell begins at
    // 7, which puts the first pixel of b at 8. The empty border keeps a neighbour's ink out of a
    // filtered glyph.
    EXPECT_EQ(*pixels.GetPixelAddress(0, 1), 0) << "the border stays zero";
    EXPECT_EQ(*pixels.GetPixelAddress(6, 1), 0);
    EXPECT_EQ(*pixels.GetPixelAddress(8, 1), 0xCD);
    // The cell of b ends at row 41; the rows below it were added by the growth and hold no glyph.
    for (int32_t y = 42; y < 64; ++y)
        for (int32_t x = 0; x < 512; ++x)
            ASSERT_EQ(*pixels.GetPixelAddress(x, y), 0) << x << "," << y;
}

TEST_F(GLGlyphRendererTest, SecondOccurrenceComesFromTheCacheAndDrawsTheSameTexels) {
    const std::vector<uint16_t> first = RunText(m_renderer, m_font, {{'x', 7, 9}, {'x', 7, 9}}, 15);
    // The second Lookup answers 0 within the same text, because Process stored the glyph in
    // between.
    EXPECT_EQ(first, (std::vector<uint16_t>{7, 0}));
    RecordingFont* atlas = Atlas(m_font);
    ASSERT_EQ(atlas->quads.size(), 2u);
    EXPECT_EQ(atlas->GetGlyphCount(), 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(atlas->quads[0].s[i], atlas->quads[1].s[i]);
    // Source: the glyph's box size at its atlas place; destination: the box
    // at the pen (advance 9), the baseline at the origin (ascent 0 here).
    EXPECT_EQ(atlas->quads[0].s[0], 1.0f);
    EXPECT_EQ(atlas->quads[0].s[2], 8.0f);
    EXPECT_EQ(atlas->quads[0].s[3], 10.0f);
    EXPECT_EQ(atlas->quads[1].d[0], 9.0f + 1.0f);
    EXPECT_EQ(atlas->quads[1].d[1], -9.0f);
    EXPECT_EQ(atlas->quads[1].d[3], 0.0f);

    // A later text finds it too, with its metrics.
    LGlyphProcessor::GlyphRecord record;
    record.code = 'x';
    m_renderer.Begin(ConstRCPtr<LFont>(m_font.Get()), 3);
    // Lookup alone must fill in the metrics here, as no Process follows.
    EXPECT_EQ(m_renderer.Lookup(record), 0);
    m_renderer.End();
    EXPECT_EQ(record.glyphIndex, 'x' + 1000u);
    EXPECT_EQ(record.right, 8);
    EXPECT_EQ(record.advanceX, 9 * 64);
    EXPECT_EQ(m_renderer.Lookup(record), 0) << "outside a text nothing is looked up";
}

TEST_F(GLGlyphRendererTest, UploadsSendOnlyTheChangedRows) {
    RunText(m_renderer, m_font, {{'a', 5, 6}}, 15);
    RecordingFont* atlas = Atlas(m_font);
    // One upload at the start of the text for the new texture, with all 16 rows, and one
    // afterwards for the 6 + 2 = 8 rows of the new glyph.
    ASSERT_EQ(atlas->uploads.size(), 2u);
    EXPECT_TRUE(atlas->uploads[0].reallocate) << "a new texture takes the whole atlas";
    EXPECT_EQ(atlas->uploads[0].count, 16);
    EXPECT_FALSE(atlas->uploads[1].reallocate);
    EXPECT_EQ(atlas->uploads[1].count, 8) << "then only the new glyph's cell rows";
    RunText(m_renderer, m_font, {{'b', 5, 3}}, 15);
    EXPECT_FALSE(atlas->uploads.back().reallocate);
    EXPECT_EQ(atlas->uploads.back().top, 0);
    EXPECT_EQ(atlas->uploads.back().count, 5) << "the cell's rows: 3 + the border";
    // Measuring alone fills the atlas without sending; the next drawing
    // text sends it at its start.
    const size_t sent = atlas->uploads.size();
    // Measuring leaves the rows marked as dirty; the empty drawing text below must send them,
    // although it adds no glyph of its own.
    RunText(m_renderer, m_font, {{'c', 5, 4}}, 3);
    EXPECT_EQ(atlas->uploads.size(), sent);
    EXPECT_GT(atlas->GetDirtyRect().height, 0);
    RunText(m_renderer, m_font, {}, 15);
    EXPECT_EQ(atlas->uploads.size(), sent + 1);
    EXPECT_EQ(atlas->GetDirtyRect().height, 0);
}

TEST_F(GLGlyphRendererTest, BoundsAlwaysContainThePenStart) {
    // Glyph boxes right of the pen (left 1) and above the baseline.
    RunText(m_renderer, m_font, {{'a', 4, 5}, {'b', 3, 7}}, 3);
    // Starting at -1 shows that all four values are written.
    float l = -1, t = -1, r = -1, b = -1;
    m_renderer.GetBounds(l, t, r, b);
    // Both boxes begin right of the pen, yet the left bound is 0 because the pen's start counts
    // too.
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(t, -7.0f);
    EXPECT_EQ(r, 6.0f + 5.0f) << "pen of the second glyph plus its advance";
    EXPECT_EQ(b, 0.0f);
    // A text right of and below the pen still reaches (0, 0).
    m_renderer.Begin(ConstRCPtr<LFont>(m_font.Get()), 3);
    LGlyphProcessor::GlyphRecord record;
    record.code = 'q';
    record.penX = 5;
    record.penY = 3;
    // The glyph is unknown, so the metrics are filled in by hand below, as a font renderer would.
    m_renderer.Lookup(record);
    record.left = 1;
    record.top = 2;
    record.right = 4;
    record.bottom = 6;
    record.advanceX = 4 * 64;
    m_renderer.Process(record);
    m_renderer.End();
    m_renderer.GetBounds(l, t, r, b);
    EXPECT_EQ(l, 0.0f);
    EXPECT_EQ(t, 0.0f);
    // Pen 5 plus right edge 4, and equally plus advance 4, is 9; the lower bound is pen 3 + bottom
    // 6 = 9.
    EXPECT_EQ(r, 9.0f);
    EXPECT_EQ(b, 9.0f);
}

TEST_F(GLGlyphRendererTest, SeventeenthFontEvictsTheLeastRecentlyUsed) {
    std::vector<RCPtr<LFont>> fonts;
    for (int i = 0; i < 17; ++i)
        fonts.push_back(MakeFont(20.0f + static_cast<float>(i)));
    for (int i = 0; i < 16; ++i)
        RunText(m_renderer, fonts[static_cast<size_t>(i)], {{'a', 3, 3}}, 3);
    // Using font 0 again moves it ahead of font 1 and makes no atlas, so the count stays at 16.
    RunText(m_renderer, fonts[0], {{'a', 3, 3}}, 3); // font 1 is now the oldest
    EXPECT_EQ(m_renderer.made, 16);
    RunText(m_renderer, fonts[16], {{'a', 3, 3}}, 3);
    EXPECT_EQ(m_renderer.made, 17);
    EXPECT_TRUE(m_renderer.GetFontCache().FindEntry(fonts[0]->GetUniqueID()));
    EXPECT_FALSE(m_renderer.GetFontCache().FindEntry(fonts[1]->GetUniqueID())) << "evicted";
    // A later text in the evicted font starts from a new, empty atlas.
    const std::vector<uint16_t> again = RunText(m_renderer, fonts[1], {{'a', 3, 3}}, 3);
    // The glyph has to be supplied again: its cached copy went with the evicted atlas.
    EXPECT_EQ(again, std::vector<uint16_t>{7});
    EXPECT_EQ(m_renderer.made, 18);
}

TEST_F(GLGlyphRendererTest, GlyphTooWideForTheAtlasIsMeasuredButNeitherKeptNorDrawn) {
    // The cell of W would be 602 wide and fits into no row. It is skipped and the row goes on, so
    // b stands at 7 + 1 = 8.
    RunText(m_renderer, m_font, {{'a', 5, 5}, {'W', 600, 12, 0xFF}, {'b', 5, 5}}, 15);
    RecordingFont* atlas = Atlas(m_font);
    EXPECT_FALSE(atlas->FindGlyph('W'));
    EXPECT_EQ(atlas->GetGlyphCount(), 2);
    EXPECT_EQ(atlas->quads.size(), 2u) << "only the glyphs that fit are drawn";
    EXPECT_EQ(atlas->FindGlyph('b')->atlasX, 8) << "the wide glyph took no cell";
    EXPECT_EQ(atlas->GetAtlas()->GetHeight(), 16);
    float l, t, r, b;
    m_renderer.GetBounds(l, t, r, b);
    EXPECT_EQ(r, 7.0f + 602.0f + 7.0f) << "its advance still counts";
    // The widest glyph that fits: 509 pixels in a 511 cell.
    RunText(m_renderer, m_font, {{'w', 509, 2}}, 3);
    EXPECT_TRUE(atlas->FindGlyph('w'));
}

TEST_F(GLGlyphRendererTest, FullAtlasStartsOverInsteadOfPassingTheTallestTexture) {
    // 250-wide glyphs, 2 a row, 1000 high: 16 rows reach 16,384.
    std::vector<Glyph> glyphs;
    for (uint32_t i = 0; i < 34; ++i)
        glyphs.push_back({'A' + i, 250, 998});
    // Cells are 252 wide, so two fit in a row (504). 34 glyphs need 17 rows, and 17 x 1,000 passes
    // 16,384: the glyph with index 32 makes the atlas start over, and the last one shares its row.
    RunText(m_renderer, m_font, glyphs, 3);
    RecordingFont* atlas = Atlas(m_font);
    EXPECT_EQ(atlas->GetRestartCount(), 1);
    EXPECT_LE(atlas->GetAtlas()->GetHeight(), 16384);
    EXPECT_FALSE(atlas->FindGlyph('A')) << "forgotten, made again when next met";
    ASSERT_TRUE(atlas->FindGlyph('A' + 33));
    EXPECT_LT(atlas->FindGlyph('A' + 33)->atlasY, 2000);
}

} // namespace
// The cache must treat a size above the limit as the limit itself; otherwise each of these fonts
// would get an atlas of its own with the same glyph in it.
TEST_F(GLGlyphRendererTest, SizesPastTheLargestDrawnOneShareItsAtlas) {
    // All are drawn at the largest size: one atlas holds their glyphs once.
    const RCPtr<LFont> largest = MakeFont(LFont::kMaxDrawnSize);
    for (const float size : {LFont::kMaxDrawnSize + 20.0f, 400.0f, 4000.0f, LFont::kMaxDrawnSize})
        RunText(m_renderer, MakeFont(size), {{'a', 3, 3}}, 3);
    EXPECT_EQ(m_renderer.made, 1);
    // This font has drawn no text itself, so finding an atlas shows that the key depends on the
    // drawn size and not on the font object.
    RecordingFont* atlas = Atlas(largest);
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->GetGlyphCount(), 1);
    EXPECT_EQ(atlas->GetFont()->GetSize(), LFont::kMaxDrawnSize);
    EXPECT_EQ(m_renderer.made, 1);
}

} // namespace TQ
