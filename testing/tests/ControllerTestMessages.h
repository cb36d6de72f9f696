// The controller's messages as a test sends them, and program data unlike the
// defaults: shared by the virtual controller's tests in process and over a
// socket.
#pragma once

#include "testing/VirtualController.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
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

// What arrives on another thread (messages, log lines), in order, and a wait
// for a number of them.
template <typename T>
class Collected {
public:
    void Add(T item) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_items.push_back(std::move(item));
        m_changed.notify_all();
    }
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, kPatience, [&] { return m_items.size() >= count; });
    }
    std::vector<T> All() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_items;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<T> m_items;
};

} // namespace TQ::Testing::ControllerTest
