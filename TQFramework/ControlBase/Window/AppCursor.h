// The cursor names controls and windows use instead of system cursors, and
// the lookup of the application's cursor for a name. The framework's own
// table gives each name a system cursor (by its Windows number); an
// application may give names cursors of its own or none. Any thread may read
// the names; lookups run on the user-interface thread.
#pragma once

#include "TQFramework/ControlBase/Window/WindowOSServices.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// The names; two names with the same text name the same cursor.
inline constexpr const wchar_t* UI_CURSOR_APP_STARTING = L"UI_CURSOR_APP_STARTING";
inline constexpr const wchar_t* UI_CURSOR_ARROW = L"UI_CURSOR_ARROW";
inline constexpr const wchar_t* UI_CURSOR_CROSS = L"UI_CURSOR_CROSS";
inline constexpr const wchar_t* UI_CURSOR_DROP_COPY = L"UI_CURSOR_DROP_COPY";
inline constexpr const wchar_t* UI_CURSOR_DROP_MOVE = L"UI_CURSOR_DROP_MOVE";
inline constexpr const wchar_t* UI_CURSOR_HAND = L"UI_CURSOR_HAND";
inline constexpr const wchar_t* UI_CURSOR_HELP = L"UI_CURSOR_HELP";
inline constexpr const wchar_t* UI_CURSOR_IBEAM = L"UI_CURSOR_IBEAM";
inline constexpr const wchar_t* UI_CURSOR_MAG = L"UI_CURSOR_MAG";
inline constexpr const wchar_t* UI_CURSOR_MAG_MINUS = L"UI_CURSOR_MAG_MINUS";
inline constexpr const wchar_t* UI_CURSOR_MAG_PLUS = L"UI_CURSOR_MAG_PLUS";
inline constexpr const wchar_t* UI_CURSOR_NO_DROP = L"UI_CURSOR_NO_DROP";
inline constexpr const wchar_t* UI_CURSOR_ROTATE = L"UI_CURSOR_ROTATE";
inline constexpr const wchar_t* UI_CURSOR_SIZE_ALL = L"UI_CURSOR_SIZE_ALL";
inline constexpr const wchar_t* UI_CURSOR_SIZE_NESW = L"UI_CURSOR_SIZE_NESW";
inline constexpr const wchar_t* UI_CURSOR_SIZE_NS = L"UI_CURSOR_SIZE_NS";
inline constexpr const wchar_t* UI_CURSOR_SIZE_NWSE = L"UI_CURSOR_SIZE_NWSE";
inline constexpr const wchar_t* UI_CURSOR_SIZE_WE = L"UI_CURSOR_SIZE_WE";
inline constexpr const wchar_t* UI_CURSOR_SPLIT_H = L"UI_CURSOR_SPLIT_H";
inline constexpr const wchar_t* UI_CURSOR_SPLIT_V = L"UI_CURSOR_SPLIT_V";
inline constexpr const wchar_t* UI_CURSOR_UP_ARROW = L"UI_CURSOR_UP_ARROW";
inline constexpr const wchar_t* UI_CURSOR_WAIT = L"UI_CURSOR_WAIT";
// What a window shows when it is given no cursor.
inline constexpr const wchar_t* UI_CURSOR_DEFAULT = UI_CURSOR_ARROW;

// Windows' system cursor numbers, as the platform layer knows them.
inline constexpr int32_t kSystemCursorArrow = 32512;
inline constexpr int32_t kSystemCursorWait = 32514;

// The system cursor the framework gives a name: the arrow for a name it does
// not know (magnifiers, rotation, splitters and drops included).
int32_t GetSystemCursorOfName(const WString& name);

// The application's cursor for name; null without an application or when the
// application shows none for it (a window then shows the arrow).
CursorHandle GetAppCursor(const WString& name);

} // namespace TQ
