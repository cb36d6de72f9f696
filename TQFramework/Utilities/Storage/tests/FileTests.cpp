/*
 * Pins down the behaviour of the file class against real files in a temporary folder that each
 * test makes for itself. A file is opened from a folder and a name or from a full path, then read,
 * written, positioned or cut through one current position. Failures come in two kinds: opening,
 * seeking and closing answer codes, while an empty path, a closed file or a read-only file makes
 * the call throw with a fixed message prefix. Copies share one open file, and closing the last of
 * them triggers delete-on-close.
 */
#include "FileTestFolder.h"
#include "TQFramework/Utilities/Storage/File.h"
#include "testing/ErrorText.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

using FileTest::ReadText;
using FileTest::TempFolder;
using FileTest::WriteText;
using TQ::File;
using TQ::Testing::MessageOf;
using TQ::Testing::StartsWith;
using TQ::WString;

namespace {

constexpr uint32_t kRead = File::kModeRead;
// Opens the file if it exists and creates it if not. Existing content is kept, so tests that use
// it on a prepared file still find their data.
constexpr uint32_t kReadWriteCreate = File::kModeRead | File::kModeReadWrite | File::kModeCreate; // 0xB0000

} // namespace

TEST(FileTests, OpensByFolderAndNameOrByFullPath) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "a");
    WriteText(folder / "a/b.txt", "content");
    std::filesystem::create_directory(folder / "a\\c");
    WriteText(folder / "a\\c/b.txt", "content");
    struct Row {
        std::string folder;
        std::string name;
        std::string expectedPath;
        std::string expectedName;
    };
    // The folder and the name are joined with one "/", without checking for one already there.
    // With an empty name the first argument is the whole path and GetName stays empty, even though
    // the path ends in "b.txt".
    const Row rows[] = {
        {folder / "a", "b.txt", folder / "a/b.txt", "b.txt"},
        // A folder that ends with a separator gives a doubled one, which names the same file.
        {folder / "a/", "b.txt", folder / "a//b.txt", "b.txt"},
        {folder / "a/b.txt", "", folder / "a/b.txt", ""},
        // A "\" is part of a name: the folder "a\c", not "a" and "c".
        {folder / "a\\c", "b.txt", folder / "a\\c/b.txt", "b.txt"},
    };
    for (const Row& row : rows) {
        // Each row needs its own object, because Open on a file that is already open changes
        // nothing.
        File file;
        EXPECT_EQ(file.Open(WString(row.folder), WString(row.name), kRead), S_OK) << row.expectedPath;
        EXPECT_EQ(file.GetPath().ToStdString(), row.expectedPath);
        EXPECT_EQ(file.GetName().ToStdString(), row.expectedName);
        char buffer[16] = {};
        // The buffer is larger than the 7 bytes of "content" and starts zeroed, so the text ends
        // in a terminator and a short read is exercised as well.
        EXPECT_EQ(file.Read(buffer, sizeof(buffer), 0), 7) << row.expectedPath;
        EXPECT_EQ(std::string(buffer), "content") << row.expectedPath;
    }
}

// An empty path is reported by an exception, not by E_FAIL as a missing file is, so a caller that
// tests the result alone does not catch it.
TEST(FileTests, EmptyPathThrowsInvalidPathname) {
    File file;
    const std::string text = MessageOf<std::runtime_error>([&] { file.Open(WString(), WString(), kRead); });
    EXPECT_TRUE(StartsWith(text, "Runtime Error : invalid pathname : TQ::File::Open : ")) << text;
    EXPECT_FALSE(file.IsOpen());
}

