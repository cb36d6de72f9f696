// The system's dialog for choosing files to open or a file to save: what the
// framework's file dialog asks (texts in UTF-8) and what the user answered:
// paths as the system's bytes, which need not be UTF-8. The GTK back end
// serves the program; tests use a scripted fake.
// User-interface thread; the call returns when the dialog is closed.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Platform {

struct FileChooserRequest {
    bool save = false;
    bool multiple = false;
    // Parent of the dialog (the native window of the active root window), or null.
    void* parentWindow = nullptr;
    std::string title;
    // The folder it starts in (the system's bytes); empty for the system's choice.
    std::string folder;
    // Save: the proposed name.
    std::string proposedName;
    // Save: the extension added to a name typed without one ("" for none).
    std::string defaultExtension;
    // Display text and ";"-separated patterns of each filter, in order.
    std::vector<std::pair<std::string, std::vector<std::string>>> filters;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // Runs the dialog. True with the chosen full paths when the user
    // confirmed; false when cancelled or the dialog failed.
    virtual bool Choose(const FileChooserRequest& request, std::vector<std::string>& paths) = 0;
};

} // namespace Platform
