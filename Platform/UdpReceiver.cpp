/*
 * The constructor binds a loopback socket and publishes its port only once everything has worked.
 * A port of 0 therefore marks a dead receiver, which Receive checks first. Receive waits with poll
 * and then takes exactly one datagram.
 */
#include "Platform/UdpReceiver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace Platform {

UdpReceiver::UdpReceiver() {
    m_socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (m_socket < 0)
        return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The address still has port 0, which asks the system to choose; getsockname then reads back
    // the choice.
    if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        m_port = ntohs(address.sin_port);
}

UdpReceiver::~UdpReceiver() {
    if (m_socket >= 0)
        ::close(m_socket);
}

std::optional<std::string> UdpReceiver::Receive(int32_t timeoutMilliseconds) {
    if (m_socket < 0 || m_port == 0)
        return std::nullopt;
    pollfd wait{m_socket, POLLIN, 0};
    int ready;
    do {
        ready = ::poll(&wait, 1, timeoutMilliseconds);
    } while (ready < 0 && errno == EINTR);
    if (ready != 1)
        return std::nullopt;
    std::vector<char> buffer(65536);
    ssize_t count;
    do {
        count = ::recv(m_socket, buffer.data(), buffer.size(), 0);
    } while (count < 0 && errno == EINTR);
    if (count < 0)
        return std::nullopt;
    // An empty datagram has a count of 0 and comes back as an empty string, distinct from nothing.
    return std::string(buffer.data(), static_cast<size_t>(count));
}

} // namespace Platform
