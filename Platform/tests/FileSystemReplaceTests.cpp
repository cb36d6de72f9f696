// What a save that replaces a file keeps of it (owner, group, mode, access
// list, the user's extended attributes), what it does where it cannot keep
// them, and what a save killed at any point leaves.
#include "Platform/FileSystem.h"
#include "PlatformTestFolder.h"
#include "testing/IsolatedChild.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

using Platform::FileSystem;
using Platform::WriteFailPoint;
using PlatformTest::ReadText;
using PlatformTest::TempFolder;
using PlatformTest::WriteText;

namespace {

using Names = std::vector<std::string>;

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr const char* kDefaultList = "system.posix_acl_default";
constexpr const char* kMark = "user.cordaone.temporary";

// The value of the extended attribute name of path; nothing when it has none.
std::optional<std::string> Attribute(const std::string& path, const char* name) {
    const ssize_t size = lgetxattr(path.c_str(), name, nullptr, 0);
    if (size < 0)
        return std::nullopt;
    std::string value(static_cast<size_t>(size), '\0');
    const ssize_t read = lgetxattr(path.c_str(), name, value.data(), value.size());
    if (read < 0)
        return std::nullopt;
    value.resize(static_cast<size_t>(read));
    return value;
}

// An access list as the kernel keeps it in an extended attribute, from its
// short text ("u::rw-,u:2001:rw-,g::r--,m::rw-,o::---", entries in the
// kernel's order), and back; "" for none.
std::string ListBytes(const std::string& text) {
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>(value >> (8 * i) & 0xff);
    };
    put(2, 4); // the format's version
    std::istringstream entries(text);
    for (std::string entry; std::getline(entries, entry, ',');) {
        const size_t first = entry.find(':');
        const size_t last = entry.rfind(':');
        const std::string id = entry.substr(first + 1, last - first - 1);
        const std::string rights = entry.substr(last + 1);
        const char kind = entry.front();
        put(kind == 'u'   ? (id.empty() ? 0x01 : 0x02)
            : kind == 'g' ? (id.empty() ? 0x04 : 0x08)
            : kind == 'm' ? 0x10
                          : 0x20,
            2);
        put((rights[0] == 'r' ? 4 : 0) | (rights[1] == 'w' ? 2 : 0) | (rights[2] == 'x' ? 1 : 0), 2);
        put(id.empty() ? 0xffffffffu : static_cast<uint32_t>(std::stoul(id)), 4);
    }
    return bytes;
}

std::string ListText(const std::optional<std::string>& bytes) {
    if (!bytes)
        return "";
    const auto get = [&bytes](size_t at, int size) {
        uint32_t value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<uint32_t>(static_cast<uint8_t>((*bytes)[at + i])) << (8 * i);
        return value;
    };
    std::string text;
    for (size_t at = 4; at + 8 <= bytes->size(); at += 8) {
        const uint32_t tag = get(at, 2);
        const uint32_t rights = get(at + 2, 2);
        const uint32_t id = get(at + 4, 4);
        text += text.empty() ? "" : ",";
        text += tag <= 0x02 ? "u" : tag <= 0x08 ? "g" : tag == 0x10 ? "m" : "o";
        text += ":" + (tag == 0x02 || tag == 0x08 ? std::to_string(id) : std::string()) + ":";
        text += (rights & 4 ? "r" : "-") + std::string(rights & 2 ? "w" : "-") + (rights & 1 ? "x" : "-");
    }
    return text;
}

bool SetList(const std::string& path, const char* attribute, const std::string& text) {
    const std::string bytes = ListBytes(text);
    return setxattr(path.c_str(), attribute, bytes.data(), bytes.size(), 0) == 0;
}

// The user's own attributes every file of these tests carries (a file
// manager's origin and tag), one with a zero byte.
const struct {
    const char* name;
    std::string value;
} kUserAttributes[] = {
    {"user.xdg.origin.url", "https://example.org/bass.cordaone"},
    {"user.tag", std::string("bass\0lines", 10)},
};

// The owner and groups of a save made by another user than the test's.
constexpr uid_t kMember = 1001;
constexpr gid_t kSharedGroup = 2000;

// body run in a child as the user kMember whose groups are its own and
// kSharedGroup, as a member of a shared folder's group saves.
int AsMemberOfTheSharedGroup(const std::function<int()>& body) {
    return TQ::Testing::RunIsolated({}, {}, false, [&] {
        const gid_t groups[] = {kMember, kSharedGroup};
        if (setgroups(2, groups) != 0 || setresgid(kMember, kMember, kMember) != 0 ||
            setresuid(kMember, kMember, kMember) != 0)
            return TQ::Testing::kIsolationRefused;
        return body();
    });
}

// Makes song.cordaone, "old", of owner and group with mode, in folder, which
// anyone may write; its path, or nothing where the machine lets no file be
// given to owner and group.
std::optional<std::string> MakeSong(const TempFolder& folder, uid_t owner, gid_t group, mode_t mode) {
    const std::string path = folder / "song.cordaone";
    WriteText(path, "old");
    if (chmod(folder.Path().c_str(), 0777) != 0 || chown(path.c_str(), owner, group) != 0 ||
        chmod(path.c_str(), mode) != 0)
        return std::nullopt;
    return path;
}

