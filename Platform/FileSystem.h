// Files and folders by path: tests, creation, deletion, renaming, listing,
// whole-file reads and atomic whole-file writes of one file or several. Paths
// are the system's bytes (UTF-8 or not) with "/" separators. Stateless; any
// thread. Nothing here throws.
#pragma once

#include "Platform/FileDestination.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Where an atomic write is made to fail, so tests can prove the old file
// survives. Killed stops the write as a process killed after writing its
// temporary would: the temporary stays, unlocked, as the leftover the next
// save of the file removes. KilledUnnamed stops it as a process killed
// before its temporary has a name: where the file system makes files
// without a name, nothing is left. KilledAtRename stops it as a process
// killed right before the rename, once the temporary is all it will be;
// KilledRenamed right after the rename, before the save's last step.
// StaleHandle answers the check right before the rename as a network file
// system that lost the folder's handle does (ESTALE).
enum class WriteFailPoint {
    None,
    CreateTemp,
    Write,
    Sync,
    Rename,
    Killed,
    KilledUnnamed,
    KilledAtRename,
    KilledRenamed,
    StaleHandle
};

// Where a write of several files is made to fail: at point, in the write of
// the file at index file (counted from 0). Tests prove a full disk or a
// failed rename leaves the old files.
struct WriteFault {
    WriteFailPoint point = WriteFailPoint::None;
    size_t file = 0;
    // Called with context once every temporary is written, right before the
    // renames: tests change a file under its name there.
    void (*beforeRenames)(void* context) = nullptr;
    // Called with context and a leftover's path once the leftover of a
    // killed save is found to be one, right before it is removed: tests put
    // another file under its name there.
    void (*beforeRemovingLeftover)(void* context, const std::string& leftover) = nullptr;
    void* context = nullptr;
    constexpr WriteFault() = default;
    // The point in the first file: a write of one file fails there.
    constexpr WriteFault(WriteFailPoint failAt, size_t index = 0) : point(failAt), file(index) {}
};

// Whether an atomic write waits for the disk. Every save syncs; Unsynced is for
// benchmarks that time the program's own work apart from the disk's.
enum class WriteSync { Synced, Unsynced };

class FileSystem {
public:
    // True when path exists and is not a folder (symbolic links are followed).
    static bool FileExists(const std::string& path);
    // True when path (links followed) is a regular file: not a folder, FIFO,
    // device or socket.
    static bool IsRegularFile(const std::string& path);
    // True when path exists and is a folder.
    static bool FolderExists(const std::string& path);
    // Creates one folder (mode 0777 less the umask). True when it is a folder
    // afterwards, also when it already was one.
    static bool CreateFolder(const std::string& path);
    // Creates path and every missing level above it. True when it is a folder afterwards.
    // The folder that holds path: "." for a bare name, "/" for an entry of the root.
    static std::string FolderOf(const std::string& path);
    static bool CreateFolders(const std::string& path);
    // Removes a file (never a folder).
    static bool DeleteFile(const std::string& path);
    // Renames from to to, replacing an existing file atomically.
    static bool Rename(const std::string& from, const std::string& to);
    // The names (not paths) of the entries of folder that are not folders and
    // match the shell pattern (letter case ignored, as names on the original
    // system were matched), in byte order. No recursion. Nothing when folder
    // is not a readable folder.
    static std::optional<std::vector<std::string>> ListFiles(const std::string& folder,
                                                             const std::string& pattern = "*");
    // Where path's symbolic links lead: path itself when it is no link, else
    // the file the kernel opens through them (its absolute path), or, for a
    // link to a file that does not exist, that file (relative targets taken
    // from their link's folder). What an atomic write replaces. The kernel
    // follows the links, so its protections apply: a link another user
    // planted in a sticky folder anyone may write is refused (EACCES) where
    // the system refuses such links. Nothing (errno set) for a loop of links
    // or a refused one. Where the kernel cannot name what it opened (no
    // /proc), the links are read one by one instead.
    static std::optional<std::string> FollowLinks(const std::string& path);
    // Where path leads now (FollowLinks) and the identity of its folder; what
    // WriteFileAtomic checks its destination against. Nothing (errno set)
    // when its links cannot be followed or its folder does not exist.
    static std::optional<FileDestination> RecordDestination(const std::string& path);
    // The canonical absolute form of path (links resolved), or path unchanged
    // when it cannot be resolved (for example because it does not exist).
    static std::string LongPathName(const std::string& path);

