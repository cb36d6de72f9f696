// Text pieces of generated code and data: names made safe for a C++ string
// literal or a JSON string, and the tests a name must pass before it is
// written into code or joined into a file name. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace TQ::SkinUtils {

// The body of a C++ string literal (between its quotes) holding text: "\" and
// the double quote escaped, control bytes as \x escapes; when a hexadecimal
// digit follows such an escape the literal is closed and a new one opened
// with prefix (L for wide literals), since the escape would take the digit.
std::string CppStringLiteralBody(std::string_view text, std::string_view prefix);

// text as a JSON string with its quotes; names that need no escaping come out
// as they stand between the quotes.
std::string JsonString(std::string_view text);

// True for a non-empty text of letters, digits and "_" only.
bool IsPlainIdentifier(std::string_view text);

// True for a non-empty class name of letters, digits, "_", ":", "<", ">",
// "," and blanks: what may stand as a template argument in a registration.
bool IsRegistrableClassName(std::string_view text);

} // namespace TQ::SkinUtils
