#include "TQFramework/Utilities/Storage/FileOrResource.h"

#include "Platform/FileSystem.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"
#include "TQFramework/Utilities/Storage/ResourceTable.h"
#include "TQFramework/Utilities/Storage/StoredName.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace TQ {

namespace {

// The bytes a name refers to, copied out of a resource or read from a file.
// Resources are returned as a view of the program's own bytes.
struct LoadedBytes {
    std::span<const uint8_t> view;
    std::vector<uint8_t> fileBytes;
    bool fromFile = false;
};

// The file a name other than a resource's names. Names of images and skin
// files come from stored skin data, where "\" separates folders, and are
// joined with "/" to a folder of the user's (the workspace), which keeps
// its bytes, "\" included: only what follows the last "/" (all of a bare
// stored name) is read as a stored name.
std::string FilePathOf(const WString& name) {
    const std::wstring_view text = name.View();
    const size_t slash = text.rfind(L'/');
    if (slash == std::wstring_view::npos)
        return StoredName::ToSystemPath(name);
    return ToSystemPath(WString(std::wstring(text.substr(0, slash + 1)))) +
           StoredName::ToSystemPath(WString(std::wstring(text.substr(slash + 1))));
}

HRESULT LoadBytes(const WString& name, const WString& type, LoadedBytes& loaded) {
    if (IsResourceReference(name)) {
        const void* data = nullptr;
        uint32_t size = 0;
        const HRESULT result = LoadResourceData(MakeResourceName(name), type, data, size);
        if (FAILED(result))
            return result;
        loaded.view = std::span<const uint8_t>(static_cast<const uint8_t*>(data), size);
        return S_OK;
    }
    const std::string path = FilePathOf(name);
    if (path.empty() || !Platform::FileSystem::FileExists(path))
        return E_FAIL;
    std::optional<std::vector<uint8_t>> bytes = Platform::FileSystem::ReadFile(path);
    if (!bytes)
        return E_FAIL;
    loaded.fileBytes = std::move(*bytes);
    loaded.view = loaded.fileBytes;
    loaded.fromFile = true;
    return S_OK;
}

} // namespace

bool IsResourceReference(const WString& name) {
    return name.View().starts_with(L"::");
}

WString MakeResourceName(const WString& reference) {
    WString name = IsResourceReference(reference) ? reference.Mid(2) : reference;
    name = name.ToUpper();
    name.ReplaceChars(L". ", L'_');
    return name;
}

HRESULT LoadResourceData(const WString& name, const WString& type, const void*& data, uint32_t& size) {
    const ResourceEntry* entry = ResourceTable::Find(UTF8FromWide(type.View()), UTF8FromWide(name.View()));
    if (entry == nullptr || entry->data == nullptr || entry->size == 0)
        return E_FAIL;
    data = entry->data;
    size = entry->size;
    return S_OK;
}

HRESULT LoadFileOrResource(const WString& name, const WString& type, std::vector<uint8_t>& out) {
    LoadedBytes loaded;
    const HRESULT result = LoadBytes(name, type, loaded);
    if (FAILED(result))
        return result;
    if (loaded.fromFile)
        out = std::move(loaded.fileBytes);
    else
        out.assign(loaded.view.begin(), loaded.view.end());
    return S_OK;
}

HRESULT LoadFileOrResourceToGlobal(const WString& name, const WString& type, RCPtr<LIBuffer>& out) {
    LoadedBytes loaded;
    const HRESULT result = LoadBytes(name, type, loaded);
    if (FAILED(result))
        return result;
    if (loaded.view.size() > 0xFFFFFFFFu)
        return E_FAIL;
    const uint32_t size = static_cast<uint32_t>(loaded.view.size());
    RCPtr<LIBuffer> block = LFileBuffer::Create(size, 0, false);
    if (!block || block->GetSize() != size)
        return E_FAIL;
    if (size)
        std::memcpy(block->GetRawData(), loaded.view.data(), size);
    out = block;
    return S_OK;
}

} // namespace TQ
