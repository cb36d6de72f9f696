/*
 * Connects the program with a MIDI controller: opens its capture and render ports, sends programs
 * and raw data, and runs requests that wait for a reply. A request holds m_requestLock, pauses
 * status polling, subscribes to captured data, sends, and waits for an event that the capture
 * handler sets from the MIDI worker. Requests nest, so m_requestLock must be recursive. m_portLock
 * guards the ports, their names and the parameter range, m_replyLock the state shared with the
 * worker, and m_pollLock the handshake with the poll thread. Initialize must come first, and
 * ReleaseReferences takes everything down.
 */
#include "Panel/Engine/PresetEditorCommon/MidiManager.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/RootModuleEngine.h"
#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Notification/NotificationIDRegistry.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <utility>

namespace TQ {

namespace {

// Program numbers travel as one data byte.
bool IsProgramNumber(int32_t program) {
    // 127 passes; 128 and negative numbers fail, which the callers' casts to uint8_t would
    // otherwise let through changed.
    return program >= 0 && program < 0x80;
}

// The caller hands in its own __LINE__, since the macro used here would give the same line for
// every failure.
[[noreturn]] void ThrowFailedResultOf(const char* operation, HRESULT result, int line) {
    ThrowFailedResult(
        ComposeExceptionMessage("Failed Result", FormatFailedResult(result), operation, __FILE__, line));
}

using OpenPortsFunction = HRESULT (LMidiCommInterface::*)(const WString& name,
                                                          RCPtr<LRefCountedObject>& port);

// Tries `names` in order with `open` and keeps, under `lock`, each attempt's
// port in `slot` until one opens; its name then goes to `slotName`. S_OK when
// one opened, else the port layer's answer for the first name (E_FAIL when
// there are no names).
HRESULT OpenFirstNamedPort(LMidiCommInterface& comm, OpenPortsFunction open, const StringArray& names,
                           std::mutex& lock, RCPtr<LRefCountedObject>& slot, WString& slotName) {
    HRESULT failure = E_FAIL;
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        RCPtr<LRefCountedObject> port;
        const HRESULT result = (comm.*open)(*names.GetAt(i), port);
        // Taken only after the open has returned, so readers of the slot never wait for a device
        // to open.
        std::lock_guard<std::mutex> hold(lock);
        // A failed attempt stores null as well and so drops a port kept from before. slotName then
        // keeps its old text, which the name getters hide while a port is missing.
        slot = port;
        if (port) {
            slotName = *names.GetAt(i);
            return S_OK;
        }
        // An open that reports success but gives no port counts as E_FAIL.
        if (i == 0)
            failure = FAILED(result) ? result : E_FAIL;
    }
    return failure;
}

} // namespace

// Pauses status polling for a scope when it is active, and resumes it on the
// way out (exceptions included) unless something else resumed it already.
class LMidiManager::PollingPause {
public:
    // Pauses nest: in a preset transfer the outer one stops polling, and the one in
    // SendSysExMessage finds it inactive and does nothing, so polling resumes only when the outer
    // scope ends.
    explicit PollingPause(LMidiManager& manager)
        : m_manager(manager), m_wasActive(manager.IsStatusPollingActive()) {
        if (m_wasActive)
            m_manager.PauseStatusPolling();
    }
    ~PollingPause() {
        if (m_wasActive && !m_manager.IsStatusPollingActive())
            m_manager.ResumeStatusPolling();
    }
    // A copy would resume polling at its own end, while the original scope still needs it paused.
    PollingPause(const PollingPause&) = delete;
    PollingPause& operator=(const PollingPause&) = delete;

private:
    LMidiManager& m_manager;
    const bool m_wasActive;
};

