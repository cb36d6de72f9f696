// The controller's messages as a test sends them, and program data unlike the
// defaults: shared by the virtual controller's tests in process and over a
// socket.
#pragma once

#include "testing/VirtualController.h"

#include <chrono>
#include <cstdint>
#include <vector>

namespace TQ::Testing::ControllerTest {

using Bytes = std::vector<uint8_t>;
inline constexpr auto kPatience = std::chrono::seconds(10);

inline Bytes DumpRequest(uint8_t program) {
    return {0xF0, 0x47, 0x7F, 0x54, 0x66, 0x00, 0x01, program, 0xF7};
}

inline Bytes DumpWrite(uint8_t program, const Bytes& data) {
    Bytes message = {0xF0, 0x47, 0x7F, 0x54, 0x64, 0x16, 0x4E, program};
    message.insert(message.end(), data.begin(), data.end());
    message.push_back(0xF7);
    return message;
}

// Program data unlike the defaults: every byte a different 7-bit pattern.
inline Bytes PatternData(uint8_t seed) {
    Bytes data(VirtualController::kProgramDataSize);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>((i * 31 + seed) & 0x7F);
    return data;
}

} // namespace TQ::Testing::ControllerTest
