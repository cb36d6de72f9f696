#include "TQFramework/Controls/Values/CenteredSlider.h"

#include "TQFramework/Controls/Values/PartPlacement.h"
#include "TQFramework/ObjectBase/Exception.h"

namespace TQ {

LCenteredSlider::LCenteredSlider(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LCenteredSlider::~LCenteredSlider() = default;

HRESULT LCenteredSlider::SetBoundsPosFromThumbPos() {
    const RCPtr<LControl>& thumb = GetThumb();
    if (!thumb)
        TQ_THROW_RUNTIME("Null Pointer : Thumb Child was not created.");
    const RCPtr<LControl>& start = GetThumbStart();
    const RCPtr<LControl>& end = GetThumbEnd();
    // A skin's own "thumb" without markers has no axis to follow.
    if (!start || !end)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    for (int32_t axis = 0; axis < 2; ++axis) {
        // The track runs along x where the markers share their y, and along y
        // where they share their x.
        const bool alongAxis = axis == 0 ? end->GetBounds().y == start->GetBounds().y
                                         : end->GetBounds().x == start->GetBounds().x;
        if (!alongAxis)
            continue;
        PositionSpec position;
        SizeSpec size;
        if (FAILED(thumb->GetPlacement(axis, position, size)))
            continue;
        PlaceBounds(axis, size.absOffset * 0.5 + position.absOffset);
    }
    return S_OK;
}

void LCenteredSlider::PlaceBounds(int32_t axis, double centre) {
    for (const RCPtr<LControl>& bounds : {m_lowBounds, m_highBounds}) {
        if (bounds)
            PartPlacement::SetPositionOffset(*bounds, axis, centre);
    }
}

double LCenteredSlider::SetValueAndThumbPos(double normalised) {
    const RCPtr<LControl> keep(this);
    const double value = LSlider::SetValueAndThumbPos(normalised);
    // Values set while the slider's own initialisation runs come before the
    // thumb and the bounds are there; the initialisation places the bounds.
    if (HasHandlerMap())
        SetBoundsPosFromThumbPos();
    return value;
}

HRESULT LCenteredSlider::Initialize() {
    if (FAILED(LSlider::Initialize()))
        return E_FAIL;
    MakeHandlerMap();
    m_lowBounds = FindChildByName(WString(kLowBoundsName));
    m_highBounds = FindChildByName(WString(kHighBoundsName));
    for (const RCPtr<LControl>& bounds : {m_lowBounds, m_highBounds}) {
        if (!bounds)
            continue;
        bounds->SetPassThrough(true);
        // A panel without a fill is drawn by its own look alone.
        if (const RCPtr<LControl>& fill = bounds->FindChildByName(WString(kFillName)))
            fill->SetPassThrough(true);
    }
    if (const RCPtr<LControl>& thumb = GetThumb())
        RegisterHandler(&LCenteredSlider::OnThumbMouseMove, thumb.Get(), L"NID_MOUSE_MOVE");
    SetBoundsPosFromThumbPos();
    return S_OK;
}

HRESULT LCenteredSlider::OnThumbMouseMove(const RCPtr<LNotificationDistributor>&,
                                          const RCPtr<LNotification>&) {
    SetBoundsPosFromThumbPos();
    // 0: the slider's own handler moves the thumb after this one.
    return S_OK;
}

} // namespace TQ
