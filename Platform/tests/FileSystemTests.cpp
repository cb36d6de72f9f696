#include "Platform/FileSystem.h"
#include "PlatformTestFolder.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

using Platform::FileSystem;
using Platform::WriteFailPoint;
using PlatformTest::FolderEntries;
using PlatformTest::MakeFifo;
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

// A FIFO, a device or a folder is never read (and a FIFO's open never waits
// for a writer); a file larger than the cap is refused.
TEST(FileSystemTests, ReadFileTakesOnlyRegularFilesUpToTheCap) {
    TempFolder folder;
    ASSERT_TRUE(MakeFifo(folder / "fifo"));
    WriteText(folder / "data", "12345");
    const struct {
        std::string path;
        uint64_t cap;
        int32_t error;
    } rows[] = {
        {folder / "fifo", FileSystem::kDefaultReadLimit, EINVAL},
        {"/dev/null", FileSystem::kDefaultReadLimit, EINVAL},
        {folder.Path(), FileSystem::kDefaultReadLimit, EISDIR},
        {folder / "data", 4, EFBIG},
        {folder / "data", 5, 0},
    };
    for (const auto& row : rows) {
        int32_t error = -1;
        const auto bytes = FileSystem::ReadFile(row.path, &error, row.cap);
        EXPECT_EQ(error, row.error) << row.path << " cap " << row.cap;
        EXPECT_EQ(bytes.has_value(), row.error == 0) << row.path;
    }
    // A file that holds more than its size said when it was opened (as
    // /proc's files, whose size reads 0) is read to its end, up to the cap.
    int32_t error = -1;
    const auto status = FileSystem::ReadFile("/proc/self/status", &error);
    ASSERT_TRUE(status.has_value());
    EXPECT_GT(status->size(), 100u);
    EXPECT_EQ(std::string(status->begin(), status->begin() + 5), "Name:");
    EXPECT_EQ(FileSystem::ReadFile("/proc/self/status", &error, 10), std::nullopt);
    EXPECT_EQ(error, EFBIG);
    const int fd = FileSystem::OpenRegularForReading(folder / "data");
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads block as usual once opened";
    close(fd);
}

// Saves killed half way leave their temporaries: the next save of the same
// file removes them, and only them.
TEST(FileSystemTests, AtomicWriteRemovesTheLeftoversOfKilledSaves) {
    TempFolder folder;
    const std::string path = folder / "program.cordaone";
    WriteText(path, "old");
    const Names leftovers = {".program.cordaone.tmp-a1B2c3", ".program.cordaone.tmp-zzzzzz"};
    for (const std::string& name : leftovers)
        WriteText(folder / name, "half");
    const Names kept = {".other.cordaone.tmp-a1B2c3", ".program.cordaone.tmp-abc",
                        "program.cordaone.tmp-a1B2c3"};
    for (const std::string& name : kept)
        WriteText(folder / name, "not ours");
    // A temporary another save is writing right now (it holds its lock).
    WriteText(folder / ".program.cordaone.tmp-inwork", "being written");
    const int writer = open((folder / ".program.cordaone.tmp-inwork").c_str(), O_RDONLY);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(flock(writer, LOCK_EX), 0);

    ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'n', 'e', 'w'}));
    EXPECT_EQ(ReadText(path), "new");
    close(writer);
    EXPECT_EQ(FolderEntries(folder.Path()),
              (Names{".other.cordaone.tmp-a1B2c3", ".program.cordaone.tmp-abc",
                     ".program.cordaone.tmp-inwork", "program.cordaone", "program.cordaone.tmp-a1B2c3"}));
}

// A save of several files in one folder removes the leftovers of each of
// them (the folder read once), and still only theirs.
TEST(FileSystemTests, AtomicWriteOfSeveralFilesRemovesTheLeftoversOfEach) {
    TempFolder folder;
    for (const char* name : {".a.h.tmp-a1B2c3", ".b.cpp.tmp-zzzzzz", ".c.h.tmp-a1B2c3", ".a.h.tmp-toolong",
                             ".tmp-a1B2c3", "..tmp-a1B2c3"})
        WriteText(folder / name, "half");
    ASSERT_TRUE(FileSystem::WriteFilesAtomic({{folder / "a.h", {'a'}}, {folder / "b.cpp", {'b'}}}));
    EXPECT_EQ(FolderEntries(folder.Path()),
              (Names{"..tmp-a1B2c3", ".a.h.tmp-toolong", ".c.h.tmp-a1B2c3", ".tmp-a1B2c3", "a.h", "b.cpp"}));
}

