#include "Panel/Engine/PresetEditorCommon/MidiCommBase.h"

#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <string>
#include <utility>

namespace TQ {

LMidiCommBase::LMidiCommBase() : m_threadPool(new LThreadPool(kWorkerCount, kDispatcherPriority)) {}

LMidiCommBase::~LMidiCommBase() {
    m_threadPool = nullptr;
    m_target = nullptr;
    m_filters.RemoveAll();
}

RCPtr<LNotificationCenter> LMidiCommBase::SetNotificationTarget(const RCPtr<LNotificationCenter>& target) {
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
        dropped = std::move(removed.filter);
    }
    return S_OK;
}

void LMidiCommBase::QueueCapturedData(const RCPtr<LMidiCaptureNotificationData>& data) {
    if (!data)
        return;
    m_threadPool->AddJob(RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>(data.Get()), kCapturePriority);
}

HRESULT LMidiCommBase::DoWork(RCPtr<LRefCountedObject>& parameter) {
    const RCPtr<LMidiCaptureNotificationData> data(
        dynamic_cast<LMidiCaptureNotificationData*>(parameter.Get()));
    if (!data)
        return S_OK;
    if (const RCPtr<LNotificationCenter> target = GetNotificationTarget()) {
        const RCPtr<LNotification> posted =
            LNotification::Create(kMidiDataCapturedNotification, RCPtr<LRefCountedObject>(data.Get()));
        if (posted)
            target->Post(posted);
    }
    DeliverCapturedData(data);
    return S_OK;
}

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
            --i;
        }
    }
}

} // namespace TQ
