// How the value controls move and size their parts (a thumb, the bounds of
// a centred slider, a meter's overlay and peak marker, a progress bar's
// overlay, a drop-down panel): the position or size spec of one axis of the part's
// layout changed, the rest as the skin gave it, and the part laid out again.
// Free functions; user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/Result.h"

#include <cstdint>

namespace TQ {

class LControl;

namespace PartPlacement {

// The absolute offset of part's position on axis (0 x, 1 y). S_FALSE when
// it is that already (or the axis has no placement).
HRESULT SetPositionOffset(LControl& part, int32_t axis, double offset);
// part's size on axis becomes a length of its own (measured on itself,
// without a relative part). S_FALSE when it is that already.
HRESULT SetOwnLength(LControl& part, int32_t axis, double length);

} // namespace PartPlacement

} // namespace TQ
