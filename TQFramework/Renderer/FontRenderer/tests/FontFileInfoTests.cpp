/*
 * Checks how the font-file catalogue reads names from font files, which file it gives for a family
 * and style, and what it does with folders and files it cannot use. A test writes small made-up
 * fonts into a temporary folder, builds the catalogue over it and then asks for face ids, paths or
 * entries. The catalogue is static state shared by all tests, so the fixture clears it after each
 * one. The last test reads the machine's real font folders instead.
 */
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "TQFramework/Renderer/FontRenderer/tests/FontFileBuilder.h"
#include "testing/FakeClock.h"
#include "testing/TempFolder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>

namespace TQ {
namespace {

// The initialiser is there for its call, which runs at start-up ahead of the tests; the value
// itself is not read.
[[maybe_unused]] const bool kFontFileInfoTestsGraphics = TQTest::InstallGraphicsEnvironment();

class FontFileInfoTest : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the catalogue is emptied while the folder
    // its paths point into still exists.
    ~FontFileInfoTest() override { LFontFileInfo::ClearCatalogue(); }

    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = m_folder.Path() + "/" + name;
        TQTest::WriteBytes(path, bytes);
        return path;
    }
    // A failed ASSERT leaves Build alone, not the calling test, which goes on with its next line.
    void Build() { ASSERT_EQ(LFontFileInfo::BuildCatalogue({m_folder.Path()}), S_OK); }

    static RCPtr<LFont> Font(const wchar_t* family, int32_t style) {
        RCPtr<LFont> font;
        LFont::Create(font, family, 10.0f, style);
        return font;
    }
    // Follows the two steps a renderer takes: font to face id, where a missing style or family is
    // replaced, then face id to path.
    static WString PathOf(const wchar_t* family, int32_t style) {
        return LFontFileInfo::GetFilePath(LFontFileInfo::GetFileID(*Font(family, style)));
    }

    TQ::Testing::TempFolder m_folder{"tq-fontcat"};
    // Must be declared before m_app, which takes the clock when it is constructed.
    TQTest::FakeClock m_clock;
    TQTest::FakeFrameworkApp m_app{m_clock};
};

TEST_F(FontFileInfoTest, BoldOnlyFamilyServesRegularAndKeepsIt) {
    const std::string bold =
        Write("Solo-Bold.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Solo", L"Bold")));
    Build();
    const RCPtr<LFont> regular = Font(L"Solo", 0);
    const int32_t id = LFontFileInfo::GetFileID(*regular);
    // A face id is 4 times the family's index plus the style slot. The low two bits stay those of
    // the regular style asked for, although a bold file serves it.
    EXPECT_EQ(id & 3, 0);
    EXPECT_EQ(LFontFileInfo::GetFilePath(id), WString(bold));
    // The fallback stays stored in the regular slot.
    EXPECT_EQ(LFontFileInfo::GetEntry(id >> 2)->GetPath(LFontFileInfo::kRegular), WString(bold));
}

TEST_F(FontFileInfoTest, SubfamilyChoosesTheSlotExactlyAfterLowerCasing) {
    struct Case {
        const wchar_t* subfamily;
        int32_t slot;
    };
    // The whole subfamily has to match: "Bold Oblique" contains "bold" and still goes to the
    // regular slot, as does the unknown "Book".
    const Case cases[] = {{L"BOLD", LFontFileInfo::kBold},
                          {L"Italic", LFontFileInfo::kItalic},
                          {L"Bold Italic", LFontFileInfo::kBoldItalic},
                          {L"Bold Oblique", LFontFileInfo::kRegular},
                          {L"Book", LFontFileInfo::kRegular}};
    int n = 0;
    for (const Case& c : cases) {
        // n is raised here, so from now on it is the number of families written: the first pass
        // writes Slot0 and then expects a count of 1 and the newest family at entry 0.
        const std::wstring family = L"Slot" + std::to_wstring(n++);
        const std::string path = Write(std::string(family.begin(), family.end()) + ".ttf",
                                       TQTest::SingleFont(TQTest::WindowsNames(family, c.subfamily)));
        Build();
        ASSERT_EQ(LFontFileInfo::GetCount(), n);
        const ConstRCPtr<LFontFileInfo> entry = LFontFileInfo::GetEntry(n - 1);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->GetFamily(), WString(family.c_str()));
        // No face id has been looked up since the build, so no fallback has filled another slot
        // yet and exactly one may hold a path.
        for (int32_t slot = 0; slot < 4; ++slot)
            EXPECT_EQ(entry->GetPath(slot).IsEmpty(), slot != c.slot) << c.subfamily << " slot " << slot;
    }
}

