/*
 * Implements the port service by passing its calls on to one shared core, which holds the devices
 * and runs the threads.
 */
#include "Platform/MidiLoopbackBackend.h"

#include "Platform/MidiLoopbackCore.h"

#include <utility>

namespace Platform {

MidiLoopbackBackend::MidiLoopbackBackend(MidiLogSink log)
    : m_core(MidiLoopbackCore::Create(std::move(log))) {}

// Gives up only the backend's own reference. Ports still open hold the core too, so it and its
// threads live on until the last of them goes.
MidiLoopbackBackend::~MidiLoopbackBackend() = default;

std::shared_ptr<MidiLoopbackDevice> MidiLoopbackBackend::AddDevice(const std::string& name,
                                                                   std::shared_ptr<MidiLoopbackPeer> peer) {
    const uint32_t id = m_core->AddDevice(name, std::move(peer));
    return std::make_shared<MidiLoopbackDevice>(m_core, id, name);
}

std::vector<MidiDeviceInfo> MidiLoopbackBackend::ListInputs() {
    // Inputs and outputs share one list with one key per device, so an entry from either listing
    // can open both directions.
    return m_core->ListDevices();
}

std::vector<MidiDeviceInfo> MidiLoopbackBackend::ListOutputs() {
    return m_core->ListDevices();
}

int32_t MidiLoopbackBackend::OpenInput(const MidiDeviceInfo& device, MidiInputCallback callback,
                                       std::unique_ptr<MidiInputPort>& port) {
    return m_core->OpenInput(device, std::move(callback), port);
}

int32_t MidiLoopbackBackend::OpenOutput(const MidiDeviceInfo& device, std::unique_ptr<MidiOutputPort>& port) {
    return m_core->OpenOutput(device, port);
}

uint64_t MidiLoopbackBackend::DeviceChangeCount() {
    return m_core->ChangeCount();
}

uint64_t MidiLoopbackBackend::QueryCount() const {
    return m_core->QueryCount();
}

} // namespace Platform
