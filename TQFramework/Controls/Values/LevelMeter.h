// The framework's level meter ("Framework.LevelMeter"): a lit overlay
// ("activeOverlay") whose length along the meter follows the level, a peak
// marker ("peakLo") placed between where it and "peakHi" stood at creation,
// and a clip light ("clipButton") lit by a new clip count and, when latched,
// kept lit until clicked. The owner computes level, peak and clipping on
// every update; the meter only lays its children out. Orientation and the
// marker's travel are fixed at creation. A missing child switches off only
// what needs it. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LLevelMeter : public WithHandlerMap<LLevelMeter, LControl> {
public:
    static constexpr const wchar_t* kOverlayName = L"activeOverlay";
    static constexpr const wchar_t* kPeakLowName = L"peakLo";
    static constexpr const wchar_t* kPeakHighName = L"peakHi";
    static constexpr const wchar_t* kClipButtonName = L"clipButton";
    static constexpr const wchar_t* kUnlatchedNotification = L"NID_CLIPLIGHT_UNLATCHED";

    LLevelMeter(const RCPtr<LControl>& parent, const WString& name);
    ~LLevelMeter() override;

    // --- Level meter ----------------------------------------------------------------
    // SetLevel with the stored clip count: the clip light is not lit by it,
    // but an unlatched one goes dark.
    virtual HRESULT SetLevelAndPeak(double level, double peak);
    // The update: the clip light (lit when clipCount differs from the stored
    // count, else dark unless latched), the count stored, the level as the
    // control value (clamped), the overlay's length for the level limited to
    // 0..1 (hidden under one pixel), and the peak marker's offset (hidden
    // at 0). 0.
    virtual HRESULT SetLevel(double level, double peak, int32_t clipCount);
    // Darkens the clip light and switches latching; a latched light stays
    // lit until clicked. E_FAIL without a clip button.
    virtual HRESULT SetClipLatch(bool latch);
    // There is a clip button and its value is 0.5 or more.
    virtual bool IsClipLit() const;
    virtual int32_t GetClipCount() const { return m_clipCount; }
    // Stores the count without any other effect.
    virtual void SetClipCount(int32_t clipCount) { m_clipCount = clipCount; }

    // --- LControl ------------------------------------------------------------------
    // A value set from outside shows as the level, without peak marker, and
    // darkens an unlatched clip light.
    HRESULT OnValueChanged() override;
    // Binds the children; the overlay and the marker show the meter's tool
    // tip. The base's result, the children bound whatever it is.
    HRESULT Initialize() override;
    // Orientation and the marker's travel taken; markers and overlay hidden;
    // nothing of the meter takes the focus.
    HRESULT OnCreated() override;

    // --- State ----------------------------------------------------------------------
    bool IsVertical() const { return m_vertical; }
    bool IsClipLatched() const { return m_clipLatch; }
    const RCPtr<LControl>& GetActiveOverlay() const { return m_overlay; }
    const RCPtr<LControl>& GetPeakMarker() const { return m_peakMarker; }
    const RCPtr<LControl>& GetClipButton() const { return m_clipButton; }
    // The overlay's length along the meter for a level (as given, not
    // limited to 0..1): the level's share of the meter's width (horizontal),
    // or the unlit rest of its height (vertical), rounded.
    int32_t OverlayLengthFor(double level) const;

private:
    HRESULT OnClipButtonClick(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);

    int32_t m_clipCount = 0;
    bool m_clipLatch = false;
    PointT<double> m_lowPosition;
    PointT<double> m_highPosition;
    RCPtr<LControl> m_peakMarker;
    RCPtr<LControl> m_overlay;
    RCPtr<LControl> m_clipButton;
    bool m_updating = false;
    bool m_vertical = false;
};

} // namespace TQ
