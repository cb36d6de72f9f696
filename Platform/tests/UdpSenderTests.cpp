/*
 * Checks the UDP sender against a plain socket bound to loopback, so that what was sent is read
 * back without the receiver class. The refusal tests rely on the returned false; the one for ports
 * also compares the process's open descriptors before and after each call. Name lookup is tried
 * with a dotted address, localhost and the empty name.
 */
#include "Platform/UdpSender.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using Platform::UdpSender;

namespace {

// A UDP socket on 127.0.0.1 with a port chosen by the system.
class Listener {
public:
    Listener() {
        m_socket = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // Port 0 in the bound address lets the system choose, and getsockname reads the choice
        // back. When a step fails, m_port stays 0.
        if (m_socket >= 0 && bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~Listener() {
        if (m_socket >= 0)
            close(m_socket);
    }
    int32_t Port() const { return m_port; }
    // The next datagram, or nothing when none comes within a generous limit.
    std::optional<std::string> Receive() {
        pollfd wait{m_socket, POLLIN, 0};
        if (poll(&wait, 1, 5000) != 1)
            return std::nullopt;
        char buffer[2048];
        ssize_t count = recv(m_socket, buffer, sizeof(buffer), 0);
        // A count of 0 is an empty datagram and gives an empty string; only a failed recv gives
        // nothing.
        return count < 0 ? std::nullopt : std::optional<std::string>(std::string(buffer, count));
    }

private:
    int m_socket = -1;
    int32_t m_port = 0;
};

int CountOpenDescriptors() {
    int count = 0;
    // The entries include "." and ".." and the descriptor opendir itself holds, so the number
    // means something only when compared with another call's.
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr)
            ++count;
        closedir(dir);
    }
    return count;
}

} // namespace

TEST(UdpSenderTests, DatagramsReachALoopbackListener) {
    Listener listener;
    ASSERT_GT(listener.Port(), 0);
    auto sender = UdpSender::CreateSystem();
    EXPECT_TRUE(sender->SendTo("127.0.0.1", listener.Port(), "*** APPLICATION Launched on "));
    EXPECT_TRUE(sender->SendTo("127.0.0.1", listener.Port(), std::string(1023, 'x')));
    EXPECT_EQ(listener.Receive(), "*** APPLICATION Launched on ");
    EXPECT_EQ(listener.Receive(), std::string(1023, 'x'));
}

TEST(UdpSenderTests, PortOutsideRangeTouchesNoNetwork) {
    Listener listener;
    auto sender = UdpSender::CreateSystem();
    // Counted once the listener and sender exist, so descriptors they already hold belong to the
    // baseline.
    int before = CountOpenDescriptors();
    for (int32_t port : {0, -1, -65535, 65536}) {
        EXPECT_FALSE(sender->SendTo("127.0.0.1", port, "nothing")) << port;
        EXPECT_EQ(CountOpenDescriptors(), before) << "port " << port << " opened a socket";
    }
}

TEST(UdpSenderTests, OnlyDottedAddressesAreSentTo) {
    Listener listener;
    auto sender = UdpSender::CreateSystem();
    for (const char* address : {"localhost", "256.1.1.1", "", "127.0.0"})
        EXPECT_FALSE(sender->SendTo(address, listener.Port(), "x")) << address;
}

TEST(UdpSenderTests, ResolvesLocalNames) {
    auto sender = UdpSender::CreateSystem();
    EXPECT_EQ(sender->ResolveIPv4("127.0.0.1"), "127.0.0.1");
    auto local = sender->ResolveIPv4("localhost");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->rfind("127.", 0), 0u) << *local;
    EXPECT_EQ(sender->ResolveIPv4(""), std::nullopt);
    EXPECT_FALSE(sender->LocalHostName().empty());
}
