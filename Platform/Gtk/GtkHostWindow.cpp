#include "Platform/Gtk/GtkHostWindow.h"

#include "Platform/Console.h"
#include "Platform/Gtk/CopyDataText.h"
#include "Platform/Gtk/GtkRuntime.h"
#include "Platform/Gtk/GuardedCall.h"
#include "Platform/Gtk/X11Handles.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Platform {

namespace {

GdkDevice* Pointer(GtkWidget* widget) {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

GtkHostWindow* Self(gpointer self) {
    return static_cast<GtkHostWindow*>(self);
}

// The key under which a GTK window names its host window.
constexpr const char* kHostKey = "tq-host-window";

} // namespace

std::unique_ptr<HostWindow> HostWindow::Create(const Options& options, IHostWindowClient& client) {
    if (!GtkRuntime::IsStarted())
        return nullptr;
    return std::make_unique<GtkHostWindow>(options, client);
}

GtkHostWindow::GtkHostWindow(const Options& options, IHostWindowClient& client)
    : m_client(client), m_owner(dynamic_cast<GtkHostWindow*>(options.owner)),
      m_focus(*this, m_owner ? m_owner->m_handle : nullptr, [this](bool in) { TellFocus(in); }),
      m_handle(std::make_shared<GtkHostWindowHandle>()) {
    m_handle->window = this;
    // Embedded: a plug inside the foreign window's XEmbed socket.
    m_window = options.embedInto != 0
                   ? X11NewPlug(options.embedInto)
                   : gtk_window_new(options.popup ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    // The window is ours until we destroy it, whatever GTK does with it.
    g_object_ref_sink(m_window);
    g_object_set_data(G_OBJECT(m_window), kHostKey, this);
    gtk_window_set_title(GTK_WINDOW(m_window), options.title.c_str());
    // A window the user cannot resize takes its drawing area's size (below).
    if (options.resizable)
        gtk_window_set_default_size(GTK_WINDOW(m_window), std::max(1, options.clientWidth),
                                    std::max(1, options.clientHeight));
    gtk_widget_set_app_paintable(m_window, TRUE);
    gtk_window_set_resizable(GTK_WINDOW(m_window), options.resizable);
    if (options.dialog)
        gtk_window_set_type_hint(GTK_WINDOW(m_window), GDK_WINDOW_TYPE_HINT_DIALOG);
    if (options.positioned) {
        gtk_window_move(GTK_WINDOW(m_window), options.x, options.y);
        m_positionPending = true;
        m_requestedFrame = {options.x, options.y, options.clientWidth, options.clientHeight};
    }
    m_windowClass = options.windowClass;
    if (!m_windowClass.empty())
        g_signal_connect(m_window, "realize", G_CALLBACK(&GtkHostWindow::OnWindowRealize), this);
    if (m_owner)
        gtk_window_set_transient_for(GTK_WINDOW(m_window), GTK_WINDOW(m_owner->m_window));

    m_area = gtk_drawing_area_new();
    gtk_widget_set_app_paintable(m_area, TRUE);
    gtk_widget_set_can_focus(m_area, TRUE);
    gtk_widget_add_events(m_area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_KEY_PRESS_MASK |
                                      GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_LEAVE_NOTIFY_MASK);
    gtk_container_add(GTK_CONTAINER(m_window), m_area);
    if (!options.resizable)
        gtk_widget_set_size_request(m_area, std::max(1, options.clientWidth),
                                    std::max(1, options.clientHeight));

    m_im = gtk_im_context_simple_new();
    g_signal_connect(m_im, "commit", G_CALLBACK(&GtkHostWindow::OnCommit), this);

    g_signal_connect(m_area, "draw", G_CALLBACK(&GtkHostWindow::OnDraw), this);
    g_signal_connect(m_area, "button-press-event", G_CALLBACK(&GtkHostWindow::OnButton), this);
    g_signal_connect(m_area, "button-release-event", G_CALLBACK(&GtkHostWindow::OnButton), this);
    g_signal_connect(m_area, "motion-notify-event", G_CALLBACK(&GtkHostWindow::OnMotion), this);
    g_signal_connect(m_area, "leave-notify-event", G_CALLBACK(&GtkHostWindow::OnLeave), this);
    g_signal_connect(m_area, "scroll-event", G_CALLBACK(&GtkHostWindow::OnScroll), this);
    g_signal_connect(m_area, "grab-broken-event", G_CALLBACK(&GtkHostWindow::OnGrabBroken), this);
    g_signal_connect(m_area, "realize", G_CALLBACK(&GtkHostWindow::OnRealize), this);
    // An embedded window gets no configure events of its own: the client
    // area's allocation says its size.
    if (options.embedInto != 0)
        g_signal_connect(m_area, "size-allocate", G_CALLBACK(&GtkHostWindow::OnEmbeddedAllocate), this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(&GtkHostWindow::OnKey), this);
    g_signal_connect(m_window, "key-release-event", G_CALLBACK(&GtkHostWindow::OnKey), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(&GtkHostWindow::OnConfigure), this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(&GtkHostWindow::OnWindowState), this);
    // The window manager may tell the frame's extents after it placed the
    // window, with no configure event of the window's own.
    gtk_widget_add_events(m_window, GDK_PROPERTY_CHANGE_MASK);
    g_signal_connect(m_window, "property-notify-event", G_CALLBACK(&GtkHostWindow::OnProperty), this);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(&GtkHostWindow::OnDelete), this);
    g_signal_connect(m_window, "focus-in-event", G_CALLBACK(&GtkHostWindow::OnFocus), this);
    g_signal_connect(m_window, "focus-out-event", G_CALLBACK(&GtkHostWindow::OnFocus), this);

    m_dropTarget = std::make_unique<GtkFileDropTarget>(
        m_area, [this](const InputRecord& record) { return Dispatch(record); });

    g_signal_connect(gtk_widget_get_screen(m_window), "monitors-changed",
                     G_CALLBACK(&GtkHostWindow::OnMonitorsChanged), this);

    gtk_widget_show(m_area);
}

GtkHostWindow::~GtkHostWindow() {
    m_handle->window = nullptr;
    m_dropTarget.reset();
    if (m_loop)
        g_main_loop_quit(m_loop);
    g_signal_handlers_disconnect_by_data(m_im, this);
    g_signal_handlers_disconnect_by_data(m_area, this);
    g_signal_handlers_disconnect_by_data(m_window, this);
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(m_window), this);
    g_object_set_data(G_OBJECT(m_window), kHostKey, nullptr);
    gtk_im_context_set_client_window(m_im, nullptr);
    g_object_unref(m_im);
    gtk_widget_destroy(m_window);
    g_object_unref(m_window);
    if (m_cursor)
        g_object_unref(m_cursor);
    if (m_blankCursor)
        g_object_unref(m_blankCursor);
}

