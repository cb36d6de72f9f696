/*
 * Keeps two lists of port names, each name with the presence last seen, and turns a difference
 * between that flag and a new attempt to open the port into a notification at the application
 * centre. Setting names probes them once and posts nothing; the checks probe again, post and
 * update the flags. The set, check and get methods take m_lock, which is not recursive, so the
 * helpers they call expect it held and must not take it. CheckAllDevices can answer from the flags
 * alone while the communication's change count stands still.
 */
#include "Panel/Engine/PresetEditorCommon/MidiDeviceStatusChecker.h"

#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <string>

namespace TQ {

RCPtr<LMidiDeviceStatusChecker> LMidiDeviceStatusChecker::Create(const RCPtr<LMidiCommInterface>& comm) {
    return RCPtr<LMidiDeviceStatusChecker>(new LMidiDeviceStatusChecker(comm));
}

RCPtr<LMidiDeviceConnectionStatusChangedNotification>
LMidiDeviceStatusChecker::CreateNotificationParam(const WString& deviceName, int32_t status) {
    return RCPtr<LMidiDeviceConnectionStatusChangedNotification>(
        new LMidiDeviceConnectionStatusChangedNotification(deviceName, status));
}

bool LMidiDeviceStatusChecker::IsPresentLocked(Direction direction, const WString& name) const {
    if (!m_comm)
        return false;
    // The port is let go at once: a port nobody else holds closes again, one
    // the manager holds stays its own.
    RCPtr<LRefCountedObject> port;
    // A name that matches several devices, none exactly, fails with E_INVALIDARG and so counts as
    // absent.
    const HRESULT result = direction == Direction::Input ? m_comm->OpenCapturePorts(name, port)
                                                         : m_comm->OpenRenderPorts(name, port);
    return SUCCEEDED(result) && port;
}

void LMidiDeviceStatusChecker::AddDevices(Direction direction, const StringArray& names,
                                          std::vector<DeviceInfo>& devices) {
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        const WString& name = *names.GetAt(i);
        // The flag starts at what is there now, so a device already connected is not announced by
        // the first check.
        devices.push_back(DeviceInfo{name, IsPresentLocked(direction, name)});
    }
}

void LMidiDeviceStatusChecker::SetInputDevices(const StringArray& names) {
    std::lock_guard<std::mutex> hold(m_lock);
    AddDevices(Direction::Input, names, m_inputs);
    // Zero never passes the comparison in CheckAllDevices, so the next poll probes the new entries
    // too.
    m_checkedAtChange = 0;
}

void LMidiDeviceStatusChecker::SetOutputDevices(const StringArray& names) {
    std::lock_guard<std::mutex> hold(m_lock);
    AddDevices(Direction::Output, names, m_outputs);
    m_checkedAtChange = 0;
}

bool LMidiDeviceStatusChecker::CheckLocked(Direction direction, std::vector<DeviceInfo>& devices) {
    // Runs once per list, so CheckAllDevices makes two communications in this mode. If the factory
    // gives null, every device of the list counts as absent.
    if (m_freshCommunication && m_commFactory)
        m_comm = m_commFactory();
    const wchar_t* const name = direction == Direction::Input ? kMidiInputDeviceConnectionStatusChanged
                                                              : kMidiOutputDeviceConnectionStatusChanged;
    bool allPresent = true;
    for (DeviceInfo& device : devices) {
        const bool present = IsPresentLocked(direction, device.name);
        // A device flagged false and now found posts kPresent once; the next check finds flag and
        // presence equal and posts nothing.
        if (present != device.connected) {
            const int32_t status = present ? LMidiDeviceConnectionStatusChangedNotification::kPresent
                                           : LMidiDeviceConnectionStatusChangedNotification::kGone;
            const RCPtr<LNotification> notification = LNotification::Create(
                name, RCPtr<LRefCountedObject>(CreateNotificationParam(device.name, status)));
            const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
            // A failed post is only logged. The flag still follows below, so the same change is
            // not posted again.
            if (!notification || !center || FAILED(center->Post(notification)))
                DebugLog(std::wstring(L"TQ::LMidiDeviceStatusChecker: could not post the change of ") +
                         device.name.GetString());
            device.connected = present;
        }
        // The loop has no early exit: an absent device must not keep the later ones from being
        // probed.
        allPresent = allPresent && device.connected;
    }
    return allPresent;
}

bool LMidiDeviceStatusChecker::CheckInputDevices() {
    std::lock_guard<std::mutex> hold(m_lock);
    return CheckLocked(Direction::Input, m_inputs);
}

bool LMidiDeviceStatusChecker::CheckOutputDevices() {
    std::lock_guard<std::mutex> hold(m_lock);
    return CheckLocked(Direction::Output, m_outputs);
}

bool LMidiDeviceStatusChecker::CheckAllDevices() {
    std::lock_guard<std::mutex> hold(m_lock);
    // A fresh communication for every check is a new look every time.
    const uint64_t changes = m_comm && !m_freshCommunication ? m_comm->GetDeviceChangeCount() : 0;
    // With 7 kept from the last check, 7 now answers from the flags and 8 probes again. An unknown
    // count, 0, always probes.
    if (changes != 0 && changes == m_checkedAtChange) {
        const auto present = [](const DeviceInfo& device) { return device.connected; };
        return std::all_of(m_inputs.begin(), m_inputs.end(), present) &&
               std::all_of(m_outputs.begin(), m_outputs.end(), present);
    }
    // Taken before the look: a change during it makes the next poll look again.
    m_checkedAtChange = changes;
    // Both lists are checked before the results are combined; joining the calls with && would skip
    // the outputs whenever an input is absent.
    const bool inputs = CheckLocked(Direction::Input, m_inputs);
    const bool outputs = CheckLocked(Direction::Output, m_outputs);
    return inputs && outputs;
}

void LMidiDeviceStatusChecker::SetFreshCommunication(bool on, CommFactory factory) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_freshCommunication = on;
    m_commFactory = std::move(factory);
    // A count kept from one communication says nothing about another.
    m_checkedAtChange = 0;
}

RCPtr<LMidiCommInterface> LMidiDeviceStatusChecker::GetMidiComm() const {
    std::lock_guard<std::mutex> hold(m_lock);
    // Copied under the lock because CheckLocked may replace m_comm during a check.
    return m_comm;
}

std::vector<LMidiDeviceStatusChecker::DeviceInfo> LMidiDeviceStatusChecker::GetInputDevices() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_inputs;
}

std::vector<LMidiDeviceStatusChecker::DeviceInfo> LMidiDeviceStatusChecker::GetOutputDevices() const {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_outputs;
}

} // namespace TQ
