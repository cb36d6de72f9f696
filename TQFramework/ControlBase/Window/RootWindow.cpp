#include "TQFramework/ControlBase/Window/RootWindow.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/AutoClip.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IDropDown.h"
#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Renderer/RenderContextInfo.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace TQ {

namespace {

// The controls a Draw left for later, shared by every window's painting
// (one paint at a time, on the user-interface thread). Kept for the process,
// so painting allocates nothing once it has grown.
RCPtrArray<LControl>& SharedDeferredPaintList() {
    static RCPtrArray<LControl> list;
    return list;
}

// Counts a focus move that leaves the view in place while it lives.
struct FocusInPlace {
    explicit FocusInPlace(int32_t& count) : count(count) { ++count; }
    ~FocusInPlace() { --count; }
    FocusInPlace(const FocusInPlace&) = delete;
    FocusInPlace& operator=(const FocusInPlace&) = delete;
    int32_t& count;
};

constexpr int32_t kRootMouseActionPress = 0;
constexpr int32_t kRootMouseActionRelease = 1;
constexpr int32_t kRootMouseActionDoubleClick = 2;

PointT<int32_t> RoundToWindowPoint(const PointT<double>& point) {
    return {RoundToWindowInt32(point.x), RoundToWindowInt32(point.y)};
}

// The virtual keys of the key-state query.
constexpr struct {
    int32_t virtualKey;
    uint32_t modifier;
} kRootModifierKeys[] = {
    {0x11, KeyCode::kModControl},
    {0x10, KeyCode::kModShift},
    {0x12, KeyCode::kModAlt},
};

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

LRootWindow::LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    : m_renderer(renderer), m_services(services) {
    // The window's notifications, its idle pass and its hot keys' posts are
    // dispatched to the controls registered with the window itself.
    AttachOwnDistributor(this);
    m_hotKeys = RCPtr<LGlobalHotKeyManager>(new LGlobalHotKeyManager(GetPostingReceiver()));
}

LRootWindow::~LRootWindow() {
    DetachPump();
}

void LRootWindow::HoldForHost() {
    if (m_heldForHost)
        return;
    m_heldForHost = true;
    AddSelfHeldReference();
}

bool LRootWindow::IsMainWindow() const {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app && !app->GetRootWindows().empty() && app->GetRootWindows().front().Get() == this;
}

HRESULT LRootWindow::AttachPump(NotificationRuntime& runtime) {
    if (m_pumpRuntime)
        return S_FALSE;
    m_pumpRuntime = &runtime;
    // The pump is taken out before the window goes (DetachPump), so the plain
    // pointer never outlives it.
    m_pumpHandle = runtime.AddPump([this](bool firstPass) {
        const RCPtr<LRootWindow> keep = KeepAlive(this);
        return ProcessQueues(firstPass);
    });
    return S_OK;
}

HRESULT LRootWindow::DetachPump() {
    if (!m_pumpRuntime)
        return S_FALSE;
    NotificationRuntime* runtime = std::exchange(m_pumpRuntime, nullptr);
    runtime->RemovePump(std::exchange(m_pumpHandle, 0));
    return S_OK;
}

// --- Input from the host window ---------------------------------------------------------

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
    if (!m_services || (!m_services->IsActive() && !m_viewport.HoldsPointer()))
        return S_FALSE;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    if (m_viewport.OnPointer(action, button, point) || !m_services->IsActive())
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
    if (!m_services || (!m_services->IsActive() && !m_viewport.HoldsPointer()))
        return S_FALSE;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    if (m_viewport.OnPointer(WindowViewport::kMove, 0, point) || !m_services->IsActive())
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
    if (result == S_FALSE && m_viewport.Wheel(*record, modifiers, direction))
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

HRESULT LRootWindow::DispatchKey(const RCPtr<LKeyParam>& key) {
    AssertUIThread();
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    HideToolTip();
    if (!m_focusControl)
        return S_FALSE;
    const RCPtr<LControl> focus = m_focusControl;
    ++m_keyDispatchDepth;
    struct Leave {
        int32_t& depth;
        ~Leave() { --depth; }
    } leave{m_keyDispatchDepth};
    if (m_keyDispatchDepth > 1)
        return focus->OnKey(key);
    m_viewport.BeginKeyView(*focus, *key);
    const HRESULT taken = focus->OnKey(key);
    m_viewport.EndKeyView(taken);
    return taken;
}

void LRootWindow::EnqueueKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return;
    m_keyQueue.Enqueue(key);
    WakePump();
}

