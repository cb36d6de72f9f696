/*
 * Exercises a tagged value type: its conversions, raw data access, copying, packed lists,
 * serialized records, equality and ordering. Expected bytes are put together by hand with Put32
 * and Record, then compared with what DataOf and SerializeOf take out of a value, so the format is
 * checked against literal numbers and not against its own writer. A list's data is a run of the
 * same records, which is why list and record tests share these helpers. Larger rule sets sit in
 * tables whose loops set a trace, so a failure names its row. The file-level arrays are only read,
 * so the tests do not depend on their order.
 */
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/Variant.h"
#include "TQFramework/Utilities/Storage/VariantEx.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Bytes = std::vector<uint8_t>;

// Shifting fixes the order at least significant byte first whatever the host uses: 0x0102 is
// appended as 02 01 00 00.
void Put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A record as the bytes of its fields: length, version, tag, then data.
Bytes Record(uint32_t length, uint32_t version, uint32_t tag, std::initializer_list<uint8_t> data = {}) {
    // The length is taken as given and not worked out from the data, so a test can build a record
    // that lies about its size. An honest length counts the 12 header bytes too: four data bytes
    // make 16.
    Bytes out;
    Put32(out, length);
    Put32(out, version);
    Put32(out, tag);
    out.insert(out.end(), data);
    return out;
}

// Copies the bytes out, so the result outlives later changes to the value. A null data pointer
// turns into an empty vector, so this helper alone cannot tell an empty value from an empty list;
// tests that care check the tag as well.
Bytes DataOf(const Variant& v) {
    uint32_t size = 0;
    const uint8_t* data = v.GetDataConst(size);
    return data ? Bytes(data, data + size) : Bytes();
}

// Starts from a fresh vector, so the result holds the record of this one value and nothing else.
Bytes SerializeOf(const Variant& v) {
    Bytes out;
    v.Serialize(out);
    return out;
}

// SetArray packs the elements into the list's own buffer as records, so the temporary vector may
// go away on return.
Variant ListOf(std::initializer_list<Variant> items) {
    const std::vector<Variant> values(items);
    Variant list;
    list.SetArray(values.data(), static_cast<uint32_t>(values.size()));
    return list;
}

// ---------------------------------------------------------------------------
// Conversions

struct ConversionRow {
    const char* name;
    Variant value;
    // From here on, one expected result per getter, in the order in which the test calls them. A
    // new getter needs a field here, a value in every row and a check in the loop.
    bool b;
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    float f;
    double d;
};

// Read least significant byte first this is 0x1234, or 4660.
const uint8_t kWord[] = {0x34, 0x12};
// Read as a 32-bit word this is 0x80000001, with the high bit set so that signed and unsigned
// readings differ. Static storage matters: rows and copies that borrow this buffer keep pointing
// at it after the function that made them returns.
uint8_t kBorrowed[] = {0x01, 0x00, 0x00, 0x80};

