#include "TQFramework/Utilities/Storage/CompareNoCase.h"

namespace TQ {
namespace {

uint32_t Fold(wchar_t c) {
    const uint32_t unit = static_cast<uint32_t>(c);
    return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}

} // namespace

int32_t CompareNoCase(const wchar_t* a, const wchar_t* b) {
    if (a == b)
        return 0;
    if (!a)
        a = L"";
    if (!b)
        b = L"";
    for (;; ++a, ++b) {
        const uint32_t x = Fold(*a);
        const uint32_t y = Fold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

int32_t CompareNoCase(const WString& a, const WString& b) {
    return CompareNoCase(a.GetString(), b.GetString());
}

bool IsEqualNoCase(const wchar_t* a, const wchar_t* b) {
    return CompareNoCase(a, b) == 0;
}

bool IsEqualNoCase(const WString& a, const WString& b) {
    return a.GetLength() == b.GetLength() && CompareNoCase(a.GetString(), b.GetString()) == 0;
}

} // namespace TQ