HRESULT LRootWindow::CancelCapture() {
    m_viewport.CancelCapture();
    if (!m_captureControl)
        return S_FALSE;
    const RCPtr<LControl> capture = m_captureControl;
    return capture->CancelMouseCapture();
}

HRESULT LRootWindow::OnFocusLost() {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    const FocusInPlace inPlace(m_focusInPlace);
    SetHoverControl(nullptr);
    if (!m_rootControl)
        return S_FALSE;
    // Taking the focus into the root control and giving it up again leaves
    // no control of the tree focused, and remembers where it was.
    const RCPtr<LControl> root = m_rootControl;
    root->SetFocus(true);
    root->ReleaseFocus();
    return S_OK;
}

HRESULT LRootWindow::RestoreFocus() {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    const FocusInPlace inPlace(m_focusInPlace);
    if (!m_focusControl && m_lastFocusControl && m_lastFocusControl->GetRootWindow().Get() == this) {
        const RCPtr<LControl> last = m_lastFocusControl;
        const HRESULT result = last->SetFocus(true);
        // A control hidden or disabled meanwhile takes nothing: the tree
        // takes the focus as at the start, so that the keys go somewhere.
        if (m_focusControl || !m_rootControl)
            return result;
    }
    if (!m_rootControl)
        return S_FALSE;
    const RCPtr<LControl> root = m_rootControl;
    return root->SetFocus(true);
}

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

HRESULT LRootWindow::OnCloseRequest() {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    if (auto* dialog = dynamic_cast<IModalDialog*>(m_rootControl.Get())) {
        const RCPtr<LControl> root = m_rootControl;
        dialog->Close(2);
        return S_OK;
    }
    if (!m_services)
        return S_FALSE;
    return EndModal(0);
}

HRESULT LRootWindow::OnLayoutChanged(const PointT<double>& size) {
    if (!m_rootControl)
        return S_FALSE;
    const RCPtr<LControl> root = m_rootControl;
    const HRESULT result = root->OnLayoutChanged(size);
    m_viewport.Layout();
    return result;
}

// --- Services for controls ------------------------------------------------------------------

