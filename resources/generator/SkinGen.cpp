// Build tool: the editor's application descriptor and its images, generated
// from the design data.
//
//   SkinGen <skin-layout.json> <output folder> [<editor skin source>]
//   SkinGen --compact <descriptor> <output file>
//
// Writes into the output folder "Application.dsc" (the descriptor with the
// high-density skin "CO1_HighDPI" first and the standard skin
// "CO1_StandardDPI" second, every look, part and control skin inside it) and
// the PNG images the skins and the program use; with the editor skin's
// source also "SkinEditor.appskin", the skin editor's own skin. Bad design data fails with a
// message naming the entry and leaves the folder as it was. The second form
// writes a descriptor without the white space between its tokens: the text
// the program embeds, while the folder keeps the indented one for the skin
// workspace.
#include "Generator.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    std::string error;
    if (argc == 4 && std::string(argv[1]) == "--compact") {
        const int result = SkinGen::Compact(argv[2], argv[3], error);
        if (result != 0)
            std::cerr << "SkinGen: " << error << "\n";
        return result;
    }
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: SkinGen <skin-layout.json> <output folder> [<editor skin source>]\n"
                     "       SkinGen --compact <descriptor> <output file>\n";
        return 2;
    }
    const int result = SkinGen::Run(argv[1], argv[2], error, argc == 4 ? argv[3] : std::string());
    if (result != 0)
        std::cerr << "SkinGen: " << error << "\n";
    return result;
}
