#include "Panel/Engine/PresetEditorCommon/WinmmMidiRenderPort.h"

#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"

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
    : m_requestedName(name), m_comm(comm) {}

LWinmmMidiRenderPort::~LWinmmMidiRenderPort() {
    Close();
}

HRESULT LWinmmMidiRenderPort::Open() {
    Close();
    const std::vector<Platform::MidiDeviceInfo> devices = m_comm->GetPortService().ListOutputs();
    const int32_t index = LWinmmMidiComm::SelectDevice(devices, m_requestedName);
    if (index < 0) {
        if (!devices.empty()) {
            std::lock_guard<std::mutex> hold(m_lock);
            m_deviceName = WString(devices.back().name);
        }
        return LWinmmMidiComm::kNoMatchingDevice;
    }
    const Platform::MidiDeviceInfo& device = devices[static_cast<size_t>(index)];
    std::unique_ptr<Platform::MidiOutputPort> output;
    const HRESULT result = m_comm->GetPortService().OpenOutput(device, output);
    std::lock_guard<std::mutex> hold(m_lock);
    m_deviceName = WString(device.name);
    if (FAILED(result))
        return result;
    if (!output)
        return E_FAIL;
    m_output = std::move(output);
    return S_OK;
}

void LWinmmMidiRenderPort::Close() {
    std::shared_ptr<Platform::MidiOutputPort> output;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        output = std::move(m_output);
    }
    // Waits for a send in flight; later sends through copies fail.
    if (output)
        output->Close();
}

bool LWinmmMidiRenderPort::IsOpen() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_output != nullptr;
}

bool LWinmmMidiRenderPort::IsDevicePresent() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_output && m_output->IsPresent();
}

std::shared_ptr<Platform::MidiOutputPort> LWinmmMidiRenderPort::GetOutput() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_output;
}

int32_t LWinmmMidiRenderPort::SendShortMessage(std::span<const uint8_t> bytes) {
    const std::shared_ptr<Platform::MidiOutputPort> output = GetOutput();
    return output ? output->SendShort(bytes) : E_FAIL;
}

int32_t LWinmmMidiRenderPort::SendSysExMessage(std::span<const uint8_t> bytes, uint32_t timeoutMs) {
    const std::shared_ptr<Platform::MidiOutputPort> output = GetOutput();
    return output ? output->SendSysEx(bytes, timeoutMs) : E_FAIL;
}

WString LWinmmMidiRenderPort::GetDeviceName() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_deviceName;
}

HRESULT LWinmmMidiRenderPort::ReleaseReferences() {
    if (m_comm && SUCCEEDED(m_comm->RemoveRenderPort(this)))
        RemoveSelfHeldReference();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
