// Fuzz target of the registry store's reader: a whole store file as it comes
// from disk. A file the check takes is then loaded as a store, and every key
// and value in it is walked and read as every type.
#include "Platform/FileSystem.h"
#include "Platform/RegistryStore.h"
#include "testing/FuzzTarget.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void Walk(const Platform::RegistryStore& store, int32_t root, const std::wstring& path, int depth) {
    if (depth > 16)
        return;
    if (const auto names = store.ValueNames(root, path)) {
        for (const std::wstring& name : *names) {
            store.ValueType(root, path, name);
            store.GetString(root, path, name);
            store.GetDWord(root, path, name);
            store.GetQWord(root, path, name);
            store.GetBinary(root, path, name);
        }
    }
    if (const auto keys = store.SubKeyNames(root, path)) {
        for (const std::wstring& key : *keys)
            Walk(store, root, path.empty() ? key : path + L"\\" + key, depth + 1);
    }
}

} // namespace

TQ_FUZZ_TARGET(RegistryStore)(const uint8_t* data, size_t size) {
    std::string why;
    if (!Platform::RegistryStore::IsValidStoreText(data, size, why)) {
        TQ_FUZZ_CHECK(!why.empty());
        return 0;
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tq-registry-fuzz-" + std::to_string(::getpid()) + ".json"))
                                 .string();
    TQ_FUZZ_CHECK(Platform::FileSystem::WriteFileAtomic(path, std::vector<uint8_t>(data, data + size)));
    {
        const Platform::RegistryStore store(path);
        TQ_FUZZ_CHECK(store.IsWritable());
        for (int32_t root = Platform::kRegistryClassesRoot; root <= Platform::kRegistryUsers; ++root)
            Walk(store, root, L"", 0);
    }
    Platform::FileSystem::DeleteFile(path);
    return 0;
}
