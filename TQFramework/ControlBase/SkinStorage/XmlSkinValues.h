// The attribute value forms of the XML skin documents, read leniently as the
// documents have always been read: a malformed number reads as 0 (or as the
// digits read before the first stray character), a flag is true only for the
// word "True", and colours are the alpha-first hexadecimal text. Numbers are
// read in the C locale whatever the process's locale. Pure functions; any
// thread.
#pragma once

#include "TQFramework/Utilities/Graphics/Color.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ::XmlSkinValues {

// A decimal floating-point number after leading white space (sign, point and
// exponent allowed); 0 when no number starts there or it is out of range.
float ReadNumber(const WString& text);
// A decimal integer after leading white space, sign allowed; 0 when no digit
// starts there; limited to the 32-bit range.
int32_t ReadDecimal(const WString& text);
// "0x" (lower-case x) and up to four hexadecimal digits, the first most
// significant ("0x12345" is 0x1234); any other text as ReadDecimal.
int32_t ReadInteger(const WString& text);
// A locale id: longer than two characters and beginning with "0x" or "0X",
// the rest in hexadecimal; else decimal. An optional "-", then digits of the
// base up to the first other character; no digit, or a value outside the
// 32-bit signed range, gives 0. No white space is skipped.
int32_t ReadLocaleId(const WString& text);
// True exactly for "True".
bool ReadFlag(const WString& text);
// The hexadecimal colour text (RGBAColor::FromHexText: AARRGGBB, RRGGBB or
// AA, "0x" optional) over a colour whose four channels are 0.
RGBAColor ReadColor(const WString& text);

} // namespace TQ::XmlSkinValues
