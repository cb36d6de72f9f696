// Where a chosen file name led when the user agreed to write it: the file
// its links lead to (FileSystem::FollowLinks) and the identity of the folder
// that holds it, so that a write can refuse to land anywhere else, also when
// a folder on the way was replaced by a link since. FileSystem records and
// checks it; the file chooser hands it over. Plain data; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

struct FileDestination {
    std::string path;
    uint64_t folderDevice = 0;
    uint64_t folderInode = 0;
};

} // namespace Platform
