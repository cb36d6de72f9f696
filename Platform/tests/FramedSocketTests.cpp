/*
 * Exercises framed messages over a local socket: a four-byte length, then the payload, with a size
 * limit given to both ends. The fixture connects a client and a server through a listener in a
 * temporary folder; tests then write at one end and read at the other, all on one thread. That
 * works because the small frames wait in the socket until they are read. Other tests cover refused
 * connections and the life of the socket file.
 */
#include "Platform/FramedSocket.h"
#include "Platform/FramedSocketListener.h"
#include "Platform/tests/PlatformTestFolder.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace Platform;

namespace {

using Bytes = std::vector<uint8_t>;
constexpr size_t kLimit = 16;

// A listener in a temporary folder and one connection to it, both ends.
class FramedSocketTest : public ::testing::Test {
protected:
    // Connect comes before Accept on the same thread, since the listening socket queues the
    // connection until it is accepted. A failed ASSERT here keeps the test body from running with
    // null ends.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(listener.Listen(folder / "link", kLimit, error)) << error;
        client = FramedSocket::Connect(listener.Path(), FramedSocket::CurrentUserId(), kLimit, error);
        ASSERT_TRUE(client) << error;
        server = listener.Accept();
        ASSERT_TRUE(server);
    }

    // Members are destroyed in reverse order: both sockets, then the listener, then the folder
    // that holds its socket file.
    PlatformTest::TempFolder folder;
    FramedSocketListener listener;
    std::unique_ptr<FramedSocket> client;
    std::unique_ptr<FramedSocket> server;
};

TEST(FramedSocketEncode, TheLengthGoesFirstAsFourLittleEndianBytes) {
    // 0x0102 + 3 is 0x0105, or 261 bytes, so the two low length bytes differ and a swapped byte
    // order would show.
    const Bytes payload(0x0102 + 3, 0x55);
    const Bytes frame = FramedSocket::Encode(payload);
    ASSERT_EQ(frame.size(), payload.size() + 4);
    EXPECT_EQ(Bytes(frame.begin(), frame.begin() + 4), (Bytes{0x05, 0x01, 0x00, 0x00}));
    EXPECT_EQ(Bytes(frame.begin() + 4, frame.end()), payload);
}

TEST_F(FramedSocketTest, FramesArriveWholeAndInOrderUpToTheLimit) {
    const Bytes first = {0x90, 0x3C, 0x40};
    const Bytes atLimit(kLimit, 0x11);
    ASSERT_TRUE(client->Write(first));
    ASSERT_TRUE(client->Write(atLimit));
    Bytes frame;
    ASSERT_EQ(server->Read(frame), FramedSocket::ReadResult::Frame);
    EXPECT_EQ(frame, first);
    ASSERT_EQ(server->Read(frame), FramedSocket::ReadResult::Frame);
    EXPECT_EQ(frame, atLimit);
    EXPECT_FALSE(client->Write(Bytes(kLimit + 1, 0x11))) << "a frame past the limit is not sent";
    EXPECT_FALSE(client->Write(Bytes())) << "an empty frame is not sent";
}

TEST_F(FramedSocketTest, AHangUpBetweenFramesIsClosed) {
    client->Shutdown();
    Bytes frame;
    EXPECT_EQ(server->Read(frame), FramedSocket::ReadResult::Closed);
}

TEST_F(FramedSocketTest, ShutdownEndsTheOwnReadAndLaterWrites) {
    server->Shutdown();
    Bytes frame;
    EXPECT_EQ(server->Read(frame), FramedSocket::ReadResult::Closed);
    EXPECT_FALSE(server->Write(Bytes{0xF8}));
}

TEST_F(FramedSocketTest, WhatIsNotAWholeFrameIsReported) {
    struct Case {
        const char* name;
        Bytes raw;
        FramedSocket::ReadResult expected;
    };
    // The limit is 16, so 17 is the smallest length refused as too long. The header {5, 0, 0, 0}
    // promises five bytes, but only two follow before the hang-up.
    const Case cases[] = {
        {"announced past the limit", {kLimit + 1, 0, 0, 0}, FramedSocket::ReadResult::TooLong},
        {"announced far past the limit", {0xFF, 0xFF, 0xFF, 0xFF}, FramedSocket::ReadResult::TooLong},
        {"an empty frame", {0, 0, 0, 0}, FramedSocket::ReadResult::Broken},
        {"cut in the bytes by a hang-up", {5, 0, 0, 0, 0x90, 0x3C}, FramedSocket::ReadResult::CutOff},
        {"cut in the header by a hang-up", {5, 0}, FramedSocket::ReadResult::CutOff},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each case needs its own connection, because the writer is shut down to end it.
        auto writer = FramedSocket::Connect(listener.Path(), FramedSocket::CurrentUserId(), kLimit, error);
        ASSERT_TRUE(writer) << error;
        auto reader = listener.Accept();
        ASSERT_TRUE(reader);
        ASSERT_TRUE(writer->WriteRaw(c.raw)) << c.name;
        // The hang-up lets Read finish where bytes are missing; otherwise it would wait for the
        // rest.
        writer->Shutdown();
        Bytes frame;
        EXPECT_EQ(reader->Read(frame), c.expected) << c.name;
        EXPECT_TRUE(frame.empty()) << c.name;
    }
}

TEST(FramedSocketConnect, RefusesWhatIsNotThisUsersSocket) {
    PlatformTest::TempFolder folder;
    FramedSocketListener listener;
    std::string error;
    ASSERT_TRUE(listener.Listen(folder / "link", kLimit, error)) << error;
    PlatformTest::WriteText(folder / "plain", "not a socket");
    struct Case {
        std::string path;
        uint32_t uid;
        const char* reason;
    };
    const uint32_t self = FramedSocket::CurrentUserId();
    // The last row reaches a valid socket but expects the wrong owner, so the user id alone must
    // cause the refusal.
    const Case cases[] = {
        {"relative/link", self, "not an absolute path"},
        {"", self, "not an absolute path"},
        {folder / "plain", self, "is not a socket"},
        {folder / "missing", self, "cannot be reached"},
        {folder.Path(), self, "is not a socket"},
        {listener.Path(), self + 1, "served by another user"},
    };
    for (const Case& c : cases) {
        // Cleared so that a reason left by the previous row cannot satisfy the check.
        error.clear();
        EXPECT_EQ(FramedSocket::Connect(c.path, c.uid, kLimit, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.path << ": " << error;
    }
}

TEST(FramedSocketListen, TheSocketFileIsThisUsersOnlyAndGoesWithTheListener) {
    PlatformTest::TempFolder folder;
    const std::string path = folder / "link";
    {
        FramedSocketListener listener;
        std::string error;
        ASSERT_TRUE(listener.Listen(path, kLimit, error)) << error;
        struct stat info {};
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_TRUE(S_ISSOCK(info.st_mode));
        // The mask drops the file type and keeps the permission bits; 0600 is read and write for
        // the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
        FramedSocketListener second;
        EXPECT_FALSE(second.Listen(path, kLimit, error)) << "a path already taken is refused";
    }
    struct stat info {};
    EXPECT_NE(::stat(path.c_str(), &info), 0);
}

TEST(FramedSocketListen, StopEndsAWaitingAccept) {
    PlatformTest::TempFolder folder;
    FramedSocketListener listener;
    std::string error;
    ASSERT_TRUE(listener.Listen(folder / "link", kLimit, error)) << error;
    // Stop runs first on this same thread, so Accept must return null at once; if it waited, the
    // test would hang.
    listener.Stop();
    EXPECT_EQ(listener.Accept(), nullptr);
}

} // namespace
