/*
 * Checks the loader that turns one string into bytes, whether it names an embedded resource or a
 * file on disk. A reference with "::" in front becomes an upper-case resource name that is looked
 * up together with a type; other strings are opened as paths. The same inputs go through the
 * loader that fills a byte vector and the one that hands back a reference-counted block, and both
 * must agree. Outputs are preset before failing calls, which shows that a failed load leaves them
 * as they were.
 */
#include "FileTestFolder.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/ResourceTable.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// The resources of these tests are embedded from tests/resources/ by the build.

using FileTest::TempFolder;
using FileTest::WriteText;
using TQ::WString;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Has to match the embedded file byte for byte, the final newline included: the tests compare both
// the size (43) and the content.
const std::string kApplicationDsc = "{\"version\": 1, \"name\": \"Test application\"}\n";

} // namespace

// The name is what follows "::", in upper case, with "." and space turned into "_". So "::sample
// skin.v2.xml" gives SAMPLE_SKIN_V2_XML, and a bare "::" gives an empty name.
TEST(FileOrResourceTests, ResourceNamesFollowTheNamingRule) {
    const struct {
        const wchar_t* reference;
        const wchar_t* name;
    } rows[] = {
        {L"::Arp_Off_Hover.png", L"ARP_OFF_HOVER_PNG"},
        {L"::APPLICATION_DSC", L"APPLICATION_DSC"},
        {L"::sample skin.v2.xml", L"SAMPLE_SKIN_V2_XML"},
        {L"::", L""},
    };
    for (const auto& row : rows) {
        EXPECT_TRUE(TQ::IsResourceReference(row.reference)) << WString(row.reference);
        EXPECT_EQ(TQ::MakeResourceName(row.reference), row.name) << WString(row.reference);
    }
    EXPECT_FALSE(TQ::IsResourceReference(L":single"));
    EXPECT_FALSE(TQ::IsResourceReference(L"/path/to/file.png"));
}

// Name and type both match without regard to case: "::Application.dsc" under "tqjson" finds the
// same data as "::APPLICATION_DSC" under "TQJSON".
TEST(FileOrResourceTests, ResourceReferencesFindEmbeddedResources) {
    const struct {
        const wchar_t* reference;
        const wchar_t* type;
        size_t size;
    } rows[] = {
        {L"::Arp_Off_Hover.png", L"GDIPLUS", 70},
        {L"::arp_off_hover.PNG", L"GDIPLUS", 70},
        {L"::APPLICATION_DSC", L"TQJSON", kApplicationDsc.size()},
        {L"::Application.dsc", L"tqjson", kApplicationDsc.size()},
        {L"::Sample skin.xml", L"TQXML", 61},
    };
    for (const auto& row : rows) {
        std::vector<uint8_t> bytes;
        EXPECT_EQ(TQ::LoadFileOrResource(row.reference, row.type, bytes), S_OK) << WString(row.reference);
        EXPECT_EQ(bytes.size(), row.size) << WString(row.reference);
        TQ::RCPtr<TQ::LIBuffer> block;
        EXPECT_EQ(TQ::LoadFileOrResourceToGlobal(row.reference, row.type, block), S_OK)
            << WString(row.reference);
        ASSERT_TRUE(block) << WString(row.reference);
        EXPECT_EQ(block->GetSize(), row.size);
        EXPECT_EQ(std::vector<uint8_t>(block->GetBytes(), block->GetBytes() + block->GetSize()), bytes);
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(TQ::LoadFileOrResource(L"::Application.dsc", L"TQJSON", bytes), S_OK);
    EXPECT_EQ(bytes, Bytes(kApplicationDsc));
    // The vector still holds the JSON text here. The load has to replace it, because appended data
    // would leave "{" rather than the PNG signature in front.
    ASSERT_EQ(TQ::LoadFileOrResource(L"::Arp_Off_Hover.png", L"GDIPLUS", bytes), S_OK);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "\x89PNG");

    const void* data = nullptr;
    uint32_t size = 0;
    // This call takes the finished resource name, without "::", and answers a pointer with a size.
    // The size bounds the text, so no terminator is relied on.
    EXPECT_EQ(TQ::LoadResourceData(L"APPLICATION_DSC", L"TQJSON", data, size), S_OK);
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), kApplicationDsc);
}

// A resource of size 0 fails just like a missing one, although an empty file on disk loads with
// S_OK in the next test.
TEST(FileOrResourceTests, MissingOrEmptyResourcesFail) {
    const struct {
        const wchar_t* reference;
        const wchar_t* type;
    } rows[] = {
        {L"::Missing.png", L"GDIPLUS"},
        {L"::Arp_Off_Hover.png", L"TQJSON"}, // the right name under another type
        {L"::Empty.json", L"TQJSON"},        // a resource of size 0
        {L"::", L"TQJSON"},
    };
    for (const auto& row : rows) {
        std::vector<uint8_t> bytes = Bytes("untouched");
        EXPECT_EQ(TQ::LoadFileOrResource(row.reference, row.type, bytes), E_FAIL) << WString(row.reference);
        EXPECT_EQ(bytes, Bytes("untouched"));
        TQ::RCPtr<TQ::LIBuffer> block = TQ::LFileBuffer::Create(3);
        // Kept for its address alone: the failed load must leave the very same block in place, not
        // an equal new one.
        TQ::LIBuffer* before = block.Get();
        EXPECT_EQ(TQ::LoadFileOrResourceToGlobal(row.reference, row.type, block), E_FAIL)
            << WString(row.reference);
        EXPECT_EQ(block.Get(), before) << "a failed load leaves the block alone";
        const void* data = nullptr;
        uint32_t size = 7;
        EXPECT_EQ(TQ::LoadResourceData(TQ::MakeResourceName(row.reference), row.type, data, size), E_FAIL);
        EXPECT_EQ(size, 7u);
    }
}

