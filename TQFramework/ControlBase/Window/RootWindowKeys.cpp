// LRootWindow's keys and focus: a key to the focus control, with the focus
// scrolled into view for it and the view given back when no control takes
// it, the focus given up and restored with the window's, Tab across
// windows, the modifier keys and text input.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IDropDown.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <vector>

namespace TQ {

namespace {

// The virtual keys of the key-state query.
constexpr struct {
    int32_t virtualKey;
    uint32_t modifier;
} kRootModifierKeys[] = {
    {0x11, KeyCode::kModControl},
    {0x10, KeyCode::kModShift},
    {0x12, KeyCode::kModAlt},
};

// Where control lies in the window (window coordinates).
RectT<int32_t> WindowArea(const LControl& control) {
    const PointT<long> at = PointT<double>::Round(control.GetWindowPosition());
    const RectT<double>& size = control.GetBounds();
    return {static_cast<int32_t>(at.x), static_cast<int32_t>(at.y), RoundToInt32(size.width),
            RoundToInt32(size.height)};
}

RectT<int32_t> Union(const RectT<int32_t>& a, const RectT<int32_t>& b) {
    const int64_t left = std::min(a.x, b.x);
    const int64_t top = std::min(a.y, b.y);
    const int64_t right = std::max(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
    const int64_t bottom = std::max(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
    return {static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
            static_cast<int32_t>(bottom - top)};
}

// What shows focus: inside an open drop-down (a bar entry's menu, a list),
// the drop-down's own control with all it dropped down, so that a menu
// opens with its bar in view; else focus itself.
RectT<int32_t> FocusArea(LControl& focus) {
    const LControl* below = nullptr;
    for (LControl* control = &focus; control != nullptr; control = control->GetParent().Get()) {
        auto* dropDown = dynamic_cast<IDropDown*>(control);
        if (dropDown != nullptr && below != nullptr && dropDown->IsDropDownOpen())
            return Union(WindowArea(*control), WindowArea(*below));
        below = control;
    }
    return WindowArea(focus);
}

// Where control shows in the window: one that draws outside its parent is
// drawn (as the window paints it, on top) at its bounds from the origin of
// its parent's content.
RectT<int32_t> DrawnArea(const LControl& control) {
    const LControl* parent = control.GetParent().Get();
    if (parent == nullptr || control.GetLayout()->clip)
        return WindowArea(control);
    const PointT<double> origin = LRootWindow::ContentOrigin(*parent);
    const RectT<double>& bounds = control.GetBounds();
    return {RoundToInt32(origin.x + bounds.x), RoundToInt32(origin.y + bounds.y), RoundToInt32(bounds.width),
            RoundToInt32(bounds.height)};
}

// control's area with that of every shown control of its tree that draws
// outside its parent (a menu's open sub-menu beside it); the others lie
// within it.
RectT<int32_t> TreeArea(const LControl& control) {
    RectT<int32_t> area = DrawnArea(control);
    const auto& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i) {
        const LControl* child = children.GetAt(i).Get();
        if (child != nullptr && child->IsShowing(false) && !child->GetLayout()->clip)
            area = Union(area, TreeArea(*child));
    }
    return area;
}

} // namespace

RectT<int32_t> LRootWindow::GetOpenDropDownArea() const {
    const LControl* below = nullptr;
    for (LControl* control = m_focusControl.Get(); control != nullptr; control = control->GetParent().Get()) {
        auto* dropDown = dynamic_cast<IDropDown*>(control);
        if (dropDown != nullptr && dropDown->IsDropDownOpen())
            return TreeArea(below ? *below : *control);
        below = control;
    }
    return {};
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
    BeginKeyView(*focus, *key);
    const HRESULT taken = focus->OnKey(key);
    EndKeyView(taken);
    return taken;
}

void LRootWindow::EnqueueKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return;
    m_keyQueue.Enqueue(key);
    WakePump();
}

void LRootWindow::BeginKeyView(LControl& focus, const LKeyParam& key) {
    // A press or a character: a release changes nothing the user would see.
    const KeyCode& code = key.GetKey();
    if ((code.code & KeyCode::kPressed) == 0 && code.GetVirtualKey() != 0)
        return;
    const PointT<int32_t> from = m_viewport.GetOffset();
    if (BringControlIntoView(focus))
        m_keyView = KeyView{from, m_viewport.GetOffset()};
}

void LRootWindow::EndKeyView(HRESULT taken) {
    if (taken != S_OK)
        KeyPassedTheControls();
    m_keyView.reset();
}

void LRootWindow::KeyPassedTheControls() {
    if (!m_keyView)
        return;
    const KeyView view = *m_keyView;
    m_keyView.reset();
    // Unless what the key did so far moved the view on (the focus moved).
    if (m_viewport.GetOffset() == view.to && m_viewport.ScrollTo(view.from))
        ApplyViewOffset();
}

bool LRootWindow::BringControlIntoView(LControl& control) {
    if (!m_viewport.IsScrollable() || !m_viewport.BringIntoView(FocusArea(control)))
        return false;
    ApplyViewOffset();
    return true;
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

HRESULT LRootWindow::SetTextInputActive(bool on, LControl* control, int32_t parameter) {
    AssertUIThread();
    if (!m_services)
        return S_FALSE;
    if (on && (!control || (control->GetConditions() & LControl::kConditionHasFocus) == 0))
        return S_FALSE;
    return m_services->SetTextInputMode(on, parameter);
}

} // namespace TQ
