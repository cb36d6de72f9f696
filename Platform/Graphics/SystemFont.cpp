/*
 * Asks fontconfig which face it would use for "sans-serif" and turns the answer into a family
 * name, a point size and style bits. The request takes the configuration's substitutions, then the
 * defaults, and only then is matched; it stays alive afterwards as a second source for the size.
 */
#include "Platform/Graphics/SystemFont.h"

#include <fontconfig/fontconfig.h>
#include <memory>

namespace Platform {
namespace {

struct FcPatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, FcPatternDeleter>;

// OpenType weight 700 is bold.
constexpr double kBoldWeight = 700.0;

} // namespace

bool SystemFont::Query(SystemFont& font) {
    const Pattern wanted(FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif")));
    if (!wanted)
        return false;
    if (!FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern))
        return false;
    FcDefaultSubstitute(wanted.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, wanted.get(), &result));
    if (!match || result != FcResultMatch)
        return false;
    FcChar8* family = nullptr;
    if (FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch || !family)
        return false;

    // Filled in apart from the caller's font, which is assigned only once nothing can fail any
    // more.
    SystemFont found;
    // The string belongs to the match pattern, so it is copied before that pattern is destroyed.
    found.family = reinterpret_cast<const char*>(family);
    double size = 0;
    // Written as !(size > 0) so that NaN also falls back to the request's size, which the default
    // substitution filled in.
    if (FcPatternGetDouble(match.get(), FC_SIZE, 0, &size) != FcResultMatch || !(size > 0))
        FcPatternGetDouble(wanted.get(), FC_SIZE, 0, &size);
    found.points = static_cast<float>(size > 0 ? size : 0);
    int weight = FC_WEIGHT_REGULAR;
    // Fontconfig has its own weight scale: FC_WEIGHT_BOLD, 200, converts to 700 and sets the bit,
    // while semibold, 180, converts to 600 and does not.
    if (FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight) == FcResultMatch &&
        FcWeightToOpenTypeDouble(weight) >= kBoldWeight)
        found.style |= kBold;
    int slant = FC_SLANT_ROMAN;
    // Oblique counts as italic too.
    if (FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant) == FcResultMatch && slant != FC_SLANT_ROMAN)
        found.style |= kItalic;
    font = found;
    return true;
}

} // namespace Platform
