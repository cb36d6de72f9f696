// One connected Unix stream socket that carries frames: a length (uint32
// little-endian) and then that many bytes. A frame is at most a given length
// and never empty; anything else is a broken stream, which the reader reports
// instead of guessing where the next frame starts. A hang-up inside a frame is
// told apart from a broken stream: the part that came is dropped, and the
// peer is simply gone, as after a whole frame. Writes may come from any
// thread (each frame goes out whole); one thread reads; Shutdown may be called
// from any thread and ends a read in progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace Platform {

class FramedSocket {
public:
    static constexpr size_t kHeaderBytes = 4;

    enum class ReadResult {
        Frame,   // a whole frame
        Closed,  // the peer hung up between two frames, or Shutdown was called
        CutOff,  // the peer hung up inside a frame; the part that came is dropped
        TooLong, // a header announced more than the limit
        Broken,  // an empty frame, or a read error while the peer stays connected
    };

    // Takes over a connected stream socket (closed with the object).
    FramedSocket(int fd, size_t maxFrameBytes);
    ~FramedSocket();
    FramedSocket(const FramedSocket&) = delete;
    FramedSocket& operator=(const FramedSocket&) = delete;

    // Connects to the socket file at path, which must be an absolute path to a
    // socket whose listening process runs as requiredPeerUid. Null with the
    // reason in error otherwise.
    static std::unique_ptr<FramedSocket> Connect(const std::string& path, uint32_t requiredPeerUid,
                                                 size_t maxFrameBytes, std::string& error);
    // The effective user id of this process.
    static uint32_t CurrentUserId();

    // Sends one frame, whole; false when it is empty, too long, or the socket
    // is shut down or broken.
    bool Write(std::span<const uint8_t> bytes);
    // Sends bytes as they are, without a header: for tests of what a reader
    // makes of a broken stream. False when they could not all be sent.
    bool WriteRaw(std::span<const uint8_t> bytes);
    // Waits for the next frame; its bytes in frame when the result is Frame.
    ReadResult Read(std::vector<uint8_t>& frame);
    // Ends both directions: a waiting Read returns, later writes fail, and the
    // peer sees the hang-up.
    void Shutdown();

    size_t MaxFrameBytes() const { return m_maxFrameBytes; }
    // The frame's header and bytes as they travel.
    static std::vector<uint8_t> Encode(std::span<const uint8_t> bytes);

private:
    enum class Got { All, HungUpBefore, HungUpInside, Failed };
    // Reads count bytes, or says why it could not.
    Got ReadExactly(uint8_t* out, size_t count);
    bool SendAll(std::span<const uint8_t> bytes); // under m_writeLock

    const int m_fd;
    const size_t m_maxFrameBytes;
    std::mutex m_writeLock; // one frame at a time on the wire
};

} // namespace Platform
