/*
 * Turns GTK's drag signals into the enter, motion, leave and drop records that the dispatch gets.
 * The first motion asks the source for its data, and the client hears of the drag once that
 * arrives; later motions go straight through. A drop asks for the data again and is finished when
 * it comes. A leave is put off to an idle callback, which a drop can still cancel.
 */
#include "Platform/Gtk/GtkFileDropTarget.h"

#include "Platform/Gtk/UriList.h"

#include <string_view>
#include <utility>

namespace Platform {

namespace {

constexpr char kUriListTarget[] = "text/uri-list";

} // namespace

GtkFileDropTarget::GtkFileDropTarget(GtkWidget* area, Dispatch dispatch)
    : m_area(area), m_dispatch(std::move(dispatch)) {
    static const GtkTargetEntry kTargets[] = {{const_cast<gchar*>(kUriListTarget), 0, 0}};
    // With no GTK defaults set, the handlers themselves must request the data, answer motions with
    // gdk_drag_status and end drops with gtk_drag_finish.
    gtk_drag_dest_set(m_area, GtkDestDefaults(0), kTargets, 1, GDK_ACTION_COPY);
    g_signal_connect(m_area, "drag-motion", G_CALLBACK(&GtkFileDropTarget::OnDragMotion), this);
    g_signal_connect(m_area, "drag-leave", G_CALLBACK(&GtkFileDropTarget::OnDragLeave), this);
    g_signal_connect(m_area, "drag-drop", G_CALLBACK(&GtkFileDropTarget::OnDragDrop), this);
    g_signal_connect(m_area, "drag-data-received", G_CALLBACK(&GtkFileDropTarget::OnDragDataReceived), this);
}

// The idle source and the signal handlers hold a bare pointer to this object, so both are removed
// here, while m_area must still be alive.
GtkFileDropTarget::~GtkFileDropTarget() {
    if (m_leaveIdle)
        g_source_remove(m_leaveIdle);
    g_signal_handlers_disconnect_by_data(m_area, this);
}

// A motion while a leave waits belongs to a new visit. Left to the idle callback, the old leave
// could reach the client after the new DragEnter and end the wrong drag.
void GtkFileDropTarget::FlushPendingLeave() {
    if (!m_leaveIdle)
        return;
    g_source_remove(m_leaveIdle);
    m_leaveIdle = 0;
    InputRecord record;
    record.kind = InputKind::DragLeave;
    m_dispatch(record);
}

gboolean GtkFileDropTarget::OnDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                         guint time, gpointer self) {
    auto* drop = static_cast<GtkFileDropTarget*>(self);
    drop->FlushPendingLeave();
    drop->m_x = x;
    drop->m_y = y;
    if (drop->m_dataKnown) {
        InputRecord record;
        record.kind = InputKind::DragMotion;
        record.x = x;
        record.y = y;
        const bool accept = drop->m_dispatch(record);
        gdk_drag_status(context, accept ? GDK_ACTION_COPY : GdkDragAction(0), time);
        return TRUE;
    }
    // Until the data comes, further motions only update m_x and m_y, so the delayed answer uses
    // the latest position.
    if (!drop->m_dataAsked) {
        const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
        if (target == GDK_NONE) {
            gdk_drag_status(context, GdkDragAction(0), time);
            return TRUE;
        }
        drop->m_dataAsked = true;
        // The answer comes with the data (OnDragDataReceived).
        gtk_drag_get_data(widget, context, target, time);
    }
    return TRUE;
}

void GtkFileDropTarget::OnDragLeave(GtkWidget*, GdkDragContext*, guint, gpointer self) {
    auto* drop = static_cast<GtkFileDropTarget*>(self);
    drop->m_dataAsked = false;
    drop->m_dataKnown = false;
    if (!drop->m_leaveIdle)
        drop->m_leaveIdle = g_idle_add(&GtkFileDropTarget::OnLeaveIdle, drop);
}

gboolean GtkFileDropTarget::OnLeaveIdle(gpointer self) {
    auto* drop = static_cast<GtkFileDropTarget*>(self);
    // Returning G_SOURCE_REMOVE destroys the source, so its id must not stay behind for a later
    // g_source_remove.
    drop->m_leaveIdle = 0;
    InputRecord record;
    record.kind = InputKind::DragLeave;
    drop->m_dispatch(record);
    return G_SOURCE_REMOVE;
}

gboolean GtkFileDropTarget::OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                       gpointer self) {
    auto* drop = static_cast<GtkFileDropTarget*>(self);
    // The leave GTK sent just before the drop is not one.
    if (drop->m_leaveIdle) {
        g_source_remove(drop->m_leaveIdle);
        drop->m_leaveIdle = 0;
    }
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (target == GDK_NONE) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        return TRUE;
    }
    // Set before the request, because OnDragDataReceived tells a drop from a motion by this flag
    // and takes the position from m_x and m_y.
    drop->m_dropping = true;
    drop->m_x = x;
    drop->m_y = y;
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

void GtkFileDropTarget::OnDragDataReceived(GtkWidget*, GdkDragContext* context, gint, gint,
                                           GtkSelectionData* data, guint, guint time, gpointer self) {
    auto* drop = static_cast<GtkFileDropTarget*>(self);
    std::vector<std::string> files;
    const gint length = data ? gtk_selection_data_get_length(data) : -1;
    if (length > 0) {
        const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(data));
        files = ParseUriList(std::string_view(bytes, static_cast<size_t>(length)));
    }
    // The files enter once per drag, as on Windows; the data GTK sends again
    // for the drop repeats them unless the source changed its mind.
    if (!drop->m_dropping || files != drop->m_files) {
        // If the motion brought a and b, a drop with a and b sends only Drop, while a drop with a
        // and c sends a second DragEnter first. The copy kept here is what the drop is compared
        // with.
        drop->m_files = files;
        InputRecord enter;
        enter.kind = InputKind::DragEnter;
        enter.x = drop->m_x;
        enter.y = drop->m_y;
        enter.files = std::move(files);
        drop->m_dispatch(enter);
    }

    InputRecord point;
    point.x = drop->m_x;
    point.y = drop->m_y;
    if (drop->m_dropping) {
        drop->m_dropping = false;
        drop->m_dataAsked = false;
        drop->m_dataKnown = false;
        drop->m_files.clear();
        point.kind = InputKind::Drop;
        const bool taken = drop->m_dispatch(point);
        // The first flag tells the source whether the client took the files; the FALSE after it
        // means the source is not asked to delete them.
        gtk_drag_finish(context, taken, FALSE, time);
        return;
    }
    drop->m_dataKnown = true;
    point.kind = InputKind::DragMotion;
    const bool accept = drop->m_dispatch(point);
    gdk_drag_status(context, accept ? GDK_ACTION_COPY : GdkDragAction(0), time);
}

} // namespace Platform
