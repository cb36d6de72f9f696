/*
 * Resolving and sending are separate steps: ResolveIPv4 turns a name into the dotted text that
 * SendTo parses without any lookup. SendTo checks port and address before it asks Socket for the
 * shared descriptor. That descriptor is created under the lock, used outside it, and closed with
 * the object, so no send may still be running then.
 */
#include "Platform/UdpSender.h"

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Platform {
namespace {

class SystemUdpSender final : public UdpSender {
public:
    ~SystemUdpSender() override {
        if (m_socket >= 0)
            ::close(m_socket);
    }

    std::optional<std::string> ResolveIPv4(const std::string& hostName) override {
        if (hostName.empty())
            return std::nullopt;
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_DGRAM;
        addrinfo* found = nullptr;
        if (::getaddrinfo(hostName.c_str(), nullptr, &hints, &found) != 0 || found == nullptr)
            return std::nullopt;
        char text[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        // The address points into the list, so it must be turned into text before freeaddrinfo.
        bool ok = ::inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) != nullptr;
        ::freeaddrinfo(found);
        if (!ok)
            return std::nullopt;
        return std::string(text);
    }

    std::string LocalHostName() override {
        char name[HOST_NAME_MAX + 1] = {};
        // The last byte is held back and stays zero, so the name ends even if gethostname fills
        // the rest.
        if (::gethostname(name, sizeof(name) - 1) != 0)
            return std::string();
        return std::string(name);
    }

    bool SendTo(const std::string& address, int32_t port, std::string_view bytes) override {
        // Checked before the narrowing cast below, which would turn 65537 into port 1.
        if (port <= 0 || port > 65535)
            return false;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_port = htons(static_cast<uint16_t>(port));
        if (::inet_pton(AF_INET, address.c_str(), &target.sin_addr) != 1)
            return false;
        int socket = Socket();
        if (socket < 0)
            return false;
        ssize_t sent;
        do {
            sent = ::sendto(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&target), sizeof(target));
        } while (sent < 0 && errno == EINTR);
        // An empty datagram succeeds too, since 0 bytes sent equals its size.
        return sent == static_cast<ssize_t>(bytes.size());
    }

private:
    int Socket() {
        std::lock_guard<std::mutex> hold(m_lock);
        // A failed creation leaves m_socket negative, so the next send tries again; the lock stops
        // two first sends from each opening a socket and leaking one.
        if (m_socket < 0)
            m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
        return m_socket;
    }

    std::mutex m_lock; // guards m_socket while it is created
    int m_socket = -1;
};

} // namespace

std::unique_ptr<UdpSender> UdpSender::CreateSystem() {
    return std::make_unique<SystemUdpSender>();
}

} // namespace Platform