// Saving through a symbolic link replaces the file it leads to, beside that
// file; the link stays a link (also through a chain, to another folder, and
// to a file that does not exist yet).
TEST(FileSystemTests, AtomicWriteThroughALinkReplacesItsTarget) {
    TempFolder folder;
    ASSERT_TRUE(FileSystem::CreateFolder(folder / "real"));
    WriteText(folder / "real/file", "old");
    ASSERT_EQ(symlink("real/file", (folder / "relative").c_str()), 0);
    ASSERT_EQ(symlink((folder / "relative").c_str(), (folder / "chain").c_str()), 0);
    ASSERT_EQ(symlink("real/new", (folder / "dangling").c_str()), 0);
    ASSERT_EQ(symlink("loop", (folder / "loop").c_str()), 0);
    const struct {
        const char* link;
        const char* target;
    } rows[] = {{"relative", "real/file"}, {"chain", "real/file"}, {"dangling", "real/new"}};
    for (const auto& row : rows) {
        const std::string text = std::string("saved through ") + row.link;
        ASSERT_TRUE(
            FileSystem::WriteFileAtomic(folder / row.link, std::vector<uint8_t>(text.begin(), text.end())))
            << row.link;
        struct stat info {};
        ASSERT_EQ(lstat((folder / row.link).c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << row.link << " is still a link";
        EXPECT_EQ(ReadText(folder / row.target), text) << row.link;
    }
    EXPECT_EQ(FolderEntries(folder / "real"), (Names{"file", "new"})) << "no temporary is left";
    std::string error;
    EXPECT_FALSE(FileSystem::WriteFileAtomic(folder / "loop", {'x'}, &error));
    EXPECT_FALSE(error.empty());
}

TEST(FileSystemTests, AtomicWriteReplacesAndKeepsTheMode) {
    // Without the syncs (benchmarks) the replace is the same.
    for (const Platform::WriteSync sync : {Platform::WriteSync::Synced, Platform::WriteSync::Unsynced}) {
        SCOPED_TRACE(sync == Platform::WriteSync::Synced ? "synced" : "unsynced");
        TempFolder folder;
        std::string path = folder / "settings";
        ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'o', 'n', 'e'}, nullptr, WriteFailPoint::None, sync));
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0644u) << "a new file";
        ASSERT_EQ(chmod(path.c_str(), 0600), 0);
        ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'t', 'w', 'o'}, nullptr, WriteFailPoint::None, sync));
        EXPECT_EQ(ReadText(path), "two");
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u) << "an existing file keeps its mode";
        EXPECT_EQ(FolderEntries(folder.Path()), Names{"settings"});
        EXPECT_FALSE(FileSystem::WriteFileAtomic(folder.Path(), {'x'}, nullptr, WriteFailPoint::None, sync))
            << "a folder is never replaced";
    }
}

// Each failure leaves the old file and says why, in the text and as the
// errno, which ErrorReason words for a message.
TEST(FileSystemTests, FailedAtomicWriteLeavesTheOldFileAndSaysWhy) {
    const struct {
        WriteFailPoint point;
        const char* reason;
    } points[] = {
        {WriteFailPoint::CreateTemp, "permission denied"},
        {WriteFailPoint::Write, "no space left on the device"},
        {WriteFailPoint::Sync, "input/output error"},
        {WriteFailPoint::Rename, "invalid cross-device link"},
    };
    for (const auto& [point, reason] : points) {
        TempFolder folder;
        std::string path = folder / "settings";
        WriteText(path, "old content");
        std::string error;
        int32_t code = 0;
        EXPECT_FALSE(FileSystem::WriteFileAtomic(path, {'n', 'e', 'w'}, &error, point,
                                                 Platform::WriteSync::Synced, &code))
            << "fail point " << static_cast<int>(point);
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(FileSystem::ErrorReason(code), reason) << error;
        EXPECT_EQ(ReadText(path), "old content") << "fail point " << static_cast<int>(point);
        EXPECT_EQ(FolderEntries(folder.Path()), Names{"settings"}) << "no temporary file is left";
    }
}

