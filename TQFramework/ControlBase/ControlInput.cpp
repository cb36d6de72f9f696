// LControl as a UI target: mouse presses, the capture, clicks and the wheel
// passed up the tree and beneath controls that show outside their parent;
// dragging in six modes with drop targets and auto-scroll; dropped files.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlInternal.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace TQ {

namespace {

// The extent the scroll range gives when nothing limits it: 2^52.
constexpr double kUnlimitedExtent = kCoordinateLimit;

} // namespace

// --- Mouse ---------------------------------------------------------------------------------------

HRESULT LControl::OnMouseEnter(const RCPtr<LPointWithModifiersParam>&) {
    // OnMouseUp makes a click of a release only while this flag is set, so enter and leave must
    // stay paired.
    m_mouseOver = true;
    UpdateConditions();
    return S_OK;
}

// Measures how far the pointer has gone from the press, starts the drag once the threshold is
// reached, tells the listeners and then moves the drag one step through DragTo.
HRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) {
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_lastMoveTime = ControlInternal::PointerClockMs();
    if (m_leftPressed || m_middlePressed || m_rightPressed) {
        // The press point is kept in the parent's coordinates, so taking off the present bounds
        // gives it in the control's own. With bounds at x 100 and a press at 5 it holds 105, and
        // 105 - 100 is 5 again.
        const PointT<long> press = PointT<double>::Round(
            PointT<double>(m_dragPressPoint.x - m_bounds.x, m_dragPressPoint.y - m_bounds.y));
        // The larger of the two axis distances counts, not their sum: a move by (3, 3) is 3 and
        // does not reach a threshold of 4.
        const long distance = std::max(std::labs(static_cast<long>(param->x) - press.x),
                                       std::labs(static_cast<long>(param->y) - press.y));
        if (distance >= m_dragThreshold) {
            // The control sees the pointer at the press point before the drag
            // begins. A move that is at the press point already is that move
            // (with a threshold of 0 a second one would begin again).
            if (distance > 0) {
                RCPtr<LPointWithModifiersParam> atPress;
                LPointWithModifiersParam::Create(
                    atPress, PointT<int32_t>(static_cast<int32_t>(press.x), static_cast<int32_t>(press.y)),
                    param->modifiers, param->pointerIndex);
                // The nested call measures a distance of 0, so it does not nest again. With a
                // threshold of 0 it begins the drag itself and clears the pressed flags.
                OnMouseMove(atPress);
            }
            // One button drags: the first still pressed of left, middle, right.
            const int32_t button = m_leftPressed     ? LMouseButtonParam::kLeft
                                   : m_middlePressed ? LMouseButtonParam::kMiddle
                                   : m_rightPressed  ? LMouseButtonParam::kRight
                                                     : 0;
            // 0 here means the nested move already began the drag, or one of its listeners ended
            // the capture; either way there is nothing left to begin.
            if (button != 0) {
                // With no button marked as pressed, later moves skip the threshold test and the
                // drag begins once per press.
                m_leftPressed = m_middlePressed = m_rightPressed = false;
                SetButtonState(button, false, true);
            }
        }
    }
    // Listeners hear of the move before the control follows it. One that cancels the capture here
    // clears m_leftDragging, and the step below is skipped.
    SendNotification(L"NID_MOUSE_MOVE", param);
    if (m_leftDragging && m_dragMode != 0)
        DragTo(param);
    // Set after DragTo, because DragPan takes the time between the two stamps as the length of its
    // step. The nested move at the press point also sets it, so the outer move's first pan step
    // sees no time passed.
    m_previousMoveTime = m_lastMoveTime;
    return S_OK;
}

// Order matters: focus first, then the button's own handler, then the listeners, and the capture
// last, when BeginMouseCapture checks again whether the control is still usable.
HRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>& param) {
    // A null param reads as button 0 and relies on IsSingleButton refusing it, as param is
    // dereferenced further down.
    const int32_t button = param ? param->button : 0;
    if (!LMouseButtonParam::IsSingleButton(button))
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    // A second button pressed during a capture skips the usability, focus and capture steps. It
    // reaches its handler and the listeners, but its pressed flag is not set here, so its release
    // makes no click.
    const bool hadCapture = m_hasCapture;
    if (!hadCapture) {
        if (!IsUsable())
            return S_FALSE;
        if (!IsNotFocusable(true)) {
            if (TakesFocusOnPress())
                SetFocus(true);
        } else if (m_parent) {
            // The local reference holds the parent through the call, even if a focus change takes
            // this control out of the tree.
            const RCPtr<LControl> parent = m_parent;
            parent->OnMouseActivate(this);
        }
    }
    if (button == LMouseButtonParam::kLeft) {
        // Kept until CancelMouseCapture drops it.
        m_lastPress = param;
        OnLeftButtonDown(param);
    } else if (button == LMouseButtonParam::kMiddle) {
        OnMiddleButtonDown(param);
    } else {
        OnRightButtonDown(param);
    }
    SendNotification(L"NID_MOUSE_DOWN", param);
    if (!hadCapture)
        BeginMouseCapture(button, param->x, param->y);
    return S_OK;
}

