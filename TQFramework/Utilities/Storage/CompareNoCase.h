// Case-insensitive comparison of texts where names are matched without regard
// to case (font families, file-name parts, table keys): the ASCII letters A-Z
// and a-z fold together, every other character compares by its code point
// (narrow texts: by its byte, unsigned), and no locale takes part. Pure
// functions; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

// Negative, zero or positive as a orders before, with or after b. Letters fold
// to lower case before comparing, so "_" (0x5F) orders before "A" and "a". A
// null text counts as empty.
int32_t CompareNoCase(const wchar_t* a, const wchar_t* b);
int32_t CompareNoCase(const WString& a, const WString& b);

bool IsEqualNoCase(const wchar_t* a, const wchar_t* b);
bool IsEqualNoCase(const WString& a, const WString& b);

// The same for narrow (UTF-8) texts, byte by byte: a multi-byte character
// compares by its bytes and is never folded.
int32_t CompareNoCase(const char* a, const char* b);
int32_t CompareNoCase(const NString& a, const NString& b);

bool IsEqualNoCase(const char* a, const char* b);
bool IsEqualNoCase(const NString& a, const NString& b);

} // namespace TQ
