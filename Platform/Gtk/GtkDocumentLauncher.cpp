#include "Platform/Gtk/GtkDocumentLauncher.h"

#include <cstdio>
#include <glib.h>

namespace Platform {

bool GtkDocumentLauncher::Open(const std::string& target) {
    char opener[] = "xdg-open";
    // xdg-open takes any argument starting with "-" for an option; such a
    // name can only be a relative path, which "./" keeps as it is.
    std::string argument = !target.empty() && target[0] == '-' ? "./" + target : target;
    char* argv[] = {opener, argument.data(), nullptr};
    GError* error = nullptr;
    const gboolean started =
        g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error);
    if (!started) {
        std::fprintf(stderr, "xdg-open could not be started: %s\n", error != nullptr ? error->message : "");
        g_clear_error(&error);
        return false;
    }
    return true;
}

} // namespace Platform
