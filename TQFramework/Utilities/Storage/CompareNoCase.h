// Case-insensitive comparison of texts where names are matched without regard
// to case (font families, file-name parts, table keys): the ASCII letters A-Z
// and a-z fold together, every other character compares by its code point
// (narrow texts: by its byte, unsigned), and no locale takes part. Pure
// functions; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <compare>
#include <cstdint>

namespace TQ {

// Negative, zero or positive as a orders before, with or after b. Letters fold
// to lower case before comparing, so "_" (0x5F) orders before "A" and "a". A
// null text counts as empty.
int32_t CompareNoCase(const wchar_t* a, const wchar_t* b);
int32_t CompareNoCase(const WString& a, const WString& b);

bool IsEqualNoCase(const wchar_t* a, const wchar_t* b);
bool IsEqualNoCase(const WString& a, const WString& b);

// The first characters of a text, folded as CompareNoCase folds them, in 16
// bytes that order as the texts do: where the prefixes of two texts differ,
// they order as CompareNoCase orders the texts; equal prefixes say nothing
// (the texts may still differ further on). A sort compares these small keys
// first and reads the texts themselves only on a tie, which keeps it in the
// cache. Each character takes one byte below 0x80 and two, three or five
// above (its code point, big-endian, after a byte that tells the length and
// orders the longer forms above the shorter), so that the bytes order as the
// code points; the end of the text and the room after it are 0.
struct NoCasePrefix {
    uint64_t high = 0; // bytes 0 to 7, the first in the top byte
    uint64_t low = 0;  // bytes 8 to 15
    auto operator<=>(const NoCasePrefix&) const = default;
};
NoCasePrefix MakeNoCasePrefix(const wchar_t* text);

// The same for narrow (UTF-8) texts, byte by byte: a multi-byte character
// compares by its bytes and is never folded.
int32_t CompareNoCase(const char* a, const char* b);
int32_t CompareNoCase(const NString& a, const NString& b);

bool IsEqualNoCase(const char* a, const char* b);
bool IsEqualNoCase(const NString& a, const NString& b);

} // namespace TQ
