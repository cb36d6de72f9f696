// Reads the text another instance of the program sends with its data (its
// command line): UTF-8 bytes of a given length, ending at the first 0 byte
// within that length or at the length. Bytes that are not well-formed UTF-8
// become U+FFFD; nothing beyond the length is ever read. Pure; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace Platform {

std::wstring DecodeCopyDataText(const void* bytes, size_t length);

} // namespace Platform
