/*
 * Carries bytes between ports and virtual devices over two queues, each emptied by a thread of its
 * own. A device's send is cut into pieces in a time-ordered queue; the input thread takes each
 * piece when due and hands it to the deliveries bound to that device. A port's send enters the
 * other queue, and the sender waits on a completion until the device thread has dealt with it or
 * the time is up. One lock guards the queues and the device list, and it is released before a
 * callback or a peer runs, so these may call back in.
 */
#include "Platform/MidiLoopbackCore.h"

#include "Platform/MidiDeliveredInputPort.h"
#include "Platform/MidiSendSlot.h"
#include "Platform/MidiStreamParser.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Platform {

namespace {

const std::string kKeyPrefix = "loopback:";

std::string KeyOf(uint32_t deviceId) {
    return kKeyPrefix + std::to_string(deviceId);
}

// Accepts only the prefix followed by one to nine decimal digits. Nine digits reach at most
// 999999999, which fits a uint32_t, so the sum cannot overflow. For "loopback:12" the value goes
// from 0 to 1 to 1 * 10 + 2 = 12. deviceId is written on success only.
bool ParseKey(const std::string& key, uint32_t& deviceId) {
    if (key.compare(0, kKeyPrefix.size(), kKeyPrefix) != 0 || key.size() == kKeyPrefix.size() ||
        key.size() > kKeyPrefix.size() + 9) {
        return false;
    }
    uint32_t value = 0;
    for (size_t i = kKeyPrefix.size(); i < key.size(); ++i) {
        if (key[i] < '0' || key[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<uint32_t>(key[i] - '0');
    }
    deviceId = value;
    return true;
}

class LoopbackInputPort : public MidiDeliveredInputPort {
public:
    LoopbackInputPort(std::shared_ptr<MidiLoopbackCore> core, MidiDeviceInfo device, uint32_t deviceId,
                      uint32_t generation, std::shared_ptr<MidiInputDelivery> delivery)
        : MidiDeliveredInputPort(std::move(delivery)), m_core(std::move(core)), m_device(std::move(device)),
          m_deviceId(deviceId), m_generation(generation) {}
    // Closing belongs here rather than in a base destructor: by the time that ran, the Unregister
    // override and the m_core it uses would be gone.
    ~LoopbackInputPort() override { Close(); }

    const MidiDeviceInfo& Device() const override { return m_device; }
    bool IsPresent() const override {
        // The closed test comes first, so asking a closed port does not count as a device query.
        return !Delivery().IsClosed() && m_core->IsPresent(m_deviceId, m_generation);
    }

private:
    // The delivery's address is what identifies this port's binding in the core's list.
    void Unregister() override { m_core->RemoveInput(&Delivery()); }

    std::shared_ptr<MidiLoopbackCore> m_core;
    MidiDeviceInfo m_device;
    uint32_t m_deviceId;
    uint32_t m_generation;
};

class LoopbackOutputPort : public MidiOutputPort {
public:
    LoopbackOutputPort(std::shared_ptr<MidiLoopbackCore> core, MidiDeviceInfo device, uint32_t deviceId,
                       uint32_t generation)
        : m_core(std::move(core)), m_device(std::move(device)), m_deviceId(deviceId),
          m_generation(generation) {}
    ~LoopbackOutputPort() override { Close(); }

    const MidiDeviceInfo& Device() const override { return m_device; }

    int32_t SendShort(std::span<const uint8_t> bytes) override {
        const int32_t length = MidiStreamParser::CheckShortMessage(bytes);
        if (length < 0) {
            return length;
        }
        // The message is built at exactly the checked length: bytes beyond it are dropped, and
        // places without a byte stay zero. If the check gives 2 for a span of three bytes, two are
        // sent and 2 is returned.
        std::vector<uint8_t> message(static_cast<size_t>(length), 0);
        std::copy_n(bytes.begin(), std::min(bytes.size(), message.size()), message.begin());
        const int32_t result = Send(std::move(message), kMidiSendTimeoutMs);
        return result < 0 ? result : length;
    }

    int32_t SendSysEx(std::span<const uint8_t> bytes, uint32_t timeoutMs) override {
        if (!MidiStreamParser::IsWholeSysEx(bytes)) {
            return kMidiInvalidArg;
        }
        // The queue needs its own copy, because the message can still be waiting there after this
        // call has timed out and the caller's bytes are gone.
        const int32_t result = Send(std::vector<uint8_t>(bytes.begin(), bytes.end()), timeoutMs);
        return result < 0 ? result : static_cast<int32_t>(bytes.size());
    }

    void Close() override {
        // The flag is set before the slot is taken, so a send still waiting for the slot finds it
        // set in its own check and fails instead of going out after Close.
        m_closed.store(true);
        // Let a send in flight finish before the port goes.
        MidiSendSlot::Hold hold(m_sendSlot, std::chrono::steady_clock::time_point::max());
    }

    bool IsPresent() const override {
        return !m_closed.load() && m_core->IsPresent(m_deviceId, m_generation);
    }

private:
    // One deadline covers both waits, for the slot and for the peer: of 100 ms, a wait of 30 ms
    // for the slot leaves 70 ms for the peer. m_closed is read only once the slot is held, since
    // Close may have come during the wait. Time already used up is passed on as 0, not as a
    // negative count turned into a huge unsigned one.
    int32_t Send(std::vector<uint8_t> message, uint32_t timeoutMs) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        MidiSendSlot::Hold hold(m_sendSlot, deadline);
        if (!hold.Held() || m_closed.load()) {
            return kMidiFail;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        return m_core->SendToPeer(m_deviceId, m_generation, std::move(message),
                                  left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0);
    }

    std::shared_ptr<MidiLoopbackCore> m_core;
    MidiDeviceInfo m_device;
    uint32_t m_deviceId;
    uint32_t m_generation;
    std::atomic<bool> m_closed{false};
    MidiSendSlot m_sendSlot; // one send at a time on this port
};

} // namespace

// Runs when the last shared reference goes. On one of the core's own threads, deleting at once
// would destroy the members its loop still uses after the callback, so only a note is left and the
// loop deletes the core later. On other threads the core is deleted here.
void MidiLoopbackCore::Deleter::operator()(MidiLoopbackCore* core) const {
    const std::thread::id self = std::this_thread::get_id();
    if (self == core->m_inputThread.get_id() || self == core->m_deviceThread.get_id()) {
        // Released from a callback: the thread deletes the core when it returns.
        core->m_deleteOnThread.store(self);
        return;
    }
    delete core;
}

std::shared_ptr<MidiLoopbackCore> MidiLoopbackCore::Create(MidiLogSink log) {
    return std::shared_ptr<MidiLoopbackCore>(new MidiLoopbackCore(std::move(log)), Deleter());
}

MidiLoopbackCore::MidiLoopbackCore(MidiLogSink log) : m_log(std::move(log)) {
    // The threads work through the plain pointer. A strong reference held by either would keep the
    // count above zero, and the core would never be deleted.
    m_inputThread = std::thread([this] { InputThreadMain(); });
    m_deviceThread = std::thread([this] { DeviceThreadMain(); });
}

MidiLoopbackCore::~MidiLoopbackCore() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Set under the lock so that a thread between testing its wait condition and going to
        // sleep cannot miss the change and the wake-up after it.
        m_stopping = true;
    }
    m_inboundChanged.notify_all();
    m_inboundRoom.notify_all();
    m_outboundChanged.notify_all();
    const std::thread::id self = std::this_thread::get_id();
    for (std::thread* thread : {&m_inputThread, &m_deviceThread}) {
        if (!thread->joinable()) {
            continue;
        }
        // When the core is deleted from one of its own loops, that thread cannot join itself. It
        // is detached, and its loop returns right after the delete without touching a member.
        if (thread->get_id() == self) {
            thread->detach();
        } else {
            thread->join();
        }
    }
    // Senders still waiting hold the core, so no completion is left waiting here.
}

