// Lists the fonts installed on the machine, in UTF-8: the full names of their
// faces ("DejaVu Sans", "DejaVu Sans Bold" ...) for the framework's
// installed-font check, and their families ("DejaVu Sans") for lists a user
// chooses a family from. The process-wide instance asks fontconfig; tests
// derive fakes. Any thread.
#pragma once

#include <string>
#include <vector>

namespace Platform {

class FontNameEnumerator {
public:
    virtual ~FontNameEnumerator() = default;

    // Every full name of every installed face, in the system's order; the
    // same name may come more than once. Empty when the system cannot list.
    virtual std::vector<std::string> ListFullNames() const = 0;
    // The family of every installed face (the first family name fontconfig
    // gives it, not the translations or the face's own family that may
    // follow), in the system's order; a family comes once per face. Empty
    // when the system cannot list.
    virtual std::vector<std::string> ListFamilyNames() const = 0;

    // The fontconfig enumerator.
    static const FontNameEnumerator& System();
};

} // namespace Platform
