/*
 * Compares wide and narrow texts with ASCII case folded, and packs the start of a wide text into a
 * sortable key. The pointer overloads of CompareNoCase run one shared template loop, and the
 * string-object and equality overloads end in them. MakeNoCasePrefix uses the same folding, so its
 * keys agree with the full comparison.
 */
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <cstddef>

namespace TQ {
namespace {

uint32_t FoldUnit(uint32_t unit) {
    return unit >= 'A' && unit <= 'Z' ? unit + ('a' - 'A') : unit;
}

uint32_t Fold(wchar_t c) {
    return FoldUnit(static_cast<uint32_t>(c));
}

// The cast through unsigned char keeps bytes from 0x80 up above ASCII; where char is signed they
// would otherwise widen to huge values.
uint32_t Fold(char c) {
    return FoldUnit(static_cast<unsigned char>(c));
}

template <class C>
int32_t CompareFolded(const C* a, const C* b) {
    static const C empty[1] = {0};
    // Also covers two null pointers.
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
        // Tested after the mismatch check, so both texts end here. A shorter text has already
        // lost: "ab" against "abc" compares 0 with 'c' and gives -1.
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
    // Folding never changes the length, so unequal lengths settle the answer without reading the
    // characters.
    return a.GetLength() == b.GetLength() && CompareNoCase(a.GetString(), b.GetString()) == 0;
}

NoCasePrefix MakeNoCasePrefix(const wchar_t* text) {
    constexpr size_t kRoom = 16;
    uint8_t bytes[kRoom] = {};
    size_t used = 0;
    for (const wchar_t* at = text; at != nullptr && *at != 0 && used < kRoom; ++at) {
        const uint32_t unit = Fold(*at);
        uint8_t code[5];
        size_t length = 0;
        if (unit < 0x80) {
            // Lead bytes rise with the form: below 0x80, 0x80 to 0xBF, 0xC0 to 0xDF, then 0xE0.
            // For example, 0xE9 becomes 80 E9 and 0x4E2D becomes C0 4E 2D.
            code[length++] = static_cast<uint8_t>(unit);
        } else if (unit < 0x4000) {
            code[length++] = static_cast<uint8_t>(0x80 | (unit >> 8));
            code[length++] = static_cast<uint8_t>(unit);
        } else if (unit < 0x200000) {
            code[length++] = static_cast<uint8_t>(0xC0 | (unit >> 16));
            code[length++] = static_cast<uint8_t>(unit >> 8);
            code[length++] = static_cast<uint8_t>(unit);
        } else {
            code[length++] = 0xE0;
            for (int shift = 24; shift >= 0; shift -= 8)
                code[length++] = static_cast<uint8_t>(unit >> shift);
        }
        // A character cut off at the end still orders by its first bytes.
        for (size_t k = 0; k < length && used < kRoom; ++k)
            bytes[used++] = code[k];
    }
    NoCasePrefix prefix;
    // Earlier bytes land in higher bits, so integer order equals byte order: "Ab" gives high
    // 0x6162000000000000 and low 0.
    for (size_t k = 0; k < 8; ++k) {
        prefix.high = (prefix.high << 8) | bytes[k];
        prefix.low = (prefix.low << 8) | bytes[k + 8];
    }
    return prefix;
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