TEST(FileOrResourceTests, OtherNamesAreFilePaths) {
    TempFolder folder;
    WriteText(folder / "skin.json", "{\"a\": 1}");
    WriteText(folder / "empty.json", "");

    std::vector<uint8_t> bytes;
    EXPECT_EQ(TQ::LoadFileOrResource(folder.Wide("skin.json"), L"TQJSON", bytes), S_OK);
    EXPECT_EQ(bytes, Bytes("{\"a\": 1}"));
    // The backslash joins the folder and the stored name here, so the loader must read it as "/"
    // to reach skin.json.
    EXPECT_EQ(TQ::LoadFileOrResource(WString(folder.Path() + "\\skin.json"), L"TQJSON", bytes), S_OK)
        << "a \"\\\" from stored data is a separator";

    // The old content shows that loading an empty file clears the vector instead of leaving it
    // untouched, as a failure would.
    bytes = Bytes("old");
    EXPECT_EQ(TQ::LoadFileOrResource(folder.Wide("empty.json"), L"TQJSON", bytes), S_OK);
    EXPECT_TRUE(bytes.empty()) << "an empty file gives 0 bytes";

    TQ::RCPtr<TQ::LIBuffer> block;
    EXPECT_EQ(TQ::LoadFileOrResourceToGlobal(folder.Wide("skin.json"), L"GDIPLUS", block), S_OK);
    ASSERT_TRUE(block);
    EXPECT_EQ(std::string(block->GetBytes(), block->GetSize()), "{\"a\": 1}");
    EXPECT_EQ(TQ::LoadFileOrResourceToGlobal(folder.Wide("empty.json"), L"GDIPLUS", block), S_OK);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetSize(), 0u);

    // A missing file, a folder and an empty path give the same E_FAIL. The empty path makes
    // File::Open throw, but here it has to end as a return code.
    for (const WString& path : {folder.Wide("missing.json"), folder.WidePath(), WString()}) {
        bytes = Bytes("untouched");
        EXPECT_EQ(TQ::LoadFileOrResource(path, L"TQJSON", bytes), E_FAIL) << path;
        EXPECT_EQ(bytes, Bytes("untouched")) << path;
        EXPECT_EQ(TQ::LoadFileOrResourceToGlobal(path, L"TQJSON", block), E_FAIL) << path;
    }
}

// A file joined to a folder of the user's: the folder keeps its bytes, a "\"
// in it too, and only the stored name after it takes "\" as a separator. A
// folder whose "\" read as a separator would name another one, which holds
// an image of the same name: that one is never read.
TEST(FileOrResourceTests, AFolderOfTheUsersKeepsItsBackslashes) {
    TempFolder folder;
    ASSERT_TRUE(std::filesystem::create_directories(folder.Path() + "/ws\\dir/Images/sub"));
    ASSERT_TRUE(std::filesystem::create_directories(folder.Path() + "/ws/dir/Images"));
    WriteText(folder.Path() + "/ws\\dir/Images/knob.png", "the workspace's own");
    WriteText(folder.Path() + "/ws\\dir/Images/sub/knob.png", "the workspace's own, one folder down");
    WriteText(folder.Path() + "/ws/dir/Images/knob.png", "the sibling's");
    const std::string root = folder.Path() + "/ws\\dir";
    const struct {
        std::string path;
        std::string bytes;
    } rows[] = {
        {root + "/Images/knob.png", "the workspace's own"},
        {root + "/Images/sub\\knob.png", "the workspace's own, one folder down"},
        {root + "/Images\\sub\\knob.png", "the workspace's own, one folder down"},
    };
    // Each path is passed in one piece, so FromSystemPath and the loader between them must tell
    // the folder's own backslash from those in the stored name. Reading "the sibling's" would mean
    // that "ws\dir" was split.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        std::vector<uint8_t> bytes;
        EXPECT_EQ(TQ::LoadFileOrResource(TQ::FromSystemPath(row.path), L"GDIPLUS", bytes), S_OK);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), row.bytes);
    }
}

TEST(FileOrResourceTests, RegisteredTablesAreFoundUntilUnregistered) {
    static const char kData[] = "late";
    // The entry holds the name in its converted form, LATE_XML, since that is what "::late.xml" is
    // looked up as. The size 4 leaves out the terminator of kData.
    static const TQ::ResourceEntry kTable[] = {{"TQXML", "LATE_XML", kData, 4}};
    std::vector<uint8_t> bytes;
    // The load before registration proves that the later success comes from the table, and the one
    // after the block proves that the registration's destructor takes it away.
    EXPECT_EQ(TQ::LoadFileOrResource(L"::late.xml", L"TQXML", bytes), E_FAIL);
    {
        TQ::ResourceRegistration registration(kTable, 1);
        EXPECT_EQ(TQ::LoadFileOrResource(L"::late.xml", L"TQXML", bytes), S_OK);
        EXPECT_EQ(bytes, Bytes("late"));
    }
    EXPECT_EQ(TQ::LoadFileOrResource(L"::late.xml", L"TQXML", bytes), E_FAIL);
}
