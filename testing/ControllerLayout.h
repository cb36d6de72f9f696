// The program layout as the controller itself keeps it: for each of the 1,733
// parameters its width, its place in the program data of a dump and its
// factory default. Written down on its own, from the controller's dump format
// and factory program, and never derived from the editor's tables, so that a
// test comparing the two finds a wrong width, offset or default in either.
// Built once on first use; read-only afterwards, any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace TQ::Testing {

class ControllerLayout {
public:
    static constexpr int32_t kParamCount = 1733;
    static constexpr size_t kDataSize = 2893;

    // Every accessor raises out-of-range for an id that is not a parameter.
    static uint32_t GetWidth(int32_t id);
    // Of the value in the program data (offset 8 of a dump message is 0 here).
    static size_t GetDataOffset(int32_t id);
    static std::span<const uint8_t> GetDefault(int32_t id);
    // The factory program: every default at its offset, 2,893 bytes.
    static const std::vector<uint8_t>& DefaultProgramData();
};

} // namespace TQ::Testing
