// The device view's Open and Save with the names a user can pick on this
// system: bytes that are not UTF-8, backslashes and line breaks are parts of
// a name, and the file chosen is the file opened and written, beside others
// whose names differ only there; names up to the longest the folder takes;
// and targets that are no regular file, which a save never replaces.
#include "Panel/UI/PresetEditorCommon/tests/DeviceViewTestSupport.h"
#include "TQFramework/Utilities/Storage/Utf.h"
#include "testing/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace DeviceViewTesting {
namespace {

// What a file holds that no program file does: it must come out unchanged.
const std::string kSiblingText = "the sibling's own bytes";
// The first bytes of every program file the program writes.
const std::string kProgramHeader("\x04\0\0\0\0\0\0\0\0\0\0\0", 12);

// bytes as a message box shows them: each byte that is not part of
// well-formed UTF-8 as U+FFFD.
std::string Shown(const std::string& bytes) {
    std::string shown;
    for (size_t at = 0; at < bytes.size();) {
        const auto* start = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
        const int32_t length = TQ::UTF8SequenceLength(*start);
        if (at + static_cast<size_t>(length) <= bytes.size() && TQ::IsLegalUTF8Sequence(start, length)) {
            shown.append(bytes, at, static_cast<size_t>(length));
            at += static_cast<size_t>(length);
        } else {
            shown += "\xEF\xBF\xBD";
            ++at;
        }
    }
    return shown;
}

// A socket file at path (bound, then closed: the file stays).
bool MakeSocketFile(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof(address.sun_path))
        return false;
    path.copy(address.sun_path, path.size());
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}

class DeviceViewFileNamesTest : public DeviceViewCommandTest {
protected:
    void Choose(const std::string& path) { desktop.fileChooser.answers.push_back({path}); }
    std::string SaveBox(const std::string& why) const {
        return std::string(kSaveFailedCaption) + ": " + kSaveFailedText + "\n" + why;
    }
};

// Each name is saved and opened in a folder of its own, where a sibling
// stands whose name is what the chosen name would turn into if its bytes were
// cut at the first one that is not UTF-8 or its backslashes read as folders.
// The save writes the chosen file and nothing else; the open reads it back;
// the next dialog starts in its folder.
TEST_F(DeviceViewFileNamesTest, TheChosenFileIsTheOneOpenedAndWrittenWhateverItsBytes) {
    const struct {
        std::string name;
        std::optional<std::string> sibling; // its own folders made first
    } rows[] = {
        {"prog\xff.cordaone", "prog"},
        {"caf\xe9.cordaone", std::nullopt},
        {"x\\y.cordaone", "x/y.cordaone"},
        {"a\\b\\c.cordaone", "a/b/c.cordaone"},
        {"line\nbreak.cordaone", std::nullopt},
        {"\xed\xa0\x80 \xc0\xaf.cordaone", std::nullopt},    // an encoded surrogate and an overlong "/"
        {"\xe2\x82.cordaone", std::nullopt},                 // a sequence cut short
        {std::string(246, 'n') + ".cordaone", std::nullopt}, // 255 bytes, the longest name here
    };
    int32_t index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(Shown(row.name));
        const std::string folder = home / ("row" + std::to_string(index++));
        std::filesystem::create_directories(folder);
        std::vector<std::string> expected = {row.name};
        if (row.sibling) {
            const std::filesystem::path sibling = std::filesystem::path(folder) / *row.sibling;
            std::filesystem::create_directories(sibling.parent_path());
            TQ::Testing::WriteText(sibling.string(), kSiblingText);
            expected.push_back(std::string(row.sibling->substr(0, row.sibling->find('/'))));
        }
        std::sort(expected.begin(), expected.end());
        const std::string path = folder + "/" + row.name;

        ForgetBoxes();
        Choose(path);
        EXPECT_EQ(view->SaveProgramToFile(), 0);
        EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
        EXPECT_EQ(TQ::Testing::ReadText(path).substr(0, kProgramHeader.size()), kProgramHeader);
        EXPECT_EQ(TQ::Testing::FolderEntries(folder), expected) << "nothing else made, no temporary left";
        if (row.sibling) {
            EXPECT_TRUE(TQ::Testing::ReadText(folder + "/" + *row.sibling) == kSiblingText)
                << "the sibling was written";
        }

        Choose(path);
        EXPECT_EQ(view->LoadProgramFromFile(), 0);
        EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());

        // The next dialog starts in the chosen file's folder, byte for byte.
        Choose("");
        view->LoadProgramFromFile();
        EXPECT_EQ(desktop.fileChooser.requests.back().folder, folder);
    }
}

