/*
 * Keeps a map from file name to text length and hash, turns it into JSON and back, and checks
 * bytes against it. Parse replaces the whole map, Set adds or overwrites one entry, and ToText
 * writes what the map then holds. Set and Matches both hash with Fnv1a64, so they agree on equal
 * bytes.
 */
#include "TQFramework/SkinTools/SkeletonManifest.h"

#include <cinttypes>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace TQ::SkinUtils {

namespace {

using ManifestJson = nlohmann::ordered_json;

std::string HashText(uint64_t hash) {
    char text[17];
    // Padded with zeros, since ParseHash takes exactly 16 digits: 0x2a becomes 000000000000002a,
    // and the 17th char holds the terminator.
    std::snprintf(text, sizeof text, "%016" PRIx64, hash);
    return text;
}

// The hash of its 16 lower-case hexadecimal digits; throws for anything else.
uint64_t ParseHash(const std::string& text) {
    // Checked first because stoull itself would accept leading blanks, a sign or "0x" and stop
    // quietly at a bad character; 16 digits always fit 64 bits.
    if (text.size() != 16 || text.find_first_not_of("0123456789abcdef") != std::string::npos)
        throw std::invalid_argument("a hash is not 16 hexadecimal digits");
    return std::stoull(text, nullptr, 16);
}

} // namespace

uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const char c : bytes) {
        // Without the cast a byte from 0x80 up would be sign-extended where char is signed, and
        // change the upper hash bits too.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

bool SkeletonManifest::Parse(std::string_view text, std::string* error) {
    m_files.clear();
    if (text.empty())
        return true;
    // Filled apart from m_files, so a fault in a later entry leaves no half-read manifest.
    std::map<std::string, Entry> files;
    try {
        const ManifestJson root = ManifestJson::parse(text);
        for (const auto& [name, value] : root.at("files").items()) {
            Entry entry;
            entry.length = value.at("length").get<uint64_t>();
            entry.hash = ParseHash(value.at("fnv1a64").get<std::string>());
            files[name] = entry;
        }
    } catch (const std::exception& fault) {
        if (error != nullptr)
            *error = fault.what();
        return false;
    }
    m_files = std::move(files);
    return true;
}

std::string SkeletonManifest::ToText() const {
    std::string text = "{\n \"version\": 1,\n \"files\": {";
    bool first = true;
    for (const auto& [name, entry] : m_files) {
        text += first ? "\n  " : ",\n  ";
        first = false;
        // With the replace handler, a name that is not valid UTF-8 gets replacement characters
        // instead of making dump throw.
        text += ManifestJson(name).dump(-1, ' ', false, ManifestJson::error_handler_t::replace);
        text += ": {\"length\": " + std::to_string(entry.length) + ", \"fnv1a64\": \"" +
                HashText(entry.hash) + "\"}";
    }
    text += "\n }\n}\n";
    return text;
}

bool SkeletonManifest::Matches(const std::string& fileName, std::string_view bytes) const {
    const auto found = m_files.find(fileName);
    // The length is compared first, so bytes of another size are never hashed.
    return found != m_files.end() && found->second.length == bytes.size() &&
           found->second.hash == Fnv1a64(bytes);
}

void SkeletonManifest::Set(const std::string& fileName, std::string_view text) {
    m_files[fileName] = Entry{text.size(), Fnv1a64(text)};
}

std::vector<std::string> SkeletonManifest::GetFileNames() const {
    std::vector<std::string> names;
    names.reserve(m_files.size());
    for (const auto& [name, entry] : m_files)
        names.push_back(name);
    return names;
}

} // namespace TQ::SkinUtils
