// The application's one way to the controller over MIDI: opens the ports
// named "Corda One", checks the firmware, fetches a program into the engine
// (Get Program) and sends the engine's program (Send Program), passes other
// finished messages through, and watches the ports from a poll thread. Made
// once by the application and held through RCPtr; the public operations belong
// to the user-interface thread (they block it while they wait) but are locked
// against each other, so other threads may call them too.
// Every result of 0 or more is success: Send Program answers the bytes sent
// (2,902), Get Program and the checks 0; only negative results are failures.
// Lock order: m_requestLock (re-entrant; held by each public operation for its
// whole length) comes first. Under it, one at a time and never two together:
// m_pollLock (the polling flags), m_portLock (ports, names, range) and
// m_replyLock (what a waiting request accepts). The MIDI worker takes only
// m_replyLock, and the engine's locks inside it while it applies a dump
// reply; the poll thread takes only m_pollLock and checks devices outside it.
#pragma once

#include "Panel/Engine/PresetEditorCommon/IMidiManagerHost.h"
#include "Panel/Engine/PresetEditorCommon/MidiCommInterface.h"
#include "Panel/Engine/PresetEditorCommon/MidiDeviceStatusChecker.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/ObjectBase/Mutex.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/ObjectBase/TrafficLight.h"
#include "TQFramework/System/Event.h"
#include "TQFramework/System/EventGatedThreader.h"
#include "TQFramework/System/ThreadWorker.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

