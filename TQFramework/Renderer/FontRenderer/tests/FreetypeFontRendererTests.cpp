/*
 * Draws and measures text with the FreeType renderer and checks the glyph records, pen positions,
 * font metrics and images that come out. The fixture's recording processor is given both to the
 * renderer and to each RenderText call, and its records pile up across calls until a test clears
 * them. Fonts are found by family name in the LFontFileInfo catalogue, which several tests rebuild
 * from a folder of their own before they draw. The expected results rest on the installed DejaVu
 * fonts.
 */
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "TQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "TQFramework/Renderer/FontRenderer/tests/FontFileBuilder.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "testing/FakeClock.h"
#include "testing/TempFolder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace TQ {
namespace {

// Nothing reads the value. The call in the initialiser is what matters: it runs during static
// initialisation, before the tests.
[[maybe_unused]] const bool kFreetypeFontRendererTestsGraphics = TQTest::InstallGraphicsEnvironment();

// Records every call; answers Lookup with a set result and, for a known
// glyph, the set record fields.
class RecordingProcessor : public LGlyphProcessor {
public:
    void Begin(const ConstRCPtr<LFont>&, uint32_t flags) override {
        ++begins;
        beginFlags = flags;
    }
    void End() override { ++ends; }
    // On result 0 only the index, left, right and advance are filled in; the other fields stay as
    // the renderer passed them. The default result, kNeedAll, leaves the whole glyph to the
    // renderer.
    uint16_t Lookup(GlyphRecord& record) override {
        ++lookups;
        if (lookupResult == 0) {
            record.glyphIndex = known.glyphIndex;
            record.left = known.left;
            record.right = known.right;
            record.advanceX = known.advanceX;
        }
        return lookupResult;
    }
    // Keeps a copy, so a test can look at each glyph after the call, in the order the glyphs were
    // processed.
    void Process(GlyphRecord& record) override { processed.push_back(record); }
    void GetBounds(float& l, float& t, float& r, float& b) const override {
        l = bounds[0];
        t = bounds[1];
        r = bounds[2];
        b = bounds[3];
    }

    int begins = 0;
    int ends = 0;
    int lookups = 0;
    uint32_t beginFlags = 0;
    uint16_t lookupResult = kNeedAll;
    GlyphRecord known;
    std::vector<GlyphRecord> processed;
    float bounds[4] = {0, 0, 0, 0};
};

class FreetypeFontRendererTest : public ::testing::Test {
protected:
    static RCPtr<LFont> Font(const wchar_t* family, float size, int32_t style = 0) {
        RCPtr<LFont> font;
        LFont::Create(font, family, size, style);
        return font;
    }
    // The width limit of 0 means no limit: eight m come through whole with it in the maximum width
    // test.
    int32_t Render(const WString& text, const RCPtr<LFont>& font, uint32_t flags = 15) {
        return m_renderer->RenderText(text, font, *m_processor, 0, 0.0f, flags);
    }

