#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"

namespace TQ {

LLayoutDescriptor::LLayoutDescriptor() {
    xSize.absOffset = kDefaultWidth;
    ySize.absOffset = kDefaultHeight;
}

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Copy() const {
    // The counted base of a copy starts fresh: unheld and shareable.
    return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor(*this));
}

HRESULT LLayoutDescriptor::GetSizeLimits(int32_t axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    minimum = axis == 0 ? xMinSize : yMinSize;
    maximum = axis == 0 ? xMaxSize : yMaxSize;
    return S_OK;
}

PlacementNumbers LLayoutDescriptor::GetPlacementNumbers() const {
    PlacementNumbers numbers;
    const PositionSpec* const positions[2] = {&xPosition, &yPosition};
    const SizeSpec* const sizes[2] = {&xSize, &ySize};
    for (int32_t axis = 0; axis < 2; ++axis) {
        const PositionSpec& position = *positions[axis];
        const SizeSpec& size = *sizes[axis];
        numbers.positionOffset[axis] = position.absOffset;
        numbers.sizeOffset[axis] = size.absOffset;
        numbers.anchor[axis] = position.anchor;
        numbers.positionShare[axis] = position.relOffset;
        numbers.sizeShare[axis] = size.relOffset;
        const PositionReference p =
            position.reference == PositionReference::Parent || position.reference == PositionReference::Named
                ? position.reference
                : PositionReference::Client;
        const SizeReference s = size.reference == SizeReference::Parent ||
                                        size.reference == SizeReference::Self ||
                                        size.reference == SizeReference::Named
                                    ? size.reference
                                    : SizeReference::Client;
        numbers.positionReference[axis] = static_cast<uint8_t>(p);
        numbers.sizeReference[axis] = static_cast<uint8_t>(s);
        numbers.docked[axis] = position.docked;
    }
    numbers.clip = clip;
    numbers.visible = visible;
    return numbers;
}

bool LLayoutDescriptor::IsEqual(const LLayoutDescriptor& other) const {
    return lOrder == other.lOrder && tabStop == other.tabStop && zOrder == other.zOrder &&
           clip == other.clip && visible == other.visible && enabled == other.enabled &&
           xPosition == other.xPosition && yPosition == other.yPosition && xSize == other.xSize &&
           ySize == other.ySize && xMinSize == other.xMinSize && yMinSize == other.yMinSize &&
           xMaxSize == other.xMaxSize && yMaxSize == other.yMaxSize;
}

} // namespace TQ
