// The skin workspace: one root folder below which skins, looks, visual parts,
// non-client lists, images, the control-class registry, generated sources and
// source templates are kept as files, the fixed names below it, and the rules
// that turn an item's name into a path there or below a skin source folder.
// The process-wide workspace (SkinUtils) takes its root once, from the
// environment variable CORDA_SKIN_WORKSPACE; without it the root is empty and
// every skin and image comes from the embedded resources. Const and stateless
// after construction; any thread.
#pragma once

#include "TQFramework/ControlBase/SkinStorage/SkinFileAccess.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

namespace SkinUtils {

// Folders, each below the root.
inline constexpr wchar_t kImagesFolderName[] = L"Images";
inline constexpr wchar_t kAppSkinsFolderName[] = L"AppSkins";
inline constexpr wchar_t kGeneratedCodeFolderName[] = L"GeneratedCode";
inline constexpr wchar_t kSharedFolderName[] = L"SharedComponents";
inline constexpr wchar_t kSharedImagesFolderName[] = L"SharedComponents/Images";
inline constexpr wchar_t kSharedLooksFolderName[] = L"SharedComponents/Looks";
inline constexpr wchar_t kSharedNonClientListsFolderName[] = L"SharedComponents/NonClientLists";
inline constexpr wchar_t kSharedSkinsFolderName[] = L"SharedComponents/Skins";
inline constexpr wchar_t kSharedPartsFolderName[] = L"SharedComponents/Parts";
// Below the app-skins folder: the generated class skeletons.
inline constexpr wchar_t kSkeletonSourcesFolderName[] = L"SkeletonSources";
// Below the shared folder: the skeleton source templates.
inline constexpr wchar_t kTemplateFolderName[] = L"SkeletonTemplates";
inline constexpr wchar_t kHeaderTemplateFileName[] = L"HeaderTemplate.h";
inline constexpr wchar_t kSourceTemplateFileName[] = L"SourceTemplate.cpp";

// Extensions, bare and with their dot.
inline constexpr wchar_t kAppSkinExtension[] = L"appskin";
inline constexpr wchar_t kAppSkinExtensionDotted[] = L".appskin";
inline constexpr wchar_t kDescriptorExtension[] = L"dsc";
inline constexpr wchar_t kDescriptorExtensionDotted[] = L".dsc";
inline constexpr wchar_t kLookExtension[] = L"lkd";
inline constexpr wchar_t kLookExtensionDotted[] = L".lkd";
inline constexpr wchar_t kNonClientListExtension[] = L"ncl";
inline constexpr wchar_t kNonClientListExtensionDotted[] = L".ncl";
inline constexpr wchar_t kSkinExtension[] = L"skn";
inline constexpr wchar_t kSkinExtensionDotted[] = L".skn";
inline constexpr wchar_t kPartExtension[] = L"vpt";
inline constexpr wchar_t kPartExtensionDotted[] = L".vpt";
inline constexpr wchar_t kImageExtensionDotted[] = L".png";

// Files.
inline constexpr wchar_t kApplicationDescriptorStem[] = L"Application";
inline constexpr wchar_t kApplicationDescriptorFileName[] = L"Application.dsc";
inline constexpr wchar_t kControlClassRegistryFileName[] = L"Application.classes";
inline constexpr wchar_t kRegistrationHeaderFileName[] = L"ControlClassRegistrations.h";
// In the generated-code folder: the header that includes every generated class header.
inline constexpr wchar_t kAppControlsHeaderFileName[] = L"AppControls_pch.h";
// In the skeleton folder: what the generator last wrote to each skeleton file.
inline constexpr wchar_t kSkeletonManifestFileName[] = L".generated";
// The skin editor's own application skin, kept in a file of that name + ".appskin".
inline constexpr wchar_t kEditorSkinName[] = L"Framework.Skinning";

// Skin full names and skin file names: name--suffix_suffix.
inline constexpr wchar_t kSuffixSeparator[] = L"--";
inline constexpr uint32_t kSuffixSeparatorLength = 2;
inline constexpr wchar_t kSuffixDelimiter[] = L"_";
inline constexpr uint32_t kSuffixDelimiterLength = 1;

// The source path that names the program's own resources.
inline constexpr wchar_t kResourceSource[] = L"::";

// The environment variable a workspace root is taken from.
inline constexpr char kWorkspaceRootVariable[] = "CORDA_SKIN_WORKSPACE";

// False for a name that must never be joined into a path: one that is not a
// single part of a stored name (StoredName::IsSinglePart).
bool IsSafeItemName(const WString& name);

} // namespace SkinUtils

// What a name is looked up as below a skin source folder.
enum class SkinSourceKind {
    ApplicationDescriptor, // source/name, source/AppSkins/name
    ApplicationSkin,       // source/name, source/AppSkins/name, source/SharedComponents/Skins/name
    DescriptorImage,       // source/name, source/Images/name, source/SharedComponents/Images/name
};

class SkinWorkspace {
public:
    // A workspace at root (empty: none) that reaches files through files,
    // which must outlive it.
    explicit SkinWorkspace(const WString& root, const SkinFileAccess& files = SkinFileAccess::Default());

