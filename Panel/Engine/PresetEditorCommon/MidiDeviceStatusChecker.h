// Watches MIDI input and output devices by port name: each check opens the
// names through the MIDI communication and posts a connection notification to
// the application centre when a device came or went. Owned by the MIDI manager
// through RCPtr; checks run on its poll thread and on the thread that sends
// raw MIDI data, one at a time (a check holds the checker's lock).
#pragma once

#include "Panel/Engine/PresetEditorCommon/MidiCommInterface.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/RefCountedObject.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace TQ {

inline constexpr const wchar_t* kMidiInputDeviceConnectionStatusChanged =
    L"NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED";
inline constexpr const wchar_t* kMidiOutputDeviceConnectionStatusChanged =
    L"NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED";

// The parameter of both connection notifications: which watched name changed
// and how. Not changed after it is made, so any thread may read it.
class LMidiDeviceConnectionStatusChangedNotification : public virtual LRefCountedObject {
public:
    static constexpr int32_t kPresent = 0; // the device has come
    static constexpr int32_t kGone = 1;    // the device has gone

    LMidiDeviceConnectionStatusChangedNotification(const WString& deviceName, int32_t status)
        : m_deviceName(deviceName), m_status(status) {}

    const WString& GetDeviceName() const { return m_deviceName; }
    int32_t GetStatus() const { return m_status; }

private:
    const WString m_deviceName;
    const int32_t m_status;
};

class LMidiDeviceStatusChecker : public virtual LRefCountedObject {
public:
    // One watched name and whether its device was there at the last look.
    struct DeviceInfo {
        WString name;
        bool connected = false;
    };
    using CommFactory = std::function<RCPtr<LMidiCommInterface>()>;

    // A checker that opens ports through `comm` (null: every device is absent).
    static RCPtr<LMidiDeviceStatusChecker> Create(const RCPtr<LMidiCommInterface>& comm);
    static RCPtr<LMidiDeviceConnectionStatusChangedNotification>
    CreateNotificationParam(const WString& deviceName, int32_t status);

    // Appends one entry per name, flagged with the device's presence now;
    // posts nothing. Calling twice watches the names twice.
    void SetInputDevices(const StringArray& names);
    void SetOutputDevices(const StringArray& names);

    // One pass over the list: a device found present that was flagged absent
    // posts the list's notification with kPresent, one found absent that was
    // flagged present posts it with kGone; the flags follow. True when every
    // entry is present afterwards (true for an empty list).
    bool CheckInputDevices();
    bool CheckOutputDevices();
    // Both, as one poll does, unless the communication's device change count
    // is what it was before the last time both were checked here: then
    // nothing came or went since, and the flags stand (one question instead
    // of a listing and a presence check per list). True when every entry of
    // both lists is present.
    bool CheckAllDevices();

    // When on, every check first replaces the communication by a new one from
    // `factory`. Off at first; the program never switches it on.
    void SetFreshCommunication(bool on, CommFactory factory);

    RCPtr<LMidiCommInterface> GetMidiComm() const;
    std::vector<DeviceInfo> GetInputDevices() const;
    std::vector<DeviceInfo> GetOutputDevices() const;

private:
    explicit LMidiDeviceStatusChecker(const RCPtr<LMidiCommInterface>& comm) : m_comm(comm) {}

    enum class Direction { Input, Output };
    // Under m_lock.
    bool IsPresentLocked(Direction direction, const WString& name) const;
    bool CheckLocked(Direction direction, std::vector<DeviceInfo>& devices);
    void AddDevices(Direction direction, const StringArray& names, std::vector<DeviceInfo>& devices);

    // Guards every member; held for a whole check, before the communication's
    // port lock. Posting under it never waits for the notification's handling.
    mutable std::mutex m_lock;
    RCPtr<LMidiCommInterface> m_comm;
    std::vector<DeviceInfo> m_inputs;
    std::vector<DeviceInfo> m_outputs;
    bool m_freshCommunication = false;
    CommFactory m_commFactory;
    // The device change count before the last check of both lists; 0: none
    // that tells anything (the lists changed since, or the count is unknown).
    uint64_t m_checkedAtChange = 0;
};

} // namespace TQ
