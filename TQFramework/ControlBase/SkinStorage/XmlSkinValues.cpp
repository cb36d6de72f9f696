/*
 * Turns the text of XML attributes into numbers, flags and colours without ever reporting an error
 * to the caller. The integer readers share one digit scanner that yields a sign, a capped
 * magnitude and whether a digit was found; each reader then settles overflow its own way, by
 * clamping, by limiting the digit count or by falling back to 0. Floating-point text is narrowed
 * to ASCII and handed to std::from_chars, which ignores the process's locale. No state is kept
 * between calls.
 */
#include "TQFramework/ControlBase/SkinStorage/XmlSkinValues.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>
#include <string_view>

namespace TQ::XmlSkinValues {

namespace {

bool IsBlank(wchar_t c) {
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r';
}

// The result is a view into the caller's characters, so the string behind it must outlive it.
std::wstring_view SkipBlanks(std::wstring_view text) {
    size_t at = 0;
    while (at < text.size() && IsBlank(text[at]))
        ++at;
    return text.substr(at);
}

// The value of a digit in base (10 or 16), or -1.
int DigitValue(wchar_t c, int base) {
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (base == 16 && c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (base == 16 && c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// An optional sign, then digits of base up to the first other character, as
// a 64-bit magnitude capped just past the 32-bit range. Nothing without a digit.
struct Digits {
    bool found = false;
    bool negative = false;
    int64_t magnitude = 0;
};

Digits ReadDigits(std::wstring_view text, int base, bool allowPlus) {
    Digits digits;
    size_t at = 0;
    if (at < text.size() && (text[at] == L'-' || (allowPlus && text[at] == L'+'))) {
        digits.negative = text[at] == L'-';
        ++at;
    }
    // Capping after every digit keeps the next multiplication far inside 64 bits however long the
    // text is, while 2^33 still lies outside the 32-bit range, so callers can recognise the
    // overflow.
    constexpr int64_t kCap = int64_t(1) << 33;
    for (; at < text.size(); ++at) {
        const int digit = DigitValue(text[at], base);
        if (digit < 0)
            break;
        digits.found = true;
        digits.magnitude = std::min(digits.magnitude * base + digit, kCap);
    }
    return digits;
}

int64_t SignedValue(const Digits& digits) {
    return digits.negative ? -digits.magnitude : digits.magnitude;
}

} // namespace

float ReadNumber(const WString& text) {
    const std::wstring_view rest = SkipBlanks(text.View());
    // The characters a number can hold, narrowed; anything else ends it.
    std::string narrow;
    for (wchar_t c : rest) {
        if (c > 0x7F || c == 0)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    const char* first = narrow.data();
    const char* last = first + narrow.size();
    bool negative = false;
    // std::from_chars takes a leading '-' but no '+', so the sign is consumed here and applied
    // after the conversion.
    if (first != last && (*first == '-' || *first == '+')) {
        negative = *first == '-';
        ++first;
    }
    // A second sign is no number.
    if (first != last && (*first == '-' || *first == '+'))
        return 0.0f;
    double value = 0.0;
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    // Text beyond even the double range ends here: "1e999" gives 0, whereas "1e39" fits a double
    // and becomes infinity below.
    if (error != std::errc() || end == first)
        return 0.0f;
    if (negative)
        value = -value;
    // Beyond the float range: the nearest infinity, as a double stored into a
    // float gives.
    constexpr double kLargest = std::numeric_limits<float>::max();
    if (value > kLargest)
        return std::numeric_limits<float>::infinity();
    if (value < -kLargest)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(value);
}

int32_t ReadDecimal(const WString& text) {
    const Digits digits = ReadDigits(SkipBlanks(text.View()), 10, true);
    const int64_t value = SignedValue(digits);
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    // "3000000000" becomes 2147483647; without a digit the magnitude is still 0.
    return static_cast<int32_t>(std::clamp(value, kMin, kMax));
}

int32_t ReadInteger(const WString& text) {
    const std::wstring_view view = text.View();
    if (view.size() >= 2 && view[0] == L'0' && view[1] == L'x') {
        int32_t value = 0;
        // Stopping at index 6 admits four digits, so the value never exceeds 0xFFFF and cannot
        // overflow.
        for (size_t at = 2; at < view.size() && at < 6; ++at) {
            const int digit = DigitValue(view[at], 16);
            if (digit < 0)
                break;
            value = value * 16 + digit;
        }
        return value;
    }
    return ReadDecimal(text);
}

int32_t ReadLocaleId(const WString& text) {
    std::wstring_view view = text.View();
    int base = 10;
    // "0x0409" gives 1033; a bare "0x" stays decimal and reads as its leading 0.
    if (view.size() > 2 && view[0] == L'0' && (view[1] == L'x' || view[1] == L'X')) {
        base = 16;
        view.remove_prefix(2);
    }
    const Digits digits = ReadDigits(view, base, false);
    const int64_t value = SignedValue(digits);
    // Unlike ReadDecimal, this rejects instead of clamping: "0xFFFFFFFF" is 4294967295 and gives
    // 0, not -1.
    if (!digits.found || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(value);
}

bool ReadFlag(const WString& text) {
    return text.View() == L"True";
}

RGBAColor ReadColor(const WString& text) {
    RGBAColor color(0.0f, 0.0f, 0.0f, 0.0f);
    color.FromHexText(text.ToStdString().c_str());
    return color;
}

} // namespace TQ::XmlSkinValues
