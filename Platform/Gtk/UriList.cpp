/*
 * Turns the raw text of a dropped URI list into local paths: it cuts the data at line feeds, trims
 * each line, and lets GLib decode what is left. A path is kept only when it decoded, is not empty
 * and its host is absent or this machine.
 */
#include "Platform/Gtk/UriList.h"

#include <glib.h>

namespace Platform {

std::vector<std::string> ParseUriList(std::string_view data) {
    std::vector<std::string> paths;
    size_t start = 0;
    while (start < data.size()) {
        size_t end = data.find('\n', start);
        if (end == std::string_view::npos)
            end = data.size();
        std::string line(data.substr(start, end - start));
        // For a last line without a line feed this is data.size() + 1, which ends the loop.
        start = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        line.erase(0, first);
        // A 0 byte would cut the URI short inside GLib.
        if (line.find('\0') != std::string::npos)
            continue;
        GError* failure = nullptr;
        gchar* host = nullptr;
        gchar* path = g_filename_from_uri(line.c_str(), &host, &failure);
        if (failure)
            g_error_free(failure);
        // file://host/... names a file of another machine unless the host is this one.
        const bool local = !host || g_ascii_strcasecmp(host, "localhost") == 0 ||
                           g_ascii_strcasecmp(host, g_get_host_name()) == 0;
        if (path && *path && local)
            paths.emplace_back(path);
        // Both strings belong to the caller, and g_free accepts the null of a failed decode.
        g_free(path);
        g_free(host);
    }
    return paths;
}

} // namespace Platform
