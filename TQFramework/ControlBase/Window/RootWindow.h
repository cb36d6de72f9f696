// Joins one host window to one control tree: routes the window's input to the
// controls, keeps the window-wide pointers (root control, focus, hover,
// capture, tool tip, drop target), owns the window's key queue and
// notification queue (worked off by the application's pump) and its dirty
// region. Mouse input goes to the capture or to the control under the
// pointer (which becomes the hover and tool-tip owner); keys go to the focus
// control directly or through the queue; Tab past the tree moves the focus to
// the next window; it takes file drags, close requests and the end of a modal
// loop (at the next pump), installs a root control with its "GHK" hot keys,
// paints the tree with the controls that show outside their parents on top
// in z-order, and fits the window's client size to the root control's
// layout; a root control larger than the client area scrolls inside it,
// with scroll bars, the wheel and the focus (its WindowViewport has the
// geometry; the rules are here, one source a concern: RootWindowPointer,
// RootWindowKeys, RootWindowPlacement). Made and held by the host window;
// the root control holds it too. User-interface thread only, but for the two
// locked queues.
#pragma once

#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/ControlBase/Window/WindowViewport.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationQueue.h"
#include "TQFramework/Notification/NotificationRuntime.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Graphics/Point.h"
#include "TQFramework/Utilities/Graphics/Rect.h"
#include "TQFramework/Utilities/Graphics/RectList.h"
#include "TQFramework/Utilities/Storage/RCPtrQueue.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace TQ {

class LControl;
class LGlobalHotKeyManager;
class LKeyParam;
class LMouseWheelParam;
class LRenderer;

// What the root window asks of a root control that is a dialog: closing
// the window's close box closes the dialog with a result code, so its
// listeners can veto it. False when the closing was cancelled.
class IModalDialog {
public:
    virtual ~IModalDialog() = default;
    virtual bool Close(int32_t result) = 0;
};

class LRootWindow : public LNotificationDistributor, public LNotificationQueue {
public:
    // Ring size of the key queue (it grows when full).
    static constexpr uint32_t kKeyQueueSlots = 256;
    // Pointers whose held buttons are kept.
    static constexpr int32_t kPointerCount = 10;

