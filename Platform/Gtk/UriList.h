// Reads the "text/uri-list" data of a drag (RFC 2483: one URI a line, lines
// starting with '#' are comments) into the local paths of its file URIs, in
// their order. Empty lines, URIs that are not local files and URIs that do
// not decode are skipped; a path is never shortened. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Platform {

std::vector<std::string> ParseUriList(std::string_view data);

} // namespace Platform
