// Reads the family and style names out of a TrueType or OpenType font file or
// a TrueType collection: the offset table of each face and its "name" table.
// Every offset, length and count the file gives is checked against the file's
// size before it is followed, so a truncated or corrupt file is refused rather
// than read past its end. Stateless; any thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace TQ {

// Random access to the bytes of one font file.
class FontFileSource {
public:
    virtual ~FontFileSource() = default;
    virtual uint64_t GetSize() const = 0;
    // Exactly size bytes at position; false when they cannot all be read.
    virtual bool Read(uint64_t position, void* buffer, size_t size) const = 0;
};

// A font file held in memory.
class FontFileBytes : public FontFileSource {
public:
    explicit FontFileBytes(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    uint64_t GetSize() const override { return m_bytes.size(); }
    bool Read(uint64_t position, void* buffer, size_t size) const override;

private:
    const std::vector<uint8_t>& m_bytes;
};

// One family and subfamily pair of one face (a naming table may hold several
// pairs, for other platforms or languages).
struct FontFaceName {
    int32_t faceIndex = 0; // the face's index in a collection, 0 for a single font
    WString family;
    WString subfamily; // lower-cased
};

class FontFileNames {
public:
    // Appends every usable (family, subfamily) pair of every face to names in
    // file order. S_OK, also for a file whose faces have no usable names;
    // E_FAIL with names untouched and error saying what was wrong when the
    // file is shorter than what it claims to hold.
    static HRESULT Read(const FontFileSource& file, std::vector<FontFaceName>& names, std::string& error);

    // The text of a name record of platform 1 (Mac Roman) or 3 (UTF-16
    // big-endian, up to the first zero unit).
    static WString DecodeMacRoman(const uint8_t* bytes, size_t size);
    static WString DecodeUtf16BigEndian(const uint8_t* bytes, size_t size);
};

} // namespace TQ