bool MidiLoopbackCore::DeletionFallsToThisThread() const {
    // The initial, empty id matches no running thread, so this is false until the deleter has
    // stored one.
    return m_deleteOnThread.load() == std::this_thread::get_id();
}

// The pointer goes into m_devices and holds only while m_lock is held, since AddDevice may move
// the elements. Ids start at 1, so 0 finds nothing, and an unknown id gives nullptr.
MidiLoopbackCore::Device* MidiLoopbackCore::FindDevice(uint32_t deviceId) {
    for (Device& device : m_devices) {
        if (device.id == deviceId) {
            return &device;
        }
    }
    return nullptr;
}

bool MidiLoopbackCore::FindForOpening(uint32_t deviceId, const std::shared_ptr<MidiInputDelivery>& input,
                                      uint32_t& generation, MidiDeviceInfo& info) {
    std::lock_guard<std::mutex> lock(m_lock);
    const Device* found = FindDevice(deviceId);
    if (found == nullptr || !found->plugged) {
        return false;
    }
    generation = found->generation;
    // The port's description is built from the device itself. Opening goes by the key alone, so
    // the name in the caller's description plays no part.
    info = MidiDeviceInfo{found->name, KeyOf(found->id)};
    if (input) {
        m_inputs.push_back(InputBinding{deviceId, generation, input});
    }
    return true;
}

