// Loading an application descriptor from a skin workspace through the JSON
// skin storage, as start-up does, at 100 and 1,000 control skins (the
// program's own skin has 268; 1,000 make a 4.7 MB file). Besides the time,
// the counters give how far the load raises the process's resident memory
// above what it held before ("peak_rise_MB", the largest of the iterations),
// beside its floor, what the loaded application holds once the load is done
// ("held_MB"), and the process's peak itself ("peak_MB"). The target: the
// rise stays under a third of what it was while the whole document tree of
// the JSON library was built (30 MB at 1,000 control skins).
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinStorageBackend.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "testing/PeakMemory.h"
#include "testing/TempFolder.h"
#include "testing/ui/GeneratedSkinDescriptor.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

using TQ::Testing::PeakMemory;

// A workspace holding the generated descriptor of controlSkins control skins
// and the images its parts name.
class Workspace {
public:
    explicit Workspace(int controlSkins) {
        std::filesystem::create_directories(m_root / "AppSkins");
        std::filesystem::create_directories(m_root / "Images");
        m_bytes = WriteFile("AppSkins/Application.dsc",
                            TQTest::GeneratedSkinDescriptor::DescriptorText(controlSkins));
        for (int i = 0; i < 60; ++i)
            WriteFile("Images/Image" + std::to_string(i) + ".png", "");
    }
    TQ::WString Root() const { return TQ::WString(m_root.Path().c_str()); }
    size_t Bytes() const { return m_bytes; }

private:
    size_t WriteFile(const std::string& relative, const std::string& text) {
        TQ::Testing::WriteText(m_root / relative, text);
        return text.size();
    }

    TQ::Testing::TempFolder m_root{"tq-bench"};
    size_t m_bytes = 0;
};

void BM_LoadApplicationDescriptor(benchmark::State& state) {
    const Workspace files(static_cast<int>(state.range(0)));
    const TQ::SkinWorkspace workspace(files.Root());
    int64_t riseKiB = 0;
    int64_t heldKiB = 0;
    int64_t peakKiB = 0;
    for (auto _ : state) {
        TQ::JsonSkinStorageBackend backend(workspace);
        backend.SetSourcePath(files.Root());
        TQ::RCPtr<TQ::LApplicationDescriptor> application;
        state.PauseTiming();
        PeakMemory::Restart();
        const int64_t before = PeakMemory::ResidentKiB();
        state.ResumeTiming();
        if (backend.LoadApplicationDescriptor(application, L"Application.dsc") != S_OK)
            state.SkipWithError("the descriptor did not load");
        state.PauseTiming();
        peakKiB = std::max(peakKiB, PeakMemory::PeakKiB());
        riseKiB = std::max(riseKiB, PeakMemory::PeakKiB() - before);
        // What the loaded application itself holds: the floor of the rise.
        PeakMemory::Restart();
        heldKiB = std::max(heldKiB, PeakMemory::ResidentKiB() - before);
        benchmark::DoNotOptimize(application);
        application = nullptr;
        state.ResumeTiming();
    }
    state.counters["peak_rise_MB"] = static_cast<double>(riseKiB) / 1024.0;
    state.counters["held_MB"] = static_cast<double>(heldKiB) / 1024.0;
    state.counters["peak_MB"] = static_cast<double>(peakKiB) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(files.Bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadApplicationDescriptor)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
