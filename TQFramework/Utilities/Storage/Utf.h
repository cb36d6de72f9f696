// Lenient conversion between UTF-8 and wide text (one wchar_t is one code
// point, UTF-32) and the well-formedness check of one UTF-8 sequence. Pure
// functions without state; callable from any thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace TQ {

// Outcome of a conversion. On anything but kConversionOK the text converted so
// far stays in the target and the source pointer stops at the first unit that
// was not converted.
enum class ConversionResult : int32_t {
    kConversionOK = 0,    // the whole source was converted
    kSourceExhausted = 1, // the source ends inside a multi-byte sequence
    kTargetExhausted = 2, // the target has no room for the next character
    kSourceIllegal = 3,   // a byte sequence that is not well-formed UTF-8
};

// True when the `length` bytes at `bytes` form one well-formed UTF-8 sequence:
// no overlong form, no encoded surrogate, nothing above U+10FFFF. Lengths
// other than 1 to 4 are never legal.
bool IsLegalUTF8Sequence(const uint8_t* bytes, int32_t length);
inline bool IsLegalUTF8Sequence(const char* bytes, int32_t length) {
    return IsLegalUTF8Sequence(reinterpret_cast<const uint8_t*>(bytes), length);
}

// The number of bytes a sequence announces by its first byte (1 to 6; lead
// bytes of 5 and 6 are never legal).
int32_t UTF8SequenceLength(uint8_t firstByte);

// Decodes UTF-8 from [*source, sourceEnd) into code points at [*target,
// targetEnd), advancing both pointers. Stops with kSourceIllegal at the first
// sequence that fails IsLegalUTF8Sequence and with kSourceExhausted when the
// source ends inside a sequence.
ConversionResult ConvertUTF8ToWide(const uint8_t** source, const uint8_t* sourceEnd, wchar_t** target,
                                   wchar_t* targetEnd);

// Encodes code points from [*source, sourceEnd) as UTF-8 at [*target,
// targetEnd). A value that has no UTF-8 form (a surrogate, anything above
// U+10FFFF) is written as U+FFFD, so the output is always valid UTF-8; the
// only failure is a full target.
ConversionResult ConvertWideToUTF8(const wchar_t** source, const wchar_t* sourceEnd, uint8_t** target,
                                   uint8_t* targetEnd);

// The number of wide characters ConvertUTF8ToWide makes of `count` bytes when
// all of them are legal (fewer when it stops early): the bytes that are not
// trailing bytes.
size_t WideLengthOfUTF8(const uint8_t* bytes, size_t count);
// The exact number of bytes ConvertWideToUTF8 makes of `count` characters.
size_t UTF8LengthOfWide(const wchar_t* text, size_t count);

// Whole-text forms for code that lives on std strings (platform calls, paths).
// Decoding stops at the first illegal or truncated sequence; the decoded
// prefix is returned and *result (when given) is E_FAIL, else S_OK.
std::wstring WideFromUTF8(std::string_view text, HRESULT* result = nullptr);
std::string UTF8FromWide(std::wstring_view text);

// Text the system hands over as bytes that need not be UTF-8 (paths, the
// command line): every byte sequence maps to wide text and back unchanged.
// Well-formed UTF-8 decodes as usual; each byte of anything else becomes one
// code point of the reserved range U+DC80..U+DCFF (the byte plus 0xDC00; a
// lone surrogate, which decoded UTF-8 never holds) and turns back into that
// byte. UTF8FromWide shows such a code point as U+FFFD, so a name that cannot
// be shown gets a stand-in on screen and keeps its bytes on disk.
std::wstring WideFromSystemText(std::string_view bytes);
std::string SystemTextFromWide(std::wstring_view text);
// Whether c stands for a byte of system text that is not UTF-8.
inline bool IsEscapedSystemByte(wchar_t c) {
    return static_cast<uint32_t>(c) >= 0xDC80u && static_cast<uint32_t>(c) <= 0xDCFFu;
}

} // namespace TQ
