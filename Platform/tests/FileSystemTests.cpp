#include "Platform/FileSystem.h"
#include "PlatformTestFolder.h"
#include "testing/IsolatedChild.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using Platform::FileSystem;
using Platform::WriteFailPoint;
using PlatformTest::FolderEntries;
using PlatformTest::MakeFifo;
using PlatformTest::ModeOf;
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

// A save of path killed after writing its temporary: the temporary's name.
std::string KilledSave(const std::string& path, const std::string& text = "half") {
    const Names before = FolderEntries(FileSystem::FolderOf(path));
    EXPECT_FALSE(FileSystem::WriteFileAtomic(path, std::vector<uint8_t>(text.begin(), text.end()), nullptr,
                                             WriteFailPoint::Killed));
    const Names after = FolderEntries(FileSystem::FolderOf(path));
    Names made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    EXPECT_EQ(made.size(), 1u) << "a killed save leaves its temporary";
    return made.empty() ? std::string() : made.front();
}

// Whether the folder keeps the user's extended attributes, where a save
// marks its temporaries (where it keeps none, leftovers stay).
bool KeepsUserAttributes(const TempFolder& folder) {
    const std::string probe = folder / "probe";
    WriteText(probe, "");
    const bool kept = setxattr(probe.c_str(), "user.probe", "1", 1, 0) == 0;
    unlink(probe.c_str());
    return kept;
}

// The leftovers of killed saves are removed by the next save of the same
// file, in a write of one file and of several, and nothing else is: not the
// user's files named like temporaries (whatever their name), not a copy of a
// leftover (it carries the mark of another file), not a temporary another
// save is writing (it holds its lock), not another file's. What is kept
// comes out byte for byte.
TEST(FileSystemTests, AtomicWriteRemovesItsOwnLeftoversAndNothingElse) {
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several ? "several files" : "one file");
        TempFolder folder;
        const std::string path = folder / "song.cordaone";
        WriteText(path, "old");
        const Names users = {".song.cordaone.tmp-notes1", ".song.cordaone.tmp-backup",
                             ".song.cordaone.tmp-a1B2c3", "song.cordaone.tmp-a1B2c3"};
        for (const std::string& name : users)
            WriteText(folder / name, "the user's own " + name);
        // A temporary another save is writing right now (it holds its lock).
        const std::string inWork = KilledSave(path, "being written");
        const int writer = open((folder / inWork).c_str(), O_RDONLY);
        ASSERT_GE(writer, 0);
        ASSERT_EQ(flock(writer, LOCK_EX), 0);
        // Two killed saves of song.cordaone (each put aside while the next
        // is made, which would remove it) and one of another file.
        Names leftovers;
        for (const char* aside : {"aside1", "aside2"}) {
            leftovers.push_back(KilledSave(path));
            ASSERT_EQ(rename((folder / leftovers.back()).c_str(), (folder / aside).c_str()), 0);
        }
        ASSERT_EQ(rename((folder / "aside1").c_str(), (folder / leftovers[0]).c_str()), 0);
        ASSERT_EQ(rename((folder / "aside2").c_str(), (folder / leftovers[1]).c_str()), 0);
        KilledSave(folder / "other.cordaone");
        // A copy of a leftover, its mark copied too, under a temporary's name.
        const std::string copy = ".song.cordaone.tmp-c0pied";
        WriteText(folder / copy, ReadText(folder / leftovers[0]));
        char mark[64] = {};
        const ssize_t length =
            getxattr((folder / leftovers[0]).c_str(), "user.cordaone.temporary", mark, sizeof(mark));
        if (length > 0) {
            ASSERT_EQ(setxattr((folder / copy).c_str(), "user.cordaone.temporary", mark, size_t(length), 0),
                      0);
        }
        Names expected = FolderEntries(folder.Path());
        if (KeepsUserAttributes(folder)) {
            for (const std::string& name : leftovers)
                expected.erase(std::remove(expected.begin(), expected.end(), name), expected.end());
        }
        if (several)
            expected.insert(std::upper_bound(expected.begin(), expected.end(), std::string("b.h")), "b.h");

        if (several)
            ASSERT_TRUE(FileSystem::WriteFilesAtomic({{path, {'n', 'e', 'w'}}, {folder / "b.h", {'b'}}}));
        else
            ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'n', 'e', 'w'}));
        close(writer);
        EXPECT_EQ(ReadText(path), "new");
        for (const std::string& name : users)
            EXPECT_EQ(ReadText(folder / name), "the user's own " + name) << name;
        EXPECT_EQ(ReadText(folder / copy), "half");
        EXPECT_EQ(ReadText(folder / inWork), "being written");
        EXPECT_EQ(FolderEntries(folder.Path()), expected);
    }
}