uint32_t MidiLoopbackCore::AddDevice(const std::string& name, std::shared_ptr<MidiLoopbackPeer> peer) {
    std::lock_guard<std::mutex> lock(m_lock);
    Device device;
    // Devices are never erased, only marked unplugged, so size plus one is a fresh id and each
    // device keeps its place in the listings.
    device.id = static_cast<uint32_t>(m_devices.size()) + 1;
    device.name = name;
    device.peer = std::move(peer);
    m_devices.push_back(std::move(device));
    m_changes.fetch_add(1);
    return m_devices.back().id;
}

std::vector<MidiDeviceInfo> MidiLoopbackCore::ListDevices() {
    m_queries.fetch_add(1);
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<MidiDeviceInfo> list;
    for (const Device& device : m_devices) {
        if (device.plugged) {
            list.push_back(MidiDeviceInfo{device.name, KeyOf(device.id)});
        }
    }
    return list;
}

int32_t MidiLoopbackCore::OpenInput(const MidiDeviceInfo& device, MidiInputCallback callback,
                                    std::unique_ptr<MidiInputPort>& port) {
    // An old port in the caller's pointer is let go before the new one is opened, and after a
    // failure the pointer is empty.
    port.reset();
    if (!callback) {
        return kMidiInvalidArg;
    }
    uint32_t deviceId = 0;
    if (!ParseKey(device.key, deviceId)) {
        return kMidiFail;
    }
    auto delivery = std::make_shared<MidiInputDelivery>(std::move(callback), m_log);
    uint32_t generation = 0;
    MidiDeviceInfo info;
    if (!FindForOpening(deviceId, delivery, generation, info)) {
        return kMidiFail;
    }
    port = std::make_unique<LoopbackInputPort>(shared_from_this(), std::move(info), deviceId, generation,
                                               std::move(delivery));
    return kMidiOk;
}

int32_t MidiLoopbackCore::OpenOutput(const MidiDeviceInfo& device, std::unique_ptr<MidiOutputPort>& port) {
    port.reset();
    uint32_t deviceId = 0;
    if (!ParseKey(device.key, deviceId)) {
        return kMidiFail;
    }
    uint32_t generation = 0;
    MidiDeviceInfo info;
    if (!FindForOpening(deviceId, nullptr, generation, info)) {
        return kMidiFail;
    }
    port = std::make_unique<LoopbackOutputPort>(shared_from_this(), std::move(info), deviceId, generation);
    return kMidiOk;
}

