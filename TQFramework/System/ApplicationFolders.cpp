/*
 * Turns a folder type or settings index into a path and opens settings files through it. Path
 * requests end in the three-argument GetFolder, which also creates the folder, so merely asking
 * for a path can touch the disk. Failure travels upward as empty text until OpenSettingsFile turns
 * it into kIniMissing.
 */
#include "TQFramework/System/ApplicationFolders.h"

#include "Platform/Folders.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "Version.h"

namespace TQ {

WString ApplicationFolders::GetFolder(int32_t type, const WString& company, const WString& product) {
    const std::string companyLevel = MakeValidFileName(company).ToStdString();
    const std::string productLevel = MakeValidFileName(product).ToStdString();
    std::string folder;
    if (type == kMachineAppData)
        folder = Platform::Folders::MachineAppDataFolder(companyLevel, productLevel);
    else if (type == kUserAppData)
        folder = Platform::Folders::UserAppDataFolder(companyLevel, productLevel);
    else
        return WString();
    // The size test keeps a lone "/" whole, while "/a/b//" becomes "/a/b".
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const WString path = FromSystemPath(folder);
    // A folder that cannot be made is not answered, so that callers see at
    // once that nothing can be kept there.
    if (FAILED(CreateFolderPath(path)))
        return WString();
    return path;
}

WString ApplicationFolders::GetFolder(int32_t type) {
    return GetFolder(type, WString(BuildInfo::kCompanyName), WString(BuildInfo::kProductName));
}

WString ApplicationFolders::GetSettingsFilePath(int32_t index) {
    // Other indices must stop here: the choices below treat whatever is not kAppSettings as the
    // user file.
    if (index != kAppSettings && index != kUserSettings)
        return WString();
    const WString folder = GetFolder(index == kAppSettings ? kMachineAppData : kUserAppData);
    if (folder.IsEmpty())
        return WString();
    return JoinPath(folder, WString(index == kAppSettings ? kAppSettingsFileName : kUserSettingsFileName));
}

int32_t ApplicationFolders::OpenSettingsFile(IIniFileManager& manager, int32_t index, IniFileHandle& file) {
    // Cleared first, so the early return leaves a null handle.
    file = nullptr;
    const WString path = GetSettingsFilePath(index);
    if (path.IsEmpty())
        return kIniMissing;
    return manager.OpenFile(path, WString(kSettingsVersion), WString(BuildInfo::kProductName), file);
}

} // namespace TQ
