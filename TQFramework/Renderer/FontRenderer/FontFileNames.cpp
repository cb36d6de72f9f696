/*
 * Walks a font file from its first bytes to its family and style names. Read finds where each face
 * begins, FindNameTable follows the face's table records to the naming table, and ReadFaceNames
 * pairs family with subfamily records, whose bytes go to one of the two decoders. One
 * CheckedReader serves the whole walk: it tests positions against the file size, keeps the current
 * naming table in memory and records why a check failed. The first failure ends the walk for the
 * whole file.
 */
#include "TQFramework/Renderer/FontRenderer/FontFileNames.h"

#include <array>
#include <cstring>

namespace TQ {
namespace {

// Unicode of the Mac Roman bytes 0x80 to 0xFF (the lower half is ASCII).
constexpr std::array<uint16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

constexpr uint32_t kCollectionTag = 0x74746366; // "ttcf"
// Sizes in bytes, used both to read a record and to step to the next: table record 3 of a face
// starts 12 + 3 * 16 = 60 bytes into it.
constexpr uint32_t kOffsetTableSize = 12;
constexpr uint32_t kTableRecordSize = 16;
constexpr uint32_t kNameHeaderSize = 6;
constexpr uint32_t kNameRecordSize = 12;
constexpr uint16_t kFamilyNameId = 1;
constexpr uint16_t kSubfamilyNameId = 2;

uint16_t Big16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
// Each byte is widened before its shift; as a plain int, a first byte of 0x80 or more would be
// shifted into the sign bit.
uint32_t Big32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Changes A to Z only and ignores the locale, so the same file gives the same names on every
// system.
wchar_t AsciiLower(wchar_t c) {
    return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

// Reads a file whose every read is checked against its size first; the first
// failed check leaves its reason in error.
class CheckedReader {
public:
    // Keeps references to both arguments, so the file and the error string must outlive the
    // reader.
    CheckedReader(const FontFileSource& file, std::string& error) : m_file(file), m_error(error) {}

    bool Fits(uint64_t position, uint64_t size, const char* what) const {
        const uint64_t total = m_file.GetSize();
        // Subtracts rather than adding position and size, a sum that could wrap round. In a file
        // of 100 bytes, 10 bytes at 90 fit and 11 do not; an empty range at 100 still fits.
        if (position <= total && size <= total - position)
            return true;
        return Fail(std::string("past the end of the file: ") + what);
    }
    bool Fail(const std::string& reason) const {
        m_error = reason;
        return false;
    }
    bool Read(uint64_t position, void* buffer, size_t size, const char* what) const {
        if (!Fits(position, size, what))
            return false;
        // The size is compared first so that the last subtraction cannot wrap. With 500 bytes held
        // from 1000, a read of 12 at 1488 comes from memory (488 <= 488), while one at 1489 goes
        // to the file.
        if (position >= m_heldAt && size <= m_held.size() && position - m_heldAt <= m_held.size() - size) {
            if (size != 0)
                std::memcpy(buffer, m_held.data() + (position - m_heldAt), size);
            return true;
        }
        if (m_file.Read(position, buffer, size))
            return true;
        m_error = std::string("cannot read ") + what;
        return false;
    }

    // Reads size bytes at position (checked) at once and serves later reads
    // within them from memory: a naming table holds hundreds of small records.
    bool Hold(uint64_t position, uint64_t size, const char* what) {
        if (!Fits(position, size, what))
            return false;
        // Allocated only after the check, so a false length cannot ask for more memory than the
        // file's own size.
        m_held.resize(static_cast<size_t>(size));
        m_heldAt = 0;
        if (!m_file.Read(position, m_held.data(), m_held.size())) {
            // Emptied so that a later Read cannot be served from a buffer that was never properly
            // filled.
            m_held.clear();
            return Fail(std::string("cannot read ") + what);
        }
        m_heldAt = position;
        return true;
    }

private:
    const FontFileSource& m_file;
    std::string& m_error;
    std::vector<uint8_t> m_held;
    uint64_t m_heldAt = 0;
};

// The file offset and length of the face's "name" table; false with an error
// for a corrupt face, true with length 0 for a face without one.
bool FindNameTable(const CheckedReader& reader, uint64_t faceOffset, uint64_t& offset, uint64_t& length) {
    length = 0;
    uint8_t header[kOffsetTableSize];
    if (!reader.Read(faceOffset, header, sizeof(header), "the offset table"))
        return false;
    const uint16_t tableCount = Big16(header + 4);
    // Checks the whole run of records before the loop, so a false count is refused at once: 20
    // tables need 320 bytes after the offset table.
    if (!reader.Fits(faceOffset + kOffsetTableSize, uint64_t{tableCount} * kTableRecordSize,
                     "the table records"))
        return false;
    for (uint16_t i = 0; i < tableCount; ++i) {
        uint8_t record[kTableRecordSize];
        if (!reader.Read(faceOffset + kOffsetTableSize + uint64_t{i} * kTableRecordSize, record,
                         sizeof(record), "a table record"))
            return false;
        // A tag that begins with a zero byte ends the list early; length is still 0, so the face
        // counts as having no naming table.
        if (record[0] == 0)
            return true;
        char tag[4];
        for (int k = 0; k < 4; ++k)
            tag[k] = static_cast<char>(AsciiLower(static_cast<wchar_t>(record[k])));
        if (std::memcmp(tag, "name", 4) != 0)
            continue;
        // The offset counts from the start of the file, not of the face, so faceOffset is not
        // added, even in a collection.
        offset = Big32(record + 8);
        length = Big32(record + 12);
        if (length < kNameHeaderSize)
            return reader.Fail("the naming table is too short");
        return reader.Fits(offset, length, "the naming table");
    }
    return true;
}

// Takes the records in file order and adds a pair to names as soon as it has both halves. A face
// without a naming table succeeds and adds nothing.
bool ReadFaceNames(CheckedReader& reader, int32_t faceIndex, uint64_t faceOffset,
                   std::vector<FontFaceName>& names) {
    uint64_t tableOffset = 0;
    uint64_t tableLength = 0;
    if (!FindNameTable(reader, faceOffset, tableOffset, tableLength))
        return false;
    if (tableLength == 0)
        return true;
    if (!reader.Hold(tableOffset, tableLength, "the naming table"))
        return false;
    uint8_t header[kNameHeaderSize];
    if (!reader.Read(tableOffset, header, sizeof(header), "the naming table header"))
        return false;
    const uint16_t recordCount = Big16(header + 2);
    // Two offsets add up to a string's place: with the table at 1000, a storage offset of 150 and
    // a record offset of 20, the string starts at 1170.
    const uint64_t storage = tableOffset + Big16(header + 4);
    if (!reader.Fits(tableOffset + kNameHeaderSize, uint64_t{recordCount} * kNameRecordSize,
                     "the name records"))
        return false;

    FontFaceName pair;
    pair.faceIndex = faceIndex;
    bool haveFamily = false;
    bool haveSubfamily = false;
    std::vector<uint8_t> text;
    for (uint16_t i = 0; i < recordCount; ++i) {
        uint8_t record[kNameRecordSize];
        if (!reader.Read(tableOffset + kNameHeaderSize + uint64_t{i} * kNameRecordSize, record,
                         sizeof(record), "a name record"))
            return false;
        const uint16_t platform = Big16(record);
        const uint16_t language = Big16(record + 4);
        const uint16_t nameId = Big16(record + 6);
        const bool usable = (platform == 1 && language == 0) || (platform == 3 && language == 1033);
        if (!usable || (nameId != kFamilyNameId && nameId != kSubfamilyNameId))
            continue;
        const uint16_t size = Big16(record + 8);
        text.resize(size);
        // The range is checked against the file, not the table, so a string outside the held bytes
        // is read from the file itself.
        if (size != 0 && !reader.Read(storage + Big16(record + 10), text.data(), size, "a name string"))
            return false;
        WString value = platform == 1 ? FontFileNames::DecodeMacRoman(text.data(), size)
                                      : FontFileNames::DecodeUtf16BigEndian(text.data(), size);
        // An empty name does not take its half of the pair, so a later record of the same kind can
        // still fill it.
        if (value.IsEmpty())
            continue;
        // The first name of each kind wins until the pair is complete: family A, family B,
        // subfamily "Bold" gives A with "bold", and B is dropped.
        if (nameId == kSubfamilyNameId && !haveSubfamily) {
            std::wstring lower(value.View());
            for (wchar_t& c : lower)
                c = AsciiLower(c);
            pair.subfamily = WString(lower.c_str());
            haveSubfamily = true;
        } else if (nameId == kFamilyNameId && !haveFamily) {
            pair.family = value;
            haveFamily = true;
        }
        if (haveFamily && haveSubfamily) {
            names.push_back(pair);
            // Starts the next pair, often the same names for the other platform. A half left over
            // when the records end is dropped.
            haveFamily = haveSubfamily = false;
        }
    }
    return true;
}

} // namespace

bool FontFileBytes::Read(uint64_t position, void* buffer, size_t size) const {
    if (position > m_bytes.size() || size > m_bytes.size() - position)
        return false;
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (size != 0)
        std::memcpy(buffer, m_bytes.data() + position, size);
    return true;
}

HRESULT FontFileNames::Read(const FontFileSource& file, std::vector<FontFaceName>& names,
                            std::string& error) {
    CheckedReader reader(file, error);
    uint8_t start[12];
    // Four bytes tell a collection from a single font; the full 12 are asked for only when the
    // file is a collection.
    if (!reader.Read(0, start, 4, "the file header"))
        return E_FAIL;
    std::vector<uint64_t> faceOffsets;
    if (Big32(start) == kCollectionTag) {
        if (!reader.Read(0, start, sizeof(start), "the collection header"))
            return E_FAIL;
        const uint32_t faceCount = Big32(start + 8);
        // A count the file cannot hold the offsets of is refused before
        // anything is allocated for it.
        if (!reader.Fits(sizeof(start), uint64_t{faceCount} * 4, "the collection's face offsets"))
            return E_FAIL;
        std::vector<uint8_t> offsets(size_t{faceCount} * 4);
        if (faceCount != 0 && !reader.Read(sizeof(start), offsets.data(), offsets.size(), "the face offsets"))
            return E_FAIL;
        for (uint32_t i = 0; i < faceCount; ++i)
            faceOffsets.push_back(Big32(offsets.data() + size_t{i} * 4));
    } else {
        // Whatever does not start with the collection tag is taken as one face at offset 0, and
        // the later checks decide whether it holds up.
        faceOffsets.push_back(0);
    }
    // Gathered apart from names, so a failure in a later face does not leave the caller with the
    // earlier ones.
    std::vector<FontFaceName> found;
    for (size_t i = 0; i < faceOffsets.size(); ++i) {
        if (!ReadFaceNames(reader, static_cast<int32_t>(i), faceOffsets[i], found))
            return E_FAIL;
    }
    names.insert(names.end(), found.begin(), found.end());
    return S_OK;
}

WString FontFileNames::DecodeMacRoman(const uint8_t* bytes, size_t size) {
    std::wstring text;
    text.reserve(size);
    for (size_t i = 0; i < size; ++i)
        text.push_back(bytes[i] < 0x80 ? static_cast<wchar_t>(bytes[i])
                                       : static_cast<wchar_t>(kMacRomanHigh[bytes[i] - 0x80]));
    // A zero byte ends the text, as it ends every framework string.
    return WString(text.c_str());
}

WString FontFileNames::DecodeUtf16BigEndian(const uint8_t* bytes, size_t size) {
    std::wstring text;
    // An odd last byte is ignored.
    const size_t units = size / 2;
    for (size_t i = 0; i < units; ++i) {
        const uint32_t unit = Big16(bytes + 2 * i);
        if (unit == 0)
            break;
        // A high surrogate followed by a low one makes one character: 0xD83D 0xDE00 gives 0x10000
        // + (0x3D << 10) + 0x200 = 0x1F600. The i + 1 test keeps the look ahead inside the text.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units) {
            const uint32_t low = Big16(bytes + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                text.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                // Steps over the low half, which the next round would otherwise take for a lone
                // surrogate.
                ++i;
                continue;
            }
        }
        // A lone surrogate cannot be a UTF-32 character.
        text.push_back(unit >= 0xD800 && unit < 0xE000 ? static_cast<wchar_t>(0xFFFD)
                                                       : static_cast<wchar_t>(unit));
    }
    return WString(text.c_str());
}

} // namespace TQ
