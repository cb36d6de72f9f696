/*
 * Tests how SkinWorkspace turns a root folder into paths and finds shared items, images, templates
 * and descriptor sources below it. Some tests use real files in a temporary folder. Others pass in
 * a RecordingFileAccess, whose log shows which paths were asked for and in what order, or that
 * none were. Two rules run through the lookups: an empty root finds nothing without touching the
 * disk, and a name that could lead out of its folder is refused before it is joined to a path.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "testing/StringLists.h"
#include "testing/TempFolder.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using TQ::NString;
using TQ::SkinSourceKind;
using TQ::SkinWorkspace;
using TQ::StringArray;
using TQ::WString;
using TQ::Testing::TempFolder;

namespace {

// Records every access; answers "exists" for the paths it is given.
class RecordingFileAccess : public TQ::SkinFileAccess {
public:
    // With the default empty set every path counts as absent.
    explicit RecordingFileAccess(std::set<std::wstring> existing = {}) : m_existing(std::move(existing)) {}

    bool IsFile(const WString& path) const override { return Record(L"file ", path); }
    bool IsFolder(const WString& path) const override { return Record(L"folder ", path); }
    bool Exists(const WString& path) const override { return Record(L"exists ", path); }
    // The listing is empty whatever m_existing holds; only the call itself is of interest.
    StringArray ListFiles(const WString& folder, const WString& pattern) const override {
        Record(L"list ", folder);
        return StringArray();
    }
    std::optional<std::vector<uint8_t>> ReadFile(const WString& path) const override {
        Record(L"read ", path);
        return std::nullopt;
    }

    // One entry per call in call order, such as "exists /src/n". Mutable because the interface
    // methods that fill it are const.
    mutable std::vector<std::wstring> calls;

private:
    // Logs the call, then answers from the one set that IsFile, IsFolder and Exists share, so a
    // path given to the constructor is a file and a folder at once.
    bool Record(const wchar_t* what, const WString& path) const {
        calls.push_back(what + path.ToStdWString());
        return m_existing.count(path.ToStdWString()) > 0;
    }

    std::set<std::wstring> m_existing;
};

using TQ::Testing::Wide;

void MakeFile(const std::string& path, const std::string& content = "x") {
    // Writing does not depend on earlier setup: the parent folders are made first, so tests can
    // name nested paths directly.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    TQ::Testing::WriteText(path, content);
}

} // namespace

TEST(SkinWorkspaceTests, FoldersAreTheRootAndTheFolderNameAsTheyStand) {
    const struct {
        const wchar_t* root;
        const wchar_t* images;
        const wchar_t* appSkins;
        const wchar_t* sharedSkins;
    } rows[] = {
        {L"", L"/Images", L"/AppSkins", L"/SharedComponents/Skins"},
        {L"/skins", L"/skins/Images", L"/skins/AppSkins", L"/skins/SharedComponents/Skins"},
        // The doubled separator is kept.
        {L"/skins/", L"/skins//Images", L"/skins//AppSkins", L"/skins//SharedComponents/Skins"},
    };
    // The root is only a prefix, with no check and no clean-up: an empty one still gives
    // "/Images", which looks like an absolute path. Callers therefore need HasRoot to tell whether
    // a folder path means anything.
    for (const auto& row : rows) {
        const SkinWorkspace workspace(row.root);
        EXPECT_EQ(workspace.GetImagesFolder(), row.images) << WString(row.root);
        EXPECT_EQ(workspace.GetAppSkinsFolder(), row.appSkins) << WString(row.root);
        EXPECT_EQ(workspace.GetSharedSkinsFolder(), row.sharedSkins) << WString(row.root);
    }
    const SkinWorkspace workspace(L"/w");
    EXPECT_EQ(workspace.GetGeneratedCodeFolder(), L"/w/GeneratedCode");
    EXPECT_EQ(workspace.GetSharedImagesFolder(), L"/w/SharedComponents/Images");
    EXPECT_EQ(workspace.GetSharedLooksFolder(), L"/w/SharedComponents/Looks");
    EXPECT_EQ(workspace.GetSharedNonClientListsFolder(), L"/w/SharedComponents/NonClientLists");
    EXPECT_EQ(workspace.GetSharedPartsFolder(), L"/w/SharedComponents/Parts");
    EXPECT_FALSE(SkinWorkspace(L"").HasRoot());
    EXPECT_TRUE(workspace.HasRoot());
}

TEST(SkinWorkspaceTests, TheRootComesFromTheEnvironment) {
    {
        // The inner block limits the variable's lifetime; the checks after it need the variable to
        // be unset again.
        TQ::Testing::ScopedEnvironment environment;
        environment.Set(TQ::SkinUtils::kWorkspaceRootVariable, "/home/me/skins");
        EXPECT_EQ(SkinWorkspace::RootFromEnvironment(), L"/home/me/skins");
    }
    // The test run does not set the variable, so skins come from the resources.
    ASSERT_EQ(std::getenv(TQ::SkinUtils::kWorkspaceRootVariable), nullptr)
        << "unset CORDA_SKIN_WORKSPACE to run these tests";
    EXPECT_EQ(SkinWorkspace::RootFromEnvironment(), L"");
    // Without the variable the free functions in SkinUtils give the same answers as a workspace
    // built on an empty root.
    EXPECT_FALSE(TQ::SkinUtils::HasSkinWorkspaceRoot());
    EXPECT_EQ(TQ::SkinUtils::GetSkinWorkspaceRoot(), L"");
    EXPECT_EQ(TQ::SkinUtils::GetImagesFolder(), L"/Images");
    EXPECT_EQ(TQ::SkinUtils::GetSharedLooksFolder(), L"/SharedComponents/Looks");
    EXPECT_EQ(TQ::SkinUtils::FindSharedLookFile(L"Anything"), L"");
}

TEST(SkinWorkspaceTests, SharedItemsAreFoundOnlyAsFiles) {
    TempFolder root;
    MakeFile(root / "SharedComponents/Looks/Button.lkd");
    MakeFile(root / "SharedComponents/NonClientLists/Frame.ncl");
    MakeFile(root / "SharedComponents/Parts/Knob.vpt");
    // A folder with a fitting name must not be taken for a look, so existence alone is not enough
    // for a match.
    std::filesystem::create_directories(root / "SharedComponents/Looks/Folder.lkd");
    const SkinWorkspace workspace(Wide(root.Path()));

    EXPECT_EQ(workspace.FindSharedLookFile(L"Button"), Wide(root / "SharedComponents/Looks/Button.lkd"));
    EXPECT_EQ(workspace.FindSharedNonClientListFile(L"Frame"),
              Wide(root / "SharedComponents/NonClientLists/Frame.ncl"));
    EXPECT_EQ(workspace.FindSharedPartFile(L"Knob"), Wide(root / "SharedComponents/Parts/Knob.vpt"));
    EXPECT_EQ(workspace.FindSharedLookFile(L"Missing"), L"");
    EXPECT_EQ(workspace.FindSharedLookFile(L"Folder"), L"");
    // Only the item's own shared folder is searched.
    EXPECT_EQ(workspace.FindSharedPartFile(L"Button"), L"");
}

TEST(SkinWorkspaceTests, NamesThatLeaveTheirFolderAreNeverJoined) {
    TempFolder root;
    // These files lie exactly where a plain join of the refused names would lead, so an empty
    // result proves the name was rejected and not just missing. "../Secret" would reach
    // SharedComponents/Secret.lkd, and ".." plus ".lkd" would give the existing file "...lkd".
    MakeFile(root / "SharedComponents/Secret.lkd");
    MakeFile(root / "SharedComponents/Looks/sub/Inner.lkd");
    MakeFile(root / "SharedComponents/Looks/...lkd");
    MakeFile(root / "Images/sub/Picture.png");
    MakeFile(root / "AppSkins/Cls/Main.skn");
    const SkinWorkspace workspace(Wide(root.Path()));

    // The backslash is refused as well, though on POSIX systems it is an ordinary character in a
    // file name.
    for (const wchar_t* name : {L"../Secret", L"sub/Inner", L"sub\\Inner", L"..", L"."}) {
        EXPECT_EQ(workspace.FindSharedLookFile(name), L"") << WString(name);
        EXPECT_FALSE(TQ::SkinUtils::IsSafeItemName(name)) << WString(name);
    }
    EXPECT_EQ(workspace.FindImageFile(L"sub/Picture.png"), L"");
    EXPECT_EQ(workspace.FindImageFile(L".."), L"");
    // Joined to AppSkins, this class name would lead back to AppSkins/Cls, where Main.skn does
    // exist.
    EXPECT_EQ(workspace.FindSkinFile(L"../AppSkins/Cls", L"Main", StringArray()), L"");
    EXPECT_EQ(workspace.ResolveSourceName(Wide(root.Path()), L"../x", SkinSourceKind::DescriptorImage), L"");
    EXPECT_EQ(SkinWorkspace::GetSourceImagePath(L"/src", L"a/b.png"), L"");
    // A dot inside a name is fine.
    EXPECT_TRUE(TQ::SkinUtils::IsSafeItemName(L"Framework.Skinning"));
    // Three dots have no special meaning in a path, unlike "." and "..", so this name is accepted.
    EXPECT_TRUE(TQ::SkinUtils::IsSafeItemName(L"..."));
}

TEST(SkinWorkspaceTests, TemplatesAreReadUpToTheFirstNul) {
    TempFolder root;
    // The explicit length of 30 keeps the NUL and the tail in the file: 11 characters for the
    // first line with \r\n, 14 for the second, then the NUL and "tail". The result must be the
    // first 25, with the \r\n unchanged.
    MakeFile(root / "SharedComponents/SkeletonTemplates/HeaderTemplate.h",
             std::string("// header\r\nclass $NAME$;\n\0tail", 30));
    const SkinWorkspace workspace(Wide(root.Path()));
    EXPECT_EQ(workspace.ReadSkeletonHeaderTemplate(), NString("// header\r\nclass $NAME$;\n"));
    EXPECT_EQ(workspace.ReadSkeletonSourceTemplate(), NString(""));
    // The same workspace has just returned "" for this template, so the new content shows that a
    // miss is not remembered.
    MakeFile(root / "SharedComponents/SkeletonTemplates/SourceTemplate.cpp", "int x;\n");
    EXPECT_EQ(workspace.ReadSkeletonSourceTemplate(), NString("int x;\n"));
}

TEST(SkinWorkspaceTests, WithoutARootNothingReachesTheFileSystem) {
    // The paths are the ones an empty root would produce, and the fake reports them as present. A
    // lookup that skipped the root check would therefore return a path instead of "".
    const RecordingFileAccess files({L"/SharedComponents/Looks/A.lkd", L"/Images/a.png"});
    const SkinWorkspace workspace(L"", files);
    StringArray suffixes;
    suffixes.Add(L"Dark");
    EXPECT_EQ(workspace.FindSharedLookFile(L"A"), L"");
    EXPECT_EQ(workspace.FindSharedNonClientListFile(L"A"), L"");
    EXPECT_EQ(workspace.FindSharedPartFile(L"A"), L"");
    EXPECT_EQ(workspace.ReadSkeletonHeaderTemplate(), NString(""));
    EXPECT_EQ(workspace.ReadSkeletonSourceTemplate(), NString(""));
    EXPECT_EQ(workspace.FindSkinFile(L"Cls", L"Main", suffixes), L"");
    EXPECT_EQ(workspace.FindImageFile(L"a.png"), L"");
    EXPECT_EQ(workspace.ListImageNames().GetCount(), 0u);
    EXPECT_EQ(workspace.ListFilesWithExtension(workspace.GetSharedLooksFolder(), L".lkd", false).GetCount(),
              0u);
    // The message is evaluated only when the check fails, that is when calls has an entry, so
    // calls[0] is not read from an empty vector.
    EXPECT_TRUE(files.calls.empty()) << files.calls.size()
                                     << " calls, first: " << WString(files.calls[0].c_str());
}

TEST(SkinWorkspaceTests, AResourceSourceNamesAResourceWhateverFilesExist) {
    // Both spellings a file lookup might try are marked as existing, yet neither may be asked for:
    // the source "::" stands for the program's resources.
    const RecordingFileAccess files({L"Application.dsc", L"::/Application.dsc"});
    const SkinWorkspace workspace(L"", files);
    const WString resolved =
        workspace.ResolveSourceName(L"::", L"Application.dsc", SkinSourceKind::ApplicationDescriptor);
    EXPECT_EQ(resolved, L"::Application.dsc");
    // Dropping the "::", upper-casing the name and turning "." into "_" leads from
    // ::Application.dsc to APPLICATION_DSC.
    EXPECT_EQ(TQ::MakeResourceName(resolved), L"APPLICATION_DSC");
    EXPECT_TRUE(files.calls.empty());
}

TEST(SkinWorkspaceTests, SourceCandidatesAreTriedInOrder) {
    const struct {
        SkinSourceKind kind;
        std::vector<std::wstring> candidates;
    } rows[] = {
        {SkinSourceKind::ApplicationDescriptor, {L"/src/n", L"/src/AppSkins/n"}},
        {SkinSourceKind::ApplicationSkin, {L"/src/n", L"/src/AppSkins/n", L"/src/SharedComponents/Skins/n"}},
        {SkinSourceKind::DescriptorImage, {L"/src/n", L"/src/Images/n", L"/src/SharedComponents/Images/n"}},
    };
    for (const auto& row : rows) {
        // Converted to a number because a scoped enum cannot be streamed into the failure message.
        const size_t kind = static_cast<size_t>(row.kind);
        {
            // Nothing exists: every candidate is asked once, in order.
            const RecordingFileAccess files;
            EXPECT_EQ(SkinWorkspace(L"", files).ResolveSourceName(L"/src", L"n", row.kind), L"") << kind;
            std::vector<std::wstring> expected;
            for (const std::wstring& candidate : row.candidates)
                expected.push_back(L"exists " + candidate);
            EXPECT_EQ(files.calls, expected) << kind;
        }
        // Each candidate wins over the ones after it; a source ending in "/" gives no "//".
        for (size_t i = 0; i < row.candidates.size(); ++i) {
            // Candidate i and all after it exist, those before it do not. For ApplicationSkin and
            // i = 1 the set holds /src/AppSkins/n and /src/SharedComponents/Skins/n, and the first
            // of these must be returned. At i = 0 all exist, so /src/n wins.
            std::set<std::wstring> existing(row.candidates.begin() + static_cast<std::ptrdiff_t>(i),
                                            row.candidates.end());
            const RecordingFileAccess files(existing);
            EXPECT_EQ(SkinWorkspace(L"", files).ResolveSourceName(L"/src/", L"n", row.kind),
                      WString(row.candidates[i].c_str()))
                << kind << " candidate " << i;
        }
    }
    // Only builds the path: the function is static, takes no file access and returns the path for
    // a file that was not created here.
    EXPECT_EQ(SkinWorkspace::GetSourceImagePath(L"/src", L"knob.png"), L"/src/Images/knob.png");
}

TEST(SkinWorkspaceTests, EditorImagesComeFromImagesThenSharedImages) {
    TempFolder root;
    // Both.png stands in both folders: the lookup must prefer the one in Images, and the list of
    // names must show it once.
    MakeFile(root / "Images/Both.png");
    MakeFile(root / "SharedComponents/Images/Both.png");
    MakeFile(root / "SharedComponents/Images/Shared.png");
    // Upper.PNG, Notes.txt, .png and the folder Folder.png must all stay out of the list: wrong
    // case, wrong extension, no name before the extension, and not a file.
    MakeFile(root / "SharedComponents/Images/Upper.PNG");
    MakeFile(root / "Images/Notes.txt");
    MakeFile(root / "Images/.png");
    MakeFile(root / "Images/Alpha.png");
    std::filesystem::create_directories(root / "Images/Folder.png");
    const SkinWorkspace workspace(Wide(root.Path()));

    EXPECT_EQ(workspace.FindImageFile(L"Both.png"), Wide(root / "Images/Both.png"));
    EXPECT_EQ(workspace.FindImageFile(L"Shared.png"), Wide(root / "SharedComponents/Images/Shared.png"));
    EXPECT_EQ(workspace.FindImageFile(L"None.png"), L"");

    const StringArray names = workspace.ListImageNames();
    // Names from the two folders are merged into one list, without any hint of which folder each
    // came from.
    const std::vector<WString> expected = {L"Alpha.png", L"Both.png", L"Shared.png"};
    EXPECT_EQ(names.Items(), expected);
}

TEST(SkinWorkspaceTests, ListingsKeepExactExtensionsInNameOrder) {
    TempFolder root;
    // b is created before a, yet the result must start with a.
    for (const char* name : {"b.lkd", "a.lkd", "C.LKD", "d.lkd.bak", "e.ncl", "f.Lkd"})
        MakeFile(root / (std::string("SharedComponents/Looks/") + name));
    const SkinWorkspace workspace(Wide(root.Path()));
    const StringArray stems =
        workspace.ListFilesWithExtension(workspace.GetSharedLooksFolder(), L".lkd", false);
    EXPECT_EQ(stems.Items(), (std::vector<WString>{L"a", L"b"}));
    const StringArray full =
        workspace.ListFilesWithExtension(workspace.GetSharedLooksFolder(), L".lkd", true);
    EXPECT_EQ(full.Items(), (std::vector<WString>{L"a.lkd", L"b.lkd"}));
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_EQ(workspace.ListFilesWithExtension(Wide(root / "Missing"), L".lkd", true).GetCount(), 0u);
}
