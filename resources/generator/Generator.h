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

// The files made from the design data's text, and with the editor skin's
// source text (when not empty) the skin editor's own skin
// "SkinEditor.appskin" after the descriptor; throws DesignError (naming the
// entry) for bad data.
GeneratedFiles Generate(const std::string& designText, const std::string& editorSkinText = {});

// Reads the design data at layoutPath (and the editor skin's source at
// editorSkinPath, when given) and writes the files into folder: every file
// under a temporary name first, renamed into place only when all are
// written, so a failure leaves the folder as it was. 0, or 1 with the reason
// in error.
int Run(const std::string& layoutPath, const std::string& folder, std::string& error,
        const std::string& editorSkinPath = {});

// Writes the descriptor at descriptorPath to outPath without the white space
// between its tokens (the same tree in about 60 % of the text, which the
// program lexes at every start). 0, or 1 with the reason in error; a text
// that does not parse fails.
int Compact(const std::string& descriptorPath, const std::string& outPath, std::string& error);

} // namespace SkinGen