// Saves bytes to path, alone or with a new file "other" beside it; the
// failure's text on stderr (it also runs in a child).
bool Save(const std::string& path, const std::string& text, bool several, int32_t* code = nullptr) {
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    std::string error;
    const bool saved = several ? FileSystem::WriteFilesAtomic(
                                     {{path, bytes}, {FileSystem::FolderOf(path) + "/other", bytes}}, &error)
                               : FileSystem::WriteFileAtomic(path, bytes, &error, WriteFailPoint::None,
                                                             Platform::WriteSync::Synced, code);
    if (!saved)
        std::fprintf(stderr, "the save failed: %s\n", error.c_str());
    return saved;
}

} // namespace

// A replaced file keeps its owner, its group, its mode, its access list and
// the user's extended attributes, and carries no mark of the save's: saved
// by root, by its owner in a shared folder's group, one its owner may not
// write; a list the folder gives new files is not given it (no one gains a
// right by a save). Owners other than the test's need root; a row the
// machine cannot set up is left out with a note.
TEST(FileSystemReplaceTests, AReplacedFileKeepsWhatItHad) {
    enum class Saver { Test, Member };
    constexpr uid_t kOwn = static_cast<uid_t>(-1); // the test's own user or group
    const struct {
        const char* what;
        Saver saver;
        uid_t owner;
        gid_t group;
        mode_t mode;
        const char* list;          // the file's access list, "" none
        const char* folderDefault; // the list the folder gives new files, "" none
        bool several;
    } rows[] = {
        {"the test's own file with a list", Saver::Test, kOwn, kOwn, 0640,
         "u::rw-,u:2001:rw-,g::r--,m::rw-,o::---", "", false},
        {"another user's file with a list, saved by root", Saver::Test, kMember, kSharedGroup, 0640,
         "u::rw-,u:2001:rw-,g::r--,m::rw-,o::---", "", true},
        {"a shared group's file, saved by its owner, a member", Saver::Member, kMember, kSharedGroup, 0660,
         "", "", false},
        {"one its owner may not write, with a list, saved by its owner", Saver::Member, kMember, kSharedGroup,
         0440, "u::r--,u:2001:r--,g::r--,g:2002:r--,m::r--,o::---", "", true},
        {"no list where the folder gives new files one", Saver::Test, kMember, kSharedGroup, 0640, "",
         "u::rwx,u:2001:rwx,g::r-x,m::rwx,o::---", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const uid_t owner = row.owner == kOwn ? geteuid() : row.owner;
        const gid_t group = row.group == kOwn ? getegid() : row.group;
        const std::optional<std::string> made = MakeSong(folder, owner, group, row.mode);
        if (!made) {
            std::cout << "[ NOTE     ] no file of another user can be made here: left out\n";
            continue;
        }
        const std::string& path = *made;
        if (*row.list != '\0' && !SetList(path, kAccessList, row.list)) {
            std::cout << "[ NOTE     ] this file system keeps no access lists: left out\n";
            continue;
        }
        for (const auto& attribute : kUserAttributes)
            ASSERT_EQ(
                setxattr(path.c_str(), attribute.name, attribute.value.data(), attribute.value.size(), 0), 0);
        if (*row.folderDefault != '\0') {
            ASSERT_TRUE(SetList(folder.Path(), kDefaultList, row.folderDefault));
        }
        const std::string mode = PlatformTest::ModeOf(path);
        const std::string list = ListText(Attribute(path, kAccessList));
        EXPECT_EQ(list, row.list);

        if (row.saver == Saver::Test) {
            ASSERT_TRUE(Save(path, "new", row.several));
        } else {
            const int answer =
                AsMemberOfTheSharedGroup([&] { return Save(path, "new", row.several) ? 0 : 1; });
            if (answer == TQ::Testing::kIsolationRefused) {
                std::cout << "[ NOTE     ] no process may become another user here: left out\n";
                continue;
            }
            ASSERT_EQ(answer, 0) << "the save as a member of the group failed";
        }
        EXPECT_EQ(ReadText(path), "new");
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, owner) << "its owner";
        EXPECT_EQ(info.st_gid, group) << "its group";
        EXPECT_EQ(PlatformTest::ModeOf(path), mode);
        EXPECT_EQ(ListText(Attribute(path, kAccessList)), list) << "its access list";
        for (const auto& attribute : kUserAttributes)
            EXPECT_EQ(Attribute(path, attribute.name), attribute.value) << attribute.name;
        EXPECT_EQ(Attribute(path, kMark), std::nullopt) << "the save's mark";
        EXPECT_EQ(PlatformTest::FolderEntries(folder.Path()),
                  row.several ? (Names{"other", "song.cordaone"}) : Names{"song.cordaone"});
    }
}

