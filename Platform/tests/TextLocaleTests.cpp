#include "Platform/TextLocale.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// Typing filters characters by these classes: a user's locale must not
// change what a text box accepts.
TEST(TextLocaleTests, CharacterClassesFollowUnicodeWhateverTheUserLocale) {
    const struct {
        wint_t character;
        bool printable;
        bool space;
    } rows[] = {
        {L'a', true, false},    {L'7', true, false},    {L' ', true, true},    {0x00E9, true, false},
        {0x20AC, true, false},  {0x1F600, true, false}, {0x00A0, true, false}, {0x3000, true, true},
        {L'\t', false, true},   {L'\n', false, true},   {0x08, false, false},  {0x7F, false, false},
        {0x009B, false, false}, {0xD800, false, false},
    };
    // The process's own locale stays "C" (no UTF-8 classes at all).
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    for (const auto& row : rows) {
        EXPECT_EQ(Platform::IsPrintableInTextLocale(row.character), row.printable)
            << std::hex << row.character;
        EXPECT_EQ(Platform::IsSpaceInTextLocale(row.character), row.space) << std::hex << row.character;
    }
}

} // namespace