// Besides numbers, the rows fix what other kinds give: text yields its length without the
// terminator, so "abc" is 3, and a list is true as a bool but 0 for every number, even when it has
// elements.
std::vector<ConversionRow> ConversionRows() {
    Variant borrowed;
    borrowed.SetBorrowedBuffer(kBorrowed, 4);
    Variant emptyBytes;
    emptyBytes.SetBytes(nullptr, 0);
    // This is -1 seen as 64 unsigned bits, so the rows write -2 as all - 1 and -3 as all - 2.
    const uint64_t all = std::numeric_limits<uint64_t>::max();
    // Integers are cut to the target's low bits: 40000 is 0x9C40, so the 8-bit getters give 0x40
    // and int16 gives 40000 - 65536 = -25536. Floating values round first, halves away from zero,
    // and are then cut: -2.5 becomes -3, which is 253 as uint8. The borrowed word reaches float
    // through its signed reading but double through its unsigned one, hence the opposite signs in
    // that row.
    return {
        {"empty", Variant(), false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"bool true", Variant::FromBool(true), true, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
        {"int8 -1 widens signed, unsigned 16 keeps the byte", Variant::FromInt8(-1), true, -1, 255, -1, 255,
         -1, 0xFFFFFFFFu, -1, all, -1, -1},
        {"uint8 200", Variant::FromUInt8(200), true, -56, 200, 200, 200, 200, 200, 200, 200, 200, 200},
        {"int16 -2", Variant::FromInt16(-2), true, -2, 254, -2, 65534, -2, 0xFFFFFFFEu, -2, all - 1, -2, -2},
        {"uint16 40000", Variant::FromUInt16(40000), true, 0x40, 0x40, -25536, 40000, 40000, 40000, 40000,
         40000, 40000, 40000},
        {"int32 -3", Variant::FromInt32(-3), true, -3, 253, -3, 65533, -3, 0xFFFFFFFDu, -3, all - 2, -3, -3},
        {"uint32 high bit", Variant::FromUInt32(0x80000001u), true, 1, 1, 1, 1, INT32_MIN + 1, 0x80000001u,
         0x80000001LL, 0x80000001ULL, 2147483649.0f, 2147483649.0},
        {"int64 -1", Variant::FromInt64(-1), true, -1, 255, -1, 65535, -1, 0xFFFFFFFFu, -1, all, -1, -1},
        {"uint64 above 32 bits", Variant::FromUInt64(0x100000002ULL), true, 2, 2, 2, 2, 2, 2, 0x100000002LL,
         0x100000002ULL, 4294967298.0f, 4294967298.0},
        {"float 2.5 rounds up", Variant::FromFloat(2.5f), true, 3, 3, 3, 3, 3, 3, 3, 3, 2.5f, 2.5},
        {"float -2.5 rounds down", Variant::FromFloat(-2.5f), true, -3, 253, -3, 65533, -3, 0xFFFFFFFDu, -3,
         all - 2, -2.5f, -2.5},
        {"double 2.4", Variant::FromDouble(2.4), true, 2, 2, 2, 2, 2, 2, 2, 2, 2.4f, 2.4},
        {"double -0.5 is half away from zero", Variant::FromDouble(-0.5), true, -1, 255, -1, 65535, -1,
         0xFFFFFFFFu, -1, all, -0.5f, -0.5},
        {"bytes read their first word", Variant::FromBytes(kWord, 2), true, 0x34, 0x34, 0x1234, 0x1234,
         0x1234, 0x1234, 0x1234, 0x1234, 4660, 4660},
        {"empty bytes", emptyBytes, false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"borrowed buffer", borrowed, true, 1, 1, 1, 1, INT32_MIN + 1, 0x80000001u, 0x80000001LL,
         0x80000001ULL, static_cast<float>(INT32_MIN + 1), 2147483649.0},
        {"text converts to its length", Variant::FromString("abc"), true, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3},
        {"empty text", Variant::FromString(""), false, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"list", ListOf({Variant::FromInt32(1), Variant::FromInt32(2)}), true, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
}

TEST(Variant, GettersFollowTheConversionTable) {
    for (const ConversionRow& row : ConversionRows()) {
        SCOPED_TRACE(row.name);
        const Variant& v = row.value;
        EXPECT_EQ(v.GetBool(), row.b);
        EXPECT_EQ(v.GetInt8(), row.i8);
        EXPECT_EQ(v.GetUInt8(), row.u8);
        EXPECT_EQ(v.GetInt16(), row.i16);
        EXPECT_EQ(v.GetUInt16(), row.u16);
        EXPECT_EQ(v.GetInt32(), row.i32);
        EXPECT_EQ(v.GetUInt32(), row.u32);
        EXPECT_EQ(v.GetInt64(), row.i64);
        EXPECT_EQ(v.GetUInt64(), row.u64);
        // The tolerant comparison is needed because a float has 24 significant bits: 2147483649
        // cannot be held exactly and is rounded to 2147483648.
        EXPECT_FLOAT_EQ(v.GetFloat(), row.f);
        EXPECT_DOUBLE_EQ(v.GetDouble(), row.d);
    }
}

// In C++ a plain cast of a floating value that does not fit the integer type is undefined, so the
// getters must test the range first. Values too large or too small stop at the nearest limit and
// NaN gives 0.
TEST(Variant, OutOfRangeFloatingValuesConvertWithoutUndefinedBehaviour) {
    EXPECT_EQ(Variant::FromDouble(1e300).GetInt64(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(Variant::FromDouble(-1e300).GetInt64(), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(Variant::FromDouble(1e300).GetUInt64(), std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(Variant::FromDouble(std::nan("")).GetInt32(), 0);
    // In range for uint32 though above the int32 maximum, so it must not be clamped to 2147483647.
    // The float holds 3000000000 exactly.
    EXPECT_EQ(Variant::FromFloat(3e9f).GetUInt32(), 3000000000u);
}

TEST(Variant, ScalarDataIsItsNaturalWidthAndWritable) {
    // The two distinct bytes show both the width and the order: the low byte 02 comes first.
    Variant v = Variant::FromInt16(0x0102);
    EXPECT_EQ(DataOf(v), (Bytes{0x02, 0x01}));
    uint32_t size = 0;
    uint8_t* data = v.GetData(size);
    ASSERT_EQ(size, 2u);
    // GetData hands out the value's own storage and not a copy, so changing the low byte turns
    // 0x0102 into 0x0103 for the next getter.
    data[0] = 0x03;
    EXPECT_EQ(v.GetInt16(), 0x0103);

    Variant readOnly;
    // Writable access is refused for a read-only buffer, with a null pointer and a size of 0,
    // while const access still reaches its bytes.
    readOnly.SetBorrowedConstBuffer(kWord, 2);
    EXPECT_EQ(readOnly.GetData(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(DataOf(readOnly), (Bytes{0x34, 0x12}));
    // A list's packed records can be read through GetDataConst, but GetData gives no writable
    // pointer to them.
    Variant list = ListOf({Variant::FromBool(true)});
    EXPECT_EQ(list.GetData(size), nullptr);
    Variant empty;
    EXPECT_EQ(empty.GetDataConst(size), nullptr);
    EXPECT_EQ(size, 0u);
}

TEST(Variant, ByteBufferAccessorsCopyAndExposeTheBytes) {
    const uint8_t bytes[] = {0x10, 0x20, 0x7F};
    Variant v;
    EXPECT_EQ(v.SetBytes(bytes, 3), Variant::TagBytes);
    EXPECT_EQ(v.GetTag(), Variant::TagBytes);
    EXPECT_EQ(v.GetByteCount(), 3u);
    uint32_t size = 0;
    const uint8_t* data = v.GetDataConst(size);
    ASSERT_EQ(size, 3u);
    // A different address shows that SetBytes took a copy, so the caller's array need not outlive
    // the value.
    EXPECT_NE(data, bytes);
    EXPECT_EQ(Bytes(data, data + 3), Bytes(bytes, bytes + 3));
    EXPECT_EQ(v.GetData(size)[2], 0x7F);
}

TEST(Variant, BytesRewrittenInPlaceArriveWhole) {
    // Every size a rewrite moves by pieces, and a few above; the new bytes
    // come from elsewhere and from the value's own buffer.
    for (uint32_t n = 1; n <= 20; ++n) {
        SCOPED_TRACE(n);
        Bytes first(n), second(n);
        // The first pattern stays within 1 to 20 and the second starts at 0x80, so the two share
        // no byte value and a piece left unwritten shows up as an old byte.
        for (uint32_t i = 0; i < n; ++i) {
            first[i] = static_cast<uint8_t>(i + 1);
            second[i] = static_cast<uint8_t>(0x80 + i);
        }
        Variant v;
        ASSERT_EQ(v.SetBytes(first.data(), n), Variant::TagBytes);
        uint32_t size = 0;
        // Kept to compare addresses after the second write; a rewrite of the same size must not
        // move the buffer, which a pointer taken earlier would notice.
        const uint8_t* storage = v.GetDataConst(size);
        EXPECT_EQ(v.SetBytes(second.data(), n), Variant::TagBytes);
        EXPECT_EQ(v.GetDataConst(size), storage) << "the buffer of the same size is reused";
        EXPECT_EQ(DataOf(v), second);
        // Source and destination are the same memory here, so the bytes must survive a write onto
        // themselves.
        EXPECT_EQ(v.SetBytes(v.GetDataConst(size), n), Variant::TagBytes);
        EXPECT_EQ(DataOf(v), second);
    }
}

TEST(Variant, TextHoldsItsTerminator) {
    Variant v;
    EXPECT_EQ(v.SetString("abc"), Variant::TagString);
    // Three letters and the terminating zero; the byte count includes it although the numeric
    // conversion of text does not.
    EXPECT_EQ(v.GetByteCount(), 4u);
    EXPECT_STREQ(v.GetString(), "abc");
    // A number is not formatted as text: asking for a string from another kind gives null, so
    // callers must check before using the pointer.
    EXPECT_EQ(Variant::FromInt32(1).GetString(), nullptr);
    // Setting a value from its own text reads it before the old text is freed.
    v.SetString(v.GetString() + 1);
    EXPECT_STREQ(v.GetString(), "bc");
}

// ---------------------------------------------------------------------------
// Copies

TEST(Variant, CopiesOwnDataAndBorrowBorrowedData) {
    Variant text = Variant::FromString("hello");
    // Text is owned, so the copy has its own buffer and keeps "hello" when the source is set to
    // something else.
    Variant copy(text);
    EXPECT_NE(copy.GetString(), text.GetString());
    EXPECT_TRUE(copy == text);
    text.SetString("other");
    EXPECT_STREQ(copy.GetString(), "hello");

    Variant borrowed;
    borrowed.SetBorrowedBuffer(kBorrowed, 4);
    // A copy of a borrowing value borrows the same address. The buffer therefore has to outlive
    // every copy, not just the value it was first given to.
    Variant alias;
    alias = borrowed;
    uint32_t size = 0;
    EXPECT_EQ(alias.GetDataConst(size), kBorrowed);

    Variant self = Variant::FromString("same");
    Variant& ref = self;
    // Assignment to itself must keep the text; releasing the old buffer before reading the source
    // would lose it.
    self = ref;
    EXPECT_STREQ(self.GetString(), "same");
}

// ---------------------------------------------------------------------------
// Packed lists

TEST(Variant, SetArrayWritesOneRecordPerElement) {
    const Variant list = ListOf({Variant::FromBool(true), Variant::FromInt32(7)});
    EXPECT_EQ(list.GetTag(), Variant::TagArray);
    // The bool record takes 12 + 1 = 13 bytes and the int32 record 12 + 4 = 16, together 29. The
    // list's byte count covers its elements' headers but not a header of its own.
    EXPECT_EQ(list.GetByteCount(), 29u);
    Bytes expected = Record(13, 1, 1, {0x01});
    const Bytes second = Record(16, 1, 6, {7, 0, 0, 0});
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(DataOf(list), expected);
    EXPECT_EQ(list.GetArrayCount(), 2u);
}

TEST(Variant, EmptyAndBorrowedElementsGetRecords) {
    // A list without elements is still a list: it keeps its tag, holds no bytes and counts 0,
    // which sets it apart from an empty value.
    Variant none;
    none.SetArray(nullptr, 0);
    EXPECT_EQ(none.GetTag(), Variant::TagArray);
    EXPECT_EQ(none.GetByteCount(), 0u);
    EXPECT_EQ(none.GetArrayCount(), 0u);

    Variant emptyBorrowed;
    emptyBorrowed.SetBorrowedBuffer(nullptr, 0);
    Variant borrowed;
    borrowed.SetBorrowedConstBuffer(kWord, 2);
    const Variant list = ListOf({Variant(), emptyBorrowed, borrowed});
    // An element without data still takes a full 12-byte header, so positions in the list are
    // kept. Borrowed elements are written with their own tags, 12 for writable and 13 for
    // read-only, followed by the bytes they point at.
    Bytes expected = Record(12, 1, 0);
    const Bytes second = Record(12, 1, 12);
    const Bytes third = Record(14, 1, 13, {0x34, 0x12});
    expected.insert(expected.end(), second.begin(), second.end());
    expected.insert(expected.end(), third.begin(), third.end());
    EXPECT_EQ(DataOf(list), expected);

    // Borrowed elements come back as owned copies of their bytes.
    Variant item;
    EXPECT_EQ(list.GetArrayItem(1, item), 0);
    EXPECT_EQ(item.GetTag(), Variant::TagBytes);
    EXPECT_EQ(item.GetByteCount(), 0u);
    EXPECT_EQ(list.GetArrayItem(2, item), 0);
    EXPECT_EQ(item.GetTag(), Variant::TagBytes);
    EXPECT_EQ(DataOf(item), (Bytes{0x34, 0x12}));
}

// The elements may lie apart in memory and are reached through pointers; the packed result must
// equal that of a contiguous array holding the same values.
TEST(Variant, SetArrayOfPointersMatchesSetArray) {
    const Variant a = Variant::FromString("x");
    const Variant b = Variant::FromDouble(0.5);
    const Variant* pointers[] = {&a, &b};
    Variant byPointers;
    EXPECT_EQ(byPointers.SetArrayOfPointers(pointers, 2), Variant::TagArray);
    EXPECT_TRUE(byPointers == ListOf({a, b}));
}

TEST(Variant, ListMayHoldItself) {
    Variant v = Variant::FromInt32(5);
    // The value is both source and destination, so its record must be built before the old
    // contents are replaced.
    v.SetArray(&v, 1);
    EXPECT_EQ(v.GetArrayCount(), 1u);
    Variant item;
    EXPECT_EQ(v.GetArrayItem(0, item), 0);
    EXPECT_TRUE(item == Variant::FromInt32(5));

    // An element loaded into the list itself.
    Variant nested = ListOf({ListOf({Variant::FromInt8(1)}), Variant::FromInt8(2)});
    // The element's bytes lie in the buffer that loading it replaces, so they must be read before
    // that buffer goes. The count falls from 2 to 1 because the value is now the inner list.
    EXPECT_EQ(nested.GetArrayItem(0, nested), 0);
    EXPECT_EQ(nested.GetArrayCount(), 1u);
}

TEST(Variant, GetArrayItemReportsWhatDoesNotLoad) {
    const Variant list = ListOf({Variant::FromInt32(1), Variant::FromInt32(2)});
    // Starts with a value so the checks can show that a failed load clears the output and does not
    // leave the previous contents behind.
    Variant out = Variant::FromString("previous");
    EXPECT_EQ(list.GetArrayItem(2, out), -1);
    EXPECT_TRUE(out.IsEmpty());
    // A value that is not a list has no items, so even index 0 fails.
    EXPECT_EQ(Variant::FromInt32(3).GetArrayItem(0, out), -1);

    // The second element claims a data size that does not match its kind.
    Bytes data = Record(16, 1, 6, {1, 0, 0, 0});
    const Bytes bad = Record(15, 1, 6, {2, 0, 0});
    data.insert(data.end(), bad.begin(), bad.end());
    Variant broken;
    broken.SetArray(nullptr, 0);
    // Wraps both elements in a list record by hand, as SetArray could not produce the damaged one:
    // 12 + 16 + 15 = 43 bytes.
    Bytes whole = Record(12 + static_cast<uint32_t>(data.size()), 1, 16);
    whole.insert(whole.end(), data.begin(), data.end());
    // Loading a list does not check the data size of its elements. The bad one is still counted
    // and is only refused when it is asked for, so a count of 2 does not promise two loadable
    // items.
    ASSERT_EQ(broken.Deserialize(whole.data(), static_cast<uint32_t>(whole.size())), S_OK);
    EXPECT_EQ(broken.GetArrayCount(), 2u);
    EXPECT_EQ(broken.GetArrayItem(0, out), 0);
    EXPECT_EQ(out.GetInt32(), 1);
    EXPECT_EQ(broken.GetArrayItem(1, out), -1);
    EXPECT_TRUE(out.IsEmpty());
}

// ---------------------------------------------------------------------------
// Records

TEST(Variant, RecordsRoundTrip) {
    // The round trip ends in an equality check, which limits what can be listed: NaN is not equal
    // to itself, and a borrowed buffer comes back as owned bytes.
    const Variant values[] = {
        Variant(),
        Variant::FromBool(false),
        Variant::FromInt8(-7),
        Variant::FromUInt8(250),
        Variant::FromInt16(-300),
        Variant::FromUInt16(60000),
        Variant::FromInt32(-70000),
        Variant::FromUInt32(4000000000u),
        Variant::FromFloat(-1.25f),
        Variant::FromDouble(1e100),
        Variant::FromInt64(-5000000000LL),
        Variant::FromUInt64(0xFEDCBA9876543210ULL),
        Variant::FromBytes(kWord, 2),
        Variant::FromString("text"),
        ListOf({Variant::FromInt8(1), ListOf({Variant::FromString("deep")})}),
    };
    for (const Variant& v : values) {
        SCOPED_TRACE(v.GetTag());
        const Bytes record = SerializeOf(v);
        // Callers may size a buffer from GetRecordSize, so it must agree with what Serialize
        // writes, nested lists included.
        EXPECT_EQ(record.size(), v.GetRecordSize());
        Variant back;
        EXPECT_EQ(back.Deserialize(record.data(), static_cast<uint32_t>(record.size())), S_OK);
        EXPECT_TRUE(back == v);
        // The derived reader has to accept the same records and give an equal value.
        VariantEx backEx;
        EXPECT_EQ(backEx.Deserialize(record.data(), static_cast<uint32_t>(record.size())), S_OK);
        EXPECT_TRUE(backEx == v);
    }
}

TEST(Variant, ScalarsAreWrittenLittleEndian) {
    EXPECT_EQ(SerializeOf(Variant::FromInt32(-2)), Record(16, 1, 6, {0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(SerializeOf(Variant::FromUInt64(0x0102030405060708ULL)),
              Record(20, 1, 11, {8, 7, 6, 5, 4, 3, 2, 1}));
    // 1.0f has the bit pattern 0x3F800000, so its low zero bytes come first.
    EXPECT_EQ(SerializeOf(Variant::FromFloat(1.0f)), Record(16, 1, 8, {0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(SerializeOf(Variant::FromString("hi")), Record(15, 1, 15, {'h', 'i', 0}));
    // An int32 record needs 12 + 4 = 16 bytes, one more than this buffer has. Serialize then
    // reports 0 bytes written, so callers must test for 0.
    uint8_t small[15];
    EXPECT_EQ(Variant::FromInt32(1).Serialize(small, sizeof small), 0u);
    EXPECT_EQ(Variant::FromInt32(1).Serialize(small, 16 - 1), 0u);
}

// Result and outcome are separate columns because a failure code does not say what happened to the
// value: among the failing rows it may be kept, emptied or even loaded.
struct DeserializeRow {
    const char* name;
    Bytes bytes;
    HRESULT result;
    // What the value holds afterwards: "unchanged" (the int32 99 it held),
    // "empty", or the expected record of the loaded value.
    const char* outcome;
    Bytes loaded;
};

TEST(Variant, DeserializeChecksEveryField) {
    // Version 0 numbers its kinds differently: here 4 is a float, while version 1 writes a float
    // as 8. The bits are copied with memcpy and written by Put32 to get the same byte order as the
    // other fields.
    const Bytes floatRecord = [] {
        Bytes r = Record(16, 0, 4);
        const float f = 1.5f;
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Put32(r, bits);
        return r;
    }();
    // Faults seen in the header leave the old value alone; a data length that does not fit the
    // kind is found after the old value is gone, so the value ends up empty. Borrowed kinds load
    // as owned bytes but still return E_FAIL. Version-0 rows also show the renumbering, for
    // example 2 to 6 for int32 and 9 to 15 for text, and the loaded value is written back as
    // version 1.
    const DeserializeRow rows[] = {
        {"shorter than a header", Bytes{12, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0}, E_FAIL, "unchanged", {}},
        {"record longer than the bytes", Record(17, 1, 6, {1, 2, 3, 4}), E_FAIL, "unchanged", {}},
        {"record length below the header", Record(11, 1, 0), E_FAIL, "unchanged", {}},
        {"unknown version", Record(16, 2, 6, {1, 0, 0, 0}), E_FAIL, "unchanged", {}},
        {"tag above 16", Record(12, 1, 17), E_FAIL, "unchanged", {}},
        {"version-0 code outside the table", Record(16, 0, 11, {1, 0, 0, 0}), E_FAIL, "unchanged", {}},
        {"bare record of a scalar", Record(12, 1, 6), E_FAIL, "unchanged", {}},
        {"empty value with data", Record(13, 1, 0, {1}), E_FAIL, "unchanged", {}},
        {"bare empty record", Record(12, 1, 0), S_OK, "empty", {}},
        {"bare list record", Record(12, 1, 16), S_OK, "loaded", Record(12, 1, 16)},
        {"wrong length for a 32-bit kind", Record(13, 1, 6, {1}), E_FAIL, "empty", {}},
        {"wrong length for a byte kind", Record(14, 1, 3, {1, 2}), E_FAIL, "empty", {}},
        {"version-0 float", floatRecord, S_OK, "loaded", SerializeOf(Variant::FromFloat(1.5f))},
        {"version-0 int32", Record(16, 0, 2, {5, 0, 0, 0}), S_OK, "loaded", Record(16, 1, 6, {5, 0, 0, 0})},
        {"version-0 text", Record(15, 0, 9, {'o', 'k', 0}), S_OK, "loaded", Record(15, 1, 15, {'o', 'k', 0})},
        {"text without terminator gains one", Record(14, 1, 15, {'a', 'b'}), S_OK, "loaded",
         Record(15, 1, 15, {'a', 'b', 0})},
        {"text ends at its first zero", Record(15, 1, 15, {'a', 0, 'b'}), S_OK, "loaded",
         Record(14, 1, 15, {'a', 0})},
        {"borrowed buffer becomes an owned copy", Record(14, 1, 12, {9, 8}), E_FAIL, "loaded",
         Record(14, 1, 14, {9, 8})},
        {"borrowed read-only buffer becomes an owned copy", Record(13, 0, 7, {9}), E_FAIL, "loaded",
         Record(13, 1, 14, {9})},
        {"bytes after the record are ignored",
         [] {
             // The record says 13 bytes and the input has 14; the stated length decides where
             // reading stops.
             Bytes r = Record(13, 1, 1, {1});
             r.push_back(0xEE);
             return r;
         }(),
         S_OK, "loaded", Record(13, 1, 1, {1})},
    };
    for (const DeserializeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts from a known value that is not empty, so "unchanged" and "empty" can be
        // told apart.
        Variant v = Variant::FromInt32(99);
        EXPECT_EQ(v.Deserialize(row.bytes.data(), static_cast<uint32_t>(row.bytes.size())), row.result);
        // A std::string makes the tests below compare characters; comparing the const char
        // pointers would compare addresses. Any other word than the first two counts as "loaded".
        const std::string outcome = row.outcome;
        if (outcome == "unchanged")
            EXPECT_TRUE(v == Variant::FromInt32(99));
        else if (outcome == "empty")
            EXPECT_TRUE(v.IsEmpty());
        else
            EXPECT_EQ(SerializeOf(v), row.loaded);
    }
    Variant v;
    // A null pointer must be refused whatever size comes with it.
    EXPECT_EQ(v.Deserialize(nullptr, 40), E_FAIL);
}

TEST(Variant, BorrowedRecordNeverPointsIntoTheInput) {
    Bytes record = Record(14, 1, 12, {1, 2});
    Variant v;
    // The return value is not checked because this kind loads and still reports E_FAIL, as the
    // table above shows.
    v.Deserialize(record.data(), static_cast<uint32_t>(record.size()));
    uint32_t size = 0;
    const uint8_t* data = v.GetDataConst(size);
    EXPECT_TRUE(data < record.data() || data >= record.data() + record.size());
    // Overwrites the input in place. A value still pointing into it would now read 0, not the
    // 0x0201 made from bytes 1 and 2.
    record.assign(record.size(), 0);
    EXPECT_EQ(v.GetUInt16(), 0x0201);
}

// ---------------------------------------------------------------------------
// Equality and order

TEST(Variant, EqualityComparesKindAndValue) {
    EXPECT_TRUE(Variant() == Variant());
    EXPECT_TRUE(Variant::FromString("ab") == Variant::FromString("ab"));
    EXPECT_FALSE(Variant::FromString("ab") == Variant::FromString("ac"));
    // The kind is part of equality, so the same number in two integer types is unequal, unlike in
    // the ordering below.
    EXPECT_FALSE(Variant::FromInt32(1) == Variant::FromUInt32(1));
    EXPECT_FALSE(Variant::FromDouble(std::nan("")) == Variant::FromDouble(std::nan("")));
    EXPECT_TRUE(Variant::FromFloat(0.0f) == Variant::FromFloat(-0.0f));

    // Borrowed buffers are equal when they point at the same memory: two arrays with the same
    // contents differ. Owned bytes are compared by content instead.
    uint8_t first[] = {1, 2};
    uint8_t second[] = {1, 2};
    Variant a, b, c;
    a.SetBorrowedBuffer(first, 2);
    b.SetBorrowedBuffer(second, 2);
    c.SetBorrowedBuffer(first, 2);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a == c);
    EXPECT_TRUE(Variant::FromBytes(first, 2) == Variant::FromBytes(second, 2));
}

// The array's comparison rests on the value's own equality, so int32 1 against uint32 1 at the
// same index makes the arrays differ.
TEST(Variant, ArraysOfValuesCompareElementByElement) {
    Array<Variant> a, b;
    EXPECT_TRUE(a == b);
    a.InsertAt(0, Variant::FromString("x"));
    EXPECT_FALSE(a == b);
    b.InsertAt(0, Variant::FromString("x"));
    EXPECT_TRUE(a == b);
    a.InsertAt(1, Variant::FromInt32(1));
    b.InsertAt(1, Variant::FromUInt32(1));
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
}

// Both directions are stated because two false flags mean the values are equivalent, which one
// comparison could not show.
struct OrderRow {
    const char* name;
    Variant a;
    Variant b;
    bool aBeforeB;
    bool bBeforeA;
};

TEST(Variant, OrderFollowsTheKeyRules) {
    const uint8_t two[] = {0xFF, 0xFF};
    const uint8_t low[] = {0x00, 0x01};
    Variant shortBuffer = Variant::FromBytes(two, 2);
    // Equivalent is weaker than equal: int32 5 and double 5.0 are unequal by kind, yet neither
    // comes before the other, so a container sorted by this order would treat them as one key. For
    // text and buffers size decides before content, so "zz" precedes "aaa". With equal sizes bytes
    // compare unsigned and text signed: 0xC3 is -61 and precedes 'a', which is 97. A uint64 meets
    // a float after rounding, so 2 precedes 2.6, taken as 3.
    const OrderRow rows[] = {
        {"empty before anything", Variant(), Variant::FromInt8(-100), true, false},
        {"empty before empty text", Variant(), Variant::FromString(""), true, false},
        {"empty is not before empty", Variant(), Variant(), false, false},
        {"int64 -1 before uint32 0", Variant::FromInt64(-1), Variant::FromUInt32(0), true, false},
        {"int32 5 and double 5.0 are equivalent", Variant::FromInt32(5), Variant::FromDouble(5.0), false,
         false},
        {"narrow kinds by their double value", Variant::FromUInt8(200), Variant::FromInt16(300), true, false},
        {"2-byte buffer before a scalar's 8 bytes", shortBuffer, Variant::FromInt32(0), true, false},
        {"list [1,2] before [1,3]", ListOf({Variant::FromInt32(1), Variant::FromInt32(2)}),
         ListOf({Variant::FromInt32(1), Variant::FromInt32(3)}), true, false},
        {"list [1,2] before [1,2,0]", ListOf({Variant::FromInt32(1), Variant::FromInt32(2)}),
         ListOf({Variant::FromInt32(1), Variant::FromInt32(2), Variant::FromInt32(0)}), true, false},
        {"list elements of different kinds by the mixed rules", ListOf({Variant::FromInt64(-1)}),
         ListOf({Variant::FromUInt64(0)}), true, false},
        {"bytes compare unsigned", Variant::FromBytes(low, 2), Variant::FromBytes(two, 2), true, false},
        {"text compares signed", Variant::FromString("\xC3"), Variant::FromString("a"), true, false},
        {"shorter text first", Variant::FromString("zz"), Variant::FromString("aaa"), true, false},
        {"uint64 above 2^63 after int64", Variant::FromInt64(5), Variant::FromUInt64(1ULL << 63), true,
         false},
        {"huge double after any uint64", Variant::FromUInt64(~0ULL), Variant::FromDouble(1e30), true, false},
        {"very negative double before any int64", Variant::FromDouble(-1e30), Variant::FromInt64(INT64_MIN),
         true, false},
        {"negative double against int64 by value", Variant::FromDouble(-3.0), Variant::FromInt64(-2), true,
         false},
        {"uint64 against float by rounded value", Variant::FromUInt64(2), Variant::FromFloat(2.6f), true,
         false},
        {"uint32 against int64 by double", Variant::FromUInt32(7), Variant::FromInt64(8), true, false},
        {"unsigned bytes", Variant::FromUInt8(1), Variant::FromUInt8(255), true, false},
        {"signed bytes", Variant::FromInt8(-1), Variant::FromInt8(1), true, false},
        {"float against float", Variant::FromFloat(-1.5f), Variant::FromFloat(0.5f), true, false},
    };
    for (const OrderRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.a < row.b, row.aBeforeB);
        EXPECT_EQ(row.b < row.a, row.bBeforeA);
    }
}

TEST(Variant, DeeplyNestedListsCompareWithoutExhaustingTheStack) {
    Variant a = Variant::FromInt32(1);
    Variant b = Variant::FromInt32(2);
    for (int i = 0; i < 200; ++i) {
        // Each pass wraps the value in a one-element list of itself. The two differ only in the
        // innermost int32, so the comparison has to get through all 200 levels to find the answer.
        a.SetArray(&a, 1);
        b.SetArray(&b, 1);
    }
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
}

} // namespace
} // namespace TQ
