/*
 * Checks the conversions between UTF-8 bytes and wide text, from the test for one legal sequence
 * up to whole strings. The two directions treat bad input differently: encoding puts U+FFFD in
 * place of a bad unit and succeeds, while decoding stops at the first bad byte, reports E_FAIL and
 * keeps what came before. The static converters hand back a buffer that the tests wrap in a string
 * or compare with the member functions. System text has its own pair of functions, which lose no
 * byte. Several expectations need a wchar_t that holds a whole code point.
 */
#include "TQFramework/Utilities/Storage/Utf.h"

#include "TQFramework/Utilities/Storage/String.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The function judges one sequence whose length must match exactly, so the rows sit on both sides
// of each boundary: E0 A0 80 is the first legal three-byte form after E0, and E0 9F BF just below
// it is overlong.
TEST(UtfTest, LegalSequencesAreExactlyTheWellFormedOnes) {
    struct Row {
        std::vector<uint8_t> bytes;
        bool legal;
    };
    const Row rows[] = {
        {{0x41}, true},
        {{0x7F}, true},
        {{0x80}, false},
        {{0xC1}, false},
        {{0xF5}, false},
        {{0xC3, 0xA9}, true},
        {{0xC0, 0x80}, false},             // overlong zero
        {{0xC2, 0x7F}, false},             // trailing byte out of range
        {{0xC2, 0xC0}, false},             // trailing byte out of range
        {{0xDF, 0xBF}, true},              // U+07FF
        {{0xE0, 0x9F, 0xBF}, false},       // overlong
        {{0xE0, 0xA0, 0x80}, true},        // U+0800
        {{0xED, 0x9F, 0xBF}, true},        // U+D7FF
        {{0xED, 0xA0, 0x80}, false},       // surrogate
        {{0xEF, 0xBF, 0xBD}, true},        // U+FFFD
        {{0xE2, 0x82, 0x41}, false},       // third byte not trailing
        {{0xF0, 0x8F, 0xBF, 0xBF}, false}, // overlong
        {{0xF0, 0x90, 0x80, 0x80}, true},  // U+10000
        {{0xF4, 0x8F, 0xBF, 0xBF}, true},  // U+10FFFF
        {{0xF4, 0x90, 0x80, 0x80}, false}, // above U+10FFFF
        {{0xF0, 0x90, 0x80, 0xC0}, false}, // fourth byte not trailing
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, false},
        // Lead bytes with a narrower second-byte range still need a trailing
        // byte there: an ASCII byte is never swallowed into a sequence.
        {{0xED, 0x2F, 0x80}, false},
        {{0xF4, 0x2E, 0x8E, 0x96}, false},
        {{0xE0, 0x2E, 0x80}, false},
        {{0xF0, 0x2E, 0x80, 0x80}, false},
        {{0xED, 0xBF, 0xBF}, false},       // surrogate
        {{0xE0, 0x80, 0xAF}, false},       // overlong slash
        {{0xF4, 0x8F, 0x7F, 0xBF}, false}, // third byte not trailing
        {{0xF4, 0x8F, 0xBF, 0x7F}, false}, // fourth byte not trailing
        {{}, false},
    };
    for (const Row& row : rows) {
        testing::Message name;
        // The int cast makes the stream print a number; a uint8_t would come out as a character.
        for (uint8_t b : row.bytes)
            name << std::hex << int(b) << ' ';
        SCOPED_TRACE(name);
        EXPECT_EQ(IsLegalUTF8Sequence(row.bytes.data(), static_cast<int32_t>(row.bytes.size())), row.legal);
    }
    // Each of these bytes is legal alone, so the refusal comes from the length: a sequence has at
    // most four bytes.
    const uint8_t five[5] = {0x41, 0x41, 0x41, 0x41, 0x41};
    EXPECT_FALSE(IsLegalUTF8Sequence(five, 5));
    EXPECT_FALSE(IsLegalUTF8Sequence(static_cast<const uint8_t*>(nullptr), 1));
}

