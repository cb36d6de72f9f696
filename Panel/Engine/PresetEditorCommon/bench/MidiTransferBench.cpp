// Get Program and Send Program against the virtual controller over the
// loopback back end, which answers at once. The whole transfers are timed, and
// apart from them the program's own work: handling a dump reply (decode, and
// 1,733 values into the engine with their change notifications), building a
// dump write, and pausing and resuming the status polling. Last, a flood from
// the controller through to the engine's side: messages per second, and the
// heap the path holds at the end of it.
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "Panel/Engine/PresetEditorCommon/MidiCaptureNotificationData.h"
#include "Panel/Engine/PresetEditorCommon/MidiManager.h"
#include "Panel/Engine/PresetEditorCommon/SysExProtocol.h"
#include "Panel/Engine/PresetEditorCommon/WinmmMidiComm.h"
#include "Platform/MidiLoopbackBackend.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "testing/BenchFloor.h"
#include "testing/PeakMemory.h"
#include "testing/VirtualController.h"

#include "TQFramework/Notification/NotificationClient.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstring>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using TQ::Testing::ControllerMessageKind;
using TQ::Testing::ControllerRequest;
using TQ::Testing::ReplyFault;
using TQ::Testing::VirtualController;

// The program data of a program unlike the defaults.
std::vector<uint8_t> ProgramData(uint32_t seed) {
    std::vector<uint8_t> data;
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
        for (uint32_t k = 0; k < TQ::DeviceParamTable::GetWidth(id); ++k)
            data.push_back(static_cast<uint8_t>((id * 7 + k * 3 + seed * 11 + 1) & 0x7F));
    }
    return data;
}

class Host : public TQ::IMidiManagerHost {
public:
    TQ::RCPtr<LRootModuleEngine> GetEngine() override { return engine; }
    TQ::RCPtr<LRootModuleEngine> engine;
};

// The engine, a controller with two different programs in slots 1 and 2, and
// a manager connected to it.
struct Rig {
    explicit Rig(uint32_t replyWaitMs = 2500)
        : backend(std::make_shared<Platform::MidiLoopbackBackend>([](const std::string&) {})) {
        host.engine = TQ::RCPtr<LRootModuleEngine>(TQ::LPresetEditorAppEngine::Create().Get());
        host.engine->Initialize(0);
        controller = VirtualController::PlugInto(*backend);
        controller->SetProgramData(1, ProgramData(1));
        controller->SetProgramData(2, ProgramData(2));
        const std::shared_ptr<Platform::MidiLoopbackBackend> service = backend;
        TQ::MidiManagerTiming timing;
        timing.replyWaitMs = replyWaitMs;
        manager = TQ::LMidiManager::Create(&host, timing,
                                           [service] { return TQ::LWinmmMidiComm::Create(service); });
        manager->ResumeStatusPolling();
        Drain();
    }
    ~Rig() {
        manager = nullptr;
        host.engine = nullptr;
        TQ::LNotificationCenterManager::ReleaseInstance();
    }
    // What the user-interface thread would dispatch later is dropped.
    static void Drain() { TQ::GetApplicationNotificationCenter()->Flush(); }

    std::shared_ptr<Platform::MidiLoopbackBackend> backend;
    std::shared_ptr<VirtualController> controller;
    Host host;
    TQ::RCPtr<TQ::LMidiManager> manager;
};

void GetProgram(benchmark::State& state) {
    Rig rig;
    int32_t slot = 1;
    for (auto _ : state) {
        if (rig.manager->GetPresetFromMidiDevice(slot) != 0)
            state.SkipWithError("Get Program failed");
        slot = 3 - slot;
        state.PauseTiming();
        Rig::Drain();
        state.ResumeTiming();
    }
}
BENCHMARK(GetProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

void SendProgram(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        if (rig.manager->SendPresetToMidiDevice(5) != static_cast<int32_t>(TQ::SysEx::kDumpMessageSize))
            state.SkipWithError("Send Program failed");
    }
}
BENCHMARK(SendProgram)->Unit(benchmark::kMillisecond)->UseRealTime();

// The identity exchange that begins both transfers.
void FirmwareCheck(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        if (!rig.manager->IsDeviceFirmwareVersionUseable())
            state.SkipWithError("firmware check failed");
    }
}
BENCHMARK(FirmwareCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

// The program's own work for the reply of one Get: a request waits, and the
// reply is handed to the manager as the MIDI worker hands it; only that call
// is timed. The two programs alternate, so every value changes and is
// announced.
void GetReplyHandling(benchmark::State& state) {
    Rig rig(60000);
    rig.controller->SetFault(ControllerRequest::ProgramDump, ReplyFault{.silent = true});
    TQ::RCPtr<TQ::LNotification> replies[2];
    for (uint32_t slot = 1; slot <= 2; ++slot) {
        const std::vector<uint8_t> reply = rig.controller->MakeProgramDumpReply(slot);
        replies[slot - 1] =
            TQ::LNotification::Create(TQ::kMidiDataCapturedNotification,
                                      TQ::RCPtr<TQ::LRefCountedObject>(
                                          TQ::LMidiCaptureNotificationData::Create(nullptr, reply, 0).Get()));
    }
    const TQ::RCPtr<TQ::LNotificationDistributor> comm(rig.manager->GetMidiComm().Get());
    size_t requests = 0;
    size_t which = 0;
    for (auto _ : state) {
        int32_t result = -1;
        std::thread get([&] { result = rig.manager->GetPresetFromMidiDevice(1); });
        rig.controller->WaitForReceived(ControllerMessageKind::ProgramDumpRequest, ++requests,
                                        std::chrono::seconds(10));
        const auto start = std::chrono::steady_clock::now();
        rig.manager->OnMidiDataCaptured(comm, replies[which]);
        const auto end = std::chrono::steady_clock::now();
        get.join();
        if (result != 0)
            state.SkipWithError("the reply was not applied");
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        which = 1 - which;
        Rig::Drain();
    }
    // Floor: scattering the reply's 2,893 data bytes into buffers of the values' sizes.
    const std::vector<uint8_t> reply = rig.controller->MakeProgramDumpReply(1);
    std::vector<TQ::Variant> held;
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id)
        held.push_back(TQ::DeviceParamTable::GetDefault(id));
    TQ::Testing::ReportFloor(state, [&] {
        for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
            uint32_t size = 0;
            uint8_t* bytes = held[id].GetData(size);
            std::memcpy(bytes, reply.data() + 8 + TQ::DeviceParamTable::GetDataOffset(id), size);
        }
        benchmark::DoNotOptimize(held.data());
    });
}
BENCHMARK(GetReplyHandling)->Unit(benchmark::kMicrosecond)->UseManualTime();