// The subscription to captured data for the length of one request. Leave
// reports a failure by the failed-result exception; a scope left by another
// exception leaves quietly and logs.
class LMidiManager::CaptureSubscription {
public:
    CaptureSubscription(LMidiManager& manager, const char* operation)
        : m_manager(manager), m_operation(operation) {
        // Without handlers the result is E_FAIL and the constructor throws. The destructor does
        // not run then, so Unsubscribe can count on m_handlers being set.
        const HRESULT result =
            m_manager.m_handlers
                ? m_manager.m_handlers->Register(&LMidiManager::OnMidiDataCaptured, m_manager.m_comm.Get(),
                                                 kMidiDataCapturedNotification)
                : E_FAIL;
        if (FAILED(result))
            ThrowFailedResultOf(m_operation, result, __LINE__);
    }
    ~CaptureSubscription() {
        if (m_left)
            return;
        // An exception thrown from a destructor would end the program, so a failure here goes to
        // the log.
        const HRESULT result = Unsubscribe();
        if (FAILED(result))
            DebugLog(std::string(m_operation) +
                     ": leaving the captured data failed: " + FormatFailedResult(result));
    }
    CaptureSubscription(const CaptureSubscription&) = delete;
    CaptureSubscription& operator=(const CaptureSubscription&) = delete;

    void Leave() {
        // Set before the attempt: if the failure below throws, the destructor does not unsubscribe
        // a second time.
        m_left = true;
        const HRESULT result = Unsubscribe();
        if (FAILED(result))
            ThrowFailedResultOf(m_operation, result, __LINE__);
    }

private:
    HRESULT Unsubscribe() {
        LNotificationDistributor* const source = m_manager.m_comm.Get();
        const NotificationID id = InternNotificationID(kMidiDataCapturedNotification);
        // The route is erased here, so the base class's UnregisterNotification is called by name;
        // the manager's own override would go through m_handlers again. The registration is ended
        // even when no route was found, and the missing route is then reported as E_FAIL.
        const bool routed = m_manager.m_handlers->Erase(source, id);
        const HRESULT result = m_manager.LNotificationClient::UnregisterNotification(source, id);
        return routed ? result : E_FAIL;
    }

    LMidiManager& m_manager;
    // Only the pointer is kept, so the text must outlive the subscription; the callers pass string
    // literals.
    const char* const m_operation;
    bool m_left = false;
};

RCPtr<LMidiManager> LMidiManager::Create(IMidiManagerHost* host, const Timing& timing,
                                         CommFactory commFactory) {
    // Initialize hands references to the manager to other objects, so it runs once this pointer
    // holds the manager, not in the constructor.
    RCPtr<LMidiManager> manager(new LMidiManager(host, timing, std::move(commFactory)));
    manager->Initialize();
    return manager;
}

LMidiManager::LMidiManager(IMidiManagerHost* host, const Timing& timing, CommFactory commFactory)
    : m_host(host), m_timing(timing), m_commFactory(std::move(commFactory)) {}

LMidiManager::~LMidiManager() = default;

StringArray LMidiManager::GetDevicePortNames() {
    StringArray names;
    names.Add(WString(kDevicePortName));
    return names;
}

void LMidiManager::Initialize() {
    // m_handlers doubles as the mark that this has run. It is set first, so a second call does
    // nothing even if the first stopped early for want of a communication.
    if (m_handlers)
        return;
    m_handlers = RCPtr<LNotificationHandler<LMidiManager>>(new LNotificationHandler<LMidiManager>(this));
    m_comm = m_commFactory ? m_commFactory() : LWinmmMidiComm::Create();
    if (!m_comm)
        return;
    const RCPtr<LRootModuleEngine> engine = m_host ? m_host->GetEngine() : nullptr;
    // Without a host or an engine the range starts at parameter 0.
    SetParameterRange(ParamRange{engine ? engine->GetFirstParamID() : 0, kParamCount});
    m_statusChecker = LMidiDeviceStatusChecker::Create(m_comm);
    if (!m_statusChecker)
        return;
    const StringArray names = GetDevicePortNames();
    // This records presence without posting. A controller that is there already gets its ports
    // from OpenMidiPorts below, not from a notification.
    m_statusChecker->SetInputDevices(names);
    m_statusChecker->SetOutputDevices(names);

    m_pollEvent = RCPtr<LEvent>(new LEvent());
    m_pollThread = RCPtr<LEventGatedThreader>(
        new LEventGatedThreader(m_pollEvent, RCPtr<LThreadWorker>(this), RCPtr<LRefCountedObject>()));
    // The poll thread's reference is one the manager holds on itself: the
    // manager still goes when its outside holders let go.
    AddSelfHeldReference();

    // Polling starts switched off: passes of the new thread check nothing until
    // ResumeStatusPolling is called.
    m_pollingActive.store(false);
    m_pauseRequested.store(false);
    // Must be on before the subscription below, since ReceiveNotification drops everything while
    // it is off.
    m_dispatchEnabled.store(true);

    // A failure is not fatal: the ports are still opened below, but later only OpenMidiPorts or a
    // transfer opens them again.
    const HRESULT subscribed = m_handlers->Register(&LMidiManager::OnInputDeviceConnectionChanged,
                                                    GetApplicationNotificationCenter().Get(),
                                                    kMidiInputDeviceConnectionStatusChanged);
    if (FAILED(subscribed))
        DebugLog("TQ::LMidiManager::Initialize: no subscription to input device changes: " +
                 FormatFailedResult(subscribed));
    // Having no controller yet is no error here; m_lastOpenResult keeps the outcome.
    OpenMidiPorts();
}

