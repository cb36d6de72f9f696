/*
 * Drives FileHandle against real files in a temporary folder and checks both its answers and what
 * is left on disk. The tests follow a handle's life: what Open creates, empties or refuses, how
 * reads and writes move the position, and what closing, destruction and moving do. Failure shows
 * as false or -1, with an errno value in LastErrorCode where a test looks for it. The disk is read
 * back through ReadText or FileExists, so a wrong answer from the handle cannot hide a wrong file.
 */
#include "Platform/FileHandle.h"
#include "Platform/FileSystem.h"
#include "PlatformTestFolder.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using Platform::FileAccess;
using Platform::FileDisposition;
using Platform::FileHandle;
using Platform::FileSystem;
using Platform::SeekOrigin;
using PlatformTest::ReadText;
using PlatformTest::TempFolder;
using PlatformTest::WriteText;

// Runs one table of disposition, access and whether the file was there before. An existing file
// starts as the 5 bytes "hello", so a length of 5 afterwards means untouched, 0 means created or
// emptied, and -1 means that no file may exist.
TEST(FileHandleTests, DispositionDecidesWhatOpenDoes) {
    struct Row {
        const char* what;
        FileDisposition disposition;
        FileAccess access;
        bool exists;
        bool opens;
        int64_t length; // on disk afterwards; -1: no file
    };
    // The dispositions that empty a file need write access: with Read, both CreateAlways and
    // TruncateExisting fail here and the 5 bytes stay.
    const Row rows[] = {
        {"create new, missing", FileDisposition::CreateNew, FileAccess::ReadWrite, false, true, 0},
        {"create new, existing", FileDisposition::CreateNew, FileAccess::ReadWrite, true, false, 5},
        {"create always, missing", FileDisposition::CreateAlways, FileAccess::Write, false, true, 0},
        {"create always, existing", FileDisposition::CreateAlways, FileAccess::ReadWrite, true, true, 0},
        {"create always, read only", FileDisposition::CreateAlways, FileAccess::Read, true, false, 5},
        {"open existing, existing", FileDisposition::OpenExisting, FileAccess::Read, true, true, 5},
        {"open existing, missing", FileDisposition::OpenExisting, FileAccess::ReadWrite, false, false, -1},
        {"open always, missing", FileDisposition::OpenAlways, FileAccess::ReadWrite, false, true, 0},
        {"open always, existing", FileDisposition::OpenAlways, FileAccess::ReadWrite, true, true, 5},
        {"truncate existing, existing", FileDisposition::TruncateExisting, FileAccess::Write, true, true, 0},
        {"truncate existing, missing", FileDisposition::TruncateExisting, FileAccess::Write, false, false,
         -1},
        {"truncate existing, read only", FileDisposition::TruncateExisting, FileAccess::Read, true, false, 5},
    };
    for (const Row& row : rows) {
        // A new folder for each row, so a file made by one row cannot turn the next row's
        // "missing" into "existing".
        TempFolder folder;
        std::string path = folder / "file.bin";
        if (row.exists)
            WriteText(path, "hello");
        FileHandle file;
        EXPECT_EQ(file.Open(path, row.access, row.disposition), row.opens) << row.what;
        EXPECT_EQ(file.IsOpen(), row.opens) << row.what;
        if (row.opens) {
            EXPECT_EQ(file.Length(), row.length) << row.what;
        } else {
            EXPECT_NE(file.LastErrorCode(), 0) << row.what;
        }
        // The result is not checked, since Close answers false for the rows whose Open failed.
        // Closing first lets the checks below see the file as it stays on disk.
        file.Close();
        EXPECT_EQ(FileSystem::FileExists(path), row.length >= 0) << row.what;
        if (row.length >= 0) {
            EXPECT_EQ(static_cast<int64_t>(ReadText(path).size()), row.length) << row.what;
        }
    }
}

