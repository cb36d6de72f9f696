/*
 * Prepares text for insertion into generated C++ and JSON: two functions escape it for a string
 * literal, and two test whether a name consists only of permitted characters.
 */
#include "TQFramework/SkinTools/GeneratedCodeText.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace TQ::SkinUtils {

namespace {

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

std::string CppStringLiteralBody(std::string_view text, std::string_view prefix) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    bool afterHexEscape = false;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // A hex escape in C++ takes in every hex digit that follows, so the literal is closed and
        // reopened, and the compiler joins the pieces. Example: byte 1 followed by "A" with prefix
        // "L" gives \x01" L"A.
        if (afterHexEscape && IsHexDigit(c)) {
            out += '"';
            out += ' ';
            out += prefix;
            out += '"';
        }
        afterHexEscape = false;
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            afterHexEscape = true;
        } else {
            // Bytes from 0x80 up pass unchanged, which keeps UTF-8 characters whole.
            out += c;
        }
    }
    return out;
}

std::string JsonString(std::string_view text) {
    // With the replace handler, invalid UTF-8 becomes U+FFFD instead of raising an exception.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool IsPlainIdentifier(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return IsAsciiLetterOrDigit(c) || c == '_'; });
}

bool IsRegistrableClassName(std::string_view text) {
    // Admits qualified and template names such as "Ns::LList<int, 4>"; only the characters are
    // tested, not the syntax.
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return IsAsciiLetterOrDigit(c) || c == '_' || c == ':' || c == '<' || c == '>' || c == ',' ||
               c == ' ';
    });
}

} // namespace TQ::SkinUtils