// --- Title, visibility, order ---

void GtkHostWindow::SetTitle(const std::string& utf8) {
    gtk_window_set_title(GTK_WINDOW(m_window), utf8.c_str());
}

bool GtkHostWindow::Show(int32_t showCommand) {
    const bool wasVisible = IsVisible();
    GtkWindow* window = GTK_WINDOW(m_window);
    switch (showCommand) {
    case 0: // hide
        m_focus.HandOn();
        gtk_widget_hide(m_window);
        break;
    case 2: // minimised
    case 6:
    case 7:
        gtk_window_iconify(window);
        gtk_widget_show(m_window);
        break;
    case 3: // maximised
        gtk_window_maximize(window);
        gtk_widget_show(m_window);
        gtk_window_present(window);
        break;
    case 4: // shown without activating
    case 8:
        gtk_window_set_focus_on_map(window, FALSE);
        gtk_widget_show(m_window);
        gtk_window_set_focus_on_map(window, TRUE);
        break;
    case 9: // restored
        gtk_window_deiconify(window);
        gtk_window_unmaximize(window);
        gtk_widget_show(m_window);
        gtk_window_present(window);
        break;
    default: // 1 normal, 5 shown, 10 default
        gtk_widget_show(m_window);
        gtk_window_present(window);
        break;
    }
    return wasVisible;
}

bool GtkHostWindow::IsVisible() const {
    return gtk_widget_get_visible(m_window);
}

void GtkHostWindow::Activate() {
    gtk_widget_grab_focus(m_area);
    // GTK would show a hidden window here and ask for the focus only by a
    // hint to the window manager (none may run): a hidden window is
    // activated by Show, which asks for the focus once it is on the screen.
    // The request carries the time of the user's last input (what GTK's
    // present takes on X): the event being handled may be an old one whose
    // handler ran a modal loop, and the server ignores a request older than
    // the focus's last move.
    if (IsVisible())
        gtk_window_present(GTK_WINDOW(m_window));
}

