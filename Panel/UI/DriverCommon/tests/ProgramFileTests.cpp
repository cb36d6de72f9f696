/*
 * Pins down the program file format through ProgramFile's header writer, record writer and reader.
 * Small helpers build byte images by hand or with the writer, and the reading tests feed them to
 * Read and check its result code and, in most of them, the records that came out. An image is a
 * 12-byte header followed by records, each a 24-byte head and then the bytes of its value. The
 * patched offsets and lengths in the cases are counted from that layout, so a change of format has
 * to be carried into them by hand.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "Panel/UI/DriverCommon/ProgramFile.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Bytes = std::vector<uint8_t>;

// Built by hand instead of with AppendHeader, so a test can ask for versions and device ids the
// writer does not produce. Each word goes out lowest byte first: version 4 becomes 4, 0, 0, 0.
Bytes Header(uint32_t version = 4, uint32_t a = 0, uint32_t b = 0) {
    Bytes out;
    for (uint32_t word : {version, a, b})
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(static_cast<uint8_t>(word >> shift));
    return out;
}

// The first image is taken by value, so the caller's own bytes stay as they were and one good
// record can serve several cases.
Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The writer takes ids and values that the reader refuses or leaves out, such as id -1 or an empty
// Variant, and the tests below use it to make such records.
Bytes RecordOf(int32_t id, const Variant& value) {
    Bytes out;
    ProgramFile::AppendRecord(id, value, out);
    return out;
}

Variant BytesValue(std::initializer_list<uint8_t> bytes) {
    const Bytes data(bytes);
    return Variant::FromBytes(data.data(), static_cast<uint32_t>(data.size()));
}

Variant Value(const Bytes& bytes) {
    return Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// A whole program of default values, as the program writes it.
Bytes DefaultProgram() {
    // Ids are written in ascending order from 0, so after reading, the index of a record equals
    // its id; the read-back test relies on that.
    Bytes out;
    ProgramFile::AppendHeader(out);
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id)
        ProgramFile::AppendRecord(id, DeviceParamTable::GetDefault(id), out);
    return out;
}

// Passes 0 as the first id, so the id in a record is the parameter number itself. The test of
// other first ids calls Read directly.
int32_t ReadImage(const Bytes& image, std::vector<ProgramFileRecord>& out) {
    return ProgramFile::Read(image.data(), image.size(), 0, out);
}

TEST(ProgramFileTest, WritesTheBytesOfHeaderAndRecords) {
    // The default name is 16 bytes wide: the six letters of "EDITOR" and ten zeros.
    Bytes nameDefault(16, 0);
    const char* editor = "EDITOR";
    for (int k = 0; k < 6; ++k)
        nameDefault[k] = static_cast<uint8_t>(editor[k]);
    // The record length 40 counts the 24-byte head and the 16 bytes of the name. The block length
    // 28 counts from its own word: 12 bytes for length, version 1 and tag 14, then the same 16
    // bytes.
    Bytes nameRecord = {40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 28, 0, 0, 0, 1, 0, 0, 0, 14, 0, 0, 0};
    nameRecord.insert(nameRecord.end(), nameDefault.begin(), nameDefault.end());

    struct Case {
        const char* name;
        Bytes written;
        Bytes expected;
    };
    Bytes header;
    ProgramFile::AppendHeader(header);
    // The expected bytes are typed out, so the writer is not checked against itself. For the one
    // byte of id 5 the record length is 24 + 1 = 25 (0x19) and the block length 12 + 1 = 13
    // (0x0D); two bytes for id 14 make them 26 and 14.
    const Case cases[] = {
        {"header", header, {4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"id 5", RecordOf(5, BytesValue({0x0C})), {0x19, 0, 0, 0, 0, 0, 0, 0,    5, 0, 0, 0,   0x0D,
                                                   0,    0, 0, 1, 0, 0, 0, 0x0E, 0, 0, 0, 0x0C}},
        {"id 14",
         RecordOf(14, BytesValue({0x00, 0x78})),
         {0x1A, 0, 0, 0, 0, 0, 0, 0, 0x0E, 0, 0, 0, 0x0E, 0, 0, 0, 1, 0, 0, 0, 0x0E, 0, 0, 0, 0x00, 0x78}},
        {"program name", RecordOf(0, DeviceParamTable::GetDefault(0)), nameRecord},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.written, c.expected) << c.name;
}

TEST(ProgramFileTest, ReadsBackEveryValueOfAWrittenProgram) {
    const Bytes image = DefaultProgram();
    std::vector<ProgramFileRecord> records;
    ASSERT_EQ(ReadImage(image, records), kProgramFileOK);
    // Has to stop the test on a mismatch, because the loop below indexes the records by id and
    // would run past the end of a shorter list.
    ASSERT_EQ(records.size(), size_t(DeviceParamTable::kParamCount));
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
        EXPECT_EQ(records[id].id, id);
        EXPECT_EQ(records[id].value, DeviceParamTable::GetDefault(id)) << "id " << id;
    }
}

// The cases fix the order of the checks: size and a first word from 1 to 255, then the device ids,
// then the version against 4. So version 5 with device ids (1, 0) is the wrong device and not a
// newer file, while version 0 with foreign ids is corrupt.
TEST(ProgramFileTest, HeaderDecidesTheResult) {
    struct Case {
        const char* name;
        Bytes image;
        int32_t expected;
    };
    // The short header has 11 bytes, one too few. The PNG and text images have 16 and 13, enough
    // for a header, so it is their first word that gets them refused. Version 3 wins over the
    // broken record after it, because an older file is reported without its records being judged.
    const Case cases[] = {
        {"header only", Header(), kProgramFileOK},
        {"version 3", Header(3), kProgramFileOlder},
        {"version 5", Header(5), kProgramFileNewer},
        {"device ids (1, 0)", Header(4, 1, 0), kProgramFileWrongDevice},
        {"device ids (0, 1)", Header(4, 0, 1), kProgramFileWrongDevice},
        {"device ids (1, 0), version 5", Header(5, 1, 0), kProgramFileWrongDevice},
        {"empty file", Bytes(), kProgramFileCorrupt},
        {"short header", Bytes(11, 0), kProgramFileCorrupt},
        {"version 3 before a corrupt record", Concat(Header(3), {1, 2, 3}), kProgramFileOlder},
        // Only a first word from 1 to 255 is a version: anything else is no
        // program file, whatever the words after it.
        {"version 1 of another device", Header(1, 2, 3), kProgramFileWrongDevice},
        {"version 255", Header(255), kProgramFileNewer},
        {"version 256", Header(256), kProgramFileCorrupt},
        {"version 0", Header(0), kProgramFileCorrupt},
        {"version 0 of another device", Header(0, 7, 0), kProgramFileCorrupt},
        {"a PNG file",
         {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'},
         kProgramFileCorrupt},
        {"a text file",
         {'H', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},
         kProgramFileCorrupt},
    };
    for (const Case& c : cases) {
        // A new list for each case, so the check for an empty one cannot be upset by an earlier
        // case.
        std::vector<ProgramFileRecord> records;
        EXPECT_EQ(ReadImage(c.image, records), c.expected) << c.name;
        EXPECT_TRUE(records.empty()) << c.name;
    }
}

// One record for parameter 5 (one byte), changed at a byte offset.
Bytes Record5With(size_t offset, uint8_t byte) {
    // Offsets into the 25-byte record: 0 record length, 4 reserved word, 8 id, 12 block length, 16
    // version of the value, 20 tag, 24 the value byte. The words are lowest byte first, so
    // changing the byte at a word's offset sets a small number.
    Bytes record = RecordOf(5, BytesValue({0x0C}));
    record[offset] = byte;
    return record;
}

TEST(ProgramFileTest, CorruptRecordsAreRefused) {
    const Bytes good = RecordOf(5, BytesValue({0x0C}));
    Bytes trailing = good; // whole record, two bytes after its value
    // 25 + 2 = 27 covers the two extra bytes, while the block length stays 13. The reader must
    // take the value's width from the block and step to the next record by the record length.
    trailing[0] = 27;
    trailing.push_back(0x7F);
    trailing.push_back(0x7F);

    struct Case {
        const char* name;
        Bytes record;
        int32_t expected;
    };
    // Each bad case breaks one rule of a record that is otherwise good. Length 20 is less than the
    // 24-byte head, and 26 is one more than the file holds. Block length 14 from offset 12 ends at
    // 26, past the record's 25, and 12 leaves no byte for the value. The huge length is
    // 0xFFFFFFF0, which is -16 as a signed number and would pass a signed comparison with the
    // bytes left.
    const Case cases[] = {
        {"good", good, kProgramFileOK},
        {"bytes after the value are ignored", trailing, kProgramFileOK},
        {"reserved word 1", Record5With(4, 1), kProgramFileCorrupt},
        {"length 20", Record5With(0, 20), kProgramFileCorrupt},
        {"length 3", Record5With(0, 3), kProgramFileCorrupt},
        {"length 0", Record5With(0, 0), kProgramFileCorrupt},
        {"length beyond the file", Record5With(0, 26), kProgramFileCorrupt},
        {"huge length", Concat({0xF0, 0xFF, 0xFF, 0xFF}, Bytes(good.begin() + 4, good.end())),
         kProgramFileCorrupt},
        {"block length beyond the record", Record5With(12, 14), kProgramFileCorrupt},
        {"12-byte value block", Record5With(12, 12), kProgramFileCorrupt},
        {"value record version 0", Record5With(16, 0), kProgramFileCorrupt},
        {"value record version 2", Record5With(16, 2), kProgramFileCorrupt},
        {"tag 3 instead of 14", Record5With(20, 3), kProgramFileCorrupt},
        {"tag 15 instead of 14", Record5With(20, 15), kProgramFileCorrupt},
        {"two bytes for a one-byte parameter", RecordOf(5, BytesValue({0, 1})), kProgramFileCorrupt},
        {"one byte for the program name", RecordOf(0, BytesValue({0x41})), kProgramFileCorrupt},
        {"empty value", RecordOf(5, Variant()), kProgramFileCorrupt},
        {"integer value", RecordOf(5, Variant::FromInt32(12)), kProgramFileCorrupt},
        {"truncated record", Bytes(good.begin(), good.end() - 1), kProgramFileCorrupt},
        {"one byte of a length", {0x19}, kProgramFileCorrupt},
        {"three bytes of a length", {0x19, 0, 0}, kProgramFileCorrupt},
    };
    for (const Case& c : cases) {
        std::vector<ProgramFileRecord> records;
        EXPECT_EQ(ReadImage(Concat(Header(), c.record), records), c.expected) << c.name;
        // A refused record must not reach the list, so the count is checked along with the result.
        EXPECT_EQ(records.size(), c.expected == kProgramFileOK ? 1u : 0u) << c.name;
    }
}

// Earlier editors stored bytes the controller cannot carry (a pasted name
// keeps the low 8 bits of each character, an offset pushes a number past 127).
// Such files open, with those bytes made carriable.
TEST(ProgramFileTest, BytesTheControllerCannotCarryAreCorrected) {
    struct Case {
        const char* name;
        int32_t id;
        Bytes stored;
        Bytes loaded;
    };
    // Bytes above 127 in a name become '?', one for one, so the name keeps its 16 bytes and the
    // letters around them stay in place.
    Bytes name = {'C', 'a', 'f', 0xE9, ' ', 'M', 0xFC, 'n', 'c', 'h', 'e', 'n', 0, 0, 0, 0};
    Bytes nameLoaded = {'C', 'a', 'f', '?', ' ', 'M', '?', 'n', 'c', 'h', 'e', 'n', 0, 0, 0, 0};
    Bytes knob = {'K', 'N', 'O', 'B', ' ', 0xB2, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 0xFF};
    Bytes knobLoaded = {'K', 'N', 'O', 'B', ' ', '?', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '?'};
    // In numbers a byte above 127 is lowered to 127 and its neighbours are kept: 0x81 (129) loads
    // as 0x7F, and only the middle byte of the step note changes.
    const Case cases[] = {
        {"program name", 0, name, nameLoaded},
        {"knob 2's name", 160, knob, knobLoaded},
        {"knob 8's name", 190, knob, knobLoaded},
        {"a swing of 127 stored with its offset", 12, {0x81}, {0x7F}},
        {"the tempo", 14, {0x80, 0x78}, {0x7F, 0x78}},
        {"a step note", 197, {0x3C, 0xFF, 0x10}, {0x3C, 0x7F, 0x10}},
        {"the last drum step", 1732, {0x80}, {0x7F}},
    };
    for (const Case& c : cases) {
        const Bytes image = Concat(Header(), RecordOf(c.id, Value(c.stored)));
        std::vector<ProgramFileRecord> records;
        // A failed ASSERT ends the whole test, so the cases after it and the refused ones below do
        // not run.
        ASSERT_EQ(ReadImage(image, records), kProgramFileOK) << c.name;
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0].id, c.id) << c.name;
        EXPECT_EQ(records[0].value, Value(c.loaded)) << c.name;
        EXPECT_TRUE(DeviceParamTable::IsDeviceValue(c.id, records[0].value)) << c.name;
    }
    // Only values of the right kind, width and record form are corrected.
    const Case refused[] = {
        {"a wide name with a high byte", 0, Bytes(17, 0xE9), {}},
        {"two bytes with a high byte for a one-byte parameter", 12, {0x81, 0x01}, {}},
    };
    // The high bytes alone would be corrected; the widths are what refuse these, 17 bytes for a
    // 16-byte name and 2 for a one-byte parameter.
    for (const Case& c : refused) {
        const Bytes image = Concat(Header(), RecordOf(c.id, Value(c.stored)));
        std::vector<ProgramFileRecord> records;
        EXPECT_EQ(ReadImage(image, records), kProgramFileCorrupt) << c.name;
    }
    // 0x81 would be corrected in a version 1 record, so the refusal can only come from the version
    // word.
    Bytes oldForm = RecordOf(5, BytesValue({0x81}));
    oldForm[16] = 0; // the value's record in version 0
    std::vector<ProgramFileRecord> records;
    EXPECT_EQ(ReadImage(Concat(Header(), oldForm), records), kProgramFileCorrupt);
}

TEST(ProgramFileTest, RecordsOutsideTheDeviceAreCheckedAndLeftOut) {
    Bytes image = Header();
    // 1733 is one past the last id, 1732. Its integer value would be corrupt for a parameter of
    // the device, but kind and width are not checked for ids outside it, nor for -1. The good
    // record comes last to show that reading goes on after the skipped ones.
    image = Concat(image, RecordOf(1733, Variant::FromInt32(99)));
    image = Concat(image, RecordOf(-1, BytesValue({0xFF, 0xFF})));
    image = Concat(image, RecordOf(1732, BytesValue({0x7F})));
    std::vector<ProgramFileRecord> records;
    ASSERT_EQ(ReadImage(image, records), kProgramFileOK);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 1732);

    // A record outside the device must still be whole.
    Bytes broken = RecordOf(1733, Variant::FromInt32(99));
    // Offset 4 is the reserved word, which must be 0 even in a record that would be left out.
    broken[4] = 1;
    EXPECT_EQ(ReadImage(Concat(Header(), broken), records), kProgramFileCorrupt);
}

TEST(ProgramFileTest, ACorruptTenthRecordLeavesNothing) {
    Bytes image = Header();
    // Nine good one-byte records, ids 1 to 9, come before the broken one, so the reader has
    // something to drop. The good record after it must not be picked up either.
    for (int32_t id = 0; id < 9; ++id)
        image = Concat(image, RecordOf(id + 1, BytesValue({1})));
    image = Concat(image, Record5With(4, 1));
    image = Concat(image, RecordOf(20, BytesValue({1})));
    std::vector<ProgramFileRecord> records;
    EXPECT_EQ(ReadImage(image, records), kProgramFileCorrupt);
    EXPECT_TRUE(records.empty());
}

TEST(ProgramFileTest, WidthsAreTakenFromTheOffsetToTheFirstId) {
    // With 100 as the first id, 105 - 100 = 5 selects a one-byte parameter, and the record keeps
    // its stored id 105. Id 5 now lies below the range, so its two bytes are left out instead of
    // being corrupt.
    const Bytes image =
        Concat(Concat(Header(), RecordOf(105, BytesValue({0x0C}))), RecordOf(5, BytesValue({1, 2})));
    std::vector<ProgramFileRecord> records;
    ASSERT_EQ(ProgramFile::Read(image.data(), image.size(), 100, records), kProgramFileOK);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].id, 105);

    // 100 - 100 = 0 is the program name, which needs 16 bytes, so a single byte is refused.
    const Bytes name = Concat(Header(), RecordOf(100, BytesValue({0x0C})));
    EXPECT_EQ(ProgramFile::Read(name.data(), name.size(), 100, records), kProgramFileCorrupt);
}

} // namespace
} // namespace TQ
