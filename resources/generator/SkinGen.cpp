// Build tool: the editor's application descriptor and its images, generated
// from the design data.
//
//   SkinGen <skin-layout.json> <output folder> [<editor skin source>]
//
// Writes into the output folder "Application.dsc" (the descriptor with the
// high-density skin "CO1_HighDPI" first and the standard skin
// "CO1_StandardDPI" second, every look, part and control skin inside it) and
// the PNG images the skins and the program use; with the editor skin's
// source also "SkinEditor.appskin", the skin editor's own skin. Bad design data fails with a
// message naming the entry and leaves the folder as it was.
#include "Generator.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: SkinGen <skin-layout.json> <output folder> [<editor skin source>]\n";
        return 2;
    }
    std::string error;
    const int result = SkinGen::Run(argv[1], argv[2], error, argc == 4 ? argv[3] : std::string());
    if (result != 0)
        std::cerr << "SkinGen: " << error << "\n";
    return result;
}
