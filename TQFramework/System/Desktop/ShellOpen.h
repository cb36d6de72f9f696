// Opens a document or a web address with the program the desktop associates
// with it (the installed document launcher), without waiting for it. Any
// thread that may use the launcher (the user-interface thread).
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

// S_OK when the opener was started; E_FAIL when it could not be, when no
// launcher is installed, or when target names a local file or folder that
// does not exist (nothing is started then). Web addresses pass unchecked.
HRESULT ShellOpen(const WString& target);

} // namespace TQ
