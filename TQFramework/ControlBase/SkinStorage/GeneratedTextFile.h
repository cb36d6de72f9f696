// Generated text files of the skin workspace (headers, registries, skeleton
// sources): their present content compared with a new text, and the whole
// file replaced atomically, so a failed write leaves the old file whole and an
// unchanged text is never written (build tools see no new modification time).
// Stateless; any thread.
#pragma once

#include "Platform/FileSystem.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TQ::GeneratedTextFile {

enum class State {
    Missing,    // no file there (nor its folder)
    Same,       // the file holds exactly the text
    Different,  // the file holds something else
    Unreadable, // the file exists but cannot be read (reason says why)
};

// How the present content is compared: all its bytes, or those before its
// first zero byte (a text that ends there counts as the whole text).
enum class Extent { WholeFile, UpToFirstZero };

// The state of path against text; bytes receives the present content when
// given and the file could be read.
State Compare(const std::string& path, const std::string& text, Extent extent, std::string* reason = nullptr,
              std::vector<uint8_t>* bytes = nullptr);

// Makes the folder of path (with its parents) and replaces path with text
// atomically (Platform::FileSystem::WriteFileAtomic). False with reason set
// when it could not; the old file is then whole. Unsynced is for benchmarks
// that time the program's own work apart from the disk's.
bool Write(const std::string& path, const std::string& text, std::string* reason,
           Platform::WriteFailPoint failAt = Platform::WriteFailPoint::None,
           Platform::WriteSync sync = Platform::WriteSync::Synced);

// One file of WriteAll: where, and its whole new text.
struct Content {
    std::string path;
    std::string text;
};
// Makes the files' folders and replaces every file of files so that all of
// them change or none (Platform::FileSystem::WriteFilesAtomic): false with
// reason set when they could not, every old file then whole.
bool WriteAll(const std::vector<Content>& files, std::string* reason, Platform::WriteFault fault = {},
              Platform::WriteSync sync = Platform::WriteSync::Synced);

// Compare, then Write when the text differs: S_OK when written, S_FALSE when
// the file already held the text, E_FAIL (reason set, nothing written) when
// it could not be read or written.
HRESULT WriteIfChanged(const std::string& path, const std::string& text, Extent extent, std::string* reason,
                       Platform::WriteFailPoint failAt = Platform::WriteFailPoint::None);

} // namespace TQ::GeneratedTextFile
