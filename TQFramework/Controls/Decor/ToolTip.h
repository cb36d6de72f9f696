// The pop-up text of a control the pointer rests on ("Framework.ToolTip"):
// made hidden as the hovered control's child "toolTip", it shows 500 ms after
// Show (at once when another tool tip went less than 50 ms before), 20 units
// below the pointer and inside the window, and hides itself after 5,000 ms;
// a hidden tool tip leaves its parent at the parent's next idle step. Timed
// by the application's multimedia clock, which may wrap. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IToolTip.h"

#include <cstdint>

namespace TQ {

class LToolTip : public LControl, public IToolTip {
public:
    enum State : int32_t { kIdle = 0, kWaiting = 1, kShown = 2 };
    // Milliseconds: the wait before showing, the gap after the last hide
    // within which the next tool tip shows at once, and how long one shows.
    static constexpr uint32_t kShowDelayMs = 500;
    static constexpr uint32_t kQuickShowMs = 50;
    static constexpr uint32_t kShowTimeMs = 5000;
    // Units between the pointer and the top of the tool tip.
    static constexpr int32_t kPointerGap = 20;
    // The tool tip is at most the window's client width less this.
    static constexpr int32_t kWindowMargin = 8;

    LToolTip(const RCPtr<LControl>& parent, const WString& name);

    // --- IToolTip ------------------------------------------------------------------
    // Limits the width to the window, starts the wait (or shows at once after
    // a recent hide, or when it shows already) and the idle step. 0.
    HRESULT Show() override;
    // Ends the wait or the showing, notes the time when it was showing, and
    // asks the parent to remove it at its next idle step. 0.
    HRESULT Hide() override;

    // --- LControl ------------------------------------------------------------------
    // Shows after the wait, hides after the showing time.
    HRESULT OnIdle() override;
    // A new tool tip is hidden, unclipped by the control it belongs to (it
    // shows over everything), and the pointer passes through it to what
    // lies beneath. 0.
    HRESULT OnCreated() override;
    // Reads no create parameters; a tool tip never takes the focus. 0.
    HRESULT ApplyCreateParams() override;

    // Places the tool tip 20 units below the pointer, shifted inside the
    // window's client area (at 0 when larger than it). S_FALSE without a
    // parent or a window.
    HRESULT PlaceNearCursor();

    State GetState() const { return m_state; }
    uint32_t GetStateStart() const { return m_stateStart; }
    // The multimedia time at which the last visible tool tip of the process
    // was hidden (0 until one was). Tests set it to start from a known past.
    static uint32_t GetLastHideTime();
    static void SetLastHideTime(uint32_t time);

private:
    State m_state = kIdle;
    uint32_t m_stateStart = 0;
    // Renamed on its way out (Hide).
    bool m_steppedAside = false;
};

} // namespace TQ
