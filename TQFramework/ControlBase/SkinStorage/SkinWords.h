// The words that skin files use for the small enumerations of the skin model
// (colorizer fill type, part resize type, text overflow per axis, create-
// parameter value type, control-descriptor storage): one table per
// enumeration with the model value, the JSON word (read and written) and the
// XML word (read only). Constant data; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace TQ {

struct SkinWord {
    int32_t value;
    std::string_view jsonWord;
    // Empty when the XML documents have no word for the value.
    std::wstring_view xmlWord;
};

struct SkinWordTable {
    std::span<const SkinWord> words;
    // The JSON reader's error text for a word outside the table; the word
    // itself follows it when appendWord is set.
    std::string_view jsonError;
    bool appendWord;
    // What an XML word outside the table reads as; nothing: the field keeps
    // its value (or the reader decides).
    std::optional<int32_t> xmlFallback;
};

namespace SkinWords {

// Colorizer fill type: 0 "solid", 1 "linearGradient", 2 "radialGradient".
extern const SkinWordTable kFillType;
// Part resize type: 0 "stretch", 1 "tile", 2 "center".
extern const SkinWordTable kResizeType;
// Text overflow on the x axis: 0 "clip", 1 "expand", 2 "wrap".
extern const SkinWordTable kTextOverflowX;
// Text overflow on the y axis: the same words; the XML documents have no
// "Wrap" for it.
extern const SkinWordTable kTextOverflowY;
// Create-parameter value type: 0 "bool", 1 "integer", 2 "real", 3 "string".
extern const SkinWordTable kCreateParamType;
// Control-descriptor storage: 0 "external", 1 "internal" (JSON only).
extern const SkinWordTable kControlStorage;

// The value of a JSON word (exact, case-sensitive), or nothing.
std::optional<int32_t> FindJsonWord(const SkinWordTable& table, std::string_view word);
// The JSON word of a value, or nothing for a value outside the table.
std::optional<std::string_view> GetJsonWord(const SkinWordTable& table, int32_t value);
// The value of an XML word (exact, case-sensitive), or nothing.
std::optional<int32_t> FindXmlWord(const SkinWordTable& table, std::wstring_view word);
// An XML word as the XML reader takes it: the word's value, else the table's
// fallback, else current.
int32_t ReadXmlWord(const SkinWordTable& table, std::wstring_view word, int32_t current);

} // namespace SkinWords

} // namespace TQ
