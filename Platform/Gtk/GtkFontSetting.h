// The desktop's interface font as GTK's settings give it ("gtk-font-name", a
// Pango font description such as "Cantarell 11" or "DejaVu Sans Bold
// Italic 10"), in the record fontconfig's match fills too: family, size in
// points and style bits. Stateless; user-interface thread (Read), any thread
// (Parse).
#pragma once

#include "Platform/Graphics/SystemFont.h"

#include <cstdint>
#include <string>

namespace Platform {

class GtkFontSetting {
public:
    // A weight of this or more is bold (Pango's bold is 700).
    static constexpr int32_t kBoldWeight = 700;

    // GTK's font setting of the default screen; false (font untouched) before
    // GtkRuntime::Start or when the setting is missing or unreadable.
    static bool Read(SystemFont& font);
    // A font description's family, size and style: bold for a weight of 700
    // or more, italic for an italic or oblique style; a size in pixels is
    // taken at 96 pixels an inch. False (font untouched) without a family or
    // a size.
    static bool Parse(const std::string& description, SystemFont& font);
};

} // namespace Platform
