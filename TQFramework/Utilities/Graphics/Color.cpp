#include "TQFramework/Utilities/Graphics/Color.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace TQ {

namespace {

float ChannelOf(uint32_t value, int shift) {
    return static_cast<float>((value >> shift) & 0xFFu) * RGBAColor::kByteStep;
}

// c * 255 in single precision, limited to 0..255 (NaN gives 0) before the
// conversion, so no channel value makes the conversion undefined.
float Scaled(float c) {
    const float x = c * 255.0f;
    if (!(x >= 0.0f))
        return 0.0f;
    return x > 255.0f ? 255.0f : x;
}

uint32_t RoundedByte(float c) {
    const float x = c * 255.0f;
    // Rounded half away from zero, then limited.
    const float rounded = x >= 0.0f ? x + 0.5f : x - 0.5f;
    if (!(rounded >= 0.0f))
        return 0;
    if (rounded >= 255.0f)
        return 255;
    return static_cast<uint32_t>(rounded);
}

// At most eight hexadecimal digits, stopping at the first other character
// (no sign, blank or prefix); 0 when there is no digit. Locale-independent.
uint32_t ReadHex(const char* text, size_t length) {
    uint32_t value = 0;
    std::from_chars(text, text + std::min<size_t>(length, 8), value, 16);
    return value;
}

} // namespace

RGBAColor& RGBAColor::FromARGB(uint32_t argb) {
    alpha = ChannelOf(argb, 24);
    red = ChannelOf(argb, 16);
    green = ChannelOf(argb, 8);
    blue = ChannelOf(argb, 0);
    return *this;
}

RGBAColor& RGBAColor::FromHexText(const char* text) {
    if (!text)
        return *this;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text += 2;
    const size_t length = std::strlen(text);
    if (length != 2 && length != 6 && length != 8)
        return *this;
    const uint32_t value = ReadHex(text, length);
    if (length == 2) {
        alpha = ChannelOf(value, 0);
        return *this;
    }
    if (length == 8)
        alpha = ChannelOf(value, 24);
    red = ChannelOf(value, 16);
    green = ChannelOf(value, 8);
    blue = ChannelOf(value, 0);
    return *this;
}

uint32_t RGBAColor::ToARGB() const {
    return (RoundedByte(alpha) << 24) | (RoundedByte(red) << 16) | (RoundedByte(green) << 8) |
           RoundedByte(blue);
}

WString RGBAColor::ToText() const {
    static constexpr char kDigits[] = "0123456789abcdef";
    wchar_t text[11] = {L'0', L'x'};
    const float channels[4] = {alpha, red, green, blue};
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<uint32_t>(Scaled(channels[i]));
        text[2 + 2 * i] = static_cast<wchar_t>(kDigits[byte >> 4]);
        text[3 + 2 * i] = static_cast<wchar_t>(kDigits[byte & 0xFu]);
    }
    text[10] = 0;
    return WString(text);
}

} // namespace TQ