// ---------------------------------------------------------------------------
// Ports

void LMidiManager::GetPorts(RCPtr<LRefCountedObject>& capture, RCPtr<LRefCountedObject>& render) const {
    // The references handed out keep the ports open for the caller even if CloseMidiPorts runs
    // meanwhile.
    std::lock_guard<std::mutex> hold(m_portLock);
    capture = m_capturePort;
    render = m_renderPort;
}

bool LMidiManager::IsMidiDeviceConnected() {
    std::lock_guard<std::mutex> hold(m_portLock);
    // One port alone counts as not connected, since a request needs both directions.
    return m_capturePort && m_renderPort;
}

// S_FALSE when both ports were open already, S_OK when both are open now, otherwise E_FAIL.
HRESULT LMidiManager::OpenMidiPorts() {
    CAutoLock request(m_requestLock);
    if (IsMidiDeviceConnected())
        return S_FALSE;
    PollingPause pause(*this);
    return OpenPorts();
}

// Callers hold m_requestLock. The render ports are tried even when no capture port opened, and the
// detailed result goes to m_lastOpenResult while the caller sees only S_OK or E_FAIL.
HRESULT LMidiManager::OpenPorts() {
    const StringArray names = GetDevicePortNames();
    HRESULT result = E_FAIL;
    if (m_comm) {
        result = OpenFirstNamedPort(*m_comm, &LMidiCommInterface::OpenCapturePorts, names, m_portLock,
                                    m_capturePort, m_inputPortName);
        const HRESULT render = OpenFirstNamedPort(*m_comm, &LMidiCommInterface::OpenRenderPorts, names,
                                                  m_portLock, m_renderPort, m_outputPortName);
        // The capture failure takes precedence: E_INVALIDARG for capture and S_OK for render leave
        // E_INVALIDARG in m_lastOpenResult.
        if (SUCCEEDED(result))
            result = render;
    }
    const bool connected = IsMidiDeviceConnected();
    m_lastOpenResult.store(connected ? S_OK : result);
    return connected ? S_OK : E_FAIL;
}

// Callers hold m_requestLock and must still test both ports afterwards. If just one is missing,
// both are opened anew.
void LMidiManager::GetTransferPorts(RCPtr<LRefCountedObject>& capture, RCPtr<LRefCountedObject>& render) {
    GetPorts(capture, render);
    if (capture && render)
        return;
    // The ports open on the poll's notification that the controller came
    // back, up to a poll period and a turn of the application centre after it
    // did: a transfer asked for meanwhile finds it itself instead of telling
    // the user to connect a controller that is there. Polling goes on: the
    // communication opens under its own lock, and without a controller the
    // transfer still fails at once.
    OpenPorts();
    GetPorts(capture, render);
}

HRESULT LMidiManager::CloseMidiPorts() {
    CAutoLock request(m_requestLock);
    // A status check holds the ports it opens for a moment; the pause waits for a running poll
    // pass, so none keeps a device open past the release below.
    PollingPause pause(*this);
    RCPtr<LRefCountedObject> capture;
    RCPtr<LRefCountedObject> render;
    {
        std::lock_guard<std::mutex> hold(m_portLock);
        // The members are null once the lock is released, so others see the manager as
        // disconnected before the device has finished closing.
        capture = std::move(m_capturePort);
        render = std::move(m_renderPort);
    }
    // Let go outside the lock: the last release closes the device.
    capture = nullptr;
    render = nullptr;
    return S_OK;
}

