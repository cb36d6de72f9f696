#include "Platform/Graphics/FontNameEnumerator.h"

#include <fontconfig/fontconfig.h>
#include <memory>

namespace Platform {
namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* set) const { FcObjectSetDestroy(set); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* set) const { FcFontSetDestroy(set); }
};

// The values of field of every installed face: all of them (a face may carry
// a name in several languages), or only the first of each face.
std::vector<std::string> ListField(const char* field, bool allOfEachFace) {
    std::vector<std::string> names;
    const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
    const std::unique_ptr<FcObjectSet, ObjectSetDeleter> fields(FcObjectSetBuild(field, nullptr));
    if (!all || !fields)
        return names;
    const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, all.get(), fields.get()));
    if (!fonts)
        return names;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* name = nullptr;
        for (int k = 0; FcPatternGetString(fonts->fonts[i], field, k, &name) == FcResultMatch; ++k) {
            names.emplace_back(reinterpret_cast<const char*>(name));
            if (!allOfEachFace)
                break;
        }
    }
    return names;
}

class FontconfigFontNames : public FontNameEnumerator {
public:
    std::vector<std::string> ListFullNames() const override { return ListField(FC_FULLNAME, true); }
    // The first family name is the one the font is known by; the others
    // are translations or a face's own family ("DejaVu Sans Light" beside
    // "DejaVu Sans"), which a list of families would show twice.
    std::vector<std::string> ListFamilyNames() const override { return ListField(FC_FAMILY, false); }
};

} // namespace

const FontNameEnumerator& FontNameEnumerator::System() {
    static const FontconfigFontNames names;
    return names;
}

} // namespace Platform
