// The font the desktop uses for ordinary interface text: fontconfig's match
// for "sans-serif" with its family, size and style. Any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Platform {

struct SystemFont {
    // Style bits of the framework's fonts.
    static constexpr int32_t kBold = 1;
    static constexpr int32_t kItalic = 2;

    std::string family; // UTF-8
    float points = 0;
    int32_t style = 0;

    // Fills font from the match; false (font untouched) when fontconfig
    // finds nothing.
    static bool Query(SystemFont& font);
};

} // namespace Platform
