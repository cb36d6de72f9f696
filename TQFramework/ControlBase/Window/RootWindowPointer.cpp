// LRootWindow's pointer: the buttons, the motion and the wheel routed to the
// capture or to the control under the pointer, the hover and tool-tip
// controls, the scroll bars' share of the pointer and the wheel, a press
// that closes an open menu or list, and file drags.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IDropDown.h"
#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowViewport.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <utility>

namespace TQ {

namespace {

constexpr int32_t kRootMouseActionPress = 0;
constexpr int32_t kRootMouseActionRelease = 1;
constexpr int32_t kRootMouseActionDoubleClick = 2;

PointT<int32_t> RoundToWindowPoint(const PointT<double>& point) {
    return {RoundToWindowInt32(point.x), RoundToWindowInt32(point.y)};
}

// The part an open drop-down around focus dropped down (its child that holds
// the focus; the drop-down itself when it holds the focus), or null.
LControl* OpenDropDownPart(LControl* focus) {
    LControl* below = nullptr;
    for (LControl* control = focus; control != nullptr; control = control->GetParent().Get()) {
        auto* dropDown = dynamic_cast<IDropDown*>(control);
        if (dropDown != nullptr && dropDown->IsDropDownOpen())
            return below ? below : control;
        below = control;
    }
    return nullptr;
}

} // namespace

RCPtr<LControl> LRootWindow::FindMouseTarget(const PointT<int32_t>& point, PointT<double>& localPoint) {
    if (m_captureControl) {
        localPoint = ToCaptureCoordinates(point);
        return m_captureControl;
    }
    return FindControlAt(point, localPoint, true);
}

PointT<double> LRootWindow::ToCaptureCoordinates(const PointT<int32_t>& point) const {
    const PointT<long> origin = PointT<double>::Round(m_captureControl->GetWindowPosition());
    return {static_cast<double>(point.x) - static_cast<double>(origin.x),
            static_cast<double>(point.y) - static_cast<double>(origin.y)};
}

void LRootWindow::HideToolTip() {
    if (m_toolTipControl) {
        const RCPtr<LControl> toolTip = m_toolTipControl;
        toolTip->ShowToolTip(false);
    }
}

HRESULT LRootWindow::OnMouseButton(int32_t action, int32_t button, uint32_t modifiers,
                                   const PointT<int32_t>& point, int32_t pointerIndex) {
    AssertUIThread();
    // A thumb's drag runs to its release, whatever the window's activity.
    if (!m_services || (!m_services->IsActive() && !m_viewport.IsDragging()))
        return S_FALSE;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    if (PointerOnBars(action, button, point) || !m_services->IsActive())
        return S_OK;
    // The hover state follows the pointer to the press first.
    if (GetCursorPos() != point)
        OnMouseMove(point, modifiers, pointerIndex);
    HideToolTip();
    const bool trackedPointer = pointerIndex >= 0 && pointerIndex < kPointerCount;
    const uint32_t buttonBit = static_cast<uint32_t>(button);
    PointT<double> local;
    RCPtr<LMouseButtonParam> record;
    switch (action) {
    case kRootMouseActionPress:
    case kRootMouseActionDoubleClick: {
        if (action == kRootMouseActionPress && trackedPointer)
            m_pointerButtons[pointerIndex] |= buttonBit;
        const RCPtr<LControl> target = FindMouseTarget(point, local);
        if (!target)
            return S_FALSE;
        // Whatever the button: a middle press that went on would still move
        // the focus to what lies beneath.
        if (action == kRootMouseActionPress && (CloseMenuForPress(target) || CloseDropDownForPress(target)))
            return S_OK;
        const bool isDouble = action == kRootMouseActionDoubleClick;
        LMouseButtonParam::Create(record, button, RoundToWindowPoint(local), modifiers, isDouble,
                                  GetMouseButtons(), pointerIndex);
        if (isDouble)
            m_doubleFlags |= buttonBit;
        else
            m_doubleFlags &= ~buttonBit;
        if (!LMouseButtonParam::IsSingleButton(button))
            return S_FALSE;
        return target->OnMouseDown(record);
    }
    case kRootMouseActionRelease: {
        if (trackedPointer)
            m_pointerButtons[pointerIndex] &= ~buttonBit;
        // A release reaches only the control that holds the capture.
        if (!m_captureControl)
            return S_FALSE;
        const RCPtr<LControl> target = m_captureControl;
        const bool isDouble = (m_doubleFlags & buttonBit) != 0;
        m_doubleFlags &= ~buttonBit;
        LMouseButtonParam::Create(record, button, RoundToWindowPoint(ToCaptureCoordinates(point)), modifiers,
                                  isDouble, GetMouseButtons(), pointerIndex);
        if (!LMouseButtonParam::IsSingleButton(button))
            return S_FALSE;
        return target->OnMouseUp(record);
    }
    default:
        return E_INVALIDARG;
    }
}

bool LRootWindow::CloseMenuForPress(const RCPtr<LControl>& target) {
    if (!target || m_captureControl || !m_focusControl)
        return false;
    // The outermost menu that holds the focus (a sub-menu's too).
    LControl* menuControl = nullptr;
    IPopupMenu* menu = nullptr;
    for (LControl* control = m_focusControl.Get(); control != nullptr; control = control->GetParent().Get()) {
        if (auto* popup = dynamic_cast<IPopupMenu*>(control)) {
            menuControl = control;
            menu = popup;
        }
    }
    if (menu == nullptr || target->IsWithin(*menuControl))
        return false;
    const RCPtr<LControl> keep(menuControl);
    return menu->CloseForPressOutside(*target);
}

bool LRootWindow::CloseDropDownForPress(const RCPtr<LControl>& target) {
    if (!target || m_captureControl || !m_focusControl)
        return false;
    for (LControl* control = m_focusControl.Get(); control != nullptr; control = control->GetParent().Get()) {
        auto* dropDown = dynamic_cast<IDropDown*>(control);
        if (dropDown == nullptr)
            continue;
        // A press on the control or inside what it dropped down is its own.
        if (target->IsWithin(*control))
            return false;
        // One that is closed leaves the press to an open one around it.
        const RCPtr<LControl> keep(control);
        if (dropDown->CloseForPressOutside())
            return true;
    }
    return false;
}

HRESULT LRootWindow::OnMouseMove(const PointT<int32_t>& point, uint32_t modifiers, int32_t pointerIndex) {
    AssertUIThread();
    if (!m_services || (!m_services->IsActive() && !m_viewport.IsDragging()))
        return S_FALSE;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    if (PointerOnBars(WindowViewport::kMove, 0, point) || !m_services->IsActive())
        return S_OK;
    PointT<double> local;
    // The hit test keeps the hover state current also while a control holds
    // the capture.
    RCPtr<LControl> target = FindControlAt(point, local, true);
    if (m_captureControl) {
        target = m_captureControl;
        local = ToCaptureCoordinates(point);
    }
    if (!target)
        return S_FALSE;
    RCPtr<LPointWithModifiersParam> record;
    LPointWithModifiersParam::Create(record, RoundToWindowPoint(local), modifiers, pointerIndex);
    return target->OnMouseMove(record);
}

HRESULT LRootWindow::OnMouseWheel(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction) {
    AssertUIThread();
    if (!m_services || !m_services->IsActive())
        return S_FALSE;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    HideToolTip();
    PointT<double> local;
    const RCPtr<LControl> target = FindMouseTarget(point, local);
    RCPtr<LMouseWheelParam> record;
    LMouseWheelParam::Create(record, point, modifiers, direction);
    // An open drop-down holds the wheel: over what it dropped down the wheel
    // scrolls that, anywhere else it goes nowhere (it would scroll the list
    // unseen through the focus, or move what lies beneath the list).
    if (const LControl* dropped = OpenDropDownPart(m_focusControl.Get());
        dropped != nullptr && (!target || !target->IsWithin(*dropped)))
        return S_OK;
    // Each offer walks up the control's tree and through what lies beneath
    // controls that show outside their parents.
    HRESULT result = target ? target->DispatchMouseWheel(record) : S_FALSE;
    // What no control under the pointer takes scrolls a window smaller than
    // its content (Alt: across, as a scroll view takes it), before the focus
    // control is offered it.
    if (result == S_FALSE && WheelScrollsView(*record, modifiers, direction))
        return S_OK;
    if (!target)
        return S_FALSE;
    // What the control under the pointer leaves goes to the focus control.
    if (result == S_FALSE && m_focusControl && m_focusControl != target) {
        const RCPtr<LControl> focus = m_focusControl;
        result = focus->DispatchMouseWheel(record);
    }
    return result;
}

HRESULT LRootWindow::CancelCapture() {
    // A thumb's drag ends.
    if (m_viewport.EndDrag())
        ApplyViewOffset();
    if (!m_captureControl)
        return S_FALSE;
    const RCPtr<LControl> capture = m_captureControl;
    return capture->CancelMouseCapture();
}

bool LRootWindow::PointerOnBars(int32_t action, int32_t button, const PointT<int32_t>& point) {
    // A press on the bars is a press outside an open menu or list as any
    // other: it closes them and goes no further.
    if (action == kRootMouseActionPress && m_rootControl && !m_viewport.IsDragging() &&
        m_viewport.IsOnBars(point) && m_services && m_services->IsActive()) {
        const RCPtr<LControl> root = m_rootControl;
        if (CloseMenuForPress(root) || CloseDropDownForPress(root))
            return true;
    }
    // A control that holds the capture keeps the pointer over the bars too.
    if (m_captureControl && !m_viewport.IsDragging())
        return false;
    // A drag ends with its release (the pointer's grab brings it wherever it
    // is let go), a press, or a lost capture; never by the button's state
    // now, which is ahead of the motions still queued for the program.
    const bool dragging = m_viewport.IsDragging();
    const WindowViewport::Pointer taken = m_viewport.OnPointer(action, button, point);
    if (taken == WindowViewport::Pointer::Passed) {
        // A press elsewhere ended a drag whose release never came.
        if (dragging && !m_viewport.IsDragging())
            ApplyViewOffset();
        return false;
    }
    // Over the bars no control is hovered or shows its tip.
    SetHoverControl(nullptr);
    if (taken == WindowViewport::Pointer::Changed)
        ApplyViewOffset();
    return true;
}

bool LRootWindow::WheelScrollsView(const LMouseWheelParam& wheel, uint32_t modifiers, int32_t direction) {
    const bool across = wheel.IsHorizontal() || (modifiers & KeyCode::kModAlt) != 0;
    const bool onward = direction == LMouseWheelParam::kVerticalNegative ||
                        direction == LMouseWheelParam::kHorizontalPositive;
    if (!m_viewport.Wheel(across ? 0 : 1, onward, (modifiers & KeyCode::kModShift) != 0))
        return false;
    ApplyViewOffset();
    return true;
}

RCPtr<LControl> LRootWindow::FindControlAt(const PointT<int32_t>& point, PointT<double>& localPoint,
                                           bool hover) {
    localPoint = PointT<double>(0.0, 0.0);
    RCPtr<LControl> found;
    // The scroll bars cover what lies beneath them.
    if (m_rootControl && !m_viewport.IsOnBars(point)) {
        const RCPtr<LControl> root = m_rootControl;
        const PointT<long> origin =
            PointT<double>::Round(PointT<double>(root->GetBounds().x, root->GetBounds().y));
        int32_t level = LControl::kLowestZLevel;
        found =
            root->FindControlAt(PointT<double>(static_cast<double>(point.x) - static_cast<double>(origin.x),
                                               static_cast<double>(point.y) - static_cast<double>(origin.y)),
                                true, localPoint, level);
    }
    if (hover)
        SetHoverControl(found);
    return found;
}

HRESULT LRootWindow::SetHoverControl(const RCPtr<LControl>& control) {
    AssertUIThread();
    // Only the control holding the capture can be the hover control.
    const RCPtr<LControl> hover = (m_captureControl && control != m_captureControl) ? nullptr : control;
    if (hover == m_hoverControl)
        return S_FALSE;
    const RCPtr<LRootWindow> keep = KeepAlive(this);

    // The control that shows the tool tip: the first along the parents whose
    // text is set or which does not take its parent's.
    RCPtr<LControl> owner;
    if (hover && hover != m_captureControl) {
        owner = hover;
        while (owner->GetToolTipText().IsEmpty() && owner->UsesParentToolTip() && owner->GetParent())
            owner = owner->GetParent();
        if (owner->GetToolTipText().IsEmpty())
            owner = nullptr;
    }
    if (owner != m_toolTipControl) {
        const RCPtr<LControl> previous = std::exchange(m_toolTipControl, owner);
        if (previous)
            previous->ShowToolTip(false);
        if (owner)
            owner->ShowToolTip(true);
    }

    const RCPtr<LControl> previous = std::exchange(m_hoverControl, hover);
    // A control that left the tree is only let go.
    if (previous && (previous->GetParent() || previous->GetRootWindow()))
        previous->OnMouseLeave(nullptr);
    if (hover && m_hoverControl == hover)
        hover->OnMouseEnter(nullptr);
    return S_OK;
}

HRESULT LRootWindow::SetCaptureControl(const RCPtr<LControl>& control) {
    AssertUIThread();
    if (!control)
        return E_INVALIDARG;
    if (m_captureControl) {
        // Its cancellation comes back through ReleaseCaptureControl.
        const RCPtr<LControl> previous = m_captureControl;
        previous->CancelMouseCapture();
    }
    m_captureControl = control;
    return S_OK;
}

HRESULT LRootWindow::ReleaseCaptureControl() {
    m_captureControl = nullptr;
    return S_OK;
}

PointT<int32_t> LRootWindow::GetCursorPos() {
    PointT<int32_t> point;
    if (!m_services)
        return point;
    if (m_services->IsActive()) {
        m_services->GetCursorPos(point);
        return point;
    }
    // An inactive window asks the application where the pointer is on the
    // screen.
    PointT<int32_t> screen;
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent(); app && SUCCEEDED(app->GetPointerPosition(screen)))
        m_services->ScreenToClient(point, screen);
    return point;
}

