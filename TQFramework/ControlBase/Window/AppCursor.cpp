/*
 * Resolves cursor names in two separate ways: a scan of a fixed table gives a system cursor
 * number, and a request to the current application gives a cursor handle. Neither lookup falls
 * back on the other.
 */
#include "TQFramework/ControlBase/Window/AppCursor.h"

#include "TQFramework/Application/FrameworkApp.h"

#include <cwchar>

namespace TQ {

namespace {

constexpr struct {
    const wchar_t* name;
    int32_t systemCursor;
} kFrameworkCursors[] = {
    {UI_CURSOR_ARROW, kSystemCursorArrow},
    {UI_CURSOR_IBEAM, 32513},
    {UI_CURSOR_WAIT, kSystemCursorWait},
    {UI_CURSOR_CROSS, 32515},
    {UI_CURSOR_UP_ARROW, 32516},
    {UI_CURSOR_SIZE_ALL, 32646},
    {UI_CURSOR_SIZE_NWSE, 32642},
    {UI_CURSOR_SIZE_NESW, 32643},
    {UI_CURSOR_SIZE_WE, 32644},
    {UI_CURSOR_SIZE_NS, 32645},
    {UI_CURSOR_NO_DROP, 32648},
    {UI_CURSOR_HAND, 32649},
    {UI_CURSOR_APP_STARTING, 32650},
    {UI_CURSOR_HELP, 32651},
};

} // namespace

int32_t GetSystemCursorOfName(const WString& name) {
    for (const auto& entry : kFrameworkCursors) {
        // Compares the text, not the pointers, so a name built at run time still matches its row.
        if (std::wcscmp(entry.name, name.GetString()) == 0)
            return entry.systemCursor;
    }
    return kSystemCursorArrow;
}

CursorHandle GetAppCursor(const WString& name) {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetCursorByName(name) : nullptr;
}

} // namespace TQ
