// Build tool: the editor's application descriptor and its images, generated
// from the design data.
//
//   SkinGen <skin-layout.json> <output folder>
//
// Writes into the output folder "Application.dsc" (the descriptor with the
// high-density skin "CO1_HighDPI" first and the standard skin
// "CO1_StandardDPI" second, every look, part and control skin inside it) and
// the PNG images the skins and the program use. Bad design data fails with a
// message naming the entry and leaves the folder as it was.
#include "Generator.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: SkinGen <skin-layout.json> <output folder>\n";
        return 2;
    }
    std::string error;
    const int result = SkinGen::Run(argv[1], argv[2], error);
    if (result != 0)
        std::cerr << "SkinGen: " << error << "\n";
    return result;
}
