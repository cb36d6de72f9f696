// The application's data folders and its two settings files: the per-machine
// folder (type 2) holds "AppSettings.ini", the per-user folder (type 3)
// "UserSettings.ini". Stateless; any thread. The application object caches
// the handles it opens here and closes them with SaveAndCloseAll.
#pragma once

#include "TQFramework/System/IIniFileManager.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

class ApplicationFolders {
public:
    // Folder types.
    static constexpr int32_t kMachineAppData = 2;
    static constexpr int32_t kUserAppData = 3;
    // Settings file indices.
    static constexpr int32_t kAppSettings = 0;
    static constexpr int32_t kUserSettings = 1;

    static constexpr const wchar_t* kAppSettingsFileName = L"AppSettings.ini";
    static constexpr const wchar_t* kUserSettingsFileName = L"UserSettings.ini";
    // The settings version: every key of both files lives below it.
    static constexpr const wchar_t* kSettingsVersion = L"1_0_0";

    // The application's folder of the given type, created when missing,
    // without a trailing separator: company and product (made valid file
    // names) below $XDG_CONFIG_HOME for type 2 and $XDG_DATA_HOME for type 3.
    // Any other type, and a folder that cannot be made, answer the empty text.
    static WString GetFolder(int32_t type, const WString& company, const WString& product);
    // The same with the program's own company and product names.
    static WString GetFolder(int32_t type);

    // The full path of settings file index (0 or 1); empty for any other
    // index and when its folder cannot be made.
    static WString GetSettingsFilePath(int32_t index);

    // Opens settings file index with the settings version and the product
    // name. The result is OpenFile's; another index, or a folder that cannot
    // be made, gives -1 and a null handle.
    static int32_t OpenSettingsFile(IIniFileManager& manager, int32_t index, IniFileHandle& file);
};

} // namespace TQ
