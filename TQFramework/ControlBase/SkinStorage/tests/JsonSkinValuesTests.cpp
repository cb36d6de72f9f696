/*
 * Checks how JSON values turn into colours, numbers, strings, pairs and enumeration words, and how
 * colours are written back as text. Most tests walk a local table of rows and use EXPECT checks,
 * so one wrong row is reported with its value and the rest still run. Reads that must fail go
 * through ValueErrorOf, which turns the thrown error into an id and text; that pair is compared
 * with one built by Message, so both the kind of error and its exact wording are fixed here. The
 * tests share no state and can run in any order.
 */
#include "TQFramework/ControlBase/SkinStorage/JsonSkinValues.h"
#include "TQFramework/Utilities/Graphics/Color.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

using nlohmann::json;
using TQ::WString;

namespace {

// The id and text of the JSON library error that f throws ("" when none).
template <class F>
std::pair<int, std::string> ValueErrorOf(F f) {
    try {
        f();
    } catch (const json::exception& error) {
        // The text is copied into the pair, as the error object ends with this handler. An
        // exception of another type is not caught and fails the test that called.
        return {error.id, error.what()};
    }
    // No row expects id 0, so a read that wrongly succeeds shows up as a mismatch.
    return {0, ""};
}

// Rebuilds the prefix the JSON library puts before its texts: "type_error", 302 and "type must be
// array" give "[json.exception.type_error.302] type must be array".
std::string Message(const char* kind, int id, const std::string& text) {
    return "[json.exception." + std::string(kind) + "." + std::to_string(id) + "] " + text;
}

} // namespace

TEST(JsonSkinValuesTests, ColourTextsReadAsTheirChannels) {
    const struct {
        const char* text;
        // Alpha is the top byte here but the last two digits in the text: "#12345678" gives
        // 0x78123456.
        uint32_t argb;
    } rows[] = {
        {"#000000FF", 0xFF000000u}, // opaque black
        {"#FF8000", 0x00FF8000u},   // alpha stays 0
        {"#80", 0x80000000u},       // alpha only
        {"#ff8000ff", 0xFFFF8000u}, // lower-case digits
        {"#FF8000FF", 0xFFFF8000u}, {"#12345678", 0x78123456u},
        {"#GG", 0x00000000u}, // no digits read as 0, without an error
        {"#8G", 0x08000000u}, // the reading stops at the first non-digit
        {"#GGGGGGGG", 0x00000000u},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TQ::JsonReadColorARGB(json(row.text)), row.argb) << row.text;
}

// Texts with the '#' fail by their length, with id 399; "FF8000" has a usable number of digits but
// lacks the '#', so it gets id 1000. Values that are no string fail earlier, in the library's own
// access to the text, with id 303.
TEST(JsonSkinValuesTests, MalformedColourTextsFailWithTheirErrors) {
    const struct {
        json value;
        int id;
        const char* text;
    } rows[] = {
        {"#", 399, "unexpected color length"},
        {"#1234", 399, "unexpected color length"},
        {"#123456789", 399, "unexpected color length"},
        {"", 1000, "color must start with '#'"},
        {"FF8000", 1000, "color must start with '#'"},
        {42, 303, "incompatible ReferenceType for get_ref, actual type is number"},
        {nullptr, 303, "incompatible ReferenceType for get_ref, actual type is null"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ValueErrorOf([&] { TQ::JsonReadColorARGB(row.value); }),
                  std::make_pair(row.id, Message("type_error", row.id, row.text)))
            << row.value.dump();
    }
}

TEST(JsonSkinValuesTests, ColoursAreWrittenAsEightUpperCaseDigitsThatReadBack) {
    EXPECT_EQ(TQ::JsonColorText(0xFF000000u), "#000000FF");
    EXPECT_EQ(TQ::JsonColorText(0x80FF8000u), "#FF800080");
    // Leading zeros are kept, so the text has eight digits even for small channel values: red 00,
    // green AB, blue 0C, then alpha 00.
    EXPECT_EQ(TQ::JsonColorText(0x0000AB0Cu), "#00AB0C00");
    // Writing and reading must undo each other exactly, including for an alpha of 0, which could
    // otherwise get lost.
    for (uint32_t argb : {0u, 0xFFFFFFFFu, 0x12345678u, 0xA0B0C0D0u})
        EXPECT_EQ(TQ::JsonReadColorARGB(json(TQ::JsonColorText(argb))), argb) << argb;
}

