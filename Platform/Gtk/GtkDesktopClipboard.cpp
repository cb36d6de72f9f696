#include "Platform/Gtk/GtkDesktopClipboard.h"

#include "Platform/Console.h"
#include "Platform/Gtk/GuardedCall.h"

#include <cstring>
#include <gtk/gtk.h>
#include <string>
#include <unistd.h>

namespace Platform {

namespace {

// Target info numbers of what we offer.
constexpr guint kClipboardTextInfo = 1;
constexpr guint kClipboardMarkerInfo = 2;

} // namespace

struct GtkDesktopClipboardCallbacks {
    static void OwnerChange(GtkClipboard*, GdkEvent* event, gpointer self) {
        // The new owner is one of our windows when GDK knows it as more than a
        // foreign window.
        GdkWindow* owner = event != nullptr ? event->owner_change.owner : nullptr;
        const bool ours = owner != nullptr && gdk_window_get_window_type(owner) != GDK_WINDOW_FOREIGN;
        static_cast<GtkDesktopClipboard*>(self)->HandleOwnerChange(ours);
    }
    static void Get(GtkClipboard*, GtkSelectionData* data, guint info, gpointer self) {
        static_cast<GtkDesktopClipboard*>(self)->HandleGet(data, info);
    }
    static void Clear(GtkClipboard*, gpointer self) {
        static_cast<GtkDesktopClipboard*>(self)->HandleClear();
    }
};

GtkDesktopClipboard::GtkDesktopClipboard(size_t maxTextBytes)
    : m_maxTextBytes(maxTextBytes), m_clipboard(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD)),
      m_markerTarget("application/x-corda-one-object-" + std::to_string(static_cast<long>(getpid()))) {
    m_ownerChangeHandler = g_signal_connect(m_clipboard, "owner-change",
                                            G_CALLBACK(&GtkDesktopClipboardCallbacks::OwnerChange), this);
}

GtkDesktopClipboard::~GtkDesktopClipboard() {
    g_signal_handler_disconnect(m_clipboard, m_ownerChangeHandler);
    m_released = nullptr;
    if (m_owned) {
        // Our data must not outlive us; what we offered goes with us.
        gtk_clipboard_clear(m_clipboard);
        m_owned = false;
    }
}

void GtkDesktopClipboard::HandleOwnerChange(bool toThisProcess) {
    // Our own writes raised the counter already.
    if (!toThisProcess)
        ++m_sequence;
}

void GtkDesktopClipboard::HandleGet(void* selectionData, unsigned info) {
    // The marker carries no data: the object stays in this process.
    if (info == kClipboardTextInfo)
        gtk_selection_data_set_text(static_cast<GtkSelectionData*>(selectionData), m_text.c_str(),
                                    static_cast<gint>(m_text.size()));
}

void GtkDesktopClipboard::HandleClear() {
    // Dropped for another owner: the content changed hands even if the
    // owner-change report is still on its way.
    if (!m_taking)
        ++m_sequence;
    m_owned = false;
    m_offersMarker = false;
    m_text.clear();
    if (!m_released)
        return;
    GuardedCall("clipboard release handler", m_released);
}

bool GtkDesktopClipboard::Take(bool marker) {
    GtkTargetList* list = gtk_target_list_new(nullptr, 0);
    if (marker)
        gtk_target_list_add(list, gdk_atom_intern(m_markerTarget.c_str(), FALSE), 0, kClipboardMarkerInfo);
    else
        gtk_target_list_add_text_targets(list, kClipboardTextInfo);
    gint count = 0;
    GtkTargetEntry* targets = gtk_target_table_new_from_list(list, &count);
    // Replacing our own content clears it first (OnClear runs in this call).
    const std::string text = m_text;
    m_taking = true;
    const gboolean taken = gtk_clipboard_set_with_data(m_clipboard, targets, static_cast<guint>(count),
                                                       &GtkDesktopClipboardCallbacks::Get,
                                                       &GtkDesktopClipboardCallbacks::Clear, this);
    m_taking = false;
    gtk_target_table_free(targets, count);
    gtk_target_list_unref(list);
    m_text = text;
    if (!taken)
        return false;
    m_owned = true;
    m_offersMarker = marker;
    if (marker)
        m_text.clear();
    ++m_sequence;
    // A clipboard manager may keep text after we exit; an object cannot outlive us.
    if (!marker)
        gtk_clipboard_set_can_store(m_clipboard, nullptr, 0);
    return true;
}

bool GtkDesktopClipboard::WriteText(const std::string& utf8) {
    m_text = utf8;
    return Take(false);
}

bool GtkDesktopClipboard::WriteObjectMarker() {
    m_text.clear();
    return Take(true);
}

bool GtkDesktopClipboard::HasText() {
    if (m_owned)
        return !m_offersMarker;
    return gtk_clipboard_wait_is_text_available(m_clipboard) != FALSE;
}

bool GtkDesktopClipboard::ReadText(std::string& utf8) {
    if (m_owned) {
        if (m_offersMarker || !WithinTextLimit(m_text.size()))
            return false;
        utf8 = m_text;
        return true;
    }
    // UTF-8 first, as GTK's own text read asks for it, but with the length
    // looked at before anything is converted or copied.
    gchar* text = nullptr;
    if (GtkSelectionData* data =
            gtk_clipboard_wait_for_contents(m_clipboard, gdk_atom_intern_static_string("UTF8_STRING"))) {
        const gint length = gtk_selection_data_get_length(data);
        if (length > 0 && !WithinTextLimit(static_cast<size_t>(length))) {
            gtk_selection_data_free(data);
            return false;
        }
        text = reinterpret_cast<gchar*>(gtk_selection_data_get_text(data));
        gtk_selection_data_free(data);
    }
    // An owner that offers only older text forms.
    if (text == nullptr)
        text = gtk_clipboard_wait_for_text(m_clipboard);
    if (text == nullptr)
        return false;
    const bool within = WithinTextLimit(std::strlen(text));
    if (within)
        utf8 = text;
    g_free(text);
    return within;
}

bool GtkDesktopClipboard::WithinTextLimit(size_t bytes) const {
    if (bytes <= m_maxTextBytes)
        return true;
    Console::DebugLine("clipboard text of " + std::to_string(bytes) + " bytes not read: over the " +
                       std::to_string(m_maxTextBytes) + " a paste takes");
    return false;
}

} // namespace Platform
