#include "Platform/MidiDeliveredInputPort.h"

#include <utility>

namespace Platform {

MidiDeliveredInputPort::MidiDeliveredInputPort(std::shared_ptr<MidiInputDelivery> delivery)
    : m_delivery(std::move(delivery)) {}

int32_t MidiDeliveredInputPort::Start() {
    if (m_delivery->IsClosed()) {
        return kMidiFail;
    }
    m_delivery->Start();
    return kMidiOk;
}

int32_t MidiDeliveredInputPort::Stop() {
    if (m_delivery->IsClosed()) {
        return kMidiFail;
    }
    m_delivery->Stop();
    return kMidiOk;
}

void MidiDeliveredInputPort::Close() {
    // Always through the delivery: a port closed from its own callback
    // must still wait here, on another thread, until that callback is over.
    m_delivery->Close();
    if (!m_unregistered.exchange(true)) {
        Unregister();
    }
}

} // namespace Platform
