// LControl's idle processing and its timed motions: scroll motions, flings,
// expand and collapse, stepped on the root window's idle notification.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlInternal.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"

#include <algorithm>
#include <cmath>

namespace TQ {

// --- Idle processing -----------------------------------------------------------------------------

HRESULT LControl::StartIdleProcessing() {
    if (m_idleRequests++ > 0)
        return S_OK;
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window)
        return S_OK; // registers when the tree is installed
    const HRESULT result =
        Register(&LControl::OnIdleNotification, window.Get(), ControlInternal::kIdleNotification);
    // Only this request fails: the count was 0, so nothing else was open.
    if (FAILED(result)) {
        m_idleRequests = 0;
        return result;
    }
    // The first step comes with the next idle pass, also when no input
    // starts one.
    LNotificationQueue::WakePump();
    return S_OK;
}

HRESULT LControl::StopIdleProcessing() {
    // Never below 0: a count that went negative would keep the idle step
    // registered after the next start.
    if (m_idleRequests <= 0)
        return S_FALSE;
    if (--m_idleRequests > 0)
        return S_OK;
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window)
        return S_OK;
    const NotificationID id = InternNotificationID(ControlInternal::kIdleNotification);
    if (!m_handlerMap || !m_handlerMap->Erase(window.Get(), id)) {
        LNotificationClient::UnregisterNotification(window.Get(), id);
        return E_FAIL;
    }
    LNotificationClient::UnregisterNotification(window.Get(), id);
    return S_OK;
}

HRESULT LControl::OnIdleNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // A step may close the control or drop the last outside reference.
    const RCPtr<LControl> keep = KeepAlive(this);
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const double nowSeconds = app ? app->GetElapsedSeconds() : 0.0;
    const int32_t nowMs = app ? app->GetElapsedMilliseconds() : 0;
    for (int32_t axis = 0; axis < 2; ++axis) {
        StepScrollMotion(axis, nowSeconds);
        StepExpandOrCollapse(axis, nowMs);
    }
    ProcessDeferredRemovals();
    OnIdle();
    return S_OK;
}

HRESULT LControl::OnIdle() {
    return S_OK;
}

// --- Timed motions -------------------------------------------------------------------------------

HRESULT LControl::StartExpand(int32_t axis) {
    return StartSizeMotion(axis, true);
}

HRESULT LControl::StartCollapse(int32_t axis) {
    return StartSizeMotion(axis, false);
}

HRESULT LControl::StartSizeMotion(int32_t axis, bool expand) {
    if (axis != 0 && axis != 1)
        return E_FAIL;
    bool& running = expand ? m_expanding[axis] : m_collapsing[axis];
    bool& opposite = expand ? m_collapsing[axis] : m_expanding[axis];
    if (running)
        return S_FALSE;
    const SizeSpec& size = axis == 0 ? m_layout->xSize : m_layout->ySize;
    const SizeLimitSpec& limit = expand ? (axis == 0 ? m_layout->xMaxSize : m_layout->yMaxSize)
                                        : (axis == 0 ? m_layout->xMinSize : m_layout->yMinSize);
    if (size.reference != SizeReference::Self || limit.toControl)
        return E_FAIL;
    // Without a maximum an expansion would never end.
    if (expand && limit.absOffset == 0.0)
        return E_FAIL;
    const double extent = TruncateToWhole(axis == 0 ? m_bounds.width : m_bounds.height);
    ChangeLayout([axis, extent](LLayoutDescriptor& layout) {
        (axis == 0 ? layout.xSize : layout.ySize).absOffset = extent;
    });
    running = true;
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    m_expandStart[axis] = app ? app->GetElapsedMilliseconds() : 0;
    // A reversal takes over the request of the motion it stops.
    if (opposite) {
        opposite = false;
        return S_OK;
    }
    StartIdleProcessing();
    return S_OK;
}

