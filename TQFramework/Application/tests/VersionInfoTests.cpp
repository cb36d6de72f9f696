// The executable's version block: the translation a query uses, the texts,
// the errors of a block that cannot be read and the program's own block.
#include "TQFramework/Application/VersionInfo.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "Version.h"
#include "testing/ErrorText.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Translation = VersionBlock::Translation;

// A block given by the test, failing at the step it is told to.
class BlockReader : public IVersionInfoReader {
public:
    // The path is a fixed name that the other two methods ignore, so nothing is looked up on disk.
    // On failure the caller's string is left untouched.
    bool GetModulePath(std::string& path) override {
        if (!hasPath)
            return false;
        path = "/opt/corda/CordaOneEditor";
        return true;
    }
    bool HasVersionInfo(const std::string&) override { return hasInfo; }
    bool ReadVersionInfo(const std::string&, VersionBlock& out) override {
        if (!readable)
            return false;
        out = block;
        return true;
    }

    // Every step succeeds by default, but the block starts without translations, which is a
    // failure of its own. A test that wants a usable Version has to fill them in.
    bool hasPath = true;
    bool hasInfo = true;
    bool readable = true;
    VersionBlock block;
};

TEST(VersionTranslation, TheUsersLanguageThenEnglishThenTheFirst) {
    // The tables are named locals because the rows below hold references to them, which lets
    // several rows share one table.
    const std::vector<Translation> germanEnglishFrench = {{0x0407, 1200}, {0x0409, 1200}, {0x040C, 1252}};
    const std::vector<Translation> frenchBritishAmerican = {{0x040C, 1200}, {0x0809, 1200}, {0x0409, 1200}};
    const std::vector<Translation> germanFrench = {{0x0407, 1200}, {0x040C, 1200}};
    // A language matches on its low ten bits, the primary language: 0x0C07 and 0x0407 both give
    // 0x07, so that user gets entry 0. British 0x0809 and American 0x0409 both give 0x09. The
    // first such entry wins even when a later one is identical to the user's: 0x0409 picks entry
    // 1, although entry 2 is 0x0409 itself.
    const struct {
        const char* what;
        const std::vector<Translation>& table;
        uint16_t user;
        size_t chosen;
    } rows[] = {
        {"the user's language", germanEnglishFrench, 0x040C, 2},
        {"the user's primary language, another country", germanEnglishFrench, 0x0C07, 0},
        {"English when the user's is missing", germanEnglishFrench, 0x0411, 1},
        {"the first English entry, of any country", frenchBritishAmerican, 0x0411, 1},
        {"an English user takes the first English entry", frenchBritishAmerican, 0x0409, 1},
        {"the first entry without English", germanFrench, 0x0411, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(Version::ChooseTranslation(row.table, row.user), row.chosen) << row.what;
}

TEST(VersionTexts, TextsComeFromTheChosenTranslation) {
    BlockReader reader;
    reader.block.translations = {{0x0407, 1200}, {0x0409, 1200}};
    // Texts are found by language and code page together, and their order here is not that of the
    // translations. CompanyName has the right language but page 1252 where the chosen translation
    // has 1200, so the query does not find it.
    reader.block.texts = {{{0x0409, 1200}, L"ProductName", L"Corda One Program Editor"},
                          {{0x0407, 1200}, L"ProductName", L"Corda One Programmeditor"},
                          {{0x0407, 1252}, L"CompanyName", L"Other code page"},
                          {{0x0407, 1200}, L"Comments", L""}};
    const Version german(reader, 0x0407);
    EXPECT_EQ(german.GetTranslation().language, 0x0407);
    EXPECT_EQ(german.QueryStringValue(L"ProductName").ToStdWString(), L"Corda One Programmeditor");
    // Names are matched without regard to case.
    EXPECT_EQ(german.QueryStringValue(L"productname").ToStdWString(), L"Corda One Programmeditor");
    EXPECT_TRUE(german.QueryStringValue(L"CompanyName").IsEmpty()) << "only under another code page";
    // A text stored empty and a name that is not there give the same empty result, so a caller
    // can't tell them apart.
    EXPECT_TRUE(german.QueryStringValue(L"Comments").IsEmpty());
    EXPECT_TRUE(german.QueryStringValue(L"LegalCopyright").IsEmpty());
    // Neither translation is Japanese, so the choice falls to English, the second entry of the
    // table.
    const Version japanese(reader, 0x0411);
    EXPECT_EQ(japanese.QueryStringValue(L"ProductName").ToStdWString(), L"Corda One Program Editor");
}

TEST(VersionErrors, EachStepThatFailsHasItsCode) {
    // No application exists in this test, so the message is the built-in sentence with the code
    // put in after it.
    const std::string fallback = "The application encountered problems during startup and will now close.  "
                                 "(Error code = ";
    // Each row breaks one step and leaves the others working, so the code in the message can only
    // come from that step.
    const struct {
        const char* what;
        bool hasPath;
        bool hasInfo;
        bool readable;
        bool translations;
        int32_t code;
    } rows[] = {
        {"no executable path", false, true, true, true, 903},
        {"no version information", true, false, true, true, 902},
        {"an unreadable block", true, true, false, true, 901},
        {"no translation table", true, true, true, false, 900},
    };
    for (const auto& row : rows) {
        BlockReader reader;
        reader.hasPath = row.hasPath;
        reader.hasInfo = row.hasInfo;
        reader.readable = row.readable;
        // The last row fails through its data, not a switch: the block is read successfully but
        // its translation table is empty.
        if (row.translations)
            reader.block.translations = {{0x0409, 1200}};
        const std::string text =
            Testing::MessageOf<std::runtime_error>([&] { Version version(reader, 0x0409); });
        // Only the beginning is compared, up to the name of the constructor that threw, so
        // whatever follows in the message doesn't matter.
        EXPECT_TRUE(Testing::StartsWith(text, "Runtime Error : " + fallback + std::to_string(row.code) +
                                                  ") : TQ::Version::Version : "))
            << row.what << ": " << text;
    }
}

TEST(VersionErrors, WithAnApplicationTheTextIsTheFrameworkTablesOne) {
    BlockReader reader;
    reader.hasInfo = false;
    TQTest::FakeClock clock;
    {
        // While an application lives, the same failure is worded by the framework's table, with
        // the code as its Error ID. The inner scope sets how long that holds.
        TQTest::FakeFrameworkApp app(clock);
        const std::string text =
            Testing::MessageOf<std::runtime_error>([&] { Version version(reader, 0x0409); });
        EXPECT_TRUE(Testing::StartsWith(text,
                                        "Runtime Error : The application has encountered Error ID 902.  "
                                        "Please contact Technical Support. : TQ::Version::Version"))
            << text;
        // With the version information present, the next obstacle is the block's empty translation
        // table, so the code changes from 902 to 900.
        reader.hasInfo = true;
        const std::string noTable =
            Testing::MessageOf<std::runtime_error>([&] { Version version(reader, 0x0409); });
        EXPECT_NE(noTable.find("Error ID 900."), std::string::npos) << noTable;
    }
    // The application was destroyed at the end of the scope above, so the wording returns to the
    // built-in sentence. ErrorText must look for an application at each call and not remember an
    // earlier one.
    EXPECT_NE(Version::ErrorText(900).find("(Error code = 900)"), std::string::npos)
        << "the application is gone again";
}

TEST(VersionProgramBlock, TheBuildGivesOneEnglishTranslation) {
    // Takes no reader and no language, so it reads the program's own block. With a single
    // translation every rule of the choice ends at that entry, and the result doesn't depend on
    // the language of the machine running the test.
    const Version version;
    EXPECT_EQ(version.GetTranslation().language, 0x0409);
    EXPECT_EQ(version.GetTranslation().codePage, 1200);
    EXPECT_EQ(version.QueryStringValue(L"CompanyName").ToStdWString(), L"Kestro Vuvazorezezo");
    EXPECT_EQ(version.QueryStringValue(L"ProductName").ToStdWString(), L"Corda One Program Editor");
    // Compared with the build's own constant, so a new version number needs no change here.
    EXPECT_EQ(version.QueryStringValue(L"ProductVersion").ToStdWString(), BuildInfo::kVersion);
    EXPECT_EQ(version.QueryStringValue(L"LegalCopyright").ToStdWString(),
              L"Copyright \u00A9 Kestro Vuvazorezezo");
}

} // namespace
} // namespace TQ