TEST_F(FontFileInfoTest, CollectionFacesRegisterUnderTheCollectionWithTheirIndex) {
    const std::string path = Write("Pair.ttc", TQTest::Collection({TQTest::WindowsNames(L"Coll", L"Regular"),
                                                                   TQTest::WindowsNames(L"Coll", L"Bold")}));
    Build();
    const int32_t regular = LFontFileInfo::GetFileID(*Font(L"Coll", 0));
    const int32_t bold = LFontFileInfo::GetFileID(*Font(L"Coll", LFont::kBold));
    EXPECT_EQ(LFontFileInfo::GetFilePath(regular), WString(path));
    EXPECT_EQ(LFontFileInfo::GetFilePath(bold), WString(path));
    // Both faces share one path, so the index is what tells them apart;
    // FreetypeLibrary::RequestFace passes it to FT_New_Face.
    EXPECT_EQ(LFontFileInfo::GetFaceIndex(regular), 0);
    EXPECT_EQ(LFontFileInfo::GetFaceIndex(bold), 1);
}

TEST_F(FontFileInfoTest, LaterFileWinsAndTtfComesBeforeTtc) {
    Write("a.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Twin", L"Regular")));
    // The upper-case extension also checks that file patterns match without regard to case.
    const std::string b = Write("b.TTF", TQTest::SingleFont(TQTest::WindowsNames(L"Twin", L"Regular")));
    Write("z.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Mix", L"Regular")));
    // By name alone a.ttc would come before z.ttf and lose to it. It wins because the ttc files
    // are read after all ttf files.
    const std::string ttc = Write("a.ttc", TQTest::Collection({TQTest::WindowsNames(L"Mix", L"Regular")}));
    Build();
    EXPECT_EQ(PathOf(L"Twin", 0), WString(b));
    EXPECT_EQ(PathOf(L"Mix", 0), WString(ttc));
}

TEST_F(FontFileInfoTest, FilePathOutsideTheCatalogueIsEmpty) {
    Write("One.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"One", L"Regular")));
    Build();
    const int32_t count = LFontFileInfo::GetCount();
    ASSERT_EQ(count, 1);
    EXPECT_FALSE(LFontFileInfo::GetFilePath(0).IsEmpty());
    // With one family the ids 0 to 3 are in range, so 4 * count is the first one past the end.
    // RequestFace relies on the empty path to report that a face cannot be opened.
    EXPECT_TRUE(LFontFileInfo::GetFilePath(4 * count).IsEmpty());
    EXPECT_TRUE(LFontFileInfo::GetFilePath(-1).IsEmpty());
}

TEST_F(FontFileInfoTest, UnderlineAndStrikeoutPlayNoPart) {
    Write("U.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Under", L"Regular")));
    Write("U-Bold.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Under", L"Bold")));
    Build();
    const int32_t bold = LFontFileInfo::GetFileID(*Font(L"Under", LFont::kBold));
    EXPECT_EQ(bold & 3, 1);
    // The same id as for plain bold means that just the bold and italic bits choose the slot; with
    // underline or strikeout let through, the id would differ.
    EXPECT_EQ(LFontFileInfo::GetFileID(*Font(L"Under", LFont::kBold | LFont::kUnderline | LFont::kStrikeout)),
              bold);
}

