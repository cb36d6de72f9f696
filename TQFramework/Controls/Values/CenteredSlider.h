// The slider for values centred on a midpoint ("Framework.CenteredSlider"),
// a pan or a bipolar offset: two panels, "lowRangeBounds" and
// "highRangeBounds", follow the thumb's centre along a horizontal or
// vertical track, so that their "fill" children, drawn by the skin, show the
// part of the track between the middle and the thumb. Presses pass through
// the panels to the track. Everything else is the slider's. A skin without a
// thumb is broken: the initialisation throws. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Values/Slider.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LCenteredSlider : public WithHandlerMap<LCenteredSlider, LSlider> {
public:
    static constexpr const wchar_t* kLowBoundsName = L"lowRangeBounds";
    static constexpr const wchar_t* kHighBoundsName = L"highRangeBounds";
    static constexpr const wchar_t* kFillName = L"fill";

    LCenteredSlider(const RCPtr<LControl>& parent, const WString& name);
    ~LCenteredSlider() override;

    // --- Centred slider -------------------------------------------------------------
    // Puts the bounds panels' position on the thumb's centre along the
    // track's axis (both axes' rules are tried; a diagonal track leaves them
    // where the skin put them). Throws the runtime error "Null Pointer :
    // Thumb Child was not created." without a thumb.
    virtual HRESULT SetBoundsPosFromThumbPos();

    // --- Slider ----------------------------------------------------------------------
    // The slider's, then the bounds follow the thumb.
    double SetValueAndThumbPos(double normalised) override;

    // --- LControl ------------------------------------------------------------------
    // The slider's; the bounds panels and their fills pass presses through;
    // the bounds follow every move of a dragged thumb, before the slider moves
    // it and again after. E_FAIL when the slider's initialisation fails.
    HRESULT Initialize() override;

    const RCPtr<LControl>& GetLowRangeBounds() const { return m_lowBounds; }
    const RCPtr<LControl>& GetHighRangeBounds() const { return m_highBounds; }

private:
    HRESULT OnThumbMouseMove(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    // Puts the bounds panels' position of axis at centre.
    void PlaceBounds(int32_t axis, double centre);

    RCPtr<LControl> m_lowBounds;
    RCPtr<LControl> m_highBounds;
};

} // namespace TQ
