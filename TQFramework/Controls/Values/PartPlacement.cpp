/*
 * Both functions read a part's position and size on one axis, change one of the two and write both
 * back, skipping the write when nothing would change.
 */
#include "TQFramework/Controls/Values/PartPlacement.h"

#include "TQFramework/ControlBase/Control.h"

namespace TQ::PartPlacement {

HRESULT SetPositionOffset(LControl& part, int32_t axis, double offset) {
    PositionSpec position;
    SizeSpec size;
    if (FAILED(part.GetPlacement(axis, position, size)) || position.absOffset == offset)
        return S_FALSE;
    position.absOffset = offset;
    return part.SetPlacement(axis, position, size);
}

HRESULT SetOwnLength(LControl& part, int32_t axis, double length) {
    PositionSpec position;
    SizeSpec size;
    if (FAILED(part.GetPlacement(axis, position, size)))
        return S_FALSE;
    // All three fields are compared, since a relative size may have the same absOffset and still
    // give another length.
    if (size.reference == SizeReference::Self && size.relOffset == 0.0f && size.absOffset == length)
        return S_FALSE;
    size.reference = SizeReference::Self;
    size.referenceName = WString();
    size.relOffset = 0.0f;
    size.absOffset = length;
    return part.SetPlacement(axis, position, size);
}

} // namespace TQ::PartPlacement
