// The user's language as a Windows language id, from the POSIX locale
// variables (LC_ALL, then LC_MESSAGES, then LANG: the first one set and not
// empty) through a small table of locale names. Linux has no separate system
// language, so this one answers for both. Stateless; any thread (the
// environment must not change meanwhile).
#pragma once

#include <cstdint>
#include <string_view>

namespace Platform {

class UserLocale {
public:
    // English (United States), the answer for "C", "POSIX" and any name the
    // table does not know.
    static constexpr uint16_t kEnglishUS = 0x0409;

    // The language id of the user's locale now.
    static uint16_t LanguageId();
    // The language id of a locale name ("de_DE.UTF-8", "fr_FR@euro", "ja_JP"):
    // its language and territory as the table has them; a known language with
    // another territory takes that language's first row ("de_AT" is German).
    static uint16_t LanguageIdOfName(std::string_view localeName);
};

} // namespace Platform
