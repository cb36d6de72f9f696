/*
 * Checks the tables that tie numeric skin values to their words in JSON and XML. JSON words are
 * matched exactly in both directions, and an unknown word or value gives nullopt. XML words are
 * read with a fallback instead: depending on the table, an unknown word gives 0 or keeps the
 * current value.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinWords.h"

#include <gtest/gtest.h>
#include <string>

namespace Words = TQ::SkinWords;

TEST(SkinWordsTests, EveryJsonWordReadsBackToItsValue) {
    const TQ::SkinWordTable* tables[] = {&Words::kFillType,        &Words::kResizeType,
                                         &Words::kTextOverflowX,   &Words::kTextOverflowY,
                                         &Words::kCreateParamType, &Words::kControlStorage};
    for (const TQ::SkinWordTable* table : tables) {
        for (const TQ::SkinWord& word : table->words) {
            // Going both ways also requires that no value and no word stands twice in a table,
            // since a lookup could return only one of the two entries.
            EXPECT_EQ(Words::GetJsonWord(*table, word.value), word.jsonWord);
            EXPECT_EQ(Words::FindJsonWord(*table, word.jsonWord), word.value) << std::string(word.jsonWord);
        }
        // A value outside the table has no word; the writer decides what follows.
        EXPECT_EQ(Words::GetJsonWord(*table, 5), std::nullopt);
        EXPECT_EQ(Words::GetJsonWord(*table, -1), std::nullopt);
    }
    EXPECT_EQ(Words::GetJsonWord(Words::kFillType, 1), "linearGradient");
    EXPECT_EQ(Words::GetJsonWord(Words::kCreateParamType, 0), "bool");
    // A capital letter or a trailing space is enough to miss.
    EXPECT_EQ(Words::FindJsonWord(Words::kResizeType, "Stretch"), std::nullopt);
    EXPECT_EQ(Words::FindJsonWord(Words::kResizeType, "tile "), std::nullopt);
}

TEST(SkinWordsTests, XmlWordsAreReadLeniently) {
    const struct {
        const TQ::SkinWordTable& table;
        const wchar_t* word;
        // The value held before the read. For fill and resize types an unknown word resets it to
        // 0: "linearGradient", the JSON spelling, turns 2 into 0. The other tables keep it:
        // "Ellipsis" is 3 for kTextOverflowX but unknown to kTextOverflowY, where 1 stays 1, and
        // "bool" leaves a parameter type at -1.
        int32_t current;
        int32_t result;
    } rows[] = {
        {Words::kFillType, L"LinearGradient", 0, 1}, {Words::kFillType, L"RadialGradient", 0, 2},
        {Words::kFillType, L"Solid", 2, 0},          {Words::kFillType, L"linearGradient", 2, 0},
        {Words::kResizeType, L"Tile", 0, 1},         {Words::kResizeType, L"Center", 0, 2},
        {Words::kResizeType, L"Stretch", 2, 0},      {Words::kResizeType, L"tile", 2, 0},
        {Words::kTextOverflowX, L"Wrap", 0, 2},      {Words::kTextOverflowX, L"Expand", 0, 1},
        {Words::kTextOverflowX, L"clip", 1, 1},      {Words::kTextOverflowX, L"Ellipsis", 0, 3},
        {Words::kTextOverflowY, L"Ellipsis", 1, 1},  {Words::kTextOverflowY, L"Wrap", 1, 1},
        {Words::kTextOverflowY, L"Wrap", 0, 0},      {Words::kTextOverflowY, L"Clip", 1, 0},
        {Words::kTextOverflowY, L"", 1, 1},          {Words::kCreateParamType, L"Boolean", -1, 0},
        {Words::kCreateParamType, L"Real", -1, 2},   {Words::kCreateParamType, L"bool", -1, -1},
        {Words::kControlStorage, L"", 1, 1},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(Words::ReadXmlWord(row.table, row.word, row.current), row.result)
            << std::string(row.table.jsonError) << " " << std::wstring(row.word).size();
    }
}