uint32_t LRootWindow::GetMouseButtons() {
    if (!m_services)
        return 0;
    if (m_services->IsActive())
        return m_services->GetMouseButtons();
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetMouseButtons() : 0;
}

CursorHandle LRootWindow::SetCursor(CursorHandle cursor) {
    AssertUIThread();
    if (!m_services)
        return nullptr;
    // No cursor of its own: the application's arrow, never none.
    if (!cursor)
        cursor = GetAppCursor(WString(UI_CURSOR_DEFAULT));
    return m_services->SetCursor(cursor);
}

// --- File drags ---------------------------------------------------------------------------

HRESULT LRootWindow::SetDroppedFiles(const StringArray& files) {
    AssertUIThread();
    m_droppedFiles = files;
    return S_OK;
}

bool LRootWindow::DragOver(const PointT<int32_t>& point) {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    PointT<double> local;
    const RCPtr<LControl> found = FindControlAt(point, local, false);
    if (found != m_dropTarget) {
        m_dropTarget = found;
        m_dropAccepted = found ? found->CanAcceptDrop(m_droppedFiles) : false;
    }
    return m_dropAccepted;
}

HRESULT LRootWindow::Drop() {
    AssertUIThread();
    if (!m_dropTarget)
        return S_FALSE;
    const RCPtr<LControl> target = m_dropTarget;
    return target->AcceptDrop(m_droppedFiles);
}

HRESULT LRootWindow::DragLeave() {
    AssertUIThread();
    m_droppedFiles.RemoveAll();
    m_dropTarget = nullptr;
    m_dropAccepted = false;
    return S_OK;
}

} // namespace TQ
