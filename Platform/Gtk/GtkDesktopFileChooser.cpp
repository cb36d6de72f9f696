#include "Platform/Gtk/GtkDesktopFileChooser.h"

#include "Platform/FileSystem.h"
#include "Platform/Gtk/GtkDialogRun.h"
#include "Platform/Gtk/GtkMessageBoxes.h"
#include "Platform/Gtk/GtkRuntime.h"

#include <gtk/gtk.h>
#include <optional>
#include <string>

namespace Platform {

namespace {

GtkWidget* g_openFileChooser = nullptr;

// Whether the name after the last "/" has an extension.
bool FileNameHasExtension(const std::string& path) {
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot != std::string::npos && dot > 0;
}

// The path a chosen one is saved under: with the default extension when it
// was typed without one.
std::string FinalPathOf(const FileChooserRequest& request, std::string path) {
    if (request.save && !request.defaultExtension.empty() && !FileNameHasExtension(path))
        path += "." + request.defaultExtension;
    return path;
}

// Saving: whether the user lets the chosen file be written, asking first when
// the file it ends up as exists. The question is ours, not the chooser's,
// because the chooser would ask about the name as typed, before the default
// extension is added. Where the name leads is recorded as the question is
// asked (or as the user chooses, when there is none): the file the user
// agrees to replace is the one written, whatever is put under its name
// while the question is open.
bool SaveMayReplace(GtkWidget* dialog, const FileChooserRequest& request,
                    std::optional<FileDestination>& destination) {
    destination.reset();
    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
    if (chosen == nullptr)
        return true;
    const std::string path = FinalPathOf(request, chosen);
    g_free(chosen);
    destination = FileSystem::RecordDestination(path);
    if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS))
        return true;
    gchar* name = g_filename_display_basename(path.c_str());
    const std::string question =
        std::string("A file named \u201c") + name + "\u201d already exists. Do you want to replace it?";
    g_free(name);
    GtkMessageBoxes boxes;
    return boxes.Show(dialog, question, request.title.empty() ? "Save" : request.title,
                      MessageBoxes::kYesNo | MessageBoxes::kIconWarning) == MessageBoxes::kAnswerYes;
}

} // namespace

void* GtkDesktopFileChooser::GetOpenDialogForTests() {
    return g_openFileChooser;
}

bool GtkDesktopFileChooser::Choose(const FileChooserRequest& request, FileChoice& choice) {
    if (!GtkRuntime::IsStarted() || GtkRuntime::IsQuitting() || g_openFileChooser != nullptr)
        return false;
    GtkWindow* parent = GtkDialogRun::ParentWindow(request.parentWindow);
    const GtkFileChooserAction action =
        request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        request.title.empty() ? nullptr : request.title.c_str(), parent, action, "_Cancel",
        GTK_RESPONSE_CANCEL, request.save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    gtk_file_chooser_set_select_multiple(chooser, request.multiple && !request.save ? TRUE : FALSE);
    if (request.save) {
        // The answer is checked against the final name instead (SaveMayReplace).
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
        if (!request.proposedName.empty())
            gtk_file_chooser_set_current_name(chooser, request.proposedName.c_str());
    }
    // Without a folder of its own the chooser would start in its list of
    // recent files, which shows none of the program's files: the home folder
    // is the better start.
    const bool folderExists =
        !request.folder.empty() && g_file_test(request.folder.c_str(), G_FILE_TEST_IS_DIR);
    gtk_file_chooser_set_current_folder(chooser, folderExists ? request.folder.c_str() : g_get_home_dir());
    for (const auto& [name, patterns] : request.filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, name.c_str());
        for (const std::string& pattern : patterns)
            gtk_file_filter_add_pattern(filter, pattern.c_str());
        gtk_file_chooser_add_filter(chooser, filter); // the chooser takes the floating reference
    }

    g_openFileChooser = dialog;
    // Refusing to replace keeps the chooser open for another name.
    std::optional<FileDestination> destination;
    const int response = GtkDialogRun::Run(dialog, [&](int answer) {
        return answer != GTK_RESPONSE_ACCEPT || !request.save || SaveMayReplace(dialog, request, destination);
    });
    g_openFileChooser = nullptr;

    bool chosen = false;
    if (response == GTK_RESPONSE_ACCEPT) {
        choice.paths.clear();
        GSList* files = gtk_file_chooser_get_filenames(chooser);
        for (GSList* item = files; item != nullptr; item = item->next) {
            choice.paths.push_back(FinalPathOf(request, static_cast<const char*>(item->data)));
        }
        g_slist_free_full(files, g_free);
        choice.destination = request.save ? destination : std::nullopt;
        chosen = !choice.paths.empty();
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

} // namespace Platform
