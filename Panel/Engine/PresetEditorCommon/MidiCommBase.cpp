/*
 * Moves captured MIDI messages from the capturing thread to a single worker, which publishes them.
 * QueueCapturedData appends to a bounded list and adds a job only when none is pending; DoWork
 * swaps the whole list out and passes each message to Publish, which posts it to the target and
 * then calls the registered clients. m_wakeUpQueued ties the two sides together and changes only
 * under m_waitingLock, so a waiting message always has a job coming for it. Filters and target
 * have locks of their own, and the target's lock is released before anything is posted.
 */
#include "Panel/Engine/PresetEditorCommon/MidiCommBase.h"

#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

namespace TQ {

LMidiCommBase::LMidiCommBase() : m_threadPool(new LThreadPool(kWorkerCount, kDispatcherPriority)) {}

LMidiCommBase::~LMidiCommBase() {
    // The pool goes first because a job that is still running uses the target and the filters.
    m_threadPool = nullptr;
    m_target = nullptr;
    m_filters.RemoveAll();
}

RCPtr<LNotificationCenter> LMidiCommBase::SetNotificationTarget(const RCPtr<LNotificationCenter>& target) {
    // The old target is handed out of the locked block, so if the caller drops the last reference,
    // its destructor runs without m_targetLock.
    RCPtr<LNotificationCenter> previous;
    {
        CAutoLock hold(m_targetLock);
        previous = std::exchange(m_target, target);
    }
    return previous;
}

RCPtr<LNotificationCenter> LMidiCommBase::GetNotificationTarget() const {
    CAutoLock hold(m_targetLock);
    return m_target;
}

// Compares addresses only and never follows the client pointer. SetMidiFilter keeps at most one
// entry per client, so the first match is the only one.
int32_t LMidiCommBase::FindFilterEntry(const LNotificationReceiver* client) const {
    const uint32_t count = m_filters.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (m_filters.GetAt(i)->client == client)
            return static_cast<int32_t>(i);
    }
    return -1;
}

RCPtr<LIMidiFilter> LMidiCommBase::GetMidiFilter(const LNotificationReceiver* client) const {
    CAutoLock hold(m_filterLock);
    const int32_t index = FindFilterEntry(client);
    return index < 0 ? RCPtr<LIMidiFilter>() : m_filters.GetAt(static_cast<uint32_t>(index))->filter;
}

HRESULT LMidiCommBase::SetMidiFilter(const LNotificationReceiver* client, const RCPtr<LIMidiFilter>& filter) {
    RCPtr<LIMidiFilter> dropped; // let go once the lock is left
    // Declared after dropped and therefore destroyed before it: the lock is released first, and
    // only then can the old filter's destructor run.
    CAutoLock hold(m_filterLock);
    const int32_t index = FindFilterEntry(client);
    if (index < 0) {
        if (filter)
            m_filters.Add(MidiFilterEntry{client, filter});
    } else if (filter) {
        dropped = std::exchange(m_filters.GetAt(static_cast<uint32_t>(index))->filter, filter);
    } else {
        MidiFilterEntry removed;
        m_filters.RemoveItem(static_cast<uint32_t>(index), removed);
        // Moved out because removed goes out of scope while the lock is still held.
        dropped = std::move(removed.filter);
    }
    return S_OK;
}

// A three-byte message weighs 3 + 64 = 67, so 4096 of them come to 274432 bytes and reach the
// message limit long before the byte limit.
size_t LMidiCommBase::WeightOf(const LMidiCaptureNotificationData& data) {
    return data.GetCount() + kMessageOverheadBytes;
}

void LMidiCommBase::QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data) {
    if (!data)
        return;
    // Both flags are decided under the lock but acted on after it, so neither logging nor adding a
    // job holds up the worker.
    bool wakeUp = false;
    bool firstDrop = false;
    {
        std::lock_guard<std::mutex> hold(m_waitingLock);
        m_waiting.push_back(data);
        m_waitingBytes += WeightOf(*data);
        if (m_waiting.size() > kMaxWaitingMessages || m_waitingBytes > kMaxWaitingBytes) {
            firstDrop = !m_dropping;
            m_dropping = true;
            MakeRoom();
        }
        // Only the caller that finds the flag clear adds a job; later messages are taken by that
        // same job.
        wakeUp = !std::exchange(m_wakeUpQueued, true);
    }
    if (firstDrop)
        DebugLog("TQ::LMidiCommBase: MIDI comes in faster than it is handled; the oldest captured messages "
                 "are dropped (System Exclusive messages last)");
    // The job carries no message: it takes whatever waits when it runs.
    if (wakeUp)
        m_threadPool->AddJob(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(), kCapturePriority);
}

