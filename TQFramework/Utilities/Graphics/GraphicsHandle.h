// Handles by which renderers key the figures they cache for a list object
// (polylines, coloured rectangle lists): pointer-sized and drawn from one
// process-wide counter, so a new object at a freed address never finds the
// entry of the old one. Any thread.
#pragma once

#include <cstdint>

namespace TQ {

using GraphicsHandle = uintptr_t;

// A handle no earlier call returned (never 0).
GraphicsHandle NewGraphicsHandle();

} // namespace TQ