// Runs the button's handler, works out whether this is a click, and starts a fling, all before the
// capture is released, since CancelMouseCapture clears the flags these steps read.
HRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>& param) {
    const int32_t button = param ? param->button : 0;
    if (!LMouseButtonParam::IsSingleButton(button))
        return E_INVALIDARG;
    // A control that holds the capture takes the release even if it was disabled meanwhile;
    // otherwise the capture would stay.
    if (!m_hasCapture && !IsUsable())
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    bool pressed = false;
    bool dragging = false;
    if (button == LMouseButtonParam::kLeft) {
        OnLeftButtonUp(param);
        // Read after the handler, so a handler that clears the flag or cancels the capture also
        // prevents the click. The same holds for the other two buttons.
        pressed = m_leftPressed;
        dragging = m_leftDragging;
    } else if (button == LMouseButtonParam::kMiddle) {
        OnMiddleButtonUp(param);
        pressed = m_middlePressed;
        dragging = m_middleDragging;
    } else {
        OnRightButtonUp(param);
        pressed = m_rightPressed;
        dragging = m_rightDragging;
    }
    // A drag that moves nothing is still a click; the pointer must be over
    // the control at the release.
    const bool click = m_mouseOver && (pressed || (dragging && m_dragMode == 0));
    // Only a left drag in a panning mode can fling; the modes are compared by order, with panning
    // at the top.
    if (button == LMouseButtonParam::kLeft && m_leftDragging && m_dragMode >= kDragPan)
        FlingOnRelease(ControlInternal::PointerClockMs());
    SendNotification(L"NID_MOUSE_UP", param);
    // While another button is still held the capture stays, and the release of the last one ends
    // it.
    if (m_hasCapture && param->buttonsDown == 0)
        CancelMouseCapture();
    // The click comes after the capture is gone, so its handler may open a menu or take a capture
    // of its own. Enabled is tested here because the listeners above may have changed it.
    if (click && IsEnabled(true))
        OnClick(param);
    return S_OK;
}

HRESULT LControl::OnMouseLeave(const RCPtr<LPointWithModifiersParam>&) {
    // From now on a release gives no click, though a captured press may still come back before it.
    m_mouseOver = false;
    UpdateConditions();
    return S_OK;
}

// Starts the state that one press needs: press point, clock, velocity and flags. Returns S_FALSE
// and changes nothing when a capture is held, the control is unusable, or the button is up again.
// Button 0 captures without any press.
HRESULT LControl::BeginMouseCapture(int32_t button, int32_t x, int32_t y) {
    if (m_hasCapture || !IsUsable())
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (button != 0) {
        // A press the system no longer reports held takes no capture: its
        // release has gone by already.
        const uint32_t held = window ? window->GetMouseButtons() : 0;
        // The button constants serve as bits of the window's mask. Without a window the mask is 0,
        // so a press is refused.
        if ((held & static_cast<uint32_t>(button)) == 0)
            return S_FALSE;
        // Stored in the parent's coordinates so that it stays put while the control moves under
        // the pointer. OnMouseMove and DragTo both subtract it.
        m_dragPressPoint = PointT<double>(ClampCoordinate(m_bounds.x + x), ClampCoordinate(m_bounds.y + y));
        m_dragOffset = PointT<double>(0.0, 0.0);
    }
    // A press on content still flinging stops it, and a left press there
    // drags at once: the pointer catches the moving content.
    bool wasFlinging = false;
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (m_flinging[axis]) {
            wasFlinging = true;
            StopScrollMotion(axis);
        }
    }
    m_hasCapture = true;
    m_captureTime = ControlInternal::PointerClockMs();
    // Gives the first move a starting time to measure from.
    m_previousMoveTime = m_captureTime;
    // Speed left from an earlier drag must not be averaged into this one; DragPan takes 0 as
    // having no sample yet.
    m_flingVelocity[0] = m_flingVelocity[1] = 0.0;
    if (window)
        window->SetCaptureControl(RCPtr<LControl>(this));
    if (button == LMouseButtonParam::kLeft) {
        m_leftPressed = true;
        // The mode lasts for one press. It has to be set again through SetDragMode after this
        // point, which the UpdateConditions calls below give occasion for; a mode set before the
        // press is lost.
        m_dragMode = 0;
    } else if (button == LMouseButtonParam::kMiddle) {
        m_middlePressed = true;
    } else if (button == LMouseButtonParam::kRight) {
        m_rightPressed = true;
    }
    UpdateConditions();
    // No distance has to be covered here, so the drag state is set without waiting for a move.
    if (m_dragThreshold == 0 || (button == LMouseButtonParam::kLeft && wasFlinging)) {
        SetButtonState(button, false, true);
        if (m_leftDragging && m_dragMode != 0) {
            RCPtr<LPointWithModifiersParam> point;
            LPointWithModifiersParam::Create(point, PointT<int32_t>(x, y), 0);
            // The point equals the press point, so the distance in DragTo comes out as 0: the step
            // sets things up without moving the control.
            DragTo(point);
        }
    }
    return S_OK;
}

// Ends the press and any drag without a click. OnMouseUp calls it for the last button released;
// with no capture it returns S_FALSE.
HRESULT LControl::CancelMouseCapture() {
    if (!m_hasCapture)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    // Cleared before the window is told, so that a call coming back here during the release finds
    // nothing to do.
    m_hasCapture = false;
    m_leftPressed = m_middlePressed = m_rightPressed = false;
    m_leftDragging = m_middleDragging = m_rightDragging = false;
    HRESULT result = S_OK;
    const RCPtr<LRootWindow> window = GetRootWindow();
    // The window may have handed the capture on already.
    if (window && window->GetCaptureControl().Get() == this)
        result = window->ReleaseCaptureControl();
    // Runs after the flags are cleared and the window has let go, so the conditions see the
    // finished state.
    UpdateConditions();
    m_lastPress = nullptr;
    return result;
}

