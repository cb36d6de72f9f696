// Opening and saving a full program file, and writing all 1,733 values into
// the application engine with their change notifications.
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"
#include "DeviceControl/GeneratedCode/Engine/Inc/PresetEditorAppEngine.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Platform/FileSystem.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Utilities/Storage/PackedRecords.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

using TQ::ParamDescriptor;
using TQ::Variant;

class BenchHost : public TQ::IPresetManagerHost {
public:
    TQ::RCPtr<LRootModuleEngine> GetEngine() override { return TQ::RCPtr<LRootModuleEngine>(engine.Get()); }
    TQ::IIniFileManager* GetSettingsManager() override { return nullptr; }
    TQ::IniFileHandle GetSettingsFile(int32_t) override { return nullptr; }
    TQ::WString GetStringTableText(const TQ::WString&) override { return TQ::WString(); }
    int32_t ShowMessageBox(const TQ::WString&, const TQ::WString&, uint32_t) override { return 0; }

    TQ::RCPtr<TQ::LPresetEditorAppEngine> engine = [] {
        auto made = TQ::LPresetEditorAppEngine::Create();
        made->Initialize(0);
        return made;
    }();
};

// Two programs that differ in every value: the defaults and a variant.
std::vector<Variant> Program(int variant) {
    std::vector<Variant> values;
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
        Variant value = TQ::DeviceParamTable::GetDefault(id);
        if (variant != 0) {
            uint32_t size = 0;
            uint8_t* bytes = value.GetData(size);
            bytes[0] = static_cast<uint8_t>((bytes[0] + 1) & 0x7F);
        }
        values.push_back(value);
    }
    return values;
}

void Apply(TQ::LPresetEditorAppEngine& engine, const std::vector<Variant>& values) {
    ParamDescriptor descriptor;
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
        descriptor.id = id;
        engine.SetParamValue(descriptor, values[id]);
    }
}

// The running program pools its notifications (switched on at start-up).
const bool pooling = [] {
    TQ::LNotification::EnablePooling(true);
    return true;
}();

// Drops what the engine posted, as the user-interface thread's pump would take it away.
void DropPosted() {
    TQ::GetApplicationNotificationCenter()->Flush();
}

// The floor of reading a program: the tight walk over the records of an
// image, copying each value's bytes to its place in one program buffer.
uint32_t TightParse(const std::vector<uint8_t>& image, std::vector<uint8_t>& program) {
    uint32_t values = 0;
    size_t at = 0;
    for (const TQ::PackedRecord& record :
         TQ::PackedRecords(image.data() + TQ::ProgramFile::kHeaderSize,
                           static_cast<uint32_t>(image.size() - TQ::ProgramFile::kHeaderSize))) {
        const uint32_t width = record.length - TQ::ProgramFile::kRecordFixedSize;
        std::memcpy(program.data() + at, record.bytes + TQ::ProgramFile::kRecordFixedSize, width);
        at += width;
        ++values;
    }
    return values;
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The file image of a program.
std::vector<uint8_t> Image(const std::vector<Variant>& values) {
    std::vector<uint8_t> image;
    TQ::ProgramFile::AppendHeader(image);
    for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id)
        TQ::ProgramFile::AppendRecord(id, values[id], image);
    return image;
}

struct Fixture {
    Fixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("PresetManagerBench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        manager = TQ::LPresetManager::Create(host);
        for (int variant = 0; variant < 2; ++variant) {
            Apply(*host.engine, Program(variant));
            paths[variant] =
                TQ::WString((folder / ("program" + std::to_string(variant) + ".cordaone")).wstring());
            manager->SaveProgramFile(paths[variant]);
        }
        DropPosted();
    }
    ~Fixture() {
        manager = nullptr;
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    BenchHost host;
    TQ::RCPtr<TQ::LPresetManager> manager;
    TQ::WString paths[2];
};

// Opening a file whose values are already held: read, check, compare.
void BM_OpenProgramFileUnchanged(benchmark::State& state) {
    Fixture fixture;
    fixture.manager->LoadProgramFile(fixture.paths[1]);
    DropPosted();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.manager->LoadProgramFile(fixture.paths[1]));
    std::vector<uint8_t> program(TQ::DeviceParamTable::kDataSize);
    const std::filesystem::path path(std::wstring(fixture.paths[1].View()));
    TQ::Testing::ReportFloor(state, [&] { benchmark::DoNotOptimize(TightParse(ReadFile(path), program)); });
}
BENCHMARK(BM_OpenProgramFileUnchanged)->Unit(benchmark::kMicrosecond);

// Opening a file that changes every value: read, check, apply, post 1,733 changes.
void BM_OpenProgramFileChangingAll(benchmark::State& state) {
    Fixture fixture;
    int next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fixture.manager->LoadProgramFile(fixture.paths[next]));
        next ^= 1;
        state.PauseTiming();
        DropPosted();
        state.ResumeTiming();
    }
    // Floor: reading the file and a tight parse of it.
    std::vector<uint8_t> program(TQ::DeviceParamTable::kDataSize);
    const std::filesystem::path path(std::wstring(fixture.paths[0].View()));
    TQ::Testing::ReportFloor(state, [&] { benchmark::DoNotOptimize(TightParse(ReadFile(path), program)); });
}
BENCHMARK(BM_OpenProgramFileChangingAll)->Unit(benchmark::kMicrosecond);

