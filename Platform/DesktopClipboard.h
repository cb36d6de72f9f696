// The system clipboard as the framework's clipboard service needs it: text
// in and out as UTF-8, a marker that says "an object of this process", a
// sequence number that changes whenever the clipboard gets a new owner, and a
// call when this process stops owning it. The GTK back end serves the
// program; tests use a scripted fake. User-interface thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Platform {

class DesktopClipboard {
public:
    virtual ~DesktopClipboard() = default;

    // Changes whenever the clipboard's content changes hands (our own writes
    // included); equal numbers mean nothing changed in between.
    virtual uint32_t GetSequenceNumber() = 0;
    // Whether the clipboard holds text (of any program).
    virtual bool HasText() = 0;
    // Whether the clipboard holds this process's object marker.
    virtual bool HasObjectMarker() = 0;
    // The most text a read takes (no text box of the program holds as much).
    static constexpr size_t kMaxTextBytes = size_t{16} * 1024 * 1024;

    // The clipboard's text; false when there is none or it cannot be read,
    // and (with one debug line) when it is longer than kMaxTextBytes.
    virtual bool ReadText(std::string& utf8) = 0;
    // Takes the clipboard with text; false when the system refused.
    virtual bool WriteText(const std::string& utf8) = 0;
    // Takes the clipboard with the object marker alone; false when refused.
    virtual bool WriteObjectMarker() = 0;
    // Called (on the user-interface thread) whenever the content this process
    // placed is dropped: another program took the clipboard, or this process
    // replaced it. Null: no call.
    virtual void SetReleasedHandler(std::function<void()> handler) = 0;
};

} // namespace Platform