TEST(JsonSkinValuesTests, ColoursReadIntoTheirFloatChannels) {
    // One step of a byte channel as a float. Byte 0xFF becomes 1 and 0x80 becomes 128 steps, about
    // 0.502; the last check of this test rules out a step of 1/256, which would give 0.5.
    const float k = TQ::RGBAColor::kByteStep;
    EXPECT_EQ(TQ::JsonReadColor(json("#000000FF")), TQ::RGBAColor(0, 0, 0, 1));
    EXPECT_EQ(TQ::JsonReadColor(json("#FF8000")), TQ::RGBAColor(1, 128 * k, 0, 0));
    EXPECT_EQ(TQ::JsonReadColor(json("#80")), TQ::RGBAColor(0, 0, 0, 128 * k));
    EXPECT_EQ(TQ::JsonReadColor(json("#ff8000ff")), TQ::JsonReadColor(json("#FF8000FF")));
    EXPECT_EQ(TQ::JsonReadColor(json("#GG")), TQ::RGBAColor(0, 0, 0, 0));
    EXPECT_NEAR(TQ::JsonReadColor(json("#FF8000")).green, 0.502f, 0.0005f);
}

// Channels outside 0 to 1 are limited before they become bytes: 1.2 gives FF and -0.1 gives 00.
// Values between are rounded to the nearest byte: 0.25 * 255 is 63.75, so 64, written as 40.
TEST(JsonSkinValuesTests, ColourChannelsAreWrittenRoundedAndLimited) {
    const struct {
        TQ::RGBAColor color;
        const char* text;
    } rows[] = {
        {{0, 0, 0, 1}, "#000000FF"},
        {{1.2f, -0.1f, 0.5f, 1}, "#FF0080FF"}, // 0.5 is 127.5, rounded up
        {{1, 0.5f, 0, 0.25f}, "#FF800040"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(TQ::JsonColorText(row.color), row.text) << row.text;
    // A written colour reads back to the same bytes.
    const TQ::RGBAColor colour = TQ::RGBAColor().FromARGB(0x80FF4020u);
    EXPECT_EQ(TQ::JsonReadColor(json(TQ::JsonColorText(colour))), colour);
    // The hexadecimal text form has alpha first; the JSON form has it last.
    EXPECT_EQ(TQ::RGBAColor().FromHexText("FF000000"), TQ::RGBAColor(0, 0, 0, 1));
    // The same digits as in the line above mean another colour here: red is FF and alpha is 00, so
    // the two text forms must not be mixed up.
    EXPECT_EQ(TQ::JsonReadColor(json("#FF000000")), TQ::RGBAColor(1, 0, 0, 0));
}

TEST(JsonSkinValuesTests, NumbersConvertFromEveryNumericKind) {
    const struct {
        json value;
        // Fractions are cut towards zero, so -2.9 gives -2 and not -3. The lowest value is spelled
        // -2147483647 - 1 because 2147483648 does not fit a 32-bit int literal.
        int32_t integer;
        float real;
    } rows[] = {
        {2.9, 2, 2.9f},
        {-2.9, -2, -2.9f},
        {true, 1, 1.0f},
        {false, 0, 0.0f},
        {-7, -7, -7.0f},
        {json(uint64_t{7}), 7, 7.0f},
        // Past the 32-bit range an integer takes the nearest end.
        {1e20, 2147483647, 1e20f},
        {-1e20, -2147483647 - 1, -1e20f},
        {json(uint64_t{5000000000}), 2147483647, 5e9f},
        {json(int64_t{-5000000000}), -2147483647 - 1, -5e9f},
    };
    for (const auto& row : rows) {
        // No row expects -99, so a read that leaves its target untouched is noticed.
        int32_t integer = -99;
        float real = -99;
        // The type of the target picks the conversion; the same JSON value is read once as an
        // integer and once as a float.
        TQ::JsonRead(row.value, integer);
        TQ::JsonRead(row.value, real);
        EXPECT_EQ(integer, row.integer) << row.value.dump();
        EXPECT_FLOAT_EQ(real, row.real) << row.value.dump();
    }
}

// A number past the float range reads as the largest float of its sign,
// never as an infinity, which a skin file cannot hold again (it would be
// written as null). Read under a key, it says so in one debug line naming the
// key.
TEST(JsonSkinValuesTests, NumbersPastTheFloatRangeAreLimitedToIt) {
    const float largest = std::numeric_limits<float>::max();
    const struct {
        json value;
        // The largest 64-bit integer is well inside the float range, so it is not limited, just
        // rounded to the nearest float.
        float expected;
    } rows[] = {
        {1e39, largest},
        {-1e300, -largest},
        {3.4028235e38, largest}, // rounds to the largest float itself
        {json(std::numeric_limits<uint64_t>::max()), 1.8446744e19f},
    };
    for (const auto& row : rows) {
        float real = 0;
        TQ::JsonRead(row.value, real);
        EXPECT_EQ(real, row.expected) << row.value.dump();
    }

    // Two keys hold a number past the range and "anchor" does not, so the log can show both that
    // the right keys are named and that a normal value stays silent.
    const json record = {{"size", 1e39}, {"relOffset", {-1e39, 0.5}}, {"anchor", 0.5}};
    // Capturing starts after the rows above, so the line count below covers just the three keyed
    // reads.
    testing::internal::CaptureStderr();
    EXPECT_EQ(TQ::JsonGet<float>(record, "size"), largest);
    // Each element is limited on its own: -1e39 becomes the lowest float while 0.5 beside it is
    // kept.
    const auto pair = TQ::JsonGet<std::pair<float, float>>(record, "relOffset");
    EXPECT_EQ(pair.first, -largest);
    EXPECT_EQ(pair.second, 0.5f);
    EXPECT_EQ(TQ::JsonGet<float>(record, "anchor"), 0.5f);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("\"size\" is past the float range"), std::string::npos) << log;
    EXPECT_NE(log.find("\"relOffset\" is past the float range"), std::string::npos) << log;
    EXPECT_EQ(log.find("anchor"), std::string::npos) << log;
    // One line for "size" and one for "relOffset"; a further message in these reads would break
    // the count.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST(JsonSkinValuesTests, ValuesOfTheWrongKindFailWithTheLibrarysErrors) {
    // The rows below capture these targets by reference, and their starting values are checked
    // again after the loop. A new row that reads successfully into one of them would break those
    // checks.
    int32_t integer = 5;
    float real = 5;
    WString text = L"kept";
    std::pair<float, float> pair{1, 2};
    const struct {
        std::function<void()> read;
        int id;
        std::string message;
    } rows[] = {
        {[&] { TQ::JsonRead(json(nullptr), integer); }, 302,
         Message("type_error", 302, "type must be number, but is null")},
        {[&] { TQ::JsonRead(json("1"), real); }, 302,
         Message("type_error", 302, "type must be number, but is string")},
        {[&] { TQ::JsonRead(json::array(), real); }, 302,
         Message("type_error", 302, "type must be number, but is array")},
        {[&] { TQ::JsonRead(json(3), text); }, 303,
         Message("type_error", 303, "incompatible ReferenceType for get_ref, actual type is number")},
        {[&] { TQ::JsonRead(json(0.5), pair); }, 302,
         Message("type_error", 302, "type must be array, but is number")},
        {[&] { TQ::JsonRead(json::object(), pair); }, 302,
         Message("type_error", 302, "type must be array, but is object")},
        {[&] { TQ::JsonRead(json::array({0.5}), pair); }, 401,
         Message("out_of_range", 401, "array index 1 is out of range")},
        {[&] {
             // The first element is valid and the second is not. The pair must still be 1 and 2
             // afterwards, so neither half may be stored before both have been converted.
             TQ::JsonRead(json::array({0.5, "x"}), pair);
         },
         302, Message("type_error", 302, "type must be number, but is string")},
        {[&] {
             // A missing key in an object gives 403, whereas looking up a key in something that is
             // no object gives 304, as the next row shows.
             TQ::JsonGet<int32_t>(json::object({{"a", 1}}), "b");
         },
         403, Message("out_of_range", 403, "key 'b' not found")},
        {[&] { TQ::JsonGet<int32_t>(json(4), "b"); }, 304,
         Message("type_error", 304, "cannot use at() with number")},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(ValueErrorOf(rows[i].read), std::make_pair(rows[i].id, rows[i].message)) << "row " << i;
    // A failed conversion leaves its target as it was.
    EXPECT_EQ(integer, 5);
    EXPECT_EQ(real, 5);
    EXPECT_EQ(text, L"kept");
    EXPECT_EQ(pair, std::make_pair(1.0f, 2.0f));
}

// Further elements are ignored, here the 7. Elements convert by the same rules as single numbers,
// so 3.7 gives 3 and true gives 1.
TEST(JsonSkinValuesTests, PairsTakeTheFirstTwoElements) {
    std::pair<float, float> real;
    TQ::JsonRead(json::array({0.5, 0.25, 7}), real);
    EXPECT_EQ(real, std::make_pair(0.5f, 0.25f));
    std::pair<int32_t, int32_t> integer;
    TQ::JsonRead(json::array({3.7, true}), integer);
    EXPECT_EQ(integer, std::make_pair(3, 1));
}

TEST(JsonSkinValuesTests, StringsAreConvertedFromUtf8) {
    WString text;
    // The last character lies beyond U+FFFF and takes four bytes in UTF-8, so the longest
    // sequences are covered besides those of two and three bytes.
    TQ::JsonRead(json("Grüße \u65e5\u672c \U0001F3B9"), text);
    EXPECT_EQ(text, WString(L"Grüße \u65e5\u672c \U0001F3B9"));
    EXPECT_EQ(TQ::JsonGet<WString>(json::parse(R"({"name": "Knob"})"), "name"), L"Knob");
}

TEST(JsonSkinValuesTests, OptionalKeysAreAbsentOnlyWhenMissing) {
    const json object = json::parse(R"({"size": 12, "name": "Knob", "none": null, "width": 2.5})");
    EXPECT_EQ(TQ::JsonGetOptional<int32_t>(object, "size"), 12);
    EXPECT_EQ(TQ::JsonGetOptional<WString>(object, "name"), WString(L"Knob"));
    EXPECT_EQ(TQ::JsonGetOptional<int32_t>(object, "missing"), std::nullopt);
    // No object: nothing to look up, and no error.
    EXPECT_EQ(TQ::JsonGetOptional<int32_t>(json::array({1}), "size"), std::nullopt);
    // Unlike JsonGet, which fails with 304 on a value that is no object, the optional form gives
    // nothing.
    EXPECT_EQ(TQ::JsonGetOptional<int32_t>(json(nullptr), "size"), std::nullopt);
    // A null value is present: it fails as the number conversion does.
    EXPECT_EQ(ValueErrorOf([&] { TQ::JsonGetOptional<int32_t>(object, "none"); }),
              std::make_pair(302, Message("type_error", 302, "type must be number, but is null")));

    float width = -1;
    EXPECT_TRUE(TQ::JsonTryGet(object, "width", width));
    EXPECT_EQ(width, 2.5f);
    // A missing key returns false and leaves the target alone, so a caller can put its default
    // there first.
    EXPECT_FALSE(TQ::JsonTryGet(object, "height", width));
    EXPECT_EQ(width, 2.5f);
    WString name = L"kept";
    EXPECT_FALSE(TQ::JsonTryGet(json("text"), "name", name));
    // False means absent, not unreadable: "size" is present but holds a number, so reading it as a
    // string throws. The target keeps its text here too.
    EXPECT_EQ(ValueErrorOf([&] { TQ::JsonTryGet(object, "size", name); }).first, 303);
    EXPECT_EQ(name, L"kept");
}

// Each word reads as the number its table gives it, so the result has meaning only together with
// that table. "ellipsis" is 3 in kTextOverflowX but an error in kTextOverflowY.
TEST(JsonSkinValuesTests, EnumerationWordsReadExactly) {
    EXPECT_EQ(TQ::JsonReadWord(json("radialGradient"), TQ::SkinWords::kFillType), 2);
    EXPECT_EQ(TQ::JsonReadWord(json("center"), TQ::SkinWords::kResizeType), 2);
    EXPECT_EQ(TQ::JsonReadWord(json("wrap"), TQ::SkinWords::kTextOverflowY), 2);
    EXPECT_EQ(TQ::JsonReadWord(json("ellipsis"), TQ::SkinWords::kTextOverflowX), 3);
    EXPECT_EQ(TQ::JsonReadWord(json("string"), TQ::SkinWords::kCreateParamType), 3);
    EXPECT_EQ(TQ::JsonReadWord(json("internal"), TQ::SkinWords::kControlStorage), 1);
    const struct {
        const TQ::SkinWordTable& table;
        const char* word;
        // The wording depends on the table: the resize, fill and storage messages end with the
        // rejected word, the others do not name it.
        const char* text;
    } rows[] = {
        {TQ::SkinWords::kResizeType, "Stretch", "unexpected resize type: Stretch"},
        {TQ::SkinWords::kFillType, "gradient", "unexpected color type: gradient"},
        {TQ::SkinWords::kTextOverflowX, "Clip", "unexpected text overflow type value"},
        {TQ::SkinWords::kTextOverflowY, "ellipsis", "unexpected text overflow type value"},
        {TQ::SkinWords::kCreateParamType, "Boolean", "unexpected create param type value"},
        {TQ::SkinWords::kControlStorage, "", "unexpected component storage type: "},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(ValueErrorOf([&] { TQ::JsonReadWord(json(row.word), row.table); }),
                  std::make_pair(1000, Message("type_error", 1000, row.text)))
            << row.word;
    }
    // A number is not taken as an enumeration value, even if some word reads as that number; it
    // fails as a non-string before the table matters.
    EXPECT_EQ(ValueErrorOf([&] { TQ::JsonReadWord(json(1), TQ::SkinWords::kResizeType); }).first, 303);
}
