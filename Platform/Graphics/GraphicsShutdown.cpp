#include "Platform/Graphics/GraphicsShutdown.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

namespace Platform {

void ShutdownGraphics() {
    // Cairo first: its font faces hold fontconfig patterns.
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace Platform