GtkHostWindow* GtkHostWindow::OfWindow(GtkWindow* window) {
    return window != nullptr ? static_cast<GtkHostWindow*>(g_object_get_data(G_OBJECT(window), kHostKey))
                             : nullptr;
}

void GtkHostWindow::TakeFocusFromEndedDialog() {
    m_focus.TakeFromEndedDialog();
}

void GtkHostWindow::SetTopMost(bool topMost) {
    gtk_window_set_keep_above(GTK_WINDOW(m_window), topMost);
}

void GtkHostWindow::SetIcon(const uint32_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0)
        return;
    GdkPixbuf* icon = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (!icon)
        return;
    guchar* rows = gdk_pixbuf_get_pixels(icon);
    const int stride = gdk_pixbuf_get_rowstride(icon);
    for (int32_t y = 0; y < height; ++y) {
        guchar* out = rows + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t argb = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x];
            *out++ = static_cast<guchar>(argb >> 16);
            *out++ = static_cast<guchar>(argb >> 8);
            *out++ = static_cast<guchar>(argb);
            *out++ = static_cast<guchar>(argb >> 24);
        }
    }
    gtk_window_set_icon(GTK_WINDOW(m_window), icon);
    g_object_unref(icon);
}

// --- Painting ---

void GtkHostWindow::Invalidate() {
    gtk_widget_queue_draw(m_area);
}

void GtkHostWindow::InvalidateRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    if (width > 0 && height > 0)
        gtk_widget_queue_draw_area(m_area, x, y, width, height);
}

void GtkHostWindow::InvalidateFromAnyThread() {
    if (m_handle->pending.exchange(true))
        return;
    // A source on the default context, run by the user-interface thread.
    // (g_main_context_invoke would run the request on the calling thread
    // whenever the user-interface thread is not inside the loop just then.)
    using Handle = std::shared_ptr<GtkHostWindowHandle>;
    auto* request = new Handle(m_handle);
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
            const Handle& handle = *static_cast<Handle*>(data);
            // Cleared first: a request made while this one paints asks again.
            handle->pending = false;
            if (handle->window)
                handle->window->Invalidate();
            return G_SOURCE_REMOVE;
        },
        request, [](gpointer data) { delete static_cast<Handle*>(data); });
}

// --- Geometry ---

void GtkHostWindow::GetClientSize(int32_t& width, int32_t& height) const {
    // The size message goes out from the configure event, before GTK sizes
    // the drawing area: the client then lays out and paints at the new size,
    // not the one the area still has (a window grown back would keep the
    // old size's layout and leave the rest unpainted).
    if (m_configuredWidth >= 0 && m_configuredHeight >= 0) {
        width = m_configuredWidth;
        height = m_configuredHeight;
        return;
    }
    if (gtk_widget_get_realized(m_area)) {
        width = gtk_widget_get_allocated_width(m_area);
        height = gtk_widget_get_allocated_height(m_area);
        return;
    }
    gint w = 0;
    gint h = 0;
    gtk_window_get_size(GTK_WINDOW(m_window), &w, &h);
    width = w;
    height = h;
}

void GtkHostWindow::ClientToScreen(int32_t& x, int32_t& y) const {
    gint originX = 0;
    gint originY = 0;
    if (GdkWindow* window = gtk_widget_get_window(m_area))
        gdk_window_get_origin(window, &originX, &originY);
    else
        gtk_window_get_position(GTK_WINDOW(m_window), &originX, &originY);
    x += originX;
    y += originY;
}

void GtkHostWindow::ScreenToClient(int32_t& x, int32_t& y) const {
    int32_t originX = 0;
    int32_t originY = 0;
    ClientToScreen(originX, originY);
    x -= originX;
    y -= originY;
}

void GtkHostWindow::ResizeClient(int32_t width, int32_t height) {
    // A window the user cannot resize ignores a resize and takes its
    // content's size: its size is the drawing area's. (With a default size
    // as well, GTK made a small one 200 pixels high and never shrank one.)
    if (!gtk_window_get_resizable(GTK_WINDOW(m_window)))
        gtk_widget_set_size_request(m_area, width, height);
    gtk_window_resize(GTK_WINDOW(m_window), width, height);
}