HRESULT LControl::StartScrollMotion(int32_t axis, double speed, double lowerLimit, double upperLimit,
                                    const RCPtr<LControl>& redragControl) {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    m_scrollSpeed[axis] = speed;
    m_scrollFirstLimit[axis] = std::min(lowerLimit, upperLimit);
    m_scrollSecondLimit[axis] = std::max(lowerLimit, upperLimit);
    m_scrollRedrag[axis] = redragControl;
    if (!m_scrollMotion[axis]) {
        m_scrollMotion[axis] = true;
        m_scrollCarry[axis] = 0.0;
        const LFrameworkApp* app = LFrameworkApp::GetCurrent();
        m_scrollStart[axis] = app ? app->GetElapsedSeconds() : 0.0;
        StartIdleProcessing();
    }
    return S_OK;
}

HRESULT LControl::StopScrollMotion(int32_t axis) {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    m_scrollRedrag[axis] = nullptr;
    if (!m_scrollMotion[axis])
        return S_FALSE;
    m_scrollMotion[axis] = false;
    m_flinging[axis] = false;
    m_scrollCarry[axis] = 0.0;
    StopIdleProcessing();
    return S_OK;
}

void LControl::StepScrollMotion(int32_t axis, double nowSeconds) {
    if (!m_scrollMotion[axis])
        return;
    const double dt = nowSeconds - m_scrollStart[axis];
    m_scrollStart[axis] = nowSeconds;
    // Whole units per step; the rest is owed to the next step, so the motion
    // covers speed x time however often the steps come.
    const double exact = dt * m_scrollSpeed[axis] + m_scrollCarry[axis];
    const double step = RoundHalfAwayFromZero(exact);
    m_scrollCarry[axis] = exact - step;
    if (step != 0.0) {
        PointT<double> offset = m_scrollOffset;
        double& moved = axis == 0 ? offset.x : offset.y;
        moved = std::max(m_scrollFirstLimit[axis], std::min(moved + step, m_scrollSecondLimit[axis]));
        SetScrollOffset(offset);
        const RCPtr<LControl> redrag = m_scrollRedrag[axis];
        const RCPtr<LRootWindow> window = redrag ? redrag->GetRootWindow() : nullptr;
        if (window) {
            const PointT<int32_t> cursor = window->GetCursorPos();
            const PointT<long> origin = PointT<double>::Round(redrag->GetWindowPosition());
            RCPtr<LPointWithModifiersParam> param;
            LPointWithModifiersParam::Create(param,
                                             PointT<int32_t>(cursor.x - static_cast<int32_t>(origin.x),
                                                             cursor.y - static_cast<int32_t>(origin.y)),
                                             window->GetModifierKeys());
            redrag->DragTo(param);
        }
    }
    // A fling keeps its speed for a second after the release, then slows.
    const uint32_t nowMs = ControlInternal::PointerClockMs();
    if (m_scrollMotion[axis] && m_flinging[axis] && static_cast<int32_t>(nowMs - m_releaseTime) > 1000) {
        const double slowing = dt * m_flingDeceleration;
        double& speed = m_scrollSpeed[axis];
        if (std::fabs(speed) <= slowing)
            StopScrollMotion(axis);
        else
            speed -= speed > 0.0 ? slowing : -slowing;
    }
}

void LControl::StepExpandOrCollapse(int32_t axis, int32_t nowMs) {
    if (!m_expanding[axis] && !m_collapsing[axis])
        return;
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(m_expandStart[axis]));
    if (elapsed <= 0)
        return;
    m_expandStart[axis] = nowMs;
    bool& running = m_expanding[axis] ? m_expanding[axis] : m_collapsing[axis];
    const bool expanding = m_expanding[axis];
    ChangeLayout([axis, expanding, elapsed](LLayoutDescriptor& layout) {
        SizeSpec& size = axis == 0 ? layout.xSize : layout.ySize;
        size.absOffset = expanding ? size.absOffset + elapsed : std::max(0.0, size.absOffset - elapsed);
    });
    // The layout keeps the size between the limits: once it changes nothing
    // the limit has been reached. A control that cannot be laid out stops
    // too, rather than growing its spec for ever.
    if (UpdateLayout() != S_OK) {
        running = false;
        StopIdleProcessing();
    }
}

} // namespace TQ
