// The settings manager's working part: keeps each open settings file as an
// XNode tree, answers typed reads and writes by key and writes a changed file
// back atomically. Owned by LIniFileManager (or directly by tests). One
// re-entrant lock guards the open files, so any thread may call in.
#pragma once

#include "Platform/FileSystem.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/System/IIniFileManager.h"

#include <memory>

namespace TQ {

class CIniFileManagerProxy : public IIniFileManager {
public:
    CIniFileManagerProxy();
    // Frees the open files without saving them: the owner calls SaveAndCloseAll first.
    ~CIniFileManagerProxy() override;
    CIniFileManagerProxy(const CIniFileManagerProxy&) = delete;
    CIniFileManagerProxy& operator=(const CIniFileManagerProxy&) = delete;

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

    // Tests: makes every following save fail at the given step.
    void InjectSaveFailure(Platform::WriteFailPoint failAt);

    struct MemberData;

private:
    std::unique_ptr<MemberData> m_data;
};

} // namespace TQ