void GtkHostWindow::SetClientRect(int32_t x, int32_t y, int32_t width, int32_t height) {
    // gtk_window_move places the frame: step back by the frame's left and top.
    int32_t frameLeft = 0;
    int32_t frameTop = 0;
    if (GdkWindow* top = gtk_widget_get_window(m_window)) {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(top, &frame);
        gint originX = 0;
        gint originY = 0;
        gdk_window_get_origin(top, &originX, &originY);
        frameLeft = originX - frame.x;
        frameTop = originY - frame.y;
    }
    gtk_window_move(GTK_WINDOW(m_window), x - frameLeft, y - frameTop);
    ResizeClient(std::max(1, width), std::max(1, height));
    m_framePending = false;
    m_positionPending = !gtk_widget_get_mapped(m_window);
    m_requestedFrame = {x - frameLeft, y - frameTop, std::max(1, width), std::max(1, height)};
}

void GtkHostWindow::PlaceFrame(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_requestedFrame = {x, y, std::max(1, width), std::max(1, height)};
    m_framePending = false;
    m_positionPending = false;
    GdkWindow* top = gtk_widget_get_window(m_window);
    if (top && gtk_widget_get_mapped(m_window)) {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(top, &frame);
        int32_t clientWidth = 0;
        int32_t clientHeight = 0;
        GetClientSize(clientWidth, clientHeight);
        gtk_window_move(GTK_WINDOW(m_window), x, y);
        ResizeClient(std::max(1, width - std::max(0, frame.width - clientWidth)),
                     std::max(1, height - std::max(0, frame.height - clientHeight)));
        return;
    }
    // The frame's top left corner goes where asked (the window's gravity is
    // its north-west corner); its size is known once the window is shown.
    gtk_window_move(GTK_WINDOW(m_window), x, y);
    ResizeClient(m_requestedFrame.width, m_requestedFrame.height);
    m_framePending = true;
    m_positionPending = true;
}

void GtkHostWindow::SettlePlacedFrame() {
    GdkWindow* top = gtk_widget_get_window(m_window);
    if (!m_positionPending || !top || !gtk_widget_get_mapped(m_window))
        return;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(top, &frame);
    const int32_t frameWidth = frame.width - gdk_window_get_width(top);
    const int32_t frameHeight = frame.height - gdk_window_get_height(top);
    // Without a window manager there is no frame to wait for.
    if (frameWidth <= 0 && frameHeight <= 0)
        return;
    m_positionPending = false;
    if (frame.x != m_requestedFrame.x || frame.y != m_requestedFrame.y) {
        Console::DebugLine("host window: the system placed the window at " + std::to_string(frame.x) + ", " +
                           std::to_string(frame.y) + " instead of " + std::to_string(m_requestedFrame.x) +
                           ", " + std::to_string(m_requestedFrame.y));
    }
    if (!m_framePending)
        return;
    m_framePending = false;
    ResizeClient(std::max(1, m_requestedFrame.width - frameWidth),
                 std::max(1, m_requestedFrame.height - frameHeight));
}

void GtkHostWindow::SetSizeLimits(int32_t minWidth, int32_t minHeight, int32_t maxWidth, int32_t maxHeight) {
    GdkGeometry geometry{};
    int hints = 0;
    if (minWidth > 0 || minHeight > 0) {
        geometry.min_width = std::max(1, minWidth);
        geometry.min_height = std::max(1, minHeight);
        hints |= GDK_HINT_MIN_SIZE;
    }
    if (maxWidth > 0 || maxHeight > 0) {
        geometry.max_width = maxWidth > 0 ? maxWidth : G_MAXSHORT;
        geometry.max_height = maxHeight > 0 ? maxHeight : G_MAXSHORT;
        hints |= GDK_HINT_MAX_SIZE;
    }
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &geometry, GdkWindowHints(hints));
}

