/*
 * Clears pending OpenGL error flags, reading at most 32 per call.
 */
#include "TQFramework/Renderer/OpenGL/GLErrors.h"

#include <GL/gl.h>

namespace TQ {

void DrainGLErrors() {
    for (int i = 0; i < 32 && glGetError() != GL_NO_ERROR; ++i) {
    }
}

} // namespace TQ
