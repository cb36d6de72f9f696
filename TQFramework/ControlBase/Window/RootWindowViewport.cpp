// The root window's viewport: a root control larger than the client area
// (a window held to the work area, or made smaller than its skin) is laid
// out at its skin's size and scrolls inside the window, with scroll bars
// that take the pointer (WindowViewport has their geometry).
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/WindowRules.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQ {

bool LRootWindow::IsMainWindow() const {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app && !app->GetRootWindows().empty() && app->GetRootWindows().front().Get() == this;
}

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

} // namespace TQ