// Sets both flags of one button together and then updates the conditions once, so that no
// half-changed pair is seen.
void LControl::SetButtonState(int32_t button, bool pressed, bool dragging) {
    // One row per button, with pressed first and dragging second; the slot below picks the row.
    bool* flags[][2] = {{&m_leftPressed, &m_leftDragging},
                        {&m_middlePressed, &m_middleDragging},
                        {&m_rightPressed, &m_rightDragging}};
    const int32_t slot = button == LMouseButtonParam::kLeft     ? 0
                         : button == LMouseButtonParam::kMiddle ? 1
                         : button == LMouseButtonParam::kRight  ? 2
                                                                : -1;
    // An unknown button, such as the 0 of a capture without a press, changes nothing.
    if (slot < 0)
        return;
    *flags[slot][0] = pressed;
    *flags[slot][1] = dragging;
    UpdateConditions();
}

// Climbs from a pressed control that cannot take the focus to the nearest ancestor that can. That
// ancestor decides: if it declines, the climb ends with S_FALSE and the focus stays where it was.
HRESULT LControl::OnMouseActivate(LControl* pressed) {
    if (!IsNotFocusable(true))
        return TakesFocusOnPress() ? SetFocus(true) : S_FALSE;
    if (!m_parent)
        return S_FALSE;
    const RCPtr<LControl> parent = m_parent;
    // The control first pressed is passed on unchanged, so each ancestor learns where the press
    // was.
    return parent->OnMouseActivate(pressed);
}

bool LControl::TakesFocusOnPress() {
    // Such a control counts as a single field, so a press anywhere on it may bring the focus in.
    if (m_takesFocusAsOneField)
        return CanTakeFocus();
    // A press on a card's empty space or its caption is no choice of the
    // card's first field: the focus stays with what the user was typing into.
    return HasOrContainsFocus() || IsFocusable();
}

