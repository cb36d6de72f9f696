// Where the program keeps its files: the XDG base folders, the home folder and
// the running executable. Stateless; every call reads the environment afresh,
// so tests point XDG_* and HOME at temporary folders. Any thread (the
// environment must not be changed while other threads call in).
#pragma once

#include <optional>
#include <string>

namespace Platform {

class Folders {
public:
    // $HOME when it is an absolute path, else the password database's entry, else "/".
    static std::string HomeFolder();
    // $XDG_CONFIG_HOME when absolute, else HomeFolder() + "/.config".
    static std::string ConfigHome();
    // $XDG_DATA_HOME when absolute, else HomeFolder() + "/.local/share".
    static std::string DataHome();
    // $XDG_RUNTIME_DIR when absolute; nothing when unset (no fallback is safe
    // for a per-user socket, so the caller decides).
    static std::optional<std::string> RuntimeFolder();

    // The per-machine application-data folder: ConfigHome()/company/product.
    // Each name is one path level: "/" in a name becomes "_", and "", "." and
    // ".." become "_". Nothing is created.
    static std::string MachineAppDataFolder(const std::string& company, const std::string& product);
    // The per-user application-data folder: DataHome()/company/product.
    static std::string UserAppDataFolder(const std::string& company, const std::string& product);

    // The user's documents folder: XDG_DOCUMENTS_DIR of ConfigHome()'s
    // "user-dirs.dirs" (a "$HOME/..." or an absolute value), else
    // HomeFolder() + "/Documents". Nothing is created.
    static std::string DocumentsFolder();
    // The documents folder a "user-dirs.dirs" text names, home standing for
    // "$HOME"; nothing when the text names none (or nothing usable).
    static std::optional<std::string> DocumentsFolderOf(const std::string& userDirsText,
                                                        const std::string& home);

    // The running executable's full path (/proc/self/exe), and its folder.
    static std::optional<std::string> ExecutablePath();
    static std::optional<std::string> ExecutableFolder();
};

} // namespace Platform