HostPlacement GtkHostWindow::GetPlacement() const {
    HostPlacement placement;
    GdkRectangle normal = m_normalRect;
    const bool minimized = (m_windowState & GDK_WINDOW_STATE_ICONIFIED) != 0;
    const bool maximized = (m_windowState & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    GdkWindow* top = gtk_widget_get_window(m_window);
    if (!minimized && !maximized && top)
        gdk_window_get_frame_extents(top, &normal);
    if (normal.width == 0 && normal.height == 0) {
        gtk_window_get_position(GTK_WINDOW(m_window), &normal.x, &normal.y);
        gtk_window_get_size(GTK_WINDOW(m_window), &normal.width, &normal.height);
    }
    placement.showCommand = minimized ? 2 : maximized ? 3 : 1;
    placement.restoreToMaximized = minimized && m_wasMaximized;
    placement.normalLeft = normal.x;
    placement.normalTop = normal.y;
    placement.normalRight = normal.x + normal.width;
    placement.normalBottom = normal.y + normal.height;
    return placement;
}

void GtkHostWindow::RememberNormalRect() {
    const auto special = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED |
                         GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED;
    if ((m_windowState & special) != 0)
        return;
    if (GdkWindow* top = gtk_widget_get_window(m_window))
        gdk_window_get_frame_extents(top, &m_normalRect);
}

// --- Activity and input ---

bool GtkHostWindow::IsActive() const {
    return gtk_window_is_active(GTK_WINDOW(m_window));
}

bool GtkHostWindow::HasFocus() const {
    return m_focus.IsReported();
}

void GtkHostWindow::SetFocus() {
    Activate();
}

void GtkHostWindow::SetEnabled(bool enabled) {
    gtk_widget_set_sensitive(m_window, enabled);
}

bool GtkHostWindow::IsEnabled() const {
    return gtk_widget_get_sensitive(m_window);
}

void GtkHostWindow::GetPointer(int32_t& x, int32_t& y, uint32_t& buttons) const {
    x = 0;
    y = 0;
    buttons = 0;
    GdkDevice* pointer = Pointer(m_window);
    if (!pointer)
        return;
    gint screenX = 0;
    gint screenY = 0;
    gdk_device_get_position(pointer, nullptr, &screenX, &screenY);
    x = screenX;
    y = screenY;
    ScreenToClient(x, y);
    GdkModifierType mask = GdkModifierType(0);
    if (GdkWindow* root = gdk_screen_get_root_window(gtk_widget_get_screen(m_window)))
        gdk_window_get_device_position(root, pointer, nullptr, nullptr, &mask);
    buttons = ((mask & GDK_BUTTON1_MASK) ? 1u : 0u) | ((mask & GDK_BUTTON2_MASK) ? 2u : 0u) |
              ((mask & GDK_BUTTON3_MASK) ? 4u : 0u);
}

bool GtkHostWindow::IsUnderScreenPoint(int32_t screenX, int32_t screenY) const {
    int32_t x = screenX;
    int32_t y = screenY;
    ScreenToClient(x, y);
    int32_t width = 0;
    int32_t height = 0;
    GetClientSize(width, height);
    if (!IsVisible() || x < 0 || y < 0 || x >= width || y >= height)
        return false;
    // Whether another window covers the point is known where the pointer is.
    GdkDevice* pointer = Pointer(m_window);
    if (!pointer)
        return true;
    gint pointerX = 0;
    gint pointerY = 0;
    gdk_device_get_position(pointer, nullptr, &pointerX, &pointerY);
    if (pointerX != screenX || pointerY != screenY)
        return true;
    GdkWindow* under = gdk_device_get_window_at_position(pointer, nullptr, nullptr);
    return under && gdk_window_get_toplevel(under) == gtk_widget_get_window(m_window);
}

void GtkHostWindow::SetCursor(void* cursor) {
    auto* next = static_cast<GdkCursor*>(cursor);
    if (next == m_cursor)
        return;
    if (next)
        g_object_ref(next);
    if (m_cursor)
        g_object_unref(m_cursor);
    m_cursor = next;
    ApplyCursor();
}

void GtkHostWindow::SetPointerHidden(bool hidden) {
    if (hidden == m_pointerHidden)
        return;
    m_pointerHidden = hidden;
    if (hidden && !m_blankCursor)
        m_blankCursor = gdk_cursor_new_for_display(gtk_widget_get_display(m_area), GDK_BLANK_CURSOR);
    ApplyCursor();
}

void GtkHostWindow::ApplyCursor() {
    if (GdkWindow* window = gtk_widget_get_window(m_area)) {
        gdk_window_set_cursor(window, m_pointerHidden ? m_blankCursor : m_cursor);
        // Sent at once, not with the main loop's next pass: a busy pointer
        // is set just before work that keeps the loop from running.
        gdk_display_flush(gdk_window_get_display(window));
    }
}

// --- Modal loop ---

int32_t GtkHostWindow::RunModalLoop() {
    if (m_loop)
        return -1; // already running
    m_modal = true;
    m_modalEnded = false;
    const bool ownerDisabled = m_owner && m_owner->IsEnabled();
    if (ownerDisabled)
        m_owner->SetEnabled(false);
    SetEnabled(true);
    gtk_window_set_modal(GTK_WINDOW(m_window), TRUE);
    if (!IsVisible())
        Show(1);
    m_loop = g_main_loop_new(nullptr, FALSE);
    GtkRuntime::RunNested(m_loop);
    g_main_loop_unref(m_loop);
    m_loop = nullptr;

    const bool wasActive = IsActive();
    gtk_window_set_modal(GTK_WINDOW(m_window), FALSE);
    if (ownerDisabled)
        m_owner->SetEnabled(true);
    if (wasActive && m_owner && m_owner->IsVisible())
        m_owner->TakeFocusFromEndedDialog();
    gtk_widget_hide(m_window);
    m_modal = false;
    return m_modalEnded ? m_modalResult : -1;
}

void GtkHostWindow::EndModal(int32_t result) {
    if (m_modal && m_loop) {
        m_modalResult = result;
        m_modalEnded = true;
        m_modal = false;
        g_main_loop_quit(m_loop);
        return;
    }
    gtk_widget_hide(m_window);
}

bool GtkHostWindow::IsModal() const {
    return m_modal;
}

// --- Data from another instance ---

void GtkHostWindow::DeliverCopyData(uint32_t code, const void* bytes, size_t length) {
    if (code != kCommandLineDataCode || !IsEnabled())
        return;
    const std::wstring text = DecodeCopyDataText(bytes, length);
    GuardedCall("host window: copy data", [&] { m_client.OnCopyData(code, text); });
}

// --- Native handles ---

unsigned long GtkHostWindow::GetX11Window() {
    gtk_widget_realize(m_area);
    return X11WindowOf(gtk_widget_get_window(m_area));
}

void* GtkHostWindow::GetX11Display() const {
    return X11DisplayOf(gtk_widget_get_display(m_window));
}

// --- Events ---

bool GtkHostWindow::Dispatch(const InputRecord& record, void* drawingTarget) {
    std::vector<HostMessage> messages;
    m_translator.Translate(record, messages);
    bool answer = false;
    for (const HostMessage& message : messages) {
        switch (message.kind) {
        case HostMessageKind::Paint:
            GuardedCall("host window: paint", [&] { m_client.OnPaint(message, drawingTarget); });
            break;
        case HostMessageKind::DragOver:
            GuardedCall("host window: drag over", [&] { answer = m_client.OnDragOver(message); });
            break;
        case HostMessageKind::Drop:
            GuardedCall("host window: drop", [&] { answer = m_client.OnDrop(message); });
            break;
        default:
            GuardedCall("host window: message", [&] { m_client.OnHostMessage(message); });
            break;
        }
    }
    return answer;
}

InputRecord GtkHostWindow::PointerRecord(InputKind kind, double x, double y, double rootX, double rootY,
                                         uint32_t state, uint32_t time) const {
    InputRecord record;
    record.kind = kind;
    record.x = x;
    record.y = y;
    record.rootX = rootX;
    record.rootY = rootY;
    record.state = state;
    record.time = time;
    return record;
}

void GtkHostWindow::SetTextInput(bool on) {
    if (m_textInput == on)
        return;
    m_textInput = on;
    if (on && HasFocus()) {
        gtk_im_context_focus_in(m_im);
    } else if (!on) {
        gtk_im_context_reset(m_im);
        gtk_im_context_focus_out(m_im);
    }
}

void GtkHostWindow::SendText(uint32_t codePoint) {
    InputRecord record;
    record.kind = InputKind::Text;
    record.character = codePoint;
    record.state = m_keyState;
    Dispatch(record);
}

gboolean GtkHostWindow::OnDraw(GtkWidget*, cairo_t* cr, gpointer self) {
    GdkRectangle area{};
    if (!gdk_cairo_get_clip_rectangle(cr, &area))
        return TRUE;
    InputRecord record;
    record.kind = InputKind::Expose;
    record.x = area.x;
    record.y = area.y;
    record.width = area.width;
    record.height = area.height;
    Self(self)->Dispatch(record, cr);
    return TRUE;
}

gboolean GtkHostWindow::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
    GtkHostWindow* window = Self(self);
    InputKind kind = InputKind::ButtonRelease;
    int32_t clicks = 1;
    switch (event->type) {
    case GDK_BUTTON_PRESS:
        kind = InputKind::ButtonPress;
        break;
    case GDK_2BUTTON_PRESS:
        kind = InputKind::ButtonPress;
        clicks = 2;
        break;
    case GDK_3BUTTON_PRESS:
        kind = InputKind::ButtonPress;
        clicks = 3;
        break;
    default:
        break;
    }
    // Windows activates a window, and gives it the keyboard focus, before it
    // sees the click on it. GTK's focus event for the activation comes only
    // after the press: the client hears of the focus now, so that what the
    // press opens is not taken for something the focus moved away from.
    // A pop-up (a menu or a list shown past its window's edge) never takes
    // the focus: its window keeps it, as it keeps its keys, and would close
    // what the pop-up shows when the focus left.
    const bool takesFocus = event->type == GDK_BUTTON_PRESS &&
                            gtk_window_get_window_type(GTK_WINDOW(window->m_window)) != GTK_WINDOW_POPUP;
    if (takesFocus && !window->IsActive())
        gtk_window_present_with_time(GTK_WINDOW(window->m_window), event->time);
    if (takesFocus && !gtk_widget_has_focus(window->m_area))
        gtk_widget_grab_focus(window->m_area);
    if (takesFocus)
        window->m_focus.Report(true);
    InputRecord record = window->PointerRecord(kind, event->x, event->y, event->x_root, event->y_root,
                                               event->state, event->time);
    record.button = event->button;
    record.clickCount = clicks;
    window->Dispatch(record);
    return TRUE;
}

