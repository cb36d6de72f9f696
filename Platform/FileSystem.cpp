#include "Platform/FileSystem.h"

#include "Platform/ReplacedFileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Platform {
namespace {

bool StatIs(const std::string& path, bool folder) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) == folder;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(count);
    }
    return true;
}

// Where a failed write reports: the step and path with the system's text,
// and the errno alone.
struct FailureReport {
    std::string* text = nullptr;
    int32_t* code = nullptr;
};

bool Failed(const FailureReport& report, const char* step, const std::string& path, int error) {
    if (report.text != nullptr)
        *report.text = std::string(step) + " " + path + ": " +
                       (error < 0 ? FileSystem::ErrorReason(error) : std::string(strerror(error)));
    if (report.code != nullptr)
        *report.code = error;
    return false;
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr size_t kTempSuffixLength = 6; // mkstemp's XXXXXX
constexpr std::string_view kTempMark = ".tmp-";
// What a temporary's name adds to the name it is made of: "." before it, the
// mark and the six characters after it.
constexpr size_t kTempExtra = 1 + kTempMark.size() + kTempSuffixLength;

// The part of a file's name that the temporaries of its saves are named
// after: the whole name, or, where the name and what a temporary adds would
// pass the longest name the folder's file system takes, the name less as many
// bytes as a temporary adds. So a temporary's name fits wherever the file's
// name fits.
std::string TempHead(const std::string& folder, const std::string& name) {
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    if (name.size() + kTempExtra <= static_cast<size_t>(limit) || name.size() <= kTempExtra)
        return name;
    return name.substr(0, name.size() - kTempExtra);
}

// The mark a save puts on its temporary, as an extended attribute: the
// temporary's own device and inode numbers and its name. A file that
// carries it, with those numbers and under that very name, was made by a
// save here; a file of the user's that merely has a temporary's name
// carries none, a copy of a leftover has other numbers, and the file a
// temporary became has another name: the mark stays on through the rename
// (a save killed right before it leaves a marked temporary) and is taken
// off after, and should a save be killed in between, the saved file, kept
// aside under any other name, is still never taken for a leftover. Where
// the file system keeps no extended attributes nothing is marked, and a
// leftover there stays.
constexpr const char* kTempAttribute = "user.cordaone.temporary";

std::string TempMark(const struct stat& info, const std::string& name) {
    return std::to_string(static_cast<unsigned long long>(info.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(info.st_ino)) + ":" + name;
}

// Whether the open file fd, named name in its folder, is a temporary a save
// made here: a regular file carrying its own mark, this user's or, saved by
// root, given the owner of the file it was to replace.
bool IsOwnTemporary(int fd, const struct stat& info, const std::string& name) {
    if (!S_ISREG(info.st_mode) || (info.st_uid != ::geteuid() && ::geteuid() != 0))
        return false;
    const std::string expected = TempMark(info, name);
    std::string value(expected.size() + 1, '\0');
    const ssize_t length = ::fgetxattr(fd, kTempAttribute, value.data(), value.size());
    return length == static_cast<ssize_t>(expected.size()) &&
           value.compare(0, expected.size(), expected) == 0;
}

// A new temporary's name: "." + the file's head + ".tmp-" and six random
// letters or digits.
std::string TempName(const std::string& folder, const std::string& name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t random[kTempSuffixLength] = {};
    if (::getrandom(random, sizeof(random), 0) != static_cast<ssize_t>(sizeof(random))) {
        // Without the system's randomness: the clock and the process still
        // make a name the retries in CreateTemporary can move on from.
        uint64_t seed =
            static_cast<uint64_t>(::getpid()) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(clock());
        for (uint8_t& byte : random) {
            seed = seed * 6364136223846793005ull + 1442695040888963407ull;
            byte = static_cast<uint8_t>(seed >> 56);
        }
    }
    std::string temp(1, '.');
    temp += TempHead(folder, name);
    temp += kTempMark;
    for (const uint8_t byte : random)
        temp += kLetters[byte % (sizeof(kLetters) - 1)];
    return temp;
}

// The link through which the kernel names what the descriptor fd refers to.
std::string DescriptorLink(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

// The path the descriptor fd was opened as, as the kernel resolved it.
std::optional<std::string> PathOfDescriptor(int fd) {
    const std::string link = DescriptorLink(fd);
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), target.data(), target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size() || target.front() != '/')
        return std::nullopt;
    target.resize(static_cast<size_t>(length));
    return target;
}

// Whether the link at path, with status link, may be followed to a file that
// does not exist yet. The kernel's rule for links in sticky folders anyone
// may write (fs.protected_symlinks), which it applies when it follows a link
// itself: only a link of the user's own or of the folder's owner is followed
// there, never one another user planted.
bool MayFollowDanglingLink(const std::string& path, const struct stat& link) {
    struct stat folder {};
    if (::stat(FileSystem::FolderOf(path).c_str(), &folder) != 0)
        return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

} // namespace

// A save replaces the file the links lead to, so a link stays a link. The
// kernel follows them, as it does for an open, so that its protections
// apply: a link another user planted in a sticky folder anyone may write is
// refused (EACCES) where the system refuses to follow such links.
std::optional<std::string> FileSystem::FollowLinks(const std::string& given) {
    std::string path = given;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
        if (fd >= 0) {
            std::optional<std::string> target = PathOfDescriptor(fd);
            ::close(fd);
            if (target)
                return target;
            // The kernel followed the links but cannot name where (no /proc
            // to ask): they are read one by one below, as it followed them.
        } else if (errno != ENOENT) {
            return std::nullopt;
        } else if (!MayFollowDanglingLink(path, info)) {
            // A link to a file that does not exist (yet): a save makes that
            // file, as an open that creates would, so the link is followed
            // here, one step, under the same rule.
            errno = EACCES;
            return std::nullopt;
        }
        std::string target(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX), '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        target.resize(static_cast<size_t>(length));
        if (target.empty())
            return path;
        path = target.front() == '/' || path.find('/') == std::string::npos
                   ? target
                   : FileSystem::FolderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

std::optional<FileDestination> FileSystem::RecordDestination(const std::string& path) {
    std::optional<std::string> target = FollowLinks(path);
    if (!target)
        return std::nullopt;
    struct stat folder {};
    if (::stat(FolderOf(*target).c_str(), &folder) != 0)
        return std::nullopt;
    if (!S_ISDIR(folder.st_mode)) {
        errno = ENOTDIR;
        return std::nullopt;
    }
    return FileDestination{std::move(*target), static_cast<uint64_t>(folder.st_dev),
                           static_cast<uint64_t>(folder.st_ino)};
}

namespace {

// Removes what earlier saves of the files of paths left behind when they
// were killed half way: their temporaries, told by their name and by the
// mark a save puts on them (IsOwnTemporary), which names the temporary's
// own name, so that a file one became is not taken for one under any
// other, and that no save is writing now (a writer holds a lock on its
// temporary until the rename, and a killed one holds none). A
// file of the user's is never taken for one, whatever its name. Each folder
// is read once, however many of its files are saved. fault's hook, when
// set, runs before each removal.
void RemoveStaleTemporaries(const std::vector<std::string>& paths, const WriteFault& fault = {}) {
    // The heads temporaries are named after (a long name's cut one too: an
    // earlier save may have cut it where a file system took shorter names).
    std::map<std::string, std::set<std::string, std::less<>>> namesByFolder;
    for (const std::string& path : paths) {
        const std::string folder = FileSystem::FolderOf(path);
        namesByFolder[folder].insert(NameOf(path));
        namesByFolder[folder].insert(TempHead(folder, NameOf(path)));
    }
    for (const auto& [folder, names] : namesByFolder) {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr)
            continue;
        std::vector<std::string> stale;
        while (dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name.size() <= kTempExtra || name.front() != '.' ||
                name.substr(name.size() - kTempSuffixLength - kTempMark.size(), kTempMark.size()) !=
                    kTempMark)
                continue;
            if (names.find(name.substr(1, name.size() - kTempExtra)) != names.end())
                stale.push_back(folder + "/" + std::string(name));
        }
        ::closedir(dir);
        for (const std::string& candidate : stale) {
            const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
            if (fd < 0)
                continue;
            // Only what a save here made and no save holds, and still the
            // file checked when it is removed: another file put under its
            // name meanwhile stays.
            struct stat info {};
            struct stat now {};
            if (::fstat(fd, &info) == 0 && IsOwnTemporary(fd, info, NameOf(candidate)) &&
                ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                if (fault.beforeRemovingLeftover != nullptr)
                    fault.beforeRemovingLeftover(fault.context, candidate);
                if (::lstat(candidate.c_str(), &now) == 0 && now.st_dev == info.st_dev &&
                    now.st_ino == info.st_ino)
                    ::unlink(candidate.c_str());
            }
            ::close(fd);
        }
    }
}

// Opens path read-only without ever blocking and answers the descriptor
// when it is a regular file, with its status in info (blocking: reads block
// from then on); else -1 with errno set (EISDIR for a folder, EINVAL for any
// other kind of file).
int OpenRegular(const std::string& path, bool blocking, struct stat& info) {
    int fd;
    do {
        // Without blocking: opening a FIFO that no one writes would wait for ever.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    int code = 0;
    if (::fstat(fd, &info) != 0)
        code = errno;
    else if (S_ISDIR(info.st_mode))
        code = EISDIR;
    else if (!S_ISREG(info.st_mode))
        code = EINVAL;
    else if (!blocking)
        return fd;
    else if (int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        code = errno;
    if (code != 0) {
        ::close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

} // namespace

bool FileSystem::FileExists(const std::string& path) {
    return StatIs(path, false);
}

bool FileSystem::IsRegularFile(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileSystem::FolderExists(const std::string& path) {
    return StatIs(path, true);
}

bool FileSystem::CreateFolder(const std::string& path) {
    if (path.empty())
        return false;
    return ::mkdir(path.c_str(), 0777) == 0 || FolderExists(path);
}

bool FileSystem::CreateFolders(const std::string& path) {
    if (path.empty())
        return false;
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0777); // existing levels fail harmlessly
    return CreateFolder(path);
}

std::string FileSystem::FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool FileSystem::DeleteFile(const std::string& path) {
    return !path.empty() && !FolderExists(path) && ::unlink(path.c_str()) == 0;
}

bool FileSystem::Rename(const std::string& from, const std::string& to) {
    return !from.empty() && !to.empty() && ::rename(from.c_str(), to.c_str()) == 0;
}

std::optional<std::vector<std::string>> FileSystem::ListFiles(const std::string& folder,
                                                              const std::string& pattern) {
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (dir == nullptr)
        return std::nullopt;
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            isFolder = FolderExists(folder + "/" + name);
        if (!isFolder && ::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            names.push_back(std::move(name));
        errno = 0;
    }
    bool failed = errno != 0;
    ::closedir(dir);
    if (failed)
        return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

std::string FileSystem::LongPathName(const std::string& path) {
    if (path.empty())
        return path;
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

std::optional<std::vector<uint8_t>> FileSystem::ReadFile(const std::string& path, int32_t* error,
                                                         uint64_t maxBytes) {
    auto fail = [&](int code) -> std::optional<std::vector<uint8_t>> {
        if (error != nullptr)
            *error = code;
        return std::nullopt;
    };
    struct stat info {};
    // Left without blocking: a regular file's reads do not wait anyway, and
    // one that answers EAGAIN (some network file systems) is switched over.
    int fd = path.empty() ? -1 : OpenRegular(path, false, info);
    if (fd < 0)
        return fail(path.empty() ? ENOENT : errno);
    if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return fail(EFBIG);
    }
    // Read straight into the result, with one byte to spare, so the read
    // that finds the end needs no more room; a file that grows meanwhile is
    // read on in larger steps, up to the cap.
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size) + 1);
    size_t filled = 0;
    for (;;) {
        if (filled == bytes.size())
            bytes.resize(static_cast<size_t>(
                std::min<uint64_t>(std::max<uint64_t>(2 * bytes.size(), 65536), maxBytes + 1)));
        ssize_t count = ::read(fd, bytes.data() + filled, bytes.size() - filled);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno == EAGAIN) {
            if (int flags = ::fcntl(fd, F_GETFL);
                flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
                continue;
        }
        if (count < 0) {
            int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (count == 0)
            break;
        filled += static_cast<size_t>(count);
        if (filled > maxBytes) {
            ::close(fd);
            return fail(EFBIG);
        }
    }
    ::close(fd);
    bytes.resize(filled);
    if (error != nullptr)
        *error = 0;
    return bytes;
}

std::string FileSystem::ErrorReason(int32_t error) {
    switch (error) {
    case ENOENT:
        return "no such file";
    case EACCES:
    case EPERM:
        return "permission denied";
    case EISDIR:
        return "a folder, not a file";
    case EINVAL:
        return "not a regular file";
    case EFBIG:
        return "too large";
    case ENOSPC:
        return "no space left on the device";
    case EDQUOT:
        return "disk quota exceeded";
    case EROFS:
        return "read-only file system";
    case ENOTDIR:
        return "a folder on its path is not a folder";
    case ENAMETOOLONG:
        return "name too long";
    case ELOOP:
        return "too many symbolic links";
    case EIO:
        return "input/output error";
    case kReplacedWhileSaving:
        return "replaced while it was being saved";
    case kRightsNotKept:
        return "its owner and group cannot be kept, so it was left as it was";
    default:
        break;
    }
    std::string text = strerror(error);
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

int FileSystem::OpenRegularForReading(const std::string& path) {
    struct stat info {};
    return OpenRegular(path, true, info);
}

namespace {

// A file written to its temporary and not yet renamed over it: the file it
// replaces (links followed) by its path and as a name in its folder, held
// open, the temporary's name there, what stood under the name when it was
// staged, whether the temporary carries the save's mark through the rename
// (taken off after it), and the descriptor that holds the temporary's lock
// until then.
struct StagedFile {
    std::string path;
    int folderFd = -1;
    std::string name;
    std::string temp;
    bool existed = false;
    dev_t device = 0;
    ino_t inode = 0;
    bool marked = false;
    int lockFd = -1;
};

void CloseDescriptor(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

void Release(StagedFile& staged) {
    CloseDescriptor(staged.lockFd);
    CloseDescriptor(staged.folderFd);
}

// Removes the temporary of a staged file and releases it.
void Abandon(StagedFile& staged) {
    if (staged.folderFd >= 0 && !staged.temp.empty())
        ::unlinkat(staged.folderFd, staged.temp.c_str(), 0);
    Release(staged);
}

// As a process killed now leaves a staged file: its temporary (or what it
// became) as it is, unlocked.
bool Killed(StagedFile& staged, const FailureReport& errorText) {
    Release(staged);
    return Failed(errorText, "stopped as if killed while saving", staged.path, EINTR);
}

// Marks the open file fd, named (or to be named) name, as a save's own
// temporary (IsOwnTemporary). False with errno set when the system refuses;
// a file system that keeps no extended attributes marks nothing, and a
// leftover there stays.
bool MarkTemporary(int fd, const std::string& name) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return false;
    const std::string mark = TempMark(info, name);
    return ::fsetxattr(fd, kTempAttribute, mark.data(), mark.size(), 0) == 0 || errno == ENOTSUP;
}

// Makes a new temporary for name in the folder, with mode less the umask
// (and the user's own read and write until it has all it will have); its
// descriptor, or -1 with errno set, and in made the mode the system gave
// it. Where the file system makes files without a name (O_TMPFILE), it has
// none (temp stays empty) until NameTemporary gives it one, marked, once it
// has all it will have: a save killed before then leaves nothing behind.
// Elsewhere it is made under its name and marked at once (IsOwnTemporary).
int CreateTemporary(int folderFd, const std::string& folder, const std::string& name, mode_t mode,
                    std::string& temp, mode_t& made) {
    temp.clear();
    int fd = -1;
    // Named later through /proc/self/fd, so only where that is there.
    if (::access("/proc/self/fd", X_OK) == 0)
        fd = ::openat(folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = TempName(folder, name);
        fd = ::openat(folderFd, temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) {
            temp.clear();
            return -1;
        }
    }
    if (fd < 0) {
        temp.clear();
        errno = EEXIST;
        return -1;
    }
    struct stat info {};
    made = ::fstat(fd, &info) == 0 ? info.st_mode & 07777 : mode;
    if (((made & (S_IRUSR | S_IWUSR)) != (S_IRUSR | S_IWUSR) &&
         ::fchmod(fd, made | S_IRUSR | S_IWUSR) != 0) ||
        (!temp.empty() && !MarkTemporary(fd, temp))) {
        const int error = errno;
        ::close(fd);
        if (!temp.empty())
            ::unlinkat(folderFd, temp.c_str(), 0);
        temp.clear();
        errno = error;
        return -1;
    }
    return fd;
}

// Gives the temporary fd, made without a name, its name in the folder,
// marked first for that name when marked is set (nothing to do for one
// that has its name). False with errno set when no name can be given.
bool NameTemporary(int fd, int folderFd, const std::string& folder, const std::string& name, bool marked,
                   std::string& temp) {
    if (!temp.empty())
        return true;
    const std::string self = DescriptorLink(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = TempName(folder, name);
        if (marked && !MarkTemporary(fd, candidate))
            return false;
        if (::linkat(AT_FDCWD, self.c_str(), folderFd, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp = candidate;
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

// What the file name in the folder carries (ReplacedFileAttributes), read
// from the very file seen as info; nothing when it cannot be read, with
// error its errno, or kReplacedWhileSaving when another file stands there
// by now.
std::optional<ReplacedFileAttributes> ReadKept(int folderFd, const std::string& name, const std::string& path,
                                               const struct stat& info, int& error) {
    bool pathOnly = false;
    int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == EACCES) {
        // A file the saver may not read, replaced as its folder allows.
        pathOnly = true;
        fd = ::openat(folderFd, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    }
    if (fd < 0) {
        error = errno;
        return std::nullopt;
    }
    std::optional<ReplacedFileAttributes> kept;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        error = errno;
    else if (now.st_dev != info.st_dev || now.st_ino != info.st_ino)
        error = FileSystem::kReplacedWhileSaving;
    else if (!(kept = ReplacedFileAttributes::Read(fd, pathOnly, path, kTempAttribute)))
        error = errno;
    ::close(fd);
    return kept;
}

// Gives the temporary fd of staged what it is to have beside its content:
// the owner, group, user's attributes and access list of the file it
// replaces (kept, for an existing file), then mode. Decides whether the
// temporary carries the save's mark through the rename (staged.marked):
// only where the saver can take it off after (root, or the owner may write
// the file); otherwise a named temporary's mark comes off here, before the
// rights that would forbid it. False with step and error set on failure;
// an owner or a group the system refuses to give is kRightsNotKept.
bool GiveRights(int fd, StagedFile& staged, const std::optional<ReplacedFileAttributes>& kept, mode_t mode,
                const char*& step, int& error) {
    const auto fail = [&](const char* what, int code) {
        step = what;
        error = code;
        return false;
    };
    if (kept && !kept->GiveOwner(fd))
        return fail("cannot keep the owner and group of",
                    errno == EPERM || errno == EINVAL ? FileSystem::kRightsNotKept : errno);
    if (kept && !kept->GiveUserAttributes(fd))
        return fail("cannot keep the extended attributes of", errno);
    staged.marked = ::geteuid() == 0 || (mode & S_IWUSR) != 0;
    if (!staged.marked && !staged.temp.empty() && ::fremovexattr(fd, kTempAttribute) != 0 &&
        errno != ENODATA && errno != ENOTSUP)
        return fail("cannot take the mark off the temporary file for", errno);
    if (kept && !kept->GiveAccessList(fd))
        return fail("cannot keep the access list of", errno);
    if (::fchmod(fd, mode) != 0)
        return fail("cannot set mode of", errno);
    return true;
}

// Writes bytes to a new temporary beside the file givenPath leads to, synced
// unless told otherwise, with what the file it replaces has (GiveRights)
// or a new file's mode, and gives it its name. The links are followed by
// the kernel (FollowLinks); when expected is given, they must lead where they led when
// the user chose the file, into the same folder. On failure nothing is left
// and errorText says why.
bool Stage(const std::string& givenPath, const std::vector<uint8_t>& bytes, WriteFailPoint failAt,
           bool synced, bool removeStale, const std::optional<FileDestination>& expected, StagedFile& staged,
           const FailureReport& errorText) {
    if (givenPath.empty() || givenPath.back() == '/')
        return Failed(errorText, "invalid path", givenPath, EINVAL);
    const std::optional<std::string> resolved = FileSystem::FollowLinks(givenPath);
    if (!resolved)
        return Failed(errorText, "cannot follow the links of", givenPath, errno);
    const std::string& path = *resolved;
    if (expected && expected->path != path)
        return Failed(errorText, "replaced since it was chosen:", givenPath,
                      FileSystem::kReplacedWhileSaving);
    const std::string folder = FileSystem::FolderOf(path);
    const std::string name = NameOf(path);
    // The folder held from here to the rename: the temporary is made and
    // renamed in this folder, whatever its path leads to meanwhile.
    StagedFile held;
    held.path = path;
    held.folderFd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    held.name = name;
    if (held.folderFd < 0)
        return Failed(errorText, "cannot open the folder of", path, errno);
    if (expected) {
        struct stat now {};
        if (::fstat(held.folderFd, &now) != 0 ||
            static_cast<uint64_t>(now.st_dev) != expected->folderDevice ||
            static_cast<uint64_t>(now.st_ino) != expected->folderInode) {
            Release(held);
            return Failed(errorText, "its folder was replaced since it was chosen:", givenPath,
                          FileSystem::kReplacedWhileSaving);
        }
    }
    // A new file gets what the system gives a new file: 0666 less the umask
    // (or the folder's default access list).
    mode_t mode = 0666;
    std::optional<ReplacedFileAttributes> kept;
    struct stat existing {};
    if (::fstatat(held.folderFd, name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        int refusal = 0;
        if (S_ISDIR(existing.st_mode))
            refusal = EISDIR;
        else if (S_ISLNK(existing.st_mode))
            refusal = FileSystem::kReplacedWhileSaving; // a link put there since the links were followed
        // A FIFO, a device or a socket is never replaced by a file, as it is
        // never read as one.
        else if (!S_ISREG(existing.st_mode))
            refusal = EINVAL;
        if (refusal != 0) {
            Release(held);
            return Failed(errorText,
                          refusal == EISDIR   ? "cannot replace folder"
                          : refusal == EINVAL ? "cannot replace what is not a regular file"
                                              : "replaced by a link while saving",
                          path, refusal);
        }
        mode = existing.st_mode & 07777;
        held.existed = true;
        held.device = existing.st_dev;
        held.inode = existing.st_ino;
        int error = 0;
        kept = ReadKept(held.folderFd, name, path, existing, error);
        if (!kept) {
            Release(held);
            return Failed(errorText, "cannot read what it carries:", path, error);
        }
    }
    if (removeStale)
        RemoveStaleTemporaries({path});

    // An existing file's temporary is the user's alone until it has all the
    // file had.
    mode_t made = 0;
    int fd = failAt == WriteFailPoint::CreateTemp
                 ? (errno = EACCES, -1)
                 : CreateTemporary(held.folderFd, folder, name, held.existed ? 0600 : mode, held.temp, made);
    if (fd < 0) {
        const int error = errno;
        Release(held);
        return Failed(errorText, "cannot create temporary file for", path, error);
    }
    // A new file keeps the mode the system gave it.
    if (!held.existed)
        mode = made;
    // Locked until the temporary is renamed or removed, through a second
    // descriptor that outlives the checked close: no other save takes it for
    // a leftover meanwhile.
    ::flock(fd, LOCK_EX);
    held.lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    staged = held;
    auto abandon = [&](const char* step, int error) {
        ::close(fd);
        Abandon(staged);
        return Failed(errorText, step, path, error);
    };
    if (failAt == WriteFailPoint::Write || !WriteAll(fd, bytes))
        return abandon("cannot write", failAt == WriteFailPoint::Write ? ENOSPC : errno);
    const char* step = nullptr;
    int error = 0;
    if (!GiveRights(fd, staged, kept, mode, step, error))
        return abandon(step, error);
    if (failAt == WriteFailPoint::Sync || (synced && ::fsync(fd) != 0))
        return abandon("cannot sync", failAt == WriteFailPoint::Sync ? EIO : errno);
    if (failAt == WriteFailPoint::KilledUnnamed) {
        // The temporary stays only where it was made with a name.
        ::close(fd);
        return Killed(staged, errorText);
    }
    if (!NameTemporary(fd, staged.folderFd, folder, name, staged.marked, staged.temp))
        return abandon("cannot name the temporary file for", errno);
    if (failAt == WriteFailPoint::Killed) {
        ::close(fd);
        return Killed(staged, errorText);
    }
    if (::close(fd) != 0) {
        int error = errno;
        Abandon(staged);
        return Failed(errorText, "cannot close", path, error);
    }
    return true;
}

// Checks again what stands under a staged file's name: still the file
// staged (or still none), never a link or another kind of file put there
// meanwhile. On failure the temporary is removed and the file stays as it
// was; a file changed under its name says kReplacedWhileSaving, a check the
// system could not make its errno (a network file system's ESTALE among
// them).
bool Recheck(StagedFile& staged, WriteFailPoint failAt, const FailureReport& errorText) {
    struct stat now {};
    const bool present =
        failAt == WriteFailPoint::StaleHandle
            ? (errno = ESTALE, false)
            : ::fstatat(staged.folderFd, staged.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!present && errno != ENOENT) {
        const int error = errno;
        Abandon(staged);
        return Failed(errorText, "cannot check again", staged.path, error);
    }
    const bool same = staged.existed ? present && S_ISREG(now.st_mode) && now.st_dev == staged.device &&
                                           now.st_ino == staged.inode
                                     : !present;
    if (!same) {
        Abandon(staged);
        return Failed(errorText, "cannot replace, it changed while saving:", staged.path,
                      FileSystem::kReplacedWhileSaving);
    }
    return true;
}

// Renames a staged file's temporary, checked again (Recheck) and all it
// will be, over the file, then takes the save's mark off what became the
// user's file (the mark names the temporary's name: kept aside under any
// other, a file killed before this is never taken for a leftover). On
// failure the temporary is removed and the file stays as it was.
bool Replace(StagedFile& staged, WriteFailPoint failAt, const FailureReport& errorText) {
    if (failAt == WriteFailPoint::KilledAtRename)
        return Killed(staged, errorText);
    if (failAt == WriteFailPoint::Rename ||
        ::renameat(staged.folderFd, staged.temp.c_str(), staged.folderFd, staged.name.c_str()) != 0) {
        int error = failAt == WriteFailPoint::Rename ? EXDEV : errno;
        Abandon(staged);
        return Failed(errorText, "cannot replace", staged.path, error);
    }
    if (failAt == WriteFailPoint::KilledRenamed)
        return Killed(staged, errorText);
    // Where the system refuses, the mark stays, naming a name the file no
    // longer has.
    if (staged.marked)
        ::fremovexattr(staged.lockFd, kTempAttribute);
    Release(staged);
    return true;
}

// Makes the renames into folder durable; the new contents are in place.
void SyncFolder(const std::string& folderPath) {
    int folder = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

bool FileSystem::WriteFileAtomic(const std::string& givenPath, const std::vector<uint8_t>& bytes,
                                 std::string* errorText, WriteFailPoint failAt, WriteSync sync,
                                 int32_t* errorCode, const std::optional<FileDestination>& destination) {
    const bool synced = sync == WriteSync::Synced;
    const FailureReport report{errorText, errorCode};
    StagedFile staged;
    if (!Stage(givenPath, bytes, failAt, synced, true, destination, staged, report) ||
        !Recheck(staged, failAt, report) || !Replace(staged, failAt, report))
        return false;
    if (synced)
        SyncFolder(FolderOf(staged.path));
    return true;
}

bool FileSystem::WriteFilesAtomic(const std::vector<FileContent>& files, std::string* errorText,
                                  WriteFault fault, WriteSync sync) {
    const bool synced = sync == WriteSync::Synced;
    const auto failAt = [&fault](size_t index) {
        return index == fault.file ? fault.point : WriteFailPoint::None;
    };
    // The leftovers of all the files first, one pass over each folder.
    std::vector<std::string> resolved;
    for (const FileContent& file : files) {
        if (const std::optional<std::string> path = FollowLinks(file.path))
            resolved.push_back(*path);
    }
    RemoveStaleTemporaries(resolved, fault);
    std::vector<StagedFile> staged(files.size());
    const auto abandonFrom = [&staged](size_t first) {
        for (size_t rest = first; rest < staged.size(); ++rest)
            Abandon(staged[rest]);
    };
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Stage(files[i].path, files[i].bytes, failAt(i), synced, false, std::nullopt, staged[i],
                   {errorText})) {
            abandonFrom(0);
            return false;
        }
    }
    if (fault.beforeRenames != nullptr)
        fault.beforeRenames(fault.context);
    // Every file checked before the first is replaced: a change found
    // leaves them all as they were.
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!Recheck(staged[i], failAt(i), {errorText})) {
            abandonFrom(0);
            return false;
        }
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!Replace(staged[i], failAt(i), {errorText})) {
            abandonFrom(i + 1);
            return false;
        }
    }
    if (synced) {
        std::vector<std::string> folders;
        for (const StagedFile& file : staged)
            folders.push_back(FolderOf(file.path));
        std::sort(folders.begin(), folders.end());
        folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
        for (const std::string& folder : folders)
            SyncFolder(folder);
    }
    return true;
}

} // namespace Platform
