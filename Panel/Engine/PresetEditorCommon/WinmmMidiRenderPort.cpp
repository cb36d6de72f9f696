/*
 * Opens the MIDI output that a requested name selects and passes whole messages on to it. Open
 * looks the name up among the service's outputs and, if the device opens, stores it in m_port
 * under m_lock. Both send methods copy that shared pointer through GetOutput and call the device
 * after the lock is let go, so a send under way keeps its output alive even if m_port changes
 * meanwhile.
 */
#include "Panel/Engine/PresetEditorCommon/WinmmMidiRenderPort.h"

#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"

#include <mutex>
#include <utility>
#include <vector>

namespace TQ {

RCPtr<LWinmmMidiRenderPort> LWinmmMidiRenderPort::Create(const WString& name,
                                                         const RCPtr<LWinmmMidiComm>& comm) {
    if (name.IsEmpty() || !comm)
        return nullptr;
    return RCPtr<LWinmmMidiRenderPort>(new LWinmmMidiRenderPort(name, comm));
}

LWinmmMidiRenderPort::LWinmmMidiRenderPort(const WString& name, const RCPtr<LWinmmMidiComm>& comm)
    : LWinmmMidiPort(name, comm) {}

LWinmmMidiRenderPort::~LWinmmMidiRenderPort() {
    Close();
}

HRESULT LWinmmMidiRenderPort::Open() {
    Close();
    const std::vector<Platform::MidiDeviceInfo> devices = m_comm->GetPortService().ListOutputs();
    const int32_t index = SelectRequestedDevice(devices);
    if (index < 0)
        return LWinmmMidiComm::kNoMatchingDevice;
    const Platform::MidiDeviceInfo& device = devices[static_cast<size_t>(index)];
    std::unique_ptr<Platform::MidiOutputPort> output;
    const HRESULT result = m_comm->GetPortService().OpenOutput(device, output);
    // Taken only after the device has been opened, so GetOutput never waits on this lock for the
    // driver.
    std::lock_guard<std::mutex> hold(m_lock);
    // Recorded before the result is checked, so a failed open still leaves the name of the device
    // it tried.
    m_deviceName = WString(device.name);
    if (FAILED(result))
        return result;
    // A success without an output counts as a failure: S_OK means that m_port was given one.
    if (!output)
        return E_FAIL;
    m_port = std::move(output);
    return S_OK;
}

std::shared_ptr<Platform::MidiOutputPort> LWinmmMidiRenderPort::GetOutput() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_port;
}

int32_t LWinmmMidiRenderPort::SendShortMessage(std::span<const uint8_t> bytes) {
    const std::shared_ptr<Platform::MidiOutputPort> output = GetOutput();
    return output ? output->SendShort(bytes) : E_FAIL;
}

int32_t LWinmmMidiRenderPort::SendSysExMessage(std::span<const uint8_t> bytes, uint32_t timeoutMs) {
    const std::shared_ptr<Platform::MidiOutputPort> output = GetOutput();
    return output ? output->SendSysEx(bytes, timeoutMs) : E_FAIL;
}

HRESULT LWinmmMidiRenderPort::ReleaseReferences() {
    // The self-held reference stands for the entry in the communication's list, so it is dropped
    // only when this call removed that entry.
    if (m_comm && SUCCEEDED(m_comm->RemoveRenderPort(this)))
        RemoveSelfHeldReference();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
