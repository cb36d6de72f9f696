// Test support: a temporary folder removed with its contents afterwards, a
// scope that points environment variables elsewhere and restores them, one
// that sets the umask, and whole-file helpers (contents, modes, a folder's
// entries). Header-only (standard library and POSIX only), so every
// test executable can use it without linking the test-support library.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace TQ::Testing {

class TempFolder {
public:
    explicit TempFolder(const std::string &prefix = "tq-test")
    {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            const std::filesystem::path candidate = base / (prefix + "-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) m_path = candidate.string();
        }
    }
    ~TempFolder()
    {
        std::error_code ignored;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::string &Path() const { return m_path; }
    std::string operator/(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Sets environment variables for its lifetime; the old values come back after.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }
    void Set(const char *name, const std::string &value)
    {
        const char *old = std::getenv(name);
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// Sets the process's umask for its lifetime; the old one comes back after.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : m_old(::umask(mask)) {}
    ~ScopedUmask() { ::umask(m_old); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_old;
};

inline void WriteText(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string &path)
{
    // In one read of the stream's buffer: a character at a time costs the
    // unoptimised, sanitized test code more than the test that reads.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in)
        text << in.rdbuf();
    return std::move(text).str();
}

// Makes a FIFO at path (true when it was made): a file whose open for
// reading would wait for a writer for ever, as readers must never do.
inline bool MakeFifo(const std::string &path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// The permission bits of what path names as stat reads them, in octal
// ("0640"); "none" when it cannot be read.
inline std::string ModeOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return "none";
    std::string text = "0000";
    for (int digit = 3, mode = static_cast<int>(info.st_mode & 07777); digit >= 0; --digit, mode >>= 3)
        text[static_cast<size_t>(digit)] = static_cast<char>('0' + (mode & 7));
    return text;
}

// The names of a folder's entries (folders included, not recursive), sorted.
inline std::vector<std::string> FolderEntries(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Every file and folder below folder by its path relative to it, each file
// with its bytes (a folder with "<folder>"): what a test compares before
// and after.
inline std::map<std::string, std::string> ReadFolder(const std::string& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        entries[name] = entry.is_directory() ? std::string("<folder>") : ReadText(entry.path().string());
    }
    return entries;
}

// One line for each entry of two ReadFolder results that is new, differs
// or is gone; empty when they are equal.
inline std::string DescribeFolderChanges(const std::map<std::string, std::string>& before,
                                         const std::map<std::string, std::string>& after) {
    std::string text;
    for (const auto& [name, bytes] : after) {
        const auto was = before.find(name);
        if (was == before.end())
            text += name + " is new\n";
        else if (was->second != bytes)
            text += name + " differs\n";
    }
    for (const auto& [name, bytes] : before)
        if (after.count(name) == 0)
            text += name + " is gone\n";
    return text;
}

} // namespace TQ::Testing
