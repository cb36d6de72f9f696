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
    if (!m_idleId)
        m_idleId = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &IdleSource::OnIdle, this, nullptr);
}

int IdleSource::OnIdle(void* self) {
    auto* source = static_cast<IdleSource*>(self);
    bool again = false;
    GuardedCall("idle handler", [&] { again = source->m_handler(source->m_count++); });
    if (again)
        return G_SOURCE_CONTINUE;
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
