#include "Platform/Gtk/GtkDialogRun.h"

#include "Platform/Gtk/GtkHostWindow.h"
#include "Platform/Gtk/GtkRuntime.h"

#include <gtk/gtk.h>

namespace Platform {

namespace {

struct DialogRun {
    const std::function<bool(int)>* accept = nullptr;
    GMainLoop* loop = nullptr;
    gint response = GTK_RESPONSE_NONE;
};

void OnDialogResponse(GtkDialog*, gint response, gpointer data) {
    auto* run = static_cast<DialogRun*>(data);
    if (*run->accept && !(*run->accept)(response))
        return;
    run->response = response;
    g_main_loop_quit(run->loop);
}

// Closing by the frame or Escape answers through "response"; the dialog
// stays for its owner to destroy.
gboolean KeepDialogOnDelete(GtkWidget*, GdkEvent*, gpointer) {
    return TRUE;
}

} // namespace

GtkWindow* GtkDialogRun::ParentWindow(void* parent) {
    return parent != nullptr && GTK_IS_WINDOW(parent) ? GTK_WINDOW(parent) : nullptr;
}

int GtkDialogRun::Run(GtkWidget* dialog, const std::function<bool(int)>& accept) {
    DialogRun run;
    run.accept = &accept;
    run.loop = g_main_loop_new(nullptr, FALSE);
    const gulong handler = g_signal_connect(dialog, "response", G_CALLBACK(&OnDialogResponse), &run);
    const gulong keeper = g_signal_connect(dialog, "delete-event", G_CALLBACK(&KeepDialogOnDelete), nullptr);
    gtk_widget_show(dialog);
    gtk_window_present(GTK_WINDOW(dialog));
    GtkRuntime::RunNested(run.loop);
    // As on Windows, the window that owns an active dialog is activated when
    // it closes, so the keys go back to where they went before; without a
    // window manager nothing else would give it the focus. It is asked for
    // while the dialog still has it: once the dialog is gone the focus has
    // moved since the answer's time, and the server would ignore the request.
    // That time is the user's last input (what GTK's present takes on X),
    // not the event being handled: that may be the old one whose handler
    // opened the dialog. A program window is active at once, as the owner
    // of its modal dialogs is: the server's focus event comes only after the
    // caller has gone on, and a box the caller shows next (the export after
    // a rename's question) would otherwise go to the main window.
    GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog));
    if (gtk_window_is_active(GTK_WINDOW(dialog)) && parent != nullptr &&
        gtk_widget_get_visible(GTK_WIDGET(parent))) {
        if (GtkHostWindow* host = GtkHostWindow::OfWindow(parent))
            host->TakeFocusFromEndedDialog();
        else
            gtk_window_present(parent);
    }
    gtk_widget_hide(dialog);
    g_signal_handler_disconnect(dialog, handler);
    g_signal_handler_disconnect(dialog, keeper);
    g_main_loop_unref(run.loop);
    return run.response;
}

} // namespace Platform