gboolean GtkHostWindow::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    GtkHostWindow* window = Self(self);
    window->Dispatch(window->PointerRecord(InputKind::Motion, event->x, event->y, event->x_root,
                                           event->y_root, event->state, event->time));
    return TRUE;
}

gboolean GtkHostWindow::OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    // The client sees the pointer leave as a move to a point outside the
    // window, as it would while holding the pointer: whatever was under the
    // pointer is no longer hovered. A leave into a child, or one that a grab
    // makes (the pointer is still ours), is none.
    if (event->detail == GDK_NOTIFY_INFERIOR || event->mode == GDK_CROSSING_GRAB ||
        event->mode == GDK_CROSSING_GTK_GRAB)
        return FALSE;
    GtkHostWindow* window = Self(self);
    double x = event->x;
    double y = event->y;
    int32_t width = 0;
    int32_t height = 0;
    window->GetClientSize(width, height);
    // The crossing may be reported on the edge's last pixel.
    if (x >= 0 && y >= 0 && x < width && y < height) {
        x = -1;
        y = -1;
    }
    window->Dispatch(window->PointerRecord(InputKind::Motion, x, y, event->x_root, event->y_root,
                                           event->state, event->time));
    return FALSE;
}

gboolean GtkHostWindow::OnScroll(GtkWidget*, GdkEventScroll* event, gpointer self) {
    GtkHostWindow* window = Self(self);
    InputRecord record = window->PointerRecord(InputKind::Scroll, event->x, event->y, event->x_root,
                                               event->y_root, event->state, event->time);
    switch (event->direction) {
    case GDK_SCROLL_UP:
        record.scrollDeltaY = -1;
        break;
    case GDK_SCROLL_DOWN:
        record.scrollDeltaY = 1;
        break;
    case GDK_SCROLL_LEFT:
        record.scrollDeltaX = -1;
        break;
    case GDK_SCROLL_RIGHT:
        record.scrollDeltaX = 1;
        break;
    case GDK_SCROLL_SMOOTH:
        record.scrollDeltaX = event->delta_x;
        record.scrollDeltaY = event->delta_y;
        break;
    }
    window->Dispatch(record);
    return TRUE;
}

