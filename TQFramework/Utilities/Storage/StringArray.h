// An array of copy-on-write strings with searches by text and by character
// buffer (interned names are known by their address). Owned by value or
// wrapped in an LWrapper; not locked: one thread at a time.
#pragma once

#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

template <class C, class O>
class StringArrayT : public Array<StringT<C, O>> {
public:
    using String = StringT<C, O>;

    StringArrayT() = default;
    // Copies share each string's buffer.
    StringArrayT(const StringArrayT& other) = default;
    StringArrayT& operator=(const StringArrayT& other) = default;

    // The first index at or after start whose string matches text, or -1.
    // exact: same code units; otherwise letter case is ignored. A string that
    // shares text's buffer always matches.
    int32_t Find(const String& text, bool exact = false, uint32_t start = 0) const;
    // The highest index whose characters are at the given address, or -1.
    int32_t FindByBuffer(const C* characters) const;
};

using StringArray = StringArrayT<wchar_t, char>;

// ---------------------------------------------------------------------------

template <class C, class O>
int32_t StringArrayT<C, O>::Find(const String& text, bool exact, uint32_t start) const {
    const uint32_t count = this->GetCount();
    if (count == 0 || start >= count)
        return -1;
    const String* items = this->GetDataConst();
    const String folded = exact ? String() : text.ToLower();
    for (uint32_t i = start; i < count; ++i) {
        const String& item = items[i];
        if (item.GetString() == text.GetString())
            return static_cast<int32_t>(i);
        const bool match = exact ? item.IsEqual(text) : item.ToLower().IsEqual(folded);
        if (match)
            return static_cast<int32_t>(i);
    }
    return -1;
}

template <class C, class O>
int32_t StringArrayT<C, O>::FindByBuffer(const C* characters) const {
    const String* items = this->GetDataConst();
    for (uint32_t i = this->GetCount(); i-- > 0;) {
        if (items[i].GetString() == characters)
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace TQ
