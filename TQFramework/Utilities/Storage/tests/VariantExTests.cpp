/*
 * Checks a value type that extends Variant in three ways: it reads numbers and truth values out of
 * text, renders any tested kind as text, and keeps text and bytes in a reference-counted buffer
 * that callers can fetch. Values are built through Variant's factories and wrapped, or set
 * directly, and then read back. Buffers are not shared between values: copying a value or setting
 * it from a buffer makes a private copy, so later changes to the source do not show.
 */
#include "TQFramework/Utilities/Storage/VariantEx.h"

#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The vector ends with this call, so the list is usable afterwards only because it holds values of
// its own. An empty list is passed on with a count of 0.
Variant ListOfValues(std::initializer_list<Variant> items) {
    const std::vector<Variant> values(items);
    Variant list;
    list.SetArray(values.data(), static_cast<uint32_t>(values.size()));
    return list;
}

VariantEx Text(const char* text) {
    VariantEx v;
    v.SetString(text);
    return v;
}

// For the text "abc" Variant returns its length, 3, while VariantEx parses it and finds no number.
// As a truth value only the whole word "true" counts, in either case; "1" and a trailing blank
// give false.
TEST(VariantEx, TextIsParsedWhereVariantCountsIt) {
    EXPECT_EQ(Variant::FromString("abc").GetInt32(), 3);
    EXPECT_EQ(Text("abc").GetInt32(), 0);
    EXPECT_TRUE(Text("True").GetBool());
    EXPECT_TRUE(Text("TRUE").GetBool());
    EXPECT_FALSE(Text("1").GetBool());
    EXPECT_FALSE(Text("True ").GetBool());
}

struct ParseRow {
    const char* text;
    int8_t i8;
    uint8_t u8;
    int16_t i16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    double d;
};

