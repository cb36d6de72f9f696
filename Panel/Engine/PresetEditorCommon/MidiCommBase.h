// The publishing half of every MIDI communication: capture ports queue their
// messages here, and one worker thread hands them, one at a time and in
// arrival order, to the notification target and to each registered client
// whose filter accepts them. Held through RCPtr; any thread.
#pragma once

#include "Panel/Engine/PresetEditorCommon/IMidiFilter.h"
#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"
#include "Panel/Engine/PresetEditorCommon/MidiCommInterface.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/System/ThreadPool.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/Array.h"

#include <cstdint>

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

    LMidiCommBase();
    // Ends the worker (a job that runs is waited for) and drops the target
    // and the filters.
    ~LMidiCommBase() override;

    RCPtr<LNotificationCenter> SetNotificationTarget(const RCPtr<LNotificationCenter>& target) override;
    RCPtr<LNotificationCenter> GetNotificationTarget() const override;
    RCPtr<LIMidiFilter> GetMidiFilter(const LNotificationReceiver* client) const override;
    HRESULT SetMidiFilter(const LNotificationReceiver* client, const RCPtr<LIMidiFilter>& filter) override;

    // Called by the capture ports on the port service's thread: hands the
    // message to the worker and returns at once. Null is ignored.
    void QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data);

    // The worker's job: posts the message to the target, then delivers it.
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

    // Lock order: never both at once; neither is held while a client runs.
    mutable Mutex m_filterLock; // guards m_filters (held while a filter's Accept runs)
    Array<MidiFilterEntry> m_filters;
    mutable Mutex m_targetLock; // guards m_target
    RCPtr<LNotificationCenter> m_target;
    RCPtr<LThreadPool> m_threadPool;
};

} // namespace TQ
