#include "Platform/Graphics/GraphicsShutdown.h"

#include <fontconfig/fontconfig.h>

namespace Platform {

void ShutdownGraphics() {
    FcFini();
}

} // namespace Platform
