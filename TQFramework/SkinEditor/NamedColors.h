// The colour selector's named colours: 141 names with their packed
// 0xAARRGGBB values, in code-unit order of the names. They are the web's
// named colours (without the "grey" spellings), opaque, with two of this
// program's own: "DarkSeaGreen" is 0xFF8FBC8B and "Transparent" is
// 0x00FFFFFF. "Aqua" and "Cyan", "Fuchsia" and "Magenta" share a value.
// Constant data; any thread.
#pragma once

#include <cstdint>
#include <span>

namespace TQ {

struct NamedColor {
    const wchar_t* name;
    uint32_t argb;
};

std::span<const NamedColor> GetNamedColors();

} // namespace TQ
