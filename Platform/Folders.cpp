#include "Platform/Folders.h"

#include <cstdlib>
#include <pwd.h>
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

std::optional<std::string> Folders::ExecutablePath() {
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return std::nullopt;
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
    return slash == 0 ? std::string("/") : path->substr(0, slash);
}

} // namespace Platform
