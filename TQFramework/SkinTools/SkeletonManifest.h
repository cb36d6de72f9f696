// The record of what the skeleton generator last wrote into each skeleton
// file (".generated" in the skeleton folder, JSON: file name -> length and
// 64-bit FNV-1a hash of the text), by which a skeleton edited by hand is told
// from one untouched since it was generated. It detects edits; it is no
// security boundary. Owned by one generation run; user-interface thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace TQ::SkinUtils {

// The 64-bit FNV-1a hash of bytes (offset basis 0xcbf29ce484222325, prime
// 0x100000001b3).
uint64_t Fnv1a64(std::string_view bytes);

class SkeletonManifest {
public:
    // Reads the manifest text; false (the manifest left empty, *error set)
    // when it is not a manifest. An empty text is an empty manifest.
    bool Parse(std::string_view text, std::string* error = nullptr);
    // The manifest's text: every file in name order, one line a file.
    std::string ToText() const;

    // True when the manifest holds fileName with exactly these bytes' length and hash.
    bool Matches(const std::string& fileName, std::string_view bytes) const;
    // Records text as what fileName was generated with.
    void Set(const std::string& fileName, std::string_view text);
    // Forgets fileName (a skeleton no longer generated).
    void Remove(const std::string& fileName) { m_files.erase(fileName); }
    // The names of the files recorded, in name order.
    std::vector<std::string> GetFileNames() const;
    bool IsEmpty() const { return m_files.empty(); }

private:
    struct Entry {
        uint64_t length = 0;
        uint64_t hash = 0;
    };
    std::map<std::string, Entry> m_files;
};

} // namespace TQ::SkinUtils
