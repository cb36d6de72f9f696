/*
 * Converts single JSON values into the numbers, pairs, strings, colours and enumeration words the
 * skin readers use, and colours back into text. The numeric JsonRead overloads go through
 * ReadNumber, which picks a Narrow overload by the JSON number kind and the target type. The
 * extent and font size readers clamp once more and hand each cut to CountCut, which reports it to
 * the innermost JsonExtentScope. g_extentScope is the one changeable state the functions share, so
 * scopes must end in the reverse order of their start. The templates are defined here and
 * instantiated near the end for both document types.
 */
#include "TQFramework/ControlBase/SkinStorage/JsonSkinValues.h"

#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Graphics/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace TQ {

namespace {

// Leaves Json unconstrained and deduced, so the file-local helpers and the exported
// JsonThrowTypeError build the exception in one place. value goes in by address as the error's
// context.
template <class Json>
[[noreturn]] void ThrowTypeError(int id, const std::string& text, const Json& value) {
    throw Json::type_error::create(id, text, &value);
}

// What sscanf's "%08lx" reads at the start of text, as a 32-bit number and
// independent of the locale: leading blanks skipped, then at most eight
// characters of an optional sign, an optional "0x" and hexadecimal digits,
// up to the first character that belongs to none. No digits give 0.
uint32_t ScanHex8(std::string_view text) {
    size_t i = 0;
    // The range from '\t' to '\r' covers tab, line feed, vertical tab, form feed and carriage
    // return. Blanks do not use up the width of eight.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    // The sign and the "0x" do count toward the eight characters: of "0x123456789" only "0x123456"
    // is looked at, which gives 0x123456.
    const size_t end = std::min(text.size(), i + 8);
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Both characters must lie inside the window. A "0x" without digits after it leaves value at
    // 0.
    if (i + 1 < end && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    uint32_t value = 0;
    for (; i < end; ++i) {
        const char c = text[i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        else
            break;
        // At most eight digits of four bits each arrive here, so the shift never pushes a set bit
        // out of the 32.
        value = (value << 4) | digit;
    }
    // Unsigned subtraction wraps modulo 2^32: "-1" gives 0xFFFFFFFF.
    return negative ? 0u - value : value;
}

// The number types of a JSON value narrowed to the reader's types: integers
// truncated toward zero and limited to the 32-bit range (NaN gives 0), floats
// rounded to single precision and limited to its finite range.
int32_t Narrow(double value, int32_t*) {
    // NaN has to go first: both range tests below are false for it, and the final cast would be
    // undefined.
    if (std::isnan(value))
        return 0;
    // Both ends of the int32_t range are exact as doubles, so the cast at the end sees values
    // strictly between them. -1.9 gives -1, and 3e9 gives 2147483647.
    if (value <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (value >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t Narrow(int64_t value, int32_t*) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// An unsigned value has no lower end to limit, so one comparison is enough.
int32_t Narrow(uint64_t value, int32_t*) {
    return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

// Held as a double so that doubles are compared with it without being narrowed first.
constexpr double kLargestFloat = std::numeric_limits<float>::max();

float Narrow(double value, float*) {
    // A finite double past the float range has no defined conversion, so it is replaced before the
    // cast: -1e39 gives the lowest finite float. Infinity and NaN take the plain cast.
    if (std::isfinite(value) && std::fabs(value) > kLargestFloat)
        return value < 0 ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
    return static_cast<float>(value);
}

// Every 64-bit integer lies within the float range, so no limit is needed here or in the unsigned
// overload. Only precision is lost: 16777217 becomes 16777216.
float Narrow(int64_t value, float*) {
    return static_cast<float>(value);
}

float Narrow(uint64_t value, float*) {
    return static_cast<float>(value);
}

template <class Json>
[[noreturn]] void ThrowNotNumber(const Json& value) {
    ThrowTypeError(302, std::string("type must be number, but is ") + value.type_name(), value);
}

// Booleans read as 0 and 1, every number kind is narrowed to T.
template <class T, class Json>
T ReadNumber(const Json& value) {
    // Never dereferenced: its type alone selects the Narrow overload, int32_t* or float*.
    T* const type = nullptr;
    switch (value.type()) {
    case Json::value_t::boolean:
        // The explicit int64_t is needed: a plain int converts equally well to double, int64_t and
        // uint64_t, and the call would be ambiguous.
        return Narrow(int64_t{value.template get<bool>() ? 1 : 0}, type);
    case Json::value_t::number_integer:
        return Narrow(value.template get<int64_t>(), type);
    case Json::value_t::number_unsigned:
        return Narrow(value.template get<uint64_t>(), type);
    case Json::value_t::number_float:
        return Narrow(value.template get<double>(), type);
    // Null, strings, arrays and objects end here; a numeric text such as "12" is not parsed.
    default:
        ThrowNotNumber(value);
    }
}

// Elements 0 and 1 of an array; further elements are ignored.
template <class T, class Json>
std::pair<T, T> ReadPair(const Json& value) {
    // Tested before at(), which would answer a value that is no array with its own type error 304
    // in place of this 302.
    if (!value.is_array())
        ThrowTypeError(302, std::string("type must be array, but is ") + value.type_name(), value);
    // at() raises the library's out-of-range error for a missing element.
    return {ReadNumber<T>(value.at(0)), ReadNumber<T>(value.at(1))};
}

// A floating-point number that Narrow limits to the float range.
template <class Json>
bool IsPastFloatRange(const Json& value) {
    // Integers of either sign kind are left out because they always fit the float range.
    if (!value.is_number_float())
        return false;
    const double number = value.template get<double>();
    // Must stay the same condition as in Narrow for floats, or the debug line and the actual
    // limiting would disagree.
    return std::isfinite(number) && std::fabs(number) > kLargestFloat;
}

void LogPastFloatRange(std::string_view key) {
    DebugLog("JSON skin: the number under \"" + std::string(key) +
             "\" is past the float range and is read as the largest float of its sign");
}

} // namespace

template <SkinJson J>
void JsonThrowTypeError(int id, const std::string& text, const J& value) {
    ThrowTypeError(id, text, value);
}

template <SkinJson J>
uint32_t JsonReadColorARGB(const J& value) {
    // get_ref raises type error 303 when value is no string, and otherwise refers to the text
    // inside value without copying it.
    const std::string& text = value.template get_ref<const std::string&>();
    // An empty text is refused here too, so substr(1) below always has a '#' to step over.
    if (text.empty() || text[0] != '#')
        ThrowTypeError(1000, "color must start with '#'", value);
    // The digits are scanned before the length is judged; the length, '#' included, then decides
    // which bits count. "#12G456" has the length of an RGB text but scans as 0x12, because the
    // scan stops at the 'G'.
    const uint32_t v = ScanHex8(std::string_view(text).substr(1));
    switch (text.size()) {
    // "#80" gives 0x80000000. The mask matters for a signed text: "#-1" scans as 0xFFFFFFFF, of
    // which the low byte becomes alpha.
    case 3: // #AA
        return (v & 0xFFu) << 24;
    case 7: // #RRGGBB, alpha 0
        return v & 0xFFFFFFu;
    // Alpha moves from the lowest byte to the highest: "#11223344" scans as 0x11223344 and gives
    // 0x44112233.
    case 9: // #RRGGBBAA
        return (v >> 8) | ((v & 0xFFu) << 24);
    default:
        ThrowTypeError(399, "unexpected color length", value);
    }
}

template <SkinJson J>
RGBAColor JsonReadColor(const J& value) {
    return RGBAColor().FromARGB(JsonReadColorARGB(value));
}

std::string JsonColorText(const RGBAColor& color) {
    return JsonColorText(color.ToARGB());
}

// The inverse of the eight-digit form of JsonReadColorARGB: 0x44112233 gives "#11223344". The
// masks keep each channel at two digits, so nine characters and the terminator fit the buffer.
std::string JsonColorText(uint32_t argb) {
    char text[16];
    std::snprintf(text, sizeof(text), "#%02X%02X%02X%02X", static_cast<unsigned>((argb >> 16) & 0xFFu),
                  static_cast<unsigned>((argb >> 8) & 0xFFu), static_cast<unsigned>(argb & 0xFFu),
                  static_cast<unsigned>(argb >> 24));
    return text;
}

template <SkinJson J>
int32_t JsonReadWord(const J& value, const SkinWordTable& table) {
    const std::string& word = value.template get_ref<const std::string&>();
    if (const std::optional<int32_t> found = SkinWords::FindJsonWord(table, word))
        return *found;
    // The table sets the wording: its jsonError text, followed by the refused word where
    // appendWord is set.
    std::string text(table.jsonError);
    if (table.appendWord)
        text += word;
    ThrowTypeError(1000, text, value);
}

// In this and the other JsonRead overloads the conversion is finished before out is assigned, so a
// value that throws leaves out as it was.
template <SkinJson J>
void JsonRead(const J& value, int32_t& out) {
    out = ReadNumber<int32_t>(value);
}

template <SkinJson J>
void JsonRead(const J& value, float& out) {
    out = ReadNumber<float>(value);
}

template <SkinJson J>
void JsonRead(const J& value, WString& out) {
    // The length handed to Assign counts UTF-8 bytes, not characters. It is limited to
    // WString::kMaxLength before it is narrowed to int32_t.
    const std::string& text = value.template get_ref<const std::string&>();
    WString converted;
    converted.Assign(text.c_str(), static_cast<int32_t>(std::min<size_t>(text.size(), WString::kMaxLength)));
    out = converted;
}

// The value is read first, so one that is no number throws before any debug line is written.
template <SkinJson J>
void JsonReadAt(const J& value, std::string_view key, float& out) {
    JsonRead(value, out);
    if (IsPastFloatRange(value))
        LogPastFloatRange(key);
}

// One line covers the pair, even when both elements are past the range.
template <SkinJson J>
void JsonReadAt(const J& value, std::string_view key, std::pair<float, float>& out) {
    JsonRead(value, out);
    // JsonRead has checked that both elements are there.
    if (IsPastFloatRange(value.at(0)) || IsPastFloatRange(value.at(1)))
        LogPastFloatRange(key);
}

template <SkinJson J>
void JsonRead(const J& value, std::pair<int32_t, int32_t>& out) {
    out = ReadPair<int32_t>(value);
}

template <SkinJson J>
void JsonRead(const J& value, std::pair<float, float>& out) {
    out = ReadPair<float>(value);
}

namespace {

// The innermost scope counting what is cut; user-interface thread.
JsonExtentScope* g_extentScope = nullptr;

void CountCut(JsonExtentScope::Kind kind, std::string_view key, const std::string& read, double limit) {
    if (g_extentScope != nullptr) {
        g_extentScope->Count(kind, key, read, limit);
    } else {
        // Without a scope a temporary one is made. It ends with this block, and its destructor
        // writes the line for this single cut.
        JsonExtentScope alone("value");
        alone.Count(kind, key, read, limit);
    }
}

// The number as the document has it: a value past the 32-bit range is not
// reported as the end of that range it was narrowed to.
template <class Json>
int32_t LimitExtent(const Json& value, std::string_view key) {
    // Limited in two steps, to 32 bits and then to kMaxSkinExtent: 3000000000 reads as 2147483647
    // and ends as 16384, while dump() still reports 3000000000.
    const int32_t read = ReadNumber<int32_t>(value);
    const int32_t limited = std::clamp(read, -kMaxSkinExtent, kMaxSkinExtent);
    if (limited != read)
        CountCut(JsonExtentScope::Kind::Extent, key, value.dump(), kMaxSkinExtent);
    return limited;
}

} // namespace

template <SkinJson J>
int32_t JsonGetExtent(const J& record, std::string_view key) {
    return LimitExtent(JsonRequireKey(record, key), key);
}

template <SkinJson J>
bool JsonTryGetExtent(const J& record, std::string_view key, int32_t& target) {
    const J* found = JsonFindKey(record, key);
    if (found == nullptr)
        return false;
    target = LimitExtent(*found, key);
    return true;
}

// limit must not be negative, as std::clamp needs its lower bound not above its upper one. With a
// limit of 100, a size of 250 gives 100 and is counted, while -100 passes unchanged.
template <SkinJson J>
bool JsonTryGetFontSize(const J& record, std::string_view key, float limit, float& target) {
    const J* found = JsonFindKey(record, key);
    if (found == nullptr)
        return false;
    float read = 0;
    JsonReadAt(*found, key, read);
    target = std::clamp(read, -limit, limit);
    if (target != read)
        CountCut(JsonExtentScope::Kind::FontSize, key, found->dump(), limit);
    return true;
}

// The pointer leads into value, as does the reference from JsonRequireKey: neither may be used
// once value is changed or gone.
template <SkinJson J>
const J* JsonFindKey(const J& value, std::string_view key) {
    if (!value.is_object())
        return nullptr;
    const auto found = value.find(key);
    return found == value.end() ? nullptr : &*found;
}

template <SkinJson J>
const J& JsonRequireKey(const J& value, std::string_view key) {
    return value.at(key);
}

// Both document types of the library.
#define TQ_JSON_SKIN_VALUES_FOR(J)                                                                           \
    template uint32_t JsonReadColorARGB(const J&);                                                           \
    template RGBAColor JsonReadColor(const J&);                                                              \
    template int32_t JsonReadWord(const J&, const SkinWordTable&);                                           \
    template void JsonRead(const J&, int32_t&);                                                              \
    template void JsonRead(const J&, float&);                                                                \
    template void JsonRead(const J&, WString&);                                                              \
    template void JsonRead(const J&, std::pair<int32_t, int32_t>&);                                          \
    template void JsonRead(const J&, std::pair<float, float>&);                                              \
    template void JsonReadAt(const J&, std::string_view, float&);                                            \
    template void JsonReadAt(const J&, std::string_view, std::pair<float, float>&);                          \
    template const J* JsonFindKey(const J&, std::string_view);                                               \
    template const J& JsonRequireKey(const J&, std::string_view);                                            \
    template void JsonThrowTypeError(int, const std::string&, const J&);                                     \
    template int32_t JsonGetExtent(const J&, std::string_view);                                              \
    template bool JsonTryGetExtent(const J&, std::string_view, int32_t&);                                    \
    template bool JsonTryGetFontSize(const J&, std::string_view, float, float&);
// Other source files see only the declarations and link against these instances. A template added
// to the header needs its line in the macro, or its users fail to link.
TQ_JSON_SKIN_VALUES_FOR(nlohmann::json)
TQ_JSON_SKIN_VALUES_FOR(nlohmann::ordered_json)
#undef TQ_JSON_SKIN_VALUES_FOR

JsonExtentScope::JsonExtentScope(std::string what) : m_what(std::move(what)), m_outer(g_extentScope) {
    // m_outer took the previous scope in the initializer list, so nothing is lost by overwriting
    // the pointer here.
    g_extentScope = this;
}

JsonExtentScope::~JsonExtentScope() {
    g_extentScope = m_outer;
    // Shared by both kinds of cut; a kind that had none writes nothing.
    const auto line = [this](const Cuts& cuts, const char* what, const char* unit) {
        if (cuts.count != 0)
            DebugLog("Skin " + m_what + ": " + std::to_string(cuts.count) + " " + what + " past " +
                     std::to_string(static_cast<int64_t>(cuts.limit)) + " " + unit +
                     " were cut to it (the first: " + cuts.first + ")");
    };
    line(m_extents, "sizes or positions", "pixels");
    line(m_fontSizes, "font sizes", "points");
}

void JsonExtentScope::Count(Kind kind, std::string_view key, const std::string& read, double limit) {
    Cuts& cuts = kind == Kind::Extent ? m_extents : m_fontSizes;
    // The first cut alone stores its text and limit; later ones raise the count. With three cut
    // widths the line tells of 3 and quotes the first.
    if (cuts.count++ == 0) {
        cuts.first = "\"" + std::string(key) + "\" " + read;
        cuts.limit = limit;
    }
}

} // namespace TQ
