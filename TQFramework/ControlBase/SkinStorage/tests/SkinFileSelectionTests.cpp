/*
 * Checks how a workspace picks one .skn file for a base name and an ordered list of active
 * suffixes. Most tests write small files under a temporary root, ask FindSkinFile or
 * FindBestSkinFile and compare the returned path; the last one replaces the disk with a fake
 * lister to see which folders were visited. Candidates are scored by the suffixes in their names,
 * where an earlier active suffix weighs more and a suffix that is not active rules the file out.
 * The split of a name into base and suffixes is tested separately through ParseSkinFileName.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinFileName.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "testing/StringLists.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using TQ::SkinWorkspace;
using TQ::StringArray;
using TQ::WString;
using TQ::Testing::Strings;
using TQ::Testing::TempFolder;

namespace {

// A workspace whose AppSkins/Cls and SharedComponents/Skins/Cls hold the given files.
class SkinFolders {
public:
    // A list left empty creates no folder at all, so such a case also covers a class folder that
    // does not exist.
    SkinFolders(std::initializer_list<const char*> appSkins, std::initializer_list<const char*> shared = {}) {
        Fill("AppSkins/Cls/", appSkins);
        Fill("SharedComponents/Skins/Cls/", shared);
    }

    // The file name chosen for the skin and suffixes ("" when none).
    std::string Find(const wchar_t* base, const StringArray& suffixes) const {
        const SkinWorkspace workspace(WString(m_root.Path().c_str()));
        const WString path = workspace.FindSkinFile(L"Cls", base, suffixes);
        if (path.IsEmpty())
            return "";
        const std::string text = path.ToNarrowString().ToStdString();
        // Cuts off the root and the separator after it: with the root /tmp/x (6 characters),
        // /tmp/x/AppSkins/Cls/Main.skn becomes substr(7), which is AppSkins/Cls/Main.skn. This
        // relies on the workspace keeping the root exactly as it was given.
        return text.substr(m_root.Path().size() + 1);
    }

private:
    void Fill(const std::string& folder, std::initializer_list<const char*> names) {
        if (names.size() == 0)
            return;
        std::filesystem::create_directories(m_root / folder);
        // The name is appended straight to folder, so folder has to end in "/".
        for (const char* name : names)
            TQ::Testing::WriteText(m_root / (folder + name), "{}");
    }

    TempFolder m_root;
};

} // namespace

TEST(SkinFileSelectionTests, TheBestSuffixMatchWins) {
    // Order is rank: HighDPI outweighs Dark, so Main--HighDPI.skn beats Main--Dark.skn, and
    // Main--HighDPI_Dark.skn beats both.
    const StringArray highDpiDark = Strings({L"HighDPI", L"Dark"});
    // Dark_Dark fits as two suffixes against two active ones, but HighDPI_Dark_Dark has three and
    // is refused, so Main--Dark.skn wins although it lacks HighDPI. Among equal scores byte order
    // decides: "M" (0x4D) sorts before "m" (0x6D), then "A" (0x41) before "a" (0x61), which puts
    // MAIN--Dark.skn first.
    const struct {
        const char* what;
        // The accented name is written as two adjacent literals because a hex escape takes every
        // hex digit that follows it: without the break, the "c" of "cran" would join \xA9. The
        // file has the small letter (bytes C3 A9) and the base the capital (U+00C9), so a match
        // would need case folding beyond ASCII.
        std::vector<const char*> files;
        const wchar_t* base;
        StringArray suffixes;
        // Path relative to the root, or "" when no file may be chosen.
        const char* chosen;
    } rows[] = {
        {"first suffix beats the second and none",
         {"Main.skn", "Main--Dark.skn", "Main--HighDPI.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/Main--HighDPI.skn"},
        {"every suffix ends the search",
         {"Main.skn", "Main--Dark.skn", "Main--HighDPI.skn", "Main--HighDPI_Dark.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/Main--HighDPI_Dark.skn"},
        {"an inactive suffix is never chosen", {"Main--Light.skn"}, L"Main", highDpiDark, ""},
        {"an inactive suffix loses to the plain file",
         {"Main--Light.skn", "Main.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/Main.skn"},
        {"a repeated suffix scores once",
         {"Main--Dark_Dark.skn", "Main.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/Main--Dark_Dark.skn"},
        {"no active suffix takes only the plain file",
         {"Main--Dark.skn", "Main.skn"},
         L"Main",
         StringArray(),
         "AppSkins/Cls/Main.skn"},
        {"no active suffix and no plain file", {"Main--Dark.skn"}, L"Main", StringArray(), ""},
        {"names match without regard to case",
         {"MAIN--dark.skn", "Main.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/MAIN--dark.skn"},
        {"only ASCII letters fold", {"\xC3\xA9" "cran.skn"}, L"\u00C9cran", highDpiDark, ""},
        {"a longer name is another skin", {"MainMenu.skn"}, L"Main", highDpiDark, ""},
        {"the extension is exact", {"Main.SKN", "Main--Dark.Skn"}, L"Main", highDpiDark, ""},
        {"a base with the separator finds nothing",
         {"Main--Dark.skn", "Main.skn"},
         L"Main--Dark",
         highDpiDark,
         ""},
        {"an empty base finds nothing", {".skn", "--Dark.skn"}, L"", highDpiDark, ""},
        {"an empty suffix entry is ignored",
         {"Main--Dark.skn", "Main.skn"},
         L"Main",
         Strings({L"", L"Dark", L""}),
         "AppSkins/Cls/Main--Dark.skn"},
        {"an empty file suffix never fits",
         {"Main--.skn", "Main.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/Main.skn"},
        {"a saved name with # is found again",
         {"ColorSelectorComboView#parameterControl.skn"},
         L"ColorSelectorComboView:parameterControl",
         highDpiDark,
         "AppSkins/Cls/ColorSelectorComboView#parameterControl.skn"},
        {"equal scores: the first name in byte order",
         {"main--dark.skn", "MAIN--Dark.skn", "Main--DARK.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/MAIN--Dark.skn"},
        {"more files than suffixes",
         {"Main--HighDPI_Dark_Dark.skn", "Main--Dark.skn"},
         L"Main",
         highDpiDark,
         "AppSkins/Cls/Main--Dark.skn"},
    };
    // Each row gets a root of its own, so the files of one row cannot become candidates in the
    // next.
    for (const auto& row : rows) {
        TempFolder root;
        std::filesystem::create_directories(root / "AppSkins/Cls");
        for (const char* name : row.files)
            TQ::Testing::WriteText(root / (std::string("AppSkins/Cls/") + name), "{}");
        const SkinWorkspace workspace(WString(root.Path().c_str()));
        const WString path = workspace.FindSkinFile(L"Cls", row.base, row.suffixes);
        const std::string chosen =
            path.IsEmpty() ? "" : path.ToNarrowString().ToStdString().substr(root.Path().size() + 1);
        EXPECT_EQ(chosen, row.chosen) << row.what;
    }
}

TEST(SkinFileSelectionTests, AppSkinsComeBeforeSharedSkinsOnATie) {
    const StringArray dark = Strings({L"Dark"});
    EXPECT_EQ(SkinFolders({"Main--Dark.skn"}, {"Main--Dark.skn"}).Find(L"Main", dark),
              "AppSkins/Cls/Main--Dark.skn");
    // A better file in the shared folder still wins.
    EXPECT_EQ(SkinFolders({"Main.skn"}, {"Main--Dark.skn"}).Find(L"Main", dark),
              "SharedComponents/Skins/Cls/Main--Dark.skn");
    // No AppSkins/Cls folder exists in this case; the search has to go on to the shared folder.
    EXPECT_EQ(SkinFolders({}, {"Main.skn"}).Find(L"Main", dark), "SharedComponents/Skins/Cls/Main.skn");
}

TEST(SkinFileSelectionTests, TheCallersSuffixListIsNotChanged) {
    const StringArray suffixes = Strings({L"", L"Dark", L""});
    EXPECT_EQ(SkinFolders({"Main--Dark.skn"}).Find(L"Main", suffixes), "AppSkins/Cls/Main--Dark.skn");
    // The search ignores empty entries, but it must do so without removing them from the list it
    // was given.
    EXPECT_EQ(suffixes.Items(), (std::vector<WString>{L"", L"Dark", L""}));
}

TEST(SkinFileSelectionTests, MoreThanThirtyOneActiveSuffixesFindNothing) {
    StringArray suffixes;
    // Adds "0" to "30", which makes 31 entries, the largest count that still works. "0" ranks
    // first and "30" last, so Main--0_30.skn beats Main--30.skn by the extra match on "0".
    for (int i = 0; i < 31; ++i)
        suffixes.Add(WString::FromInt(i));
    EXPECT_EQ(SkinFolders({"Main--0_30.skn", "Main--30.skn"}).Find(L"Main", suffixes),
              "AppSkins/Cls/Main--0_30.skn");
    // With a 32nd entry the whole search gives up: not even the plain Main.skn, which needs no
    // suffix, is returned.
    suffixes.Add(L"31");
    EXPECT_EQ(SkinFolders({"Main--0.skn", "Main.skn"}).Find(L"Main", suffixes), "");
}

TEST(SkinFileSelectionTests, ExplicitFoldersAreSearchedInOrder) {
    TempFolder root;
    std::filesystem::create_directories(root / "one");
    std::filesystem::create_directories(root / "two");
    TQ::Testing::WriteText(root / "one/Main.skn", "{}");
    TQ::Testing::WriteText(root / "two/Main--Dark.skn", "{}");
    StringArray folders;
    // The missing folder comes first to show that it is passed over and does not end the search.
    folders.Add(WString((root / "missing").c_str()));
    folders.Add(WString((root / "one").c_str()));
    folders.Add(WString((root / "two").c_str()));
    // The empty root does not hinder this search, because the folders are handed in as full paths.
    const SkinWorkspace workspace(L"");
    EXPECT_EQ(workspace.FindBestSkinFile(L"Main", Strings({L"Dark"}), folders),
              WString((root / "two/Main--Dark.skn").c_str()));
    // With no active suffix Main--Dark.skn no longer fits, which leaves the plain file in the
    // earlier folder.
    EXPECT_EQ(workspace.FindBestSkinFile(L"Main", StringArray(), folders),
              WString((root / "one/Main.skn").c_str()));
}

TEST(SkinFileSelectionTests, SkinFileNamesSplitIntoBaseAndSuffixes) {
    // The base ends at the first "--", so "a--b" stays one suffix. After that "_" separates
    // suffixes, except where it is the first character of a piece: "a__b" gives "a" and then "_b",
    // and "_a" stays whole. A trailing "_" leaves an empty last suffix. A name without the exact
    // .skn ending, or with nothing before the "--" or the extension, is refused.
    const struct {
        const wchar_t* name;
        HRESULT result;
        const wchar_t* base;
        std::vector<WString> suffixes;
    } rows[] = {
        {L"Main--a_b.skn", S_OK, L"Main", {L"a", L"b"}},
        {L"Main--a.skn", S_OK, L"Main", {L"a"}},
        {L"Main.skn", S_OK, L"Main", {}},
        {L"/some/folder/Main--a.skn", S_OK, L"Main", {L"a"}},
        {L"Main--.skn", S_OK, L"Main", {L""}},
        {L"Main--_a.skn", S_OK, L"Main", {L"_a"}},
        {L"Main--a__b.skn", S_OK, L"Main", {L"a", L"_b"}},
        {L"Main--a_.skn", S_OK, L"Main", {L"a", L""}},
        {L"Main--a--b.skn", S_OK, L"Main", {L"a--b"}},
        {L"Main", E_INVALIDARG, L"", {}},
        {L"Main--a", E_INVALIDARG, L"", {}},
        {L"Main.SKN", E_INVALIDARG, L"", {}},
        {L"Main.skn.bak", E_INVALIDARG, L"", {}},
        {L".skn", E_INVALIDARG, L"", {}},
        {L"--a.skn", E_INVALIDARG, L"", {}},
        {L"", E_INVALIDARG, L"", {}},
    };
    for (const auto& row : rows) {
        // Both outputs start with old content, so a parser that appended to the list, or left the
        // outputs alone on E_INVALIDARG, would fail here.
        WString base = L"stale";
        StringArray suffixes = Strings({L"stale"});
        EXPECT_EQ(TQ::SkinUtils::ParseSkinFileName(row.name, base, suffixes), row.result)
            << WString(row.name);
        EXPECT_EQ(base, row.base) << WString(row.name);
        EXPECT_EQ(suffixes.Items(), row.suffixes) << WString(row.name);
    }
}

namespace {

// Lists fixed file names per folder (in the order given) and records which
// folders were listed.
class ListingFileAccess : public TQ::SkinFileAccess {
public:
    std::map<std::wstring, std::vector<std::wstring>> files;
    // Mutable because ListFiles is const in the interface but still has to log the call.
    mutable std::vector<std::wstring> listed;

    // The pattern is ignored, so a test must put only names into files that a real listing could
    // return.
    StringArray ListFiles(const WString& folder, const WString& pattern) const override {
        // Logged before the lookup, so a folder without an entry in files shows up too.
        listed.push_back(folder.ToStdWString());
        StringArray paths;
        const auto found = files.find(folder.ToStdWString());
        if (found != files.end()) {
            for (const std::wstring& name : found->second)
                paths.Add(WString((found->first + L"/" + name).c_str()));
        }
        return paths;
    }
};

} // namespace

TEST(SkinFileSelectionTests, AFileWithEverySuffixEndsTheSearch) {
    ListingFileAccess files;
    // Dark_HighDPI already holds both active suffixes; their order inside the name does not count.
    // It is listed before HighDPI_Dark, so the search stops there and /b is not listed.
    files.files[L"/a"] = {L"Main--Dark.skn", L"Main--Dark_HighDPI.skn", L"Main--HighDPI_Dark.skn"};
    files.files[L"/b"] = {L"Main--HighDPI_Dark.skn"};
    const SkinWorkspace workspace(L"", files);
    EXPECT_EQ(workspace.FindBestSkinFile(L"Main", Strings({L"HighDPI", L"Dark"}), Strings({L"/a", L"/b"})),
              L"/a/Main--Dark_HighDPI.skn");
    EXPECT_EQ(files.listed, (std::vector<std::wstring>{L"/a"}));

    // Without a full score every folder is looked at, and the first best file stays.
    files.listed.clear();
    // Adding Light leaves the best files at two of three suffixes, so the equal file in /b is seen
    // but does not replace the one from /a.
    EXPECT_EQ(workspace.FindBestSkinFile(L"Main", Strings({L"HighDPI", L"Dark", L"Light"}),
                                         Strings({L"/a", L"/b"})),
              L"/a/Main--Dark_HighDPI.skn");
    EXPECT_EQ(files.listed, (std::vector<std::wstring>{L"/a", L"/b"}));
}