gboolean GtkHostWindow::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    GtkHostWindow* window = Self(self);
    InputRecord record;
    record.kind = event->type == GDK_KEY_PRESS ? InputKind::KeyPress : InputKind::KeyRelease;
    record.state = event->state;
    record.keyValue = event->keyval;
    record.hardwareKeyCode = event->hardware_keycode;
    record.time = event->time;
    window->Dispatch(record);
    // Then the character, as Windows sends the key before the character it types.
    window->m_keyState = event->state;
    const bool taken = window->m_textInput && gtk_im_context_filter_keypress(window->m_im, event);
    if (!taken && event->type == GDK_KEY_PRESS &&
        (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SUPER_MASK)) == 0) {
        const uint32_t character = gdk_keyval_to_unicode(event->keyval);
        // Control characters come from the key itself (see the translator).
        if (character >= 0x20 && character != 0x7F)
            window->SendText(character);
    }
    // Nothing of GTK's own key handling (mnemonics, focus moves) runs.
    return TRUE;
}

void GtkHostWindow::OnCommit(GtkIMContext*, gchar* text, gpointer self) {
    for (const gchar* p = text; p && *p; p = g_utf8_next_char(p)) {
        const gunichar character = g_utf8_get_char_validated(p, -1);
        if (character == static_cast<gunichar>(-1) || character == static_cast<gunichar>(-2))
            break;
        Self(self)->SendText(character);
    }
}

