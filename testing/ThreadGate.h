// A gate a callback on another thread waits at until the test opens it, for
// tests that hold a worker in a callback. Share it with the callback through
// a shared_ptr (the callback may still be waking after the test has left) and
// open it on every way out of the test (an OpenAtExit), or the worker stays
// held and the teardown that waits for it hangs. Any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace TQTest {

class ThreadGate {
public:
    // The callback's side: notes that it came, then waits until opened.
    void EnterAndWait() {
        std::unique_lock<std::mutex> hold(m_lock);
        m_entered = true;
        m_changed.notify_all();
        m_changed.wait(hold, [&] { return m_open; });
    }
    // The test's side: false when no callback came within the patience.
    bool WaitEntered(std::chrono::milliseconds patience) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, patience, [&] { return m_entered; });
    }
    void Open() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_open = true;
        }
        m_changed.notify_all();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_entered = false;
    bool m_open = false;
};

// Opens its gate when it goes out of scope.
struct OpenAtExit {
    std::shared_ptr<ThreadGate> gate;
    ~OpenAtExit() { gate->Open(); }
};

} // namespace TQTest
