// Runs a GTK dialog modally: shown and presented, then a nested main loop
// (through GtkRuntime, so Quit ends it) until the dialog answers. Closing it by
// its frame or Escape answers GTK_RESPONSE_DELETE_EVENT and leaves the dialog
// for its owner to destroy; the answered dialog is hidden and, when it had
// the focus, its parent window takes it back. Also the one rule for a
// dialog's parent. User-
// interface thread, after GtkRuntime::Start.
#pragma once

#include <functional>

struct _GtkWidget;
struct _GtkWindow;

namespace Platform {

class GtkDialogRun {
public:
    // parent as a GTK window, or null when it is none: a dialog given a parent
    // that is not a GTK window is never made or never shown.
    static _GtkWindow* ParentWindow(void* parent);
    // Shows dialog and waits for its answer. accept, when given, may refuse an
    // answer, which keeps the dialog open. -1 when GtkRuntime quits meanwhile.
    static int Run(_GtkWidget* dialog, const std::function<bool(int response)>& accept = {});
};

} // namespace Platform
