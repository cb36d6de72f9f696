/*
 * Exercises the two functions that touch the disk: ReadFileBytes, which returns a file's content
 * or throws std::runtime_error with the reason, and ListFilesWithExtension, which returns matching
 * names from one folder. The tests set up real files, folders and FIFOs in a temporary folder. The
 * two differ on a missing path: reading throws, listing gives an empty list.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinStorageFiles.h"
#include "testing/ErrorText.h"
#include "testing/IsolatedChild.h"
#include "testing/StringLists.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using TQ::StringArray;
using TQ::WString;
using TQ::Testing::TempFolder;

using TQ::Testing::Wide;

TEST(SkinStorageFilesTests, AFileIsReadWhole) {
    TempFolder folder;
    // The length is passed because the text has a NUL after the colon; without it the string would
    // end after 5 of its 9 characters and the test would not notice a reader that stops at NUL.
    const std::string content("{\"a\":\0 1}", 9);
    TQ::Testing::WriteText(folder / "doc.json", content);
    const std::vector<uint8_t> bytes = TQ::ReadFileBytes(Wide(folder / "doc.json"));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
    TQ::Testing::WriteText(folder / "empty.json", "");
    // An empty file is a valid result, not a failure.
    EXPECT_TRUE(TQ::ReadFileBytes(Wide(folder / "empty.json")).empty());
}

// Each failure says why; a FIFO is refused at once, never waited for. A file
// of mode 000 is tried by a child that is not root (root may read anything).
TEST(SkinStorageFilesTests, WhatCannotBeReadIsAnErrorThatSaysWhy) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "folder.json");
    // Opening a FIFO for reading normally blocks until a writer appears, so a reader that opened
    // it the plain way would hang the test.
    ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
    TQ::Testing::WriteText(folder / "locked.json", "{}");
    std::filesystem::permissions(folder / "locked.json", std::filesystem::perms::none);
    const auto why = [&](const char* name) {
        return TQ::Testing::MessageOf<std::runtime_error>([&] { TQ::ReadFileBytes(Wide(folder / name)); });
    };
    const struct {
        const char* name;
        const char* message;
    } rows[] = {
        {"missing.json", "failed to read file: no such file"},
        {"folder.json", "failed to read file: a folder, not a file"},
        {"fifo.json", "failed to read file: not a regular file"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(why(row.name), row.message) << row.name;
    // The child compares the message itself and passes back only a number: 0 for the expected
    // text, 1 for another one. kIsolationRefused is a third outcome, which skips the test instead
    // of failing it.
    const int answer = TQ::Testing::RunWithoutRoot(
        [&] { return why("locked.json") == "failed to read file: permission denied" ? 0 : 1; });
    if (answer == TQ::Testing::kIsolationRefused)
        GTEST_SKIP() << "this machine does not let the test give up root";
    EXPECT_EQ(answer, 0) << "the file of mode 000 did not say \"permission denied\"";
}

TEST(SkinStorageFilesTests, ListingsKeepRegularFilesWithTheExactExtension) {
    TempFolder folder;
    for (const char* name : {"b.lkd", "a.lkd", "C.LKD", "d.lkd.bak", "e.ncl", "f.Lkd", ".lkd", "g.x.lkd"})
        TQ::Testing::WriteText(folder / name, "{}");
    // Neither the folder nor the file inside it may be listed, although both names end in .lkd:
    // entries must be regular files, and subfolders are not entered.
    std::filesystem::create_directory(folder / "sub.lkd");
    TQ::Testing::WriteText(folder / "sub.lkd/inner.lkd", "{}");
    ASSERT_EQ(::mkfifo((folder / "pipe.lkd").c_str(), 0600), 0);

    // The last argument decides whether the extension stays on. Only the final one is cut off, so
    // g.x.lkd becomes g.x.
    const StringArray stems = TQ::ListFilesWithExtension(Wide(folder.Path()), L".lkd", false);
    // In the order the folder is listed in; ".lkd" is a name without an extension.
    EXPECT_EQ(stems.Items(), (std::vector<WString>{L"a", L"b", L"g.x"}));
    const StringArray names = TQ::ListFilesWithExtension(Wide(folder.Path()), L".lkd", true);
    EXPECT_EQ(names.Items(), (std::vector<WString>{L"a.lkd", L"b.lkd", L"g.x.lkd"}));
    EXPECT_EQ(TQ::ListFilesWithExtension(Wide(folder / "missing"), L".lkd", true).GetCount(), 0u);
}

} // namespace
