// A scope that shows the wait cursor and a status text while a long
// operation runs: on the active root window (the main window when none is
// active), restored when the scope ends; scopes nest. Made and ended on the
// user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class LRootWindow;

class CAutoWaitCursor {
public:
    // Sets the wait cursor, shows statusText at once and runs one pass of the
    // application's pump so both show before the work starts.
    explicit CAutoWaitCursor(const WString& statusText);
    // The cursor shown before comes back, and the status bar's own text.
    ~CAutoWaitCursor();
    CAutoWaitCursor(const CAutoWaitCursor&) = delete;
    CAutoWaitCursor& operator=(const CAutoWaitCursor&) = delete;

    // The window whose cursor the scope changed (null without a window).
    const RCPtr<LRootWindow>& GetWindow() const { return m_window; }

private:
    CursorHandle m_previousCursor = nullptr;
    RCPtr<LRootWindow> m_window;
};

} // namespace TQ