// A save over a FIFO, a device (through a link), a socket or a link to a
// FIFO is refused as the open refuses them, after the chooser's question:
// nothing is made, nothing replaced. A link whose target's folder is missing
// names that target. Names that cannot be shown show a stand-in.
TEST_F(DeviceViewFileNamesTest, ASaveOverWhatIsNoRegularFileIsRefusedAndChangesNothing) {
    const std::string folder = home / "special";
    std::filesystem::create_directories(folder);
    const std::string fifo = folder + "/fifo\xff.cordaone";
    ASSERT_TRUE(TQ::Testing::MakeFifo(fifo));
    // A device node of the test's own (the null device's numbers), never the
    // system's: run as root against a save that does replace devices, the
    // test must not cost the machine its /dev/null.
    const std::string device = folder + "/device";
    // Where none can be made (no CAP_MKNOD) the device's row alone is left out.
    const bool deviceMade = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (deviceMade)
        std::filesystem::create_symlink(device, folder + "/null.cordaone");
    else
        std::cout << "[ NOTE     ] no device node can be made here: the device row is left out\n";
    ASSERT_TRUE(MakeSocketFile(folder + "/socket.cordaone"));
    std::filesystem::create_symlink(fifo, folder + "/to-fifo.cordaone");
    std::filesystem::create_symlink(folder + "/gone/target.cordaone", folder + "/dangling.cordaone");
    const std::vector<std::string> before = TQ::Testing::FolderEntries(folder);
    const struct {
        std::string name;
        std::string reason;
    } rows[] = {
        {"fifo\xff.cordaone", "not a regular file"},
        {"null.cordaone", "not a regular file"},
        {"socket.cordaone", "not a regular file"},
        {"to-fifo.cordaone", "not a regular file"},
        {"dangling.cordaone",
         "its link leads to \"" + folder + "/gone/target.cordaone\", whose folder does not exist"},
    };
    for (const auto& row : rows) {
        if (row.name == "null.cordaone" && !deviceMade)
            continue;
        SCOPED_TRACE(Shown(row.name));
        ForgetBoxes();
        Choose(folder + "/" + row.name);
        EXPECT_LT(view->SaveProgramToFile(), 0);
        const std::string why = "\"" + Shown(folder + "/" + row.name) + "\": " + row.reason;
        EXPECT_EQ(Boxes(), std::vector<std::string>{SaveBox(why)});
        EXPECT_EQ(TQ::Testing::FolderEntries(folder), before);
    }
    struct stat info {};
    ASSERT_EQ(::stat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is still a FIFO";
    if (deviceMade) {
        ASSERT_EQ(::stat(device.c_str(), &info), 0);
        EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device is still a device";
    }
    EXPECT_EQ(StoredFolder(), "") << "no save, no stored folder";
}

// Save onto a chosen name writes the file the name led to when it was
// chosen: a link the user chose is saved through (the link stays), but a
// link put under the name after the chooser's question, or one turned to
// another file, makes the save fail with a box, and every file comes out
// byte for byte.
TEST_F(DeviceViewFileNamesTest, ALinkPutInPlaceAfterTheQuestionIsNeverWrittenThrough) {
    const struct {
        const char* what;
        const char* chosen;   // what the name is when chosen: a file's text, or "->" and a link's target
        const char* replaced; // what it is made before the write, or null to leave it
    } rows[] = {
        {"a file, then a link", "the target's own", "->other.cordaone"},
        {"nothing, then a link", nullptr, "->other.cordaone"},
        {"a link, turned elsewhere", "->mine.cordaone", "->other.cordaone"},
        {"a link the user chose", "->mine.cordaone", nullptr},
    };
    int32_t index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string folder = home / ("link" + std::to_string(index++));
        std::filesystem::create_directories(folder);
        const std::string target = folder + "/target.cordaone";
        const auto put = [&](const char* what) {
            std::filesystem::remove(target);
            if (what != nullptr && std::string(what).rfind("->", 0) == 0)
                std::filesystem::create_symlink(what + 2, target);
            else if (what != nullptr)
                TQ::Testing::WriteText(target, what);
        };
        TQ::Testing::WriteText(folder + "/other.cordaone", kSiblingText);
        TQ::Testing::WriteText(folder + "/mine.cordaone", "mine");
        put(row.chosen);
        view->GetPresetManager()->SetBeforeWriteForTesting([&] {
            if (row.replaced != nullptr)
                put(row.replaced);
        });
        ForgetBoxes();
        Choose(target);
        const int32_t result = view->SaveProgramToFile();
        view->GetPresetManager()->SetBeforeWriteForTesting({});
        EXPECT_TRUE(TQ::Testing::ReadText(folder + "/other.cordaone") == kSiblingText)
            << "the other file was written";
        if (row.replaced == nullptr) {
            EXPECT_EQ(result, 0);
            EXPECT_EQ(TQ::Testing::ReadText(folder + "/mine.cordaone").substr(0, kProgramHeader.size()),
                      kProgramHeader);
            EXPECT_TRUE(std::filesystem::is_symlink(target)) << "the link stays";
            continue;
        }
        EXPECT_LT(result, 0);
        EXPECT_EQ(TQ::Testing::ReadText(folder + "/mine.cordaone"), "mine");
        EXPECT_EQ(Boxes(),
                  std::vector<std::string>{SaveBox("\"" + target + "\": replaced while it was being saved")});
        EXPECT_EQ(TQ::Testing::FolderEntries(folder),
                  (std::vector<std::string>{"mine.cordaone", "other.cordaone", "target.cordaone"}));
    }
}

