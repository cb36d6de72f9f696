// The value forms of the JSON skin files: colours ("#" and hexadecimal
// digits, RRGGBBAA), enumeration words, and the conversions every JSON reader
// applies to numbers, number pairs, strings and optional keys. Failures are
// the JSON library's exceptions (type_error, out_of_range) with the ids and
// texts the readers report. Each works on the library's plain and
// insertion-ordered documents alike. Stateless; any thread.
#pragma once

#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <concepts>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace TQ {

struct RGBAColor;

// The two document types of the JSON library that skin files are parsed into.
template <class J>
concept SkinJson = std::same_as<J, nlohmann::json> || std::same_as<J, nlohmann::ordered_json>;

// The colour of a JSON colour text ("#AA", "#RRGGBB" with alpha 0,
// "#RRGGBBAA"); throws as JsonReadColorARGB.
template <SkinJson J>
RGBAColor JsonReadColor(const J& value);
// The JSON text of a colour: "#" and eight upper-case digits RRGGBBAA of its
// packed form (each channel rounded and limited to 0..255).
std::string JsonColorText(const RGBAColor& color);

// The colour of a JSON colour text, packed as 0xAARRGGBB: "#AA" sets alpha
// only, "#RRGGBB" red, green and blue with alpha 0, "#RRGGBBAA" all four.
// The digits are read as sscanf's "%08lx" reads them (no digits read as 0).
// Throws type_error 303 for a value that is no string, 1000 "color must start
// with '#'" and 399 "unexpected color length".
template <SkinJson J>
uint32_t JsonReadColorARGB(const J& value);
// "#" and eight upper-case digits RRGGBBAA of a packed 0xAARRGGBB colour.
std::string JsonColorText(uint32_t argb);

// The value of an enumeration word; throws type_error 303 for a value that is
// no string, 1000 with the table's text for a word outside it.
template <SkinJson J>
int32_t JsonReadWord(const J& value, const SkinWordTable& table);

// Conversions of one JSON value. Numbers accept booleans (0, 1), integers and
// floating-point values (truncated toward zero for integers; a value past the
// 32-bit range gives its nearest end; a value past the float range gives the
// largest finite float of its sign, never an infinity, which no skin file
// could hold again); anything else throws type_error 302
// "type must be number, but is ...". Pairs take elements 0 and 1 of an array
// (type_error 302 "type must be array, but is ..." for no array, out_of_range
// 401 when shorter). Strings throw type_error 303 for anything else and are
// converted from UTF-8.
template <SkinJson J>
void JsonRead(const J& value, int32_t& out);
template <SkinJson J>
void JsonRead(const J& value, float& out);
template <SkinJson J>
void JsonRead(const J& value, WString& out);
template <SkinJson J>
void JsonRead(const J& value, std::pair<int32_t, int32_t>& out);
template <SkinJson J>
void JsonRead(const J& value, std::pair<float, float>& out);

// JsonRead of the value under key; a number past the float range also writes
// one debug line naming key.
template <class T, SkinJson J>
void JsonReadAt(const J& value, std::string_view, T& out) {
    JsonRead(value, out);
}
template <SkinJson J>
void JsonReadAt(const J& value, std::string_view key, float& out);
template <SkinJson J>
void JsonReadAt(const J& value, std::string_view key, std::pair<float, float>& out);

// Throws the library's type error with this id and text, value as its
// context; the readers' own errors use the id 1000.
template <SkinJson J>
[[noreturn]] void JsonThrowTypeError(int id, const std::string& text, const J& value);

// The value under key when value is an object that has it; else null.
template <SkinJson J>
const J* JsonFindKey(const J& value, std::string_view key);
// The value under key, which must be there: type_error 304 "cannot use at()
// with ..." when value is no object, out_of_range 403 "key '...' not found".
template <SkinJson J>
const J& JsonRequireKey(const J& value, std::string_view key);

// The converted value under key; nothing when value is no object or lacks
// the key. A present key whose value does not convert (null included) throws
// as the conversion does.
template <class T, SkinJson J>
std::optional<T> JsonGetOptional(const J& value, std::string_view key) {
    const J* found = JsonFindKey(value, key);
    if (found == nullptr)
        return std::nullopt;
    T out{};
    JsonReadAt(*found, key, out);
    return out;
}

// Converts the value under key into target and answers true; false with
// target untouched when value is no object or lacks the key. Throws as
// JsonGetOptional.
template <class T, SkinJson J>
bool JsonTryGet(const J& value, std::string_view key, T& target) {
    const J* found = JsonFindKey(value, key);
    if (found == nullptr)
        return false;
    T out{};
    JsonReadAt(*found, key, out);
    target = std::move(out);
    return true;
}

// The largest size or position, in pixels, a skin may give: a side of the
// largest image the decoder takes, more than any screen shows. A part or
// control of a larger size would have the program make pictures that size.
constexpr int32_t kMaxSkinExtent = 16384;

// The size or position under key of record (required, converted as JsonGet
// does), limited to +-kMaxSkinExtent. What is cut is counted for the
// innermost JsonExtentScope's debug line (one line of its own without a
// scope), which names the number as it was written.
template <SkinJson J>
int32_t JsonGetExtent(const J& record, std::string_view key);
// The same under an optional key, into target when present; false with
// target untouched when absent.
template <SkinJson J>
bool JsonTryGetExtent(const J& record, std::string_view key, int32_t& target);
// A font size under an optional key, into target when present, limited to
// +-limit (points, or a relative factor) and counted as JsonGetExtent counts.
template <SkinJson J>
bool JsonTryGetFontSize(const J& record, std::string_view key, float limit, float& target);

// While one lives, the sizes and positions, and the font sizes, that the
// readers above cut are counted; its end writes one debug line for each of
// the two that had any, naming the first and the number as it was written.
// Scopes nest. One thread at a time.
class JsonExtentScope {
public:
    enum class Kind { Extent, FontSize };

    explicit JsonExtentScope(std::string what);
    ~JsonExtentScope();
    JsonExtentScope(const JsonExtentScope&) = delete;
    JsonExtentScope& operator=(const JsonExtentScope&) = delete;

    // A value of kind under key, written as read, was cut to limit.
    void Count(Kind kind, std::string_view key, const std::string& read, double limit);

private:
    struct Cuts {
        size_t count = 0;
        std::string first;
        double limit = 0;
    };
    std::string m_what;
    Cuts m_extents;
    Cuts m_fontSizes;
    JsonExtentScope* m_outer;
};

// The converted value under a required key (see JsonRequireKey).
template <class T, SkinJson J>
T JsonGet(const J& value, std::string_view key) {
    T out{};
    JsonReadAt(JsonRequireKey(value, key), key, out);
    return out;
}

} // namespace TQ