// Where the owner or the group cannot be kept (the saver is not root, and
// the file is another user's or of a group the saver is not in), a save
// does not replace the file: it is left as it was (content, owner, group,
// mode; in a write of several, the others too) and the save says why. A
// child that is no longer root saves.
TEST(FileSystemReplaceTests, AFileWhoseOwnerOrGroupCannotBeKeptIsLeftAsItWasAndSaysWhy) {
    constexpr uid_t kNobody = 65534;
    const struct {
        const char* what;
        uid_t owner;
        gid_t group;
        mode_t mode;
    } rows[] = {
        {"the saver's own file of a group it is not in", kNobody, kSharedGroup, 0664},
        {"another user's file the saver may write", kMember, kNobody, 0666},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        TempFolder folder;
        const std::optional<std::string> made = MakeSong(folder, row.owner, row.group, row.mode);
        if (!made)
            GTEST_SKIP() << "no file of another user can be made here";
        const std::string& path = *made;
        const int answer = TQ::Testing::RunWithoutRoot([&] {
            int32_t code = 0;
            if (Save(path, "new", false, &code))
                return 1;
            const std::string reason = FileSystem::ErrorReason(code);
            if (reason != "its owner and group cannot be kept, so it was left as it was") {
                std::fprintf(stderr, "the reason: %s\n", reason.c_str());
                return 2;
            }
            return Save(path, "new", true) ? 3 : 0;
        });
        if (answer == TQ::Testing::kIsolationRefused)
            GTEST_SKIP() << "this machine does not let the test give up root";
        EXPECT_EQ(answer, 0)
            << "1: the file was replaced, 2: the save said otherwise (on stderr), 3: the write "
               "of several replaced it";
        EXPECT_EQ(ReadText(path), "old");
        struct stat info {};
        ASSERT_EQ(stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, row.owner);
        EXPECT_EQ(info.st_gid, row.group);
        EXPECT_EQ(info.st_mode & 07777, row.mode);
        EXPECT_EQ(PlatformTest::FolderEntries(folder.Path()), Names{"song.cordaone"})
            << "nothing made, nothing left";
    }
}

// A save killed at any point leaves either the old file or the new one, and
// nothing the next save does not remove; a version the user kept aside from
// what the killed save left, under a temporary's name, moved and
// hard-linked, survives the saves that follow. In a write of one file and
// of several.
TEST(FileSystemReplaceTests, NoKillPointLeavesALeftoverThatStaysOrRemovesAVersionKeptAside) {
    {
        TempFolder probe;
        const std::string file = probe / "probe";
        WriteText(file, "");
        if (setxattr(file.c_str(), "user.probe", "1", 1, 0) != 0)
            GTEST_SKIP() << "this file system keeps no marks: no leftover is ever removed here";
    }
    const struct {
        WriteFailPoint point;
        const char* name;
        const char* left; // what the file holds after the killed save
    } rows[] = {
        {WriteFailPoint::KilledUnnamed, "before its temporary is named", "old"},
        {WriteFailPoint::Killed, "once its temporary is named", "old"},
        {WriteFailPoint::KilledAtRename, "right before the rename", "old"},
        {WriteFailPoint::KilledRenamed, "right after the rename", "half"},
    };
    for (const auto& row : rows) {
        for (const bool several : {false, true}) {
            SCOPED_TRACE(std::string("killed ") + row.name + (several ? ", several files" : ", one file"));
            TempFolder folder;
            const std::string path = folder / "song.cordaone";
            const auto save = [&](const std::string& text, WriteFailPoint point) {
                const std::vector<uint8_t> bytes(text.begin(), text.end());
                return several ? FileSystem::WriteFilesAtomic({{folder / "b.h", bytes}, {path, bytes}},
                                                              nullptr, {point, 1})
                               : FileSystem::WriteFileAtomic(path, bytes, nullptr, point);
            };
            ASSERT_TRUE(save("old", WriteFailPoint::None));
            EXPECT_FALSE(save("half", row.point));
            EXPECT_EQ(ReadText(path), row.left);
            // Kept aside under a temporary's name: hard-linked, then moved.
            ASSERT_EQ(link(path.c_str(), (folder / ".song.cordaone.tmp-linked").c_str()), 0);
            ASSERT_EQ(rename(path.c_str(), (folder / ".song.cordaone.tmp-moved").c_str()), 0);
            const Names expected =
                several
                    ? Names{".song.cordaone.tmp-linked", ".song.cordaone.tmp-moved", "b.h", "song.cordaone"}
                    : Names{".song.cordaone.tmp-linked", ".song.cordaone.tmp-moved", "song.cordaone"};
            for (const char* text : {"new", "newer"}) {
                ASSERT_TRUE(save(text, WriteFailPoint::None));
                EXPECT_EQ(ReadText(path), text);
                EXPECT_EQ(Attribute(path, kMark), std::nullopt) << "the saved file carries the mark";
                EXPECT_EQ(PlatformTest::FolderEntries(folder.Path()), expected)
                    << "after the save of " << text;
                EXPECT_EQ(ReadText(folder / ".song.cordaone.tmp-linked"), row.left)
                    << "the version kept aside";
            }
        }
    }
}
