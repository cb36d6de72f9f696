// Building the font-file catalogue over the machine's font folders: what every
// FreeType font renderer does when it is made. Reports the files read.
#include "Platform/FileSystem.h"
#include "Platform/Graphics/FontDirectories.h"
#include "Platform/Graphics/GraphicsShutdown.h"
#include "TQFramework/Renderer/FontRenderer/FontFileInfo.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BuildCatalogue(benchmark::State& state) {
    const std::vector<std::string> folders = Platform::ListFontDirectories();
    int64_t files = 0;
    for (const std::string& folder : folders) {
        for (const char* pattern : {"*.ttf", "*.ttc", "*.otf"})
            files += static_cast<int64_t>(
                Platform::FileSystem::ListFiles(folder, pattern).value_or(std::vector<std::string>()).size());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(TQ::LFontFileInfo::BuildCatalogue(folders));
    state.counters["files"] = static_cast<double>(files);
    state.counters["families"] = TQ::LFontFileInfo::GetCount();
    TQ::LFontFileInfo::ClearCatalogue();
    Platform::ShutdownGraphics();
}
BENCHMARK(BM_BuildCatalogue)->Unit(benchmark::kMillisecond);

} // namespace