// Follows one file through sequential and positional calls. Write moves the current position,
// ReadAt and WriteAt do not, and the later steps depend on the position and length that the
// earlier ones left.
TEST(FileHandleTests, ReadsAndWritesAtPositions) {
    TempFolder folder;
    FileHandle file;
    ASSERT_TRUE(file.Open(folder / "data.bin", FileAccess::ReadWrite, FileDisposition::CreateNew));
    EXPECT_EQ(file.Write("abcdef", 6), 6);
    // Writing 2 bytes at 10, past the end at 6, makes the length 10 + 2 = 12 and leaves a gap at 6
    // to 9.
    EXPECT_EQ(file.WriteAt(10, "xy", 2), 2);
    EXPECT_EQ(file.Length(), 12);
    char buffer[16] = {};
    EXPECT_EQ(file.ReadAt(2, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "cdef");
    EXPECT_EQ(file.ReadAt(6, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), std::string(4, '\0')) << "the gap reads as zeros";
    // Positional I/O left the current position after "abcdef".
    EXPECT_EQ(file.Seek(0, SeekOrigin::Current), 6);
    // Two before the end is 12 - 2 = 10, where "xy" begins. The read then asks for 16 bytes and
    // gets the 2 there are; a short count is no error, and 0 means the end.
    EXPECT_EQ(file.Seek(-2, SeekOrigin::End), 10);
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 2);
    EXPECT_EQ(std::string(buffer, 2), "xy");
    EXPECT_EQ(file.Read(buffer, sizeof(buffer)), 0) << "end of file";
    EXPECT_EQ(file.ReadAt(100, buffer, 4), 0) << "beyond the end";
    // A target before the start of the file is refused with -1.
    EXPECT_EQ(file.Seek(-1, SeekOrigin::Begin), -1);
    EXPECT_TRUE(file.SetLength(3));
    EXPECT_EQ(file.Length(), 3);
    // Growing again from 3 to 5 must bring back zeros and not the old "de". The expected text is
    // built with an explicit length because it contains zero bytes.
    EXPECT_TRUE(file.SetLength(5));
    EXPECT_TRUE(file.Flush());
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadText(folder / "data.bin"), std::string("abc\0\0", 5));
}

// Covers two ways to have no file: a handle never opened and one opened and then closed. Both must
// fail alike.
TEST(FileHandleTests, EveryOperationOnAClosedHandleFails) {
    TempFolder folder;
    FileHandle never;
    FileHandle closed;
    ASSERT_TRUE(closed.Open(folder / "f", FileAccess::ReadWrite, FileDisposition::CreateNew));
    ASSERT_TRUE(closed.Close());
    char buffer[4] = {};
    struct Row {
        const char* what;
        std::function<bool(FileHandle&)> fails;
    };
    // Each entry answers true when its operation reports failure in its own way: -1 for those that
    // return a count or position, false for the others.
    const Row rows[] = {
        {"Read", [&](FileHandle& f) { return f.Read(buffer, 4) == -1; }},
        {"Write", [&](FileHandle& f) { return f.Write("ab", 2) == -1; }},
        {"ReadAt", [&](FileHandle& f) { return f.ReadAt(0, buffer, 4) == -1; }},
        {"WriteAt", [&](FileHandle& f) { return f.WriteAt(0, "ab", 2) == -1; }},
        {"Seek", [&](FileHandle& f) { return f.Seek(0, SeekOrigin::Begin) == -1; }},
        {"Length", [&](FileHandle& f) { return f.Length() == -1; }},
        {"SetLength", [&](FileHandle& f) { return !f.SetLength(0); }},
        {"Flush", [&](FileHandle& f) { return !f.Flush(); }},
        {"Close", [&](FileHandle& f) { return !f.Close(); }},
    };
    for (FileHandle* file : {&never, &closed}) {
        for (const Row& row : rows) {
            EXPECT_TRUE(row.fails(*file)) << row.what;
            // Read right after the failing call, so the code is checked for each operation, a
            // second Close included.
            EXPECT_EQ(file->LastErrorCode(), EBADF) << row.what;
        }
    }
}

