/*
 * Keeps one list of host windows, shared by all instances and ordered by latest focus, beside each
 * window's own last reported state. Server events and focus taken ahead of them both pass through
 * Report, which drops repeats and reorders the list. HandOn reads that list to pick a successor.
 */
#include "Platform/Gtk/GtkWindowFocus.h"

#include "Platform/Gtk/GtkHostWindow.h"
#include "Platform/Gtk/X11Handles.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <utility>
#include <vector>

namespace Platform {

namespace {

// How long a focus reported ahead of the server waits for its focus event.
constexpr guint kUnconfirmedFocusMs = 400;

// The program's host windows by when they last got the focus, latest first.
std::vector<GtkHostWindow*>& FocusOrder() {
    static std::vector<GtkHostWindow*> order;
    return order;
}

} // namespace

GtkWindowFocus::GtkWindowFocus(GtkHostWindow& window, std::shared_ptr<const GtkHostWindowHandle> owner,
                               Tell tell)
    : m_window(window), m_owner(std::move(owner)), m_tell(std::move(tell)) {}

GtkWindowFocus::~GtkWindowFocus() {
    // The pending timeout holds a raw pointer to this object, so it must not outlive it.
    if (m_check)
        g_source_remove(m_check);
    std::erase(FocusOrder(), &m_window);
}

void GtkWindowFocus::Report(bool in) {
    if (in == m_reported)
        return;
    m_reported = in;
    if (in) {
        // Erasing first keeps one entry per window: A, B, C becomes C, A, B when C gains the
        // focus. Losing it leaves the order alone.
        std::erase(FocusOrder(), &m_window);
        FocusOrder().insert(FocusOrder().begin(), &m_window);
    }
    m_tell(in);
}

void GtkWindowFocus::OnServerFocus(bool in) {
    if (m_check) {
        g_source_remove(m_check);
        m_check = 0;
    }
    Report(in);
}

void GtkWindowFocus::TakeFromEndedDialog() {
    m_window.Activate();
    Report(true);
    if (m_check)
        g_source_remove(m_check);
    m_check = g_timeout_add(kUnconfirmedFocusMs, &GtkWindowFocus::OnCheck, this);
}

gboolean GtkWindowFocus::OnCheck(gpointer self) {
    auto* focus = static_cast<GtkWindowFocus*>(self);
    // Returning G_SOURCE_REMOVE destroys this source, so its id must not stay behind for a later
    // g_source_remove.
    focus->m_check = 0;
    auto* toplevel = static_cast<GtkWidget*>(focus->m_window.GetNativeWindow());
    if (!X11HasInputFocus(gtk_widget_get_window(toplevel)))
        focus->Report(false);
    return G_SOURCE_REMOVE;
}

void GtkWindowFocus::HandOn() {
    if (!m_window.IsVisible() || !(m_reported || m_window.IsActive()))
        return;
    GtkHostWindow* owner = m_owner ? m_owner->window : nullptr;
    GtkHostWindow* next = owner && owner->IsVisible() ? owner : nullptr;
    // The first match wins, hence the most recent. Unlike the owner, these windows must also be
    // enabled.
    for (GtkHostWindow* other : FocusOrder())
        if (!next && other != &m_window && other->IsVisible() && other->IsEnabled())
            next = other;
    if (next)
        next->TakeFocusFromEndedDialog();
}

} // namespace Platform
