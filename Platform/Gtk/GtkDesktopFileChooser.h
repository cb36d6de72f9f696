// The file chooser on GTK: a GtkFileChooserDialog transient for the given
// parent (a GtkWindow; anything else counts as none), run in a loop of the
// one main context (so the program's windows keep painting), with the
// filters, start folder (the home folder when the request names none or a
// missing one) and proposed name of the request; a saved name typed without
// extension gets the default one, and saving over an existing file (as named
// after that) asks first. Owned by the application shell (or a test);
// user-interface thread, after GtkRuntime::Start.
#pragma once

#include "Platform/FileChooser.h"

namespace Platform {

class GtkDesktopFileChooser : public FileChooser {
public:
    bool Choose(const FileChooserRequest& request, FileChoice& choice) override;

    // Tests: the dialog while Choose runs (a GtkWidget*), else null.
    static void* GetOpenDialogForTests();
};

} // namespace Platform