RCPtr<LControl> LRootWindow::FindControlAt(const PointT<int32_t>& point, PointT<double>& localPoint,
                                           bool hover) {
    localPoint = PointT<double>(0.0, 0.0);
    RCPtr<LControl> found;
    // The scroll bars cover what lies beneath them.
    if (m_rootControl && !m_viewport.HitTest(point)) {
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

HRESULT LRootWindow::SetFocusControl(const RCPtr<LControl>& control) {
    m_focusControl = control;
    // The focused control is scrolled into view whole where the window can,
    // unless the focus is only restored.
    if (control && m_focusInPlace == 0)
        BringControlIntoView(*control);
    return S_OK;
}

HRESULT LRootWindow::ReleaseFocusControl() {
    AssertUIThread();
    if (m_focusControl)
        m_lastFocusControl = m_focusControl;
    m_focusControl = nullptr;
    return S_OK;
}

HRESULT LRootWindow::CycleWindowFocus(const RCPtr<LKeyParam>& key) {
    AssertUIThread();
    if (!key || !m_services || !m_services->IsActive() || m_services->IsModal())
        return S_FALSE;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    const bool backwards = (key->GetKey().code & KeyCode::kShift) != 0;
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const std::vector<RCPtr<LRootWindow>> windows =
        app ? app->GetRootWindows() : std::vector<RCPtr<LRootWindow>>();
    if (windows.size() < 2) {
        // The only window: the focus goes around its own tree.
        if (!m_rootControl)
            return S_FALSE;
        const RCPtr<LControl> root = m_rootControl;
        root->ReleaseFocus();
        return root->SetFocus(!backwards);
    }
    const auto count = static_cast<int64_t>(windows.size());
    int64_t index = count;
    while (index-- > 0 && windows[static_cast<size_t>(index)].Get() != this) {
    }
    if (index < 0)
        return S_FALSE;
    int64_t next = backwards ? index - 1 : index + 1;
    if (next < 0)
        next = count - 1;
    else if (next >= count)
        next = 0;
    IWindowOSServices* services = windows[static_cast<size_t>(next)]->GetWindowServices();
    if (!services || services->IsActive())
        return S_FALSE;
    return services->SetFocus();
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

uint32_t LRootWindow::GetModifierKeys() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!app)
        return 0;
    uint32_t modifiers = 0;
    for (const auto& entry : kRootModifierKeys) {
        bool down = false;
        bool toggled = false;
        if (SUCCEEDED(app->GetKeyState(entry.virtualKey, down, toggled)) && down)
            modifiers |= entry.modifier;
    }
    return modifiers;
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

HRESULT LRootWindow::SetTextInputActive(bool on, LControl* control, int32_t parameter) {
    AssertUIThread();
    if (!m_services)
        return S_FALSE;
    if (on && (!control || (control->GetConditions() & LControl::kConditionHasFocus) == 0))
        return S_FALSE;
    return m_services->SetTextInputMode(on, parameter);
}

HRESULT LRootWindow::EndModal(int32_t result) {
    AssertUIThread();
    if (!m_services)
        return E_FAIL;
    m_modalResult = result;
    m_endModalRequested = true;
    WakePump();
    return S_OK;
}

bool LRootWindow::ProcessQueues(bool firstPass) {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    while (m_keyQueue.GetCount() > 0)
        DispatchKey(m_keyQueue.Dequeue());
    const bool remaining = DispatchQueued(firstPass);
    if (m_endModalRequested && m_services) {
        m_endModalRequested = false;
        m_services->EndModal(m_modalResult);
    }
    return remaining;
}

int32_t LRootWindow::GetIdleStepDelayMs() const {
    const RCPtr<LNotificationClientPool> pool = FindClientPool(InternNotificationID(L"NID_IDLE"));
    int32_t soonest = -1;
    if (!pool)
        return soonest;
    for (int32_t i = 0; i < pool->GetCount(); ++i) {
        const RCPtr<LNotificationReceiver> receiver = pool->GetReceiverAt(i);
        if (!receiver)
            continue;
        const auto* control = dynamic_cast<const LControl*>(receiver.Get());
        const int32_t delay = control ? control->GetIdleStepDelayMs() : 0;
        if (delay >= 0 && (soonest < 0 || delay < soonest))
            soonest = delay;
    }
    return soonest;
}

HRESULT LRootWindow::CreateRootControl(const WString& name) {
    AssertUIThread();
    if (name.IsEmpty())
        return SetRootControl(nullptr);
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!app || !app->GetControlFactory())
        return E_FAIL;
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    const RCPtr<LControl> control = app->GetControlFactory()->CreateNamedControl(name, keep, nullptr);
    // A name the skin does not know leaves the window as it is.
    if (!control)
        return E_FAIL;
    return SetRootControl(control);
}

HRESULT LRootWindow::SetRootControl(const RCPtr<LControl>& control) {
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    m_focusControl = nullptr;
    m_lastFocusControl = nullptr;
    m_hoverControl = nullptr;
    m_captureControl = nullptr;
    m_dropTarget = nullptr;
    if (m_rootControl) {
        const RCPtr<LControl> old = std::exchange(m_rootControl, nullptr);
        // The old tree's reference to the window goes with it.
        RemoveSelfHeldReference();
        old->Close();
        m_hotKeys->GetBindings().Clear();
    }
    if (!control)
        return S_OK;
    m_rootControl = control;
    if (const RCPtr<LStringTable>& table = control->GetStringTable())
        m_hotKeys->GetBindings().LoadFromStringTable(table, WString(L"GHK"));
    if (!control->GetRootWindow())
        control->SetRootWindow(RCPtr<LRootWindow>(this));
    PlaceRootControl(*control);
    const FocusInPlace inPlace(m_focusInPlace);
    if (!m_focusControl && m_services) {
        if (!m_services->HasFocus()) {
            // The host's focus message then restores the focus into the tree.
            m_services->SetFocus();
        } else {
            control->SetFocus(true);
        }
    }
    AddSelfHeldReference();
    FitToOSWindow();
    return S_OK;
}

// --- Dirty region, painting and window size -------------------------------------------------

HRESULT LRootWindow::Invalidate(const RectT<int32_t>& rect) {
    IWindowOSServices* services = nullptr;
    RectT<int32_t> clipped;
    {
        const CAutoLock lock(m_dirtyLock);
        // 64 bits: x + width must not overflow.
        const int64_t left = std::max<int64_t>(rect.x, 0);
        const int64_t top = std::max<int64_t>(rect.y, 0);
        const int64_t right = std::min<int64_t>(int64_t{rect.x} + rect.width, m_windowRect.width);
        const int64_t bottom = std::min<int64_t>(int64_t{rect.y} + rect.height, m_windowRect.height);
        if (right - left < 1 || bottom - top < 1)
            return S_FALSE;
        m_dirtyRegion.AddRect(static_cast<long>(left), static_cast<long>(top), static_cast<long>(right),
                              static_cast<long>(bottom));
        clipped = RectT<int32_t>(static_cast<int32_t>(left), static_cast<int32_t>(top),
                                 static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top));
        services = m_services;
    }
    // The host's invalidation may block on the user-interface thread, which
    // may be waiting for the lock.
    if (services)
        services->InvalidateRect(clipped);
    return S_OK;
}

