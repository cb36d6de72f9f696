/*
 * Swaps the cursor of one chosen window for the wait cursor and keeps the old handle until the
 * scope ends.
 */
#include "TQFramework/ControlBase/Window/AutoWaitCursor.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"

namespace TQ {

CAutoWaitCursor::CAutoWaitCursor(const WString& statusText) {
    AssertUIThread();
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    if (!app)
        return;
    m_window = app->GetActiveRootWindow();
    if (!m_window && !app->GetRootWindows().empty())
        m_window = app->GetRootWindows().front();
    // A nested scope saves the wait cursor here and puts that back, so the outer scope must end
    // last to bring back the original.
    if (m_window)
        m_previousCursor = m_window->SetCursor(GetAppCursor(WString(UI_CURSOR_WAIT)));
    app->SetStatusText(statusText, true);
    app->PumpNotifications(true);
}

CAutoWaitCursor::~CAutoWaitCursor() {
    if (m_window)
        m_window->SetCursor(m_previousCursor);
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        app->RefreshStatusText(false);
    m_window = nullptr;
}

} // namespace TQ
