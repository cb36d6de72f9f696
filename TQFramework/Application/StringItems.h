// Plain texts as the item data lists and combo boxes take: one wrapped
// string object per text. Any thread; the array belongs to the caller.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

namespace TQ {

// One LWrapperStringable per text, in order (each shares its text's buffer).
RCPtr<LRCPtrArray<LTaggableObject>> MakeStringItemArray(const StringArray& texts);

} // namespace TQ