void LRootWindow::RunBeforeNextPaint(const RCPtr<LControl>& owner, std::function<void()> step) {
    AssertUIThread();
    if (owner && step)
        m_beforePaint.emplace_back(owner, std::move(step));
}

bool LRootWindow::HasStepBeforeNextPaint(const LControl& owner) const {
    return std::any_of(m_beforePaint.begin(), m_beforePaint.end(),
                       [&owner](const auto& waiting) { return waiting.first.Get() == &owner; });
}

void LRootWindow::RunPaintPreparations() {
    if (m_beforePaint.empty())
        return;
    AssertUIThread();
    const RCPtr<LRootWindow> keep = KeepAlive(this);
    // Taken whole first: a step may ask for one more, which waits.
    const std::vector<std::pair<RCPtr<LControl>, std::function<void()>>> steps =
        std::exchange(m_beforePaint, {});
    for (const auto& [owner, step] : steps) {
        if (owner->GetRootWindow().Get() == this)
            step();
    }
}

void LRootWindow::TakeDirtyRegion(RectListT<long>& out) {
    // What the steps before the paint invalidate is painted by this paint.
    RunPaintPreparations();
    if (m_fullRepaintPending) {
        m_fullRepaintPending = false;
        const RectT<int32_t> window = GetStoredWindowRect();
        Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
    }
    const CAutoLock lock(m_dirtyLock);
    out = std::move(m_dirtyRegion);
    m_dirtyRegion.Clear();
}

