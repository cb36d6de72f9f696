/*
 * Supplies the defaults, copying, comparison and per-axis limit lookup of a control's layout data,
 * which is plain fields with no state kept between calls.
 */
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"

namespace TQ {

LLayoutDescriptor::LLayoutDescriptor() {
    // Every other default comes from the member initializers, so the size is purely absolute.
    xSize.absOffset = kDefaultWidth;
    ySize.absOffset = kDefaultHeight;
}

RCPtr<LLayoutDescriptor> LLayoutDescriptor::Copy() const {
    // The counted base of a copy starts fresh: unheld and shareable.
    return RCPtr<LLayoutDescriptor>(new LLayoutDescriptor(*this));
}

HRESULT LLayoutDescriptor::GetSizeLimits(int32_t axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const {
    // Checked before either output is written, so a bad axis changes nothing.
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    minimum = axis == 0 ? xMinSize : yMinSize;
    maximum = axis == 0 ? xMaxSize : yMaxSize;
    return S_OK;
}

bool LLayoutDescriptor::IsEqual(const LLayoutDescriptor& other) const {
    // A new field must be added here by hand, whereas Copy picks it up by itself.
    return lOrder == other.lOrder && tabStop == other.tabStop && zOrder == other.zOrder &&
           clip == other.clip && visible == other.visible && enabled == other.enabled &&
           xPosition == other.xPosition && yPosition == other.yPosition && xSize == other.xSize &&
           ySize == other.ySize && xMinSize == other.xMinSize && yMinSize == other.yMinSize &&
           xMaxSize == other.xMaxSize && yMaxSize == other.yMaxSize;
}

} // namespace TQ