// Saving a full program: read 1,733 values, build the image, write it to a
// temporary file and rename that over the file; with the disk syncs, and
// without them (the save's own work).
void BM_SaveProgramFile(benchmark::State& state, Platform::WriteSync sync) {
    Fixture fixture;
    const TQ::WString path = TQ::WString((fixture.folder / "saved.cordaone").wstring());
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.manager->SaveProgramFile(path, sync));
    // Floor: writing the same image through the same atomic replace.
    std::vector<uint8_t> image;
    fixture.manager->BuildProgramImage(image);
    const std::string target = (fixture.folder / "floor.cordaone").string();
    TQ::Testing::ReportFloor(state, [&] {
        Platform::FileSystem::WriteFileAtomic(target, image, nullptr, Platform::WriteFailPoint::None, sync);
    });
}
BENCHMARK_CAPTURE(BM_SaveProgramFile, Synced, Platform::WriteSync::Synced)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SaveProgramFile, Unsynced, Platform::WriteSync::Unsynced)->Unit(benchmark::kMicrosecond);

// Saving without the disk: reading the 1,733 values, checking them and
// building the file image.
void BM_BuildProgramImage(benchmark::State& state) {
    Fixture fixture;
    std::vector<uint8_t> image;
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.manager->BuildProgramImage(image));
    // Floor: copying the finished image into a new buffer.
    const std::vector<uint8_t> built = image;
    TQ::Testing::ReportFloor(state, [&] {
        std::vector<uint8_t> copy(built.size());
        std::memcpy(copy.data(), built.data(), built.size());
        benchmark::DoNotOptimize(copy.data());
    });
}
BENCHMARK(BM_BuildProgramImage)->Unit(benchmark::kMicrosecond);

// The file image alone, without the disk: the reader's checks of a full program.
void BM_ReadProgramImage(benchmark::State& state) {
    const std::vector<uint8_t> image = Image(Program(1));
    std::vector<TQ::ProgramFileRecord> records;
    for (auto _ : state)
        benchmark::DoNotOptimize(TQ::ProgramFile::Read(image.data(), image.size(), 0, records));
    std::vector<uint8_t> program(TQ::DeviceParamTable::kDataSize);
    TQ::Testing::ReportFloor(state, [&] { benchmark::DoNotOptimize(TightParse(image, program)); });
}
BENCHMARK(BM_ReadProgramImage)->Unit(benchmark::kMicrosecond);

// SetParamValue of all 1,733 values, each changed, each posting its notification.
void BM_SetParamValueAll(benchmark::State& state) {
    BenchHost host;
    const std::vector<Variant> programs[2] = {Program(0), Program(1)};
    int next = 1;
    for (auto _ : state) {
        Apply(*host.engine, programs[next]);
        next ^= 1;
        state.PauseTiming();
        DropPosted();
        state.ResumeTiming();
    }
    // Floor: copying every value's bytes into buffers of their size.
    std::vector<Variant> held = programs[0];
    TQ::Testing::ReportFloor(state, [&] {
        for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
            uint32_t size = 0;
            const uint8_t* from = programs[1][id].GetDataConst(size);
            std::memcpy(held[id].GetData(size), from, size);
        }
        benchmark::DoNotOptimize(held.data());
    });
}
BENCHMARK(BM_SetParamValueAll)->Unit(benchmark::kMicrosecond);

// SetParamValueList of all 1,733 values, each changed: one notification for all.
void BM_SetParamValueList(benchmark::State& state) {
    BenchHost host;
    std::vector<TQ::ParamValue> programs[2];
    for (int variant = 0; variant < 2; ++variant) {
        const std::vector<Variant> values = Program(variant);
        for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id)
            programs[variant].emplace_back(id, values[id]);
    }
    int next = 1;
    for (auto _ : state) {
        host.engine->SetParamValueList(programs[next]);
        next ^= 1;
        state.PauseTiming();
        DropPosted();
        state.ResumeTiming();
    }
    // Floor: copying every value's bytes into buffers of their size.
    std::vector<TQ::ParamValue> held = programs[0];
    TQ::Testing::ReportFloor(state, [&] {
        for (int32_t id = 0; id < TQ::DeviceParamTable::kParamCount; ++id) {
            uint32_t size = 0;
            const uint8_t* from = programs[1][id].value.GetDataConst(size);
            std::memcpy(held[id].value.GetData(size), from, size);
        }
        benchmark::DoNotOptimize(held.data());
    });
}
BENCHMARK(BM_SetParamValueList)->Unit(benchmark::kMicrosecond);

// RefreshAllParams: one notification with every value.
void BM_RefreshAllParams(benchmark::State& state) {
    BenchHost host;
    for (auto _ : state) {
        host.engine->RefreshAllParams();
        state.PauseTiming();
        DropPosted();
        state.ResumeTiming();
    }
    // Floor: every value's record serialised into one buffer.
    const std::vector<Variant> values = Program(0);
    std::vector<uint8_t> packed;
    TQ::Testing::ReportFloor(state, [&] {
        packed.clear();
        for (const Variant& value : values)
            value.Serialize(packed);
        benchmark::DoNotOptimize(packed.data());
    });
}
BENCHMARK(BM_RefreshAllParams)->Unit(benchmark::kMicrosecond);

} // namespace
