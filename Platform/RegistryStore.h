// The file-backed stand-in for the system registry: typed values in keys under
// numbered roots, backslash-separated paths, names matched without regard to case.
// Every change is saved at once and atomically, or undone and reported false.
// One mutex guards it, so any thread may use it; share one per file (Shared()).
#pragma once

#include "Platform/FileSystem.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Root indices as the registry numbers them (HKEY_CLASSES_ROOT + index).
inline constexpr int32_t kRegistryClassesRoot = 0;
inline constexpr int32_t kRegistryCurrentUser = 1;
inline constexpr int32_t kRegistryLocalMachine = 2;
inline constexpr int32_t kRegistryUsers = 3;

// Value types with the registry's type numbers.
enum class RegistryValueType : uint32_t { String = 1, Binary = 3, DWord = 4, QWord = 11 };

class RegistryStore {
public:
    // Loads filePath. A missing file is an empty store. A file that does not
    // parse is renamed to filePath + ".corrupt." + UTC time and one line goes
    // to standard error; the store starts empty. A file that cannot be read or
    // moved aside makes the store read-only, so it is never overwritten; so
    // does one that is not a regular file or is larger than kMaxFileBytes.
    explicit RegistryStore(std::string filePath);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    static constexpr uint64_t kMaxFileBytes = 16 * 1024 * 1024;

    // Folders::MachineAppDataFolder(company, product) + "/registry.json".
    static std::string DefaultPath(const std::string& company, const std::string& product);
    // The one store of the process for filePath (spelled the same way),
    // created on first use and kept for the life of the process.
    static std::shared_ptr<RegistryStore> Shared(const std::string& filePath);

    const std::string& FilePath() const { return m_filePath; }
    bool IsWritable() const;

    // Keys. An empty path is the root itself. Unknown roots fail.
    bool CreateKey(int32_t root, const std::wstring& path);
    bool KeyExists(int32_t root, const std::wstring& path) const;
    // Names of the direct sub-keys, sorted without regard to case; nothing for a missing key.
    std::optional<std::vector<std::wstring>> SubKeyNames(int32_t root, const std::wstring& path) const;
    std::optional<std::vector<std::wstring>> ValueNames(int32_t root, const std::wstring& path) const;
    // Removes a key with all its sub-keys and values. A root cannot be removed.
    bool DeleteKey(int32_t root, const std::wstring& path);

    // Values. A getter answers nothing for a missing key or value and for a
    // value of another type. A setter creates the key when it is missing.
    std::optional<RegistryValueType> ValueType(int32_t root, const std::wstring& path,
                                               const std::wstring& name) const;
    std::optional<std::wstring> GetString(int32_t root, const std::wstring& path,
                                          const std::wstring& name) const;
    std::optional<uint32_t> GetDWord(int32_t root, const std::wstring& path, const std::wstring& name) const;
    std::optional<uint64_t> GetQWord(int32_t root, const std::wstring& path, const std::wstring& name) const;
    std::optional<std::vector<uint8_t>> GetBinary(int32_t root, const std::wstring& path,
                                                  const std::wstring& name) const;
    bool SetString(int32_t root, const std::wstring& path, const std::wstring& name,
                   const std::wstring& value);
    bool SetDWord(int32_t root, const std::wstring& path, const std::wstring& name, uint32_t value);
    bool SetQWord(int32_t root, const std::wstring& path, const std::wstring& name, uint64_t value);
    bool SetBinary(int32_t root, const std::wstring& path, const std::wstring& name,
                   const std::vector<uint8_t>& value);
    bool DeleteValue(int32_t root, const std::wstring& path, const std::wstring& name);

    // True when bytes are a store file this reader takes; else why says what
    // is wrong with it. The check a load makes before it uses a file.
    static bool IsValidStoreText(const uint8_t* bytes, size_t size, std::string& why);

    // Tests: makes every following save fail at the given step.
    void InjectSaveFailure(WriteFailPoint failAt);

private:
    struct Data; // the key tree, in its file form
    void Load();
    // Runs edit on a copy of the tree; when it answers true and the copy is
    // saved, the copy becomes the store.
    bool Change(const std::function<bool(Data&)>& edit);

    const std::string m_filePath;
    mutable std::mutex m_mutex; // guards everything below
    std::unique_ptr<Data> m_data;
    bool m_writable = true;
    WriteFailPoint m_failAt = WriteFailPoint::None;
};

} // namespace Platform
