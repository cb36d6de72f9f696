// A native top-level window on the screen, as the framework's host window
// sees it: one client area that the program paints wholly itself, the
// system's events turned into host messages (see EventTranslator), drawing
// handed over as an opaque drawing target (a cairo_t), invalidation (also from
// other threads), the modal loop, size limits, dropped files, data from a
// second instance, the cursor and the window's placement. Made by Create,
// owned by its creator (the application's window list), which destroys it;
// user-interface thread, except InvalidateFromAnyThread.
#pragma once

#include "Platform/Gtk/HostMessage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Platform {

// What the host window reports to its owner. Calls come on the
// user-interface thread from inside the main loop; an exception that escapes
// one is caught at the window, logged to standard error and otherwise
// ignored (it never crosses into GTK).
class IHostWindowClient {
public:
    virtual ~IHostWindowClient() = default;

    // Every message but Paint, DragOver and Drop.
    virtual void OnHostMessage(const HostMessage& message) = 0;
    // The area (x, y, width, height of message) must be drawn onto
    // drawingTarget, a cairo_t clipped to what needs painting, valid only
    // during the call.
    virtual void OnPaint(const HostMessage& message, void* drawingTarget) = 0;
    // Files are dragged over the point: true when they may be dropped there.
    virtual bool OnDragOver(const HostMessage& message) = 0;
    // The files (the last DragEnter's) were dropped at the point: true when
    // they were taken.
    virtual bool OnDrop(const HostMessage& message) = 0;
    // Text that another instance of the program sent (DeliverCopyData).
    virtual void OnCopyData(uint32_t code, const std::wstring& text) = 0;
};

// The window's placement as Windows records it: how it is shown and the
// frame rectangle it has when neither maximised nor minimised, in screen
// coordinates (right and bottom exclusive).
struct HostPlacement {
    int32_t showCommand = 1;         // 1 normal, 2 minimised, 3 maximised
    bool restoreToMaximized = false; // minimised from the maximised state
    int32_t normalLeft = 0;
    int32_t normalTop = 0;
    int32_t normalRight = 0;
    int32_t normalBottom = 0;
};

class HostWindow {
public:
    // Data code of the text a second instance sends (its command line).
    static constexpr uint32_t kCommandLineDataCode = 1125;

    struct Options {
        std::string title;
        int32_t clientWidth = 640;
        int32_t clientHeight = 480;
        // A dialog is kept above this window (its owner), or null.
        HostWindow* owner = nullptr;
        // Where the window's top left corner goes on the screen (its frame's,
        // once it has one); without it the system places the window. When the
        // system puts it elsewhere, one debug line says so.
        bool positioned = false;
        int32_t x = 0;
        int32_t y = 0;
        // Whether the user may change the size (within the size limits).
        bool resizable = true;
        // A dialog window: of the dialog type, kept above its owner.
        bool dialog = false;
        // A pop-up (a menu shown past its window's edge): no frame, above
        // every window, never managed by a window manager nor focused.
        bool popup = false;
        // The X11 window class's instance name, by which tools find the
        // window; empty: the toolkit's default (the program's name).
        std::string windowClass;
        // Non-zero: the window is embedded into this foreign X11 window (an
        // XEmbed socket) instead of being a top-level window.
        unsigned long embedInto = 0;
    };

    // A hidden window; null when GTK has not started (GtkRuntime::Start).
    // client must outlive the window.
    static std::unique_ptr<HostWindow> Create(const Options& options, IHostWindowClient& client);

    virtual ~HostWindow() = default;

    // Title, visibility, order.
    virtual void SetTitle(const std::string& utf8) = 0;
    // The show commands of Windows: 0 hide, 1 normal, 2 minimised, 3
    // maximised, 4 and 8 shown without activating, 5 shown, 6 minimised, 7
    // minimised without activating, 9 restored, 10 default. Answers whether
    // the window was visible before.
    virtual bool Show(int32_t showCommand) = 0;
    virtual bool IsVisible() const = 0;
    // Raises the window and gives it the focus (as a click on it would); a
    // hidden window stays hidden and is activated when it is shown.
    virtual void Activate() = 0;
    virtual void SetTopMost(bool topMost) = 0;
    // The window's icon from straight 0xAARRGGBB pixels (rows of width
    // words); nothing for an empty image.
    virtual void SetIcon(const uint32_t* pixels, int32_t width, int32_t height) = 0;

