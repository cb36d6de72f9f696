#include "TQFramework/System/DebugDatagramSender.h"

#include "Platform/UdpSender.h"

#include <optional>

namespace TQ {

DebugDatagramSender::DebugDatagramSender(std::unique_ptr<Platform::UdpSender> udp) : m_udp(std::move(udp)) {}

DebugDatagramSender::~DebugDatagramSender() = default;

void DebugDatagramSender::Send(const char* host, int32_t port, std::string_view text) {
    if (port <= 0)
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_udp)
        return;
    if (!m_ready && !SetUp(host, port))
        return;
    if (!text.empty())
        m_udp->SendTo(m_address, m_port, text);
}

bool DebugDatagramSender::SetUp(const char* host, int32_t port) {
    std::string address = "127.0.0.1";
    std::optional<std::string> resolved;
    if (host != nullptr && host[0] != 0)
        resolved = m_udp->ResolveIPv4(host);
    if (!resolved) {
        const std::string localName = m_udp->LocalHostName();
        if (!localName.empty())
            resolved = m_udp->ResolveIPv4(localName);
    }
    if (resolved)
        address = *resolved;
    // The destination stays as chosen here for the rest of the run.
    if (!m_udp->SendTo(address, port, kAnnouncementStart))
        return false;
    m_udp->SendTo(address, port, address);
    m_udp->SendTo(address, port, kAnnouncementEnd);
    m_address = address;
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
