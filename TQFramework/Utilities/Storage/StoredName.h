// The rule for the relative names a skin's stored data holds (image, skin
// and descriptor file names, the items of a workspace): they may come from
// the system the data was made on, where "\" separates folders as "/" does,
// so both separate the parts of such a name. Only for such names, never for
// a path the user chose (there "\" is a character of a name). Stateless; any
// thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace TQ {

class StoredName {
public:
    // Whether c separates the parts of a stored name.
    static constexpr bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }
    // The system path of a stored name: its bytes, each "\" a "/".
    static std::string ToSystemPath(const WString& name);
    // Where the last part of name begins: after its last separator at or
    // past from, else from (name.size() when it ends in a separator).
    static size_t LastPartStart(std::wstring_view name, size_t from = 0);
    // Whether name is a single part that may be joined into a path: it
    // holds no separator and no NUL, and is not "." or "..".
    static bool IsSinglePart(const WString& name);
};

} // namespace TQ