RCPtr<LMidiCommInterface> LMidiManager::GetMidiComm() {
    return m_comm;
}

WString LMidiManager::GetInputPortName() {
    std::lock_guard<std::mutex> hold(m_portLock);
    // Empty unless both ports are open, since the stored name outlives its port.
    return m_capturePort && m_renderPort ? m_inputPortName : WString();
}

WString LMidiManager::GetOutputPortName() {
    std::lock_guard<std::mutex> hold(m_portLock);
    return m_capturePort && m_renderPort ? m_outputPortName : WString();
}

void LMidiManager::SetParameterRange(const ParamRange& range) {
    std::lock_guard<std::mutex> hold(m_portLock);
    m_paramRange = range;
}

ParamRange LMidiManager::GetParameterRange() const {
    std::lock_guard<std::mutex> hold(m_portLock);
    return m_paramRange;
}

// ---------------------------------------------------------------------------
// Sending

int32_t LMidiManager::SendSysExMessage(std::span<const uint8_t> bytes, const RCPtr<LRefCountedObject>& port) {
    if (!port || !m_comm)
        return kMidiError;
    // Framing works on a copy, so the caller's bytes stay as they are.
    std::vector<uint8_t> message(bytes.begin(), bytes.end());
    if (FAILED(FrameSysEx(message)))
        return E_FAIL;
    PollingPause pause(*this);
    return m_comm->SendBytes(port, std::span<const uint8_t>(message));
}

int32_t LMidiManager::SendIdentityRequest(const RCPtr<LRefCountedObject>& port) {
    if (!port)
        return E_FAIL;
    const std::vector<uint8_t> request = BuildIdentityRequest();
    return SendSysExMessage(request, port);
}

int32_t LMidiManager::SendMidiData(std::span<const uint8_t> bytes) {
    CAutoLock request(m_requestLock);
    // Probes every output name now instead of trusting the last poll, and posts any change it
    // finds. Unlike a transfer, this path does not open missing ports.
    if (!m_statusChecker || !m_statusChecker->CheckOutputDevices())
        return kMidiError;
    RCPtr<LRefCountedObject> capture;
    RCPtr<LRefCountedObject> render;
    GetPorts(capture, render);
    if (!render || !m_comm)
        return kMidiError;
    // The bytes go out as given, with no SysEx frame added and without pausing the poll.
    const int32_t sent = m_comm->SendBytes(render, bytes);
    return sent < 0 ? kMidiError : sent;
}

int32_t LMidiManager::SendPresetToMidiDevice(int32_t program) {
    CAutoLock request(m_requestLock);
    RCPtr<LRefCountedObject> capture;
    RCPtr<LRefCountedObject> render;
    GetTransferPorts(capture, render);
    if (!capture || !render)
        return kMidiError;
    const RCPtr<LRootModuleEngine> engine = m_host ? m_host->GetEngine() : nullptr;
    if (!engine || !IsProgramNumber(program))
        return kMidiError;

    // Spans both the version check and the dump, so no poll pass slips in between them.
    PollingPause pause(*this);
    if (!IsDeviceFirmwareVersionUseable())
        return kDeviceNotUsable;
    const ParamRange range = GetParameterRange();
    Array<ParamValue> values;
    // A negative count is ruled out before the cast below, which would turn -1 into 4294967295.
    engine->GetParamValues(range, values, -1);
    // A program the engine did not give in full is not sent, and that is a failure.
    if (range.count < 0 || values.GetCount() != static_cast<uint32_t>(range.count))
        return kMidiError;
    std::vector<uint8_t> body;
    if (FAILED(EncodeProgramDump(static_cast<uint8_t>(program), values.Items(), body)))
        return kMidiError;
    const int32_t sent = SendSysExMessage(body, render);
    // Success gives the number of bytes sent, not kDone.
    return sent < 0 ? kMidiError : sent;
}

// ---------------------------------------------------------------------------
// Requests