// The button hooks do nothing here. OnMouseDown and OnMouseUp ignore their results and notify the
// listeners in any case, so a failure returned from one does not stop the press.
HRESULT LControl::OnLeftButtonDown(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnLeftButtonUp(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnMiddleButtonDown(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnMiddleButtonUp(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnRightButtonDown(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnRightButtonUp(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

// --- Clicks --------------------------------------------------------------------------------------

HRESULT LControl::OnClick(const RCPtr<LMouseButtonParam>& param) {
    if (!param)
        return E_INVALIDARG;
    // Only the three single buttons are known; a mask of several falls to the default and is
    // refused.
    switch (param->button) {
    case LMouseButtonParam::kLeft:
        return OnLeftClick(param);
    case LMouseButtonParam::kMiddle:
        return OnMiddleClick(param);
    case LMouseButtonParam::kRight:
        return OnRightClick(param);
    default:
        return E_INVALIDARG;
    }
}

namespace {

// A click of one button: the class's own reaction, then the notification.
HRESULT DeliverButtonClick(LControl& control, const RCPtr<LMouseButtonParam>& param,
                           HRESULT (LControl::*handle)(const RCPtr<LMouseButtonParam>&),
                           const wchar_t* notification) {
    if (!param)
        return E_INVALIDARG;
    // The handler may remove the last outside reference to the control, which is still needed for
    // the notification.
    const RCPtr<LControl> keep = KeepAlive(&control);
    (control.*handle)(param);
    // Sent whatever the handler returned; its result is dropped, and a null param is the only
    // failure reported.
    control.SendNotification(notification, param);
    return S_OK;
}

} // namespace

HRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>& param) {
    return DeliverButtonClick(*this, param, &LControl::HandleLeftClick, L"NID_LEFT_CLICK");
}

HRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>& param) {
    return DeliverButtonClick(*this, param, &LControl::HandleMiddleClick, L"NID_MIDDLE_CLICK");
}

HRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>& param) {
    // Needed besides the reference inside DeliverButtonClick, which ends when that returns, while
    // this control is used further below.
    const RCPtr<LControl> keep = KeepAlive(this);
    // The handler and the listeners run before any menu opens, so they can still put another in
    // its place.
    const HRESULT result = DeliverButtonClick(*this, param, &LControl::HandleRightClick, L"NID_RIGHT_CLICK");
    if (FAILED(result))
        return result;
    // One menu a click: a parent that showed one for it keeps it.
    if (const RCPtr<LControl> parent = m_parent; parent && parent->ShowMenuForChildRightClick(*this))
        return result;
    // The click's listeners may have changed or removed the menu.
    if (const RCPtr<LMenuDescriptor> menu = GetContextMenu())
        ShowContextMenu(menu);
    return result;
}

// The click hooks have no reaction of their own here, and DeliverButtonClick does not look at what
// they return.
HRESULT LControl::HandleLeftClick(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::HandleMiddleClick(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::HandleRightClick(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

// --- Wheel ---------------------------------------------------------------------------------------

HRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>&) {
    // S_FALSE means not handled and makes DispatchMouseWheel ask the next control. Any other
    // result, a failure included, ends the search.
    return S_FALSE;
}

HRESULT LControl::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>&) {
    return S_FALSE;
}

// Asks this control, then its parents or whatever lies beneath, until one answers with something
// other than S_FALSE.
HRESULT LControl::DispatchMouseWheel(const RCPtr<LMouseWheelParam>& param) {
    if (!param)
        return -1;
    const bool horizontal = param->IsHorizontal();
    const PointT<int32_t> at = param->GetPoint();
    // Controls that may show outside their parents and were asked already:
    // they and only they are hidden from the hit test that looks beneath.
    RCPtrArray<LControl> visited;
    RCPtr<LControl> current(this);
    HRESULT result = S_FALSE;
    while (current) {
        result = horizontal ? current->OnMouseWheelHorizontal(param) : current->OnMouseWheel(param);
        if (result != S_FALSE)
            return result;
        // True only if the control and all its ancestors clip. One that does not is enough to let
        // the control show over strangers: a child inside a non-clipping popup fails the test as
        // the popup does.
        bool chainClips = true;
        for (const LControl* link = current.Get(); link && chainClips; link = link->m_parent.Get())
            chainClips = link->IsClipping();
        if (chainClips) {
            // Going past the root leaves current null, which ends the loop with S_FALSE.
            current = current->m_parent;
            continue;
        }
        // Lying over something that is not its parent: the wheel goes to
        // what is under the point once the controls asked are out of the way.
        const RCPtr<LRootWindow> window = current->GetRootWindow();
        if (!window)
            break;
        // FindControlBeneath does not return a control on this list, so each round beneath brings
        // a new one and the search cannot circle.
        visited.Add(current);
        current = FindControlBeneath(*window, at, nullptr, visited);
    }
    return result;
}

// --- Dragging ------------------------------------------------------------------------------------

HRESULT LControl::SetDragThreshold(int32_t threshold) {
    // 0 begins the drag with the press itself; otherwise it is the distance OnMouseMove compares
    // with the larger axis.
    m_dragThreshold = threshold;
    return S_OK;
}

// What the flags mean depends on the mode: axis and edge bits for dropping, moving and resizing,
// but 1 for x, 2 for y and 3 for both when panning.
HRESULT LControl::SetDragMode(int32_t mode, uint32_t flags) {
    m_dragMode = mode;
    m_dragFlags = flags;
    return S_OK;
}

// Positions come first, then sizes, each as x and y; DragWithinLimits finds the size of an axis at
// index 2 + axis.
void LControl::TakeDragOrigin() {
    const LLayoutDescriptor& layout = *m_layout;
    m_dragOriginOffsets[0] = layout.xPosition.absOffset;
    m_dragOriginOffsets[1] = layout.yPosition.absOffset;
    m_dragOriginOffsets[2] = layout.xSize.absOffset;
    m_dragOriginOffsets[3] = layout.ySize.absOffset;
}

HRESULT LControl::BeginDrag() {
    // Bounds and parent scroll at the start; the drag steps subtract this scroll from the present
    // one to learn how far the parent has moved since.
    if (m_leftDragging) {
        m_dragOriginBounds = m_bounds;
        m_dragParentScroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    }
    if (m_dragMode == kDragDrop) {
        // Starting from no target makes the first one found receive DragEnter.
        m_dropTarget = nullptr;
        // Must be read before the next call switches clipping off; EndDrag restores clipping by
        // it.
        m_dragClipWasOff = !m_layout->clip;
        // Drawn over the other controls while it travels.
        SetClip(false);
        // Docked for the drag, so that it stays under the pointer while a
        // target scrolls; the offset keeps it where it is.
        const PointT<double> scroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
        for (int32_t axis = 0; axis < 2; ++axis) {
            PositionSpec position;
            SizeSpec size;
            GetPlacement(axis, position, size);
            // Remembered per axis, so that EndDrag undocks only what was docked here.
            m_dragDockedAtStart[axis] = position.docked;
            if (position.docked)
                continue;
            position.docked = true;
            // An offset of 250 in a parent scrolled by 200 becomes 50 when docked, which is the
            // same place on screen.
            position.absOffset -= axis == 0 ? scroll.x : scroll.y;
            SetPlacement(axis, position, size);
        }
    }
    // Taken after the docking, so that the steps add their distance to docked offsets. Taken
    // earlier, the control would jump by the scroll offset on the first step.
    TakeDragOrigin();
    return S_OK;
}

// Restarts the measuring in the middle of a drag. The press point moves on by the distance already
// applied, so the next step counts from the present bounds: a press at 105 dragged by 20 goes on
// as one at 125.
HRESULT LControl::SaveDragOrigin() {
    m_dragPressPoint = m_dragPressPoint + m_dragOffset;
    m_dragOriginBounds = m_bounds;
    m_dragParentScroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    TakeDragOrigin();
    return S_OK;
}

// One step of the drag. It turns the pointer into a distance from the press, lets the mode apply
// it, and then starts or stops the auto-scroll.
HRESULT LControl::DragTo(const RCPtr<LPointWithModifiersParam>& param) {
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_inDragStep = true;
    const PointT<double> pointer(ClampCoordinate(static_cast<double>(param->x)),
                                 ClampCoordinate(static_cast<double>(param->y)));
    // The whole distance since the press, not since the last step. With bounds at 100 and a press
    // at 105, a pointer at 25 gives 20; once the control has moved to 120 the same pointer is at 5
    // and still gives 20.
    const PointT<double> raw(m_bounds.x + pointer.x - m_dragPressPoint.x,
                             m_bounds.y + pointer.y - m_dragPressPoint.y);
    // The distance into the auto-scroll band per axis, negative towards
    // lower offsets; 0 requests nothing.
    double requested[2] = {0.0, 0.0};
    // Moving and resizing scroll the parent; a drop drag replaces this with its target below.
    LControl* scrolled = m_parent.Get();
    // Where the pointer is in the window, before the control follows it.
    const PointT<double> pointerInWindow = GetWindowPosition() + pointer;
    // The tests rely on the order of the mode values: panning is highest, moving and resizing come
    // next, and dropping is matched exactly.
    if (m_dragMode >= kDragPan) {
        DragPan(raw);
    } else if (m_dragMode >= kDragMove) {
        DragWithinLimits(raw, requested);
    } else if (m_dragMode == kDragDrop) {
        for (int32_t axis = 0; axis < 2; ++axis) {
            const uint32_t flag = axis == 0 ? kDragX : kDragY;
            if ((m_dragFlags & flag) == 0)
                continue;
            PositionSpec position;
            SizeSpec size;
            GetPlacement(axis, position, size);
            const double delta = axis == 0 ? raw.x : raw.y;
            // A docked control's bounds move with the parent's scroll. If the parent scrolls by 30
            // under a resting pointer, the distance grows by 30 as well, and taking it off leaves
            // the offset as it was.
            const double scrolledBy = position.docked && m_parent
                                          ? (axis == 0 ? m_parent->m_scrollOffset.x - m_dragParentScroll.x
                                                       : m_parent->m_scrollOffset.y - m_dragParentScroll.y)
                                          : 0.0;
            position.absOffset = m_dragOriginOffsets[axis] + delta - scrolledBy;
            SetPlacement(axis, position, size);
        }
        TrackDropTarget(pointerInWindow, requested);
        // Null when nothing accepts the control, and then nothing scrolls; TrackDropTarget has
        // already stopped the target that was left.
        scrolled = m_dropTarget.Get();
    }
    // A request of 0 is passed on too, since that is what stops a running auto-scroll.
    if (scrolled != nullptr)
        AutoScroll(scrolled, requested);
    OnDragMoved(param);
    m_inDragStep = false;
    return S_OK;
}

// Works in two passes: the first limits the distance and finds the auto-scroll request for both
// axes, the second writes the result into the placement. Limits and edges are turned into drag
// distances by subtracting the press point.
void LControl::DragWithinLimits(const PointT<double>& raw, double requested[2]) {
    const bool resizing = m_dragMode == kDragResize || m_dragMode == kDragResizeAutoScroll;
    const bool autoScroll = m_dragMode == kDragMoveAutoScroll || m_dragMode == kDragResizeAutoScroll;
    const PointT<double> scroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    const RectT<double> viewport = m_parent ? m_parent->GetViewportRect() : RectT<double>();
    // The parent's visible area in its content coordinates.
    RectT<double> limits(viewport.x + scroll.x, viewport.y + scroll.y, viewport.width, viewport.height);
    // The limits start as the visible area, and the control may change them in place.
    GetDragLimits(limits);
    const PointT<double> pointer(raw.x + m_dragPressPoint.x, raw.y + m_dragPressPoint.y);
    PointT<double> offset = raw;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        const double press = x ? m_dragPressPoint.x : m_dragPressPoint.y;
        // The edges of the visible area as distances from the press.
        const double low = (x ? viewport.x + scroll.x : viewport.y + scroll.y) - press;
        const double high = low + (x ? viewport.width : viewport.height);
        const double limitLow = x ? limits.x : limits.y;
        const double limitExtent = x ? limits.width : limits.height;
        // The pointer is held, not the control's edges. Limits of 0 to 400 and a press at 105
        // allow distances from -105 to 295.
        double minimum = limitLow - press;
        double maximum = limitLow + limitExtent - press;
        const uint32_t nearEdge = x ? kDragLeftEdge : kDragTopEdge;
        const uint32_t farEdge = x ? kDragRightEdge : kDragBottomEdge;
        const uint32_t moveFlag = x ? kDragX : kDragY;
        if (resizing) {
            // A resize never brings the size below 1.
            const double origin = x ? m_dragOriginBounds.width : m_dragOriginBounds.height;
            // Dragging the near edge inwards shrinks the control: with a width of 80 the distance
            // stops at 79, which leaves 1. A tighter limit stays as it is.
            if ((m_dragFlags & nearEdge) != 0 && !(origin > maximum))
                maximum = origin - 1.0;
            // The mirror case for the far edge: a width of 80 allows no less than -79.
            if ((m_dragFlags & farEdge) != 0 && !(minimum > -origin))
                minimum = 1.0 - origin;
        }
        const double value = x ? raw.x : raw.y;
        double request = 0.0;
        if (autoScroll && (m_dragFlags & (moveFlag | nearEdge | farEdge)) != 0) {
            const double visibleLow = x ? viewport.x + scroll.x : viewport.y + scroll.y;
            const double visibleExtent = x ? viewport.width : viewport.height;
            const double centre = visibleLow + visibleExtent / 2.0;
            // The half of the view the pointer is in picks the edge, so a view too small for both
            // bands still gives one direction.
            if ((x ? pointer.x : pointer.y) < centre) {
                // The band is 30 deep while the view stands at the start of the limits and shrinks
                // as more lies before it: with 10 hidden it is 20, with 30 or more it is 0 and the
                // pointer must reach the edge itself.
                const double band = std::clamp(30.0 - (TruncateToWhole(visibleLow) - limitLow), 0.0, 30.0);
                if (value <= band + low)
                    request = -(band + low - value + 1.0);
            } else {
                const double band = std::clamp(TruncateToWhole(visibleLow + visibleExtent) -
                                                   TruncateToWhole(limitLow + limitExtent) + 30.0,
                                               0.0, 30.0);
                // Grows with the depth and starts at 1, so that a pointer exactly on the band's
                // border already scrolls.
                if (value >= high - band)
                    request = value - (high - band) + 1.0;
            }
        }
        // Held by a limit: the pointer is outside, nothing scrolls.
        double& clamped = x ? offset.x : offset.y;
        if (value < minimum) {
            clamped = minimum;
            request = 0.0;
        } else if (value > maximum) {
            clamped = maximum;
            request = 0.0;
        }
        requested[axis] = request;
    }
    // The limited distance is kept, not the raw one, because SaveDragOrigin moves the press point
    // by what was really applied.
    m_dragOffset = offset;

    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        PositionSpec position;
        SizeSpec size;
        GetPlacement(axis, position, size);
        const double delta = x ? offset.x : offset.y;
        const double scrolledBy =
            position.docked ? (x ? scroll.x - m_dragParentScroll.x : scroll.y - m_dragParentScroll.y) : 0.0;
        const double originPosition = m_dragOriginOffsets[axis];
        const double originSize = m_dragOriginOffsets[2 + axis];
        bool changed = false;
        if (!resizing) {
            if ((m_dragFlags & (x ? kDragX : kDragY)) != 0) {
                position.absOffset = originPosition + delta - scrolledBy;
                changed = true;
            }
        } else {
            if ((m_dragFlags & (x ? kDragLeftEdge : kDragTopEdge)) != 0) {
                position.absOffset = originPosition + delta - scrolledBy;
                // Position and size change by opposite amounts, so the far edge stays: from 100
                // with width 80, a distance of 20 gives 120 with width 60. If both edge flags are
                // set, this one wins.
                size.absOffset = originSize - delta;
                changed = true;
            } else if ((m_dragFlags & (x ? kDragRightEdge : kDragBottomEdge)) != 0) {
                size.absOffset = originSize + delta;
                changed = true;
            }
        }
        if (changed)
            SetPlacement(axis, position, size);
    }
}

// Scrolls the control's own content with the pointer and keeps a smoothed speed for
// FlingOnRelease.
void LControl::DragPan(const PointT<double>& raw) {
    const double dt = static_cast<double>(static_cast<int32_t>(m_lastMoveTime - m_previousMoveTime)) / 1000.0;
    // Two moves with the same time give no speed. As m_dragOffset is left alone, their distance is
    // counted in the next step.
    if (!(dt > 0.0))
        return;
    // The control pans its own content, so its own range bounds it.
    const RectT<double> range = GetScrollRange();
    PointT<double> offset = m_scrollOffset;
    bool moved = false;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        // Previous minus present: a pointer going left from 10 to -5 raises the scroll offset by
        // 15.
        const double move = x ? m_dragOffset.x - raw.x : m_dragOffset.y - raw.y;
        double& velocity = m_flingVelocity[axis];
        // The first sample, or one after a gap of 0.2 s, is taken as it is; later ones are
        // averaged with the old speed. 15 units in 0.01 s are 1500, and with 1000 before that the
        // result is 1250.
        velocity = velocity == 0.0 || dt >= 0.2 ? move / dt : 0.5 * (move / dt) + 0.5 * velocity;
        const bool enabled = m_dragFlags == 3 || m_dragFlags == (x ? 1u : 2u);
        if (!enabled || move == 0.0)
            continue;
        const double low = x ? range.x : range.y;
        const double high = low + (x ? range.width : range.height);
        double& value = x ? offset.x : offset.y;
        // With the lower bound applied last, a range that is empty or reversed yields low.
        value = std::max(low, std::min(value + move, high));
        moved = true;
    }
    if (moved)
        SetScrollOffset(offset);
    // The raw distance is stored even if the range stopped the content, so turning back after
    // pulling past the end moves it at once.
    m_dragOffset = raw;
}

HRESULT LControl::FlingOnRelease(uint32_t releaseTime) {
    m_releaseTime = releaseTime;
    // A pointer at rest for 100 ms or more before the release does not fling: a last move at 1000
    // flings at 1099 but not at 1100. The unsigned difference stays right when the clock wraps.
    if (m_dragMode < kDragPan || releaseTime - m_previousMoveTime > 99u)
        return S_FALSE;
    const RectT<double> range = GetScrollRange();
    HRESULT result = S_FALSE;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool enabled = m_dragFlags == 3 || m_dragFlags == (axis == 0 ? 1u : 2u);
        // The speed must be at least 1000 units per second in either direction, on an axis the
        // flags allow.
        if (!enabled || !(std::fabs(m_flingVelocity[axis]) >= 1000.0))
            continue;
        StartScrollMotion(axis, m_flingVelocity[axis], 0.0, axis == 0 ? range.Right() : range.Bottom(),
                          nullptr);
        // BeginMouseCapture reads this to let the next press catch the moving content.
        m_flinging[axis] = true;
        result = S_OK;
    }
    return result;
}

