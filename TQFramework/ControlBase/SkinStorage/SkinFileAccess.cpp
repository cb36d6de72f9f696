/*
 * Passes the skin code's questions about the disk on to the path helpers and to File, and turns a
 * failed listing or read into an empty answer instead of an error. Exists goes through the virtual
 * IsFile and IsFolder, so a derived class that overrides those two steers it as well.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinFileAccess.h"

#include "TQFramework/Utilities/Storage/File.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <exception>

namespace TQ {

bool SkinFileAccess::IsFile(const WString& path) const {
    return FileExists(path);
}

bool SkinFileAccess::IsFolder(const WString& path) const {
    return FolderExists(path);
}

bool SkinFileAccess::Exists(const WString& path) const {
    return IsFile(path) || IsFolder(path);
}

StringArray SkinFileAccess::ListFiles(const WString& folder, const WString& pattern) const {
    StringArray paths;
    // Drops whatever a failed listing may have added, so the caller gets an empty array and not a
    // partial one.
    if (ListFilesInFolder(folder, pattern, paths) < 0)
        paths.RemoveAll();
    return paths;
}

std::optional<std::vector<uint8_t>> SkinFileAccess::ReadFile(const WString& path) const {
    try {
        File file;
        if (file.Open(path, WString(), File::kModeRead) < 0 || !file.IsOpen())
            return std::nullopt;
        const int64_t length = file.GetLength();
        // A negative length counts as zero; cast to size_t as it is, it would ask for a huge
        // buffer.
        std::vector<uint8_t> bytes(static_cast<size_t>(length > 0 ? length : 0));
        // One read from the current position; a short read keeps what came.
        const int64_t count = bytes.empty() ? 0 : file.Read(bytes.data(), bytes.size());
        // A negative count would become a size beyond what a vector can hold, so resize would
        // throw and the catch below would answer nothing.
        bytes.resize(static_cast<size_t>(count));
        return bytes;
    } catch (const std::exception&) {
        // A read error is answered like a missing file.
        return std::nullopt;
    }
}

const SkinFileAccess& SkinFileAccess::Default() {
    static const SkinFileAccess instance;
    return instance;
}

} // namespace TQ
