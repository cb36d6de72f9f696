// The shared state of a MidiLoopbackBackend: its devices, the open inputs, and
// the input thread and device thread that carry bytes between the program's
// ports and the peers. Shared by the backend, its ports and (weakly) its
// devices; it may be released last on one of its own threads. Thread-safe.
//
// What waits for the input thread is bounded, as a device's link is: while
// kInboundLimitMessages or kInboundLimitBytes wait, a device's send waits
// for room (the socket relay then stops reading, and its peer's writes
// wait in turn), so no flood grows the program. The input thread's own sends
// never wait.
#pragma once

#include "Platform/MidiInputDelivery.h"
#include "Platform/MidiLoopbackDevice.h"
#include "Platform/MidiLoopbackPeer.h"
#include "Platform/MidiPortService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace Platform {

class MidiLoopbackCore : public std::enable_shared_from_this<MidiLoopbackCore> {
public:
    static std::shared_ptr<MidiLoopbackCore> Create(MidiLogSink log);

    static constexpr size_t kInboundLimitMessages = 1024;
    static constexpr size_t kInboundLimitBytes = 256 * 1024;

    // Backend side.
    uint32_t AddDevice(const std::string& name, std::shared_ptr<MidiLoopbackPeer> peer);
    std::vector<MidiDeviceInfo> ListDevices();
    int32_t OpenInput(const MidiDeviceInfo& device, MidiInputCallback callback,
                      std::unique_ptr<MidiInputPort>& port);
    int32_t OpenOutput(const MidiDeviceInfo& device, std::unique_ptr<MidiOutputPort>& port);

    // Device side.
    int32_t SendToHost(uint32_t deviceId, std::span<const uint8_t> bytes,
                       const MidiLoopbackSendOptions& options);
    void SetPlugged(uint32_t deviceId, bool plugged);
    bool IsPlugged(uint32_t deviceId);

    // Port side. A port is bound to one plugging (generation) of its device.
    bool IsPresent(uint32_t deviceId, uint32_t generation);

    // The listings and presence checks asked of the devices so far: each is
    // one query (the ALSA back end pays a round trip to the sequencer for each).
    uint64_t QueryCount() const { return m_queries.load(); }
    // Starts at 1 and grows with every device added, unplugged or plugged
    // back; asking is one query.
    uint64_t ChangeCount();
    int32_t SendToPeer(uint32_t deviceId, uint32_t generation, std::vector<uint8_t> message,
                       uint32_t timeoutMs);
    void RemoveInput(const MidiInputDelivery* delivery);

private:
    using TimePoint = std::chrono::steady_clock::time_point;

    struct Device {
        uint32_t id = 0;
        std::string name;
        std::shared_ptr<MidiLoopbackPeer> peer;
        bool plugged = true;
        uint32_t generation = 1;
    };
    struct InputBinding {
        uint32_t deviceId = 0;
        uint32_t generation = 0;
        std::shared_ptr<MidiInputDelivery> delivery;
    };
    struct Inbound {
        uint32_t deviceId = 0;
        uint32_t generation = 0;
        std::vector<uint8_t> bytes;
    };
    // One send to a peer; the sender waits on it.
    struct Completion {
        std::mutex lock;
        std::condition_variable changed;
        bool finished = false;
        bool delivered = false;
        bool abandoned = false; // the sender gave up waiting
    };
    struct Outbound {
        uint32_t deviceId = 0;
        uint32_t generation = 0;
        std::vector<uint8_t> bytes;
        std::shared_ptr<Completion> completion;
    };
    struct Deleter {
        void operator()(MidiLoopbackCore* core) const;
    };

    explicit MidiLoopbackCore(MidiLogSink log);
    ~MidiLoopbackCore();

    void InputThreadMain();
    void DeviceThreadMain();
    // True when the last reference went on this thread: the caller deletes.
    bool DeletionFallsToThisThread() const;
    Device* FindDevice(uint32_t deviceId); // under m_lock
    // The plugging and description of a device a port is opened on; false when
    // it is not plugged in. An input's delivery is bound to the device in the
    // same hold of the lock, so no unplugging falls between.
    bool FindForOpening(uint32_t deviceId, const std::shared_ptr<MidiInputDelivery>& input,
                        uint32_t& generation, MidiDeviceInfo& info);

    MidiLogSink m_log;
    std::atomic<std::thread::id> m_deleteOnThread{};
    std::atomic<uint64_t> m_queries{0};
    std::atomic<uint64_t> m_changes{1};

    std::mutex m_lock; // guards everything below
    std::condition_variable m_inboundChanged;
    std::condition_variable m_inboundRoom; // the input thread took some, or a device went
    std::condition_variable m_outboundChanged;
    bool m_stopping = false;
    std::vector<Device> m_devices;
    std::vector<InputBinding> m_inputs;
    std::multimap<TimePoint, Inbound> m_inbound; // equal times keep their order
    size_t m_inboundBytes = 0;                   // the bytes of m_inbound
    std::deque<Outbound> m_outbound;

    std::thread m_inputThread;
    std::thread m_deviceThread;
};

} // namespace Platform
