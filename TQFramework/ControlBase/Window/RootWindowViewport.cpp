#include "TQFramework/ControlBase/Window/RootWindowViewport.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IDropDown.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQ {

namespace {

constexpr int32_t kPointerPress = 0;

// The scroll bars' thickness at the program's screen density.
int32_t ScrollBarThickness() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return WindowViewport::BarThickness(app ? app->GetScreenDensity() : DesktopServices::GetScreenDensity());
}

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

} // namespace

RootWindowViewport::RootWindowViewport(LRootWindow& window)
    : m_window(window), m_bars(ScrollBarThickness()) {}

// --- Pointer, wheel and capture ------------------------------------------------------------

bool RootWindowViewport::OnPointer(int32_t action, int32_t button, const PointT<int32_t>& point) {
    const RCPtr<LControl>& root = m_window.GetRootControl();
    IWindowOSServices* services = m_window.GetWindowServices();
    // A press on the bars is a press outside an open menu or list as any
    // other: it closes them and goes no further.
    if (action == kPointerPress && root && !m_bars.IsDragging() && m_bars.IsOnBars(point) && services &&
        services->IsActive() && (m_window.CloseMenuForPress(root) || m_window.CloseDropDownForPress(root)))
        return true;
    // A control that holds the capture keeps the pointer over the bars too.
    if (m_window.GetCaptureControl() && !m_bars.IsDragging())
        return false;
    // A drag ends with its release (the pointer's grab brings it wherever it
    // is let go), a press, or a lost capture; never by the button's state
    // now, which is ahead of the motions still queued for the program.
    const bool dragging = m_bars.IsDragging();
    const WindowViewport::Pointer taken = m_bars.OnPointer(action, button, point);
    if (taken == WindowViewport::Pointer::Passed) {
        // A press elsewhere ended a drag whose release never came.
        if (dragging && !m_bars.IsDragging())
            ApplyOffset();
        return false;
    }
    // Over the bars no control is hovered or shows its tip.
    m_window.SetHoverControl(nullptr);
    if (taken == WindowViewport::Pointer::Changed)
        ApplyOffset();
    return true;
}

bool RootWindowViewport::Wheel(const LMouseWheelParam& wheel, uint32_t modifiers, int32_t direction) {
    const bool across = wheel.IsHorizontal() || (modifiers & KeyCode::kModAlt) != 0;
    const bool onward = direction == LMouseWheelParam::kVerticalNegative ||
                        direction == LMouseWheelParam::kHorizontalPositive;
    if (!m_bars.Wheel(across ? 0 : 1, onward, (modifiers & KeyCode::kModShift) != 0))
        return false;
    ApplyOffset();
    return true;
}

void RootWindowViewport::CancelCapture() {
    if (m_bars.EndDrag())
        ApplyOffset();
}

// --- Layout, hit test and placement --------------------------------------------------------

void RootWindowViewport::Layout() {
    // Placing the root control asks for the window's size again, which
    // comes back here: the outer pass finishes the work.
    if (m_laying)
        return;
    m_laying = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_laying};
    const RCPtr<LControl> root = m_window.GetRootControl();
    const PointT<int32_t> client = m_window.GetWindowSize();
    PointT<int32_t> content;
    if (root) {
        // A main window smaller than its skin's own size (within the
        // layout's limits) lays the root control out at that size, and
        // scrolls it. Other windows (lists, menus, dialogs) open at the
        // size their control has.
        PointT<int32_t> growth;
        if (const RCPtr<LControlDescriptor>& descriptor = root->GetDescriptor();
            m_window.IsMainWindow() && descriptor && descriptor->GetLayout()) {
            const RectT<int32_t> skin = WindowRules::LayoutRect(*descriptor->GetLayout());
            PointT<int32_t> natural(skin.width, skin.height);
            m_window.ConstrainClientSize(natural);
            growth = PointT<int32_t>(std::max(0, natural.x - client.x), std::max(0, natural.y - client.y));
        }
        if (growth != m_rootGrowth) {
            m_rootGrowth = growth;
            Place(*root);
        }
        content =
            PointT<int32_t>(RoundToInt32(root->GetBounds().width), RoundToInt32(root->GetBounds().height));
    }
    if (m_bars.Update(client, content))
        ApplyOffset();
}