// Three files, one of them new, written all or nothing.
TEST(FileSystemTests, SeveralFilesChangeTogetherOrNotAtAll) {
    const auto contents = [](const std::string& folder) {
        return std::vector<FileSystem::FileContent>{{folder + "/a", {'n', 'e', 'w', 'A'}},
                                                    {folder + "/b", {'n', 'e', 'w', 'B'}},
                                                    {folder + "/c", {'C'}}};
    };
    const auto prepare = [](const TempFolder& folder) {
        WriteText(folder / "a", "old A");
        WriteText(folder / "b", "old B");
    };
    {
        TempFolder folder;
        prepare(folder);
        ASSERT_TRUE(FileSystem::WriteFilesAtomic(contents(folder.Path())));
        EXPECT_EQ(ReadText(folder / "a"), "newA");
        EXPECT_EQ(ReadText(folder / "b"), "newB");
        EXPECT_EQ(ReadText(folder / "c"), "C");
        EXPECT_EQ(FolderEntries(folder.Path()), (Names{"a", "b", "c"}));
    }
    // A failure while the temporaries are written, in the last file: the
    // two written before it are taken back.
    for (const WriteFailPoint point :
         {WriteFailPoint::CreateTemp, WriteFailPoint::Write, WriteFailPoint::Sync}) {
        SCOPED_TRACE(static_cast<int>(point));
        TempFolder folder;
        prepare(folder);
        std::string error;
        EXPECT_FALSE(FileSystem::WriteFilesAtomic(contents(folder.Path()), &error, {point, 2}));
        EXPECT_NE(error.find(folder / "c"), std::string::npos) << error;
        EXPECT_EQ(ReadText(folder / "a"), "old A");
        EXPECT_EQ(ReadText(folder / "b"), "old B");
        EXPECT_EQ(FolderEntries(folder.Path()), (Names{"a", "b"})) << "no temporary is left";
    }
    // A failed rename stops the renames there: what was renamed is new.
    TempFolder folder;
    prepare(folder);
    EXPECT_FALSE(FileSystem::WriteFilesAtomic(contents(folder.Path()), nullptr, {WriteFailPoint::Rename, 1}));
    EXPECT_EQ(ReadText(folder / "a"), "newA");
    EXPECT_EQ(ReadText(folder / "b"), "old B");
    EXPECT_EQ(FolderEntries(folder.Path()), (Names{"a", "b"})) << "no temporary is left";
    // A file that cannot be replaced (a folder) fails the whole write.
    ASSERT_EQ(::mkdir((folder / "c").c_str(), 0755), 0);
    EXPECT_FALSE(FileSystem::WriteFilesAtomic(contents(folder.Path())));
    EXPECT_EQ(ReadText(folder / "a"), "newA");
    EXPECT_EQ(ReadText(folder / "b"), "old B");
}

// What a read refuses is never replaced by a save: a FIFO, a device behind a
// link, a socket, a link to a FIFO. The save fails as "not a regular file"
// and leaves every entry of the folder as it was; in a write of several
// files, the others stay old too.
TEST(FileSystemTests, AtomicWriteNeverReplacesWhatIsNoRegularFile) {
    TempFolder folder;
    ASSERT_TRUE(MakeFifo(folder / "fifo"));
    // A device node of the test's own (the null device's numbers), never the
    // system's: run as root against a save that does replace devices, the
    // test must not cost the machine its /dev/null.
    if (mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here";
    ASSERT_EQ(symlink("device", (folder / "null").c_str()), 0);
    ASSERT_EQ(symlink("fifo", (folder / "to-fifo").c_str()), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = folder / "socket";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    close(listener);
    WriteText(folder / "regular", "old");
    const Names before = FolderEntries(folder.Path());
    const struct {
        const char* name;
        mode_t type; // of what the name leads to, after the attempt
    } rows[] = {{"fifo", S_IFIFO}, {"null", S_IFCHR}, {"to-fifo", S_IFIFO}, {"socket", S_IFSOCK}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string error;
        int32_t code = 0;
        EXPECT_FALSE(FileSystem::WriteFileAtomic(folder / row.name, {'x'}, &error, WriteFailPoint::None,
                                                 Platform::WriteSync::Synced, &code));
        EXPECT_EQ(FileSystem::ErrorReason(code), "not a regular file") << error;
        EXPECT_FALSE(FileSystem::WriteFilesAtomic(
            {{folder / "regular", {'n', 'e', 'w'}}, {folder / row.name, {'x'}}}));
        EXPECT_EQ(ReadText(folder / "regular"), "old");
        struct stat info {};
        ASSERT_EQ(stat((folder / row.name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & S_IFMT, row.type);
        EXPECT_EQ(FolderEntries(folder.Path()), before) << "nothing made, nothing replaced";
    }
}

// A temporary's name fits wherever the file's own name fits: names up to the
// longest a file system takes (255 bytes here) are saved and saved again, and
// the leftover of a killed save of such a name is removed by the next save.
TEST(FileSystemTests, AtomicWriteTakesEveryNameTheFolderTakes) {
    TempFolder folder;
    ASSERT_EQ(pathconf(folder.Path().c_str(), _PC_NAME_MAX), 255) << "the lengths below are chosen for 255";
    for (const size_t length :
         {size_t{200}, size_t{243}, size_t{244}, size_t{250}, size_t{254}, size_t{255}}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 9, 'n') + ".cordaone";
        const std::string path = folder / name;
        std::string error;
        int32_t code = 0;
        ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'o', 'n', 'e'}, &error, WriteFailPoint::None,
                                                Platform::WriteSync::Synced, &code))
            << FileSystem::ErrorReason(code) << ": " << error;
        // A save killed after making its temporary: named after the whole
        // name where that fits, else after the name less the 12 bytes a
        // temporary adds.
        const std::string leftover =
            "." + (length + 12 <= 255 ? name : name.substr(0, length - 12)) + ".tmp-k1ll3d";
        WriteText(folder / leftover, "half");
        ASSERT_TRUE(FileSystem::WriteFilesAtomic({{path, {'t', 'w', 'o'}}}, &error)) << error;
        EXPECT_EQ(ReadText(path), "two");
        EXPECT_EQ(FolderEntries(folder.Path()), Names{name}) << "no temporary is left";
        ASSERT_TRUE(FileSystem::DeleteFile(path));
    }
}
