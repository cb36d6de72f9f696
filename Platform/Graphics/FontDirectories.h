// The folders the system keeps its font files in: fontconfig's list of font
// directories (every sub-folder named on its own), UTF-8 paths in fontconfig's
// order. Any thread.
#pragma once

#include <string>
#include <vector>

namespace Platform {

// Empty when fontconfig cannot be set up.
std::vector<std::string> ListFontDirectories();

} // namespace Platform
