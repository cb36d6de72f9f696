#include "Platform/Gtk/IdleSource.h"

#include "Platform/Gtk/GuardedCall.h"

#include <algorithm>
#include <atomic>
#include <gtk/gtk.h>
#include <thread>
#include <utility>

namespace Platform {

namespace {

// The idle source that runs, read on any thread but used only on the
// user-interface thread, which is the one that made it.
std::atomic<IdleSource*> g_current{nullptr};
std::atomic<std::thread::id> g_uiThread{};
// A request from another thread is on its way to the main loop.
std::atomic<bool> g_passRequested{false};

} // namespace

IdleSource::IdleSource(Handler handler, Pacing pacing)
    : m_handler(std::move(handler)), m_pacing(std::move(pacing)) {
    gdk_event_handler_set(&IdleSource::OnEvent, this, nullptr);
    g_uiThread.store(std::this_thread::get_id());
    g_current.store(this);
    RestartIdlePeriod();
}

IdleSource::~IdleSource() {
    IdleSource* self = this;
    g_current.compare_exchange_strong(self, nullptr);
    // GTK's own handler, as gtk_init installed it.
    gdk_event_handler_set([](GdkEvent* event, gpointer) { gtk_main_do_event(event); }, nullptr, nullptr);
    if (m_wakeUpId)
        g_source_remove(m_wakeUpId);
    if (m_idleId)
        g_source_remove(m_idleId);
}

void IdleSource::RestartIdlePeriod() {
    m_count = 0;
    // The new period sees whatever was requested; its own end decides on
    // the wake-up again.
    m_passRequested = false;
    if (m_wakeUpId) {
        g_source_remove(m_wakeUpId);
        m_wakeUpId = 0;
    }
    m_wakeUpForRequest = false;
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

void IdleSource::RequestPass() {
    if (!g_current.load())
        return;
    if (std::this_thread::get_id() == g_uiThread.load()) {
        IdleSource* source = g_current.load();
        // A running period takes the work in its next passes; when it ends
        // before that, its end arms the wake-up.
        if (source->m_idleId)
            source->m_passRequested = true;
        else
            source->RestartIdlePeriod();
        return;
    }
    if (g_passRequested.exchange(true))
        return;
    // A source on the default context, which wakes the main loop.
    // (g_main_context_invoke would run the request on the calling thread
    // whenever the user-interface thread is not inside the loop just then.)
    g_idle_add_full(G_PRIORITY_DEFAULT, &IdleSource::OnPassRequested, nullptr, nullptr);
}

bool IdleSource::IsWorkWaiting() {
    if (g_passRequested.load())
        return true;
    const IdleSource* source = g_current.load();
    return source && (source->m_idleId != 0 || (source->m_wakeUpId != 0 && source->m_wakeUpForRequest));
}

int IdleSource::OnPassRequested(void*) {
    // Cleared first: what is handed over from here on asks again.
    g_passRequested.store(false);
    if (IdleSource* source = g_current.load())
        source->RestartIdlePeriod();
    return G_SOURCE_REMOVE;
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
    if (source->m_idleId == id) {
        source->m_idleId = 0;
        source->EndIdlePeriod();
    }
    return G_SOURCE_REMOVE;
}

void IdleSource::EndIdlePeriod() {
    const bool requested = std::exchange(m_passRequested, false);
    int32_t delay = requested ? 0 : -1;
    if (delay < 0 && m_pacing)
        GuardedCall("idle pacing", [&] { delay = m_pacing(); });
    // Work left by the period (entries posted during its last pass, a
    // running motion) waits the wake-up interval: no less, so that work
    // that renews itself does not keep the processor busy.
    if (delay >= 0 && !m_wakeUpId) {
        m_wakeUpId = g_timeout_add(std::max(static_cast<uint32_t>(delay), kWakeUpIntervalMs),
                                   &IdleSource::OnWakeUp, this);
        m_wakeUpForRequest = requested;
    }
}

int IdleSource::OnWakeUp(void* self) {
    auto* source = static_cast<IdleSource*>(self);
    source->m_wakeUpId = 0;
    source->m_wakeUpForRequest = false;
    source->RestartIdlePeriod();
    return G_SOURCE_REMOVE;
}

void IdleSource::OnEvent(GdkEvent* event, void* self) {
    static_cast<IdleSource*>(self)->RestartIdlePeriod();
    gtk_main_do_event(event);
}

} // namespace Platform