    // services: the host window's (may be null in tests; cleared on teardown).
    LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services);
    ~LRootWindow() override;

    const RCPtr<LRenderer>& GetRenderer() const { return m_renderer; }
    IWindowOSServices* GetWindowServices() const { return m_services; }
    // Whether this is the application's first root window, the main one.
    bool IsMainWindow() const;
    // The host window's reference counts as one the window holds on itself:
    // ReleaseReferences gives it up. Called once by the host that made it.
    void HoldForHost();
    // Adds ProcessQueues to runtime's pumps (the application does this when
    // it lists the window); S_FALSE when added already. DetachPump takes it
    // out again (also done by ReleaseReferences).
    HRESULT AttachPump(NotificationRuntime& runtime);
    HRESULT DetachPump();
    // The window's global hot keys (the root control's "GHK" entries); their
    // notifications are posted into the window's own queue.
    LGlobalHotKeyManager& GetHotKeyManager() const { return *m_hotKeys; }
    // The root window of the dialog this window runs modally (null: none).
    void SetModalChild(const RCPtr<LRootWindow>& child) { m_modalChild = child; }
    const RCPtr<LRootWindow>& GetModalChild() const { return m_modalChild; }

    // --- Input from the host window -------------------------------------------
    // Virtual, as are the painting and size entries the host window calls, so
    // that the host window's tests can record what reaches its root window.
    // action 0 press, 1 release, 2 double click; point in window coordinates.
    virtual HRESULT OnMouseButton(int32_t action, int32_t button, uint32_t modifiers,
                                  const PointT<int32_t>& point, int32_t pointerIndex);
    virtual HRESULT OnMouseMove(const PointT<int32_t>& point, uint32_t modifiers, int32_t pointerIndex);
    virtual HRESULT OnMouseWheel(const PointT<int32_t>& point, uint32_t modifiers, int32_t direction);
    virtual HRESULT DispatchKey(const RCPtr<LKeyParam>& key);
    // Queues key for the next ProcessQueues; any thread.
    void EnqueueKey(const RCPtr<LKeyParam>& key);
    // The capture control's CancelMouseCapture, when there is one.
    virtual HRESULT CancelCapture();
    virtual HRESULT OnFocusLost();
    virtual HRESULT RestoreFocus();
    virtual HRESULT SetDroppedFiles(const StringArray& files);
    virtual bool DragOver(const PointT<int32_t>& point);
    virtual HRESULT Drop();
    virtual HRESULT DragLeave();
    virtual HRESULT OnCloseRequest();
    // The root control's OnLayoutChanged with size, when there is one.
    virtual HRESULT OnLayoutChanged(const PointT<double>& size);

    // --- Services for controls -------------------------------------------------
    // The deepest control under point (window coordinates) and the point in
    // its coordinates; hover: make it the hover control.
    virtual RCPtr<LControl> FindControlAt(const PointT<int32_t>& point, PointT<double>& localPoint,
                                          bool hover);
    HRESULT SetHoverControl(const RCPtr<LControl>& control);
    const RCPtr<LControl>& GetHoverControl() const { return m_hoverControl; }
    const RCPtr<LControl>& GetToolTipControl() const { return m_toolTipControl; }
    const RCPtr<LControl>& GetDropTarget() const { return m_dropTarget; }
    // E_INVALIDARG for null. A control holding the capture is told first.
    HRESULT SetCaptureControl(const RCPtr<LControl>& control);
    HRESULT ReleaseCaptureControl();
    const RCPtr<LControl>& GetCaptureControl() const { return m_captureControl; }
    HRESULT SetFocusControl(const RCPtr<LControl>& control);
    HRESULT ReleaseFocusControl();
    const RCPtr<LControl>& GetFocusControl() const { return m_focusControl; }
    // Whether a key is being handed to the focus control (DispatchKey runs):
    // the focus that moves meanwhile moves by the keyboard.
    bool IsDispatchingKey() const { return m_keyDispatchDepth > 0; }
    const RCPtr<LControl>& GetLastFocusControl() const { return m_lastFocusControl; }
    // While the window is without the focus, control takes the place of the
    // one it had (which goes meanwhile): RestoreFocus gives it the focus.
    void SetLastFocusControl(const RCPtr<LControl>& control) { m_lastFocusControl = control; }
    // A Tab that left the control tree: the focus goes to the next root
    // window (the previous one with Shift), or around this window's tree
    // when it is the only one.
    HRESULT CycleWindowFocus(const RCPtr<LKeyParam>& key);
    // Window coordinates.
    PointT<int32_t> GetCursorPos();
    uint32_t GetMouseButtons();
    // 1 Control, 8 Shift, 0x40 Alt.
    uint32_t GetModifierKeys();
    // Null shows the default arrow. The previous cursor.
    CursorHandle SetCursor(CursorHandle cursor);
    HRESULT SetTextInputActive(bool on, LControl* control, int32_t parameter);
    // Ends the modal loop with result at the next ProcessQueues, after the
    // notification that asked for it. E_FAIL without window services.
    HRESULT EndModal(int32_t result);
    // One pass of the window's key and notification queues, then a pending
    // end of the modal loop; true while entries remain.
    bool ProcessQueues(bool firstPass);
    // When the window's controls need the next idle step without input
    // (the soonest of their LControl::GetIdleStepDelayMs; 0 when anything
    // that is not a control listens for the window's "NID_IDLE"), negative
    // for not at all.
    int32_t GetIdleStepDelayMs() const;
    // The root control of that name from the application's control factory
    // (none for an empty name); E_FAIL, the window unchanged, when there is
    // no factory or the skin has no such control.
    HRESULT CreateRootControl(const WString& name);
    // Installs control (null: none) over the whole client area: the window's
    // pointers are cleared, the old tree is closed and its hot keys go, the
    // new tree's "GHK" entries are loaded.
    HRESULT SetRootControl(const RCPtr<LControl>& control);
    const RCPtr<LControl>& GetRootControl() const { return m_rootControl; }

    // --- Dirty region, painting and window size ---------------------------------
    // Adds rect (window coordinates), clipped to the window, to the dirty
    // region and to the host window's invalid area; S_FALSE when nothing of
    // it lies in the window. Any thread: the region is locked, the host is
    // called after the lock is left.
    virtual HRESULT Invalidate(const RectT<int32_t>& rect);
    // Moves the dirty region into out (emptied first): the start of a paint,
    // before its frame. The steps asked for before the paint run first, and a
    // pending full repaint invalidates the whole window.
    virtual void TakeDirtyRegion(RectListT<long>& out);
    // The next TakeDirtyRegion covers the whole window: the host window asks
    // for it after a resize and after a move back into the work area.
    void RequestFullRepaint() { m_fullRepaintPending = true; }
    // A paint that presents the whole window is that full repaint: through
    // TakeDirtyRegion it would also ask the host for another paint of all.
    void FullRepaintPresented() { m_fullRepaintPending = false; }
    bool IsFullRepaintPending() const { return m_fullRepaintPending; }
    // Paints the root control's tree into the renderer's current context
    // where region (window coordinates) needs it, then the controls that draw
    // outside their parents on top, lowest zOrder first. A paint asked for
    // while one runs on the same context becomes a full paint later. Runs no
    // step of RunBeforeNextPaint: the frame is open by now.
    virtual HRESULT PaintRegion(const RectListT<long>& region);
    // Runs step once before the window's next paint, before the paint takes
    // the dirty region and opens its frame, so that what the step
    // invalidates is painted by that paint and not by another after it (a
    // control that makes children for what shows makes them before any of
    // it is drawn). A step asked for while the steps run waits for the paint
    // after; the step of an owner that has left this window by then is
    // dropped.
    void RunBeforeNextPaint(const RCPtr<LControl>& owner, std::function<void()> step);
    // Whether a step of owner waits for the next paint (also one of an owner
    // that has left, until that paint drops it).
    bool HasStepBeforeNextPaint(const LControl& owner) const;
    // Runs the steps asked for so far, in the order asked: TakeDirtyRegion
    // does, and a painter that takes no dirty region (a picture of the whole
    // window) calls it before it opens its frame.
    void RunPaintPreparations();
    // Paints what lies in area (window coordinates) of the root control's
    // tree into the renderer's current frame, whose origin is area's top
    // left: a pop-up's share of an open menu or list past the client area.
    HRESULT PaintArea(const RectT<int32_t>& area);
    // Where the open drop-down around the focus control (a menu with its
    // open sub-menus, a list) lies, window coordinates; empty when none is.
    RectT<int32_t> GetOpenDropDownArea() const;
    // What of the window's extent past its client area a pop-up shows:
    // invalidations there go to the host window too. Empty: none.
    void SetOutsideArea(const RectT<int32_t>& area);
    // Where parent's content starts in the window, scrolled: a child that
    // draws outside its parent is drawn at its bounds from there.
    static PointT<double> ContentOrigin(const LControl& parent);
    // Draws control's tree (deferredPass: control is one that draws outside
    // its parent) and then the controls it left for later, in zOrder.
    HRESULT PaintControl(const RCPtr<LControl>& control, const RectListT<long>& region, bool deferredPass);
    // Takes the client size and screen position from the host window and
    // invalidates the whole window.
    HRESULT FitToOSWindow();
    // The client size, asked of the host window afresh.
    PointT<int32_t> GetWindowSize();
    // The client area: screen position of its origin and its size, asked of
    // the host window afresh.
    RectT<int32_t> GetWindowRect();
    // Fits a client size the user asks for to the root control's layout
    // (at least 1 x 1); 1 when size was changed, else 0.
    virtual int32_t ConstrainClientSize(PointT<int32_t>& size);
    // Places the host window so that its client area covers rect (screen
    // coordinates) and repaints the root control; the rectangle itself is
    // taken when the host reports the new size. S_FALSE when nothing moved.
    HRESULT SetWindowRect(const RectT<int32_t>& rect);
    // Scrolls the least that shows control whole (inside an open drop-down,
    // with the drop-down's own control): a control the keys act on is in
    // view. False when nothing moved.
    bool BringControlIntoView(LControl& control);
    // No control took the key being dispatched (it goes on to the hot
    // keys): the view its focus control was scrolled into for it goes back
    // first, so that a hot key acts on the view the user had.
    void KeyPassedTheControls();
    const WindowViewport& GetViewport() const { return m_viewport; }
    // Lays control, the root control, over the whole client area, grown to
    // its skin's size and moved by the viewport's offset where it scrolls;
    // a root control given its descriptor again is laid out so as well.
    void PlaceRootControl(LControl& control) const;
    // What a root control is laid out against, in window coordinates: the
    // desktop's work area (the client area when the application cannot tell)
    // and the pointer.
    void GetLayoutReference(RectT<double>& workArea, PointT<double>& pointer);

    // Drops the window services and the control pointers, then the
    // distribution and the queue.
    HRESULT ReleaseReferences() override;