HRESULT LRootWindow::PaintRegion(const RectListT<long>& region) {
    if (!m_rootControl || region.IsEmpty())
        return S_FALSE;
    const RCPtr<LRenderer> renderer = m_renderer;
    const LRenderContextInfo* context = renderer ? renderer->GetCurrentContext() : nullptr;
    if (!context)
        return E_FAIL;
    if (!context->savedStates.empty()) {
        // A paint is running on this context (a paint that ran the message
        // loop): drawing now would mix into its states.
        if (m_services)
            m_services->InvalidateAll();
        return S_FALSE;
    }
    const RCPtr<LControl> root = m_rootControl;
    RectT<double> clip = root->GetBounds();
    RectEdgesT<long> bounds;
    if (region.GetBounds(bounds)) {
        // Only the region's bounding box needs drawing.
        clip = IntersectRects(clip, RectT<double>(bounds.left, bounds.top, bounds.right - bounds.left,
                                                  bounds.bottom - bounds.top));
    }
    const RectT<int32_t> window = GetStoredWindowRect();
    const CAutoClip frame(renderer, ClipRecord::Rect(RectT<double>(0.0, 0.0, window.width, window.height),
                                                     clip, nullptr, false));
    const HRESULT painted = PaintControl(root, region, false);
    m_viewport.Paint(*renderer);
    return painted;
}

HRESULT LRootWindow::PaintControl(const RCPtr<LControl>& control, const RectListT<long>& region,
                                  bool deferredPass) {
    if (!control)
        return E_INVALIDARG;
    const RCPtr<LRenderer> renderer = m_renderer;
    if (!renderer)
        return E_FAIL;
    RCPtrArray<LControl>& shared = SharedDeferredPaintList();
    shared.RemoveAll();
    control->Draw(renderer.Get(), region, shared, deferredPass);
    if (shared.GetCount() == 0)
        return S_OK;
    // Painting a deferred control reuses the shared list: work on a copy,
    // lowest zOrder first, equal ones in the order Draw left them.
    std::vector<RCPtr<LControl>> deferred;
    deferred.reserve(shared.GetCount());
    for (uint32_t i = 0; i < shared.GetCount(); ++i)
        deferred.push_back(*shared.GetAt(i));
    shared.RemoveAll();
    std::stable_sort(deferred.begin(), deferred.end(),
                     [](const RCPtr<LControl>& a, const RCPtr<LControl>& b) {
                         return a->GetLayout()->zOrder < b->GetLayout()->zOrder;
                     });
    for (const RCPtr<LControl>& item : deferred) {
        // The origin of the parent's content in the window, where the
        // control's bounds are measured from.
        PointT<double> origin;
        if (const LControl* parent = item->GetParent().Get()) {
            const PointT<long> position = PointT<double>::Round(parent->GetWindowPosition());
            const RectT<double> look = parent->GetLookBounds(-1);
            const PointT<long> content = PointT<double>::Round(PointT<double>(look.x, look.y));
            const PointT<double>& scroll = parent->GetScrollOffset();
            origin = PointT<double>(ClampCoordinate(static_cast<double>(position.x + content.x) - scroll.x),
                                    ClampCoordinate(static_cast<double>(position.y + content.y) - scroll.y));
        }
        if (RenderState* state = renderer->GetCurrentState()) {
            // Drawn on top of everything, not under the states of the
            // ancestors it was collected below: Draw applies the control's
            // own opacity.
            state->alpha = 1.0f;
            state->stencilSet = false;
        }
        const CAutoClip clip(renderer, ClipRecord::Rect(RectT<double>(origin.x, origin.y, 0.0, 0.0),
                                                        item->GetBounds(), nullptr, false));
        PaintControl(item, region, true);
    }
    return S_OK;
}

bool LRootWindow::RefreshWindowRect() {
    IWindowOSServices* services = m_services;
    if (!services)
        return false;
    RectT<int32_t> client;
    services->GetClientRect(client);
    PointT<int32_t> origin;
    services->ClientToScreen(origin, PointT<int32_t>(0, 0));
    const CAutoLock lock(m_dirtyLock);
    m_windowRect = RectT<int32_t>(origin.x, origin.y, client.width, client.height);
    return true;
}