void RootWindowViewport::Place(LControl& control) const {
    // The root control always covers the whole client area: measured against
    // the window's extent (a root's "parent" reference; its "client" one is
    // the desktop's work area), the layout's other fields (names, docking)
    // staying.
    PositionSpec xPosition;
    PositionSpec yPosition;
    SizeSpec xSize;
    SizeSpec ySize;
    control.GetPlacement(0, xPosition, xSize);
    control.GetPlacement(1, yPosition, ySize);
    for (PositionSpec* position : {&xPosition, &yPosition}) {
        position->anchor = 0.0f;
        position->reference = PositionReference::Parent;
        position->relOffset = 0.0f;
        position->absOffset = -(position == &xPosition ? m_bars.GetOffset().x : m_bars.GetOffset().y);
    }
    // A size measures to its far edge from the control's position: moved
    // back by the offset, that edge stays where the skin's size puts it.
    for (SizeSpec* size : {&xSize, &ySize}) {
        size->reference = SizeReference::Parent;
        size->relOffset = 1.0f;
        size->absOffset =
            size == &xSize ? m_rootGrowth.x - m_bars.GetOffset().x : m_rootGrowth.y - m_bars.GetOffset().y;
    }
    control.SetPlacements(xPosition, xSize, yPosition, ySize);
}

int32_t RootWindowViewport::ClientSize(PointT<int32_t>& size) const {
    const PointT<int32_t> requested = size;
    PointT<int32_t> fitted = requested;
    if (const RCPtr<LControl> root = m_window.GetRootControl()) {
        // The root control's layout at the asked size decides, its size
        // limits included.
        RectT<double> reference;
        PointT<double> pointer;
        m_window.GetLayoutReference(reference, pointer);
        RectT<double> placed;
        LControl::ComputePlacement(root->GetLayout().Get(), nullptr, reference,
                                   PointT<double>(requested.x, requested.y), pointer, placed);
        placed = placed.SnapDown();
        // The size the window asks for, without what the viewport adds.
        placed.width -= m_rootGrowth.x;
        placed.height -= m_rootGrowth.y;
        PointT<double> position(placed.x, placed.y);
        PointT<double> extent(placed.width, placed.height);
        root->ComputeSize(position, extent);
        root->ComputeSizeLimits(position, extent);
        const RectT<double> limited = RectT<double>(position.x, position.y, extent.x, extent.y).SnapDown();
        fitted = PointT<int32_t>(RoundToInt32(limited.width), RoundToInt32(limited.height));
    }
    fitted.x = std::max(fitted.x, 1);
    fitted.y = std::max(fitted.y, 1);
    size = fitted;
    return fitted.x != requested.x || fitted.y != requested.y ? 1 : 0;
}

RectT<int32_t> RootWindowViewport::WindowRectFor(const RectT<int32_t>& rect) const {
    // What the viewport had added to the root control when it asked is no
    // size for the window.
    return {rect.x, rect.y, rect.width - m_rootGrowth.x, rect.height - m_rootGrowth.y};
}

void RootWindowViewport::ApplyOffset() {
    if (const RCPtr<LControl> root = m_window.GetRootControl())
        Place(*root);
    const RectT<int32_t> window = m_window.GetStoredWindowRect();
    m_window.Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
}

// --- Focus and keys ------------------------------------------------------------------------

bool RootWindowViewport::ScrollIntoView(LControl& control) {
    if (!m_bars.IsScrollable() || !m_bars.BringIntoView(FocusArea(control)))
        return false;
    ApplyOffset();
    return true;
}

void RootWindowViewport::BeginKeyView(LControl& focus, const LKeyParam& key) {
    // A press or a character: a release changes nothing the user would see.
    const KeyCode& code = key.GetKey();
    if ((code.code & KeyCode::kPressed) == 0 && code.GetVirtualKey() != 0)
        return;
    const PointT<int32_t> from = m_bars.GetOffset();
    if (ScrollIntoView(focus))
        m_keyView = KeyView{from, m_bars.GetOffset()};
}

void RootWindowViewport::EndKeyView(HRESULT taken) {
    if (taken != S_OK)
        KeyPassedTheControls();
    m_keyView.reset();
}

void RootWindowViewport::KeyPassedTheControls() {
    if (!m_keyView)
        return;
    const KeyView view = *m_keyView;
    m_keyView.reset();
    // Unless what the key did so far moved the view on (the focus moved).
    if (m_bars.GetOffset() == view.to && m_bars.ScrollTo(view.from))
        ApplyOffset();
}

// --- Paint ---------------------------------------------------------------------------------

void RootWindowViewport::Paint(LRenderer& renderer) const {
    if (m_bars.IsScrollable())
        m_bars.Paint(renderer);
}

} // namespace TQ