// Every code point of every plane, surrogates excepted.
std::wstring AllCodePoints() {
    std::wstring text;
    text.reserve(0x110000);
    // Starts at 1 because a zero would end the text in the calls that read up to the terminator.
    // That leaves 1,114,111 - 2,048 = 1,112,063 characters.
    for (uint32_t c = 1; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            text.push_back(static_cast<wchar_t>(c));
    return text;
}

TEST(UtfTest, EveryCodePointSurvivesTheRoundTrip) {
    const std::wstring all = AllCodePoints();
    const WString wide(all);
    const NString narrow = wide.ToNarrowString();
    // 127 one-byte, 1,920 two-byte, 61,440 three-byte and 1,048,576 four-byte forms.
    EXPECT_EQ(narrow.GetLength(), 127 + 1920 * 2 + 61440 * 3 + 1048576 * 4);
    const WString back = narrow.ToWideString();
    // One unit per code point is expected here, which holds where wchar_t has 32 bits; surrogate
    // pairs would make the text longer.
    EXPECT_EQ(back.GetLength(), static_cast<int32_t>(all.size()));
    EXPECT_TRUE(back == wide);

    // The static converter must agree with the member function. A count of -1 makes it read up to
    // the terminator.
    RCPtr<LIBuffer> converted;
    EXPECT_EQ(WString::ConvertFromUTF8(converted, narrow.GetString(), -1), S_OK);
    EXPECT_TRUE(WString(ConstRCPtr<LIBuffer>(converted)) == wide);
}

TEST(UtfTest, EncodingMatchesTheStandardForms) {
    // One character for each encoded length, one to four bytes. U+20AC, for example, splits into
    // the bits 0010, 000010 and 101100, which gives E2 82 AC.
    const wchar_t text[] = {0x24, 0xA2, 0x20AC, 0x10348, 0};
    EXPECT_EQ(WString(text).ToStdString(), "\x24\xC2\xA2\xE2\x82\xAC\xF0\x90\x8D\x88");
}

TEST(UtfTest, UnencodableWideTextBecomesReplacementCharacter) {
    struct Row {
        const char* name;
        uint32_t value;
    };
    const Row rows[] = {
        {"high surrogate", 0xD800},    {"low surrogate", 0xDFFF},      {"above U+10FFFF", 0x110000},
        {"largest value", 0x7FFFFFFF}, {"negative value", 0xFFFFFFFF},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The bad unit stands between two good ones to show that it costs exactly one U+FFFD and
        // leaves its neighbours alone. Where wchar_t is signed, 0xFFFFFFFF arrives as -1, so a
        // check against the upper limit alone would miss it.
        const wchar_t text[] = {L'a', static_cast<wchar_t>(row.value), L'b', 0};
        const NString narrow = WString(text).ToNarrowString();
        // The literal is split before the b because b is a hexadecimal digit and would otherwise
        // be read as part of the \xBD escape.
        EXPECT_STREQ(narrow.GetString(), "a\xEF\xBF\xBD"
                                         "b");
        RCPtr<LIBuffer> converted;
        // Takes the same wchar_t text as the constructor above. Replacing a unit does not count as
        // failure, so the result is still S_OK.
        EXPECT_EQ(NString::ConvertFromUTF16(converted, text, -1), S_OK);
        EXPECT_STREQ(converted->GetBytes(), narrow.GetString());
    }
}

// Decoding does not resume after a bad byte: "xy\x80z" gives "xy" and the z is dropped. A sequence
// that is cut short adds nothing to the prefix, not even a replacement character.
TEST(UtfTest, BrokenUTF8FailsAndKeepsTheDecodedPrefix) {
    struct Row {
        const char* name;
        std::string bytes;
        std::wstring prefix;
    };
    const Row rows[] = {
        {"truncated three-byte sequence", "ab\xE2\x82", L"ab"},
        {"truncated four-byte sequence", "\xC3\xA9\xF0\x9F\x8E", L"\u00E9"},
        {"lone trailing byte", "xy\x80z", L"xy"},
        {"overlong slash", "a\xC0\xAF", L"a"},
        {"encoded surrogate", "ok\xED\xA0\x80!", L"ok"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", L""},
        {"Latin-1 byte", "caf\xE9", L"caf"},
        {"five-byte lead", "A\xF8\x88\x80\x80\x80", L"A"},
        {"ED lead before a slash", "x\xED/\x80", L"x"},
        {"F4 lead before a dot", "\xF4.\x8E\x96", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RCPtr<LIBuffer> converted;
        // Up to and including the terminator, and exactly the bytes given.
        EXPECT_EQ(WString::ConvertFromUTF8(converted, row.bytes.c_str(), -1), E_FAIL);
        // The buffer is filled even though the call failed, and it must be a proper terminated
        // string. The next call reuses the same pointer, so its result has to replace this one and
        // not add to it.
        EXPECT_EQ(WString(ConstRCPtr<LIBuffer>(converted)).ToStdWString(), row.prefix);
        EXPECT_EQ(
            WString::ConvertFromUTF8(converted, row.bytes.data(), static_cast<int32_t>(row.bytes.size())),
            E_FAIL);
        EXPECT_EQ(WString(ConstRCPtr<LIBuffer>(converted)).ToStdWString(), row.prefix);

        // Assign reports the failure and still takes the prefix. The constructor gives the same
        // text but has no result to return, so a caller who must know about bad input needs Assign
        // or a converter.
        WString assigned;
        EXPECT_EQ(assigned.Assign(row.bytes.c_str()), E_FAIL);
        EXPECT_EQ(assigned.ToStdWString(), row.prefix);
        EXPECT_EQ(WString(row.bytes.c_str()).ToStdWString(), row.prefix);

        // Preset to the opposite value, so the check below fails if the function leaves it
        // untouched.
        HRESULT result = S_OK;
        EXPECT_EQ(WideFromUTF8(row.bytes, &result), row.prefix);
        EXPECT_EQ(result, E_FAIL);
    }
}

TEST(UtfTest, EmptyAndNullTextConvertToTheEmptyString) {
    RCPtr<LIBuffer> converted;
    EXPECT_EQ(WString::ConvertFromUTF8(converted, nullptr, -1), S_OK);
    // Null text yields the very buffer shared by all empty strings, compared by address. For ""
    // only the size is checked.
    EXPECT_EQ(converted.Get(), WString::GetEmptyString().GetBuffer().Get());
    EXPECT_EQ(WString::ConvertFromUTF8(converted, "", -1), S_OK);
    // GetSize counts bytes and includes the terminator, so an empty text takes one wchar_t here
    // and one byte in the narrow case.
    EXPECT_EQ(converted->GetSize(), sizeof(wchar_t));
    EXPECT_EQ(NString::ConvertFromUTF16(converted, L"", -1), S_OK);
    EXPECT_EQ(converted->GetSize(), 1u);
}

TEST(UtfTest, ConvertedBuffersHaveStringLayout) {
    RCPtr<LIBuffer> converted;
    EXPECT_EQ(WString::ConvertFromUTF8(converted, "h\xC3\xA9llo", -1), S_OK);
    // The six input bytes hold five characters, and the terminator makes six wide units. Going
    // back, the é takes two bytes again: 6 bytes plus the terminator are 7.
    EXPECT_EQ(converted->GetSize(), 6 * sizeof(wchar_t));
    EXPECT_EQ(NString::ConvertFromUTF16(converted, L"h\u00E9llo", -1), S_OK);
    EXPECT_EQ(converted->GetSize(), 7u);
    // A count that stops before the end converts only those units.
    EXPECT_EQ(WString::ConvertFromUTF8(converted, "abcdef", 3), S_OK);
    EXPECT_EQ(WString(ConstRCPtr<LIBuffer>(converted)), WString(L"abc"));
}

TEST(UtfTest, StdStringHelpersRoundTrip) {
    const std::string utf8 = "K\xC3\xBChl \xE2\x82\xAC \xF0\x9F\x8E\xB9";
    HRESULT result = E_FAIL;
    const std::wstring wide = WideFromUTF8(utf8, &result);
    EXPECT_EQ(result, S_OK);
    EXPECT_EQ(wide, L"K\u00FChl \u20AC \U0001F3B9");
    EXPECT_EQ(UTF8FromWide(wide), utf8);
}

// System text (a path, a command line) is bytes: well-formed UTF-8 decodes as
// usual, each other byte becomes U+DC80..U+DCFF, and back gives the very
// bytes. Shown as UTF-8, each such byte is one U+FFFD.
TEST(UtfTest, SystemTextMapsEveryByteSequenceToWideTextAndBack) {
    // The wide unit is 0xDC00 plus the byte, so 0xFF becomes U+DCFF. A broken sequence is mapped
    // byte by byte: E2 82 gives two units, not one. Encoded surrogates must be treated as broken
    // too; otherwise ED B2 80, which spells U+DC80, would decode to the same unit as a lone byte
    // 80 and the way back would be ambiguous.
    const struct {
        std::string bytes;
        std::wstring wide;
        std::string shown;
    } rows[] = {
        {"prog\xff.cordaone", L"prog\xDCFF.cordaone", "prog\xEF\xBF\xBD.cordaone"},
        {"caf\xe9", L"caf\xDCE9", "caf\xEF\xBF\xBD"},
        {"caf\xc3\xa9", L"caf\u00E9", "caf\xc3\xa9"},
        {"x\\y\nz", L"x\\y\nz", "x\\y\nz"},
        {"\xe2\x82", L"\xDCE2\xDC82", "\xEF\xBF\xBD\xEF\xBF\xBD"}, // cut short at the end
        {"\xe2\x82 \xe2\x82\xac", L"\xDCE2\xDC82 \u20AC", "\xEF\xBF\xBD\xEF\xBF\xBD \xe2\x82\xac"},
        {"\xed\xa0\x80", L"\xDCED\xDCA0\xDC80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}, // a surrogate
        {"\xc0\xaf", L"\xDCC0\xDCAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                       // overlong "/"
        {"\xf0\x9f\x8e\xb9", L"\U0001F3B9", "\xf0\x9f\x8e\xb9"},
        {"\x80\xbf\xfe", L"\xDC80\xDCBF\xDCFE", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"", L"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.bytes));
        const std::wstring wide = WideFromSystemText(row.bytes);
        EXPECT_EQ(wide, row.wide);
        EXPECT_EQ(SystemTextFromWide(wide), row.bytes);
        // This form is for display and cannot be undone, since different bad bytes all turn into
        // the same U+FFFD.
        EXPECT_EQ(UTF8FromWide(wide), row.shown);
    }
    // Every byte after every byte: the round trip holds for all pairs.
    for (int first = 1; first < 256; ++first) {
        for (int second = 1; second < 256; ++second) {
            // The slash gives a lead byte in second place an ASCII byte to follow it, which must
            // come through as itself. Zero is left out of both loops.
            const std::string bytes = {static_cast<char>(first), static_cast<char>(second), '/'};
            // ASSERT stops at the first failing pair, so one fault does not print up to 65,025
            // messages.
            ASSERT_EQ(SystemTextFromWide(WideFromSystemText(bytes)), bytes) << first << " " << second;
        }
    }
}

} // namespace
} // namespace TQ
