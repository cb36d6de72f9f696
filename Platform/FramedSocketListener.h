// A Unix stream socket file that others connect to, each connection carrying
// frames (FramedSocket). The socket file is made for this user only (0600)
// and removed with the object. One thread accepts; Stop may be called from any
// thread and ends an Accept in progress.
#pragma once

#include "Platform/FramedSocket.h"

#include <cstddef>
#include <memory>
#include <string>

namespace Platform {

class FramedSocketListener {
public:
    FramedSocketListener() = default;
    ~FramedSocketListener();
    FramedSocketListener(const FramedSocketListener&) = delete;
    FramedSocketListener& operator=(const FramedSocketListener&) = delete;

    // Binds and listens at path (absolute; nothing may stand there yet).
    // False with the reason in error.
    bool Listen(const std::string& path, size_t maxFrameBytes, std::string& error);
    // The next connection, or null once Stop was called or listening failed.
    std::unique_ptr<FramedSocket> Accept();
    // Ends a waiting Accept and every later one.
    void Stop();

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    size_t m_maxFrameBytes = 0;
    int m_listenFd = -1;
    int m_wakeRead = -1;
    int m_wakeWrite = -1;
};

} // namespace Platform