gboolean GtkHostWindow::OnConfigure(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    GtkHostWindow* window = Self(self);
    window->SettlePlacedFrame();
    window->RememberNormalRect();
    window->m_configuredWidth = event->width;
    window->m_configuredHeight = event->height;
    InputRecord record;
    record.kind = InputKind::Configure;
    record.x = event->x;
    record.y = event->y;
    record.width = event->width;
    record.height = event->height;
    window->Dispatch(record);
    return FALSE; // GTK sizes the drawing area from it
}

gboolean GtkHostWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    GtkHostWindow* window = Self(self);
    const GdkWindowState state = event->new_window_state;
    if ((state & GDK_WINDOW_STATE_ICONIFIED) && !(window->m_windowState & GDK_WINDOW_STATE_ICONIFIED))
        window->m_wasMaximized = (window->m_windowState & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    window->m_windowState = state;
    InputRecord record;
    record.kind = InputKind::WindowState;
    record.windowState = ((state & GDK_WINDOW_STATE_ICONIFIED) ? InputRecord::kWindowMinimized : 0u) |
                         ((state & GDK_WINDOW_STATE_MAXIMIZED) ? InputRecord::kWindowMaximized : 0u);
    window->Dispatch(record);
    return FALSE;
}

gboolean GtkHostWindow::OnProperty(GtkWidget*, GdkEventProperty* event, gpointer self) {
    if (event->atom != gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"))
        return FALSE;
    GtkHostWindow* window = Self(self);
    window->SettlePlacedFrame();
    window->RememberNormalRect();
    InputRecord record;
    record.kind = InputKind::FrameChanged;
    window->Dispatch(record);
    return FALSE;
}

gboolean GtkHostWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
    GtkHostWindow* window = Self(self);
    // A window disabled by a modal dialog ignores its close box.
    if (window->IsEnabled()) {
        InputRecord record;
        record.kind = InputKind::Delete;
        window->Dispatch(record);
    }
    return TRUE; // the owner closes the window
}

gboolean GtkHostWindow::OnFocus(GtkWidget*, GdkEventFocus* event, gpointer self) {
    Self(self)->m_focus.OnServerFocus(event->in != 0);
    return FALSE;
}

void GtkHostWindow::TellFocus(bool in) {
    InputRecord record;
    record.kind = in ? InputKind::FocusIn : InputKind::FocusOut;
    if (in && m_textInput)
        gtk_im_context_focus_in(m_im);
    else if (!in)
        gtk_im_context_focus_out(m_im);
    Dispatch(record);
}

gboolean GtkHostWindow::OnGrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer self) {
    InputRecord record;
    record.kind = InputKind::GrabBroken;
    Self(self)->Dispatch(record);
    return FALSE;
}

void GtkHostWindow::OnRealize(GtkWidget* widget, gpointer self) {
    GtkHostWindow* window = Self(self);
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    gtk_im_context_set_client_window(window->m_im, gdkWindow);
    window->ApplyCursor();
}

void GtkHostWindow::OnEmbeddedAllocate(GtkWidget*, GdkRectangle* allocation, gpointer self) {
    GtkHostWindow* window = Self(self);
    int32_t x = 0;
    int32_t y = 0;
    window->ClientToScreen(x, y);
    InputRecord record;
    record.kind = InputKind::Configure;
    record.x = x;
    record.y = y;
    record.width = allocation->width;
    record.height = allocation->height;
    window->Dispatch(record);
}

void GtkHostWindow::OnWindowRealize(GtkWidget* widget, gpointer self) {
    // Before the window is mapped, so window managers see the class too.
    X11SetWindowClass(gtk_widget_get_window(widget), Self(self)->m_windowClass.c_str(),
                      gdk_get_program_class());
}

void GtkHostWindow::OnMonitorsChanged(GdkScreen*, gpointer self) {
    InputRecord record;
    record.kind = InputKind::DisplayChanged;
    Self(self)->Dispatch(record);
}

} // namespace Platform
