#include "Platform/Gtk/GtkMessageBoxes.h"

#include "Platform/Gtk/GtkDialogRun.h"
#include "Platform/Gtk/GtkRuntime.h"

#include <gtk/gtk.h>

namespace Platform {

namespace {

GtkWidget* g_openMessageBox = nullptr;

// The first row is also the fallback for a style without a row of its own.
constexpr GtkMessageBoxes::Buttons kMessageBoxButtonTable[] = {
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

} // namespace

void* GtkMessageBoxes::GetOpenBoxForTests() {
    return g_openMessageBox;
}

const GtkMessageBoxes::Buttons& GtkMessageBoxes::ButtonsOf(uint32_t style) {
    for (const Buttons& row : kMessageBoxButtonTable)
        if (row.style == (style & kButtonsMask))
            return row;
    return kMessageBoxButtonTable[0];
}

GtkMessageType GtkMessageBoxes::MessageTypeOf(uint32_t style) {
    for (const MessageBoxIcon& row : kMessageBoxIconTable)
        if (row.style == (style & kIconMask))
            return row.type;
    return GTK_MESSAGE_OTHER;
}

int32_t GtkMessageBoxes::Show(void* parent, const std::string& text, const std::string& caption,
                              uint32_t style) {
    if (!GtkRuntime::IsStarted() || GtkRuntime::IsQuitting())
        return 0;
    const Buttons* buttons = &ButtonsOf(style);
    // A parent that is not a GTK window would make the box fail to appear
    // while the loop below waited for its answer for ever.
    GtkWindow* parentWindow = GtkDialogRun::ParentWindow(parent);
    GtkWidget* box = gtk_message_dialog_new(
        parentWindow, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        MessageTypeOf(style), GTK_BUTTONS_NONE, "%s", text.c_str());
    if (box == nullptr)
        return 0;
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    for (int32_t i = 0; i < buttons->count; ++i)
        gtk_dialog_add_button(GTK_DIALOG(box), buttons->buttons[i].label, buttons->buttons[i].answer);
    gtk_dialog_set_default_response(GTK_DIALOG(box), buttons->buttons[0].answer);
    if (parentWindow == nullptr)
        gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);

    GtkWidget* outer = g_openMessageBox;
    g_openMessageBox = box;
    const int response = GtkDialogRun::Run(box);
    g_openMessageBox = outer;
    gtk_widget_destroy(box);

    if (response > 0)
        return response;
    if (response == GTK_RESPONSE_DELETE_EVENT)
        return buttons->dismissAnswer;
    return 0;
}

} // namespace Platform
