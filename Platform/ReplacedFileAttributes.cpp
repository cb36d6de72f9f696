/*
 * Snapshots the metadata of one file through system calls and writes it to another. Read fills
 * owner, group and mode from fstat, then lists the extended attributes and fetches the wanted
 * ones; each Give method later applies one part to a descriptor. Failures are told through errno,
 * so nothing may overwrite it before the caller looks.
 */
#include "Platform/ReplacedFileAttributes.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace Platform {
namespace {

constexpr const char* kAccessList = "system.posix_acl_access";
constexpr std::string_view kUserPrefix = "user.";

// Where the extended attributes of one file are read: through its
// descriptor, or, for one open only as a path, through a path that leads to
// it.
struct Source {
    int fd = -1;
    std::string path; // empty: through fd

    ssize_t List(char* names, size_t size) const {
        return path.empty() ? ::flistxattr(fd, names, size) : ::listxattr(path.c_str(), names, size);
    }
    ssize_t Get(const char* name, char* value, size_t size) const {
        return path.empty() ? ::fgetxattr(fd, name, value, size)
                            : ::getxattr(path.c_str(), name, value, size);
    }
};

// What read(buffer, size) answers in full, asked for its size first and
// again should it grow meanwhile; nothing with errno set when it fails.
template <typename Read>
std::optional<std::string> ReadWhole(const Read& read) {
    // Measuring and reading are two calls, so the data can outgrow the buffer between them. ERANGE
    // then starts a new measurement, at most eight rounds in all.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<size_t>(size), '\0');
        const ssize_t length = read(value.data(), value.size());
        if (length >= 0) {
            // Data that shrank meanwhile leaves unused zeros at the end: measured 20, read 12,
            // keep 12.
            value.resize(static_cast<size_t>(length));
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    errno = ERANGE;
    return std::nullopt;
}

} // namespace

std::optional<ReplacedFileAttributes>
ReplacedFileAttributes::Read(int fd, bool pathOnly, const std::string& path, const char* skip) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return std::nullopt;
    ReplacedFileAttributes kept;
    kept.m_owner = info.st_uid;
    kept.m_group = info.st_gid;
    kept.m_mode = info.st_mode & 07777;
    Source source{fd, {}};
    // The attribute calls on a descriptor refuse one opened with O_PATH. The /proc link still
    // leads to the open file after a rename, when path may name another.
    if (pathOnly)
        source.path = ::access("/proc/self/fd", X_OK) == 0 ? "/proc/self/fd/" + std::to_string(fd) : path;
    const std::optional<std::string> names =
        ReadWhole([&source](char* buffer, size_t size) { return source.List(buffer, size); });
    if (!names)
        return errno == ENOTSUP ? std::optional(kept) : std::nullopt; // a file system that keeps none
    // Names lie back to back, each ended by a zero: for user.a and user.b, at goes 0, 7, 14 and
    // stops at the size.
    for (size_t at = 0; at < names->size(); at += std::strlen(names->c_str() + at) + 1) {
        const char* name = names->c_str() + at;
        const bool list = std::strcmp(name, kAccessList) == 0;
        if (!list && (std::string_view(name).substr(0, kUserPrefix.size()) != kUserPrefix ||
                      std::strcmp(name, skip) == 0))
            continue;
        std::optional<std::string> value =
            ReadWhole([&](char* buffer, size_t size) { return source.Get(name, buffer, size); });
        if (!value) {
            if (errno == ENODATA) // taken off meanwhile
                continue;
            // Any other error fails the whole read, so a partial set is never returned as
            // complete.
            return std::nullopt;
        }
        if (list)
            kept.m_accessList = std::move(value);
        else
            kept.m_userAttributes.emplace_back(name, std::move(*value));
    }
    return kept;
}

bool ReplacedFileAttributes::GiveOwner(int fd) const {
    // Changing the owner can clear the set-user-ID and set-group-ID bits, so a mode set earlier
    // could lose them.
    return ::fchown(fd, m_owner, m_group) == 0;
}

bool ReplacedFileAttributes::GiveUserAttributes(int fd) const {
    for (const auto& [name, value] : m_userAttributes) {
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

bool ReplacedFileAttributes::GiveAccessList(int fd) const {
    if (m_accessList)
        return ::fsetxattr(fd, kAccessList, m_accessList->data(), m_accessList->size(), 0) == 0;
    // Having no list to remove, or a file system without lists, already is the wanted state.
    return ::fremovexattr(fd, kAccessList) == 0 || errno == ENODATA || errno == ENOTSUP;
}

} // namespace Platform
