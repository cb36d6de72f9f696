/*
 * Checks the path helpers on a system where "/" alone separates folders and "\" is an ordinary
 * character of a name. The first test is string work driven by tables, while the others build real
 * files in a TempFolder and compare the answers of the helpers with what std::filesystem sees.
 * Wide paths go in through the folder's Wide and WidePath, and the last test follows names with
 * awkward bytes through listing, splitting and conversion back. Each test that touches the disk
 * makes its own folder, so the tests can run in any order.
 */
#include "FileTestFolder.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/StoredName.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using FileTest::TempFolder;
using FileTest::WriteText;
using TQ::WString;

TEST(PathHelpersTests, TakePathsApart) {
    using Helper = WString (*)(const WString&);
    // The helpers share one signature, so a function pointer per row lets one loop drive them. The
    // name is kept as text beside it because a pointer would print as a bare address.
    struct Row {
        const char* helper;
        Helper call;
        const wchar_t* path;
        const wchar_t* expected;
    };
    // An extension starts at the last dot of the last component, unless that dot begins the name:
    // "archive.tar.gz" loses just ".gz", and the dot in "/a/b.c/file" belongs to a folder. Without
    // any "/" both GetFolderOfPath and GetFileNameOfPath give the input back, so "file.txt" is its
    // own folder. GetFileNameOfPath also does so when nothing follows the last "/", whereas the
    // folder of "/file" is empty.
    const Row rows[] = {
        {"RemoveExtension", TQ::RemoveExtension, L"name.txt", L"name"},
        {"RemoveExtension", TQ::RemoveExtension, L"archive.tar.gz", L"archive.tar"},
        {"RemoveExtension", TQ::RemoveExtension, L".hidden", L".hidden"},
        {"RemoveExtension", TQ::RemoveExtension, L"no extension", L"no extension"},
        {"RemoveExtension", TQ::RemoveExtension, L"/a/b.c/file", L"/a/b.c/file"},
        {"RemoveExtension", TQ::RemoveExtension, L"/home/u/.config/skin.skn", L"/home/u/.config/skin"},
        {"RemoveExtension", TQ::RemoveExtension, L"/home/u/.profile", L"/home/u/.profile"},
        {"RemoveExtension", TQ::RemoveExtension, L"a\\b.c\\d", L"a\\b"}, // "\" is part of a name
        {"RemoveExtension", TQ::RemoveExtension, L"", L""},
        {"GetFolderOfPath", TQ::GetFolderOfPath, L"/a/b/c.txt", L"/a/b"},
        {"GetFolderOfPath", TQ::GetFolderOfPath, L"a\\b\\c.txt", L"a\\b\\c.txt"},
        {"GetFolderOfPath", TQ::GetFolderOfPath, L"/a\\b/c\\d", L"/a\\b"},
        {"GetFolderOfPath", TQ::GetFolderOfPath, L"/a/b/", L"/a/b"},
        {"GetFolderOfPath", TQ::GetFolderOfPath, L"/file", L""},
        {"GetFolderOfPath", TQ::GetFolderOfPath, L"file.txt", L"file.txt"},
        {"GetFileNameOfPath", TQ::GetFileNameOfPath, L"/a/b/c.txt", L"c.txt"},
        {"GetFileNameOfPath", TQ::GetFileNameOfPath, L"a\\b/c.txt", L"c.txt"},
        {"GetFileNameOfPath", TQ::GetFileNameOfPath, L"a/b\\c.txt", L"b\\c.txt"},
        {"GetFileNameOfPath", TQ::GetFileNameOfPath, L"/a/b/", L"/a/b/"},
        {"GetFileNameOfPath", TQ::GetFileNameOfPath, L"c.txt", L"c.txt"},
        {"MakeValidFileName", TQ::MakeValidFileName, L"Kestro/Vuvazorezezo: Corda One",
         L"Kestro_Vuvazorezezo_ Corda One"},
        {"MakeValidFileName", TQ::MakeValidFileName, L"a\\b*c?d\"e<f>g|h&i;j,k^l(m)n",
         L"a_b_c_d_e_f_g_h_i_j_k_l_m_n"},
        {"MakeValidFileName", TQ::MakeValidFileName, L"Corda One Program Editor",
         L"Corda One Program Editor"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.call(WString(row.path)), row.expected)
            << row.helper << "(\"" << WString(row.path) << "\")";

    // Despite the name of the helper, the ending it looks for is "/". An empty path has no last
    // character and answers false.
    const struct {
        const wchar_t* path;
        bool expected;
    } endings[] = {{L"/a/", true}, {L"a\\", false}, {L"/a", false}, {L"", false}};
    for (const auto& row : endings)
        EXPECT_EQ(TQ::EndsWithBackslash(row.path), row.expected) << WString(row.path);
}

TEST(PathHelpersTests, TellFilesFromFolders) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    WriteText(folder / "file.txt", "x");
    struct Row {
        WString path;
        bool isFile;
        bool isFolder;
    };
    // Both questions are asked of each path, so a row also shows that a file is no folder and that
    // a missing or empty path is neither. A trailing "/" still names the folder.
    const Row rows[] = {
        {folder.Wide("file.txt"), true, false},
        {folder.Wide("sub"), false, true},
        {folder.Wide("sub/"), false, true},
        {WString(folder.Path() + "\\sub\\"), false, false}, // a name of its own, not "sub"
        {WString(L"/"), false, true},
        {folder.Wide("missing"), false, false},
        {WString(), false, false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(TQ::FileExists(row.path), row.isFile) << row.path;
        EXPECT_EQ(TQ::FolderExists(row.path), row.isFolder) << row.path;
    }
}

// S_OK means that something was created and S_FALSE that the folder was there already. Both are
// success codes, so a caller that tests only for failure cannot tell them apart.
TEST(PathHelpersTests, CreateFolderPathMakesEveryMissingLevel) {
    TempFolder folder;
    WriteText(folder / "file", "x");
    EXPECT_EQ(TQ::CreateFolderPath(folder.WidePath()), S_FALSE) << "an existing folder";
    EXPECT_EQ(TQ::CreateFolderPath(folder.Wide("new/nested/level")), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "new/nested/level"));
    EXPECT_EQ(TQ::CreateFolderPath(folder.Wide("new/nested/level")), S_FALSE);
    EXPECT_EQ(TQ::CreateFolderPath(folder.Wide("back\\slashed")), S_OK);
    EXPECT_TRUE(std::filesystem::is_directory(folder / "back\\slashed")) << "one folder of that name";
    // Had "\" been read as a separator, a folder "back" would have been made on the way to
    // "slashed".
    EXPECT_FALSE(std::filesystem::exists(folder / "back"));
    EXPECT_EQ(TQ::CreateFolderPath(folder.Wide("file")), E_FAIL) << "a file is in the way";
    // A file cannot hold a folder, so a file in the middle of the path fails just like one at its
    // end.
    EXPECT_EQ(TQ::CreateFolderPath(folder.Wide("file/below")), E_FAIL);
    EXPECT_EQ(TQ::CreateFolderPath(WString()), E_FAIL);
}