// A saved file is the user's from the moment it is saved: it carries no
// mark of the program's, so a version the user keeps aside under a name
// like a temporary's, moved there or as a hard link, survives the next save
// byte for byte, in a write of one file and of several.
TEST(FileSystemTests, ASavedFileCarriesNoMarkAndAVersionKeptAsideSurvives) {
    const struct {
        const char* what;
        int (*keepAside)(const char* from, const char* to);
    } rows[] = {{"moved aside", &rename}, {"a hard link", &link}};
    for (const auto& row : rows) {
        for (const bool several : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (several ? ", several files" : ", one file"));
            TempFolder folder;
            const std::string path = folder / "song.cordaone";
            const std::string aside = folder / ".song.cordaone.tmp-backup";
            ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'f', 'i', 'r', 's', 't'}));
            char mark[64] = {};
            EXPECT_LT(getxattr(path.c_str(), "user.cordaone.temporary", mark, sizeof(mark)), 0)
                << "the saved file carries the mark " << mark;
            ASSERT_EQ(row.keepAside(path.c_str(), aside.c_str()), 0);
            if (several)
                ASSERT_TRUE(FileSystem::WriteFilesAtomic({{path, {'n', 'e', 'w'}}, {folder / "b.h", {'b'}}}));
            else
                ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'n', 'e', 'w'}));
            EXPECT_EQ(ReadText(aside), "first") << "the version kept aside";
            EXPECT_EQ(ReadText(path), "new");
            EXPECT_EQ(FolderEntries(folder.Path()),
                      several ? (Names{".song.cordaone.tmp-backup", "b.h", "song.cordaone"})
                              : (Names{".song.cordaone.tmp-backup", "song.cordaone"}));
        }
    }
}

// The leftover of a killed save is looked at again right before it is
// removed: a file of the user's put under its name meanwhile stays, byte
// for byte.
TEST(FileSystemTests, AFilePutUnderALeftoversNameBeforeItIsRemovedStays) {
    TempFolder folder;
    if (!KeepsUserAttributes(folder))
        GTEST_SKIP() << "this file system keeps no marks: no leftover is ever removed here";
    const std::string path = folder / "song.cordaone";
    WriteText(path, "old");
    const std::string leftover = KilledSave(path);
    WriteText(folder / "mine", "the user's own");
    struct Swap {
        std::string mine;
        Names seen;
        static void Run(void* context, const std::string& found) {
            Swap& swap = *static_cast<Swap*>(context);
            swap.seen.push_back(found);
            EXPECT_EQ(rename(swap.mine.c_str(), found.c_str()), 0);
        }
    } swap{folder / "mine", {}};
    Platform::WriteFault fault;
    fault.beforeRemovingLeftover = &Swap::Run;
    fault.context = &swap;
    ASSERT_TRUE(FileSystem::WriteFilesAtomic({{path, {'n', 'e', 'w'}}}, nullptr, fault));
    EXPECT_EQ(swap.seen, Names{folder / leftover});
    EXPECT_EQ(ReadText(folder / leftover), "the user's own");
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(FolderEntries(folder.Path()), (Names{leftover, "song.cordaone"}));
}

