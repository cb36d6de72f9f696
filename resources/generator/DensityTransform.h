// The high-density skin made from the standard one by a single transform:
// every absolute offset, docked-part offset and size, part size, image
// location, text inset and font size doubles, relative offsets and anchors
// stay, every image is taken from its high-density file, and every part,
// non-client list, look and control skin gets a name of its own (".HD").
// Colorizers do not depend on density and are shared. Build tool; one thread.
#pragma once

#include "DesignData.h"

#include <string>

namespace SkinGen {

class DensityTransform {
public:
    static constexpr double kFactor = 2.0;

    // The high-density name of an item of the standard skin.
    static std::string Name(const std::string& standard);
    // The high-density file of a standard image: "shapes_1x.png" gives
    // "shapes_2x.png", "logo_32.png" "logo_64.png", "X.png" "X_2x.png".
    static std::string ImageFile(const std::string& standard);

    // The high-density copies of the standard collections (all but the
    // colorizers), appended to the same arrays of into.
    static void AppendCollections(const Json& standard, Json& into);
    // A skin's "font" and top-level "subControls" at high density.
    static Json Font(const Json& font);
    static Json SubControls(const Json& list);

private:
    static Json Part(const Json& part);
    static Json NonClientList(const Json& list);
    static Json Look(const Json& look);
    static Json ControlSkin(const Json& control);
    static Json SubControl(const Json& record);
    static Json Layout(const Json& layout);
};

} // namespace SkinGen
