// The GTK 3 host window: a GtkWindow holding one app-paintable
// GtkDrawingArea that is the whole client area. GDK's events are read into
// input records and go through the event translator to the client; characters
// come from a simple input-method context (dead keys and compose); the draw
// handler hands its cairo_t over. Files dropped on it (GtkFileDropTarget)
// and its keyboard focus (GtkWindowFocus) are parts it owns. Made by
// HostWindow::Create, owned by its creator; user-interface thread, except
// InvalidateFromAnyThread.
#pragma once

#include "Platform/Gtk/EventTranslator.h"
#include "Platform/Gtk/GtkFileDropTarget.h"
#include "Platform/Gtk/GtkWindowFocus.h"
#include "Platform/Gtk/HostWindow.h"

#include <atomic>
#include <gtk/gtk.h>
#include <memory>
#include <string>

namespace Platform {

class GtkHostWindow;

// What refers to a host window from outside its life (another thread's
// repaint request, the focus of a window it owns): the window while it
// lives, null once it is destroyed. Shared by the window and those.
struct GtkHostWindowHandle {
    std::atomic<bool> pending{false}; // a repaint from another thread is queued
    GtkHostWindow* window = nullptr;  // user-interface thread only
};

class GtkHostWindow final : public HostWindow {
public:
    GtkHostWindow(const Options& options, IHostWindowClient& client);
    ~GtkHostWindow() override;

    void SetTitle(const std::string& utf8) override;
    bool Show(int32_t showCommand) override;
    bool IsVisible() const override;
    void Activate() override;
    void SetTopMost(bool topMost) override;
    void SetIcon(const uint32_t* pixels, int32_t width, int32_t height) override;
    void Invalidate() override;
    void InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void InvalidateFromAnyThread() override;
    void GetClientSize(int32_t& width, int32_t& height) const override;
    void ClientToScreen(int32_t& x, int32_t& y) const override;
    void ScreenToClient(int32_t& x, int32_t& y) const override;
    void SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void PlaceFrame(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) override;
    HostPlacement GetPlacement() const override;
    bool IsActive() const override;
    bool HasFocus() const override;
    void SetFocus() override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    void GetPointer(int32_t& x, int32_t& y, uint32_t& buttons) const override;
    bool IsUnderScreenPoint(int32_t screenX, int32_t screenY) const override;
    void SetCursor(void* cursor) override;
    void SetPointerHidden(bool hidden) override;
    void SetTextInput(bool on) override;
    int32_t RunModalLoop() override;
    void EndModal(int32_t result) override;
    bool IsModal() const override;
    void DeliverCopyData(uint32_t code, const void* bytes, size_t length) override;
    void* GetNativeWindow() const override { return m_window; }
    unsigned long GetX11Window() override;
    void* GetX11Display() const override;

    // The host window whose GTK window is window, or null for any other.
    static GtkHostWindow* OfWindow(GtkWindow* window);
    // Takes the focus back as the owner of a dialog or box that has just
    // ended with the focus: asks for it, and is the active window at once,
    // as on Windows. The server's focus event comes only after the dialog's
    // caller has gone on: what it opens next (a message box) belongs here,
    // not to whichever window comes first. When no focus event has come a
    // short while later and the server gives the focus to another window (a
    // window manager refused the request), the client hears it is lost.
    void TakeFocusFromEndedDialog();

private:
    // Translates record and hands the messages to the client. Answers the
    // client's answer to a DragOver or Drop message (false without one).
    bool Dispatch(const InputRecord& record, void* drawingTarget = nullptr);
    InputRecord PointerRecord(InputKind kind, double x, double y, double rootX, double rootY, uint32_t state,
                              uint32_t time) const;
    void SendText(uint32_t codePoint);
    void RememberNormalRect();
    // Once the frame of a window placed before it showed is known: a
    // position the system did not honour is said, and after PlaceFrame the
    // client area gives the frame its share.
    void SettlePlacedFrame();
    // The client area's size, for resizable windows and fixed ones alike.
    void ResizeClient(int32_t width, int32_t height);
    // Tells the client and the input method that the window got (in) or
    // lost the keyboard focus (m_focus decides when).
    void TellFocus(bool in);
    // Gives the client area the set cursor, or the blank one while the
    // pointer is hidden (once the area has its window).
    void ApplyCursor();

    static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer self);
    static gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self);
    static gboolean OnLeave(GtkWidget* widget, GdkEventCrossing* event, gpointer self);
    static gboolean OnScroll(GtkWidget* widget, GdkEventScroll* event, gpointer self);
    static gboolean OnKey(GtkWidget* widget, GdkEventKey* event, gpointer self);
    static void OnCommit(GtkIMContext* context, gchar* text, gpointer self);
    static gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer self);
    static gboolean OnWindowState(GtkWidget* widget, GdkEventWindowState* event, gpointer self);
    static gboolean OnProperty(GtkWidget* widget, GdkEventProperty* event, gpointer self);
    static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer self);
    static gboolean OnFocus(GtkWidget* widget, GdkEventFocus* event, gpointer self);
    static gboolean OnGrabBroken(GtkWidget* widget, GdkEventGrabBroken* event, gpointer self);
    static void OnRealize(GtkWidget* widget, gpointer self);
    static void OnWindowRealize(GtkWidget* widget, gpointer self);
    static void OnEmbeddedAllocate(GtkWidget* widget, GdkRectangle* allocation, gpointer self);
    static void OnMonitorsChanged(GdkScreen* screen, gpointer self);

    IHostWindowClient& m_client;
    GtkHostWindow* m_owner = nullptr;
    GtkWindowFocus m_focus;
    GtkWidget* m_window = nullptr;
    GtkWidget* m_area = nullptr;
    GtkIMContext* m_im = nullptr;
    EventTranslator m_translator;
    // Shared with another thread's queued repaint request, which finds the
    // window gone when it was destroyed first, and with the focus of the
    // windows this one owns.
    std::shared_ptr<GtkHostWindowHandle> m_handle;
    GdkCursor* m_cursor = nullptr;
    GdkCursor* m_blankCursor = nullptr; // made when the pointer is first hidden
    bool m_pointerHidden = false;
    bool m_textInput = false; // the input method reads the keys
    uint32_t m_keyState = 0;  // state of the key event the input method is reading
    GdkWindowState m_windowState = GdkWindowState(0);
    bool m_wasMaximized = false; // before it was minimised
    // The size of the last configure event (-1: none yet): the client area's
    // size from then on, before GTK gives it to the drawing area.
    int32_t m_configuredWidth = -1;
    int32_t m_configuredHeight = -1;
    GdkRectangle m_normalRect{0, 0, 0, 0};
    // The X11 window class's instance name (empty: GTK's).
    std::string m_windowClass;
    // Where the frame was asked to go before the window showed, until its
    // frame is known: checked then (position), and with PlaceFrame the
    // client area gives the frame its share (frame).
    bool m_positionPending = false;
    bool m_framePending = false;
    GdkRectangle m_requestedFrame{0, 0, 0, 0};
    // Modal loop.
    GMainLoop* m_loop = nullptr;
    bool m_modal = false;
    bool m_modalEnded = false;
    int32_t m_modalResult = 0;
    // Made once the client area is; gone before it.
    std::unique_ptr<GtkFileDropTarget> m_dropTarget;
};

} // namespace Platform