private:
    // Counts a focus move that leaves the view in place while it lives.
    struct FocusInPlace {
        explicit FocusInPlace(int32_t& count) : count(count) { ++count; }
        ~FocusInPlace() { --count; }
        FocusInPlace(const FocusInPlace&) = delete;
        FocusInPlace& operator=(const FocusInPlace&) = delete;
        int32_t& count;
    };
    // The offsets before and after the key dispatched now scrolled its focus
    // control into view.
    struct KeyView {
        PointT<int32_t> from;
        PointT<int32_t> to;
    };

    // Stores the host window's client rectangle (under the dirty-region
    // lock, which Invalidate reads it under); false without window services.
    bool RefreshWindowRect();
    RectT<int32_t> GetStoredWindowRect();
    // The target of a press, double click or wheel: the capture control with
    // point in its coordinates, else the control under point (made the hover
    // control).
    RCPtr<LControl> FindMouseTarget(const PointT<int32_t>& point, PointT<double>& localPoint);
    PointT<double> ToCaptureCoordinates(const PointT<int32_t>& point) const;
    void HideToolTip();
    // A press of any button on target while a menu holds the focus and
    // target is no part of it: the menu is asked to close; true when it
    // did, and the press goes no further (a menu that only a choice could
    // close would trap the user).
    bool CloseMenuForPress(const RCPtr<LControl>& target);
    // The same for the innermost open drop-down (list, palette) that holds
    // the focus, when target is no part of it: closed, and the press goes
    // no further. A press inside it is its own.
    bool CloseDropDownForPress(const RCPtr<LControl>& target);
    // A pointer event (action as WindowViewport::OnPointer's) for the scroll
    // bars: true when they took it, and it goes to no control. A press on
    // them is a press outside an open menu or list as any other: it closes
    // them.
    bool PointerOnBars(int32_t action, int32_t button, const PointT<int32_t>& point);
    // A wheel notch no control under the pointer took scrolls the window
    // (Alt: across; Shift: a page); true when the view moved.
    bool WheelScrollsView(const LMouseWheelParam& wheel, uint32_t modifiers, int32_t direction);
    // A key press for focus, the outermost one dispatched: focus is scrolled
    // into view before it sees the key, to stay there when it takes it.
    void BeginKeyView(LControl& focus, const LKeyParam& key);
    void EndKeyView(HRESULT taken);
    // Lays the viewport out for the client size and the root control's size:
    // a main window smaller than its skin's own size (within the layout's
    // limits) lays the root control out at that size, and scrolls it.
    void LayoutViewport();
    // The root control placed at the viewport's offset, the window repainted.
    void ApplyViewOffset();
    // The window rectangle rect asks for, less what the root control was
    // grown by when it asked.
    RectT<int32_t> WindowRectFor(const RectT<int32_t>& rect) const;

    RCPtr<LRenderer> m_renderer;
    IWindowOSServices* m_services = nullptr;
    RectT<int32_t> m_windowRect{0, 0, 1024, 768};
    RectT<int32_t> m_outsideArea;
    // Where the device's origin lies in the window while PaintArea paints.
    PointT<int32_t> m_paintOrigin;
    // Guards the dirty region, the window rectangle and the outside area.
    Mutex m_dirtyLock;
    RectListT<long> m_dirtyRegion;
    bool m_fullRepaintPending = false;
    RCPtr<LControl> m_rootControl;
    WindowViewport m_viewport;
    // Placing the root control asks for the window's size again, which lays
    // the viewport out again: the outer pass finishes the work.
    bool m_layingViewport = false;
    std::optional<KeyView> m_keyView;
    // Focus moves that restore a focus (the window's start, its activation)
    // leave the view where it is: a key brings the control into view.
    int32_t m_focusInPlace = 0;
    // DispatchKey calls running (a key handler may dispatch another).
    int32_t m_keyDispatchDepth = 0;
    // The steps to run before the next paint, with their owners.
    std::vector<std::pair<RCPtr<LControl>, std::function<void()>>> m_beforePaint;
    // Bits 1 left, 2 middle, 4 right: the button whose last press was a
    // double click.
    uint32_t m_doubleFlags = 0;
    RCPtr<LGlobalHotKeyManager> m_hotKeys;
    RCPtr<LControl> m_focusControl;
    RCPtr<LControl> m_lastFocusControl;
    RCPtr<LControl> m_hoverControl;
    RCPtr<LControl> m_dropTarget;
    RCPtr<LControl> m_toolTipControl;
    RCPtr<LControl> m_captureControl;
    bool m_endModalRequested = false;
    int32_t m_modalResult = 0;
    Mutex m_keyQueueLock;
    RCPtrQueue<LKeyParam, kKeyQueueSlots, Mutex> m_keyQueue{&m_keyQueueLock};
    uint32_t m_pointerButtons[kPointerCount] = {};
    StringArray m_droppedFiles;
    bool m_dropAccepted = false;
    RCPtr<LRootWindow> m_modalChild;
    bool m_heldForHost = false;
    NotificationRuntime* m_pumpRuntime = nullptr;
    int32_t m_pumpHandle = 0;
};

} // namespace TQ
