// Numbers in the texts of descriptors and string tables (create parameters,
// look-index suffixes), read by the rules the skins were written for: the C
// run time's _wtoi and _wtof, but never through the user's locale; and
// numbers shown with a fixed number of decimal places as printf's "%0.Nf"
// writes them in the C locale. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace TQ::NumberText {

// White space as the C.UTF-8 classification has it: tab, line feed, vertical
// tab, form feed, carriage return, space and the Unicode spaces that are not
// no-break spaces.
bool IsWhiteSpace(wchar_t c);

// _wtoi: leading white space, one optional sign, then decimal digits up to
// the first other character. 0 when no digit follows; beyond the 32-bit
// range the nearest limit. "02" and "2" are 2, "-7x" is -7, "X" is 0.
int32_t ReadInteger(std::wstring_view text);

// _wtof: leading white space, one optional sign, then the longest number
// that reads: decimal digits with an optional point and exponent ("1.5e3",
// ".5", "5."), a hexadecimal number after "0x" (point and "p" exponent
// allowed), or "inf", "infinity", "nan" in any case. 0 when none does;
// plus or minus infinity beyond the range of a double, 0 below it.
double ReadReal(std::wstring_view text);

// printf's "%0.Nf" with N = places in the C locale: "25" for 25 and 0
// places, "25.00" for 2, rounded to nearest, ties as the exact binary value
// falls. A negative count is 0 places; more than 30 are 30 (further digits of
// a double say nothing). Infinities and NaN give "inf", "-inf", "nan".
std::string FormatFixed(double value, int32_t places);

} // namespace TQ::NumberText