int32_t MidiLoopbackCore::SendToHost(uint32_t deviceId, std::span<const uint8_t> bytes,
                                     const MidiLoopbackSendOptions& options) {
    // Ten bytes with a chunk size of 4, a delay of 20 ms and a gap of 5 ms become pieces of 4, 4
    // and 2 bytes, due 20, 25 and 30 ms after the call. A chunk size of 0 takes the whole length
    // as one piece. Empty input queues nothing and still succeeds.
    const size_t chunkSize = options.chunkSize == 0 ? std::max<size_t>(bytes.size(), 1) : options.chunkSize;
    TimePoint due = std::chrono::steady_clock::now() + std::chrono::milliseconds(options.delayMs);
    {
        std::unique_lock<std::mutex> lock(m_lock);
        // The input thread is the one that makes room, so a callback that sends would wait for
        // itself. Other callers need both counts below their limits: with 1023 messages waiting a
        // send goes on, with 1024 it waits.
        if (std::this_thread::get_id() != m_inputThread.get_id()) {
            m_inboundRoom.wait(lock, [&] {
                const Device* device = FindDevice(deviceId);
                return m_stopping || device == nullptr || !device->plugged ||
                       (m_inbound.size() < kInboundLimitMessages && m_inboundBytes < kInboundLimitBytes);
            });
        }
        // Looked up again after the wait, which released the lock: the device may have been
        // unplugged or the list moved meanwhile.
        const Device* device = FindDevice(deviceId);
        if (device == nullptr || !device->plugged || m_stopping) {
            return kMidiFail;
        }
        for (size_t offset = 0; offset < bytes.size(); offset += chunkSize) {
            const size_t length = std::min(chunkSize, bytes.size() - offset);
            Inbound inbound;
            inbound.deviceId = deviceId;
            inbound.generation = device->generation;
            inbound.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
            m_inboundBytes += inbound.bytes.size();
            m_inbound.emplace(due, std::move(inbound));
            due += std::chrono::milliseconds(options.chunkGapMs);
        }
    }
    m_inboundChanged.notify_all();
    return kMidiOk;
}

void MidiLoopbackCore::SetPlugged(uint32_t deviceId, bool plugged) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        Device* device = FindDevice(deviceId);
        if (device == nullptr || device->plugged == plugged) {
            return;
        }
        device->plugged = plugged;
        // Only plugging back raises the generation. A port opened at generation 1 is absent after
        // the unplugging because plugged is false, and stays absent after the replugging because
        // the device is then at 2. Pieces queued under generation 1 are dropped by the same
        // comparison when they fall due.
        if (plugged) {
            ++device->generation;
        }
        m_changes.fetch_add(1);
    }
    // A send waiting for room fails now.
    m_inboundRoom.notify_all();
}

bool MidiLoopbackCore::IsPlugged(uint32_t deviceId) {
    std::lock_guard<std::mutex> lock(m_lock);
    const Device* device = FindDevice(deviceId);
    return device != nullptr && device->plugged;
}

bool MidiLoopbackCore::IsPresent(uint32_t deviceId, uint32_t generation) {
    m_queries.fetch_add(1);
    std::lock_guard<std::mutex> lock(m_lock);
    const Device* device = FindDevice(deviceId);
    return device != nullptr && device->plugged && device->generation == generation;
}

uint64_t MidiLoopbackCore::ChangeCount() {
    m_queries.fetch_add(1);
    return m_changes.load();
}

void MidiLoopbackCore::RemoveInput(const MidiInputDelivery* delivery) {
    std::lock_guard<std::mutex> lock(m_lock);
    // The input thread may already have copied this delivery into its targets and still call
    // Receive on it; the delivery's own closed flag has to stop the callback then.
    std::erase_if(m_inputs,
                  [delivery](const InputBinding& binding) { return binding.delivery.get() == delivery; });
}

int32_t MidiLoopbackCore::SendToPeer(uint32_t deviceId, uint32_t generation, std::vector<uint8_t> message,
                                     uint32_t timeoutMs) {
    // Shared with the queue entry, because after a timeout the device thread still locks and
    // writes it when this call has long returned.
    auto completion = std::make_shared<Completion>();
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const Device* device = FindDevice(deviceId);
        if (device == nullptr || !device->plugged || device->generation != generation || m_stopping) {
            return kMidiFail;
        }
        m_outbound.push_back(Outbound{deviceId, generation, std::move(message), completion});
    }
    m_outboundChanged.notify_all();

    std::unique_lock<std::mutex> lock(completion->lock);
    const bool finished = completion->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                                       [&] { return completion->finished; });
    if (!finished) {
        // Tells the device thread to skip the peer if it has not reached this message yet. If the
        // peer's call has already begun it runs to its end, so a failure after a timeout does not
        // prove that the peer got nothing.
        completion->abandoned = true;
        return kMidiFail;
    }
    return completion->delivered ? kMidiOk : kMidiFail;
}

