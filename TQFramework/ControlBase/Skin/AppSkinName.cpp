/*
 * Joins a skin's base name and suffixes into one full name, and compares two names part by part.
 */
#include "TQFramework/ControlBase/Skin/AppSkinName.h"

#include "TQFramework/Utilities/Storage/CompareNoCase.h"

namespace TQ {

WString AppSkinName::GetFullName() const {
    const uint32_t count = suffixes.GetCount();
    if (count == 0)
        return name;
    WString full = name + WString(L"--");
    for (uint32_t i = 0; i < count; ++i) {
        if (i > 0)
            full += WString(L"_");
        full += *suffixes.GetAt(i);
    }
    return full;
}

bool AppSkinName::IsEqualNoCase(const AppSkinName& other) const {
    const uint32_t count = suffixes.GetCount();
    // "A" with the one suffix "B_C" and "A" with "B" and "C" have the same full name, yet differ
    // here.
    if (count != other.suffixes.GetCount())
        return false;
    // Equal pointers mean the same characters, which saves the comparison.
    if (name.GetString() != other.name.GetString() && !TQ::IsEqualNoCase(name, other.name))
        return false;
    for (uint32_t i = count; i-- > 0;)
        if (!TQ::IsEqualNoCase(*suffixes.GetAt(i), *other.suffixes.GetAt(i)))
            return false;
    return true;
}

} // namespace TQ
