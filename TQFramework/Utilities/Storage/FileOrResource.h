// Loading bytes from a file or from the program's embedded resources under one
// naming rule: a name that begins with "::" names a resource, any other name
// is a file path. Used by the skin storages ("TQJSON", "TQXML") and the bitmap
// loader ("GDIPLUS"). Stateless; any thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/SharedBuffer.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <vector>

namespace TQ {

// True when name begins with "::".
bool IsResourceReference(const WString& name);

// The resource name a "::" reference names: the text after the colons, upper
// case, with every "." and blank turned into "_" ("::Arp_Off_Hover.png" ->
// "ARP_OFF_HOVER_PNG"). A name without the colons is taken whole.
WString MakeResourceName(const WString& reference);

// Finds the embedded resource of that name and type. S_OK with data pointing at
// its bytes (valid for the life of the program) and size set; E_FAIL when there
// is no such resource or it is empty (data and size untouched).
HRESULT LoadResourceData(const WString& name, const WString& type, const void*& data, uint32_t& size);

// The bytes of a resource ("::" name, of the given type) or of a file (any
// other name, read whole) into out. S_OK, or E_FAIL when the resource or the
// file is missing or cannot be read; out is untouched on failure.
HRESULT LoadFileOrResource(const WString& name, const WString& type, std::vector<uint8_t>& out);

// The same, into a new buffer of exactly the data's size that replaces the one
// out held. S_OK, or E_FAIL (out untouched) when nothing could be read.
HRESULT LoadFileOrResourceToGlobal(const WString& name, const WString& type, RCPtr<LIBuffer>& out);

} // namespace TQ
