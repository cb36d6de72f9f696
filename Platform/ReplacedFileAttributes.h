// What a save keeps of the file it replaces, read from that file and given
// to the new one before it takes the file's place: the owner, the group, the
// mode, the access list (system.posix_acl_access, copied as the extended
// attribute it is) and the user's extended attributes (user.*), never a
// save's own mark. No one gains a right by a save: a list the folder gives
// new files is taken off a replacement whose file had none. Other
// namespaces (security.*, trusted.*) are the system's and are not copied.
// Plain data; any thread. Used by FileSystem's atomic writes.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace Platform {

class ReplacedFileAttributes {
public:
    // What the regular file fd carries. fd may be open for reading or only
    // as a path (O_PATH: a file the saver may not read; its attributes are
    // then read through /proc, or through path where there is none). The
    // extended attribute named skip (the save's own mark) is left out.
    // Nothing, errno set, when they cannot all be read (the user's own
    // attributes of a file the saver may not read: EACCES).
    static std::optional<ReplacedFileAttributes> Read(int fd, bool pathOnly, const std::string& path,
                                                      const char* skip);

    mode_t Mode() const { return m_mode; }

    // Gives the file fd (a temporary that is the saver's alone) the owner
    // and group. False, errno set, when the system refuses (EPERM: the
    // saver is not root and the file is another user's or of a group the
    // saver is not in).
    bool GiveOwner(int fd) const;
    // Gives the file fd the user's extended attributes. Done while the
    // saver may still write it (before GiveAccessList and the mode).
    bool GiveUserAttributes(int fd) const;
    // Gives the file fd the access list, or takes off the one it got from
    // its folder when the file had none. The mode is set after it.
    bool GiveAccessList(int fd) const;

private:
    uid_t m_owner = 0;
    gid_t m_group = 0;
    mode_t m_mode = 0;
    std::optional<std::string> m_accessList;
    std::vector<std::pair<std::string, std::string>> m_userAttributes;
};

} // namespace Platform