// Only the create flag brings a missing file into being. The exclusive flag matters just in
// combination with it: create plus exclusive refuses an existing file, and exclusive alone opens
// it as usual.
TEST(FileTests, ModeFlagsDecideWhetherAFileIsCreatedOrOpened) {
    struct Row {
        const char* what;
        uint32_t flags;
        bool exists;
        HRESULT expected;
        bool existsAfter;
    };
    const Row rows[] = {
        {"read a missing file", kRead, false, E_FAIL, false},
        {"read an existing file", kRead, true, S_OK, true},
        {"read and write a missing file", File::kModeReadWrite, false, E_FAIL, false},
        {"create a missing file", kReadWriteCreate, false, S_OK, true},
        {"create opens an existing file", kReadWriteCreate, true, S_OK, true},
        {"exclusive create of a missing file", kReadWriteCreate | File::kModeExclusive, false, S_OK, true},
        {"exclusive create of an existing file", kReadWriteCreate | File::kModeExclusive, true, E_FAIL, true},
        {"exclusive without create opens", kRead | File::kModeExclusive, true, S_OK, true},
    };
    for (const Row& row : rows) {
        // A new folder for each row keeps a file created by one row from counting as existing in
        // the next.
        TempFolder folder;
        if (row.exists)
            WriteText(folder / "f.bin", "keep");
        File file;
        EXPECT_EQ(file.Open(folder.WidePath(), L"f.bin", row.flags), row.expected) << row.what;
        EXPECT_EQ(file.IsOpen(), row.expected == S_OK) << row.what;
        EXPECT_EQ(std::filesystem::exists(folder / "f.bin"), row.existsAfter) << row.what;
        file.Close();
        if (row.exists) {
            EXPECT_EQ(ReadText(folder / "f.bin"), "keep") << row.what << ": opening must not truncate";
        }
    }
}

TEST(FileTests, OpeningAnOpenFileChangesNothing) {
    TempFolder folder;
    WriteText(folder / "one", "1");
    WriteText(folder / "two", "2");
    File file(folder.WidePath(), L"one", kRead);
    ASSERT_TRUE(file.IsOpen());
    // S_FALSE is a success code to the SUCCEEDED macro, so callers must compare with S_OK to learn
    // whether the file they asked for is the open one.
    EXPECT_EQ(file.Open(folder.WidePath(), L"two", kRead), S_FALSE);
    EXPECT_EQ(file.GetName(), L"one");
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1, 0), 1);
    EXPECT_EQ(c, '1');
}

TEST(FileTests, WritingAReadOnlyFileThrowsBeforeTouchingIt) {
    TempFolder folder;
    WriteText(folder / "f.txt", "original");
    File file(folder.WidePath(), L"f.txt", kRead);
    ASSERT_TRUE(file.IsOpen());
    // Write and Trunc refuse by throwing, not by a return code, and the content check after Close
    // shows that no byte was changed before the refusal.
    std::string text = MessageOf<std::runtime_error>([&] { file.Write("xx", 2, 0); });
    EXPECT_TRUE(StartsWith(text, "Runtime Error : file is read only : TQ::File::Write : ")) << text;
    text = MessageOf<std::runtime_error>([&] { file.Trunc(0); });
    EXPECT_TRUE(StartsWith(text, "Runtime Error : file is read only : TQ::File::Trunc : ")) << text;
    file.Close();
    EXPECT_EQ(ReadText(folder / "f.txt"), "original");
}

// A position of -1 means the current position. Traced: "abcdef" is written, "XY" at 2 makes
// "abXYef" and leaves the position at 4, then "Z" lands on "e" and gives "abXYZf".
TEST(FileTests, ReadsAndWritesAtPositions) {
    TempFolder folder;
    File file(folder.WidePath(), L"f.bin", kReadWriteCreate);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(file.Write("abcdef", 6, -1), 6);
    EXPECT_EQ(file.Write("XY", 2, 2), 2);
    // After a positioned write the current position follows it.
    EXPECT_EQ(file.Write("Z", 1, -1), 1);
    EXPECT_EQ(file.GetLength(), 6);

    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 6, 0), 6);
    EXPECT_EQ(std::string(buffer, 6), "abXYZf");
    EXPECT_EQ(file.Read(buffer, 3, 4), 2) << "fewer bytes at the end of the file";
    // This holds only if a positioned read moves the current position too. The read before it
    // started at 4 and took 2 bytes, which leaves the position at 6, the end; had it stayed at 5
    // after the "Z", one byte would come back.
    EXPECT_EQ(file.Read(buffer, 3, -1), 0) << "at the end of the file";
    EXPECT_EQ(file.Read(buffer, 3, 100), 0) << "past the end of the file";

    // Writing past the end fills the gap with zeros.
    EXPECT_EQ(file.Write("!", 1, 9), 1);
    // The length was 6, so the write at 9 leaves zeros at 6, 7 and 8 and makes the length 10. The
    // expected string below needs its explicit length because of those zeros.
    EXPECT_EQ(file.GetLength(), 10);
    file.Close();
    EXPECT_EQ(ReadText(folder / "f.bin"), std::string("abXYZf\0\0\0!", 10));
}

