// The locale that text formatting and case mapping run in: the C rules for
// numbers (a point as decimal separator, no grouping) whatever the user's
// locale, and UTF-8 where narrow text meets wide text. Any thread.
#pragma once

#include <cwchar>

namespace Platform {

// Switches the calling thread to the text locale for the scope's lifetime.
class TextLocaleScope {
public:
    TextLocaleScope();
    ~TextLocaleScope();
    TextLocaleScope(const TextLocaleScope &) = delete;
    TextLocaleScope &operator=(const TextLocaleScope &) = delete;

private:
    void *m_previous;
};

// Case mapping of one wide character by the text locale's rules.
wint_t ToUpperInTextLocale(wint_t unit);
wint_t ToLowerInTextLocale(wint_t unit);

// Character classes by the text locale's one Unicode classification, the
// same for every user: printable (the print or hexadecimal-digit class) and
// white space (the space class). A UTF-32 character.
bool IsPrintableInTextLocale(wint_t character);
bool IsSpaceInTextLocale(wint_t character);

} // namespace Platform