// A folder on the chosen path replaced by a link after the answer (the
// file's own folder, or one above it) would send the save into another
// folder: the save is refused with the box, and the files of both folders
// come out byte for byte.
TEST_F(DeviceViewFileNamesTest, AFolderReplacedByALinkAfterTheAnswerIsNeverWrittenInto) {
    const struct {
        const char* what;
        const char* swapped; // the folder below the row's own that is replaced
    } rows[] = {{"the file's folder", "programs"}, {"a folder above it", "top"}};
    int32_t index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string base = home / ("swap" + std::to_string(index++));
        const std::string target = base + "/top/programs/target.cordaone";
        const std::string elsewhere = base + "/elsewhere/top/programs/target.cordaone";
        for (const std::string& path : {target, elsewhere}) {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            TQ::Testing::WriteText(path, path == target ? "the user's own" : kSiblingText);
        }
        const std::string swapped =
            row.swapped == std::string("top") ? base + "/top" : base + "/top/programs";
        view->GetPresetManager()->SetBeforeWriteForTesting([&] {
            std::filesystem::rename(swapped, swapped + ".moved");
            std::filesystem::create_symlink(base + "/elsewhere" + swapped.substr(base.size()), swapped);
        });
        ForgetBoxes();
        Choose(target);
        const int32_t result = view->SaveProgramToFile();
        view->GetPresetManager()->SetBeforeWriteForTesting({});
        EXPECT_LT(result, 0);
        EXPECT_EQ(Boxes(),
                  std::vector<std::string>{SaveBox("\"" + target + "\": replaced while it was being saved")});
        EXPECT_TRUE(TQ::Testing::ReadText(elsewhere) == kSiblingText)
            << "the other folder's file was written";
        const std::string moved = swapped + ".moved" + target.substr(swapped.size());
        EXPECT_EQ(TQ::Testing::ReadText(moved), "the user's own");
        EXPECT_EQ(TQ::Testing::FolderEntries(std::filesystem::path(elsewhere).parent_path().string()),
                  std::vector<std::string>{"target.cordaone"});
        EXPECT_EQ(TQ::Testing::FolderEntries(std::filesystem::path(moved).parent_path().string()),
                  std::vector<std::string>{"target.cordaone"});
    }
}

// A new program file gets what an editor's new file gets, 0666 less the
// umask (under 077 no one else may read it); saved again, it keeps the mode
// its owner gave it.
TEST_F(DeviceViewFileNamesTest, ANewProgramFileFollowsTheUmask) {
    const std::string path = home / "private.cordaone";
    {
        const TQ::Testing::ScopedUmask mask(077);
        Choose(path);
        EXPECT_EQ(view->SaveProgramToFile(), 0);
    }
    EXPECT_EQ(TQ::Testing::ModeOf(path), "0600");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    Choose(path);
    EXPECT_EQ(view->SaveProgramToFile(), 0);
    EXPECT_EQ(TQ::Testing::ModeOf(path), "0640");
    EXPECT_EQ(TQ::Testing::ReadText(path).substr(0, kProgramHeader.size()), kProgramHeader);
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

} // namespace
} // namespace DeviceViewTesting
