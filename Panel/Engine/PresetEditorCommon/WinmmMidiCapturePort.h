// One open MIDI input of a LWinmmMidiComm: opens the device its requested
// name selects and queues each message the device sends, tagged, on the
// communication's worker. Made and listed by the communication, held by its
// users through RCPtr; any thread (Open only under the communication's lock).
// Whatever the name says, it runs on the platform's port service (Platform/MidiPortService).
#pragma once

#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiPort.h"
#include "Platform/MidiPortService.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <memory>

namespace TQ {

class LWinmmMidiComm;

class LWinmmMidiCapturePort : public LWinmmMidiPort<std::unique_ptr<Platform::MidiInputPort>> {
public:
    // A closed port for `name`; null for an empty name or a null communication.
    static RCPtr<LWinmmMidiCapturePort> Create(const WString& name, const RCPtr<LWinmmMidiComm>& comm);
    // Closes the device.
    ~LWinmmMidiCapturePort() override;

    // Closes the port, then opens the device the requested name selects, not
    // yet started. S_OK; LWinmmMidiComm::kNoMatchingDevice (6) when no device
    // matches; the service's failure otherwise.
    HRESULT Open();
    // Starts delivery (time stamps count from here). E_FAIL when not open.
    HRESULT Start();
    // Close, IsOpen, IsDevicePresent, GetRequestedName and GetDeviceName come
    // from LWinmmMidiPort. Once Close returns nothing more of this port is queued.

    // The tag attached to every message of the current opening (null before
    // the first successful Open).
    RCPtr<LMidiPortTag> GetPortTag() const;

    // Called when only the list's reference remains besides the caller's:
    // leaves the communication's list, so the caller's release ends the port.
    HRESULT ReleaseReferences() override;

private:
    friend class LWinmmMidiComm;
    LWinmmMidiCapturePort(const WString& name, const RCPtr<LWinmmMidiComm>& comm);
    // The communication's list entry counts as a reference held on itself.
    void CountListEntry() { AddSelfHeldReference(); }

    RCPtr<LMidiPortTag> m_portTag; // guarded by m_lock
};

} // namespace TQ
