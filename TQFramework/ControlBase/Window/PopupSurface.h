// What an open menu or list shows past the client area of its framework
// window (a window smaller than the menu): a pop-up host window over that
// part of the screen, above every window and never focused, as desktop menus
// are. The window's root window paints it from its tree, and the pointer's
// messages on it go on to the window as if the window reached there; the
// keys stay with the window. Made and owned by its OSWindow; user-interface
// thread, but for Invalidate.
#pragma once

#include "Platform/Gtk/HostWindow.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace TQ {

class LRenderContextInfo;
class LRenderer;
class LRootWindow;

class PopupSurface : public Platform::IHostWindowClient {
public:
    // window: where the pointer's messages go (the framework window).
    explicit PopupSurface(Platform::IHostWindowClient& window);
    ~PopupSurface() override;
    PopupSurface(const PopupSurface&) = delete;
    PopupSurface& operator=(const PopupSurface&) = delete;

    // Shows area (client coordinates of the window, whose client origin is
    // at origin on the screen) of root's tree, drawn by renderer; an empty
    // area hides the pop-up.
    void Show(const RectT<int32_t>& area, const PointT<int32_t>& origin, const RCPtr<LRootWindow>& root,
              const RCPtr<LRenderer>& renderer);
    // The area shown, empty when hidden.
    RectT<int32_t> GetArea() const;
    // Any thread: rect (client coordinates of the window) changed; the
    // pop-up paints again where it shows part of it.
    void Invalidate(const RectT<int32_t>& rect);

    // --- Platform::IHostWindowClient ---------------------------------------------
    void OnHostMessage(const Platform::HostMessage& message) override;
    void OnPaint(const Platform::HostMessage& message, void* drawingTarget) override;
    bool OnDragOver(const Platform::HostMessage&) override { return false; }
    bool OnDrop(const Platform::HostMessage&) override { return false; }
    void OnCopyData(uint32_t, const std::wstring&) override {}

private:
    Platform::IHostWindowClient& m_window;
    std::unique_ptr<Platform::HostWindow> m_host;
    RCPtr<LRootWindow> m_root;
    RCPtr<LRenderer> m_renderer;
    RCPtr<LRenderContextInfo> m_context;
    // Guards the area, which Invalidate reads on any thread.
    mutable std::mutex m_areaLock;
    RectT<int32_t> m_area;
};

} // namespace TQ