    // The process-wide workspace, made on first use (safe from any thread)
    // with the root that RootFromEnvironment gives then.
    static const SkinWorkspace& Get();
    // The value of CORDA_SKIN_WORKSPACE now; empty when it is not set.
    static WString RootFromEnvironment();

    const WString& GetRoot() const { return m_root; }
    bool HasRoot() const { return !m_root.IsEmpty(); }

    // root + "/" + the folder's name, composed as it stands (a root that ends
    // in "/" gives "//"; an empty root gives "/Images"). Never fails.
    WString GetImagesFolder() const;
    WString GetAppSkinsFolder() const;
    WString GetGeneratedCodeFolder() const;
    WString GetSharedImagesFolder() const;
    WString GetSharedLooksFolder() const;
    WString GetSharedNonClientListsFolder() const;
    WString GetSharedSkinsFolder() const;
    WString GetSharedPartsFolder() const;
    // The app-skins folder + "/SkeletonSources".
    WString GetSkeletonSourcesFolder() const;

    // The shared item file of that name (shared folder + "/" + name +
    // extension) when it exists as a file; else, and always without a root
    // or for an unsafe name, the empty string.
    WString FindSharedLookFile(const WString& name) const;
    WString FindSharedNonClientListFile(const WString& name) const;
    WString FindSharedPartFile(const WString& name) const;

    // The bytes of the skeleton template (SharedComponents/SkeletonTemplates)
    // up to the first NUL; empty when it cannot be read or there is no root.
    NString ReadSkeletonHeaderTemplate() const;
    NString ReadSkeletonSourceTemplate() const;

    // The skin file of a control class that fits the skin baseName and the
    // active suffixes best, searched in AppSkins/folderName, then in
    // SharedComponents/Skins/folderName (each only when it is a folder); the
    // empty string without a root, for an unsafe folder name, or when no file
    // fits. suffixes is not changed.
    WString FindSkinFile(const WString& folderName, const WString& baseName,
                         const StringArray& suffixes) const;
    // The same search over the given folders, in order: empty entries of
    // suffixes are left out (on a copy); an empty baseName, one holding "--",
    // or more than 31 active suffixes finds nothing. The highest score wins,
    // the first file found a tie (folders in order, names in byte order); a
    // file with every active suffix ends the search.
    WString FindBestSkinFile(const WString& baseName, const StringArray& suffixes,
                             const StringArray& folders) const;

    // The editor's image of that name: Images/name, else
    // SharedComponents/Images/name, the first that exists; else empty.
    WString FindImageFile(const WString& name) const;
    // The names of the files in Images and SharedComponents/Images whose
    // extension is exactly ".png", each once, in code-unit order.
    StringArray ListImageNames() const;
    // The files of folder (not of its sub-folders) whose extension is exactly
    // extension (with its dot, letter case counting): the full file names
    // (keepExtension) or their stems, in byte order of the names. Nothing
    // without a root.
    StringArray ListFilesWithExtension(const WString& folder, const WString& extension,
                                       bool keepExtension) const;

    // A name resolved against a skin source: "::" + name for the source "::"
    // (a resource, whatever files exist), else the first of the kind's
    // candidates that exists as a file or folder, else (and for an unsafe
    // name) the empty string. Joined with one "/" between the pieces.
    WString ResolveSourceName(const WString& sourcePath, const WString& name, SkinSourceKind kind) const;
    // source + "/Images/" + name without an existence test (the images of
    // shared part files); empty for an unsafe name.
    static WString GetSourceImagePath(const WString& sourcePath, const WString& name);

private:
    WString Folder(const wchar_t* name) const;
    WString FindSharedFile(const wchar_t* folderName, const WString& name, const wchar_t* extension) const;
    NString ReadTemplate(const wchar_t* fileName) const;

    WString m_root;
    const SkinFileAccess& m_files;
};

// The process-wide workspace's operations, for the storage and the editor.
namespace SkinUtils {

WString GetSkinWorkspaceRoot();
bool HasSkinWorkspaceRoot();
WString GetImagesFolder();
WString GetAppSkinsFolder();
WString GetGeneratedCodeFolder();
WString GetSharedImagesFolder();
WString GetSharedLooksFolder();
WString GetSharedNonClientListsFolder();
WString GetSharedSkinsFolder();
WString GetSharedPartsFolder();
WString GetSkeletonSourcesFolder();
WString FindSharedLookFile(const WString& name);
WString FindSharedNonClientListFile(const WString& name);
WString FindSharedPartFile(const WString& name);
NString ReadSkeletonHeaderTemplate();
NString ReadSkeletonSourceTemplate();
WString FindSkinFile(const WString& folderName, const WString& baseName, const StringArray& suffixes);
WString FindBestSkinFile(const WString& baseName, const StringArray& suffixes, const StringArray& folders);
WString FindImageFile(const WString& name);
StringArray ListImageNames();
StringArray ListFilesWithExtension(const WString& folder, const WString& extension, bool keepExtension);
WString ResolveSourceName(const WString& sourcePath, const WString& name, SkinSourceKind kind);

} // namespace SkinUtils

} // namespace TQ
