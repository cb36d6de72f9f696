/*
 * Finds the language id in two passes over one small table: first by the whole name, then by the
 * language alone. LanguageId only picks the variable and hands its text to LanguageIdOfName; a
 * name that neither pass matches ends at kEnglishUS.
 */
#include "Platform/UserLocale.h"

#include <cstdlib>

namespace Platform {

namespace {

// Locale names (language_TERRITORY) and their Windows language ids; the first
// row of a language also answers for its other territories.
constexpr struct {
    std::string_view name;
    uint16_t languageId;
} kLocaleLanguages[] = {
    {"en_US", 0x0409}, {"de_DE", 0x0407}, {"fr_FR", 0x040C}, {"es_ES", 0x0C0A}, {"it_IT", 0x0410},
    {"ja_JP", 0x0411}, {"ko_KR", 0x0412}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404},
};

constexpr const char* kLocaleVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

} // namespace

uint16_t UserLocale::LanguageId() {
    for (const char* variable : kLocaleVariables) {
        const char* value = std::getenv(variable);
        // The first variable with text settles the answer, even for a name outside the table:
        // LC_ALL=C gives English though LANG says de_DE.
        if (value != nullptr && *value != '\0')
            return LanguageIdOfName(value);
    }
    return kEnglishUS;
}

uint16_t UserLocale::LanguageIdOfName(std::string_view localeName) {
    // language[_territory][.codeset][@modifier]
    const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
    for (const auto& row : kLocaleLanguages) {
        if (row.name == base)
            return row.languageId;
    }
    const std::string_view language = base.substr(0, base.find('_'));
    if (language.size() < 2)
        return kEnglishUS;
    // Row order decides: "zh_HK" is cut to "zh" and takes 0x0804, since zh_CN stands before zh_TW.
    for (const auto& row : kLocaleLanguages) {
        if (row.name.substr(0, row.name.find('_')) == language)
            return row.languageId;
    }
    return kEnglishUS;
}

} // namespace Platform