TEST(VariantEx, NumbersAreReadFromText) {
    // Leading blanks are skipped and reading stops at the first character that does not fit, so
    // "1.5e3" is 1 as an integer and 1500 as a double. Signed 32-bit and 64-bit results are capped
    // at their limits, whereas narrower ones keep the low bits: 300 - 256 = 44 in eight bits.
    const ParseRow rows[] = {
        {"  -42xyz", -42, 214, -42, -42, 0xFFFFFFD6u, -42, static_cast<uint64_t>(-42), -42},
        {"+7", 7, 7, 7, 7, 7, 7, 7, 7},
        {"300", 44, 44, 300, 300, 300, 300, 300, 300},
        {"99999999999", -1, 255, -1, std::numeric_limits<int32_t>::max(), 0x4876E7FFu, 99999999999LL,
         99999999999ULL, 99999999999.0},
        {"-99999999999999999999", 0, 0, 0, std::numeric_limits<int32_t>::min(), 0,
         std::numeric_limits<int64_t>::min(), 0x8000000000000000ULL, -1e20},
        {"1.5e3", 1, 1, 1, 1, 1, 1, 1, 1500},
        {"\t-0.25", 0, 0, 0, 0, 0, 0, 0, -0.25},
        {"abc", 0, 0, 0, 0, 0, 0, 0, 0},
        {"", 0, 0, 0, 0, 0, 0, 0, 0},
        {"- 5", 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(row.text);
        const VariantEx v = Text(row.text);
        EXPECT_EQ(v.GetInt8(), row.i8);
        EXPECT_EQ(v.GetUInt8(), row.u8);
        // The narrow types cut down the capped 32-bit value: 99999999999 is first limited to
        // 0x7FFFFFFF, whose low 16 bits are -1. The low bits of the full number, 0xE7FF, would
        // give -6145.
        EXPECT_EQ(v.GetInt16(), row.i16);
        EXPECT_EQ(v.GetInt32(), row.i32);
        // Taken from the low half of the 64-bit value, not capped: 99999999999 is 0x174876E7FF,
        // which leaves 0x4876E7FF.
        EXPECT_EQ(v.GetUInt32(), row.u32);
        EXPECT_EQ(v.GetInt64(), row.i64);
        // Negative text wraps around, and below the signed 64-bit range it stays at that minimum's
        // bits, 0x8000000000000000.
        EXPECT_EQ(v.GetUInt64(), row.u64);
        EXPECT_DOUBLE_EQ(v.GetDouble(), row.d);
        EXPECT_FLOAT_EQ(v.GetFloat(), static_cast<float>(row.d));
    }
}

TEST(VariantEx, OtherKindsConvertAsVariant) {
    const VariantEx v(Variant::FromFloat(-2.5f));
    // The fraction is not simply cut off, which would give -2.
    EXPECT_EQ(v.GetInt32(), -3);
    // The byte 0xFF is widened without its sign; extending the sign would give 65535.
    EXPECT_EQ(VariantEx(Variant::FromInt8(-1)).GetUInt16(), 255);
}

struct TextRow {
    const char* name;
    Variant value;
    const wchar_t* text;
};

TEST(VariantEx, ValuesRenderAsText) {
    // The hexadecimal part is padded to the width of the type, so 5 shows as 0x05 or 0x00000005,
    // but a negative int8 or int16 is first widened to 32 bits and shows eight digits. Items of a
    // list go on lines of their own, two blanks deeper per level.
    const TextRow rows[] = {
        {"empty", Variant(), L"<empty>"},
        {"true", Variant::FromBool(true), L"true"},
        {"false", Variant::FromBool(false), L"false"},
        {"int8 -1 as 32 bits", Variant::FromInt8(-1), L"-1 (0xFFFFFFFF)"},
        {"int8 5", Variant::FromInt8(5), L"5 (0x05)"},
        {"uint8", Variant::FromUInt8(200), L"200 (0xC8)"},
        {"int16", Variant::FromInt16(-2), L"-2 (0xFFFFFFFE)"},
        {"uint16", Variant::FromUInt16(40000), L"40000 (0x9C40)"},
        {"int32", Variant::FromInt32(5), L"5 (0x00000005)"},
        {"uint32", Variant::FromUInt32(4000000000u), L"4000000000 (0xEE6B2800)"},
        {"float", Variant::FromFloat(1.5f), L"1.500000"},
        {"double", Variant::FromDouble(-2.25), L"-2.250000"},
        {"int64", Variant::FromInt64(-1), L"-1 (0xFFFFFFFFFFFFFFFF)"},
        {"uint64 in hexadecimal only", Variant::FromUInt64(255), L"FF"},
        {"text", Variant::FromString("h\xC3\xA9llo"), L"h\u00E9llo"},
        {"empty list", ListOfValues({}), L"<empty array>"},
        {"flat list", ListOfValues({Variant::FromInt32(5), Variant::FromInt32(7)}),
         L"array(2):\n  [0] 5 (0x00000005)\n  [1] 7 (0x00000007)"},
        {"nested list",
         ListOfValues({Variant::FromInt32(5),
                       ListOfValues({Variant::FromString("x"), Variant::FromBool(true)}), Variant()}),
         L"array(3):\n  [0] 5 (0x00000005)\n  [1] array(2):\n    [0] x\n    [1] true\n  [2] <empty>"},
    };
    for (const TextRow& row : rows) {
        SCOPED_TRACE(row.name);
        const VariantEx v(row.value);
        // A depth of -1 renders exactly as ToString does.
        EXPECT_EQ(v.ValueToString(-1).ToStdWString(), row.text);
        EXPECT_EQ(v.ToString().ToStdWString(), row.text);
    }
}

TEST(VariantEx, BuffersRenderTheirAddress) {
    uint8_t bytes[2] = {};
    VariantEx v;
    v.SetBorrowedBuffer(bytes, 2);
    char expected[32];
    // The address differs from run to run, so the expected text is made here: uppercase
    // hexadecimal with no prefix or padding, and nothing of the contents.
    std::snprintf(expected, sizeof expected, "%llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(bytes)));
    EXPECT_EQ(v.ValueToString(-1).ToStdString(), expected);
}

TEST(VariantEx, IndentingStartsAtTheGivenDepth) {
    const VariantEx v(ListOfValues({Variant::FromBool(false)}));
    // Items are indented by two blanks times depth plus one: four at depth 1, six at depth 2. The
    // first line gets no indent, so a single value looks the same at any depth.
    EXPECT_EQ(v.ToStringIndented(1).ToStdWString(), L"array(1):\n    [0] false");
    EXPECT_EQ(v.ValueToString(2).ToStdWString(), L"array(1):\n      [0] false");
    EXPECT_EQ(VariantEx(Variant::FromInt32(1)).ToStringIndented(3).ToStdWString(), L"1 (0x00000001)");
}

TEST(VariantEx, DeepNestingIsCutShort) {
    Variant v = Variant::FromInt32(1);
    // Each round wraps the value in a list of one that replaces it, so SetArray has to take over
    // the old value before it drops it. The result is 300 levels deep, and rendering must end with
    // an ellipsis and not follow them all.
    for (int i = 0; i < 300; ++i)
        v.SetArray(&v, 1);
    const std::wstring text = VariantEx(v).ToString().ToStdWString();
    EXPECT_NE(text.find(L"array(1): ..."), std::wstring::npos);
}

TEST(VariantEx, OwnedDataLivesInItsOwnSharedBuffer) {
    const VariantEx text = Text("abc");
    const ConstRCPtr<LIBuffer>& buffer = text.GetBuffer();
    ASSERT_TRUE(buffer);
    // Three characters and the terminator. GetString points straight into this buffer, so the
    // pointer is good only as long as the buffer is.
    EXPECT_EQ(buffer->GetSize(), 4u);
    EXPECT_STREQ(buffer->GetBytes(), "abc");
    EXPECT_EQ(static_cast<const void*>(buffer->GetBytes()), static_cast<const void*>(text.GetString()));

    // Copies take buffers of their own.
    const VariantEx copy(text);
    EXPECT_NE(copy.GetBuffer().Get(), buffer.Get());
    EXPECT_TRUE(copy == text);
    const Variant plain(text);
    EXPECT_NE(plain.GetString(), text.GetString());
    const VariantEx back(plain);
    EXPECT_STREQ(back.GetString(), "abc");

    // Loaded bytes too.
    const uint8_t record[] = {14, 0, 0, 0, 1, 0, 0, 0, 14, 0, 0, 0, 0xAA, 0xBB};
    VariantEx bytes;
    EXPECT_EQ(bytes.Deserialize(record, sizeof record), S_OK);
    ASSERT_TRUE(bytes.GetBuffer());
    EXPECT_EQ(bytes.GetBuffer()->GetSize(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(bytes.GetBuffer()->GetBytes()[1]), 0xBB);

    VariantEx cleared(text);
    cleared.Clear();
    EXPECT_TRUE(cleared.IsEmpty());
}

TEST(VariantEx, GetBufferOfAValueWithoutOneThrows) {
    const VariantEx number(Variant::FromInt32(1));
    try {
        (void)number.GetBuffer();
        // Reached only if GetBuffer returns normally.
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        // rfind with position 0 can match only at the start, so this ties down the prefix and
        // leaves the rest of the message open.
        EXPECT_EQ(std::string(error.what()).rfind("Runtime Error : TQ::VariantEx::GetBuffer : ", 0), 0u)
            << error.what();
    }
    EXPECT_THROW((void)VariantEx(ListOfValues({})).GetBuffer(), std::runtime_error);
}

TEST(VariantEx, SetBufferKeepsAPrivateTerminatedCopy) {
    RCPtr<LIBuffer> source = LStringBuffer::Create(3, 0, true);
    // Copies the letters without a terminator. The value must add one, which is why its byte count
    // is 4 and not 3.
    std::memcpy(source->GetBytes(), "abc", 3);
    VariantEx v;
    EXPECT_EQ(v.SetBuffer(source), Variant::TagString);
    EXPECT_EQ(v.GetByteCount(), 4u);
    EXPECT_STREQ(v.GetString(), "abc");
    EXPECT_NE(v.GetBuffer().Get(), source.Get());
    source->GetBytes()[0] = 'z';
    EXPECT_STREQ(v.GetString(), "abc");
    EXPECT_EQ(v.ToString().ToStdString(), "abc");

    RCPtr<LIBuffer> terminated = LStringBuffer::Create(3, 0, true);
    // Here the third byte is the terminator already, so the count stays 3 and no second one is
    // added.
    std::memcpy(terminated->GetBytes(), "ok", 3);
    v.SetBuffer(terminated);
    EXPECT_EQ(v.GetByteCount(), 3u);
    EXPECT_STREQ(v.GetString(), "ok");

    // Its own buffer, and none at all.
    v.SetBuffer(v.GetBuffer());
    EXPECT_STREQ(v.GetString(), "ok");
    // A null buffer gives empty text, whose single byte is the terminator.
    v.SetBuffer(ConstRCPtr<LIBuffer>());
    EXPECT_EQ(v.GetByteCount(), 1u);
    EXPECT_STREQ(v.GetString(), "");
}

} // namespace
} // namespace TQ
