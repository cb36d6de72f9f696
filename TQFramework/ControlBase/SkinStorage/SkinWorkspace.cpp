/*
 * Turns names used by the skin code into paths below one workspace root and picks the file that
 * answers them. The searches by name join folder names onto m_root, ask m_files what exists and
 * return an empty string when nothing does. Skin files take a longer way: FindSkinFile gathers the
 * folders that exist, and FindBestSkinFile lists them and keeps the file that ScoreSkinFile rates
 * highest. ResolveSourceName and GetSourceImagePath start from a path of the caller instead of the
 * root. The SkinUtils functions at the end forward to one process-wide workspace.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"

#include "TQFramework/ControlBase/SkinStorage/SkinFileName.h"
#include "TQFramework/ControlBase/SkinStorage/SkinStorageFiles.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/StoredName.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string_view>

namespace TQ {

namespace {

const WString& Separator() {
    static const WString separator(kPathSeparator);
    return separator;
}

} // namespace

// The one rule for names that callers hand in: the lookups below ask it before they join such a
// name onto a folder, and answer with an empty string when it says no.
bool SkinUtils::IsSafeItemName(const WString& name) {
    return StoredName::IsSinglePart(name);
}

SkinWorkspace::SkinWorkspace(const WString& root, const SkinFileAccess& files)
    : m_root(root), m_files(files) {}

// An unset variable must be caught before the conversion, as getenv then returns a null pointer;
// it gives an empty root.
WString SkinWorkspace::RootFromEnvironment() {
    const char* value = std::getenv(SkinUtils::kWorkspaceRootVariable);
    return value == nullptr ? WString() : FromSystemPath(value);
}

// Built at the first call, which is when the environment is read; a later change of the variable
// has no effect in the running process.
const SkinWorkspace& SkinWorkspace::Get() {
    static const SkinWorkspace workspace(RootFromEnvironment());
    return workspace;
}

// Does not look at whether there is a root: with an empty one the result begins with the
// separator. The searches test HasRoot first for this reason, but the folder getters do not, so
// their callers have to.
WString SkinWorkspace::Folder(const wchar_t* name) const {
    return m_root + Separator() + WString(name);
}

WString SkinWorkspace::GetImagesFolder() const {
    return Folder(SkinUtils::kImagesFolderName);
}

WString SkinWorkspace::GetAppSkinsFolder() const {
    return Folder(SkinUtils::kAppSkinsFolderName);
}

WString SkinWorkspace::GetGeneratedCodeFolder() const {
    return Folder(SkinUtils::kGeneratedCodeFolderName);
}

WString SkinWorkspace::GetSharedImagesFolder() const {
    return Folder(SkinUtils::kSharedImagesFolderName);
}

WString SkinWorkspace::GetSharedLooksFolder() const {
    return Folder(SkinUtils::kSharedLooksFolderName);
}

WString SkinWorkspace::GetSharedNonClientListsFolder() const {
    return Folder(SkinUtils::kSharedNonClientListsFolderName);
}

WString SkinWorkspace::GetSharedSkinsFolder() const {
    return Folder(SkinUtils::kSharedSkinsFolderName);
}

WString SkinWorkspace::GetSharedPartsFolder() const {
    return Folder(SkinUtils::kSharedPartsFolderName);
}

// Lies inside the application skins folder, not directly below the root like the folders above.
WString SkinWorkspace::GetSkeletonSourcesFolder() const {
    return GetAppSkinsFolder() + Separator() + WString(SkinUtils::kSkeletonSourcesFolderName);
}

WString SkinWorkspace::FindSharedFile(const wchar_t* folderName, const WString& name,
                                      const wchar_t* extension) const {
    if (!HasRoot() || !SkinUtils::IsSafeItemName(name))
        return WString();
    const WString path = Folder(folderName) + Separator() + name + WString(extension);
    // Only a file counts here; a folder that happens to bear the full name gives an empty string.
    return m_files.IsFile(path) ? path : WString();
}

WString SkinWorkspace::FindSharedLookFile(const WString& name) const {
    return FindSharedFile(SkinUtils::kSharedLooksFolderName, name, SkinUtils::kLookExtensionDotted);
}

WString SkinWorkspace::FindSharedNonClientListFile(const WString& name) const {
    return FindSharedFile(SkinUtils::kSharedNonClientListsFolderName, name,
                          SkinUtils::kNonClientListExtensionDotted);
}

WString SkinWorkspace::FindSharedPartFile(const WString& name) const {
    return FindSharedFile(SkinUtils::kSharedPartsFolderName, name, SkinUtils::kPartExtensionDotted);
}

// A missing root, an unreadable file and an empty file all give the same empty text, so a caller
// cannot tell them apart.
NString SkinWorkspace::ReadTemplate(const wchar_t* fileName) const {
    if (!HasRoot())
        return NString();
    const WString path = Folder(SkinUtils::kSharedFolderName) + Separator() +
                         WString(SkinUtils::kTemplateFolderName) + Separator() + WString(fileName);
    const std::optional<std::vector<uint8_t>> bytes = m_files.ReadFile(path);
    if (!bytes || bytes->empty())
        return NString();
    // The text ends at the first NUL the file may hold.
    const auto end = std::find(bytes->begin(), bytes->end(), uint8_t{0});
    return NString(std::string(bytes->begin(), end));
}

NString SkinWorkspace::ReadSkeletonHeaderTemplate() const {
    return ReadTemplate(SkinUtils::kHeaderTemplateFileName);
}

NString SkinWorkspace::ReadSkeletonSourceTemplate() const {
    return ReadTemplate(SkinUtils::kSourceTemplateFileName);
}

WString SkinWorkspace::FindSkinFile(const WString& folderName, const WString& baseName,
                                    const StringArray& suffixes) const {
    if (!HasRoot() || !SkinUtils::IsSafeItemName(folderName))
        return WString();
    StringArray folders;
    // The application's folder goes in first, and FindBestSkinFile keeps the earlier of two equal
    // scores, so an application skin wins over a shared one that fits equally well. A better score
    // still beats the order: with HighDPI and Dark active, a shared Main--HighDPI.skn (2) is taken
    // over the application's Main--Dark.skn (1).
    for (const WString& parent : {GetAppSkinsFolder(), GetSharedSkinsFolder()}) {
        const WString folder = parent + Separator() + folderName;
        if (m_files.IsFolder(folder))
            folders.Add(folder);
    }
    return FindBestSkinFile(baseName, suffixes, folders);
}

WString SkinWorkspace::FindBestSkinFile(const WString& baseName, const StringArray& suffixes,
                                        const StringArray& folders) const {
    // A base name holding the suffix separator is refused, because the parser cuts at the first
    // one: Main--Dark.skn is read as the skin Main with the suffix Dark, never as a skin called
    // Main--Dark.
    if (baseName.IsEmpty() || baseName.Find(WString(SkinUtils::kSuffixSeparator)) >= 0)
        return WString();
    // Empty suffixes are left out so that they take up no bit of the score and cannot match the
    // empty suffix of a file such as Main--.skn. An empty entry followed by Dark leaves one active
    // suffix, and the full score is then 1.
    StringArray active;
    for (const WString& suffix : suffixes) {
        if (!suffix.IsEmpty())
            active.Add(suffix);
    }
    // Counted after the empty entries are gone. Too many suffixes give no result at all, not a
    // search with the first ones.
    if (active.GetCount() > SkinUtils::kMaxActiveSuffixes)
        return WString();
    // Two active suffixes give 3. None gives 0, which is also the score of the plain file, so the
    // search then ends at the first file that fits.
    const uint32_t full = SkinUtils::FullSkinFileScore(active.GetCount());
    const WString pattern = WString(L"*") + WString(SkinUtils::kSkinExtensionDotted);
    WString best;
    std::optional<uint32_t> bestScore;
    for (const WString& folder : folders) {
        for (const WString& path : m_files.ListFiles(folder, pattern)) {
            const std::optional<uint32_t> score = SkinUtils::ScoreSkinFile(path, baseName, active);
            // The best score starts as nothing, not as 0, because 0 is a real score: a plain
            // Main.skn has to be accepted when no better file turns up. Later files must score
            // strictly higher, so among equals the first folder, and in it the first listed file,
            // stays.
            if (!score || (bestScore && *score <= *bestScore))
                continue;
            best = path;
            bestScore = score;
            // No score can be higher, so the remaining files and folders need not be looked at. If
            // the same suffix is active twice, only the bit of its first position is ever set; the
            // full score is then out of reach and the search runs to the end with the same rules.
            if (*score == full)
                return best;
        }
    }
    return best;
}

WString SkinWorkspace::FindImageFile(const WString& name) const {
    if (!HasRoot() || !SkinUtils::IsSafeItemName(name))
        return WString();
    // An application image hides a shared image of the same name, since the first hit is returned.
    for (const WString& folder : {GetImagesFolder(), GetSharedImagesFolder()}) {
        const WString path = folder + Separator() + name;
        if (m_files.Exists(path))
            return path;
    }
    return WString();
}

// Goes through m_files, so a folder that cannot be listed counts as empty here, where the free
// function of the same name in TQ throws. Without a root the answer is empty even though folder is
// already a full path.
StringArray SkinWorkspace::ListFilesWithExtension(const WString& folder, const WString& extension,
                                                  bool keepExtension) const {
    if (!HasRoot())
        return StringArray();
    return KeepFilesWithExtension(m_files.ListFiles(folder, WString(L"*")), extension, keepExtension);
}

StringArray SkinWorkspace::ListImageNames() const {
    const WString extension(SkinUtils::kImageExtensionDotted);
    // The set merges the two folders: a name found in both appears once, and the result is in the
    // order of the names, not folder by folder.
    std::set<WString> unique;
    for (const WString& folder : {GetImagesFolder(), GetSharedImagesFolder()}) {
        for (const WString& name : ListFilesWithExtension(folder, extension, true))
            unique.insert(name);
    }
    StringArray names;
    for (const WString& name : unique)
        names.Add(name);
    return names;
}

WString SkinWorkspace::ResolveSourceName(const WString& sourcePath, const WString& name,
                                         SkinSourceKind kind) const {
    // Comes before the name check because a resource name is no path: it is only put behind the
    // prefix, and nothing looks for it on disk.
    if (sourcePath.View() == SkinUtils::kResourceSource)
        return WString(SkinUtils::kResourceSource) + name;
    if (!SkinUtils::IsSafeItemName(name))
        return WString();
    // Slots that stay null are skipped below, so an ApplicationDescriptor is looked for in one
    // subfolder and the other two kinds in two, the application's before the shared one.
    const wchar_t* subfolders[2] = {nullptr, nullptr};
    switch (kind) {
    case SkinSourceKind::ApplicationDescriptor:
        subfolders[0] = SkinUtils::kAppSkinsFolderName;
        break;
    case SkinSourceKind::ApplicationSkin:
        subfolders[0] = SkinUtils::kAppSkinsFolderName;
        subfolders[1] = SkinUtils::kSharedSkinsFolderName;
        break;
    case SkinSourceKind::DescriptorImage:
        subfolders[0] = SkinUtils::kImagesFolderName;
        subfolders[1] = SkinUtils::kSharedImagesFolderName;
        break;
    }
    // A file lying directly in sourcePath wins over one in a subfolder. A DescriptorImage is thus
    // tried in sourcePath, then in its images folder, then in its shared images folder.
    WString candidate = JoinPath(sourcePath, name);
    if (m_files.Exists(candidate))
        return candidate;
    for (const wchar_t* subfolder : subfolders) {
        if (subfolder == nullptr)
            continue;
        candidate = JoinPath(JoinPath(sourcePath, WString(subfolder)), name);
        if (m_files.Exists(candidate))
            return candidate;
    }
    return WString();
}

// Only builds the path and does not test whether anything is there, so a result that is not empty
// may name a missing file.
WString SkinWorkspace::GetSourceImagePath(const WString& sourcePath, const WString& name) {
    if (!SkinUtils::IsSafeItemName(name))
        return WString();
    return JoinPath(JoinPath(sourcePath, WString(SkinUtils::kImagesFolderName)), name);
}

// ---------------------------------------------------------------------------

namespace SkinUtils {

// This and the functions below share the workspace of SkinWorkspace::Get, so the first of them to
// be called fixes the root for all.
WString GetSkinWorkspaceRoot() {
    return SkinWorkspace::Get().GetRoot();
}

bool HasSkinWorkspaceRoot() {
    return SkinWorkspace::Get().HasRoot();
}

WString GetImagesFolder() {
    return SkinWorkspace::Get().GetImagesFolder();
}

WString GetAppSkinsFolder() {
    return SkinWorkspace::Get().GetAppSkinsFolder();
}

WString GetGeneratedCodeFolder() {
    return SkinWorkspace::Get().GetGeneratedCodeFolder();
}

WString GetSharedImagesFolder() {
    return SkinWorkspace::Get().GetSharedImagesFolder();
}

WString GetSharedLooksFolder() {
    return SkinWorkspace::Get().GetSharedLooksFolder();
}

WString GetSharedNonClientListsFolder() {
    return SkinWorkspace::Get().GetSharedNonClientListsFolder();
}

WString GetSharedSkinsFolder() {
    return SkinWorkspace::Get().GetSharedSkinsFolder();
}

WString GetSharedPartsFolder() {
    return SkinWorkspace::Get().GetSharedPartsFolder();
}

WString GetSkeletonSourcesFolder() {
    return SkinWorkspace::Get().GetSkeletonSourcesFolder();
}

WString FindSharedLookFile(const WString& name) {
    return SkinWorkspace::Get().FindSharedLookFile(name);
}

WString FindSharedNonClientListFile(const WString& name) {
    return SkinWorkspace::Get().FindSharedNonClientListFile(name);
}

WString FindSharedPartFile(const WString& name) {
    return SkinWorkspace::Get().FindSharedPartFile(name);
}

NString ReadSkeletonHeaderTemplate() {
    return SkinWorkspace::Get().ReadSkeletonHeaderTemplate();
}

NString ReadSkeletonSourceTemplate() {
    return SkinWorkspace::Get().ReadSkeletonSourceTemplate();
}

WString FindSkinFile(const WString& folderName, const WString& baseName, const StringArray& suffixes) {
    return SkinWorkspace::Get().FindSkinFile(folderName, baseName, suffixes);
}

// Works without a workspace root, since the caller names the folders to search.
WString FindBestSkinFile(const WString& baseName, const StringArray& suffixes, const StringArray& folders) {
    return SkinWorkspace::Get().FindBestSkinFile(baseName, suffixes, folders);
}

WString FindImageFile(const WString& name) {
    return SkinWorkspace::Get().FindImageFile(name);
}

StringArray ListImageNames() {
    return SkinWorkspace::Get().ListImageNames();
}

StringArray ListFilesWithExtension(const WString& folder, const WString& extension, bool keepExtension) {
    return SkinWorkspace::Get().ListFilesWithExtension(folder, extension, keepExtension);
}

// Needs no workspace root either, as everything is looked up below sourcePath.
WString ResolveSourceName(const WString& sourcePath, const WString& name, SkinSourceKind kind) {
    return SkinWorkspace::Get().ResolveSourceName(sourcePath, name, kind);
}

} // namespace SkinUtils

} // namespace TQ
