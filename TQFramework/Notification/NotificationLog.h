// Where the notification system reports faults it caught and did not pass on,
// such as a receiver that threw during a pump. Lines go to the debug output
// unless a sink is set (tests capture them). Any thread.
#pragma once

namespace TQ {

// Receives one finished line of text, without a line break.
using NotificationLogSink = void (*)(const char* line);

// Sets the sink for later lines; null goes back to the debug output.
void SetNotificationLogSink(NotificationLogSink sink);

// Logs "where : what" through the current sink.
void LogNotificationFault(const char* where, const char* what);

// Logs the exception that is being handled (call it inside a catch block).
void LogCurrentNotificationException(const char* where) noexcept;

} // namespace TQ