TEST(FileTests, SeekAnswersTheNewPosition) {
    TempFolder folder;
    WriteText(folder / "f.bin", "0123456789");
    File file(folder.WidePath(), L"f.bin", kRead);
    ASSERT_TRUE(file.IsOpen());
    struct Row {
        int64_t offset;
        int32_t origin;
        int64_t expected;
    };
    // The rows run on one open file, so their order matters: 4 from the start, 2 further to 6,
    // then 3 before the end at 7. The last three fail with -1 and must not move the position,
    // which is why the read afterwards gets '7'.
    const Row rows[] = {
        {4, File::kSeekBegin, 4},
        {2, File::kSeekCurrent, 6},
        {-3, File::kSeekEnd, 7},
        {-1, File::kSeekBegin, -1},
        {0, 3, -1},
        {0, -1, -1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(file.Seek(row.offset, row.origin), row.expected) << row.offset << " from " << row.origin;
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1), 1);
    EXPECT_EQ(c, '7');
}

TEST(FileTests, TruncSetsTheLength) {
    TempFolder folder;
    WriteText(folder / "f.bin", "0123456789");
    File file(folder.WidePath(), L"f.bin", kReadWriteCreate);
    EXPECT_EQ(file.Trunc(4), S_OK);
    EXPECT_EQ(file.GetLength(), 4);
    EXPECT_EQ(file.Trunc(6), S_OK);
    EXPECT_EQ(file.GetLength(), 6);
    // Here -1 is no shorthand for the current position as it is in Read and Write: the negative
    // length reaches the system call and its failure is thrown.
    const std::string text = MessageOf<std::runtime_error>([&] { file.Trunc(-1); });
    EXPECT_TRUE(StartsWith(text, "Runtime Error : ftruncate : TQ::File::Trunc : ")) << text;
    file.Close();
    EXPECT_EQ(ReadText(folder / "f.bin"), std::string("0123\0\0", 6));
}

TEST(FileTests, LengthsAndPositionsAreSixtyFourBit) {
    TempFolder folder;
    File file(folder.WidePath(), L"big.bin", kReadWriteCreate);
    // The offset is 4294967301. Cut to 32 bits it would become 5, and the length would come out as
    // 6 instead of 4294967302.
    const int64_t beyond32Bits = (int64_t(1) << 32) + 5;
    // Sparse: the gap takes no room on the disk.
    ASSERT_EQ(file.Write("x", 1, beyond32Bits), 1);
    EXPECT_EQ(file.GetLength(), beyond32Bits + 1);
    EXPECT_EQ(file.Seek(0, File::kSeekEnd), beyond32Bits + 1);
    char c = 0;
    EXPECT_EQ(file.Read(&c, 1, beyond32Bits), 1);
    EXPECT_EQ(c, 'x');
}

