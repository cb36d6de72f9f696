#include "Platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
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
        *report.text = std::string(step) + " " + path + ": " + strerror(error);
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

// The temporaries of a save of path are "." + its head + ".tmp-" and six
// characters, beside it: hidden, and recognisable as the leftovers of that
// one file.
std::string TempPrefix(const std::string& path) {
    const std::string folder = FileSystem::FolderOf(path);
    return (path.find('/') == std::string::npos ? std::string() : folder + "/") + "." +
           TempHead(folder, NameOf(path)) + std::string(kTempMark);
}

} // namespace

// A save replaces the file the links lead to, so a link stays a link.
std::optional<std::string> FileSystem::FollowLinks(const std::string& given) {
    std::string path = given;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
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

namespace {

// Removes what earlier saves of the files of paths left behind when they
// were killed half way: their temporaries that no save is writing now (a
// writer holds a lock on its temporary until the rename, and a killed one
// holds none). Each folder is read once, however many of its files are saved.
void RemoveStaleTemporaries(const std::vector<std::string>& paths) {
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
            struct stat info {};
            if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
                ::unlink(candidate.c_str());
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
// replaces (links followed), the temporary, and the descriptor that holds the
// temporary's lock until the rename.
struct StagedFile {
    std::string path;
    std::string temp;
    int lockFd = -1;
};

void ReleaseLock(StagedFile& staged) {
    if (staged.lockFd >= 0)
        ::close(staged.lockFd);
    staged.lockFd = -1;
}

// Removes the temporary of a staged file and releases it.
void Abandon(StagedFile& staged) {
    ::unlink(staged.temp.c_str());
    ReleaseLock(staged);
}

// Writes bytes to a new temporary beside the file givenPath leads to, with
// the old file's mode, synced unless told otherwise. On failure nothing is
// left and errorText says why.
bool Stage(const std::string& givenPath, const std::vector<uint8_t>& bytes, WriteFailPoint failAt,
           bool synced, bool removeStale, StagedFile& staged, const FailureReport& errorText) {
    if (givenPath.empty() || givenPath.back() == '/')
        return Failed(errorText, "invalid path", givenPath, EINVAL);
    const std::optional<std::string> resolved = FileSystem::FollowLinks(givenPath);
    if (!resolved)
        return Failed(errorText, "cannot follow the links of", givenPath, errno);
    const std::string& path = *resolved;
    mode_t mode = 0644;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return Failed(errorText, "cannot replace folder", path, EISDIR);
        // A FIFO, a device or a socket is never replaced by a file, as it is
        // never read as one.
        if (!S_ISREG(existing.st_mode))
            return Failed(errorText, "cannot replace what is not a regular file", path, EINVAL);
        mode = existing.st_mode & 07777;
    }
    if (removeStale)
        RemoveStaleTemporaries({path});

    std::string temp = TempPrefix(path) + std::string(kTempSuffixLength, 'X');
    int fd = failAt == WriteFailPoint::CreateTemp ? (errno = EACCES, -1) : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(errorText, "cannot create temporary file for", path, errno);
    // Locked until the temporary is renamed or removed, through a second
    // descriptor that outlives the checked close: no other save takes it for
    // a leftover meanwhile.
    ::flock(fd, LOCK_EX);
    staged = StagedFile{path, temp, ::fcntl(fd, F_DUPFD_CLOEXEC, 0)};
    auto abandon = [&](const char* step, int error) {
        ::close(fd);
        Abandon(staged);
        return Failed(errorText, step, path, error);
    };
    if (failAt == WriteFailPoint::Write || !WriteAll(fd, bytes))
        return abandon("cannot write", failAt == WriteFailPoint::Write ? ENOSPC : errno);
    if (::fchmod(fd, mode) != 0)
        return abandon("cannot set mode of", errno);
    if (failAt == WriteFailPoint::Sync || (synced && ::fsync(fd) != 0))
        return abandon("cannot sync", failAt == WriteFailPoint::Sync ? EIO : errno);
    if (::close(fd) != 0) {
        int error = errno;
        Abandon(staged);
        return Failed(errorText, "cannot close", path, error);
    }
    return true;
}

// Renames a staged file's temporary over the file; on failure the temporary
// is removed and the file stays as it was.
bool Commit(StagedFile& staged, WriteFailPoint failAt, const FailureReport& errorText) {
    if (failAt == WriteFailPoint::Rename || ::rename(staged.temp.c_str(), staged.path.c_str()) != 0) {
        int error = failAt == WriteFailPoint::Rename ? EXDEV : errno;
        Abandon(staged);
        return Failed(errorText, "cannot replace", staged.path, error);
    }
    ReleaseLock(staged);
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
                                 int32_t* errorCode) {
    const bool synced = sync == WriteSync::Synced;
    const FailureReport report{errorText, errorCode};
    StagedFile staged;
    if (!Stage(givenPath, bytes, failAt, synced, true, staged, report) || !Commit(staged, failAt, report))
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
    RemoveStaleTemporaries(resolved);
    std::vector<StagedFile> staged(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        if (!Stage(files[i].path, files[i].bytes, failAt(i), synced, false, staged[i], {errorText})) {
            for (size_t done = 0; done < i; ++done)
                Abandon(staged[done]);
            return false;
        }
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!Commit(staged[i], failAt(i), {errorText})) {
            for (size_t rest = i + 1; rest < staged.size(); ++rest)
                Abandon(staged[rest]);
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
