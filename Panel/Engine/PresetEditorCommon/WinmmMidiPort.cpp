/*
 * Keeps the state common to both kinds of port and does the closing and device lookup for them.
 * The requested name and the communication are fixed at construction and read without a lock; the
 * device name and the open port change under m_lock.
 */
#include "Panel/Engine/PresetEditorCommon/WinmmMidiPort.h"

#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"

#include <utility>

namespace TQ {

template <class THolder>
LWinmmMidiPort<THolder>::LWinmmMidiPort(const WString& name, const RCPtr<LWinmmMidiComm>& comm)
    : m_requestedName(name), m_comm(comm) {}

template <class THolder>
void LWinmmMidiPort<THolder>::Close() {
    // Moving the port out leaves m_port null, so IsOpen answers false before the device has
    // finished closing, and closing a closed port does nothing.
    THolder port;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        port = std::move(m_port);
    }
    // Outside the lock: closing waits for a capture callback (which takes no
    // lock of this port) or a send in flight; later sends through copies fail.
    if (port)
        port->Close();
}

template <class THolder>
bool LWinmmMidiPort<THolder>::IsOpen() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_port != nullptr;
}

template <class THolder>
bool LWinmmMidiPort<THolder>::IsDevicePresent() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_port && m_port->IsPresent();
}

template <class THolder>
WString LWinmmMidiPort<THolder>::GetDeviceName() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_deviceName;
}

template <class THolder>
int32_t LWinmmMidiPort<THolder>::SelectRequestedDevice(const std::vector<Platform::MidiDeviceInfo>& devices) {
    const int32_t index = LWinmmMidiComm::SelectDevice(devices, m_requestedName);
    // With no match, GetDeviceName reports the last device listed; an empty listing leaves the
    // earlier name in place.
    if (index < 0 && !devices.empty()) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_deviceName = WString(devices.back().name);
    }
    return index;
}

// The member bodies are in this file, so another holder type needs its own instantiation here and
// an extern declaration in the header.
template class LWinmmMidiPort<std::unique_ptr<Platform::MidiInputPort>>;
template class LWinmmMidiPort<std::shared_ptr<Platform::MidiOutputPort>>;

} // namespace TQ
