#include "Platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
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

std::string FolderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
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

bool Failed(std::string* errorText, const char* step, const std::string& path, int error) {
    if (errorText != nullptr)
        *errorText = std::string(step) + " " + path + ": " + strerror(error);
    return false;
}

} // namespace

bool FileSystem::FileExists(const std::string& path) {
    return StatIs(path, false);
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

std::optional<std::vector<uint8_t>> FileSystem::ReadFile(const std::string& path, int32_t* error) {
    auto fail = [&](int code) -> std::optional<std::vector<uint8_t>> {
        if (error != nullptr)
            *error = code;
        return std::nullopt;
    };
    int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(path.empty() ? ENOENT : errno);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        int code = S_ISDIR(info.st_mode) ? EISDIR : errno;
        ::close(fd);
        return fail(code);
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t count = ::read(fd, chunk, sizeof(chunk));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            int code = errno;
            ::close(fd);
            return fail(code);
        }
        if (count == 0)
            break;
        bytes.insert(bytes.end(), chunk, chunk + count);
    }
    ::close(fd);
    if (error != nullptr)
        *error = 0;
    return bytes;
}

bool FileSystem::WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& bytes,
                                 std::string* errorText, WriteFailPoint failAt) {
    if (path.empty() || path.back() == '/')
        return Failed(errorText, "invalid path", path, EINVAL);
    mode_t mode = 0644;
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0) {
        if (S_ISDIR(existing.st_mode))
            return Failed(errorText, "cannot replace folder", path, EISDIR);
        mode = existing.st_mode & 07777;
    }

    std::string temp = path + ".XXXXXX";
    int fd = failAt == WriteFailPoint::CreateTemp ? (errno = EACCES, -1) : ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Failed(errorText, "cannot create temporary file for", path, errno);
    auto abandon = [&](const char* step, int error) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Failed(errorText, step, path, error);
    };
    if (failAt == WriteFailPoint::Write || !WriteAll(fd, bytes))
        return abandon("cannot write", failAt == WriteFailPoint::Write ? ENOSPC : errno);
    if (::fchmod(fd, mode) != 0)
        return abandon("cannot set mode of", errno);
    if (failAt == WriteFailPoint::Sync || ::fsync(fd) != 0)
        return abandon("cannot sync", failAt == WriteFailPoint::Sync ? EIO : errno);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(temp.c_str());
        return Failed(errorText, "cannot close", path, error);
    }
    if (failAt == WriteFailPoint::Rename || ::rename(temp.c_str(), path.c_str()) != 0) {
        int error = failAt == WriteFailPoint::Rename ? EXDEV : errno;
        ::unlink(temp.c_str());
        return Failed(errorText, "cannot replace", path, error);
    }
    // Make the rename itself durable; the new content is already in place.
    int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace Platform
