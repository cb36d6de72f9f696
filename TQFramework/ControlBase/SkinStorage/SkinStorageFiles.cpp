/*
 * Reads files and lists folders for callers that need to know why something failed: read and
 * listing errors become exceptions that carry a reason. A listing passes two filters, first for
 * regular files on disk and then, in KeepFilesWithExtension, for the extension, which works on the
 * path text alone.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinStorageFiles.h"

#include "Platform/FileSystem.h"
#include "TQFramework/Utilities/Storage/PathHelpers.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace TQ {

std::vector<uint8_t> ReadFileBytes(const WString& path) {
    int32_t error = 0;
    std::optional<std::vector<uint8_t>> bytes = Platform::FileSystem::ReadFile(ToSystemPath(path), &error);
    if (!bytes)
        throw std::runtime_error("failed to read file: " + Platform::FileSystem::ErrorReason(error));
    // The move hands the buffer over; returning the dereferenced optional would copy the whole
    // file.
    return std::move(*bytes);
}

StringArray KeepFilesWithExtension(const StringArray& paths, const WString& extension, bool keepExtension) {
    StringArray names;
    for (const WString& path : paths) {
        const WString name = GetFileNameOfPath(path);
        const WString stem = RemoveExtension(name);
        // What RemoveExtension cut off is the extension with its dot: banner.png has the stem
        // banner, so the text from position 6 is ".png". A name without an extension leaves an
        // empty text, which only an empty extension matches.
        const std::wstring_view found = name.View().substr(static_cast<size_t>(stem.GetLength()));
        if (found != extension.View())
            continue;
        names.Add(keepExtension ? name : stem);
    }
    return names;
}

StringArray ListFilesWithExtension(const WString& folder, const WString& extension, bool keepExtension) {
    StringArray paths;
    const int32_t count = ListFilesInFolder(folder, WString(L"*"), paths);
    // Has to come before the general test, since E_NOTIMPL is negative too and would otherwise
    // throw.
    if (count == E_NOTIMPL)
        return StringArray();
    if (count < 0)
        throw std::filesystem::filesystem_error("cannot list folder", ToSystemPath(folder),
                                                std::make_error_code(std::errc::io_error));
    StringArray regular;
    for (const WString& path : paths) {
        // Listings hold files, not FIFOs, devices or sockets.
        if (Platform::FileSystem::IsRegularFile(ToSystemPath(path)))
            regular.Add(path);
    }
    return KeepFilesWithExtension(regular, extension, keepExtension);
}

} // namespace TQ
