// The OpenGL back end reports no OpenGL errors: after each upload and list
// operation it drains the error flags so that a stale error never shows up
// at a later call. Thread of the current rendering context.
#pragma once

namespace TQ {

// Reads glGetError until it answers GL_NO_ERROR (at most a few dozen times,
// so a lost context, which may repeat an error forever, cannot hang).
void DrainGLErrors();

} // namespace TQ
