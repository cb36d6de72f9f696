/*
 * Sends three datagrams through the system sender to a receiver on loopback and checks their order
 * and text, then that a receiver nobody wrote to answers nullopt.
 */
#include "Platform/UdpReceiver.h"
#include "Platform/UdpSender.h"

#include <gtest/gtest.h>

using Platform::UdpReceiver;
using Platform::UdpSender;

TEST(UdpReceiverTests, ReceivesDatagramsInOrderOnLoopback) {
    UdpReceiver receiver;
    ASSERT_GT(receiver.Port(), 0);
    auto sender = UdpSender::CreateSystem();
    for (const char* text : {"first", "", "third"})
        EXPECT_TRUE(sender->SendTo("127.0.0.1", receiver.Port(), text)) << text;
    EXPECT_EQ(receiver.Receive(5000), "first");
    // An empty datagram still counts as one: an empty text, not nullopt.
    EXPECT_EQ(receiver.Receive(5000), "");
    EXPECT_EQ(receiver.Receive(5000), "third");
}

TEST(UdpReceiverTests, NothingArrivingAnswersNothing) {
    UdpReceiver receiver;
    ASSERT_GT(receiver.Port(), 0);
    EXPECT_EQ(receiver.Receive(0), std::nullopt);
}
