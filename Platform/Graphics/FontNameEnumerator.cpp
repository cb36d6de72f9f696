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

class FontconfigFontNames : public FontNameEnumerator {
public:
    std::vector<std::string> ListFullNames() const override {
        std::vector<std::string> names;
        const std::unique_ptr<FcPattern, PatternDeleter> all(FcPatternCreate());
        const std::unique_ptr<FcObjectSet, ObjectSetDeleter> fields(FcObjectSetBuild(FC_FULLNAME, nullptr));
        if (!all || !fields)
            return names;
        const std::unique_ptr<FcFontSet, FontSetDeleter> fonts(FcFontList(nullptr, all.get(), fields.get()));
        if (!fonts)
            return names;
        for (int i = 0; i < fonts->nfont; ++i) {
            // A face may carry its full name in several languages.
            FcChar8* name = nullptr;
            for (int k = 0; FcPatternGetString(fonts->fonts[i], FC_FULLNAME, k, &name) == FcResultMatch; ++k)
                names.emplace_back(reinterpret_cast<const char*>(name));
        }
        return names;
    }
};

} // namespace

const FontNameEnumerator& FontNameEnumerator::System() {
    static const FontconfigFontNames names;
    return names;
}

} // namespace Platform
