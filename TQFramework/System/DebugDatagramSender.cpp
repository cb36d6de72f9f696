/*
 * Sends text to a destination that is chosen once. Send resolves the host with the lock released,
 * then takes the lock to announce the program and send the text. m_resolved marks a candidate
 * address that may still be replaced; m_ready marks the final one, set once the first announcement
 * datagram has gone out.
 */
#include "TQFramework/System/DebugDatagramSender.h"

#include "Platform/UdpSender.h"

#include <optional>

namespace TQ {

DebugDatagramSender::DebugDatagramSender(std::unique_ptr<Platform::UdpSender> udp) : m_udp(std::move(udp)) {}

DebugDatagramSender::~DebugDatagramSender() = default;

void DebugDatagramSender::Send(const char* host, int32_t port, std::string_view text) {
    if (port <= 0 || !m_udp)
        return;
    bool resolve = false;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Only the decision is made under the lock; the look-up itself must run after it is
        // released.
        resolve = !m_ready && !m_resolved;
    }
    if (resolve)
        ResolveDestination(host);
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_ready && !SetUp(port))
        return;
    if (!text.empty())
        m_udp->SendTo(m_address, m_port, text);
}

void DebugDatagramSender::ResolveDestination(const char* host) {
    if (!m_udp)
        return;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (m_ready)
            return;
    }
    std::string address = PickAddress(host);
    std::lock_guard<std::mutex> hold(m_lock);
    // Tested again because another thread may have finished the set-up during the unlocked
    // look-up.
    if (m_ready)
        return;
    m_resolvedAddress = std::move(address);
    m_resolved = true;
}

std::string DebugDatagramSender::PickAddress(const char* host) const {
    std::optional<std::string> resolved;
    if (host != nullptr && host[0] != 0)
        resolved = m_udp->ResolveIPv4(host);
    // The local name is tried both when no host was given and when the given one did not resolve.
    if (!resolved) {
        const std::string localName = m_udp->LocalHostName();
        if (!localName.empty())
            resolved = m_udp->ResolveIPv4(localName);
    }
    return resolved ? *resolved : std::string("127.0.0.1");
}

// Called by Send with m_lock held. Only the first datagram decides success; the results of the
// other two are ignored.
bool DebugDatagramSender::SetUp(int32_t port) {
    const std::string address = m_resolved ? m_resolvedAddress : std::string("127.0.0.1");
    // The destination stays as chosen here for the rest of the run.
    if (!m_udp->SendTo(address, port, kAnnouncementStart))
        return false;
    m_udp->SendTo(address, port, address);
    m_udp->SendTo(address, port, kAnnouncementEnd);
    m_address = address;
    // The port is fixed along with the address: after set-up on port 5000, a Send naming 6000
    // still goes to 5000.
    m_port = port;
    m_ready = true;
    return true;
}

std::string DebugDatagramSender::Address() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_address;
}

DebugDatagramSender& DebugDatagramSender::Instance() {
    static DebugDatagramSender sender(Platform::UdpSender::CreateSystem());
    return sender;
}

void SendDebugDatagram(const char* host, int32_t port, std::string_view text) {
    DebugDatagramSender::Instance().Send(host, port, text);
}

} // namespace TQ
