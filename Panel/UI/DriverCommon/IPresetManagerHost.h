// What the program-file manager needs of the running application object: its
// engine, its settings manager with the user settings file, its string table
// and its message box. The application shell implements it; tests fake it.
// User-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/IIniFileManager.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

class LRootModuleEngine;

namespace TQ {

class IPresetManagerHost {
public:
    // Index of the user settings file ("UserSettings.ini").
    static constexpr int32_t kUserSettingsFile = 1;

    virtual ~IPresetManagerHost() = default;

    // The application's engine (initialised); null only before start-up ends.
    virtual RCPtr<LRootModuleEngine> GetEngine() = 0;
    virtual IIniFileManager* GetSettingsManager() = 0;
    // The settings file of index (0 application, 1 user); null when it cannot be opened.
    virtual IniFileHandle GetSettingsFile(int32_t index) = 0;
    // The string table's text for key; empty when the key is missing.
    virtual WString GetStringTableText(const WString& key) = 0;
    // A modal message box owned by the main window; the button pressed.
    virtual int32_t ShowMessageBox(const WString& caption, const WString& text, uint32_t flags) = 0;
};

} // namespace TQ
