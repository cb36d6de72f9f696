/*
 * Joins place and message into one line and hands it to a process-wide sink held in an atomic
 * pointer, or to the debug output when none is set.
 */
#include "TQFramework/Notification/NotificationLog.h"

#include "TQFramework/System/DebugOutput.h"

#include <atomic>
#include <string>
#include <string_view>

namespace TQ {

namespace {

std::atomic<NotificationLogSink> g_sink{nullptr};

void WriteToDebugOutput(const char* line) {
    DebugLog(std::string_view(line));
}

} // namespace

void SetNotificationLogSink(NotificationLogSink sink) {
    g_sink.store(sink);
}

void LogNotificationFault(const char* where, const char* what) {
    std::string line(where ? where : "");
    line += " : ";
    line += what ? what : "";
    // Loaded once, so the test and the call see the same pointer even if another thread changes
    // the sink.
    NotificationLogSink sink = g_sink.load();
    (sink ? sink : &WriteToDebugOutput)(line.c_str());
}

void LogCurrentNotificationException(const char* where) noexcept {
    try {
        try {
            // Rethrowing recovers the exception's type.
            throw;
        } catch (const std::exception& e) {
            LogNotificationFault(where, e.what());
        } catch (...) {
            LogNotificationFault(where, "unknown exception");
        }
    } catch (...) {
        // Logging itself failed (out of memory); nothing more can be done here.
    }
}

} // namespace TQ
