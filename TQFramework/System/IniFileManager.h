// The application's settings manager: a reference-counted object that hands
// every operation to its CIniFileManagerProxy. The application object creates
// one, keeps it for the whole run and calls SaveAndCloseAll before letting it
// go (releasing it does not save). Any thread; the proxy serialises calls.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/System/IIniFileManager.h"

#include <memory>

namespace TQ {

class LIniFileManager : public IIniFileManager, public virtual LRefCountedObject {
public:
    LIniFileManager();
    // Frees the proxy and its open files without saving them.
    ~LIniFileManager() override;
    LIniFileManager(const LIniFileManager&) = delete;
    LIniFileManager& operator=(const LIniFileManager&) = delete;

    static RCPtr<LIniFileManager> Create() { return RCPtr<LIniFileManager>(new LIniFileManager()); }

    int32_t Initialize() override;
    int32_t SaveAndCloseAll() override;
    int32_t OpenFile(const WString& path, const WString& prefix, const WString& applicationName,
                     IniFileHandle& file) override;
    int32_t SaveFile(IniFileHandle file) override;
    bool KeyExists(IniFileHandle file, const WString& key) override;
    int32_t CloseFile(IniFileHandle file, bool save) override;
    int32_t GetInt(IniFileHandle file, const WString& key, int32_t defaultValue, int32_t& value) override;
    int32_t SetInt(IniFileHandle file, const WString& key, int32_t value) override;
    int32_t GetString(IniFileHandle file, const WString& key, const WString& defaultValue,
                      WString& value) override;
    int32_t SetString(IniFileHandle file, const WString& key, const WString& value) override;
    int32_t GetChildCount(IniFileHandle file, const WString& key, int32_t& count) override;
    int32_t GetChildName(IniFileHandle file, const WString& key, int32_t index, WString& name) override;
    int32_t GetArrayCount(IniFileHandle file, const WString& key, int32_t& count) override;
    int32_t SetArrayCount(IniFileHandle file, const WString& key, int32_t count) override;
    int32_t GetArrayString(IniFileHandle file, const WString& key, int32_t index, WString& value) override;
    int32_t SetArrayString(IniFileHandle file, const WString& key, int32_t index,
                           const WString& value) override;
    int32_t RemoveArrayItem(IniFileHandle file, const WString& key, int32_t index) override;

private:
    std::unique_ptr<IIniFileManager> m_proxy;
};

} // namespace TQ
