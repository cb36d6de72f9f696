/*
 * Builds folder paths from environment variables, the password database and the user-dirs file.
 * The config and data lookups take an absolute variable first and otherwise hang a fixed suffix on
 * the home folder; the app-data folders add two cleaned path levels to that result. The documents
 * lookup reads a small text through FileSystem and hands it to a parser that touches neither disk
 * nor environment, so the parser can be run on a text alone. The executable's path comes from a
 * symbolic link in /proc.
 */
#include "Platform/Folders.h"

#include "Platform/FileSystem.h"

#include <cstdint>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace Platform {
namespace {

std::optional<std::string> AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    // The XDG rules say relative values are to be ignored.
    if (value == nullptr || value[0] != '/')
        return std::nullopt;
    return std::string(value);
}

// Turns a name into exactly one path level, so it can neither climb out of the base folder nor add
// levels below it: "a/b" becomes "a_b" and ".." becomes "_".
std::string PathLevel(const std::string& name) {
    if (name.empty() || name == "." || name == "..")
        return "_";
    std::string level = name;
    for (char& c : level) {
        if (c == '/' || c == '\0')
            c = '_';
    }
    return level;
}

// The user-dirs file is a few lines; anything larger is not one.
constexpr uint64_t kUserDirsReadLimit = 64 * 1024;

// The value of one "NAME=..." line of the user-dirs file: a double-quoted
// text in which a backslash takes the next character as it is. Nothing when
// the value is not quoted or not closed.
std::optional<std::string> QuotedUserDirsValue(const std::string& line, size_t start) {
    if (start >= line.size() || line[start] != '"')
        return std::nullopt;
    std::string value;
    for (size_t i = start + 1; i < line.size(); ++i) {
        // The bounds check makes a backslash at the very end of the line an ordinary character;
        // the loop then runs out and the value counts as not closed.
        if (line[i] == '\\' && i + 1 < line.size()) {
            value += line[++i];
        } else if (line[i] == '"') {
            // Whatever follows the closing quote on the line is ignored.
            return value;
        } else {
            value += line[i];
        }
    }
    return std::nullopt;
}

std::string AppFolder(const std::string& base, const std::string& company, const std::string& product) {
    return base + "/" + PathLevel(company) + "/" + PathLevel(product);
}

} // namespace

std::string Folders::HomeFolder() {
    if (auto home = AbsoluteEnv("HOME"))
        return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A missing entry also returns 0, but with found left null, so both are tested. pw_dir points
    // into buffer; the returned string is a copy made before buffer is freed.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/')
        return found->pw_dir;
    return "/";
}

std::string Folders::ConfigHome() {
    if (auto dir = AbsoluteEnv("XDG_CONFIG_HOME"))
        return *dir;
    return HomeFolder() + "/.config";
}

std::string Folders::DataHome() {
    if (auto dir = AbsoluteEnv("XDG_DATA_HOME"))
        return *dir;
    return HomeFolder() + "/.local/share";
}

std::optional<std::string> Folders::RuntimeFolder() {
    return AbsoluteEnv("XDG_RUNTIME_DIR");
}

std::string Folders::MachineAppDataFolder(const std::string& company, const std::string& product) {
    return AppFolder(ConfigHome(), company, product);
}

std::string Folders::UserAppDataFolder(const std::string& company, const std::string& product) {
    return AppFolder(DataHome(), company, product);
}

std::optional<std::string> Folders::DocumentsFolderOf(const std::string& userDirsText,
                                                      const std::string& home) {
    static constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR=";
    static constexpr std::string_view kHome = "$HOME";
    std::optional<std::string> found;
    size_t lineStart = 0;
    while (lineStart < userDirsText.size()) {
        size_t lineEnd = userDirsText.find('\n', lineStart);
        // A last line without a newline ends with the text; lineStart then becomes size + 1, which
        // ends the loop.
        if (lineEnd == std::string::npos)
            lineEnd = userDirsText.size();
        const std::string line = userDirsText.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line.compare(first, kKey.size(), kKey) != 0)
            continue;
        // The key includes the "=", so the quote must follow it directly. "$HOME" counts only as a
        // whole name: with home "/home/u", "$HOME/Docs" gives "/home/u/Docs", while "$HOMES/x" is
        // skipped and leaves an earlier line's folder in place.
        const std::optional<std::string> value = QuotedUserDirsValue(line, first + kKey.size());
        if (!value)
            continue;
        // As in a shell, a later line replaces an earlier one.
        if (value->compare(0, kHome.size(), kHome) == 0 &&
            (value->size() == kHome.size() || (*value)[kHome.size()] == '/'))
            found = home + value->substr(kHome.size());
        else if (!value->empty() && (*value)[0] == '/')
            found = *value;
    }
    if (found) {
        // "/home/u/" becomes "/home/u", but a lone "/" stays, since an empty path would no longer
        // name the root.
        while (found->size() > 1 && found->back() == '/')
            found->pop_back();
    }
    return found;
}

std::string Folders::DocumentsFolder() {
    const std::string home = HomeFolder();
    if (const auto bytes =
            FileSystem::ReadFile(ConfigHome() + "/user-dirs.dirs", nullptr, kUserDirsReadLimit)) {
        if (auto folder = DocumentsFolderOf(std::string(bytes->begin(), bytes->end()), home))
            return *folder;
    }
    // A root home is dropped here, so the result is "/Documents" and not "//Documents".
    return (home == "/" ? std::string() : home) + "/Documents";
}

std::optional<std::string> Folders::ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
        // readlink cuts a long path without an error and adds no terminating null. A completely
        // filled buffer may therefore hold only part of the path, so the loop tries again with
        // twice the room (4096, then 8192).
        if (static_cast<size_t>(length) < buffer.size())
            return std::string(buffer.data(), static_cast<size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

std::optional<std::string> Folders::ExecutableFolder() {
    auto path = ExecutablePath();
    if (!path)
        return std::nullopt;
    size_t slash = path->rfind('/');
    if (slash == std::string::npos)
        return std::nullopt;
    // For "/tool" the slash is at 0 and the folder is "/"; cutting there would give an empty
    // string.
    return slash == 0 ? std::string("/") : path->substr(0, slash);
}

} // namespace Platform
