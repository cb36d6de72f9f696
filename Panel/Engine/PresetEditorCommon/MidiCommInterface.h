// The MIDI communication as the rest of the program sees it: open capture and
// render ports by name, send on a render port, and publish what the capture
// ports receive as "NID_MIDI_DATA_CAPTURED" to the clients registered here.
// Held through RCPtr; every operation may be called on any thread.
#pragma once

#include "Panel/Engine/PresetEditorCommon/IMidiFilter.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationReceiver.h"
#include "TQFramework/ObjectBase/Buffer.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <span>

namespace TQ {

// The notification that carries each captured message (an
// LMidiCaptureNotificationData) from a communication to its clients.
inline constexpr const wchar_t* kMidiDataCapturedNotification = L"NID_MIDI_DATA_CAPTURED";

class LMidiCommInterface : public LNotificationDistributor {
public:
    // Opens (or finds open) the capture port of a port name. S_OK with `port`
    // set; E_INVALIDARG when the name matches several devices and none
    // exactly; E_FAIL when no port could be opened. `port` is emptied first.
    virtual HRESULT OpenCapturePorts(const StringT<wchar_t, char>& name, RCPtr<LRefCountedObject>& port) = 0;
    // The same for render ports.
    virtual HRESULT OpenRenderPorts(const StringT<wchar_t, char>& name, RCPtr<LRefCountedObject>& port) = 0;
    // A number that changes whenever a device may have come or gone: while it
    // stays the same, the opens above find what they found. 0 when the
    // communication cannot tell (then only the opens tell).
    virtual uint64_t GetDeviceChangeCount() { return 0; }
    // Sends one message held in a buffer (its size and data) on a render
    // port; the result is that of SendBytes.
    virtual int32_t SendBuffer(const RCPtr<LRefCountedObject>& port, const IBuffer& buffer) = 0;
    // Sends one message on a render port: a short message or a whole SysEx
    // message. The number of bytes the message occupies once it is out;
    // E_INVALIDARG for no bytes, bytes that are not one message, or a port
    // that is not a render port; E_FAIL when the port or device refused it or
    // a SysEx message was not complete within 10,000 ms.
    virtual int32_t SendBytes(const RCPtr<LRefCountedObject>& port, std::span<const uint8_t> bytes) = 0;
    // The same for the framework's byte arrays.
    int32_t SendBytes(const RCPtr<LRefCountedObject>& port, const Array<int8_t>& bytes);

    // The centre each captured message is also posted to (null: none). Gives
    // the previous target.
    virtual RCPtr<LNotificationCenter> SetNotificationTarget(const RCPtr<LNotificationCenter>& target) = 0;
    virtual RCPtr<LNotificationCenter> GetNotificationTarget() const = 0;
    // The filter of a registered client, or null (the client takes everything).
    virtual RCPtr<LIMidiFilter> GetMidiFilter(const LNotificationReceiver* client) const = 0;
    // Installs, replaces or (with a null filter) removes a client's filter. S_OK.
    virtual HRESULT SetMidiFilter(const LNotificationReceiver* client, const RCPtr<LIMidiFilter>& filter) = 0;
};

} // namespace TQ
