// The two colour values of the framework: Color, one packed 0xAARRGGBB word
// (the form kept in lists and exchanged with the system), and RGBAColor, four
// float channels in 0..1 as renderers, bitmaps, looks and colorizers use them.
// Plain values; any thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>

namespace TQ {

struct Color {
    // Made without a value: opaque black (also what a growing array fills in).
    uint32_t argb = 0xFF000000u;

    constexpr Color() = default;
    constexpr Color(uint32_t value) : argb(value) {}

    constexpr uint32_t GetAlpha() const { return argb >> 24; }
    constexpr uint32_t GetRed() const { return (argb >> 16) & 0xFFu; }
    constexpr uint32_t GetGreen() const { return (argb >> 8) & 0xFFu; }
    constexpr uint32_t GetBlue() const { return argb & 0xFFu; }

    friend constexpr bool operator==(Color a, Color b) { return a.argb == b.argb; }
};

struct RGBAColor {
    // One byte step of a channel, 1/255 in single precision.
    static constexpr float kByteStep = 1.0f / 255.0f;

    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float alpha = 0.0f;

    constexpr RGBAColor() = default;
    constexpr RGBAColor(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}

    // Sets all four channels from a packed 0xAARRGGBB value.
    RGBAColor& FromARGB(uint32_t argb);
    // Sets channels from hexadecimal text, "0x" optional: two digits set the
    // alpha, six red, green and blue, eight all four; any other length (and a
    // null text) changes nothing. Digits are read up to the first character
    // that is not one; the locale plays no part.
    RGBAColor& FromHexText(const char* text);
    // Packed 0xAARRGGBB, each channel rounded half away from zero and limited
    // to 0..255.
    uint32_t ToARGB() const;
    // "0x" and eight lower-case digits, alpha first; each channel times 255,
    // limited to 0..255 and truncated toward zero, so the text reads back.
    WString ToText() const;

    friend constexpr bool operator==(const RGBAColor& a, const RGBAColor& b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    }
};

} // namespace TQ
