// Whole-file reads and extension-filtered folder listings for the skin
// storage: the shared look, non-client list and part files are read whole,
// and the editor's listings keep only the files whose extension matches
// exactly (".PNG" is not ".png"). Stateless; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <vector>

namespace TQ {

// The whole content of the file at path. Throws std::runtime_error "failed to
// read file: " and why ("a folder, not a file", "not a regular file" for a
// FIFO, which is never waited for, "permission denied"...) when it cannot be
// opened or read.
std::vector<uint8_t> ReadFileBytes(const WString& path);

// The regular files of folder (not of its sub-folders) whose extension (with
// its dot, letter case counting) is exactly extension: their full file names
// (keepExtension) or their stems, in the order the folder is listed in.
// Empty when folder does not exist; throws std::filesystem::filesystem_error
// when it exists but cannot be listed.
StringArray ListFilesWithExtension(const WString& folder, const WString& extension, bool keepExtension);

// Of paths (files, in order), the file names or stems of those whose
// extension is exactly extension, in the same order.
StringArray KeepFilesWithExtension(const StringArray& paths, const WString& extension, bool keepExtension);

} // namespace TQ