int32_t LMidiManager::RunRequest(Awaiting awaiting, TrafficLight& event, const std::function<int32_t()>& send,
                                 int32_t timedOut) {
    // Callers hold the request lock and have set m_replyEngine for a dump.
    const char* const operation = awaiting == Awaiting::Dump
                                      ? "TQ::LMidiManager::GetPresetFromMidiDevice"
                                      : "TQ::LMidiManager::IsDeviceFirmwareVersionUseable";
    // Subscribed before sending, so a quick reply is not missed. Declared before stopAccepting, so
    // when an exception leaves the scope the worker is stopped first and the subscription ends
    // after it.
    CaptureSubscription subscription(*this, operation);
    // Whatever way the request ends, the worker takes nothing more for it.
    struct StopAccepting {
        LMidiManager& manager;
        // A completed wait has cleared both fields already; this covers a failed send and an
        // exception.
        ~StopAccepting() {
            std::lock_guard<std::mutex> hold(manager.m_replyLock);
            manager.m_awaiting = Awaiting::Nothing;
            manager.m_replyEngine = nullptr;
        }
    } stopAccepting{*this};
    {
        // The event is cleared and the awaited kind set in one step and before the send, so a
        // reply that arrives before send returns still counts.
        std::lock_guard<std::mutex> hold(m_replyLock);
        event.Reset();
        m_awaiting = awaiting;
    }

    int32_t result = kMidiError;
    const int32_t sent = send();
    if (sent >= 0) {
        // The reply may have come while the message was still going out. The event is looked at
        // again below, so it must stay set until the next Reset.
        if (!event.TryWait())
            event.Wait(m_timing.replyWaitMs);
        // Stop accepting before answering: a reply being applied now is
        // finished first and counts; one that comes later is never applied.
        std::lock_guard<std::mutex> hold(m_replyLock);
        m_awaiting = Awaiting::Nothing;
        m_replyEngine = nullptr;
        // Asked again under the lock, so a reply that was finished just after the wait ran out
        // still gives kDone. Otherwise the caller's code tells the cases apart: kDeviceNotUsable
        // for an identity, kReplyTimedOut for a dump.
        result = event.TryWait() ? kDone : timedOut;
    }
    // Throws if unsubscribing fails, and the result is then not returned even if a reply came.
    subscription.Leave();
    return result;
}

bool LMidiManager::IsDeviceFirmwareVersionUseable() {
    // Transfers call this with the lock already held on the same thread.
    CAutoLock request(m_requestLock);
    if (!IsMidiDeviceConnected())
        return false;
    RCPtr<LRefCountedObject> capture;
    RCPtr<LRefCountedObject> render;
    GetPorts(capture, render);
    // A reply with an unusable version does not set the event, so it ends like silence: false,
    // after the full replyWaitMs.
    const int32_t result = RunRequest(
        Awaiting::Identity, m_identityEvent, [&] { return SendIdentityRequest(render); }, kDeviceNotUsable);
    return result == kDone;
}

int32_t LMidiManager::GetPresetFromMidiDevice(int32_t program) {
    CAutoLock request(m_requestLock);
    RCPtr<LRefCountedObject> capture;
    RCPtr<LRefCountedObject> render;
    GetTransferPorts(capture, render);
    if (!capture || !render)
        return kMidiError;
    const RCPtr<LRootModuleEngine> engine = m_host ? m_host->GetEngine() : nullptr;
    std::vector<uint8_t> dumpRequest;
    if (!engine || !IsProgramNumber(program) ||
        FAILED(BuildProgramDumpRequest(static_cast<uint8_t>(program), dumpRequest)))
        return kMidiError;

    // Taken once for the whole request, so a later SetParameterRange does not change how the reply
    // is decoded.
    const ParamRange range = GetParameterRange();

    PollingPause pause(*this);
    if (!IsDeviceFirmwareVersionUseable())
        return kDeviceNotUsable;
    {
        // Set only after the version check, which is a request of its own and clears m_replyEngine
        // when it ends.
        std::lock_guard<std::mutex> hold(m_replyLock);
        m_replyEngine = engine;
        m_replyRange = range;
    }
    // kDone means that the values have reached the engine, because the event is set after they are
    // applied.
    return RunRequest(
        Awaiting::Dump, m_dumpEvent, [&] { return SendSysExMessage(dumpRequest, render); }, kReplyTimedOut);
}

int32_t LMidiManager::CheckMidiDevice(const WString& name, int32_t unused, bool skipFirmware) {
    CAutoLock request(m_requestLock);
    if (!IsMidiDeviceConnected())
        return kMidiError;
    // With skipFirmware the answer rests on the open ports alone and nothing is sent.
    if (!skipFirmware && !IsDeviceFirmwareVersionUseable())
        return kDeviceNotUsable;
    return kDone;
}

