#include "Platform/Gtk/IdleSource.h"

#include "Platform/Gtk/GuardedCall.h"

#include <gtk/gtk.h>
#include <utility>

namespace Platform {

IdleSource::IdleSource(Handler handler) : m_handler(std::move(handler)) {
    gdk_event_handler_set(&IdleSource::OnEvent, this, nullptr);
    m_wakeUpId = g_timeout_add(kWakeUpIntervalMs, &IdleSource::OnWakeUp, this);
    RestartIdlePeriod();
}

IdleSource::~IdleSource() {
    // GTK's own handler, as gtk_init installed it.
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
    if (m_wakeUpId)
        g_source_remove(m_wakeUpId);
    if (m_idleId)
        g_source_remove(m_idleId);
}

void IdleSource::RestartIdlePeriod() {
    m_count = 0;
    // Below drawing (which runs at G_PRIORITY_HIGH_IDLE + 10), as a Windows
    // program idles only when no paint is waiting.
    if (m_idleId)
        return;
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT_IDLE);
    g_source_set_callback(source, &IdleSource::OnIdle, this, nullptr);
    // A handler may run a modal loop (a dialog opened by a notification):
    // the idle passes must go on inside it, or the dialog's own input and
    // its end are never dispatched. GLib does not dispatch a source again
    // while its callback runs unless it may recurse.
    g_source_set_can_recurse(source, TRUE);
    m_idleId = g_source_attach(source, nullptr);
    g_source_unref(source);
}

int IdleSource::OnIdle(void* self) {
    auto* source = static_cast<IdleSource*>(self);
    const unsigned id = g_source_get_id(g_main_current_source());
    bool again = false;
    GuardedCall("idle handler", [&] { again = source->m_handler(source->m_count++); });
    // A modal loop run by the handler may have ended this idle period and
    // started another on a new source: only the current one goes on, and
    // only this source's own end forgets it.
    if (again && source->m_idleId == id)
        return G_SOURCE_CONTINUE;
    if (source->m_idleId == id)
        source->m_idleId = 0;
    return G_SOURCE_REMOVE;
}

int IdleSource::OnWakeUp(void* self) {
    // The wake-up counts as an event, as a timer message does for a Windows
    // message loop: work posted from other threads is picked up within it.
    static_cast<IdleSource*>(self)->RestartIdlePeriod();
    return G_SOURCE_CONTINUE;
}

void IdleSource::OnEvent(GdkEvent* event, void* self) {
    static_cast<IdleSource*>(self)->RestartIdlePeriod();
    gtk_main_do_event(event);
}

} // namespace Platform