TEST(FileTests, DeleteOnCloseRemovesTheFile) {
    TempFolder folder;
    File file(folder.WidePath(), L"temp.bin", kReadWriteCreate | File::kModeDeleteOnClose);
    ASSERT_TRUE(file.IsOpen());
    file.Write("data", 4);
    EXPECT_TRUE(std::filesystem::exists(folder / "temp.bin"));
    EXPECT_EQ(file.Close(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(folder / "temp.bin"));
}

TEST(FileTests, FailedCloseIsReported) {
    TempFolder folder;
    File file(folder.WidePath(), L"temp.bin", kReadWriteCreate | File::kModeDeleteOnClose);
    ASSERT_TRUE(file.IsOpen());
    // Someone else removed the file: the delete on close cannot be done.
    std::filesystem::remove(folder / "temp.bin");
    // The error is reported once, but the file counts as closed all the same, so a second Close
    // succeeds and a caller need not retry.
    EXPECT_EQ(file.Close(), E_FAIL);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Close(), S_OK) << "a closed file has nothing to close";
}

// Covers a file that was closed, one whose opening failed and one never opened. Read, Write and
// Trunc throw, while Seek answers -1, GetLength 0 and Close S_OK.
TEST(FileTests, EveryOperationOnAClosedFileFailsCleanly) {
    TempFolder folder;
    WriteText(folder / "f.bin", "data");
    File neverOpened;
    File closed(folder.WidePath(), L"f.bin", kReadWriteCreate);
    ASSERT_EQ(closed.Close(), S_OK);
    // The constructor does not throw when the file is missing. It leaves a closed object, so code
    // that opens this way has to ask IsOpen.
    File missing(folder.WidePath(), L"missing", File::kModeReadWrite);
    ASSERT_FALSE(missing.IsOpen());
    for (File* file : {&closed, &missing}) {
        char buffer[4];
        EXPECT_TRUE(StartsWith(MessageOf<std::runtime_error>([&] { file->Read(buffer, 4, 0); }),
                               "Runtime Error : file is not open : TQ::File::Read : "));
        EXPECT_TRUE(StartsWith(MessageOf<std::runtime_error>([&] { file->Write(buffer, 4, 0); }),
                               "Runtime Error : file is not open : TQ::File::Write : "));
        EXPECT_TRUE(StartsWith(MessageOf<std::runtime_error>([&] { file->Trunc(0); }),
                               "Runtime Error : file is not open : TQ::File::Trunc : "));
        EXPECT_EQ(file->Seek(0, File::kSeekBegin), -1);
        EXPECT_EQ(file->GetLength(), 0);
        EXPECT_EQ(file->Close(), S_OK);
    }
    char c;
    EXPECT_TRUE(
        StartsWith(MessageOf<std::runtime_error>([&] { neverOpened.Read(&c, 1); }), "Runtime Error : file is not open"));
    EXPECT_EQ(ReadText(folder / "f.bin"), "data");
}

TEST(FileTests, CopiesShareTheFileAndTheLastHolderClosesIt) {
    TempFolder folder;
    File original(folder.WidePath(), L"shared.bin", kReadWriteCreate | File::kModeDeleteOnClose);
    ASSERT_TRUE(original.IsOpen());
    File copy(original);
    EXPECT_EQ(original.Write("abc", 3, 0), 3);
    // Closing one holder only lets go of its share. The deletion waits for the last holder, so the
    // file must still be on disk and readable through the copy.
    EXPECT_EQ(original.Close(), S_OK);
    EXPECT_FALSE(original.IsOpen());
    ASSERT_TRUE(copy.IsOpen()) << "the copy still holds the file";
    EXPECT_TRUE(std::filesystem::exists(folder / "shared.bin"));
    char buffer[3] = {};
    EXPECT_EQ(copy.Read(buffer, 3, 0), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // A closed file still answers the path it was opened with.
    EXPECT_EQ(copy.GetPath(), original.GetPath());
    EXPECT_EQ(copy.Close(), S_OK);
    EXPECT_FALSE(std::filesystem::exists(folder / "shared.bin"));
}

TEST(FileTests, DestroyingTheLastHolderClosesTheFile) {
    TempFolder folder;
    {
        // The inner block ends the object's life without a call to Close, so the deletion seen
        // after it must come from the destructor.
        File file(folder.WidePath(), L"temp.bin", kReadWriteCreate | File::kModeDeleteOnClose);
        ASSERT_TRUE(file.IsOpen());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "temp.bin"));
}