int32_t LMidiManager::RequestNonPresetParameterFromDevice(const WString& name, bool skipFirmware) {
    CAutoLock request(m_requestLock);
    if (!IsMidiDeviceConnected())
        return E_FAIL;
    if (!skipFirmware && !IsDeviceFirmwareVersionUseable())
        return kDeviceNotUsable;
    PollingPause pause(*this);
    CaptureSubscription subscription(*this, "TQ::LMidiManager::RequestNonPresetParameterFromDevice");
    m_requestEvent.Reset();
    subscription.Leave();
    return kDone;
}

HRESULT LMidiManager::ReservedOperation(int32_t argument) {
    return E_NOTIMPL;
}

// ---------------------------------------------------------------------------
// What the MIDI worker and the application centre deliver

void LMidiManager::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification) {
    // ReleaseReferences switches dispatch off first, so a notification still under way during the
    // teardown is dropped here.
    if (m_handlers && m_dispatchEnabled.load())
        m_handlers->Dispatch(sender, notification);
}

HRESULT LMidiManager::UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) {
    // Goes through m_handlers so that the route can go along with the registration; the base call
    // serves a manager that is not initialized.
    if (m_handlers)
        return m_handlers->Unregister(distributor, id);
    return LNotificationClient::UnregisterNotification(distributor, id);
}

HRESULT LMidiManager::OnMidiDataCaptured(const RCPtr<LNotificationDistributor>& sender,
                                         const RCPtr<LNotification>& notification) {
    const auto* data = notification
                           ? dynamic_cast<const LMidiCaptureNotificationData*>(notification->GetParam().Get())
                           : nullptr;
    // Takes only capture data that comes from the manager's own communication.
    if (data == nullptr || !m_comm || sender.Get() != static_cast<LNotificationDistributor*>(m_comm.Get()))
        return 1;
    const std::span<const uint8_t> bytes = data->GetBytes();
    // May be a dump nobody asked for; ApplyDumpReply decides that under the lock.
    if (IsProgramDumpReply(bytes))
        ApplyDumpReply(bytes);
    if (IsIdentityReply(bytes) && IsFirmwareVersionUsable(GetFirmwareVersion(bytes))) {
        std::lock_guard<std::mutex> hold(m_replyLock);
        // An identity reply that comes after its request has ended must not set the event.
        if (m_awaiting == Awaiting::Identity)
            m_identityEvent.Set();
    }
    return 1;
}

void LMidiManager::ApplyDumpReply(std::span<const uint8_t> reply) {
    // Held through decoding and the engine's update, so RunRequest cannot end the request while a
    // reply is half applied.
    std::lock_guard<std::mutex> hold(m_replyLock);
    // An event that is already set means this request has its reply; a second dump is ignored.
    if (m_awaiting != Awaiting::Dump || !m_replyEngine || m_dumpEvent.TryWait())
        return;
    // The decoder needs only the ids of the range; its values come from the
    // reply, into the buffers of the last Get.
    if (m_replyIds.size() != static_cast<size_t>(std::max(m_replyRange.count, 0)) ||
        (!m_replyIds.empty() && m_replyIds.front().id != m_replyRange.first)) {
        // Rebuilt only when the first id or the count differs. First 100 and count 3 give ids 100,
        // 101 and 102, and a further reply for the same range uses them again. A negative count
        // gives an empty list.
        m_replyIds.clear();
        for (int32_t k = 0; k < m_replyRange.count; ++k)
            m_replyIds.emplace_back(m_replyRange.first + k);
    }
    const HRESULT decoded = DecodeProgramDump(reply, m_replyIds, m_replyValues);
    if (FAILED(decoded)) {
        // Nothing of a reply that does not fit the program reaches the engine.
        DebugLog("TQ::LMidiManager: a program-dump reply that does not fit the program was ignored: " +
                 FormatFailedResult(decoded));
        // The event stays clear, so the request goes on waiting: a fitting reply can still
        // complete it, or it times out.
        return;
    }
    // In ascending id order, reported as one change.
    m_replyEngine->SetParamValueList(m_replyValues);
    // Set last, because the waiting thread takes it as proof that the engine has the values.
    m_dumpEvent.Set();
}

