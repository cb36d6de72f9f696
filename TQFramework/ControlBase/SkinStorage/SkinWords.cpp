/*
 * Holds the word tables as constant arrays and looks words and values up in them by a linear
 * search from the first entry. Each SkinWordTable adds to its array how a reader treats a word
 * that is not there. The JSON lookups report an unknown word or value as nothing and leave the
 * error to the caller, while ReadXmlWord settles it with the table's fallback or the current
 * value.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"

namespace TQ::SkinWords {

namespace {

// Solid has no XML word of its own; an XML reader gets to 0 through the fallback of kFillType.
constexpr SkinWord kFillTypeWords[] = {
    {0, "solid", L""},
    {1, "linearGradient", L"LinearGradient"},
    {2, "radialGradient", L"RadialGradient"},
};

constexpr SkinWord kResizeTypeWords[] = {
    {0, "stretch", L"Stretch"},
    {1, "tile", L"Tile"},
    {2, "center", L"Center"},
};

constexpr SkinWord kTextOverflowXWords[] = {
    {0, "clip", L"Clip"},
    {1, "expand", L"Expand"},
    {2, "wrap", L"Wrap"},
    {3, "ellipsis", L"Ellipsis"},
};

// Value 3 exists only on the x axis, so GetJsonWord with this table answers nothing for it.
constexpr SkinWord kTextOverflowYWords[] = {
    {0, "clip", L"Clip"},
    {1, "expand", L"Expand"},
    {2, "wrap", L""},
};

constexpr SkinWord kCreateParamTypeWords[] = {
    {0, "bool", L"Boolean"},
    {1, "integer", L"Integer"},
    {2, "real", L"Real"},
    {3, "string", L"String"},
};

constexpr SkinWord kControlStorageWords[] = {
    {0, "external", L""},
    {1, "internal", L""},
};

} // namespace

// Every XML fill-type word but the two gradients is solid, every resize word
// but "Tile" and "Center" is stretch; an unknown overflow word changes nothing.
const SkinWordTable kFillType{kFillTypeWords, "unexpected color type: ", true, 0};
const SkinWordTable kResizeType{kResizeTypeWords, "unexpected resize type: ", true, 0};
const SkinWordTable kTextOverflowX{kTextOverflowXWords, "unexpected text overflow type value", false,
                                   std::nullopt};
const SkinWordTable kTextOverflowY{kTextOverflowYWords, "unexpected text overflow type value", false,
                                   std::nullopt};
const SkinWordTable kCreateParamType{kCreateParamTypeWords, "unexpected create param type value", false,
                                     std::nullopt};
// No entry has an XML word and there is no fallback, so ReadXmlWord with this table hands back
// current.
const SkinWordTable kControlStorage{kControlStorageWords, "unexpected component storage type: ", true,
                                    std::nullopt};

std::optional<int32_t> FindJsonWord(const SkinWordTable& table, std::string_view word) {
    for (const SkinWord& entry : table.words) {
        if (entry.jsonWord == word)
            return entry.value;
    }
    return std::nullopt;
}

// The view points at a string literal of the table and stays valid for the whole program.
std::optional<std::string_view> GetJsonWord(const SkinWordTable& table, int32_t value) {
    for (const SkinWord& entry : table.words) {
        if (entry.value == value)
            return entry.jsonWord;
    }
    return std::nullopt;
}

std::optional<int32_t> FindXmlWord(const SkinWordTable& table, std::wstring_view word) {
    // An empty xmlWord marks a value without an XML word. Without this test an empty word would
    // match such an entry, for example wrap in kTextOverflowY.
    if (word.empty())
        return std::nullopt;
    for (const SkinWord& entry : table.words) {
        if (entry.xmlWord == word)
            return entry.value;
    }
    return std::nullopt;
}

// For example, "Tile" with kResizeType gives 1 and an unknown word there gives the fallback 0,
// whatever current is. "Wrap" with kTextOverflowY is not found and has no fallback, so a current
// value of 1 stays 1.
int32_t ReadXmlWord(const SkinWordTable& table, std::wstring_view word, int32_t current) {
    if (const std::optional<int32_t> value = FindXmlWord(table, word))
        return *value;
    return table.xmlFallback.value_or(current);
}

} // namespace TQ::SkinWords