namespace TQ {

// The times the MIDI manager works with; tests shorten them.
struct MidiManagerTiming {
    int32_t pollPeriodMs = 500;  // between two status polls while polling is active
    uint32_t replyWaitMs = 2500; // for each identity or dump reply
    uint32_t pauseStepMs = 100;  // re-check step of a pause that waits for a running poll
};

class LMidiManager : public virtual LNotificationClient,
                     public virtual LNotificationDistributor,
                     public virtual LThreadWorker {
public:
    // Results of the transfers (a send that succeeds answers its byte count).
    static constexpr int32_t kDone = 0;
    static constexpr int32_t kMidiError = -1;       // no port, or a send failed
    static constexpr int32_t kDeviceNotUsable = -2; // no usable identity reply: firmware too old or silent
    static constexpr int32_t kReplyTimedOut = -3;   // no program-dump reply in time

    static constexpr int32_t kParamCount = 1733;
    static constexpr const wchar_t* kDevicePortName = L"Corda One";

    using Timing = MidiManagerTiming;
    using CommFactory = std::function<RCPtr<LMidiCommInterface>()>;

    // A manager made and initialised: ports opened when the controller is
    // there, polling inactive. `host` gives the engine and must outlive the
    // manager (null: no engine; transfers then fail with -1). Without a
    // factory the communication is the system's (LWinmmMidiComm::Create).
    static RCPtr<LMidiManager> Create(IMidiManagerHost* host, const Timing& timing = Timing(),
                                      CommFactory commFactory = CommFactory());
    ~LMidiManager() override;

    // Send Program: the engine's values as a dump write to `program` (0
    // working memory, 1 to 8 stored programs). The bytes sent (2,902); -1 for
    // no port (looked for first when none is held), no engine, values the
    // engine did not give in full, a program number or value that cannot
    // travel, or a send that failed; -2 when the firmware is not usable.
    virtual int32_t SendPresetToMidiDevice(int32_t program);
    // Get Program: asks for `program` and puts the reply's 1,733 values into
    // the engine. 0 when applied; -1 for no port (looked for first when none
    // is held), no engine or a failed request; -2 when the firmware is not
    // usable; -3 when no reply came in time (the engine is then unchanged,
    // and a later reply is not applied).
    virtual int32_t GetPresetFromMidiDevice(int32_t program);
    // -1 when not connected; else, unless skipFirmware, -2 when the firmware
    // is not usable; else 0. The name and the number are not used.
    virtual int32_t CheckMidiDevice(const WString& name, int32_t unused, bool skipFirmware);
    // Runs the request steps without requesting anything (what it should ask
    // for is not settled): E_FAIL when not connected, -2 (unless
    // skipFirmware) when the firmware is not usable, else 0.
    virtual int32_t RequestNonPresetParameterFromDevice(const WString& name, bool skipFirmware);
    // Sends a finished message unchanged on the output port once the output
    // devices are all present: the bytes sent, or -1.
    virtual int32_t SendMidiData(std::span<const uint8_t> bytes);
    // Builds the parts (communication, checker, poll thread) and opens the ports.
    virtual void Initialize();
    // True when both ports are open and a usable identity reply arrived in time.
    virtual bool IsDeviceFirmwareVersionUseable();
    // No caller: E_NOTIMPL.
    virtual HRESULT ReservedOperation(int32_t argument);
    // Both ports held.
    virtual bool IsMidiDeviceConnected();
    // 1 when both ports are held already; else 0 when both are held
    // afterwards, E_FAIL when one is missing (GetLastOpenResult says why).
    virtual HRESULT OpenMidiPorts();
    // Drops both ports (they close when nobody else holds them). 0.
    virtual HRESULT CloseMidiPorts();
    virtual RCPtr<LMidiCommInterface> GetMidiComm();
    // What the last OpenMidiPorts that opened anything came to: S_OK when
    // both ports are open; otherwise the port layer's answer for the first
    // port that did not open: kAmbiguousPortName when several controllers
    // carry the name (the user can be told that two were found), E_FAIL when
    // none was found. S_FALSE before any attempt.
    HRESULT GetLastOpenResult() const { return m_lastOpenResult.load(); }
    static constexpr HRESULT kAmbiguousPortName = E_INVALIDARG;
    // The names the ports were opened with while connected, else empty.
    virtual WString GetInputPortName();
    virtual WString GetOutputPortName();
    virtual void SetParameterRange(const ParamRange& range);
    // E_FAIL for a null port; else the result of sending the identity request (6).
    virtual int32_t SendIdentityRequest(const RCPtr<LRefCountedObject>& port);

    // -1 for a null port or no communication; E_FAIL when the bytes cannot be
    // framed as one SysEx message; else the communication's send result.
    // Polling, when active, is paused around the send.
    int32_t SendSysExMessage(std::span<const uint8_t> bytes, const RCPtr<LRefCountedObject>& port);

    // Status polling. Resume: a poll every pollPeriodMs from now (0; 1 when
    // active already). Pause: returns once no poll runs and none will until
    // the next resume (0; 1 when not active).
    HRESULT ResumeStatusPolling();
    HRESULT PauseStatusPolling();
    bool IsStatusPollingActive() const { return m_pollingActive.load(); }
    // Polls run so far, and how often polling was paused.
    uint32_t GetPollPassCount() const { return m_pollPassCount.load(); }
    uint32_t GetPauseCount() const { return m_pauseCount.load(); }
    // One poll: checks the input devices, then the output devices, unless the
    // communication tells that no device came or went since the last poll.
    void RunStatusPollRound();

    ParamRange GetParameterRange() const;
    RCPtr<LMidiDeviceStatusChecker> GetStatusChecker() const { return m_statusChecker; }
    // The one port name the manager looks for, for inputs and outputs alike.
    static StringArray GetDevicePortNames();

    // Handlers: captured data during a request (on the MIDI worker thread),
    // and an input device that came or went (on the thread pumping the
    // application centre). Both answer 1.
    HRESULT OnMidiDataCaptured(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);
    HRESULT OnInputDeviceConnectionChanged(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>& notification);

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override;
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override;
    // The poll thread's job.
    HRESULT DoWork(RCPtr<LRefCountedObject>& parameter) override;
    // With only its own references left: leaves every distributor and stops
    // the poll thread.
    HRESULT ReleaseReferences() override;

private:
    LMidiManager(IMidiManagerHost* host, const Timing& timing, CommFactory commFactory);

    class PollingPause;
    class CaptureSubscription;
    // What a waiting request accepts from the MIDI worker.
    enum class Awaiting { Nothing, Identity, Dump };

    // Copies of the held ports (each may be null).
    void GetPorts(RCPtr<LRefCountedObject>& capture, RCPtr<LRefCountedObject>& render) const;
    // Opens both ports on the controller, as polling stands (callers hold the
    // request lock): S_OK when both are held afterwards, else E_FAIL.
    HRESULT OpenPorts();
    // A transfer's ports: the held ones; when none are held, the controller is
    // looked for first (it may have come back since the last poll).
    void GetTransferPorts(RCPtr<LRefCountedObject>& capture, RCPtr<LRefCountedObject>& render);
    // Subscribes, sends with `send`, waits for `event` and unsubscribes. 0
    // when the awaited reply was taken, -1 when the send failed, else
    // `timedOut`. Once it returns, nothing more is taken for this request.
    int32_t RunRequest(Awaiting awaiting, TrafficLight& event, const std::function<int32_t()>& send,
                       int32_t timedOut);
    // On the MIDI worker: decode a dump reply and write it into the engine.
    void ApplyDumpReply(std::span<const uint8_t> reply);

    IMidiManagerHost* const m_host;
    const Timing m_timing;
    const CommFactory m_commFactory;

    RCPtr<LNotificationHandler<LMidiManager>> m_handlers;
    RCPtr<LMidiCommInterface> m_comm;
    TrafficLight m_dumpEvent;     // set when a dump reply has been applied
    TrafficLight m_requestEvent;  // reset by RequestNonPresetParameterFromDevice
    TrafficLight m_identityEvent; // set when a usable identity reply arrived
    RCPtr<LMidiDeviceStatusChecker> m_statusChecker;
    RCPtr<LEventGatedThreader> m_pollThread;
    RCPtr<LEvent> m_pollEvent;
    std::atomic<bool> m_dispatchEnabled{false};
    std::atomic<bool> m_released{false};

    // Serialises the public operations (transfers, opening, closing): the
    // events and ports belong to one request at a time. Re-entrant; taken
    // before every other lock of the manager.
    Mutex m_requestLock;

    mutable std::mutex m_portLock; // guards the ports, their names and the range
    RCPtr<LRefCountedObject> m_capturePort;
    RCPtr<LRefCountedObject> m_renderPort;
    WString m_inputPortName;
    WString m_outputPortName;
    ParamRange m_paramRange{0, kParamCount};
    std::atomic<HRESULT> m_lastOpenResult{S_FALSE};

    // Guards what a waiting request accepts; the worker applies a dump reply
    // under it, so a request that stops accepting knows whether it was applied.
    std::mutex m_replyLock;
    Awaiting m_awaiting = Awaiting::Nothing;
    RCPtr<LRootModuleEngine> m_replyEngine;
    ParamRange m_replyRange{0, kParamCount};
    std::vector<ParamValue> m_replyIds;    // the range's ids, for the decoder
    std::vector<ParamValue> m_replyValues; // the last reply's values, reused

    // Status polling: the flags are changed under m_pollLock; the poll thread
    // announces the end of each pass on m_pollChanged.
    std::mutex m_pollLock;
    std::condition_variable m_pollChanged;
    std::atomic<bool> m_pollingActive{false};
    std::atomic<bool> m_pauseRequested{false};
    bool m_pollRunning = false; // a pass is checking devices
    std::atomic<uint32_t> m_pollPassCount{0};
    std::atomic<uint32_t> m_pauseCount{0};
};

} // namespace TQ