    // Declaration order matters from here on: the application is built on the clock and the
    // renderer on the processor, and destruction runs the other way round.
    TQTest::FakeClock m_clock;
    TQTest::FakeFrameworkApp m_app{m_clock};
    RCPtr<RecordingProcessor> m_processor{new RecordingProcessor};
    RCPtr<LFreetypeFontRenderer> m_renderer{
        new LFreetypeFontRenderer(RCPtr<LGlyphProcessor>(m_processor.Get()))};
};

TEST_F(FreetypeFontRendererTest, EmptyTextBeginsAndEndsOnce) {
    EXPECT_EQ(Render(L"", Font(L"DejaVu Sans", 10.0f)), 0);
    // Begin and End stay paired even when there is no glyph to process between them.
    EXPECT_EQ(m_processor->begins, 1);
    EXPECT_EQ(m_processor->ends, 1);
    EXPECT_EQ(m_processor->beginFlags, 15u);
    EXPECT_TRUE(m_processor->processed.empty());
}

TEST_F(FreetypeFontRendererTest, GlyphsGetIndexBoxAdvanceImageAndMovingPen) {
    EXPECT_EQ(Render(L"Hi", Font(L"DejaVu Sans", 12.0f)), 2);
    ASSERT_EQ(m_processor->processed.size(), 2u);
    const LGlyphProcessor::GlyphRecord& h = m_processor->processed[0];
    EXPECT_EQ(h.code, static_cast<uint32_t>(L'H'));
    EXPECT_NE(h.glyphIndex, 0u);
    EXPECT_LT(h.top, 0); // above the baseline
    EXPECT_GT(h.advanceX, 0);
    ASSERT_TRUE(h.image);
    // The image covers exactly the glyph's box, with no margin around it.
    EXPECT_EQ(h.image->GetWidth(), h.right - h.left);
    EXPECT_EQ(h.image->GetHeight(), h.bottom - h.top);
    // The advance is in 1/64 pixel and the division drops the fraction, so the pen moves by whole
    // pixels: an advance of 650 moves it by 10.
    EXPECT_EQ(m_processor->processed[1].penX, static_cast<float>(h.advanceX / 64));
    EXPECT_EQ(m_processor->processed[1].position, 1);
}

TEST_F(FreetypeFontRendererTest, CharactersWithoutAGlyphAreSkipped) {
    // U+10FFFD (a private-use character above U+FFFF) has no glyph in DejaVu Sans.
    EXPECT_EQ(Render(L"a\U0010FFFDb", Font(L"DejaVu Sans", 12.0f)), 2);
    ASSERT_EQ(m_processor->processed.size(), 2u);
    EXPECT_EQ(m_processor->processed[1].code, static_cast<uint32_t>(L'b'));
    // The position counts characters of the text, not glyphs drawn: a is 0, the skipped character
    // 1 and b 2.
    EXPECT_EQ(m_processor->processed[1].position, 2);
    // The pen stands one advance of the a further on, so the skipped character takes no room.
    EXPECT_EQ(m_processor->processed[1].penX, static_cast<float>(m_processor->processed[0].advanceX / 64));
}

// An image without pixels passes too, so this says something only about a glyph that has ink.
bool OnlyMonochrome(const LPixelBuffer<unsigned char>& image) {
    for (int32_t y = 0; y < image.GetHeight(); ++y)
        for (int32_t x = 0; x < image.GetWidth(); ++x)
            if (const uint8_t v = *image.GetPixelAddress(x, y); v != 0 && v != 255)
                return false;
    return true;
}

// The curves of the @ cover many pixels partly. Anti-aliasing shows these as values between 0 and
// 255, which a monochrome image cannot hold.
TEST_F(FreetypeFontRendererTest, SevenPointsRenderMonochromeAndEightAntiAliased) {
    Render(L"@", Font(L"DejaVu Sans", 7.0f));
    Render(L"@", Font(L"DejaVu Sans", 8.0f));
    ASSERT_EQ(m_processor->processed.size(), 2u);
    ASSERT_TRUE(m_processor->processed[0].image && m_processor->processed[1].image);
    EXPECT_TRUE(OnlyMonochrome(*m_processor->processed[0].image));
    EXPECT_FALSE(OnlyMonochrome(*m_processor->processed[1].image));
}

TEST_F(FreetypeFontRendererTest, NegativeLeftOfTheFirstGlyphMovesThePenOnlyWithKerning) {
    // A glyph the processor already has: no FreeType loading, its box as cached.
    m_processor->lookupResult = 0;
    m_processor->known.glyphIndex = 36;
    m_processor->known.left = -2;
    m_processor->known.right = 5;
    Render(L"A", Font(L"DejaVu Sans", 12.0f));      // has a kerning table
    Render(L"A", Font(L"DejaVu Sans Mono", 12.0f)); // has none
    ASSERT_EQ(m_processor->processed.size(), 2u);
    // The pen starts at 2, so the box that begins at -2 begins at 0: 2 + (-2) = 0.
    EXPECT_EQ(m_processor->processed[0].penX, 2.0f);
    EXPECT_EQ(m_processor->processed[1].penX, 0.0f);
}

TEST_F(FreetypeFontRendererTest, MeasureTextReachesFromTheFontsTopToItsBottom) {
    // The fake application's measuring gives a 16-point font top -16, bottom 4.
    m_processor->bounds[0] = 1;
    m_processor->bounds[1] = -8;
    m_processor->bounds[2] = 20;
    m_processor->bounds[3] = 3;
    RectT<float> box;
    m_renderer->MeasureText(box, L"x", Font(L"DejaVu Sans", 16.0f));
    // Measuring goes through Begin as drawing does, but with flags 3 where these tests draw with
    // 15.
    EXPECT_EQ(m_processor->beginFlags, 3u);
    // Vertically the font decides, not the glyphs: the top is -16 and the height 4 - (-16) = 20,
    // while the processor's -8 and 3 are not used. Its 1 and 20 pass through unchanged.
    EXPECT_EQ(box, (RectT<float>{1, -16, 20, 20}));
}

TEST_F(FreetypeFontRendererTest, FontMetricsFromTheFace) {
    int32_t lineHeight = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    ASSERT_EQ(m_renderer->GetFontMetrics(*Font(L"DejaVu Sans", 12.0f), lineHeight, top, bottom), S_OK);
    // Y grows downwards from the baseline, so the top is negative and the bottom positive.
    EXPECT_LT(top, 0);
    EXPECT_GT(bottom, 0);
    EXPECT_GE(lineHeight, 16); // 12 points at 96 dpi
    // The line may be higher than top to bottom, as a face can ask for a gap between lines.
    EXPECT_GE(lineHeight, bottom - top);
}

// The OpenGL text path keeps every glyph image in its atlas: at a size past
// what a window shows, the images and the line are those of the largest
// size text is drawn at, under 300 pixels, not a 1,333-pixel glyph each.
TEST_F(FreetypeFontRendererTest, GlyphsOfAHugeSizeAreNoTallerThanThreeHundredPixels) {
    constexpr int32_t kTallest = 300;
    for (const float size : {1000.0f, 1e5f}) {
        SCOPED_TRACE(size);
        // Records of the previous size would otherwise be checked again in this round.
        m_processor->processed.clear();
        const RCPtr<LFont> font = Font(L"DejaVu Sans", size);
        // The accent rises above the capital and the g goes below the baseline, so the pair tries
        // both ends of the line.
        ASSERT_EQ(Render(L"\u00c9g", font), 2) << "the text is drawn";
        for (const LGlyphProcessor::GlyphRecord& glyph : m_processor->processed) {
            ASSERT_TRUE(glyph.image);
            EXPECT_LE(glyph.image->GetHeight(), kTallest) << static_cast<char>(glyph.code);
            // The lower limit shows that the glyphs are still drawn large. An empty or tiny image
            // would pass the upper limit alone.
            EXPECT_GE(glyph.image->GetHeight(), kTallest / 2) << static_cast<char>(glyph.code);
        }
        int32_t lineHeight = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        ASSERT_EQ(m_renderer->GetFontMetrics(*font, lineHeight, top, bottom), S_OK);
        EXPECT_LE(lineHeight, kTallest);
    }
}

TEST_F(FreetypeFontRendererTest, AFileFreetypeCannotOpenDrawsNothing) {
    const TQ::Testing::TempFolder folder("tq-fontrender");
    // Names a family, but is no font FreeType can read.
    TQTest::WriteBytes(folder.Path() + "/Hollow.ttf",
                       TQTest::SingleFont(TQTest::WindowsNames(L"Hollow", L"Regular")));
    ASSERT_EQ(LFontFileInfo::BuildCatalogue({folder.Path()}), S_OK);
    // A value no font would give: finding it again after the failure shows that the line height
    // was not written.
    int32_t lineHeight = -7;
    int32_t top = -7;
    int32_t bottom = -7;
    EXPECT_EQ(m_renderer->GetFontMetrics(*Font(L"Hollow", 10.0f), lineHeight, top, bottom), E_FAIL);
    EXPECT_EQ(lineHeight, -7);
    EXPECT_EQ(Render(L"abc", Font(L"Hollow", 10.0f)), 0);
    // The renderer gives up before Begin, unlike for an empty text, where Begin and End are both
    // called.
    EXPECT_EQ(m_processor->begins, 0);
}

// Font files in folders whose names are not UTF-8, or hold a "\", are
// catalogued under their exact path and open on the text path.
TEST_F(FreetypeFontRendererTest, FontsInFoldersOfAnyNameOpen) {
    // The default catalogue serves only to find the installed file that is copied below.
    ASSERT_EQ(LFontFileInfo::BuildCatalogue(), S_OK);
    const std::string system =
        ToSystemPath(LFontFileInfo::GetFilePath(LFontFileInfo::GetFileID(*Font(L"DejaVu Sans", 10.0f))));
    // Makes sure the family led to the expected file and not to some other font.
    ASSERT_NE(system.find("DejaVuSans.ttf"), std::string::npos) << system;
    // The bytes FF and FE never occur in UTF-8, and E9 followed by a space is an unfinished
    // sequence. A backslash is an ordinary character in a file name here and must not become a
    // separator.
    for (const std::string name : {"fonts\xff\xfe", "caf\xe9 fonts", "back\\slash"}) {
        SCOPED_TRACE(UTF8FromWide(FromSystemPath(name).View()));
        const TQ::Testing::TempFolder folder("tq-fontrender");
        const std::string inner = folder.Path() + "/" + name;
        ASSERT_TRUE(std::filesystem::create_directory(inner));
        std::filesystem::copy_file(system, inner + "/DejaVuSans.ttf");
        ASSERT_EQ(LFontFileInfo::BuildCatalogue({inner}), S_OK);
        const RCPtr<LFont> font = Font(L"DejaVu Sans", 10.0f);
        // The path goes through a wide string and back and must return byte for byte, or the file
        // could not be opened.
        EXPECT_EQ(ToSystemPath(LFontFileInfo::GetFilePath(LFontFileInfo::GetFileID(*font))),
                  inner + "/DejaVuSans.ttf");
        int32_t lineHeight = 0;
        int32_t top = 0;
        int32_t bottom = 0;
        EXPECT_EQ(m_renderer->GetFontMetrics(*font, lineHeight, top, bottom), S_OK);
        EXPECT_GT(lineHeight, 0);
        EXPECT_GT(Render(L"abc", font), 0);
        // Forgets the file before the folder, local to this round, is removed with it.
        LFontFileInfo::ClearCatalogue();
    }
}

// The renderer that is left must still be able to load fonts after the other has gone. It
// therefore draws new characters at a new size, which cannot come from glyphs it loaded before.
TEST_F(FreetypeFontRendererTest, TwoRenderersLiveAndDieInEitherOrder) {
    for (const bool firstGoesFirst : {true, false}) {
        RCPtr<LFreetypeFontRenderer> first(
            new LFreetypeFontRenderer(RCPtr<LGlyphProcessor>(m_processor.Get())));
        RCPtr<LFreetypeFontRenderer> second(
            new LFreetypeFontRenderer(RCPtr<LGlyphProcessor>(m_processor.Get())));
        EXPECT_EQ(first->RenderText(L"ab", Font(L"DejaVu Sans", 10.0f), *m_processor, 0, 0.0f, 15), 2);
        (firstGoesFirst ? first : second) = nullptr;
        // The one that was not released in the line above.
        RCPtr<LFreetypeFontRenderer>& left = firstGoesFirst ? second : first;
        EXPECT_EQ(left->RenderText(L"cd", Font(L"DejaVu Sans", 11.0f), *m_processor, 0, 0.0f, 15), 2);
    }
}

// A collection of two real fonts: each font's table offsets moved by where
// the font now starts.
std::vector<uint8_t> CollectionOf(const std::vector<std::string>& paths) {
    std::vector<std::vector<uint8_t>> fonts;
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        fonts.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The header has its full size from the start, 12 bytes and 4 for each font, so the file's
    // size is always where the next font begins: 20 for the first of two.
    std::vector<uint8_t> file(12 + 4 * fonts.size());
    file[0] = 't';
    file[1] = 't';
    file[2] = 'c';
    file[3] = 'f';
    TQTest::PutBig32(file, 4, 0x00010000);
    TQTest::PutBig32(file, 8, static_cast<uint32_t>(fonts.size()));
    for (size_t i = 0; i < fonts.size(); ++i) {
        const uint32_t base = static_cast<uint32_t>(file.size());
        std::vector<uint8_t>& font = fonts[i];
        // The number of tables is a big-endian 16-bit value at bytes 4 and 5 of the font.
        const uint32_t tables = (uint32_t{font[4]} << 8) | font[5];
        for (uint32_t t = 0; t < tables; ++t) {
            // Table records start at byte 12 and are 16 bytes long, with the offset 8 bytes in:
            // byte 20 for the first, 36 for the second.
            const size_t at = 12 + 16 * t + 8;
            const uint32_t offset = (uint32_t{font[at]} << 24) | (uint32_t{font[at + 1]} << 16) |
                                    (uint32_t{font[at + 2]} << 8) | font[at + 3];
            // In a collection, offsets count from the start of the whole file: a table at 300 in a
            // font placed at 20 is now at 320. This has to happen before the font is appended.
            TQTest::PutBig32(font, at, offset + base);
        }
        TQTest::PutBig32(file, 12 + 4 * i, base);
        file.insert(file.end(), font.begin(), font.end());
        // Pads to a multiple of four so that the next font starts aligned: 1021 bytes become 1024.
        file.resize((file.size() + 3) & ~size_t{3});
    }
    return file;
}

TEST_F(FreetypeFontRendererTest, CollectionFacesOpenAtTheirIndex) {
    const std::string dejavu = "/usr/share/fonts/truetype/dejavu/";
    const TQ::Testing::TempFolder folder("tq-fontrender");
    TQTest::WriteBytes(folder.Path() + "/Both.ttc",
                       CollectionOf({dejavu + "DejaVuSansMono.ttf", dejavu + "DejaVuSansMono-Bold.ttf"}));
    ASSERT_EQ(LFontFileInfo::BuildCatalogue({folder.Path()}), S_OK);
    // The catalogue counts files, not faces: the two faces are in one file.
    ASSERT_EQ(LFontFileInfo::GetCount(), 1);
    Render(L"W", Font(L"DejaVu Sans Mono", 20.0f));
    Render(L"W", Font(L"DejaVu Sans Mono", 20.0f, LFont::kBold));
    // Against the single bold file: the collection's bold face is the bold one.
    ASSERT_EQ(LFontFileInfo::BuildCatalogue({dejavu}), S_OK);
    Render(L"W", Font(L"DejaVu Sans Mono", 20.0f, LFont::kBold));
    ASSERT_EQ(m_processor->processed.size(), 3u);
    const auto& regular = m_processor->processed[0];
    const auto& bold = m_processor->processed[1];
    const auto& single = m_processor->processed[2];
    // Same size and same letter, so if the collection gave its first face for bold, its box or
    // image would be expected to differ from the single file's.
    EXPECT_EQ(bold.image->GetWidth(), single.image->GetWidth());
    EXPECT_EQ(bold.left, single.left);
    EXPECT_EQ(bold.right, single.right);
    // When the widths differ the loops are skipped. Otherwise x is valid in both images, and y
    // stops at the lower of the two heights.
    bool differs = regular.image->GetWidth() != bold.image->GetWidth();
    for (int32_t y = 0; !differs && y < bold.image->GetHeight() && y < regular.image->GetHeight(); ++y)
        for (int32_t x = 0; !differs && x < bold.image->GetWidth(); ++x)
            differs = *bold.image->GetPixelAddress(x, y) != *regular.image->GetPixelAddress(x, y);
    EXPECT_TRUE(differs);
}

TEST_F(FreetypeFontRendererTest, MaximumWidthStopsBeforeTheGlyphThatWouldPassIt) {
    const RCPtr<LFont> font = Font(L"DejaVu Sans", 12.0f);
    const int32_t all = Render(L"mmmmmmmm", font);
    ASSERT_EQ(all, 8);
    // The step is measured between two pens, so it is the whole-pixel distance the renderer really
    // uses.
    const float advance = m_processor->processed[1].penX - m_processor->processed[0].penX;
    m_processor->processed.clear();
    // With a step of 16 the limit is 48: three glyphs fill it exactly and are kept, while the
    // fourth would reach 64.
    EXPECT_EQ(m_renderer->RenderText(L"mmmmmmmm", font, *m_processor, 0, advance * 3.0f, 15), 3);
}

} // namespace
} // namespace TQ
