// The publishing half of every MIDI communication: capture ports queue their
// messages here, and one worker thread hands them, one at a time and in
// arrival order, to the notification target and to each registered client
// whose filter accepts them. Held through RCPtr; any thread.
//
// What waits for the worker is bounded, whatever a device sends: the
// messages captured while the worker is busy wait in one list, and the
// worker takes the whole list at each wake-up (one job per wake-up, not one
// per message). Past kMaxWaitingMessages or kMaxWaitingBytes the oldest
// messages are dropped, short ones first: System Exclusive messages, which
// carry the replies a request waits for, go only when nothing else is left.
// The first drop of a burst says so in one debug line.
#pragma once

#include "Panel/Engine/PresetEditorCommon/IMidiFilter.h"
#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"
#include "Panel/Engine/PresetEditorCommon/MidiCommInterface.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/ThreadPool.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/Array.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace TQ {

class LMidiCommBase : public LMidiCommInterface, public LThreadWorker {
public:
    // One client's filter; the client is a key only and is not counted.
    struct MidiFilterEntry {
        const LNotificationReceiver* client = nullptr;
        RCPtr<LIMidiFilter> filter;
    };

    // The pool's one worker, and the priority of its queue dispatcher
    // (the system's "highest" thread priority).
    static constexpr int32_t kWorkerCount = 1;
    static constexpr int32_t kDispatcherPriority = 2;
    // The priority captured messages are queued with (normal).
    static constexpr int32_t kCapturePriority = 0;
    // The most captured messages, and bytes, that wait for the worker; a
    // message counts its bytes and kMessageOverheadBytes for what holds it.
    static constexpr size_t kMaxWaitingMessages = 4096;
    static constexpr size_t kMaxWaitingBytes = 1024 * 1024;
    static constexpr size_t kMessageOverheadBytes = 64;

    LMidiCommBase();
    // Ends the worker (a job that runs is waited for) and drops the target
    // and the filters.
    ~LMidiCommBase() override;

    RCPtr<LNotificationCenter> SetNotificationTarget(const RCPtr<LNotificationCenter>& target) override;
    RCPtr<LNotificationCenter> GetNotificationTarget() const override;
    RCPtr<LIMidiFilter> GetMidiFilter(const LNotificationReceiver* client) const override;
    HRESULT SetMidiFilter(const LNotificationReceiver* client, const RCPtr<LIMidiFilter>& filter) override;

    // Called by the capture ports on the port service's thread: hands the
    // message to the worker and returns at once (the oldest waiting messages
    // make room when the bounds are reached). Null is ignored.
    void QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data);
    // The messages dropped so far to keep within the bounds.
    uint64_t GetDroppedCount() const;

    // The worker's job: takes the waiting messages and, in arrival order,
    // posts each to the target, then delivers it. A message handed as the
    // parameter goes the same way, on its own.
    HRESULT DoWork(RCPtr<LRefCountedObject>& parameter) override;

protected:
    // Calls each client registered for "NID_MIDI_DATA_CAPTURED" whose filter
    // accepts the message, the last registered first, on the calling thread.
    // A client that throws is logged; the others are still called.
    void DeliverCapturedData(const RCPtr<LMidiCaptureNotificationData>& data);

private:
    // Under m_filterLock: the index of the client's entry, or -1.
    int32_t FindFilterEntry(const LNotificationReceiver* client) const;
    bool Accepts(const LNotificationReceiver* client, const LMidiCaptureNotificationData* data);
    // Posts the message to the target, then delivers it.
    void Publish(const RCPtr<LMidiCaptureNotificationData>& data);
    static size_t WeightOf(const LMidiCaptureNotificationData& data);
    // Under m_waitingLock: drops the oldest messages, short ones first, until
    // the waiting list is within its bounds with a quarter to spare.
    void MakeRoom();

    // Lock order: never both at once; neither is held while a client runs.
    mutable Mutex m_filterLock; // guards m_filters (held while a filter's Accept runs)
    Array<MidiFilterEntry> m_filters;
    mutable Mutex m_targetLock; // guards m_target
    RCPtr<LNotificationCenter> m_target;
    RCPtr<LThreadPool> m_threadPool;

    // The captured messages waiting for the worker. Taken alone: never held
    // with the locks above nor while a client runs.
    mutable std::mutex m_waitingLock; // guards what follows
    std::deque<RCPtr<LMidiCaptureNotificationData>> m_waiting;
    size_t m_waitingBytes = 0;
    bool m_wakeUpQueued = false; // a job will take the list
    bool m_dropping = false;     // dropped since the list was last empty
    uint64_t m_dropped = 0;
};

} // namespace TQ
