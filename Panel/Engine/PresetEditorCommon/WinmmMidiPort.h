// What a capture port and a render port of a LWinmmMidiComm share: the name
// they were asked for, the device last examined, and the open device port,
// all under one lock. The two port classes derive from it; any thread.
// Whatever the name says, it runs on the platform's port service (Platform/MidiPortService).
#pragma once

#include "Platform/MidiPortService.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace TQ {

class LWinmmMidiComm;

// `THolder` owns the open device port (a std::unique_ptr or std::shared_ptr
// of Platform::MidiInputPort or Platform::MidiOutputPort).
template <class THolder>
class LWinmmMidiPort : public virtual LRefCountedObject {
public:
    // Closes the device. Once it returns the device port is closed; a
    // capture callback or a send in flight has finished.
    void Close();
    bool IsOpen() const;
    // True while the opened device is still there (false when closed).
    bool IsDevicePresent() const;

    const WString& GetRequestedName() const { return m_requestedName; }
    // The product name of the device last examined by Open.
    WString GetDeviceName() const;

protected:
    LWinmmMidiPort(const WString& name, const RCPtr<LWinmmMidiComm>& comm);
    ~LWinmmMidiPort() override = default;

    // The position in `devices` of the device the requested name selects, or
    // -1 when none does (the last listed device's name is then remembered).
    int32_t SelectRequestedDevice(const std::vector<Platform::MidiDeviceInfo>& devices);

    const WString m_requestedName;
    const RCPtr<LWinmmMidiComm> m_comm;
    mutable std::mutex m_lock; // guards the members below and those of the derived port
    WString m_deviceName;
    THolder m_port;
};

extern template class LWinmmMidiPort<std::unique_ptr<Platform::MidiInputPort>>;
extern template class LWinmmMidiPort<std::shared_ptr<Platform::MidiOutputPort>>;

} // namespace TQ
