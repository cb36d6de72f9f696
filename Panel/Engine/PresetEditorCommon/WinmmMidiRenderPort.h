// One open MIDI output of a LWinmmMidiComm: opens the device its requested
// name selects and sends whole messages on it (the communication decides
// their kind). Made and listed by the communication, held by its users through
// RCPtr; any thread (Open only under the communication's lock).
// Whatever the name says, it runs on the platform's port service (Platform/MidiPortService).
#pragma once

#include "Panel/Engine/PresetEditorCommon/WinmmMidiPort.h"
#include "Platform/MidiPortService.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <memory>
#include <span>

namespace TQ {

class LWinmmMidiComm;

class LWinmmMidiRenderPort : public LWinmmMidiPort<std::shared_ptr<Platform::MidiOutputPort>> {
public:
    // A closed port for `name`; null for an empty name or a null communication.
    static RCPtr<LWinmmMidiRenderPort> Create(const WString& name, const RCPtr<LWinmmMidiComm>& comm);
    // Closes the device (a send in flight is let finish).
    ~LWinmmMidiRenderPort() override;

    // Closes the port, then opens the device the requested name selects.
    // S_OK; LWinmmMidiComm::kNoMatchingDevice (6) when no device matches; the
    // service's failure otherwise.
    HRESULT Open();
    // Close, IsOpen, IsDevicePresent, GetRequestedName and GetDeviceName come
    // from LWinmmMidiPort. Close waits for a send in flight.

    // One short message (status other than F0 and F7): the length its status
    // implies. One whole SysEx message: its length once it is complete, or
    // E_FAIL after timeoutMs. E_FAIL when closed or the device is gone;
    // E_INVALIDARG when the bytes are not such a message.
    int32_t SendShortMessage(std::span<const uint8_t> bytes);
    int32_t SendSysExMessage(std::span<const uint8_t> bytes, uint32_t timeoutMs);

    // As for capture ports: leaves the communication's list.
    HRESULT ReleaseReferences() override;

private:
    friend class LWinmmMidiComm;
    LWinmmMidiRenderPort(const WString& name, const RCPtr<LWinmmMidiComm>& comm);
    void CountListEntry() { AddSelfHeldReference(); }
    // The open output, held for the length of one send.
    std::shared_ptr<Platform::MidiOutputPort> GetOutput() const;
};

} // namespace TQ
