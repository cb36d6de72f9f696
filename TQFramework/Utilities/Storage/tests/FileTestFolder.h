// A temporary folder for one file test, removed with its contents afterwards,
// and small helpers that read and write files around the code under test.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

namespace FileTest {

class TempFolder {
public:
    TempFolder() {
        std::random_device random;
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
            std::filesystem::path candidate = base / ("tq-files-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error))
                m_path = candidate.string();
        }
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!m_path.empty())
            std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    TQ::WString WidePath() const { return TQ::WString(m_path); }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    TQ::WString Wide(const std::string& name) const { return TQ::WString(*this / name); }

private:
    std::string m_path;
};

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace FileTest
