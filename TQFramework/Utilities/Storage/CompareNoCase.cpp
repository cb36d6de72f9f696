#include "TQFramework/Utilities/Storage/CompareNoCase.h"

namespace TQ {
namespace {

uint32_t FoldUnit(uint32_t unit) {
    return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}

uint32_t Fold(wchar_t c) {
    return FoldUnit(static_cast<uint32_t>(c));
}

uint32_t Fold(char c) {
    return FoldUnit(static_cast<unsigned char>(c));
}

template <class C>
int32_t CompareFolded(const C* a, const C* b) {
    static const C empty[1] = {0};
    if (a == b)
        return 0;
    if (!a)
        a = empty;
    if (!b)
        b = empty;
    for (;; ++a, ++b) {
        const uint32_t x = Fold(*a);
        const uint32_t y = Fold(*b);
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

} // namespace

int32_t CompareNoCase(const wchar_t* a, const wchar_t* b) {
    return CompareFolded(a, b);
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

int32_t CompareNoCase(const char* a, const char* b) {
    return CompareFolded(a, b);
}

int32_t CompareNoCase(const NString& a, const NString& b) {
    return CompareNoCase(a.GetString(), b.GetString());
}

bool IsEqualNoCase(const char* a, const char* b) {
    return CompareNoCase(a, b) == 0;
}

bool IsEqualNoCase(const NString& a, const NString& b) {
    return a.GetLength() == b.GetLength() && CompareNoCase(a.GetString(), b.GetString()) == 0;
}

} // namespace TQ
