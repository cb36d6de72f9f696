// The CLIPBOARD selection through GTK: text offered as UTF-8 text targets, the
// object marker as a target whose name is private to this process (offered
// with no data), the sequence number a counter raised when another program
// takes or empties the clipboard (GTK's owner-change, or our content being
// dropped) and at each of our own writes.
// Owned by the application shell (or a test); user-interface thread, after
// GtkRuntime::Start.
#pragma once

#include "Platform/DesktopClipboard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

struct _GtkClipboard;

namespace Platform {

class GtkDesktopClipboard : public DesktopClipboard {
public:
    // maxTextBytes: the most text ReadText takes (tests make it small).
    explicit GtkDesktopClipboard(size_t maxTextBytes = kMaxTextBytes);
    ~GtkDesktopClipboard() override;
    GtkDesktopClipboard(const GtkDesktopClipboard&) = delete;
    GtkDesktopClipboard& operator=(const GtkDesktopClipboard&) = delete;

    uint32_t GetSequenceNumber() override { return m_sequence; }
    bool HasText() override;
    bool HasObjectMarker() override { return m_owned && m_offersMarker; }
    bool ReadText(std::string& utf8) override;
    bool WriteText(const std::string& utf8) override;
    bool WriteObjectMarker() override;
    void SetReleasedHandler(std::function<void()> handler) override { m_released = std::move(handler); }

    // The marker's target name (unique to this process).
    const std::string& GetMarkerTarget() const { return m_markerTarget; }

private:
    // GTK's signal and selection callbacks (in the source file) call these.
    friend struct GtkDesktopClipboardCallbacks;
    void HandleOwnerChange(bool toThisProcess);
    void HandleGet(void* selectionData, unsigned info);
    void HandleClear();
    bool Take(bool marker);
    // Whether text of that length may be read; if not, says so in one debug line.
    bool WithinTextLimit(size_t bytes) const;

    size_t m_maxTextBytes;
    _GtkClipboard* m_clipboard = nullptr;
    unsigned long m_ownerChangeHandler = 0;
    std::string m_markerTarget;
    std::string m_text;
    bool m_owned = false;
    bool m_taking = false; // inside our own write
    bool m_offersMarker = false;
    uint32_t m_sequence = 1;
    std::function<void()> m_released;
};

} // namespace Platform
