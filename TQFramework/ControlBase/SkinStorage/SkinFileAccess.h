// The file system as the skin workspace code reaches it: existence tests, a
// sorted folder listing and whole-file reads. The default answers through the
// path helpers; tests derive a fake to see or steer every access. Stateless
// itself; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace TQ {

class SkinFileAccess {
public:
    virtual ~SkinFileAccess() = default;

    // True when path exists and is not a folder (links followed).
    virtual bool IsFile(const WString& path) const;
    // True when path exists and is a folder (links followed).
    virtual bool IsFolder(const WString& path) const;
    // True when path exists as a file or a folder.
    virtual bool Exists(const WString& path) const;
    // The full paths (folder + "/" + name) of the files of folder whose names
    // match the shell pattern, letter case ignored, sorted by name in byte
    // order; empty when folder cannot be listed.
    virtual StringArray ListFiles(const WString& folder, const WString& pattern) const;
    // The whole content of a file; nothing when it cannot be opened or read.
    virtual std::optional<std::vector<uint8_t>> ReadFile(const WString& path) const;

    // The one default instance, living for the whole program.
    static const SkinFileAccess& Default();
};

} // namespace TQ
