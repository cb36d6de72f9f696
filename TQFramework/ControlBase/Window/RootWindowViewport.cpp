// The root window's viewport: a root control larger than the client area
// (a window held to the work area, or made smaller than its skin) is laid
// out at its skin's size and scrolls inside the window, with scroll bars
// that take the pointer (WindowViewport has their geometry); the root
// control's placement and the client sizes it allows; the focused control
// and a key's target brought into view.
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IDropDown.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/System/KeyCode.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQ {

namespace {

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

void LRootWindow::UpdateViewport() {
    // Placing the root control asks for the window's size again, which
    // comes back here: the outer pass finishes the work.
    if (m_updatingViewport)
        return;
    m_updatingViewport = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{m_updatingViewport};
    const RCPtr<LControl> root = m_rootControl;
    const PointT<int32_t> client = GetWindowSize();
    PointT<int32_t> content;
    if (root) {
        // A main window smaller than its skin's own size (within the
        // layout's limits) lays the root control out at that size, and
        // scrolls it. Other windows (lists, menus, dialogs) open at the
        // size their control has.
        PointT<int32_t> growth;
        if (const RCPtr<LControlDescriptor>& descriptor = root->GetDescriptor();
            IsMainWindow() && descriptor && descriptor->GetLayout()) {
            const RectT<int32_t> skin = WindowRules::LayoutRect(*descriptor->GetLayout());
            PointT<int32_t> natural(skin.width, skin.height);
            ConstrainClientSize(natural);
            growth = PointT<int32_t>(std::max(0, natural.x - client.x), std::max(0, natural.y - client.y));
        }
        if (growth != m_rootGrowth) {
            m_rootGrowth = growth;
            PlaceRootControl(*root);
        }
        content =
            PointT<int32_t>(RoundToInt32(root->GetBounds().width), RoundToInt32(root->GetBounds().height));
    }
    if (m_viewport.Update(client, content))
        ApplyViewOffset();
}

void LRootWindow::PlaceRootControl(LControl& control) {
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
        position->absOffset = -(position == &xPosition ? m_viewport.GetOffset().x : m_viewport.GetOffset().y);
    }
    // A size measures to its far edge from the control's position: moved
    // back by the offset, that edge stays where the skin's size puts it.
    for (SizeSpec* size : {&xSize, &ySize}) {
        size->reference = SizeReference::Parent;
        size->relOffset = 1.0f;
        size->absOffset = size == &xSize ? m_rootGrowth.x - m_viewport.GetOffset().x
                                         : m_rootGrowth.y - m_viewport.GetOffset().y;
    }
    control.SetPlacements(xPosition, xSize, yPosition, ySize);
}

int32_t LRootWindow::ConstrainClientSize(PointT<int32_t>& size) {
    const PointT<int32_t> requested = size;
    PointT<int32_t> fitted = requested;
    if (const RCPtr<LControl> root = m_rootControl) {
        // The root control's layout at the asked size decides, its size
        // limits included.
        RectT<double> reference;
        PointT<double> pointer;
        GetLayoutReference(reference, pointer);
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

void LRootWindow::ApplyViewOffset() {
    if (const RCPtr<LControl> root = m_rootControl)
        PlaceRootControl(*root);
    const RectT<int32_t> window = GetStoredWindowRect();
    Invalidate(RectT<int32_t>(0, 0, window.width, window.height));
}

bool LRootWindow::ViewportPointer(int32_t action, int32_t button, const PointT<int32_t>& point) {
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

bool LRootWindow::BringControlIntoView(LControl& control) {
    if (!m_viewport.IsScrollable() || !m_viewport.BringIntoView(FocusArea(control)))
        return false;
    ApplyViewOffset();
    return true;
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

} // namespace TQ
