// Builds small font files from bytes for the catalogue tests: an offset table
// with one "name" table per face, single fonts and collections.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace TQTest {

// Assembles font files in memory that hold names but no glyphs, enough for a reader of the name
// table. A test describes the names as records, SingleFont or Collection lays them out through
// AppendFace, and WriteBytes puts the result on disk. The bytes stay a plain vector in between, so
// a test can overwrite single fields to damage a file.
struct NameRecordSpec {
    uint16_t platform = 3;
    uint16_t encoding = 1;
    uint16_t language = 1033;
    uint16_t nameId = 1;
    std::vector<uint8_t> text;
};

// Writes in place, high byte first, so out must already reach past at + 1. Bits above the low 16
// are dropped: 0x1234 is stored as 0x12, 0x34.
inline void PutBig16(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    out[at] = static_cast<uint8_t>(value >> 8);
    out[at + 1] = static_cast<uint8_t>(value);
}
inline void PutBig32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    PutBig16(out, at, value >> 16);
    PutBig16(out, at + 2, value & 0xFFFF);
}

// Each character gives one 16-bit unit and no surrogate pairs are made, so the text must stay
// within U+FFFF.
inline std::vector<uint8_t> Utf16Be(const std::wstring& text) {
    std::vector<uint8_t> bytes;
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(c) >> 8));
        bytes.push_back(static_cast<uint8_t>(c));
    }
    return bytes;
}

// A Windows (platform 3, US English) family and subfamily pair.
inline std::vector<NameRecordSpec> WindowsNames(const std::wstring& family, const std::wstring& subfamily) {
    return {{3, 1, 1033, 1, Utf16Be(family)}, {3, 1, 1033, 2, Utf16Be(subfamily)}};
}

// Appends a face (offset table, one table record, name table) at the end of
// file; table offsets count from the file's start, as in a collection.
inline void AppendFace(std::vector<uint8_t>& file, const std::vector<NameRecordSpec>& names) {
    const size_t face = file.size();
    // The offset table takes 12 bytes and its single table record 16. In a single font with two
    // names the name table starts at byte 28, and its texts follow 6 + 2 * 12 = 30 bytes later, at
    // byte 58.
    const size_t nameTable = face + 12 + 16;
    const size_t storage = 6 + 12 * names.size();
    size_t textBytes = 0;
    for (const NameRecordSpec& name : names)
        textBytes += name.text.size();
    // The new bytes are zero, which serves for the fields not written below, such as the table's
    // checksum.
    file.resize(nameTable + storage + textBytes);
    PutBig32(file, face, 0x00010000);
    PutBig16(file, face + 4, 1);
    file[face + 12] = 'n';
    file[face + 13] = 'a';
    file[face + 14] = 'm';
    file[face + 15] = 'e';
    // Offset and length are the third and fourth fields of the table record at face + 12. In a
    // single font they are at bytes 20 and 24, where the corruption tests overwrite them.
    PutBig32(file, face + 20, static_cast<uint32_t>(nameTable));
    PutBig32(file, face + 24, static_cast<uint32_t>(storage + textBytes));
    PutBig16(file, nameTable + 2, static_cast<uint32_t>(names.size()));
    PutBig16(file, nameTable + 4, static_cast<uint32_t>(storage));
    size_t textAt = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t record = nameTable + 6 + 12 * i;
        PutBig16(file, record, names[i].platform);
        PutBig16(file, record + 2, names[i].encoding);
        PutBig16(file, record + 4, names[i].language);
        PutBig16(file, record + 6, names[i].nameId);
        PutBig16(file, record + 8, static_cast<uint32_t>(names[i].text.size()));
        // Text offsets count from the start of the text storage, not from the file or the record.
        PutBig16(file, record + 10, static_cast<uint32_t>(textAt));
        std::copy(names[i].text.begin(), names[i].text.end(), file.begin() + nameTable + storage + textAt);
        textAt += names[i].text.size();
    }
}

inline std::vector<uint8_t> SingleFont(const std::vector<NameRecordSpec>& names) {
    std::vector<uint8_t> file;
    AppendFace(file, names);
    return file;
}

// A version 2 collection (with the signature fields, all zero).
inline std::vector<uint8_t> Collection(const std::vector<std::vector<NameRecordSpec>>& faces) {
    std::vector<uint8_t> file(12 + 4 * faces.size() + 12);
    file[0] = 't';
    file[1] = 't';
    file[2] = 'c';
    file[3] = 'f';
    PutBig32(file, 4, 0x00020000);
    PutBig32(file, 8, static_cast<uint32_t>(faces.size()));
    for (size_t i = 0; i < faces.size(); ++i) {
        // The offset must be taken before AppendFace makes the file longer. With two faces the
        // header is 12 + 8 + 12 bytes, so the first face starts at 32.
        PutBig32(file, 12 + 4 * i, static_cast<uint32_t>(file.size()));
        AppendFace(file, faces[i]);
    }
    return file;
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace TQTest
