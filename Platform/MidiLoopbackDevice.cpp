/*
 * Passes each call on to the core under the device's id through a weak reference, so holding a
 * device does not keep the core alive.
 */
#include "Platform/MidiLoopbackDevice.h"

#include "Platform/MidiLoopbackCore.h"

#include <utility>

namespace Platform {

MidiLoopbackDevice::MidiLoopbackDevice(std::weak_ptr<MidiLoopbackCore> core, uint32_t id, std::string name)
    : m_core(std::move(core)), m_id(id), m_name(std::move(name)) {}

int32_t MidiLoopbackDevice::SendToHost(std::span<const uint8_t> bytes,
                                       const MidiLoopbackSendOptions& options) {
    // The strong reference lasts for the whole call, so the core cannot be deleted while the send
    // waits for room.
    const std::shared_ptr<MidiLoopbackCore> core = m_core.lock();
    return core ? core->SendToHost(m_id, bytes, options) : kMidiFail;
}

void MidiLoopbackDevice::Unplug() {
    if (const std::shared_ptr<MidiLoopbackCore> core = m_core.lock()) {
        core->SetPlugged(m_id, false);
    }
}

void MidiLoopbackDevice::Replug() {
    if (const std::shared_ptr<MidiLoopbackCore> core = m_core.lock()) {
        core->SetPlugged(m_id, true);
    }
}

bool MidiLoopbackDevice::IsPlugged() const {
    const std::shared_ptr<MidiLoopbackCore> core = m_core.lock();
    return core && core->IsPlugged(m_id);
}

} // namespace Platform
