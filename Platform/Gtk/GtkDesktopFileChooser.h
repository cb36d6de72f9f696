// The file chooser on GTK: a GtkFileChooserDialog transient for the given
// parent, run in a loop of the one main context (so the program's windows
// keep painting), with the filters, start folder (the home folder when the
// request names none or a missing one), proposed name and
// overwrite question of the request; a saved name typed without extension
// gets the default one. Owned by the application shell (or a test);
// user-interface thread, after GtkRuntime::Start.
#pragma once

#include "Platform/FileChooser.h"

namespace Platform {

class GtkDesktopFileChooser : public FileChooser {
public:
    bool Choose(const FileChooserRequest& request, std::vector<std::string>& paths) override;

    // Tests: the dialog while Choose runs (a GtkWidget*), else null.
    static void* GetOpenDialogForTests();
};

} // namespace Platform
