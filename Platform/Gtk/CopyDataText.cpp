/*
 * Turns a counted UTF-8 buffer into a wide string by cutting it at the first 0 byte, repairing it
 * and widening each code point.
 */
#include "Platform/Gtk/CopyDataText.h"

#include <cstring>
#include <glib.h>

namespace Platform {

std::wstring DecodeCopyDataText(const void* bytes, size_t length) {
    if (!bytes || length == 0)
        return {};
    const char* text = static_cast<const char*>(bytes);
    // The sender includes the terminator; a text without one ends at length.
    if (const void* end = std::memchr(text, 0, length))
        length = static_cast<size_t>(static_cast<const char*>(end) - text);
    // GLib takes a signed length, and a negative one would mean "read up to the terminator".
    if (length > static_cast<size_t>(G_MAXSSIZE))
        return {};
    gchar* valid = g_utf8_make_valid(text, static_cast<gssize>(length));
    glong count = 0;
    // This variant does no validation, so it depends on the repaired copy.
    gunichar* units = g_utf8_to_ucs4_fast(valid, -1, &count);
    std::wstring result(units, units + count);
    g_free(units);
    g_free(valid);
    return result;
}

} // namespace Platform
