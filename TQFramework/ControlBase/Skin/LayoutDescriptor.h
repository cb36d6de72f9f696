// Where a control sits inside its parent, as the skin defines it: order
// values, clipping, visibility and enabled flags, and per axis a position, a
// size and minimum and maximum sizes. Pure data shared through RCPtr by the
// descriptors cloned from one another and the controls made from them, so
// never written in place once shared: a change is a copy handed over in its
// place (LControlDescriptor::SetLayout; a control copies before it writes its
// own). User-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// What a position is measured against. Files store words, never these numbers.
enum class PositionReference : int32_t {
    Parent = 0,
    Client = 1, // the parent's client area
    Named = 2,  // the sibling named in referenceName
};

// What a size is measured against.
enum class SizeReference : int32_t {
    Parent = 0,
    Client = 1,
    Self = 2,
    Named = 3, // the sibling named in referenceName
};

// Where the control sits on one axis.
struct PositionSpec {
    // The point of the control, as a fraction of its own extent, that the
    // position designates.
    float anchor = 0.0f;
    PositionReference reference = PositionReference::Client;
    WString referenceName;
    // A fraction of the reference's extent.
    float relOffset = 0.0f;
    // Layout units (pixels).
    double absOffset = 0.0;
    // The control is docked on this axis.
    bool docked = false;

    friend bool operator==(const PositionSpec&, const PositionSpec&) = default;
};

// The control's extent on one axis.
struct SizeSpec {
    SizeReference reference = SizeReference::Self;
    WString referenceName;
    float relOffset = 0.0f;
    double absOffset = 0.0;

    friend bool operator==(const SizeSpec&, const SizeSpec&) = default;
};

// A minimum or maximum extent on one axis: measured on the control itself, or
// (toControl) on the control named in referenceName, where "Children" stands
// for the extent of the control's own children.
struct SizeLimitSpec {
    bool toControl = false;
    WString referenceName;
    float relOffset = 0.0f;
    double absOffset = 0.0;

    friend bool operator==(const SizeLimitSpec&, const SizeLimitSpec&) = default;
};

class LLayoutDescriptor : public virtual LRefCountedObject {
public:
    using PositionReference = TQ::PositionReference;
    using SizeReference = TQ::SizeReference;

    // The defaults: measured against the client at offset 0, 16 x 40 units
    // measured on the control itself, no size limits, clipped, visible and
    // enabled.
    LLayoutDescriptor();

    // A new descriptor with every field copied.
    RCPtr<LLayoutDescriptor> Copy() const;
    // Field by field; floats compare as floats (a NaN is never equal), names
    // exactly.
    bool IsEqual(const LLayoutDescriptor& other) const;
    // The minimum and maximum size of axis 0 (x) or 1 (y) into minimum and
    // maximum, S_OK; E_INVALIDARG (both left as they were) for another axis.
    HRESULT GetSizeLimits(int32_t axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const;
    // Whether a position or size measures against a named sibling.
    bool FollowsSiblings() const {
        return xPosition.reference == PositionReference::Named || yPosition.reference == PositionReference::Named ||
               xSize.reference == SizeReference::Named || ySize.reference == SizeReference::Named;
    }
    // How many of the two axes are docked (0, 1 or 2).
    int32_t GetDockedAxisCount() const { return (xPosition.docked ? 1 : 0) + (yPosition.docked ? 1 : 0); }

    // Layout order among siblings: the sort key of the parent's sub-controls.
    int32_t lOrder = 0;
    int32_t tabStop = 0;
    int32_t zOrder = 0;
    // Clipped to the parent.
    bool clip = true;
    bool visible = true;
    // Set at run time only; no skin file stores it.
    bool enabled = true;
    // Each axis's docked flag is the docked field of its position.
    PositionSpec xPosition;
    PositionSpec yPosition;
    SizeSpec xSize;
    SizeSpec ySize;
    SizeLimitSpec xMinSize;
    SizeLimitSpec yMinSize;
    SizeLimitSpec xMaxSize;
    SizeLimitSpec yMaxSize;

    static constexpr double kDefaultWidth = 16.0;
    static constexpr double kDefaultHeight = 40.0;
};

} // namespace TQ