void LMidiCommBase::MakeRoom() {
    // Trimming to three quarters, 3072 messages and 786432 bytes, keeps a steady overload from
    // running this pass for every message. At 4097 messages the excess is 1025, so that many are
    // dropped at least.
    const size_t keepMessages = kMaxWaitingMessages - kMaxWaitingMessages / 4;
    const size_t keepBytes = kMaxWaitingBytes - kMaxWaitingBytes / 4;
    size_t excessMessages = m_waiting.size() > keepMessages ? m_waiting.size() - keepMessages : 0;
    size_t excessBytes = m_waitingBytes > keepBytes ? m_waitingBytes - keepBytes : 0;
    const auto dropped = [&](const RCPtr<LMidiCaptureNotificationData>& data) {
        const size_t weight = WeightOf(*data);
        // Both counters are unsigned, so they stop at zero instead of wrapping to a huge excess
        // that would drop everything.
        excessMessages -= excessMessages > 0 ? 1 : 0;
        excessBytes -= std::min(excessBytes, weight);
        m_waitingBytes -= weight;
        ++m_dropped;
    };
    // The oldest short messages first, in one pass that keeps the order of
    // the rest; the newest message stays.
    std::deque<RCPtr<LMidiCaptureNotificationData>> kept;
    for (size_t i = 0; i < m_waiting.size(); ++i) {
        const RCPtr<LMidiCaptureNotificationData>& data = m_waiting[i];
        // The message just queued survives even if it exceeds the byte limit by itself.
        const bool newest = i + 1 == m_waiting.size();
        if (!newest && (excessMessages > 0 || excessBytes > 0) &&
            (data->GetCount() == 0 || data->GetData()[0] != 0xF0))
            dropped(data);
        else
            kept.push_back(data);
    }
    m_waiting.swap(kept);
    // Then, when only System Exclusive messages are left, the oldest of them.
    while (m_waiting.size() > 1 && (excessMessages > 0 || excessBytes > 0)) {
        // The weight has to be read before pop_front destroys the entry.
        dropped(m_waiting.front());
        m_waiting.pop_front();
    }
}

uint64_t LMidiCommBase::GetDroppedCount() const {
    std::lock_guard<std::mutex> hold(m_waitingLock);
    return m_dropped;
}

HRESULT LMidiCommBase::DoWork(RCPtr<LRefCountedObject>& parameter) {
    if (const RCPtr<LMidiCaptureNotificationData> data{
            dynamic_cast<LMidiCaptureNotificationData*>(parameter.Get())}) {
        Publish(data);
        return S_OK;
    }
    std::deque<RCPtr<LMidiCaptureNotificationData>> batch;
    {
        std::lock_guard<std::mutex> hold(m_waitingLock);
        // Swapping keeps the lock short: capture can go on filling the now empty list while this
        // batch is published.
        batch.swap(m_waiting);
        m_waitingBytes = 0;
    }
    for (const RCPtr<LMidiCaptureNotificationData>& data : batch)
        Publish(data);
    batch.clear();
    bool again = false;
    {
        // The emptiness test and the flag change share one locked step. Otherwise a message queued
        // between them would see the flag still set, add no job and be left waiting.
        std::lock_guard<std::mutex> hold(m_waitingLock);
        // What came meanwhile gets a wake-up of its own, behind other jobs.
        again = !m_waiting.empty();
        m_wakeUpQueued = again;
        if (!again)
            m_dropping = false;
    }
    if (again)
        m_threadPool->AddJob(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(), kCapturePriority);
    return S_OK;
}

void LMidiCommBase::Publish(const RCPtr<LMidiCaptureNotificationData>& data) {
    if (const RCPtr<LNotificationCenter> target = GetNotificationTarget()) {
        const RCPtr<LNotification> posted =
            LNotification::Create(kMidiDataCapturedNotification, RCPtr<LRefCountedObject>(data.Get()));
        if (posted)
            target->Post(posted);
    }
    DeliverCapturedData(data);
}

// Clients without a filter get everything, while a filter that throws a std::exception counts as a
// refusal of that message. The lock is held during Accept, so another thread replacing a filter
// waits until it returns.
bool LMidiCommBase::Accepts(const LNotificationReceiver* client, const LMidiCaptureNotificationData* data) {
    if (data == nullptr)
        return true;
    CAutoLock hold(m_filterLock);
    const int32_t index = FindFilterEntry(client);
    if (index < 0)
        return true;
    const RCPtr<LIMidiFilter>& filter = m_filters.GetAt(static_cast<uint32_t>(index))->filter;
    if (!filter)
        return true;
    try {
        return filter->Accept(data->GetData(), data->GetCount());
    } catch (const std::exception& error) {
        DebugLog(std::string("TQ::LMidiCommBase: a MIDI filter failed: ") + error.what());
        return false;
    }
}

void LMidiCommBase::DeliverCapturedData(const RCPtr<LMidiCaptureNotificationData>& data) {
    const RCPtr<LNotificationClientPool> pool =
        FindClientPool(InternNotificationID(kMidiDataCapturedNotification));
    if (!pool)
        return;
    const RCPtr<LNotificationDistributor> self(this);
    RCPtr<LNotification> notification;
    // Walks from the last registered client down, and goes on below the index DeliverToClient
    // returns. The notification is made for the first client that accepts and is then shared by
    // the rest.
    for (int32_t i = pool->GetCount() - 1; i >= 0;) {
        const RCPtr<LNotificationReceiver> client = pool->GetReceiverAt(i);
        if (!client || !Accepts(client.Get(), data.Get())) {
            --i;
            continue;
        }
        if (!notification) {
            notification =
                LNotification::Create(kMidiDataCapturedNotification, RCPtr<LRefCountedObject>(data.Get()));
            if (!notification)
                return;
        }
        try {
            i = pool->DeliverToClient(self, notification, i) - 1;
        } catch (const std::exception& error) {
            DebugLog(std::string("TQ::LMidiCommBase: a client failed on captured MIDI data: ") +
                     error.what());
            // The assignment did not happen when the call threw, so the index is lowered here;
            // without this the same client would be called again forever.
            --i;
        }
    }
}

} // namespace TQ