// Finds the target under the pointer, sends it enter, over and leave in that order, and reports
// how far the pointer is into its scroll bands.
void LControl::TrackDropTarget(const PointT<double>& atWindow, double requested[2]) {
    const RCPtr<LRootWindow> window = GetRootWindow();
    RCPtr<LControl> target;
    PointT<double> local;
    if (window) {
        const PointT<long> rounded = PointT<double>::Round(atWindow);
        const PointT<int32_t> at(static_cast<int32_t>(rounded.x), static_cast<int32_t>(rounded.y));
        // The dragged control lies under the pointer itself.
        const RCPtr<LControl> under = FindControlBeneath(*window, at, this, RCPtrArray<LControl>());
        // The control under the pointer need not accept the drop itself; the search goes on from
        // it to one that does.
        if (under)
            target = under->FindDropTarget(this, atWindow);
        // The null source stands for the window's coordinates, in which atWindow is given.
        if (target)
            local = target->ConvertPointFrom(nullptr, atWindow);
    }
    if (target && target.Get() == m_dropTarget.Get()) {
        target->DragOver(this, local);
    } else if (target.Get() != m_dropTarget.Get()) {
        // The old target is left before the next is entered.
        if (const RCPtr<LControl> old = m_dropTarget) {
            // Any auto-scroll this drag started there must stop, as later steps no longer reach
            // the old target.
            old->StopScrollMotion(0);
            old->StopScrollMotion(1);
            old->DragLeave(this);
        }
        m_dropTarget = target;
        if (target) {
            ShowNamedCursor(L"UI_CURSOR_DROP_MOVE");
            // A new target gets DragOver in the same step, so it knows the position without
            // waiting for another move.
            target->DragEnter(this);
            target->DragOver(this, local);
        }
    }
    if (!target) {
        ShowNamedCursor(L"UI_CURSOR_NO_DROP");
        return;
    }
    // Near an edge of the target, in the directions it allows, it scrolls.
    const int32_t directions = target->GetDropScrollDirections(this);
    const RectT<double> look = target->GetLookBounds(-1);
    const PointT<double> scroll = target->m_scrollOffset;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        const double s = x ? scroll.x : scroll.y;
        // The pointer in the target's scrolled content, comparable with the scroll offset s.
        const double p = s - (x ? look.x : look.y) + (x ? local.x : local.y);
        const double extent = x ? look.width : look.height;
        const int32_t higher = x ? kDropScrollRight : kDropScrollDown;
        const int32_t lower = x ? kDropScrollLeft : kDropScrollUp;
        // The far band is tested first and wins where the two overlap. With s 50 and extent 200 it
        // begins at 220, so a pointer at 235 requests 16, which AutoScroll turns into 240 units
        // per second.
        if (p >= s + extent - 30.0) {
            if ((directions & higher) != 0)
                requested[axis] = p - (s + extent - 30.0) + 1.0;
        } else if (p <= s + 30.0) {
            if ((directions & lower) != 0)
                requested[axis] = -(s + 30.0 - p + 1.0);
        }
    }
}