TEST(PathHelpersTests, ListFilesInFolderFindsMatchingFilesOnly) {
    TempFolder folder;
    // This folder matches the pattern and holds a matching file. The count of 2 below therefore
    // shows both that folders are skipped and that the search does not descend.
    std::filesystem::create_directory(folder / "sub.skn");
    WriteText(folder / "b.skn", "");
    WriteText(folder / "A.SKN", "");
    WriteText(folder / "readme", "");
    WriteText(folder / "sub.skn/inner.skn", "");

    TQ::StringArray found;
    // The list is emptied before it is filled. If this entry stayed, the count below would be 3.
    found.Add(L"left over");
    EXPECT_EQ(TQ::ListFilesInFolder(folder.WidePath(), L"*.skn", found), 2);
    ASSERT_EQ(found.GetCount(), 2u);
    // Entries are full paths in a fixed order, with A.SKN first although b.skn was written before
    // it. The match of "*.skn" ignores case.
    EXPECT_EQ(*found.GetAt(0), folder.Wide("A.SKN"));
    EXPECT_EQ(*found.GetAt(1), folder.Wide("b.skn"));

    EXPECT_EQ(TQ::ListFilesInFolder(folder.WidePath(), L"*.*", found), 3) << "every file, dot or not";
    // No match is a plain count of 0, while a folder that cannot be listed gives a negative error
    // code. Callers can tell the two apart by the sign.
    EXPECT_EQ(TQ::ListFilesInFolder(folder.WidePath(), L"*.png", found), 0);
    EXPECT_EQ(found.GetCount(), 0u);

    found.Add(L"left over");
    EXPECT_EQ(TQ::ListFilesInFolder(folder.Wide("missing"), L"*", found), E_NOTIMPL);
    // The list is emptied on failure too, so no stale entries can pass for results.
    EXPECT_EQ(found.GetCount(), 0u);
    EXPECT_EQ(TQ::ListFilesInFolder(folder.Wide("readme"), L"*", found), E_NOTIMPL);
}