HRESULT LMidiManager::OnInputDeviceConnectionChanged(const RCPtr<LNotificationDistributor>& sender,
                                                     const RCPtr<LNotification>& notification) {
    if (notification && dynamic_cast<const LMidiDeviceConnectionStatusChangedNotification*>(
                            notification->GetParam().Get()) != nullptr) {
        // Closed first, because OpenMidiPorts returns S_FALSE and keeps the old ports while both
        // are still held. After a device has gone, the open fails and the ports stay empty.
        CloseMidiPorts();
        OpenMidiPorts();
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Status polling

HRESULT LMidiManager::ResumeStatusPolling() {
    std::lock_guard<std::mutex> hold(m_pollLock);
    if (m_pollingActive.load() || !m_pollThread || !m_pollEvent)
        return S_FALSE;
    m_pollingActive.store(true);
    m_pollThread->SetTimeout(m_timing.pollPeriodMs);
    // Lets the thread make its first pass now instead of after a whole period.
    m_pollEvent->Set();
    return S_OK;
}

HRESULT LMidiManager::PauseStatusPolling() {
    // Must not be called from within a check on the poll thread, which would then wait for its own
    // pass to end.
    std::unique_lock<std::mutex> hold(m_pollLock);
    if (!m_pollingActive.load())
        return S_FALSE;
    m_pauseCount.fetch_add(1);
    if (m_pollThread)
        m_pollThread->SetTimeout(-1);
    // A pass that starts from now on checks nothing; one that is checking is
    // waited for.
    m_pauseRequested.store(true);
    // The wait releases m_pollLock, which the pass needs to clear m_pollRunning. The flag is
    // tested again after each wake, so a timeout or a stray wake does no harm.
    while (m_pollRunning)
        m_pollChanged.wait_for(hold, std::chrono::milliseconds(m_timing.pauseStepMs));
    // Cleared only after the wait, so until then other threads see polling as active and a resume
    // changes nothing.
    m_pollingActive.store(false);
    m_pauseRequested.store(false);
    return S_OK;
}

void LMidiManager::RunStatusPollRound() {
    {
        std::lock_guard<std::mutex> hold(m_pollLock);
        // Counts every pass, including those that check nothing.
        m_pollPassCount.fetch_add(1);
        if (!m_pollingActive.load() || m_pauseRequested.load() || !m_statusChecker) {
            m_pollChanged.notify_all();
            return;
        }
        // Set under the same lock as the tests above: a pause either sees this pass and waits for
        // it, or its request was seen here and the pass returned.
        m_pollRunning = true;
    }
    try {
        // Runs without m_pollLock, so a pause can take the lock and start waiting meanwhile.
        m_statusChecker->CheckAllDevices();
    } catch (const std::exception& error) {
        // Caught so that m_pollRunning is still cleared below; left set, it would keep
        // PauseStatusPolling waiting for good.
        DebugLog(std::string("TQ::LMidiManager::RunStatusPollRound: ") + error.what());
    }
    {
        std::lock_guard<std::mutex> hold(m_pollLock);
        m_pollRunning = false;
    }
    m_pollChanged.notify_all();
}

HRESULT LMidiManager::DoWork(RCPtr<LRefCountedObject>& parameter) {
    RunStatusPollRound();
    return S_OK;
}

HRESULT LMidiManager::ReleaseReferences() {
    // The exchange lets the teardown run once, however often this is called.
    if (!m_released.exchange(true)) {
        m_dispatchEnabled.store(false);
        LNotificationClient::UnregisterAll();
        ShutDownDistribution();
        RCPtr<LEventGatedThreader> pollThread;
        {
            // Only the pointer is moved under the lock. The thread is stopped outside it, since a
            // pass under way needs m_pollLock to finish.
            std::lock_guard<std::mutex> hold(m_pollLock);
            pollThread = std::move(m_pollThread);
        }
        if (pollThread) {
            // Balances AddSelfHeldReference in Initialize, which is reached only when a poll
            // thread was made.
            RemoveSelfHeldReference();
            // Stops the thread; its reference to the manager goes with it.
            pollThread = nullptr;
        }
    }
    return BaseReleaseReferencesResult();
}

} // namespace TQ