void LControl::AutoScroll(LControl* scrolled, const double requested[2]) {
    const RCPtr<LControl> keep = KeepAlive(scrolled);
    for (int32_t axis = 0; axis < 2; ++axis) {
        // The pointer has left the band on this axis, or a limit holds it.
        if (requested[axis] == 0.0) {
            scrolled->StopScrollMotion(axis);
            continue;
        }
        // (d + 1) x 15 units per second: requested holds d + 1 with its sign.
        const RectT<double> range = scrolled->GetScrollRange();
        const double low = axis == 0 ? range.x : range.y;
        const double high = low + (axis == 0 ? range.width : range.height);
        // The range bounds the motion, and the dragged control is handed along with it.
        scrolled->StartScrollMotion(axis, requested[axis] * 15.0, low, high, RCPtr<LControl>(this));
    }
}

void LControl::ShowNamedCursor(const wchar_t* name) {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (app && window)
        window->SetCursor(app->GetCursorByName(WString(name)));
}

// Called at the end of each step, with the placement and auto-scroll done and m_inDragStep still
// set.
HRESULT LControl::OnDragMoved(const RCPtr<LPointWithModifiersParam>&) {
    return S_OK;
}

// Undoes what BeginDrag changed for a drop drag and then hands the control to the target. The
// other modes only have the parent's auto-scroll to stop.
HRESULT LControl::EndDrag() {
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_dragMode != kDragDrop) {
        if (const RCPtr<LControl> parent = m_parent) {
            parent->StopScrollMotion(0);
            parent->StopScrollMotion(1);
        }
        return S_OK;
    }
    ShowNamedCursor(L"UI_CURSOR_ARROW");
    if (!m_dragClipWasOff)
        SetClip(true);
    const PointT<double> scroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (m_dragDockedAtStart[axis])
            continue;
        PositionSpec position;
        SizeSpec size;
        GetPlacement(axis, position, size);
        position.docked = false;
        // Uses the scroll offset of now, not of the start: docked at 50 in a parent now scrolled
        // by 230 it becomes 280 and stays where the user sees it.
        position.absOffset += axis == 0 ? scroll.x : scroll.y;
        SetPlacement(axis, position, size);
    }
    if (const RCPtr<LControl> target = m_dropTarget) {
        target->StopScrollMotion(0);
        target->StopScrollMotion(1);
        // The control has its own placement and clipping back by now, so the target works with its
        // real state. The result is not used, and DragLeave follows either way.
        target->DropControl(this);
        target->DragLeave(this);
        m_dropTarget = nullptr;
    }
    return S_OK;
}