// The program's own work for the dump of one Send: the engine's values read,
// encoded and framed.
void SendDumpBuilding(benchmark::State& state) {
    Rig rig;
    const TQ::ParamRange range = rig.manager->GetParameterRange();
    for (auto _ : state) {
        TQ::Array<TQ::ParamValue> values;
        rig.host.engine->GetParamValues(range, values, -1);
        std::vector<uint8_t> body;
        TQ::EncodeProgramDump(5, values.Items(), body);
        TQ::FrameSysEx(body);
        benchmark::DoNotOptimize(body.data());
    }
    // Floor: gathering the values' bytes into one message by the layout.
    TQ::Array<TQ::ParamValue> values;
    rig.host.engine->GetParamValues(range, values, -1);
    std::vector<uint8_t> gathered(TQ::SysEx::kDumpMessageSize);
    TQ::Testing::ReportFloor(state, [&] {
        for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
            uint32_t size = 0;
            const uint8_t* bytes = values.GetAt(static_cast<uint32_t>(id))->value.GetDataConst(size);
            std::memcpy(gathered.data() + 8 + TQ::DeviceParamTable::GetDataOffset(id), bytes, size);
        }
        benchmark::DoNotOptimize(gathered.data());
    });
}
BENCHMARK(SendDumpBuilding)->Unit(benchmark::kMicrosecond);

// The polling pause every transfer begins with, and the resume it ends with.
void PollingPauseAndResume(benchmark::State& state) {
    Rig rig;
    for (auto _ : state) {
        rig.manager->PauseStatusPolling();
        rig.manager->ResumeStatusPolling();
    }
}
BENCHMARK(PollingPauseAndResume)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Counts the captured messages the communication delivers, and the System
// Exclusive ones among them.
class FloodCounter : public TQ::LNotificationClient {
public:
    void ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>&,
                             const TQ::RCPtr<TQ::LNotification>& notification) override {
        const auto* data = notification ? dynamic_cast<const TQ::LMidiCaptureNotificationData*>(
                                              notification->GetParam().Get())
                                        : nullptr;
        if (data == nullptr || data->GetCount() == 0)
            return;
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_delivered;
        if (data->GetData()[0] == 0xF0) {
            ++m_sysEx;
            m_changed.notify_all();
        }
    }
    bool WaitForSysEx(size_t count) {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::seconds(30), [&] { return m_sysEx >= count; });
    }
    size_t Delivered() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_delivered;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    size_t m_delivered = 0;
    size_t m_sysEx = 0;
};

// Note messages sent by the controller as fast as it can, then one System
// Exclusive message that ends the flood once it is delivered: the rate is of
// the messages sent; "held_kib" is the most the heap grew by the end of a
// flood, "delivered" the share that reached the engine's side (the rest was
// dropped to keep within the bound).
void CaptureFlood(benchmark::State& state) {
    Rig rig;
    const TQ::RCPtr<FloodCounter> counter(new FloodCounter());
    counter->RegisterNotification(rig.manager->GetMidiComm().Get(), L"NID_MIDI_DATA_CAPTURED");
    const std::vector<uint8_t> note = {0x90, 0x3C, 0x40};
    const std::vector<uint8_t> end = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    const auto count = static_cast<size_t>(state.range(0));
    size_t floods = 0;
    int64_t held = 0;
    for (auto _ : state) {
        const int64_t heapBefore = TQ::Testing::PeakMemory::HeapInUseBytes();
        for (size_t i = 0; i < count; ++i)
            rig.controller->SendToHost(note);
        held = std::max(held, TQ::Testing::PeakMemory::HeapInUseBytes() - heapBefore);
        rig.controller->SendToHost(end);
        if (!counter->WaitForSysEx(++floods))
            state.SkipWithError("the end of the flood never came");
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
    state.counters["held_kib"] = static_cast<double>(held) / 1024.0;
    state.counters["delivered"] = static_cast<double>(counter->Delivered()) /
                                  static_cast<double>(std::max<size_t>(floods * (count + 1), 1));
    counter->UnregisterAll();
}
BENCHMARK(CaptureFlood)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
