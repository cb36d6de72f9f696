// The system's dialog for choosing files to open or a file to save: what the
// framework's file dialog asks (texts in UTF-8) and what the user answered:
// paths as the system's bytes, which need not be UTF-8. The GTK back end
// serves the program; tests use a scripted fake.
// User-interface thread; the call returns when the dialog is closed.
#pragma once

#include "Platform/FileDestination.h"

#include <optional>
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

// What the user answered: the chosen full paths and, for a save, where the
// chosen name led (FileSystem::RecordDestination) when the chooser asked
// whether to replace the file, or when the user chose it where there was no
// question; nothing where the chooser recorded none or it could not be
// recorded (the write then reports why).
struct FileChoice {
    std::vector<std::string> paths;
    std::optional<FileDestination> destination;
};

class FileChooser {
public:
    virtual ~FileChooser() = default;

    // Runs the dialog. True with the choice when the user confirmed; false
    // when cancelled or the dialog failed.
    virtual bool Choose(const FileChooserRequest& request, FileChoice& choice) = 0;
};

} // namespace Platform
