#include "TQFramework/Controls/NumberText.h"

#include <charconv>
#include <limits>
#include <string>

namespace TQ::NumberText {

namespace {

// The characters a number can be made of are ASCII: the text is narrowed up
// to the first other one, which ends the number anyway.
std::string NarrowNumberPrefix(std::wstring_view text) {
    std::string narrow;
    narrow.reserve(text.size());
    for (const wchar_t c : text) {
        if (c <= 0 || c > 0x7F)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    return narrow;
}

std::wstring_view SkipWhiteSpace(std::wstring_view text) {
    size_t at = 0;
    while (at < text.size() && IsWhiteSpace(text[at]))
        ++at;
    return text.substr(at);
}

// A value from_chars could not hold: infinity, or 0 when the exponent was
// negative (the number was too small, not too large). A hexadecimal number's
// exponent follows "p": "e" is one of its digits.
double OutOfRange(const char* first, const char* last, bool hexadecimal) {
    for (const char* p = first; p != last; ++p) {
        const bool exponent = hexadecimal ? (*p == 'p' || *p == 'P') : (*p == 'e' || *p == 'E');
        if (exponent)
            return p + 1 != last && p[1] == '-' ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return std::numeric_limits<double>::infinity();
}

} // namespace

bool IsWhiteSpace(wchar_t c) {
    const auto u = static_cast<uint32_t>(c);
    return (u >= 0x09 && u <= 0x0D) || u == 0x20 || u == 0x1680 || (u >= 0x2000 && u <= 0x2006) ||
           (u >= 0x2008 && u <= 0x200A) || u == 0x2028 || u == 0x2029 || u == 0x205F || u == 0x3000;
}

int32_t ReadInteger(std::wstring_view text) {
    std::wstring_view rest = SkipWhiteSpace(text);
    bool negative = false;
    if (!rest.empty() && (rest.front() == L'+' || rest.front() == L'-')) {
        negative = rest.front() == L'-';
        rest.remove_prefix(1);
    }
    // Accumulated as a negative number, which reaches the lowest value too.
    constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
    int64_t value = 0;
    for (const wchar_t c : rest) {
        if (c < L'0' || c > L'9')
            break;
        value = value * 10 - (c - L'0');
        if (value < kLowest) {
            value = kLowest - 1; // stays beyond the range whatever follows
            break;
        }
    }
    if (negative)
        return value < kLowest ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(value);
    return -value > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                        : static_cast<int32_t>(-value);
}

double ReadReal(std::wstring_view text) {
    const std::string narrow = NarrowNumberPrefix(SkipWhiteSpace(text));
    const char* first = narrow.data();
    const char* const last = first + narrow.size();
    bool negative = false;
    if (first != last && (*first == '+' || *first == '-')) {
        negative = *first == '-';
        ++first;
    }
    // from_chars takes no sign of its own here: a second one is no number.
    if (first != last && (*first == '+' || *first == '-'))
        return 0.0;
    double value = 0.0;
    std::from_chars_result read{first, std::errc::invalid_argument};
    const bool hexadecimal = last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X');
    if (hexadecimal) {
        read = std::from_chars(first + 2, last, value, std::chars_format::hex);
        // "0x" without a hexadecimal number after it is the number 0.
        if (read.ec == std::errc::invalid_argument)
            return 0.0;
    } else {
        read = std::from_chars(first, last, value, std::chars_format::general);
    }
    if (read.ec == std::errc::invalid_argument)
        return 0.0;
    if (read.ec == std::errc::result_out_of_range)
        value = OutOfRange(first, read.ptr, hexadecimal);
    return negative ? -value : value;
}

std::string FormatFixed(double value, int32_t places) {
    constexpr int32_t kMostPlaces = 30;
    const int32_t shown = places < 0 ? 0 : (places > kMostPlaces ? kMostPlaces : places);
    // The largest double has 309 digits before the point.
    char digits[400];
    const std::to_chars_result written =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, shown);
    if (written.ec != std::errc())
        return std::string();
    return std::string(digits, written.ptr);
}

} // namespace TQ::NumberText
