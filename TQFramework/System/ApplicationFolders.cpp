#include "TQFramework/System/ApplicationFolders.h"

#include "Platform/Folders.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "Version.h"

namespace TQ {

WString ApplicationFolders::GetFolder(int32_t type) {
    const std::string company = MakeValidFileName(WString(BuildInfo::kCompanyName)).ToStdString();
    const std::string product = MakeValidFileName(WString(BuildInfo::kProductName)).ToStdString();
    std::string folder;
    if (type == kMachineAppData)
        folder = Platform::Folders::MachineAppDataFolder(company, product);
    else if (type == kUserAppData)
        folder = Platform::Folders::UserAppDataFolder(company, product);
    else
        return WString();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    const WString path(folder);
    // A folder that cannot be made shows up as a failed save, which is logged.
    CreateFolderPath(path);
    return path;
}

WString ApplicationFolders::GetSettingsFilePath(int32_t index) {
    if (index != kAppSettings && index != kUserSettings)
        return WString();
    WString path = GetFolder(index == kAppSettings ? kMachineAppData : kUserAppData);
    path += WString(kPathSeparator);
    path += WString(index == kAppSettings ? kAppSettingsFileName : kUserSettingsFileName);
    return path;
}

int32_t ApplicationFolders::OpenSettingsFile(IIniFileManager& manager, int32_t index, IniFileHandle& file) {
    file = nullptr;
    if (index != kAppSettings && index != kUserSettings)
        return kIniMissing;
    return manager.OpenFile(GetSettingsFilePath(index), WString(kSettingsVersion),
                            WString(BuildInfo::kProductName), file);
}

} // namespace TQ