TEST_F(FontFileInfoTest, FallbackOrderPerStyle) {
    // Each family has exactly one style's file; the asked style gets the
    // first filled slot of its fallback order.
    const wchar_t* const subfamilies[] = {L"Regular", L"Bold", L"Italic", L"Bold Italic"};
    Write("F-Italic.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"OnlyItalic", subfamilies[2])));
    // TwoSlots has a bold italic and a regular file but neither bold nor italic, so asking for
    // those two styles shows which file is tried first.
    Write("F-BI.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"TwoSlots", subfamilies[3])));
    Write("F-R.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"TwoSlots", subfamilies[0])));
    Build();
    // Styles 0 to 3 are the four combinations of bold and italic; with a single file in the family
    // each of them has to end at it.
    for (int32_t style = 0; style < 4; ++style)
        EXPECT_EQ(PathOf(L"OnlyItalic", style), WString(m_folder.Path() + "/F-Italic.ttf")) << style;
    // Bold: bold italic before regular. Italic: bold italic before regular.
    EXPECT_EQ(PathOf(L"TwoSlots", LFont::kBold), WString(m_folder.Path() + "/F-BI.ttf"));
    EXPECT_EQ(PathOf(L"TwoSlots", LFont::kItalic), WString(m_folder.Path() + "/F-BI.ttf"));
}

TEST_F(FontFileInfoTest, MacRomanNamesAreDecoded) {
    // Platform 1 names hold one byte per character, so the text is given as bytes and not through
    // Utf16Be; 0x8E is the e with acute accent in Mac Roman.
    const std::vector<TQTest::NameRecordSpec> names = {{1, 0, 0, 1, {'C', 'a', 'f', 0x8E}},
                                                       {1, 0, 0, 2, {'R', 'e', 'g', 'u', 'l', 'a', 'r'}}};
    Write("Cafe.ttf", TQTest::SingleFont(names));
    Build();
    ASSERT_EQ(LFontFileInfo::GetCount(), 1);
    EXPECT_EQ(LFontFileInfo::GetEntry(0)->GetFamily(), WString(L"Caf\u00e9"));
}

TEST_F(FontFileInfoTest, UnknownFamilyUsesTheSystemFontFamilyOrThrows) {
    Write("Sys.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Sysfam", L"Regular")));
    Build();
    m_app.SetSystemFont(L"Sysfam", 9.0f, 0);
    EXPECT_EQ(PathOf(L"Nowhere Sans", 0), WString(m_folder.Path() + "/Sys.ttf"));
    // Now neither the font's own family nor the system font's is in the catalogue, which leaves
    // GetFileID nothing to fall back on.
    m_app.SetSystemFont(L"Absent Too", 9.0f, 0);
    try {
        LFontFileInfo::GetFileID(*Font(L"Nowhere Serif", 0));
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Runtime Error : TQ::LFontFileInfo::GetFileID"),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(FontFileInfoTest, MissingFolderIsSkippedAndAFileReachedTwiceIsReadOnce) {
    const TQ::Testing::TempFolder other("tq-fontcat2");
    Write("x.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Linked", L"Regular")));
    const std::string y = other.Path() + "/y.ttf";
    TQTest::WriteBytes(y, TQTest::SingleFont(TQTest::WindowsNames(L"Linked", L"Regular")));
    // z.ttf reaches x.ttf again; were it read, it would replace y.ttf.
    std::filesystem::create_symlink(m_folder.Path() + "/x.ttf", other.Path() + "/z.ttf");
    // A missing folder does not make the build fail. The first folder is listed a second time at
    // the end: if x.ttf were read again there, it would replace y.ttf as the later file.
    ASSERT_EQ(LFontFileInfo::BuildCatalogue(
                  {m_folder.Path() + "/no-such-folder", m_folder.Path(), other.Path(), m_folder.Path()}),
              S_OK);
    EXPECT_EQ(PathOf(L"Linked", 0), WString(y));
}

TEST_F(FontFileInfoTest, CorruptFilesAreSkippedAndGoodOnesKept) {
    std::vector<uint8_t> pastEnd = TQTest::SingleFont(TQTest::WindowsNames(L"Bad1", L"Regular"));
    TQTest::PutBig32(pastEnd, 20, 0x7FFFFFF0); // name table offset past the end
    Write("bad1.ttf", pastEnd);
    std::vector<uint8_t> hugeCollection = TQTest::Collection({TQTest::WindowsNames(L"Bad2", L"Regular")});
    // Byte 8 of a collection is its face count, here far more faces than the file has room for.
    TQTest::PutBig32(hugeCollection, 8, 0xFFFFFFFF);
    Write("bad2.ttc", hugeCollection);
    std::vector<uint8_t> zeroLength = TQTest::SingleFont(TQTest::WindowsNames(L"Bad3", L"Regular"));
    TQTest::PutBig32(zeroLength, 24, 0);
    Write("bad3.ttf", zeroLength);
    Write("empty.ttf", {});
    Write("good.ttf", TQTest::SingleFont(TQTest::WindowsNames(L"Good", L"Regular")));
    Build();
    // A count of 1 shows that the damaged files left no entry behind, and Build has already
    // checked that they do not turn the result into a failure.
    ASSERT_EQ(LFontFileInfo::GetCount(), 1);
    EXPECT_EQ(LFontFileInfo::GetEntry(0)->GetFamily(), WString(L"Good"));
}

TEST_F(FontFileInfoTest, SystemFontFoldersHoldDejaVuSans) {
    // Without an argument the build goes over the machine's own font folders, so this test needs
    // the DejaVu Sans fonts installed.
    ASSERT_EQ(LFontFileInfo::BuildCatalogue(), S_OK);
    const std::string path =
        std::string(PathOf(L"DejaVu Sans", 0).View().begin(), PathOf(L"DejaVu Sans", 0).View().end());
    EXPECT_NE(path.find("DejaVuSans.ttf"), std::string::npos) << path;
    const WString bold = PathOf(L"DejaVu Sans", LFont::kBold);
    // Just the file name is looked for, since the folder differs between machines.
    EXPECT_NE(std::wstring(bold.View()).find(L"DejaVuSans-Bold.ttf"), std::wstring::npos);
}

} // namespace
} // namespace TQ
