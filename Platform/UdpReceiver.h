// Receives UDP datagrams on the loopback address at a port the system picks:
// the far end of the debug output for tests and local viewers. Owned by its
// user; one thread at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Platform {

class UdpReceiver {
public:
    // Binds 127.0.0.1 at a free port; Port() is 0 when that failed.
    UdpReceiver();
    ~UdpReceiver();
    UdpReceiver(const UdpReceiver&) = delete;
    UdpReceiver& operator=(const UdpReceiver&) = delete;

    int32_t Port() const { return m_port; }
    // The next datagram (at most 65507 bytes), or nothing when none arrives
    // within timeoutMilliseconds or the socket failed.
    std::optional<std::string> Receive(int32_t timeoutMilliseconds);

private:
    int m_socket = -1;
    int32_t m_port = 0;
};

} // namespace Platform
