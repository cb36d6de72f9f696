// Makes a host window's client area a drop target for files dragged as
// "text/uri-list", and reads GTK's drag signals into drag input records for
// the window. One per GtkHostWindow, owned by it and gone before its client
// area; user-interface thread.
#pragma once

#include "Platform/Gtk/InputRecord.h"

#include <functional>
#include <gtk/gtk.h>
#include <string>
#include <vector>

namespace Platform {

class GtkFileDropTarget {
public:
    // The window's dispatch: true when its client takes the files offered.
    using Dispatch = std::function<bool(const InputRecord& record)>;

    GtkFileDropTarget(GtkWidget* area, Dispatch dispatch);
    ~GtkFileDropTarget();
    GtkFileDropTarget(const GtkFileDropTarget&) = delete;
    GtkFileDropTarget& operator=(const GtkFileDropTarget&) = delete;

private:
    // A leave still waiting for its idle moment is one: sent now.
    void FlushPendingLeave();

    static gboolean OnDragMotion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                                 gpointer self);
    static void OnDragLeave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer self);
    static gboolean OnDragDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self);
    static void OnDragDataReceived(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                                   GtkSelectionData* data, guint info, guint time, gpointer self);
    static gboolean OnLeaveIdle(gpointer self);

    GtkWidget* m_area;
    Dispatch m_dispatch;
    // GTK leaves before it drops, so the leave waits for an idle moment and a
    // drop cancels it.
    bool m_dataAsked = false;
    bool m_dataKnown = false;
    bool m_dropping = false;
    std::vector<std::string> m_files; // as the last DragEnter gave them
    double m_x = 0;
    double m_y = 0;
    guint m_leaveIdle = 0;
};

} // namespace Platform
