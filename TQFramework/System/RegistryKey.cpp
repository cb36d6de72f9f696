/*
 * Reads values and sub-key names of one registry key from a shared store. Each operation first
 * creates a KeyAccess, which takes the key's lock and checks that the key exists; if it does not,
 * the operation returns failure. Operations may nest on one thread, so the lock has to be
 * re-entrant and a depth counter tells when the outermost one ends. OpenSubKey hands the same
 * store on to the key it creates, which has its own lock and counter.
 */
#include "TQFramework/System/RegistryKey.h"

#include "Platform/RegistryStore.h"
#include "Version.h"

#include <utility>

namespace TQ {

// One operation's hold on the key: the lock for its whole length, and the key
// open (when it exists) until the outermost operation of this thread ends.
class LRegistryKey::KeyAccess {
public:
    // The lock is taken in the initialiser list, before the body looks at the depth. A nested
    // operation just counts up and skips the existence check. With a null store or a missing key
    // the depth stays 0 and IsOpen() is false.
    explicit KeyAccess(LRegistryKey& key) : m_key(key), m_hold(key.m_mutex) {
        if (m_key.m_openDepth > 0) {
            ++m_key.m_openDepth;
            return;
        }
        if (m_key.m_store && m_key.m_store->KeyExists(m_key.m_root, m_key.m_path.ToStdWString()))
            m_key.m_openDepth = 1;
    }
    // The body runs before m_hold is destroyed, so the depth changes while the lock is still held.
    // A depth of 0 means the key was not opened and there is nothing to undo.
    ~KeyAccess() {
        if (m_key.m_openDepth > 0)
            --m_key.m_openDepth;
    }
    KeyAccess(const KeyAccess&) = delete;
    KeyAccess& operator=(const KeyAccess&) = delete;

    bool IsOpen() const { return m_key.m_openDepth > 0; }

private:
    LRegistryKey& m_key;
    CAutoLock m_hold;
};

LRegistryKey::LRegistryKey(int32_t root, const WString& path, int32_t use64BitView)
    : LRegistryKey(root, path, use64BitView, DefaultStore()) {}

LRegistryKey::LRegistryKey(int32_t root, const WString& path, int32_t use64BitView,
                           std::shared_ptr<Platform::RegistryStore> store)
    : m_root(root), m_path(path), m_use64BitView(use64BitView), m_store(std::move(store)) {}

LRegistryKey::~LRegistryKey() = default;

std::shared_ptr<Platform::RegistryStore> LRegistryKey::DefaultStore() {
    return Platform::RegistryStore::Shared(Platform::RegistryStore::DefaultPath(
        WString(BuildInfo::kCompanyName).ToStdString(), WString(BuildInfo::kProductName).ToStdString()));
}

bool LRegistryKey::IsOpen() const {
    // The depth is above 0 just while an operation holds this lock. Another thread therefore waits
    // for the operation to end and then sees false; true is seen from inside an operation on the
    // same thread.
    CAutoLock hold(m_mutex);
    return m_openDepth > 0;
}

HRESULT LRegistryKey::GetValue(const WString& valueName, VariantEx& value) {
    KeyAccess access(*this);
    if (!access.IsOpen())
        return E_FAIL;
    const std::wstring path = m_path.ToStdWString();
    const std::wstring name = valueName.ToStdWString();
    // The stored type selects the getter. Each getter's result is checked again because the lock
    // belongs to this key object, while other objects can share the store. A missing key or value
    // returns before the caller's variant is touched.
    const auto type = m_store->ValueType(m_root, path, name);
    if (!type)
        return E_FAIL;
    switch (*type) {
    case Platform::RegistryValueType::String: {
        const auto text = m_store->GetString(m_root, path, name);
        if (!text)
            return E_FAIL;
        const std::string utf8 = WString(*text).ToStdString();
        return value.SetString(utf8.c_str()) == Variant::TagString ? S_OK : E_FAIL;
    }
    case Platform::RegistryValueType::DWord: {
        const auto number = m_store->GetDWord(m_root, path, name);
        if (!number)
            return E_FAIL;
        value.SetUInt32(*number);
        return S_OK;
    }
    case Platform::RegistryValueType::QWord: {
        const auto number = m_store->GetQWord(m_root, path, name);
        if (!number)
            return E_FAIL;
        value.SetUInt64(*number);
        return S_OK;
    }
    case Platform::RegistryValueType::Binary: {
        const auto bytes = m_store->GetBinary(m_root, path, name);
        if (!bytes)
            return E_FAIL;
        if (FAILED(value.Deserialize(bytes->data(), static_cast<uint32_t>(bytes->size())))) {
            // Drops whatever a failed read may have left, so the caller gets an empty variant with
            // the error.
            value.Clear();
            return E_FAIL;
        }
        return S_OK;
    }
    }
    return E_FAIL;
}

HRESULT LRegistryKey::GetSubKeyNames(StringArray& names) {
    KeyAccess access(*this);
    // Emptied before the first check, so both failure returns leave an empty list instead of the
    // caller's old names.
    names.SetCount(0);
    if (!access.IsOpen())
        return E_FAIL;
    const auto found = m_store->SubKeyNames(m_root, m_path.ToStdWString());
    if (!found)
        return E_FAIL;
    names.SetCount(static_cast<uint32_t>(found->size()));
    for (uint32_t i = 0; i < found->size(); ++i)
        *names.GetAt(i) = WString((*found)[i]);
    return S_OK;
}

RCPtr<LRegistryKey> LRegistryKey::OpenSubKey(const WString& name) {
    KeyAccess access(*this);
    if (!access.IsOpen())
        return nullptr;
    StringArray names;
    // GetSubKeyNames takes a second KeyAccess on this key: the depth goes from 1 to 2 and back,
    // and the key stays open for the rest of this method.
    if (FAILED(GetSubKeyNames(names)) || names.Find(name, true) < 0)
        return nullptr;
    WString path = m_path;
    // A root has an empty path and gets no leading separator: "" and "Demo" give "Demo", while
    // "Software" and "Demo" give "Software\Demo".
    if (!path.IsEmpty())
        path += WString(L'\\');
    path += name;
    return RCPtr<LRegistryKey>(new LRegistryKey(m_root, path, m_use64BitView, m_store));
}

} // namespace TQ
