#include "Platform/Gtk/GtkMessageBoxes.h"

#include "Platform/Gtk/GtkDialogRun.h"
#include "Platform/Gtk/GtkRuntime.h"

#include <algorithm>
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

// Room the box takes beside its text: title bar, icon margins, the button
// row and the borders, with some to spare for a large font.
constexpr int kRoomBesideTheText = 220;

// The work area of the monitor the box shows on: its parent's, else the
// primary one (where a box without a parent is centred).
GdkRectangle WorkAreaFor(GtkWindow* parent) {
    GdkRectangle area{0, 0, 0, 0};
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr)
        return area;
    GdkMonitor* monitor = nullptr;
    if (parent != nullptr && gtk_widget_get_window(GTK_WIDGET(parent)) != nullptr)
        monitor = gdk_display_get_monitor_at_window(display, gtk_widget_get_window(GTK_WIDGET(parent)));
    if (monitor == nullptr)
        monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr)
        monitor = gdk_display_get_monitor(display, 0);
    if (monitor != nullptr)
        gdk_monitor_get_workarea(monitor, &area);
    return area;
}

// Puts the box's text in a scrolled window no taller than the work area
// leaves beside the rest of the box: a long text (a list of paths) scrolls
// and the buttons stay on the screen. A text that fits shows as before.
void FitTextToWorkArea(GtkWidget* box, GtkWindow* parent) {
    GtkWidget* area = gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(box));
    GList* children = gtk_container_get_children(GTK_CONTAINER(area));
    GtkWidget* text = children != nullptr ? GTK_WIDGET(children->data) : nullptr;
    g_list_free(children);
    if (text == nullptr || !GTK_IS_LABEL(text))
        return;
    const GdkRectangle workArea = WorkAreaFor(parent);
    const int room = workArea.height - kRoomBesideTheText;
    // A long path has no space to break at.
    gtk_label_set_line_wrap_mode(GTK_LABEL(text), PANGO_WRAP_WORD_CHAR);
    GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_propagate_natural_height(GTK_SCROLLED_WINDOW(scrolled), TRUE);
    gtk_scrolled_window_set_max_content_height(GTK_SCROLLED_WINDOW(scrolled), std::max(room, 100));
    g_object_ref(text);
    gtk_container_remove(GTK_CONTAINER(area), text);
    gtk_container_add(GTK_CONTAINER(scrolled), text);
    g_object_unref(text);
    gtk_box_pack_start(GTK_BOX(area), scrolled, TRUE, TRUE, 0);
    gtk_box_reorder_child(GTK_BOX(area), scrolled, 0);
    gtk_widget_show_all(scrolled);
}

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
    FitTextToWorkArea(box, parentWindow);
    // Both keep the box within the monitor's work area.
    gtk_window_set_position(GTK_WINDOW(box),
                            parentWindow == nullptr ? GTK_WIN_POS_CENTER : GTK_WIN_POS_CENTER_ON_PARENT);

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
