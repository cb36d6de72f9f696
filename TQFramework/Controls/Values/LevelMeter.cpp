/*
 * Turns each update of level, peak and clip count into the look of child controls: an overlay's
 * length, a marker's offset and a light on or off. Initialize finds the children by name,
 * OnCreated measures them and fixes the axis, and from then on SetLevel lays them out through
 * PartPlacement. A value set on the control itself takes the same path, as OnValueChanged hands it
 * to SetLevel.
 */
#include "TQFramework/Controls/Values/LevelMeter.h"

#include "TQFramework/Controls/Values/PartPlacement.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>

namespace TQ {

namespace {

double MeterAxisOf(const PointT<double>& point, bool vertical) {
    return vertical ? point.y : point.x;
}

} // namespace

LLevelMeter::LLevelMeter(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LLevelMeter::~LLevelMeter() = default;

// --- Level meter -----------------------------------------------------------------------------

HRESULT LLevelMeter::SetLevelAndPeak(double level, double peak) {
    return SetLevel(level, peak, m_clipCount);
}

int32_t LLevelMeter::OverlayLengthFor(double level) const {
    // The level as handed over, not the control value limited to 0..1: an
    // owner may show a level past full scale as an overlay past the meter's
    // end (its skin clips it or leaves room for it).
    const RectT<double>& bounds = GetBounds();
    // At level 0.75 a meter 200 wide gives 150 and one 200 high gives 50. A full level therefore
    // hides the overlay of a vertical meter, a zero level that of a horizontal one.
    return RoundToInt32(m_vertical ? bounds.height * (1.0 - level) : bounds.width * level);
}

HRESULT LLevelMeter::SetLevel(double level, double peak, int32_t clipCount) {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // A lower count lights it too. The comparison must come before the new count is stored: with 3
    // stored, a call with 5 lights it and the next call with 5 darkens it unless latched.
    if (const RCPtr<LControl> clip = m_clipButton) {
        if (clipCount != m_clipCount)
            clip->SetValue(1.0);
        else if (!m_clipLatch)
            clip->SetValue(0.0);
    }
    m_clipCount = clipCount;
    // The base's SetValue can lead back into OnValueChanged, which would run SetLevel again with a
    // peak of 0; the flag makes it return at once.
    m_updating = true;
    LControl::SetValue(level);
    m_updating = false;
    const int32_t axis = m_vertical ? 1 : 0;
    if (const RCPtr<LControl> overlay = m_overlay) {
        const int32_t length = OverlayLengthFor(level);
        if (length < 1) {
            overlay->SetVisible(false);
        } else {
            overlay->SetVisible(true);
            PartPlacement::SetOwnLength(*overlay, axis, length);
        }
    }
    if (const RCPtr<LControl> marker = m_peakMarker) {
        const double travel =
            MeterAxisOf(m_highPosition, m_vertical) - MeterAxisOf(m_lowPosition, m_vertical);
        // The travel is signed: from y 180 to y 20 it is -160, and peak 0.5 gives -80. Hence the
        // test for exactly 0, not for less than 1 as with the overlay.
        const int32_t offset = RoundToInt32(travel * peak);
        if (offset == 0) {
            marker->SetVisible(false);
        } else {
            marker->SetVisible(true);
            // The offset is the peak's distance along the travel itself: the
            // skin places the marker's zero through the rest of its position.
            PartPlacement::SetPositionOffset(*marker, axis, offset);
        }
    }
    return S_OK;
}

HRESULT LLevelMeter::SetClipLatch(bool latch) {
    if (!m_clipButton)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    m_clipButton->SetValue(0.0);
    if (latch == m_clipLatch)
        return S_OK;
    m_clipLatch = latch;
    // The click handler is registered just while latching is on; the early return above keeps a
    // repeated call from registering it twice.
    if (latch)
        RegisterHandler(&LLevelMeter::OnClipButtonClick, m_clipButton.Get(), L"NID_LEFT_CLICK");
    else
        UnregisterNotification(m_clipButton.Get(), InternNotificationID(L"NID_LEFT_CLICK"));
    return S_OK;
}

bool LLevelMeter::IsClipLit() const {
    return m_clipButton && m_clipButton->GetValue() >= 0.5;
}

// --- LControl --------------------------------------------------------------------------------

HRESULT LLevelMeter::OnValueChanged() {
    if (m_updating)
        return S_OK;
    return SetLevel(GetValue(), 0.0, m_clipCount);
}

HRESULT LLevelMeter::Initialize() {
    const HRESULT result = LControl::Initialize();
    MakeHandlerMap();
    m_peakMarker = FindChildByName(WString(kPeakLowName));
    if (m_peakMarker)
        m_peakMarker->SetUsesParentToolTip(true);
    m_overlay = FindChildByName(WString(kOverlayName));
    if (m_overlay)
        m_overlay->SetUsesParentToolTip(true);
    else
        DebugLog(L"Level meter \"" + GetName().ToStdWString() +
                 L"\": no \"activeOverlay\"; the level does not show");
    m_clipButton = FindChildByName(WString(kClipButtonName));
    return result;
}

HRESULT LLevelMeter::OnCreated() {
    LControl::OnCreated();
    const RCPtr<LControl> keep(this);
    m_vertical = GetBounds().height > GetBounds().width;
    if (m_peakMarker) {
        // Hidden before the far end is looked up, so a marker dropped for want of it stays out of
        // sight.
        m_peakMarker->SetVisible(false);
        m_peakMarker->SetNotFocusable(true);
        m_lowPosition = {m_peakMarker->GetBounds().x, m_peakMarker->GetBounds().y};
        if (const RCPtr<LControl>& high = FindChildByName(WString(kPeakHighName))) {
            high->SetVisible(false);
            high->SetNotFocusable(true);
            m_highPosition = {high->GetBounds().x, high->GetBounds().y};
        } else {
            // Without the far end the marker has no travel.
            m_peakMarker = nullptr;
        }
    }
    if (m_overlay) {
        m_overlay->SetVisible(false);
        m_overlay->SetNotFocusable(true);
    }
    if (m_clipButton)
        m_clipButton->SetNotFocusable(true);
    SetNotFocusable(true);
    // Comes last, since the layout reads the orientation and marker positions taken above.
    OnValueChanged();
    return S_OK;
}

// --- Clip light ------------------------------------------------------------------------------

HRESULT LLevelMeter::OnClipButtonClick(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // A click on a dark light sends no notification.
    if (!IsClipLit())
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    m_clipButton->SetValue(0.0);
    SendNotification(kUnlatchedNotification);
    return S_FALSE;
}

} // namespace TQ
