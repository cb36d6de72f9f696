// Sends debug text as UDP datagrams to the debug host. The destination (the
// host, else this machine, else 127.0.0.1) is resolved outside the lock, since
// a name may take a slow DNS query; the first send announces the program to
// it with three datagrams, and a failed announcement is tried again on the
// next send. One process-wide sender; locked, so any thread may send.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace Platform {
class UdpSender;
}

namespace TQ {

class DebugDatagramSender {
public:
    // The texts of the three announcement datagrams: the first, then the
    // destination address, then the last.
    static constexpr std::string_view kAnnouncementStart = "*** APPLICATION Launched on ";
    static constexpr std::string_view kAnnouncementEnd = "***\n";

    explicit DebugDatagramSender(std::unique_ptr<Platform::UdpSender> udp);
    ~DebugDatagramSender();
    DebugDatagramSender(const DebugDatagramSender&) = delete;
    DebugDatagramSender& operator=(const DebugDatagramSender&) = delete;

    // Sends text as one datagram to the destination, resolving it (when no
    // ResolveDestination came first) and announcing first when that has not
    // been done. host may be null or empty. A port of 0 or less touches no
    // network. Empty text sends no datagram of its own. Send errors are ignored.
    void Send(const char* host, int32_t port, std::string_view text);

    // Picks the destination for host now, without holding the lock, unless
    // the announcement has gone out (the destination then stays). Callers
    // that send under a lock of their own call this before taking it.
    void ResolveDestination(const char* host);

    // The address of the destination in dotted form; empty before set-up.
    std::string Address() const;

    // The process-wide sender over the system's sockets.
    static DebugDatagramSender& Instance();

private:
    // The destination for host: may query DNS; called without the lock.
    std::string PickAddress(const char* host) const;
    bool SetUp(int32_t port);

    const std::unique_ptr<Platform::UdpSender> m_udp; // thread-safe by itself
    mutable std::mutex m_lock;                        // guards everything below
    bool m_resolved = false;
    std::string m_resolvedAddress;
    bool m_ready = false;
    std::string m_address;
    int32_t m_port = 0;
};

// Sends through the process-wide sender.
void SendDebugDatagram(const char* host, int32_t port, std::string_view text);

} // namespace TQ