void MidiLoopbackCore::InputThreadMain() {
    std::vector<std::shared_ptr<MidiInputDelivery>> targets;
    for (;;) {
        Inbound inbound;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            for (;;) {
                if (m_stopping) {
                    return;
                }
                if (m_inbound.empty()) {
                    m_inboundChanged.wait(lock);
                    continue;
                }
                // The earliest piece is looked up anew after each wake-up. While the thread sleeps
                // towards a piece due in 50 ms, a send without delay can put another in front of
                // it.
                const TimePoint due = m_inbound.begin()->first;
                if (due > std::chrono::steady_clock::now()) {
                    m_inboundChanged.wait_until(lock, due);
                    continue;
                }
                break;
            }
            inbound = std::move(m_inbound.begin()->second);
            m_inbound.erase(m_inbound.begin());
            m_inboundBytes -= inbound.bytes.size();
            const Device* device = FindDevice(inbound.deviceId);
            if (device != nullptr && device->plugged && device->generation == inbound.generation) {
                // The targets are only collected here and called after the lock is released,
                // because a callback may send or close a port, which takes m_lock again.
                for (const InputBinding& binding : m_inputs) {
                    if (binding.deviceId == inbound.deviceId && binding.generation == inbound.generation) {
                        targets.push_back(binding.delivery);
                    }
                }
            }
        }
        // Taking a piece frees room even when no input wanted it.
        m_inboundRoom.notify_all();
        const TimePoint now = std::chrono::steady_clock::now();
        for (const std::shared_ptr<MidiInputDelivery>& target : targets) {
            target->Receive(inbound.bytes, now);
        }
        // Dropping a delivery can destroy its callback and, with what that captured, the last
        // reference to the core. So this comes before the test below, which would otherwise miss
        // the deleter's note.
        targets.clear();
        if (DeletionFallsToThisThread()) {
            delete this;
            return;
        }
    }
}

void MidiLoopbackCore::DeviceThreadMain() {
    for (;;) {
        Outbound outbound;
        std::shared_ptr<MidiLoopbackPeer> peer;
        {
            std::unique_lock<std::mutex> lock(m_lock);
            m_outboundChanged.wait(lock, [this] { return m_stopping || !m_outbound.empty(); });
            if (m_stopping) {
                return;
            }
            outbound = std::move(m_outbound.front());
            m_outbound.pop_front();
            const Device* device = FindDevice(outbound.deviceId);
            // Without a match peer stays null, and the sender is told of the failure at once
            // instead of waiting for its timeout.
            if (device != nullptr && device->plugged && device->generation == outbound.generation) {
                peer = device->peer;
            }
        }
        bool abandoned = false;
        {
            std::lock_guard<std::mutex> lock(outbound.completion->lock);
            abandoned = outbound.completion->abandoned;
        }
        bool delivered = false;
        if (peer && !abandoned) {
            // An exception leaving this function would end the program. Caught here, it costs one
            // message: delivered stays false and the sender gets kMidiFail.
            try {
                peer->OnMessageFromHost(outbound.bytes);
                delivered = true;
            } catch (const std::exception& e) {
                MidiLog(m_log, std::string("MIDI loopback: the device failed on a message: ") + e.what());
            } catch (...) {
                MidiLog(m_log, "MIDI loopback: the device failed on a message");
            }
        }
        {
            std::lock_guard<std::mutex> lock(outbound.completion->lock);
            // Set under the completion's lock, so a sender about to wait sees the result or is
            // woken for it.
            outbound.completion->finished = true;
            outbound.completion->delivered = delivered;
        }
        outbound.completion->changed.notify_all();
        // References are let go before the core may be deleted, so this thread does not keep the
        // peer alive beyond the core's device list.
        peer.reset();
        outbound = Outbound();
        if (DeletionFallsToThisThread()) {
            delete this;
            return;
        }
    }
}

} // namespace Platform