TEST(PathHelpersTests, GetLongPathNameResolvesExistingPaths) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    WriteText(folder / "sub/file", "x");
    // The temporary folder may itself lie behind a symbolic link, so the expected path is resolved
    // instead of being put together from folder.Path().
    const WString canonical(std::filesystem::canonical(folder / "sub/file").string());
    EXPECT_EQ(TQ::GetLongPathName(folder.Wide("sub/../sub/./file")), canonical);
    EXPECT_EQ(TQ::GetLongPathName(WString(folder.Path() + "\\sub\\file")),
              WString(folder.Path() + "\\sub\\file"))
        << "no such name: \"\\\" is no separator";
    EXPECT_EQ(TQ::GetLongPathName(folder.Wide("missing")), folder.Wide("missing"))
        << "unchanged when unresolved";
    EXPECT_EQ(TQ::GetLongPathName(WString()), L"");
}

// Paths are bytes: each name below is a real file, beside the file its name
// would become if its bytes were cut at the first one that is not UTF-8 or its
// "\" read as a separator. Each is found, listed and taken apart as itself,
// and its wide form turns back into exactly its bytes. Only names of stored
// skin data read "\" as a separator.
TEST(PathHelpersTests, APathKeepsEveryByteOfItsName) {
    TempFolder folder;
    // Needed for the sibling "x/y.cordaone", which is what "x\y.cordaone" would turn into.
    std::filesystem::create_directory(folder / "x");
    // In UTF-8 the byte ff never occurs, e9 needs two continuation bytes but is followed by a
    // space, and e2 82 lacks its third byte. A hex escape runs on over every hex digit after it,
    // so a new name needs a character such as "." or a space there, or a split literal.
    const struct {
        std::string name;
        const char* sibling;
    } rows[] = {
        {"prog\xff.cordaone", "prog"},
        {"x\\y.cordaone", "x/y.cordaone"},
        {"caf\xe9 \xe2\x82.cordaone", "caf"},
        {"line\nbreak\\", "line"},
    };
    for (const auto& row : rows) {
        WriteText(folder / row.name, "chosen");
        WriteText(folder / row.sibling, "sibling");
    }
    TQ::StringArray listed;
    // The four chosen files and the siblings prog, caf and line make 7. The fourth sibling lies
    // inside x, and x itself is a folder.
    ASSERT_EQ(TQ::ListFilesInFolder(folder.WidePath(), L"*", listed), 7);
    std::vector<std::string> names;
    for (const WString& path : listed)
        names.push_back(TQ::ToSystemPath(TQ::GetFileNameOfPath(path)));
    for (const auto& row : rows) {
        // PrintToString escapes bytes that cannot be printed, so a failure shows which name it
        // was.
        SCOPED_TRACE(::testing::PrintToString(row.name));
        const std::string bytes = folder / row.name;
        const WString path = TQ::FromSystemPath(bytes);
        EXPECT_EQ(TQ::ToSystemPath(path), bytes);
        EXPECT_TRUE(TQ::FileExists(path));
        EXPECT_FALSE(TQ::FolderExists(path));
        EXPECT_EQ(TQ::ToSystemPath(TQ::GetFolderOfPath(path)), folder.Path());
        EXPECT_EQ(TQ::ToSystemPath(TQ::GetFileNameOfPath(path)), row.name);
        // Links in the folder part are resolved, but the name must come back byte for byte, so it
        // is appended unresolved to the expected path.
        EXPECT_EQ(TQ::ToSystemPath(TQ::GetLongPathName(path)),
                  std::filesystem::canonical(folder.Path()).string() + "/" + row.name);
        EXPECT_NE(std::find(names.begin(), names.end(), row.name), names.end()) << "listed as itself";
    }
    EXPECT_EQ(TQ::StoredName::ToSystemPath(L"images\\knob\\off.png"), "images/knob/off.png");
    // Only the separator changes here: the byte ff passes through the conversion of stored names
    // as it is.
    EXPECT_EQ(TQ::StoredName::ToSystemPath(TQ::FromSystemPath("a\\b\xff")), "a/b\xff");
}
