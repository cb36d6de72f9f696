/*
 * Opens one MIDI input and passes what it delivers to the communication's queue. Open ends the
 * previous opening, selects a device from a fresh listing and gives the callback a new tag, which
 * becomes the port's own tag once the open succeeds; Start must follow. The callback works from
 * its own copies of the tag and the communication pointer, so it needs none of the state under
 * m_lock.
 */
#include "Panel/Engine/PresetEditorCommon/WinmmMidiCapturePort.h"

#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "TQFramework/System/DebugOutput.h"

#include <exception>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

// The port service's callback: wraps each message with the opening's tag and
// queues it on the communication. It holds the tag and the communication, not
// the port; the port closes its input (after which this never runs again)
// before it lets go of the communication.
class CaptureCallback {
public:
    CaptureCallback(LWinmmMidiComm* comm, RCPtr<LMidiPortTag> tag) : m_comm(comm), m_tag(std::move(tag)) {}

    void operator()(const Platform::MidiInputMessage& message) const {
        if (message.bytes.empty())
            return;
        // A standard exception stops here: the one message is logged as lost, and nothing is
        // thrown into the port service that made the call.
        try {
            // SysEx messages carry no time stamp.
            const uint32_t timeStamp = message.bytes[0] == 0xF0 ? 0 : message.timestampMs;
            m_comm->QueueCapturedData(LMidiCaptureNotificationData::Create(m_tag, message.bytes, timeStamp));
        } catch (const std::exception& error) {
            DebugLog(std::string("TQ::LWinmmMidiCapturePort: a captured message was lost: ") + error.what());
        }
    }

private:
    LWinmmMidiComm* m_comm;
    RCPtr<LMidiPortTag> m_tag;
};

} // namespace

RCPtr<LWinmmMidiCapturePort> LWinmmMidiCapturePort::Create(const WString& name,
                                                           const RCPtr<LWinmmMidiComm>& comm) {
    if (name.IsEmpty() || !comm)
        return nullptr;
    return RCPtr<LWinmmMidiCapturePort>(new LWinmmMidiCapturePort(name, comm));
}

LWinmmMidiCapturePort::LWinmmMidiCapturePort(const WString& name, const RCPtr<LWinmmMidiComm>& comm)
    : LWinmmMidiPort(name, comm) {}

LWinmmMidiCapturePort::~LWinmmMidiCapturePort() {
    Close();
}

HRESULT LWinmmMidiCapturePort::Open() {
    Close();
    const std::vector<Platform::MidiDeviceInfo> devices = m_comm->GetPortService().ListInputs();
    const int32_t index = SelectRequestedDevice(devices);
    if (index < 0)
        return LWinmmMidiComm::kNoMatchingDevice;
    const Platform::MidiDeviceInfo& device = devices[static_cast<size_t>(index)];
    const WString deviceName(device.name);
    const RCPtr<LMidiPortTag> tag = LMidiPortTag::Create(deviceName);
    std::unique_ptr<Platform::MidiInputPort> input;
    const HRESULT result =
        m_comm->GetPortService().OpenInput(device, CaptureCallback(m_comm.Get(), tag), input);
    // The lock is taken only now because SelectRequestedDevice above locks the same non-recursive
    // mutex; holding it from the start of Open would deadlock.
    std::lock_guard<std::mutex> hold(m_lock);
    // The name is kept even when the open failed, so GetDeviceName tells which device was tried;
    // the port and its tag change only on success.
    m_deviceName = deviceName;
    if (FAILED(result))
        return result;
    if (!input)
        return E_FAIL;
    m_port = std::move(input);
    m_portTag = tag;
    return S_OK;
}

HRESULT LWinmmMidiCapturePort::Start() {
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_port)
        return E_FAIL;
    return m_port->Start() == Platform::kMidiOk ? S_OK : E_FAIL;
}

RCPtr<LMidiPortTag> LWinmmMidiCapturePort::GetPortTag() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_portTag;
}

HRESULT LWinmmMidiCapturePort::ReleaseReferences() {
    // Removal fails when the port is no longer listed, so the reference counted for the list entry
    // is not dropped again by a second call.
    if (m_comm && SUCCEEDED(m_comm->RemoveCapturePort(this)))
        RemoveSelfHeldReference();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
