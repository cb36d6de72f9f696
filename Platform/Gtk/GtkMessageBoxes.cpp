#include "Platform/Gtk/GtkMessageBoxes.h"

#include "Platform/Gtk/GtkRuntime.h"

#include <gtk/gtk.h>

namespace Platform {

namespace {

GtkWidget* g_openMessageBox = nullptr;

struct MessageBoxButton {
    const char* label;
    int32_t answer;
};

// The buttons of each style, the default (Enter) one first.
struct MessageBoxButtons {
    uint32_t style;
    MessageBoxButton buttons[3];
    int32_t count;
    // What closing the box by its frame or Escape answers.
    int32_t dismissAnswer;
};

constexpr MessageBoxButtons kMessageBoxButtonTable[] = {
    {MessageBoxes::kOk, {{"_OK", MessageBoxes::kAnswerOk}}, 1, MessageBoxes::kAnswerOk},
    {MessageBoxes::kOkCancel,
     {{"_OK", MessageBoxes::kAnswerOk}, {"_Cancel", MessageBoxes::kAnswerCancel}},
     2,
     MessageBoxes::kAnswerCancel},
    {MessageBoxes::kYesNoCancel,
     {{"_Yes", MessageBoxes::kAnswerYes},
      {"_No", MessageBoxes::kAnswerNo},
      {"_Cancel", MessageBoxes::kAnswerCancel}},
     3,
     MessageBoxes::kAnswerCancel},
    {MessageBoxes::kYesNo,
     {{"_Yes", MessageBoxes::kAnswerYes}, {"_No", MessageBoxes::kAnswerNo}},
     2,
     MessageBoxes::kAnswerNo},
};

struct MessageBoxIcon {
    uint32_t style;
    GtkMessageType type;
};

constexpr MessageBoxIcon kMessageBoxIconTable[] = {
    {MessageBoxes::kIconError, GTK_MESSAGE_ERROR},
    {MessageBoxes::kIconQuestion, GTK_MESSAGE_QUESTION},
    {MessageBoxes::kIconWarning, GTK_MESSAGE_WARNING},
    {MessageBoxes::kIconInformation, GTK_MESSAGE_INFO},
};

struct MessageBoxRun {
    GMainLoop* loop = nullptr;
    gint response = GTK_RESPONSE_NONE;
};

void OnMessageBoxResponse(GtkDialog*, gint response, gpointer data) {
    auto* run = static_cast<MessageBoxRun*>(data);
    run->response = response;
    g_main_loop_quit(run->loop);
}

// Closing by the frame or Escape answers through "response"; the dialog
// stays for its owner to destroy.
gboolean KeepBoxOnDelete(GtkWidget*, GdkEvent*, gpointer) {
    return TRUE;
}

} // namespace

void* GtkMessageBoxes::GetOpenBoxForTests() {
    return g_openMessageBox;
}

int32_t GtkMessageBoxes::Show(void* parent, const std::string& text, const std::string& caption,
                              uint32_t style) {
    if (!GtkRuntime::IsStarted() || GtkRuntime::IsQuitting())
        return 0;
    const MessageBoxButtons* buttons = &kMessageBoxButtonTable[0];
    for (const MessageBoxButtons& row : kMessageBoxButtonTable)
        if (row.style == (style & kButtonsMask))
            buttons = &row;
    GtkMessageType type = GTK_MESSAGE_OTHER;
    for (const MessageBoxIcon& row : kMessageBoxIconTable)
        if (row.style == (style & kIconMask))
            type = row.type;

    GtkWidget* box =
        gtk_message_dialog_new(parent != nullptr ? GTK_WINDOW(parent) : nullptr,
                               static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                               type, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    for (int32_t i = 0; i < buttons->count; ++i)
        gtk_dialog_add_button(GTK_DIALOG(box), buttons->buttons[i].label, buttons->buttons[i].answer);
    gtk_dialog_set_default_response(GTK_DIALOG(box), buttons->buttons[0].answer);
    if (parent == nullptr)
        gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);

    MessageBoxRun run;
    run.loop = g_main_loop_new(nullptr, FALSE);
    const gulong handler = g_signal_connect(box, "response", G_CALLBACK(&OnMessageBoxResponse), &run);
    const gulong keeper = g_signal_connect(box, "delete-event", G_CALLBACK(&KeepBoxOnDelete), nullptr);
    GtkWidget* outer = g_openMessageBox;
    g_openMessageBox = box;
    gtk_widget_show(box);
    gtk_window_present(GTK_WINDOW(box));
    GtkRuntime::RunNested(run.loop);
    g_openMessageBox = outer;
    g_signal_handler_disconnect(box, handler);
    g_signal_handler_disconnect(box, keeper);
    g_main_loop_unref(run.loop);
    gtk_widget_destroy(box);

    if (run.response > 0)
        return run.response;
    if (run.response == GTK_RESPONSE_DELETE_EVENT)
        return buttons->dismissAnswer;
    return 0;
}

} // namespace Platform