    // Painting: the whole client area or one rectangle is drawn again soon.
    virtual void Invalidate() = 0;
    virtual void InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Any thread: asks the user-interface thread to draw the window again.
    // Calls that come while one is pending join it. Safe while the window is
    // being destroyed (the request is then dropped).
    virtual void InvalidateFromAnyThread() = 0;

    // Geometry. The client area is the whole window without its frame.
    virtual void GetClientSize(int32_t& width, int32_t& height) const = 0;
    virtual void ClientToScreen(int32_t& x, int32_t& y) const = 0;
    virtual void ScreenToClient(int32_t& x, int32_t& y) const = 0;
    // Places the window so that its client area covers the rectangle (screen
    // coordinates).
    virtual void SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // Places the window so that its frame covers the rectangle (screen
    // coordinates). A window not yet on the screen has no frame: its client
    // area takes the whole size, and once the window is shown and its frame
    // is known the client area gives the frame its share. When the system
    // puts the window elsewhere (a compositor may ignore positions), one
    // debug line says so.
    virtual void PlaceFrame(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    // The smallest and largest client sizes the user can give the window
    // (0 or less: no limit).
    virtual void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) = 0;
    virtual HostPlacement GetPlacement() const = 0;

    // Activity and input. A press on a window without the keyboard focus
    // activates it and reports the focus (FocusIn) before the press; the
    // system's own focus event for that activation is then not reported
    // again. HasFocus answers the focus as last reported.
    virtual bool IsActive() const = 0;
    virtual bool HasFocus() const = 0;
    virtual void SetFocus() = 0;
    // A disabled window takes no input and ignores its close box.
    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    // The pointer in client coordinates and the buttons held (1 left, 2
    // middle, 4 right).
    virtual void GetPointer(int32_t& x, int32_t& y, uint32_t& buttons) const = 0;
    // True when the screen point lies over this window's client area and no
    // other window covers it there.
    virtual bool IsUnderScreenPoint(int32_t screenX, int32_t screenY) const = 0;
    // A cursor of HostCursors; null is the default arrow.
    virtual void SetCursor(void* cursor) = 0;
    // While hidden the pointer shows no shape over the window, whatever
    // cursor is set; the set cursor comes back when it is shown again.
    virtual void SetPointerHidden(bool hidden) = 0;
    // Text entry through the input method (dead keys, compose sequences)
    // while a text field of the window has the focus; off (the start), each
    // key types its own character. Switching it off drops a sequence begun.
    virtual void SetTextInput(bool on) = 0;

    // The modal loop: shows the window above its owner (disabled meanwhile)
    // and runs the main loop until EndModal or the application quits.
    // Answers EndModal's result, or -1 when the application quit.
    virtual int32_t RunModalLoop() = 0;
    // Ends the running modal loop with result; without one, hides the window.
    virtual void EndModal(int32_t result) = 0;
    virtual bool IsModal() const = 0;

    // Data that another instance of the program sent: text with
    // kCommandLineDataCode reaches the client as wide text, read as UTF-8 up
    // to the first 0 byte within length, bad bytes as U+FFFD. Nothing is
    // handed on while the window is disabled or for another code.
    virtual void DeliverCopyData(uint32_t code, const void* bytes, size_t length) = 0;

    // Native handles: the GtkWindow, and the X11 window of the client area
    // with its Display (for an EGL window surface).
    virtual void* GetNativeWindow() const = 0;
    virtual unsigned long GetX11Window() = 0;
    virtual void* GetX11Display() const = 0;
};

} // namespace Platform
