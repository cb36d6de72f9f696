// The MIDI communication over the platform's port service: numbered port
// names, capture and render ports opened by name and listed (a second open of
// a name gives the same port), and sends. Held through RCPtr by the MIDI
// manager and its status checker; any thread (opens under the port lock).
// Whatever the name says, it runs on the platform's port service (Platform/MidiPortService).
#pragma once

#include "Panel/Engine/PresetEditorCommon/MidiCommBase.h"
// Complete here: the port lists' members are instantiated with this class.
#include "Panel/Engine/PresetEditorCommon/WinmmMidiCapturePort.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiRenderPort.h"
#include "Platform/MidiPortService.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace TQ {

class LWinmmMidiComm : public LMidiCommBase {
public:
    // How long a send waits for a SysEx message to be complete.
    static constexpr uint32_t kSendTimeoutMs = 10000;
    // Open result of a port when no device matches its name.
    static constexpr HRESULT kNoMatchingDevice = 6;

    // A communication over the process's ALSA sequencer back end.
    static RCPtr<LMidiCommInterface> Create();
    // A communication over `service` (tests give it the loopback back end).
    // Null for a null service.
    static RCPtr<LMidiCommInterface> Create(std::shared_ptr<Platform::MidiPortService> service);

    explicit LWinmmMidiComm(std::shared_ptr<Platform::MidiPortService> service);
    ~LWinmmMidiComm() override;

    HRESULT OpenCapturePorts(const WString& name, RCPtr<LRefCountedObject>& port) override;
    HRESULT OpenRenderPorts(const WString& name, RCPtr<LRefCountedObject>& port) override;
    uint64_t GetDeviceChangeCount() override;
    int32_t SendBuffer(const RCPtr<LRefCountedObject>& port, const IBuffer& buffer) override;
    int32_t SendBytes(const RCPtr<LRefCountedObject>& port, std::span<const uint8_t> bytes) override;
    using LMidiCommInterface::SendBytes;
    // Sends `length` bytes at `data` on a render port (see SendBytes). A short
    // message answers the length its status byte implies (missing data bytes
    // go out as 0, extra ones are not sent); a SysEx message answers its length
    // once it is complete.
    int32_t SendMidiMessage(const RCPtr<LRefCountedObject>& port, const uint8_t* data, uint32_t length);

    // The port names of the input and output devices present now, in the
    // service's order, with duplicates numbered (NumberDuplicatePortNames).
    HRESULT GetCaptureDeviceNames(StringArray& names);
    HRESULT GetRenderDeviceNames(StringArray& names);

    // Replaces a name that occurs k >= 2 times (compared exactly), at the place
    // of its first occurrence, by "name (1)" .. "name (k)" and drops its later
    // occurrences: A, B, A become A (1), A (2), B.
    static void NumberDuplicatePortNames(StringArray& names);
    // "name (N)" with N of one or two digits, 1 or more: base "name" and
    // occurrence N - 1. Any other name: the whole name and occurrence 0.
    static void SplitNumberedPortName(const WString& name, WString& base, int32_t& occurrence);
    // Looks `name` up in `names` ignoring case: an entry equal to it gives
    // count 1 and its index; otherwise count is the number of entries that
    // contain it and position the first of them (-1 and 0 when none).
    static void FindPortName(const StringArray& names, const WString& name, int32_t& count,
                             int32_t& position);
    // The index in `devices` of the device a port name selects, or -1: the
    // device listed under exactly that numbered name when there is one, else
    // the device at the name's occurrence among those whose product name ends
    // with the name's base (ignoring case, in listing order).
    static int32_t SelectDevice(const std::vector<Platform::MidiDeviceInfo>& devices,
                                const WString& portName);

    // Take a port out of its list (under the port lock); E_FAIL when it is not there.
    HRESULT RemoveCapturePort(LWinmmMidiCapturePort* port);
    HRESULT RemoveRenderPort(LWinmmMidiRenderPort* port);
    // The number of ports in the lists.
    uint32_t GetCapturePortCount() const;
    uint32_t GetRenderPortCount() const;

    // "LWinmmMidiComm": also the name of the worker that delivers its messages.
    WString ToString() const override;

    Platform::MidiPortService& GetPortService() const { return *m_service; }

private:
    template <class Port>
    HRESULT OpenPort(const WString& name, RCPtr<LRefCountedObject>& out, RCPtrArray<Port, 1, 0>& list,
                     const std::vector<Platform::MidiDeviceInfo>& devices);
    static void ToPortNames(const std::vector<Platform::MidiDeviceInfo>& devices, StringArray& names);

    const std::shared_ptr<Platform::MidiPortService> m_service;
    // Each listed port counts its list entry as a reference it holds on itself.
    RCPtrArray<LWinmmMidiCapturePort, 1, 0> m_capturePorts;
    RCPtrArray<LWinmmMidiRenderPort, 1, 0> m_renderPorts;
    mutable Mutex m_portLock; // guards both lists and every port's Open
};

} // namespace TQ