// --- Drop targets --------------------------------------------------------------------------------

RCPtr<LControl> LControl::FindDropTarget(LControl* dragged, const PointT<double>& point) {
    RCPtrArray<LControl> visited;
    RCPtr<LControl> candidate(this);
    while (candidate) {
        // The first that accepts wins, beginning with the control under the pointer.
        if (candidate->CanDropControl(dragged))
            return candidate;
        // Only the candidate's own clipping counts here, while DispatchMouseWheel looks at the
        // whole chain of ancestors.
        if (candidate->IsClipping()) {
            candidate = candidate->m_parent;
            continue;
        }
        // A non-clipping control may show outside its parent: what lies under
        // the point once it and its subtree are out of the way takes over.
        for (uint32_t i = 0; i < visited.GetCount(); ++i) {
            // A climb through parents can lead back to a control already passed; giving up here
            // keeps the search from circling.
            if (visited.GetAt(i)->Get() == candidate.Get())
                return nullptr;
        }
        // Its descendants are hidden as well, or the hit test would find one of them and climb
        // straight back.
        RCPtrArray<LControl> below;
        candidate->GetDescendants(below);
        visited.Add(candidate);
        visited.Append(below);
        const RCPtr<LRootWindow> window = GetRootWindow();
        if (!window)
            return nullptr;
        const PointT<long> at = PointT<double>::Round(point);
        candidate = FindControlBeneath(
            *window, PointT<int32_t>(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)), dragged,
            visited);
    }
    return nullptr;
}

