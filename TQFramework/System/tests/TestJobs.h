// Jobs and gates shared by the thread tests. Waits that should end at once are
// bounded by kHangGuardMs only so that a fault fails the test instead of
// hanging it; no test measures speed.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TrafficLight.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <atomic>
#include <functional>
#include <utility>

namespace TQTest {

inline constexpr uint32_t kHangGuardMs = 20000;

// A job that runs a function and counts its runs.
class FunctionJob : public TQ::LThreadWorker {
public:
    using Body = std::function<HRESULT(TQ::RCPtr<TQ::LRefCountedObject>&)>;

    explicit FunctionJob(Body body) : m_body(std::move(body)) {}

    HRESULT DoWork(TQ::RCPtr<TQ::LRefCountedObject>& parameter) override {
        runs.fetch_add(1);
        return m_body(parameter);
    }
    TQ::WString ToString() const override { return TQ::WString(L"FunctionJob"); }

    static TQ::RCPtr<FunctionJob> Create(Body body) {
        return TQ::RCPtr<FunctionJob>(new FunctionJob(std::move(body)));
    }

    std::atomic<int> runs{0};

private:
    Body m_body;
};

// A job that says when it has begun and then waits until it is released.
class BlockingJob : public TQ::LThreadWorker {
public:
    HRESULT DoWork(TQ::RCPtr<TQ::LRefCountedObject>&) override {
        runs.fetch_add(1);
        begun.Set();
        release.Wait(kHangGuardMs);
        return S_OK;
    }
    TQ::WString ToString() const override { return TQ::WString(L"BlockingJob"); }

    static TQ::RCPtr<BlockingJob> Create() { return TQ::RCPtr<BlockingJob>(new BlockingJob()); }

    // True once the job has begun (bounded by the hang guard).
    bool WaitBegun() { return begun.Wait(kHangGuardMs) == WAIT_OBJECT_0; }

    std::atomic<int> runs{0};
    TQ::LEvent begun;         // auto-reset: one signal per run
    TQ::TrafficLight release; // green lets every run go on
};

} // namespace TQTest
