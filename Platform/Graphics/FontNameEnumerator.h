// Lists the full names of the fonts installed on the machine ("DejaVu Sans",
// "DejaVu Sans Bold" ...), in UTF-8, for the framework's installed-font check.
// The process-wide instance asks fontconfig; tests derive fakes. Any thread.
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

    // The fontconfig enumerator.
    static const FontNameEnumerator& System();
};

} // namespace Platform
