#include "TQFramework/Application/StringItems.h"

#include "TQFramework/ObjectBase/WrapperStringable.h"

namespace TQ {

RCPtr<LRCPtrArray<LTaggableObject>> MakeStringItemArray(const StringArray& texts) {
    const uint32_t count = texts.GetCount();
    // All slots at once: the array's storage grows one element per Add.
    RCPtr<LRCPtrArray<LTaggableObject>> items = LRCPtrArray<LTaggableObject>::Create(count);
    const WString* text = texts.GetDataConst();
    for (uint32_t i = 0; i < count; ++i)
        *items->GetAt(i) = RCPtr<LTaggableObject>(new LWrapperStringable<WString>(text[i]));
    return items;
}

} // namespace TQ
