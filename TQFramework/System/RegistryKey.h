// One key of the registry, named by root index (0 classes root, 1 current
// user, 2 local machine, 3 users) and a "\"-separated path, read one value or
// one list of sub-key names at a time from the file-backed registry store.
// Held through RCPtr; each key object serialises its operations with its own lock.
#pragma once

#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/StringArray.h"
#include "TQFramework/Utilities/Storage/VariantEx.h"

#include <cstdint>
#include <memory>

namespace Platform {
class RegistryStore;
}

namespace TQ {

class LRegistryKey : public virtual LRefCountedObject {
public:
    // Nothing is opened here. use64BitView is kept for the callers that name
    // it; the store has one view.
    LRegistryKey(int32_t root, const WString& path, int32_t use64BitView);
    // The same over a given store (tests, or a second store).
    LRegistryKey(int32_t root, const WString& path, int32_t use64BitView,
                 std::shared_ptr<Platform::RegistryStore> store);
    ~LRegistryKey() override;

    // The program's store: registry.json in the per-machine application-data folder.
    static std::shared_ptr<Platform::RegistryStore> DefaultStore();

    // A text value as its UTF-8 bytes with the terminating 0 (a text variant),
    // a 32- or 64-bit number as that number, binary data as the serialized
    // value it holds. E_FAIL for a missing key or value and for binary data
    // that is not a serialized value (value left empty).
    HRESULT GetValue(const WString& valueName, VariantEx& value);
    // The names of the direct sub-keys; E_FAIL (names emptied) for a missing key.
    HRESULT GetSubKeyNames(StringArray& names);
    // The sub-key whose name is exactly name (letter case counts), or null.
    RCPtr<LRegistryKey> OpenSubKey(const WString& name);

    int32_t GetRoot() const { return m_root; }
    const WString& GetPath() const { return m_path; }
    int32_t Uses64BitView() const { return m_use64BitView; }
    // True only while an operation has the key open.
    bool IsOpen() const;

private:
    class KeyAccess;

    const int32_t m_root;
    const WString m_path;
    const int32_t m_use64BitView;
    const std::shared_ptr<Platform::RegistryStore> m_store;
    mutable Mutex m_mutex; // guards m_openDepth and the operations
    int32_t m_openDepth = 0;
};

} // namespace TQ