// A hit test that passes over the given controls by marking them for its duration. Null means
// nothing else lies there.
RCPtr<LControl> LControl::FindControlBeneath(LRootWindow& window, const PointT<int32_t>& at, LControl* also,
                                             const RCPtrArray<LControl>& hidden) {
    struct Exclusion {
        LControl* also;
        const RCPtrArray<LControl>& hidden;
        void Mark(bool excluded) const {
            if (also)
                also->m_excludedFromHitTest = excluded;
            for (uint32_t i = 0; i < hidden.GetCount(); ++i)
                (*hidden.GetAt(i))->m_excludedFromHitTest = excluded;
        }
        // Clears the marks on every way out of the block. They are set to false rather than
        // restored, so calls must not nest over the same controls.
        ~Exclusion() { Mark(false); }
    };
    RCPtr<LControl> found;
    {
        // Holds the list by reference, so the list must outlive this block and stay unchanged in
        // it.
        const Exclusion exclusion{also, hidden};
        exclusion.Mark(true);
        PointT<double> local;
        found = window.FindControlAt(at, local, false);
    }
    // Should the hit test return an excluded control all the same, it counts as nothing found. The
    // callers' loops depend on this to end.
    if (found.Get() == also)
        return nullptr;
    for (uint32_t i = 0; found && i < hidden.GetCount(); ++i) {
        if (hidden.GetAt(i)->Get() == found.Get())
            return nullptr;
    }
    return found;
}

bool LControl::CanDropControl(LControl*) {
    // Without a class that says otherwise no control is a drop target, and FindDropTarget moves
    // on.
    return false;
}

int32_t LControl::GetDropScrollDirections(LControl*) {
    // No direction is allowed, so a target does not auto-scroll unless its class names some.
    return 0;
}

RectT<double> LControl::GetScrollRange() {
    return {0.0, 0.0, kUnlimitedExtent, kUnlimitedExtent};
}

RectT<double> LControl::GetViewportRect() {
    const RectT<double> look = GetLookBounds(-1);
    // Only the size of the look bounds is used; the origin is 0 and callers add the scroll offset
    // themselves.
    return {0.0, 0.0, look.width, look.height};
}

HRESULT LControl::GetDragLimits(RectT<double>&) {
    // Leaves the limits as DragWithinLimits filled them in, which is the parent's visible area.
    return S_OK;
}

HRESULT LControl::DragEnter(LControl*) {
    return S_OK;
}

HRESULT LControl::DragOver(LControl*, const PointT<double>&) {
    return S_OK;
}

HRESULT LControl::DragLeave(LControl*) {
    return S_OK;
}

HRESULT LControl::DropControl(LControl*) {
    // A class that accepts controls in CanDropControl has to handle the drop here as well, since
    // this refuses it.
    return E_FAIL;
}

// --- Dropped files -------------------------------------------------------------------------------

bool LControl::CanAcceptDrop(const StringArray& files) {
    // The question climbs to the root, and if no class on the way answers, the files are refused.
    return m_parent ? m_parent->CanAcceptDrop(files) : false;
}

HRESULT LControl::AcceptDrop(const StringArray& files) {
    // Takes the same way up as CanAcceptDrop; S_FALSE from the root means nobody took the files.
    return m_parent ? m_parent->AcceptDrop(files) : S_FALSE;
}

} // namespace TQ
