/*
 * Passes each settings call, arguments unchanged, to one proxy object and returns the proxy's
 * answer as it is. The proxy holds the open files, the locking and the error results, so nothing
 * here checks a handle or a key. A handle obtained from OpenFile has meaning only for this
 * manager's own proxy, and only until CloseFile or SaveAndCloseAll.
 */
#include "TQFramework/System/IniFileManager.h"

#include "TQFramework/System/IniFileManagerProxy.h"

namespace TQ {

// The proxy is made with the manager and is not replaced later, so the methods below use m_proxy
// without a null test. The member is typed as the interface; the concrete class is chosen here.
LIniFileManager::LIniFileManager() : m_proxy(std::make_unique<CIniFileManagerProxy>()) {}

// Deletes the proxy through the interface's virtual destructor.
LIniFileManager::~LIniFileManager() = default;

int32_t LIniFileManager::Initialize() {
    return m_proxy->Initialize();
}

// Ends the use of all handles: the proxy's list of files is empty afterwards.
int32_t LIniFileManager::SaveAndCloseAll() {
    return m_proxy->SaveAndCloseAll();
}

int32_t LIniFileManager::OpenFile(const WString& path, const WString& prefix, const WString& applicationName,
                                  IniFileHandle& file) {
    return m_proxy->OpenFile(path, prefix, applicationName, file);
}

int32_t LIniFileManager::SaveFile(IniFileHandle file) {
    return m_proxy->SaveFile(file);
}

bool LIniFileManager::KeyExists(IniFileHandle file, const WString& key) {
    return m_proxy->KeyExists(file, key);
}

// A failed save does not keep the file open; the handle is finished with either way.
int32_t LIniFileManager::CloseFile(IniFileHandle file, bool save) {
    return m_proxy->CloseFile(file, save);
}

int32_t LIniFileManager::GetInt(IniFileHandle file, const WString& key, int32_t defaultValue,
                                int32_t& value) {
    return m_proxy->GetInt(file, key, defaultValue, value);
}

int32_t LIniFileManager::SetInt(IniFileHandle file, const WString& key, int32_t value) {
    return m_proxy->SetInt(file, key, value);
}

int32_t LIniFileManager::GetString(IniFileHandle file, const WString& key, const WString& defaultValue,
                                   WString& value) {
    return m_proxy->GetString(file, key, defaultValue, value);
}

int32_t LIniFileManager::SetString(IniFileHandle file, const WString& key, const WString& value) {
    return m_proxy->SetString(file, key, value);
}

int32_t LIniFileManager::GetChildCount(IniFileHandle file, const WString& key, int32_t& count) {
    return m_proxy->GetChildCount(file, key, count);
}

int32_t LIniFileManager::GetChildName(IniFileHandle file, const WString& key, int32_t index, WString& name) {
    return m_proxy->GetChildName(file, key, index, name);
}

// Answers kIniMissing with a count of 0 when the key holds something other than an array.
int32_t LIniFileManager::GetArrayCount(IniFileHandle file, const WString& key, int32_t& count) {
    return m_proxy->GetArrayCount(file, key, count);
}

int32_t LIniFileManager::SetArrayCount(IniFileHandle file, const WString& key, int32_t count) {
    return m_proxy->SetArrayCount(file, key, count);
}

int32_t LIniFileManager::GetArrayString(IniFileHandle file, const WString& key, int32_t index,
                                        WString& value) {
    return m_proxy->GetArrayString(file, key, index, value);
}

int32_t LIniFileManager::SetArrayString(IniFileHandle file, const WString& key, int32_t index,
                                        const WString& value) {
    return m_proxy->SetArrayString(file, key, index, value);
}

int32_t LIniFileManager::RemoveArrayItem(IniFileHandle file, const WString& key, int32_t index) {
    return m_proxy->RemoveArrayItem(file, key, index);
}

} // namespace TQ
