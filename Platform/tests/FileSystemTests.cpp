#include "Platform/FileSystem.h"
#include "PlatformTestFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Platform::FileSystem;
using Platform::WriteFailPoint;
using PlatformTest::FolderEntries;
using PlatformTest::ReadText;
using PlatformTest::TempFolder;
using PlatformTest::WriteText;

namespace {
using Names = std::vector<std::string>;
}

TEST(FileSystemTests, ExistenceTellsFilesFromFolders) {
    TempFolder folder;
    WriteText(folder / "file", "x");
    FileSystem::CreateFolder(folder / "dir");
    ASSERT_EQ(symlink((folder / "file").c_str(), (folder / "linkToFile").c_str()), 0);
    ASSERT_EQ(symlink((folder / "dir").c_str(), (folder / "linkToDir").c_str()), 0);
    ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "dangling").c_str()), 0);
    struct Row {
        std::string path;
        bool file;
        bool dir;
    };
    const Row rows[] = {
        {folder / "file", true, false},
        {folder / "dir", false, true},
        {folder / "linkToFile", true, false},
        {folder / "linkToDir", false, true},
        {folder / "dangling", false, false},
        {folder / "missing", false, false},
        {"", false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(FileSystem::FileExists(row.path), row.file) << row.path;
        EXPECT_EQ(FileSystem::FolderExists(row.path), row.dir) << row.path;
    }
}

TEST(FileSystemTests, CreatingFolders) {
    TempFolder folder;
    WriteText(folder / "file", "x");
    EXPECT_TRUE(FileSystem::CreateFolder(folder / "new"));
    EXPECT_TRUE(FileSystem::CreateFolder(folder / "new")) << "an existing folder is fine";
    EXPECT_FALSE(FileSystem::CreateFolder(folder / "file")) << "a file is in the way";
    EXPECT_FALSE(FileSystem::CreateFolder(folder / "a/b/c")) << "one level only";
    EXPECT_TRUE(FileSystem::CreateFolders(folder / "a/b/c"));
    EXPECT_TRUE(FileSystem::FolderExists(folder / "a/b/c"));
    EXPECT_FALSE(FileSystem::CreateFolders(folder / "file/sub"));
}

TEST(FileSystemTests, DeleteAndRename) {
    TempFolder folder;
    WriteText(folder / "old", "old");
    WriteText(folder / "new", "new");
    FileSystem::CreateFolder(folder / "dir");
    EXPECT_FALSE(FileSystem::DeleteFile(folder / "dir")) << "folders are not files";
    EXPECT_TRUE(FileSystem::FolderExists(folder / "dir"));
    EXPECT_FALSE(FileSystem::DeleteFile(folder / "missing"));
    EXPECT_TRUE(FileSystem::Rename(folder / "new", folder / "old")) << "replaces the target";
    EXPECT_EQ(ReadText(folder / "old"), "new");
    EXPECT_FALSE(FileSystem::FileExists(folder / "new"));
    EXPECT_FALSE(FileSystem::Rename(folder / "missing", folder / "other"));
    EXPECT_TRUE(FileSystem::DeleteFile(folder / "old"));
    EXPECT_FALSE(FileSystem::FileExists(folder / "old"));
}

TEST(FileSystemTests, ListingGivesSortedFileNamesOnly) {
    TempFolder folder;
    for (const char* name : {"b.txt", "a.TXT", "c.png", ".hidden"})
        WriteText(folder / name, "x");
    FileSystem::CreateFolder(folder / "sub");
    WriteText(folder / "sub/inner.txt", "x");
    ASSERT_EQ(symlink((folder / "sub").c_str(), (folder / "linkToSub").c_str()), 0);
    struct Row {
        std::string pattern;
        Names expected;
    };
    const Row rows[] = {
        {"*", {".hidden", "a.TXT", "b.txt", "c.png"}},
        {"*.txt", {"a.TXT", "b.txt"}},
        {"?.png", {"c.png"}},
        {"*.wav", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(FileSystem::ListFiles(folder.Path(), row.pattern), row.expected) << row.pattern;
    EXPECT_EQ(FileSystem::ListFiles(folder / "missing"), std::nullopt);
    EXPECT_EQ(FileSystem::ListFiles(folder / "b.txt"), std::nullopt);
}

TEST(FileSystemTests, LongPathNameResolvesOrKeepsThePath) {
    TempFolder folder;
    FileSystem::CreateFolder(folder / "real");
    WriteText(folder / "real/f", "x");
    ASSERT_EQ(symlink((folder / "real").c_str(), (folder / "link").c_str()), 0);
    std::string real = FileSystem::LongPathName(folder / "real/f");
    EXPECT_EQ(FileSystem::LongPathName(folder / "link/f"), real);
    EXPECT_EQ(FileSystem::LongPathName(folder / "real/../real/f"), real);
    EXPECT_EQ(FileSystem::LongPathName(folder / "missing/f"), folder / "missing/f");
    EXPECT_EQ(FileSystem::LongPathName(""), "");
}

TEST(FileSystemTests, ReadFileTellsWhyItFailed) {
    TempFolder folder;
    WriteText(folder / "empty", "");
    WriteText(folder / "data", std::string("a\0b", 3));
    int32_t error = -1;
    EXPECT_EQ(FileSystem::ReadFile(folder / "data", &error), (std::vector<uint8_t>{'a', 0, 'b'}));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(FileSystem::ReadFile(folder / "empty"), std::vector<uint8_t>{});
    EXPECT_EQ(FileSystem::ReadFile(folder / "missing", &error), std::nullopt);
    EXPECT_EQ(error, ENOENT);
    EXPECT_EQ(FileSystem::ReadFile(folder.Path(), &error), std::nullopt);
    EXPECT_EQ(error, EISDIR);
}

TEST(FileSystemTests, AtomicWriteReplacesAndKeepsTheMode) {
    TempFolder folder;
    std::string path = folder / "settings";
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'o', 'n', 'e'}));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << "a new file";
    ASSERT_EQ(chmod(path.c_str(), 0600), 0);
    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'t', 'w', 'o'}));
    EXPECT_EQ(ReadText(path), "two");
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "an existing file keeps its mode";
    EXPECT_EQ(FolderEntries(folder.Path()), Names{"settings"});
    EXPECT_FALSE(FileSystem::WriteFileAtomic(folder.Path(), {'x'})) << "a folder is never replaced";
}

TEST(FileSystemTests, FailedAtomicWriteLeavesTheOldFile) {
    const WriteFailPoint points[] = {WriteFailPoint::CreateTemp, WriteFailPoint::Write, WriteFailPoint::Sync,
                                     WriteFailPoint::Rename};
    for (WriteFailPoint point : points) {
        TempFolder folder;
        std::string path = folder / "settings";
        WriteText(path, "old content");
        std::string error;
        EXPECT_FALSE(FileSystem::WriteFileAtomic(path, {'n', 'e', 'w'}, &error, point))
            << "fail point " << static_cast<int>(point);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(ReadText(path), "old content") << "fail point " << static_cast<int>(point);
        EXPECT_EQ(FolderEntries(folder.Path()), Names{"settings"}) << "no temporary file is left";
    }
}