RectT<int32_t> LRootWindow::GetStoredWindowRect() {
    const CAutoLock lock(m_dirtyLock);
    return m_windowRect;
}

HRESULT LRootWindow::FitToOSWindow() {
    RefreshWindowRect();
    m_viewport.Layout();
    const RectT<int32_t> window = GetStoredWindowRect();
    Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
    return S_OK;
}

PointT<int32_t> LRootWindow::GetWindowSize() {
    // The client size alone, which the host knows from its last resize: the
    // origin on the screen is a round trip to the display server, and the
    // size is asked for on every invalidation and layout.
    IWindowOSServices* services = m_services;
    if (services) {
        RectT<int32_t> client;
        services->GetClientRect(client);
        const CAutoLock lock(m_dirtyLock);
        m_windowRect.width = client.width;
        m_windowRect.height = client.height;
    }
    const RectT<int32_t> window = GetStoredWindowRect();
    return {window.width, window.height};
}

RectT<int32_t> LRootWindow::GetWindowRect() {
    RefreshWindowRect();
    return GetStoredWindowRect();
}

void LRootWindow::GetLayoutReference(RectT<double>& workArea, PointT<double>& pointer) {
    const RectT<int32_t> window = GetWindowRect();
    RectT<int32_t> area(window.x, window.y, window.width, window.height);
    PointT<int32_t> screenPointer(window.x, window.y);
    if (const LFrameworkApp* app = LFrameworkApp::GetCurrent()) {
        RectT<int32_t> reported;
        if (SUCCEEDED(app->GetWorkArea(reported)))
            area = reported;
        PointT<int32_t> reportedPointer;
        if (SUCCEEDED(app->GetPointerPosition(reportedPointer)))
            screenPointer = reportedPointer;
    }
    // Screen positions seen from the client origin: a work area that does
    // not start at the screen's origin (a panel at the top or left) keeps
    // its place.
    workArea = RectT<double>(static_cast<double>(int64_t{area.x} - window.x),
                             static_cast<double>(int64_t{area.y} - window.y), area.width, area.height);
    pointer = PointT<double>(static_cast<double>(int64_t{screenPointer.x} - window.x),
                             static_cast<double>(int64_t{screenPointer.y} - window.y));
}

HRESULT LRootWindow::SetWindowRect(const RectT<int32_t>& rect) {
    IWindowOSServices* services = m_services;
    if (!services)
        return S_FALSE;
    // Where the window is now: the user may have moved it since the origin
    // was last asked for.
    RefreshWindowRect();
    const RectT<int32_t> asked = m_viewport.WindowRectFor(rect);
    // A window that stays as it is (the host holds it to the work area)
    // needs no repaint; what its root control grew past it now scrolls.
    // The viewport follows a window that does change once its new size is
    // known (OnLayoutChanged): growing the root against the old size here
    // would have it ask for a window larger still.
    if (asked == GetStoredWindowRect() || services->SetWindowRect(asked) == S_FALSE) {
        m_viewport.Layout();
        return S_FALSE;
    }
    if (const RCPtr<LControl> root = m_rootControl) {
        const RectT<double>& bounds = root->GetBounds();
        root->Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), root->GetLayout()->clip);
    }
    return S_OK;
}

HRESULT LRootWindow::ReleaseReferences() {
    // The caller holds a reference until this returns.
    ShutDownDistribution();
    {
        // Invalidate reads the services from any thread under this lock.
        const CAutoLock lock(m_dirtyLock);
        m_services = nullptr;
    }
    SetRootControl(nullptr);
    m_beforePaint.clear();
    m_toolTipControl = nullptr;
    m_modalChild = nullptr;
    DetachPump();
    Detach();
    if (std::exchange(m_heldForHost, false))
        RemoveSelfHeldReference();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