// The refusals alone would not show that nothing was written, so the content is read back after
// closing.
TEST(FileHandleTests, ReadOnlyHandleRefusesChanges) {
    TempFolder folder;
    WriteText(folder / "f", "keep");
    FileHandle file;
    ASSERT_TRUE(file.Open(folder / "f", FileAccess::Read, FileDisposition::OpenExisting));
    EXPECT_EQ(file.Write("xx", 2), -1);
    EXPECT_EQ(file.WriteAt(0, "xx", 2), -1);
    EXPECT_FALSE(file.SetLength(0));
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(ReadText(folder / "f"), "keep");
}

TEST(FileHandleTests, DeleteOnCloseRemovesTheFile) {
    TempFolder folder;
    FileHandle file;
    // The last argument asks for the file to be deleted on close; it exists under its name until
    // then.
    ASSERT_TRUE(file.Open(folder / "temp", FileAccess::ReadWrite, FileDisposition::CreateNew, true));
    EXPECT_TRUE(FileSystem::FileExists(folder / "temp"));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(FileSystem::FileExists(folder / "temp"));
    {
        // The inner scope ends without a Close, so the destructor has to do the removal.
        FileHandle dropped;
        ASSERT_TRUE(dropped.Open(folder / "temp2", FileAccess::Write, FileDisposition::CreateNew, true));
    }
    EXPECT_FALSE(FileSystem::FileExists(folder / "temp2")) << "destruction closes too";
}

// Only regular files are opened: a FIFO (whose open would otherwise wait for
// its other end for ever) or a device is refused in every access mode.
TEST(FileHandleTests, OpenRefusesAnythingButARegularFileWithoutWaiting) {
    TempFolder folder;
    ASSERT_TRUE(PlatformTest::MakeFifo(folder / "fifo"));
    // OpenExisting creates and empties nothing, so a refusal here comes from the kind of file and
    // not from the disposition.
    for (const std::string& path : {folder / "fifo", std::string("/dev/null")}) {
        for (FileAccess access : {FileAccess::Read, FileAccess::ReadWrite, FileAccess::Write}) {
            FileHandle file;
            EXPECT_FALSE(file.Open(path, access, FileDisposition::OpenExisting)) << path;
            EXPECT_FALSE(file.IsOpen());
            EXPECT_NE(file.LastErrorCode(), 0) << path;
        }
    }
}

// One handle goes through two failed opens and then a good one, so a failed Open must leave it
// usable. Once it holds a file, another Open is refused.
TEST(FileHandleTests, OpenRefusesFoldersEmptyPathsAndASecondFile) {
    TempFolder folder;
    FileHandle file;
    EXPECT_FALSE(file.Open(folder.Path(), FileAccess::Read, FileDisposition::OpenExisting));
    EXPECT_EQ(file.LastErrorCode(), EISDIR);
    EXPECT_FALSE(file.Open("", FileAccess::Read, FileDisposition::OpenExisting));
    ASSERT_TRUE(file.Open(folder / "a", FileAccess::ReadWrite, FileDisposition::CreateNew));
    EXPECT_FALSE(file.Open(folder / "b", FileAccess::ReadWrite, FileDisposition::CreateNew));
    // The refused Open must change nothing: the handle keeps its first path, and "b" is not
    // created even though CreateNew was asked for.
    EXPECT_EQ(file.Path(), folder / "a");
    EXPECT_FALSE(FileSystem::FileExists(folder / "b"));
}

// Passes one open file through move construction and then move assignment. The length of 2 seen by
// the third handle is the "ok" written through the second, so it is still the same file.
TEST(FileHandleTests, MovingHandsTheDescriptorOver) {
    TempFolder folder;
    FileHandle first;
    ASSERT_TRUE(first.Open(folder / "m", FileAccess::ReadWrite, FileDisposition::CreateNew));
    FileHandle second(std::move(first));
    EXPECT_FALSE(first.IsOpen()); // NOLINT(bugprone-use-after-move): moved-from state is specified
    EXPECT_EQ(second.Write("ok", 2), 2);
    FileHandle third;
    third = std::move(second);
    EXPECT_EQ(third.Length(), 2);
    EXPECT_TRUE(third.Close());
}
