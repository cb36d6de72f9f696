// The generated header "StringTables.h" of a skinned application: one
// constant per string id of the application's string tables, named "SID_"
// and the id with every "." made "_", whose value is the id itself. The file
// is rewritten only when its text changes, and then replaced whole and
// atomically. An id that would not make a C++ identifier (a menu
// separator's "CONTEXT_MENU0.02.-") is left out, so the header always
// compiles and the application still saves. Stateless; user-interface thread.
#pragma once

#include "Platform/FileSystem.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <optional>
#include <string>

namespace TQ {

class LApplicationDescriptor;

namespace StringTableHeader {

inline constexpr wchar_t kFileName[] = L"StringTables.h";

// The identifier part of an id (UTF-8): every "." becomes "_".
std::string MakeStringIdName(const std::string& id);
// Whether text is made of the ASCII letters, the digits and "_" only: an
// id whose MakeStringIdName is such a text becomes an identifier of the
// header (an empty text passes; callers refuse empty ids themselves).
bool IsIdentifierText(const std::string& text);
// The header's text for ids (sorted, each once): the banner, the include
// guard, the StringID type and one line per id with the identifiers padded
// to the longest id, every line ending in a line feed. Nothing (and the id
// in *refused) when an id does not become an identifier of letters, digits
// and "_" only.
std::optional<std::string> BuildText(const StringArray& ids, WString* refused = nullptr);
// What Write would write for application into folder, nothing written: S_OK
// with the header's text in text when the file must be written, S_FALSE
// when it already holds that text (up to its first zero byte), E_FAIL
// (logged) for a null application, no folder, or an old file that cannot be
// read. Ids that make no identifier are left out (listed in the debug output). A save of several files asks
// this with its other documents, before any file is written.
HRESULT Prepare(const LApplicationDescriptor* application, const WString& folder, std::string& text);
// The header's path in folder.
WString PathIn(const WString& folder);
// Writes the header of every string id of application into folder (made
// with its parents when missing): S_OK when written, S_FALSE (1) when the
// file already held that text (up to its first zero byte) and was left
// alone, E_FAIL (logged) for a refused id, a null application, a folder or
// file that cannot be made, read or written. The old file stays whole on
// every failure.
HRESULT Write(const LApplicationDescriptor* application, const WString& folder,
              Platform::WriteFailPoint failAt = Platform::WriteFailPoint::None);

} // namespace StringTableHeader

} // namespace TQ
