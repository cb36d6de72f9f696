// What the framework needs of a native window: title, invalidation,
// rectangles and coordinate conversion, visibility and z-order, the modal
// loop, activity and focus, the cursor and the mouse state. The host window
// implements it; its root window holds a plain pointer. User-interface thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// A native cursor and a native window, as the platform layer hands them out.
using CursorHandle = void*;
using WindowHandle = void*;

class IWindowOSServices {
public:
    virtual ~IWindowOSServices() = default;

    virtual HRESULT SetTitle(const WString& text) = 0;
    virtual HRESULT InvalidateAll() = 0;
    virtual HRESULT InvalidateRect(const RectT<int32_t>& rect) = 0;
    // Client rectangle (x and y 0).
    virtual HRESULT GetClientRect(RectT<int32_t>& out) = 0;
    virtual PointT<int32_t>& ScreenToClient(PointT<int32_t>& out, const PointT<int32_t>& point) = 0;
    virtual PointT<int32_t>& ClientToScreen(PointT<int32_t>& out, const PointT<int32_t>& point) = 0;
    // Places the window so that its client area covers rect (screen
    // coordinates), or as much of it as the window may take (the main window
    // is held to the work area); S_FALSE when it stays as it is.
    virtual HRESULT SetWindowRect(const RectT<int32_t>& rect) = 0;
    // 1 when the window was visible before, else 0.
    virtual int32_t Show(int32_t showCommand) = 0;
    virtual HRESULT RedrawNow() = 0;
    virtual HRESULT BringToTop() = 0;
    virtual HRESULT SetTopMost(bool topMost) = 0;
    virtual HRESULT EndModal(int32_t result) = 0;
    // The modal result.
    virtual int32_t RunModalLoop() = 0;
    virtual bool IsModal() = 0;
    virtual bool IsActive() = 0;
    virtual bool HasFocus() = 0;
    virtual HRESULT SetFocus() = 0;
    // The previous cursor.
    virtual CursorHandle SetCursor(CursorHandle cursor) = 0;
    // Client coordinates.
    virtual HRESULT GetCursorPos(PointT<int32_t>& out) = 0;
    // Bits 1 left, 2 middle, 4 right.
    virtual uint32_t GetMouseButtons() = 0;
    virtual WindowHandle GetWindowHandle() = 0;
    virtual HRESULT SetTextInputMode(bool on, int32_t parameter) = 0;
};

} // namespace TQ
