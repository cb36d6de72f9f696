/*
 * One locale object, built on first use, serves everything here: the scope installs it on the
 * calling thread, while the mapping and class functions pass it directly and fall back to the
 * thread's current locale without it.
 */
#include "Platform/TextLocale.h"

#include <locale.h>
#include <wctype.h>

namespace Platform {

namespace {

// Null when the system has neither C.UTF-8 nor C as a locale object.
locale_t TextLocale()
{
    // Initialised once even when threads race here, and kept until the process ends because scopes
    // and calls on other threads may still use it.
    static const locale_t locale = [] {
        locale_t made = newlocale(LC_ALL_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        if (!made) made = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return made;
    }();
    return locale;
}

} // namespace

TextLocaleScope::TextLocaleScope() : m_previous(TextLocale() ? uselocale(TextLocale()) : nullptr) {}

TextLocaleScope::~TextLocaleScope()
{
    // uselocale gives a non-null handle even for a thread on the global locale, so null means
    // nothing was switched.
    if (m_previous) uselocale(static_cast<locale_t>(m_previous));
}

wint_t ToUpperInTextLocale(wint_t unit)
{
    const locale_t locale = TextLocale();
    return locale ? towupper_l(unit, locale) : towupper(unit);
}

wint_t ToLowerInTextLocale(wint_t unit)
{
    const locale_t locale = TextLocale();
    return locale ? towlower_l(unit, locale) : towlower(unit);
}

bool IsPrintableInTextLocale(wint_t character)
{
    const locale_t locale = TextLocale();
    if (!locale) return iswprint(character) != 0 || iswxdigit(character) != 0;
    return iswprint_l(character, locale) != 0 || iswxdigit_l(character, locale) != 0;
}

bool IsSpaceInTextLocale(wint_t character)
{
    const locale_t locale = TextLocale();
    return (locale ? iswspace_l(character, locale) : iswspace(character)) != 0;
}

} // namespace Platform
