#include "Platform/Graphics/FontDirectories.h"

#include <fontconfig/fontconfig.h>

namespace Platform {

std::vector<std::string> ListFontDirectories() {
    std::vector<std::string> folders;
    // The current configuration, loaded on first use; it stays fontconfig's.
    FcConfig* config = FcConfigGetCurrent();
    if (!config)
        return folders;
    FcStrList* list = FcConfigGetFontDirs(config);
    if (!list)
        return folders;
    while (const FcChar8* folder = FcStrListNext(list))
        folders.emplace_back(reinterpret_cast<const char*>(folder));
    FcStrListDone(list);
    return folders;
}

} // namespace Platform
