// What the skin generator makes of the design data: the application
// descriptor (both skins) and the images, and writing them into a folder all
// or nothing. Build tool (and its tests); one thread.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace SkinGen {

// (file name, bytes) of every file, the descriptor "Application.dsc" first.
using GeneratedFiles = std::vector<std::pair<std::string, std::string>>;

// The files made from the design data's text; throws DesignError (naming
// the entry) for bad data.
GeneratedFiles Generate(const std::string& designText);

// Reads the design data at layoutPath and writes the files into folder:
// every file under a temporary name first, renamed into place only when all
// are written, so a failure leaves the folder as it was. 0, or 1 with the
// reason in error.
int Run(const std::string& layoutPath, const std::string& folder, std::string& error);

} // namespace SkinGen
