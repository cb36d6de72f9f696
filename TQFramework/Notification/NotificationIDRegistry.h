// The process-wide registry of notification names. Interning a name gives its
// id: the address of the registry's own copy of the characters, so ids compare
// by address and stay valid for the whole process. Any thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// An interned notification name; null means "no id".
using NotificationID = const wchar_t*;

// The id of a name (added to the registry when new); null for a null or empty
// name. Passing an id back in gives the same id without comparing texts.
// Different texts, case included, give different ids.
NotificationID InternNotificationID(const wchar_t* text);

// The registry's text of an id, or the empty string for an address that is
// not an id.
StringT<wchar_t, char> GetNotificationName(NotificationID id);

// The number of names interned so far.
int32_t GetNotificationIDCount();

} // namespace TQ
