// The images the skin names and the program's drop cursors, drawn with
// anti-aliasing at both densities from the design's colours: the shapes
// atlas (discs and rings whose quadrants are the rounded corners), the glyph
// atlas (chevrons, check mark, dot), the product logo, the knob icon, the
// colour selector's two faces, and the two drop cursors. The same design
// gives the same bytes. Build tool; one thread.
#pragma once

#include "DesignData.h"

#include <string>
#include <utility>
#include <vector>

namespace SkinGen {

// (file name, PNG bytes) of every image, in a fixed order.
using ImageFiles = std::vector<std::pair<std::string, std::string>>;

ImageFiles DrawSkinImages(const DesignData& data);

} // namespace SkinGen
