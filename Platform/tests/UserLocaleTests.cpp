/*
 * Checks how a locale name becomes a 16-bit Windows language id, and which environment variable
 * supplies that name: LC_ALL, then LC_MESSAGES, then LANG, with an empty value counting as not
 * set.
 */
#include "Platform/UserLocale.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>
#include <string>

using Platform::UserLocale;

TEST(UserLocaleTests, LocaleNamesGiveWindowsLanguageIds) {
    const struct {
        const char* name;
        uint16_t languageId;
    } rows[] = {
        {"en_US.UTF-8", 0x0409},
        {"de_DE.UTF-8", 0x0407},
        {"fr_FR", 0x040C},
        {"es_ES.utf8", 0x0C0A},
        {"it_IT@euro", 0x0410},
        {"ja_JP.eucJP", 0x0411},
        {"ko_KR", 0x0412},
        {"zh_CN.GB18030", 0x0804},
        {"zh_TW.UTF-8", 0x0404},
        {"de_AT.UTF-8", 0x0407},
        {"fr_CA", 0x040C},
        {"zh_HK", 0x0804},
        {"C", 0x0409},
        {"C.UTF-8", 0x0409},
        {"POSIX", 0x0409},
        {"nl_NL.UTF-8", 0x0409},
        {"", 0x0409},
        {"d", 0x0409},
        {"en_GB", 0x0409},
    };
    // The language part decides and the region is mostly dropped: de_AT gives 0x0407 just as de_DE
    // does. Chinese is the exception, where TW gives 0x0404 while HK shares 0x0804 with CN.
    // Unlisted languages, "C", and empty or too short names fall back to 0x0409.
    for (const auto& row : rows)
        EXPECT_EQ(UserLocale::LanguageIdOfName(row.name), row.languageId) << row.name;
}

TEST(UserLocaleTests, TheFirstLocaleVariableSetDecides) {
    TQ::Testing::ScopedEnvironment environment;
    const struct {
        const char* all;
        const char* messages;
        const char* lang;
        uint16_t languageId;
    } rows[] = {
        {"fr_FR.UTF-8", "de_DE.UTF-8", "ja_JP.UTF-8", 0x040C},
        {"", "de_DE.UTF-8", "ja_JP.UTF-8", 0x0407},
        {"", "", "ja_JP.UTF-8", 0x0411},
        {"", "", "", 0x0409},
    };
    for (const auto& row : rows) {
        environment.Set("LC_ALL", row.all);
        environment.Set("LC_MESSAGES", row.messages);
        environment.Set("LANG", row.lang);
        EXPECT_EQ(UserLocale::LanguageId(), row.languageId)
            << row.all << " / " << row.messages << " / " << row.lang;
    }
}