    // The errno of a failed read or write in a few lower-case words a
    // message can show after a file's name: "no such file", "permission
    // denied", "not a regular file" (EINVAL, as ReadFile answers for a FIFO
    // or a device), "no space left on the device", "read-only file
    // system", "replaced while it was being saved" (kReplacedWhileSaving,
    // as a write refuses a file that changed under it), "its owner and
    // group cannot be kept, so it was left as it was" (kRightsNotKept)...;
    // the system's own
    // text, lower-cased, for the rarer ones (a network file system's ESTALE
    // is "stale file handle").
    static std::string ErrorReason(int32_t error);
    // The code a write answers when what stands under the file's name, or
    // where its name leads, changed while it was being saved: no errno.
    static constexpr int32_t kReplacedWhileSaving = -1;
    // The code a write answers, no errno, when the file it would replace
    // could not keep its owner and group: the saver is not root, and the
    // file is another user's or of a group the saver is not in.
    static constexpr int32_t kRightsNotKept = -2;

    // The most bytes ReadFile takes unless told otherwise.
    static constexpr uint64_t kDefaultReadLimit = 64ull * 1024 * 1024;

    // The whole content of a regular file; nothing when it cannot be read.
    // error, when given, receives the errno of the failure: ENOENT for a
    // missing file, EISDIR for a folder, EINVAL for anything else that is not
    // a regular file (a FIFO, a device: opened without blocking and refused,
    // so such a path never hangs the caller), EFBIG for a file larger than
    // maxBytes (also one that grows past it while being read).
    static std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, int32_t* error = nullptr,
                                                        uint64_t maxBytes = kDefaultReadLimit);
    // Opens path read-only without ever blocking and answers the descriptor
    // when it is a regular file (blocking reads from then on); else -1 with
    // errno set (EISDIR for a folder, EINVAL for any other kind of file).
    static int OpenRegularForReading(const std::string& path);

    // Replaces path with bytes so that a reader sees either the old or the new
    // content, never a mix: a temporary file in the same folder is written
    // and synced (made without a name where the file system can, so that a
    // save killed meanwhile leaves nothing), named ".name.tmp-XXXXXX" and
    // renamed over path, then the folder is synced. A symbolic link is
    // followed and the file it leads to is replaced, so the link stays; an
    // existing file that is not a regular one (a FIFO, a device, a socket)
    // is never replaced (EINVAL). The temporary's name is no longer than
    // path's own where path's name plus the temporary's marks would be too
    // long for its file system. The folder is held from the start, and right
    // before the rename the name is checked again: a link or another file
    // put there meanwhile fails the write (kReplacedWhileSaving) and is left
    // as it is. Temporaries of the same file that earlier saves left when
    // they were killed are removed first: only files a save made and that
    // never became a file of the user's (their name, and a mark of the
    // save's own in an extended attribute that names the very file under
    // that very name, owned by this user (or, saving as root, by anyone)
    // and taken off right after the rename; never a file of the user's
    // that merely has such a name, nor a saved file kept aside under any
    // other) and no save is writing. An existing file keeps its owner, its
    // group, its mode, its access list and the user's extended attributes
    // (user.*), all given the temporary before it is named, so a save
    // killed at any point leaves the old file or the new one, whole, and
    // nothing that stays; where the owner or the group cannot be kept (the
    // saver is not root, and the file is another user's or of a group the
    // saver is not in) the file is not replaced (kRightsNotKept). A new file
    // gets 0666 less the umask, as an editor's new file does. When
    // destination is given (what
    // RecordDestination answered when the user chose path), a path whose
    // links lead elsewhere by now, or whose folder is another one,
    // fails the write (kReplacedWhileSaving). On failure path is
    // untouched, no temporary file is left behind, and errorText says what
    // failed and errorCode gets its errno or kReplacedWhileSaving
    // (ErrorReason words it). Unsynced leaves out both syncs (the replace
    // stays atomic for readers, not durable across a crash).
    static bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                                std::string* errorText = nullptr,
                                WriteFailPoint failAt = WriteFailPoint::None,
                                WriteSync sync = WriteSync::Synced, int32_t* errorCode = nullptr,
                                const std::optional<FileDestination>& destination = std::nullopt);

    // One file of WriteFilesAtomic: where, and its whole new content.
    struct FileContent {
        std::string path;
        std::vector<uint8_t> bytes;
    };
    // Replaces several files so that either all of them change or none: the
    // temporary of every file is written and synced first (as
    // WriteFileAtomic writes one), and only when all are written are they
    // renamed over their files, in order, then their folders synced. A
    // failure before the renames (a full disk, a file that cannot be made)
    // removes every temporary and leaves every file as it was; so does a
    // file found changed under its name when all of them are checked again
    // right before the first rename. The renames themselves are not one
    // step: should one fail (rare: the temporary lies in the file's own
    // folder) or the process be killed between two, the files renamed
    // before it are new and the others old; the failure removes the
    // temporaries not renamed yet. errorText says what failed.
    static bool WriteFilesAtomic(const std::vector<FileContent>& files, std::string* errorText = nullptr,
                                 WriteFault fault = {}, WriteSync sync = WriteSync::Synced);
};

} // namespace Platform
