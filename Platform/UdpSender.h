// Sends UDP datagrams over IPv4 and answers host-name questions, for the debug
// output. The real back end (CreateSystem) keeps one socket, opened on the
// first send and retried after a failure; tests derive fakes. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Platform {

class UdpSender {
public:
    virtual ~UdpSender() = default;

    // The first IPv4 address of hostName in dotted form; nothing when it does
    // not resolve or is empty. A name may cause a DNS query.
    virtual std::optional<std::string> ResolveIPv4(const std::string& hostName) = 0;
    // This machine's host name (gethostname); empty when it cannot be had.
    virtual std::string LocalHostName() = 0;
    // Sends bytes as one datagram to address (dotted IPv4, no name lookup)
    // and port. A port of 0 or less, or one above 65535, touches no network
    // and answers false, as does a malformed address. True when the system
    // accepted the datagram; nothing is retried.
    virtual bool SendTo(const std::string& address, int32_t port, std::string_view bytes) = 0;

    static std::unique_ptr<UdpSender> CreateSystem();
};

} // namespace Platform
