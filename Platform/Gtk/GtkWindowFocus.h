// The keyboard focus of one host window among the program's: whether its
// client was told it has it, the check of a focus taken before the server
// confirmed it, and the hand-off when the window goes while it has it. One
// per GtkHostWindow, owned by it; user-interface thread.
#pragma once

#include <functional>
#include <glib.h>
#include <memory>

namespace Platform {

class GtkHostWindow;
struct GtkHostWindowHandle;

class GtkWindowFocus {
public:
    // Tells the window's client that it got (true) or lost the focus.
    using Tell = std::function<void(bool in)>;

    // owner: the window that gets the focus back first while it lives
    // (null: none).
    GtkWindowFocus(GtkHostWindow& window, std::shared_ptr<const GtkHostWindowHandle> owner, Tell tell);
    ~GtkWindowFocus();
    GtkWindowFocus(const GtkWindowFocus&) = delete;
    GtkWindowFocus& operator=(const GtkWindowFocus&) = delete;

    // The focus as the client was last told: a press on a window without it
    // reports it at once, before the press, and GTK's own focus event that
    // follows is then no news.
    bool IsReported() const { return m_reported; }
    // Tells the client that the window got (in) or lost the keyboard focus,
    // unless the client was told so last.
    void Report(bool in);
    // The server's focus event: its word ends any check that is due.
    void OnServerFocus(bool in);
    // See GtkHostWindow::TakeFocusFromEndedDialog.
    void TakeFromEndedDialog();
    // As on Windows, a window that goes while it has the focus hands it on:
    // to its owner, else to the shown window of the program's that had it
    // before. Asked for while this one still has it, so that the server
    // takes the request; without a window manager nothing else would, and
    // the keys would go to the root window.
    void HandOn();

private:
    static gboolean OnCheck(gpointer self);

    GtkHostWindow& m_window;
    // Not the owner itself: an owner destroyed first reads null here.
    std::shared_ptr<const GtkHostWindowHandle> m_owner;
    Tell m_tell;
    bool m_reported = false;
    // The check that the server gave the focus reported ahead of it (0: none due).
    guint m_check = 0;
};

} // namespace Platform