// Where the file system makes files without a name, a save killed before
// its temporary has one leaves nothing behind (in a write of one file and of
// several), and the old file stays.
TEST(FileSystemTests, ASaveKilledBeforeItsTemporaryIsNamedLeavesNothing) {
    TempFolder folder;
    const int probe = open(folder.Path().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system makes no file without a name";
    close(probe);
    const std::string path = folder / "song.cordaone";
    WriteText(path, "old");
    EXPECT_FALSE(
        FileSystem::WriteFileAtomic(path, {'h', 'a', 'l', 'f'}, nullptr, WriteFailPoint::KilledUnnamed));
    EXPECT_EQ(FolderEntries(folder.Path()), Names{"song.cordaone"}) << "nothing is left";
    EXPECT_FALSE(FileSystem::WriteFilesAtomic({{folder / "b.h", {'b'}}, {path, {'h', 'a', 'l', 'f'}}},
                                              nullptr, {WriteFailPoint::KilledUnnamed, 1}));
    EXPECT_EQ(FolderEntries(folder.Path()), Names{"song.cordaone"}) << "nothing is left";
    EXPECT_EQ(ReadText(path), "old");
}

// The links a save goes through, beside the folder "real" with the file
// "file": a relative one, a chain, one to a file that does not exist yet.
constexpr struct {
    const char* link;
    const char* target;
} kLinks[] = {{"relative", "real/file"}, {"chain", "real/file"}, {"dangling", "real/new"}};

void MakeLinks(const TempFolder& folder) {
    ASSERT_TRUE(FileSystem::CreateFolder(folder / "real"));
    WriteText(folder / "real/file", "old");
    ASSERT_EQ(symlink("real/file", (folder / "relative").c_str()), 0);
    ASSERT_EQ(symlink((folder / "relative").c_str(), (folder / "chain").c_str()), 0);
    ASSERT_EQ(symlink("real/new", (folder / "dangling").c_str()), 0);
}

// What SaveThroughLinks answers when a save went wrong, by its first digit.
constexpr const char* kSaveThroughLinksCodes =
    "1: /proc was still there; 1x: the save through the link of row x failed; 2x: its target was not "
    "written; 3x: the link is no longer one; 40: a temporary was left";

// Saves through each of kLinks: 0 when each target holds what was saved
// through its link, each link is still one and no temporary is left; else
// the first fault, as kSaveThroughLinksCodes tells. Uses no test framework
// (it also runs in a child).
int SaveThroughLinks(const TempFolder& folder) {
    for (size_t i = 0; i < std::size(kLinks); ++i) {
        const std::string text = std::string("saved through ") + kLinks[i].link;
        struct stat info {};
        if (!FileSystem::WriteFileAtomic(folder / kLinks[i].link,
                                         std::vector<uint8_t>(text.begin(), text.end())))
            return 10 + static_cast<int>(i);
        if (ReadText(folder / kLinks[i].target) != text)
            return 20 + static_cast<int>(i);
        if (lstat((folder / kLinks[i].link).c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 30 + static_cast<int>(i);
    }
    return FolderEntries(folder / "real") == Names{"file", "new"} ? 0 : 40;
}

// Saving through a symbolic link replaces the file it leads to, beside that
// file; the link stays a link (also through a chain, to another folder, and
// to a file that does not exist yet). A loop of links fails the save.
TEST(FileSystemTests, AtomicWriteThroughALinkReplacesItsTarget) {
    TempFolder folder;
    MakeLinks(folder);
    EXPECT_EQ(SaveThroughLinks(folder), 0) << kSaveThroughLinksCodes;
    ASSERT_EQ(symlink("loop", (folder / "loop").c_str()), 0);
    std::string error;
    EXPECT_FALSE(FileSystem::WriteFileAtomic(folder / "loop", {'x'}, &error));
    EXPECT_FALSE(error.empty());
}

// Saving through a link needs no /proc: where the kernel cannot name what it
// opened, the links are read one by one, as a save without /proc did. In a
// child whose /proc is an empty file system of its own; skipped where the
// machine lets no process mount one.
TEST(FileSystemTests, SavingThroughALinkNeedsNoProc) {
    TempFolder folder;
    MakeLinks(folder);
    const int answer = TQ::Testing::RunIsolated("/proc", "size=64k", false, [&] {
        return access("/proc/self/fd", F_OK) == 0 ? 1 : SaveThroughLinks(folder);
    });
    if (answer == TQ::Testing::kIsolationRefused)
        GTEST_SKIP() << "this machine does not let the test hide /proc from a process";
    EXPECT_EQ(answer, 0) << kSaveThroughLinksCodes;
}

// A save writes the file the user chose: through a link the user chose (its
// target written, the link kept), never through a link put under the chosen
// name, or turned elsewhere, after the choice. The files beside come out
// byte for byte.
TEST(FileSystemTests, AtomicWriteRefusesALinkPutInPlaceAfterTheChoice) {
    enum class Entry { None, File, LinkToMine, LinkToOther };
    const struct {
        const char* what;
        Entry chosen; // what stood under the name when the user chose it
        Entry saved;  // what stands there when the save writes
        bool written;
    } rows[] = {
        {"a file, then a link", Entry::File, Entry::LinkToOther, false},
        {"nothing, then a link", Entry::None, Entry::LinkToOther, false},
        {"a link, turned elsewhere", Entry::LinkToMine, Entry::LinkToOther, false},
        {"a link the user chose", Entry::LinkToMine, Entry::LinkToMine, true},
        {"a file the user chose", Entry::File, Entry::File, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::string target = folder / "target.cordaone";
        const auto put = [&](Entry entry) {
            unlink(target.c_str());
            if (entry == Entry::File)
                WriteText(target, "target's own");
            else if (entry != Entry::None) {
                ASSERT_EQ(
                    symlink(entry == Entry::LinkToMine ? "mine.cordaone" : "other.cordaone", target.c_str()),
                    0);
            }
        };
        WriteText(folder / "other.cordaone", "other's own");
        WriteText(folder / "mine.cordaone", "mine's own");
        put(row.chosen);
        const std::optional<Platform::FileDestination> chosen = FileSystem::RecordDestination(target);
        ASSERT_TRUE(chosen);
        put(row.saved);
        const Names before = FolderEntries(folder.Path());
        int32_t code = 0;
        std::string error;
        EXPECT_EQ(FileSystem::WriteFileAtomic(target, {'n', 'e', 'w'}, &error, WriteFailPoint::None,
                                              Platform::WriteSync::Synced, &code, chosen),
                  row.written)
            << error;
        EXPECT_EQ(ReadText(folder / "other.cordaone"), "other's own");
        const bool throughMine = row.saved == Entry::LinkToMine;
        EXPECT_EQ(ReadText(folder / "mine.cordaone"), row.written && throughMine ? "new" : "mine's own");
        if (row.written && !throughMine) {
            EXPECT_EQ(ReadText(target), "new");
        }
        if (!row.written) {
            EXPECT_EQ(FileSystem::ErrorReason(code), "replaced while it was being saved") << error;
        }
        EXPECT_EQ(FolderEntries(folder.Path()), before) << "no temporary is left";
        struct stat info {};
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        EXPECT_EQ(S_ISLNK(info.st_mode), row.saved != Entry::File) << "a link stays a link";
    }
}

// What stands under a file's name is checked again right before the rename:
// a link (or a file of another kind) put there once the temporary is
// written fails the write, and the file it leads to, and the link, stay as
// they are.
TEST(FileSystemTests, AtomicWriteRefusesALinkPutInPlaceBeforeTheRename) {
    const struct {
        const char* what;
        bool existed; // a file stood there when the write began
    } rows[] = {{"over a file", true}, {"where nothing was", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::string target = folder / "target.cordaone";
        if (row.existed)
            WriteText(target, "target's own");
        WriteText(folder / "other.cordaone", "other's own");
        struct Swap {
            std::string target;
            static void Run(void* context) {
                const std::string& path = static_cast<Swap*>(context)->target;
                unlink(path.c_str());
                EXPECT_EQ(symlink("other.cordaone", path.c_str()), 0);
            }
        } swap{target};
        Platform::WriteFault fault;
        fault.beforeRenames = &Swap::Run;
        fault.context = &swap;
        std::string error;
        EXPECT_FALSE(FileSystem::WriteFilesAtomic({{target, {'n', 'e', 'w'}}}, &error, fault));
        EXPECT_NE(error.find("changed while saving"), std::string::npos) << error;
        EXPECT_EQ(ReadText(folder / "other.cordaone"), "other's own");
        struct stat info {};
        ASSERT_EQ(lstat(target.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link put there stays";
        EXPECT_EQ(FolderEntries(folder.Path()), (Names{"other.cordaone", "target.cordaone"}))
            << "no temporary is left";
    }
}

// In a sticky folder anyone may write, a link to a file that does not exist
// yet is followed to make that file only when it is the user's own (or the
// folder owner's), as the kernel follows links there: never one another
// user planted. Making a link of another user takes root (CAP_CHOWN).
TEST(FileSystemTests, ALinkAnotherUserPlantedInASharedFolderMakesNoFile) {
    TempFolder folder;
    const std::string shared = folder / "shared";
    ASSERT_EQ(mkdir(shared.c_str(), 0777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(symlink("../planted-target", (shared + "/planted").c_str()), 0);
    ASSERT_EQ(symlink("../own-target", (shared + "/own").c_str()), 0);
    const uid_t stranger = geteuid() + 4242;
    if (lchown((shared + "/planted").c_str(), stranger, stranger) != 0) {
        std::cout
            << "[ NOTE     ] no link of another user can be made here: only the own link is saved through\n";
    } else {
        int32_t code = 0;
        std::string error;
        EXPECT_FALSE(FileSystem::WriteFileAtomic(shared + "/planted", {'x'}, &error, WriteFailPoint::None,
                                                 Platform::WriteSync::Synced, &code));
        EXPECT_EQ(FileSystem::ErrorReason(code), "permission denied") << error;
    }
    EXPECT_TRUE(FileSystem::WriteFileAtomic(shared + "/own", {'o', 'w', 'n'}));
    EXPECT_EQ(ReadText(folder / "own-target"), "own");
    EXPECT_EQ(FolderEntries(folder.Path()), (Names{"own-target", "shared"}))
        << "no file made through the planted link";
    EXPECT_EQ(FolderEntries(shared), (Names{"own", "planted"}));
}

// A new file gets what an editor's new file gets, 0666 less the umask (so
// under 077 no one else may read it); a replaced file keeps its own mode,
// one its owner may not write among them. In a write of one file, with and
// without the syncs (benchmarks), and of several.
TEST(FileSystemTests, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode) {
    // In octal, as stat shows them.
    const struct {
        const char* umask;
        Platform::WriteSync sync;
        bool several;
        const char* created;
        const char* kept; // the mode given the file before it is saved again
    } rows[] = {
        {"0077", Platform::WriteSync::Synced, false, "0600", "0644"},
        {"0077", Platform::WriteSync::Synced, true, "0600", "0640"},
        {"0022", Platform::WriteSync::Unsynced, false, "0644", "0600"},
        {"0002", Platform::WriteSync::Synced, true, "0664", "0444"},
        {"0277", Platform::WriteSync::Synced, false, "0400", "0755"},
    };
    const auto octal = [](const char* text) { return static_cast<mode_t>(std::stoul(text, nullptr, 8)); };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string("umask ") + row.umask + (row.several ? ", several files" : ", one file"));
        TempFolder folder;
        const std::string path = folder / "settings";
        const auto save = [&](const std::string& text) {
            const std::vector<uint8_t> bytes(text.begin(), text.end());
            const TQ::Testing::ScopedUmask mask(octal(row.umask));
            return row.several
                       ? FileSystem::WriteFilesAtomic({{path, bytes}, {folder / "other", bytes}}, nullptr, {},
                                                      row.sync)
                       : FileSystem::WriteFileAtomic(path, bytes, nullptr, WriteFailPoint::None, row.sync);
        };
        ASSERT_TRUE(save("one"));
        EXPECT_EQ(ModeOf(path), row.created) << "a new file";
        if (row.several) {
            EXPECT_EQ(ModeOf(folder / "other"), row.created) << "a new file";
        }
        ASSERT_EQ(chmod(path.c_str(), octal(row.kept)), 0);
        ASSERT_TRUE(save("two"));
        EXPECT_EQ(ReadText(path), "two");
        EXPECT_EQ(ModeOf(path), row.kept) << "an existing file keeps its mode";
        EXPECT_EQ(FolderEntries(folder.Path()),
                  row.several ? (Names{"other", "settings"}) : Names{"settings"});
        EXPECT_FALSE(
            FileSystem::WriteFileAtomic(folder.Path(), {'x'}, nullptr, WriteFailPoint::None, row.sync))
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
        // A network file system's own failure, never taken for a file that
        // another program replaced.
        {WriteFailPoint::StaleHandle, "stale file handle"},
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

// Every file of a write of several is checked again before the first is
// replaced: another program's change to any of them once the temporaries
// are written (a file put over one, a link, one removed, one made where
// none was) fails the write and leaves every file as it was, byte for
// byte, the changed one as the other program left it.
TEST(FileSystemTests, AChangeToAnyFileOfSeveralLeavesThemAllAsTheyWere) {
    enum class Change { FilePutOver, Link, Removed };
    const struct {
        const char* what;
        const char* name;
        Change change;
    } rows[] = {
        {"the last file replaced", "c", Change::FilePutOver},
        {"the second made a link", "b", Change::Link},
        {"the first removed", "a", Change::Removed},
        {"a new file made meanwhile", "new", Change::FilePutOver},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        for (const char* name : {"a", "b", "c"})
            WriteText(folder / name, std::string("old ") + name);
        WriteText(folder / "elsewhere", "another program's");
        struct Other {
            std::string folder;
            std::string name;
            Change change;
            static void Run(void* context) {
                const Other& other = *static_cast<Other*>(context);
                const std::string path = other.folder + "/" + other.name;
                if (other.change == Change::FilePutOver) {
                    WriteText(path + ".part", "another program's");
                    EXPECT_EQ(rename((path + ".part").c_str(), path.c_str()), 0);
                } else {
                    EXPECT_EQ(unlink(path.c_str()), 0);
                    if (other.change == Change::Link) {
                        EXPECT_EQ(symlink("elsewhere", path.c_str()), 0);
                    }
                }
            }
        } other{folder.Path(), row.name, row.change};
        Platform::WriteFault fault;
        fault.beforeRenames = &Other::Run;
        fault.context = &other;
        std::string error;
        EXPECT_FALSE(FileSystem::WriteFilesAtomic({{folder / "a", {'n', 'e', 'w'}},
                                                   {folder / "b", {'n', 'e', 'w'}},
                                                   {folder / "c", {'n', 'e', 'w'}},
                                                   {folder / "new", {'n', 'e', 'w'}}},
                                                  &error, fault));
        EXPECT_NE(error.find("changed while saving"), std::string::npos) << error;
        Names expected = {"a", "b", "c", "elsewhere"};
        if (row.change == Change::Removed)
            expected.erase(std::find(expected.begin(), expected.end(), row.name));
        if (std::string(row.name) == "new")
            expected.push_back("new");
        EXPECT_EQ(FolderEntries(folder.Path()), expected) << "no temporary is left";
        for (const char* name : {"a", "b", "c", "new"}) {
            if (std::string(name) != row.name) {
                EXPECT_EQ(ReadText(folder / name),
                          std::string(name) == "new" ? "" : std::string("old ") + name)
                    << name;
            } else if (row.change != Change::Removed) {
                EXPECT_EQ(ReadText(folder / name), "another program's") << name;
            }
        }
    }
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
    // Where none can be made (no CAP_MKNOD) the device's row alone is left out.
    const bool device = mknod((folder / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (device)
        ASSERT_EQ(symlink("device", (folder / "null").c_str()), 0);
    else
        std::cout << "[ NOTE     ] no device node can be made here: the device row is left out\n";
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
        if (row.type == S_IFCHR && !device)
            continue;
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
// longest the folder's file system takes are saved and saved again, and the
// leftover of a killed save of such a name, named after the whole name
// where that fits, else after the name less the 12 bytes a temporary adds,
// is removed by the next save.
TEST(FileSystemTests, AtomicWriteTakesEveryNameTheFolderTakes) {
    TempFolder folder;
    const long limit = pathconf(folder.Path().c_str(), _PC_NAME_MAX);
    ASSERT_GT(limit, 24) << "the folder takes names of some length";
    const size_t longest = static_cast<size_t>(std::min<long>(limit, 4096));
    for (const size_t length :
         {longest - 55, longest - 12, longest - 11, longest - 5, longest - 1, longest}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 9, 'n') + ".cordaone";
        const std::string path = folder / name;
        std::string error;
        int32_t code = 0;
        ASSERT_TRUE(FileSystem::WriteFileAtomic(path, {'o', 'n', 'e'}, &error, WriteFailPoint::None,
                                                Platform::WriteSync::Synced, &code))
            << FileSystem::ErrorReason(code) << ": " << error;
        const std::string leftover = KilledSave(path);
        const std::string head = length + 12 <= longest ? name : name.substr(0, length - 12);
        EXPECT_EQ(leftover.substr(0, head.size() + 6), "." + head + ".tmp-");
        EXPECT_EQ(leftover.size(), head.size() + 12);
        ASSERT_TRUE(FileSystem::WriteFilesAtomic({{path, {'t', 'w', 'o'}}}, &error)) << error;
        EXPECT_EQ(ReadText(path), "two");
        if (KeepsUserAttributes(folder)) {
            EXPECT_EQ(FolderEntries(folder.Path()), Names{name}) << "no temporary is left";
        }
        for (const std::string& entry : FolderEntries(folder.Path()))
            ASSERT_TRUE(FileSystem::DeleteFile(folder / entry));
    }
}
