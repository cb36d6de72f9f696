#include "TQFramework/Controls/Decor/ToolTip.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

// The process-wide time of the last hide of a visible tool tip.
uint32_t g_lastToolTipHide = 0;
// Numbers the names hidden tool tips step aside to.
uint32_t g_hiddenToolTipCount = 0;

uint32_t ToolTipNow() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetMultimediaTime() : 0;
}

} // namespace

LToolTip::LToolTip(const RCPtr<LControl>& parent, const WString& name) : LControl(parent, name) {}

uint32_t LToolTip::GetLastHideTime() {
    return g_lastToolTipHide;
}

void LToolTip::SetLastHideTime(uint32_t time) {
    g_lastToolTipHide = time;
}

HRESULT LToolTip::Show() {
    AssertUIThread();
    const RCPtr<LControl> keep = KeepAlive(this);
    if (const RCPtr<LRootWindow>& window = GetRootWindow()) {
        // The width may grow with the text, never past the window.
        SizeLimitSpec minimum;
        SizeLimitSpec maximum;
        GetSizeLimits(0, minimum, maximum);
        maximum = SizeLimitSpec();
        maximum.absOffset = std::max(1, window->GetWindowSize().x - kWindowMargin);
        SetSizeLimits(0, minimum, maximum);
    }
    const uint32_t now = ToolTipNow();
    const bool wasIdle = m_state == kIdle;
    m_stateStart = now;
    // Shown again while it shows (a new text), it stays and starts anew.
    if (m_state == kShown || now - g_lastToolTipHide < kQuickShowMs) {
        m_state = kShown;
        PlaceNearCursor();
        SetVisible(true);
    } else {
        m_state = kWaiting;
    }
    // One idle request while waiting or showing, however often it is shown.
    if (wasIdle)
        StartIdleProcessing();
    return S_OK;
}

HRESULT LToolTip::Hide() {
    AssertUIThread();
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_state != kIdle) {
        m_state = kIdle;
        StopIdleProcessing();
    }
    const RectT<double>& bounds = GetBounds();
    if (GetLayout()->visible && bounds.width > 0.0 && bounds.height > 0.0)
        g_lastToolTipHide = ToolTipNow();
    const RCPtr<LControl> parent = GetParent();
    if (!parent)
        return S_OK;
    // The parent's next hover makes a new tool tip under the usual name:
    // this one, hidden and on its way out, steps aside so that it is not
    // taken again and then removed while it shows.
    if (!m_steppedAside && SUCCEEDED(SetName(GetName() + WString::Format(L"~%u", ++g_hiddenToolTipCount))))
        m_steppedAside = true;
    parent->DeferredRemoveChild(RCPtr<LControl>(this));
    return S_OK;
}

HRESULT LToolTip::OnIdle() {
    if (m_state == kIdle)
        return S_OK;
    const uint32_t now = ToolTipNow();
    // Unsigned differences: the clock may wrap during the wait.
    if (m_state == kWaiting) {
        if (now - m_stateStart > kShowDelayMs) {
            const RCPtr<LControl> keep = KeepAlive(this);
            m_state = kShown;
            m_stateStart = now;
            PlaceNearCursor();
            SetVisible(true);
        }
    } else if (now - m_stateStart > kShowTimeMs) {
        Hide();
    }
    return S_OK;
}

HRESULT LToolTip::OnCreated() {
    // It shows below the pointer, beyond the rectangle of the control it
    // belongs to, over everything else: whatever clipping its skin asks for,
    // inside that control it would never be seen.
    SetClip(false);
    SetVisible(false);
    SetPassThrough(true);
    return S_OK;
}

HRESULT LToolTip::ApplyCreateParams() {
    SetNotFocusable(true);
    return S_OK;
}

HRESULT LToolTip::PlaceNearCursor() {
    const RCPtr<LControl> parent = GetParent();
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!parent || !window)
        return S_FALSE;
    const PointT<int32_t> pointer = window->GetCursorPos();
    // Where the parent's content (what the tool tip is placed in) starts in
    // the window.
    const RectT<double> look = parent->GetLookBounds(-1);
    const PointT<double>& scroll = parent->GetScrollOffset();
    const PointT<long> content = PointT<double>::Round(parent->GetWindowPosition() +
                                                       PointT<double>(look.x - scroll.x, look.y - scroll.y));
    const PointT<int32_t> windowSize = window->GetWindowSize();
    const RectT<double>& bounds = GetBounds();
    const PointT<long> size = PointT<double>::Round(PointT<double>(bounds.width, bounds.height));

    PositionSpec position[2];
    SizeSpec extent[2];
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        const long limit = x ? windowSize.x : windowSize.y;
        const long length = x ? size.x : size.y;
        long p = x ? pointer.x : pointer.y + kPointerGap;
        if (p + length > limit)
            p = limit - length;
        if (p < 0)
            p = 0;
        GetPlacement(axis, position[axis], extent[axis]);
        PositionSpec& spec = position[axis];
        spec.reference = PositionReference::Parent;
        spec.relOffset = 0.0f;
        // The anchor and a docked axis keep their meaning: the tool tip's
        // own corner lands on p.
        spec.absOffset = static_cast<double>(p - (x ? content.x : content.y)) + spec.anchor * length -
                         (spec.docked ? (x ? scroll.x : scroll.y) : 0.0);
    }
    return SetPlacements(position[0], extent[0], position[1], extent[1]);
}

} // namespace TQ
