// The program's generated application descriptor: read from memory as
// start-up reads it (parse and read), and the main window's control tree
// built from it in each skin with the program's real registrations, the
// way the program builds its window (the previous tree closed first).
#include "Panel/Main/ApplicationControlTypes.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "testing/app/EngineTestApp.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/MemorySkinLoader.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = TQ::JsonSkinReader::Json;

const std::string& Text() {
    static const std::string text = [] {
        const void* data = nullptr;
        uint32_t size = 0;
        if (TQ::LoadResourceData(L"APPLICATION_DSC", L"TQJSON", data, size) != S_OK || data == nullptr)
            return std::string();
        return std::string(static_cast<const char*>(data), size);
    }();
    return text;
}

void BM_ReadGeneratedDescriptor(benchmark::State& state) {
    const std::string& text = Text();
    TQTest::MemorySkinLoader loader;
    size_t controlSkins = 0;
    for (auto _ : state) {
        const Json document = Json::parse(text, nullptr, true, false);
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        benchmark::DoNotOptimize(reader.ReadApplication(document));
        controlSkins = document["controls"].size();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["controlSkins"] = static_cast<double>(controlSkins);
    state.SetLabel("target: under 150 ms");
}
BENCHMARK(BM_ReadGeneratedDescriptor)->Unit(benchmark::kMillisecond);

uint32_t CountControls(const TQ::LControl& control) {
    uint32_t count = 1;
    const auto& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        count += CountControls(*children.GetAt(i));
    return count;
}

// Argument: the skin (0 high density, 1 standard).
void BM_BuildMainControl(benchmark::State& state) {
    const int32_t skin = static_cast<int32_t>(state.range(0));
    TQTest::ControlHarness::Options options;
    options.width = skin == 0 ? 2332 : 1166;
    options.height = skin == 0 ? 1598 : 799;
    options.makeApp = [](TQTest::FakeClock& clock) -> std::unique_ptr<TQTest::FakeFrameworkApp> {
        return std::make_unique<TQTest::EngineTestApp>(clock);
    };
    TQTest::ControlHarness harness(options);
    TQ::StringArray classNames;
    TQ::RegisterFrameworkControlTypes(harness.Factory(), classNames);
    RegisterApplicationControlTypes(harness.Factory());
    std::string error;
    if (harness.LoadDescriptor(Text(), &error) != S_OK ||
        harness.Factory().SetCurrentSkinIndex(skin) != S_OK) {
        state.SkipWithError(("the descriptor does not read: " + error).c_str());
        return;
    }
    uint32_t controls = 0;
    for (auto _ : state) {
        const TQ::RCPtr<TQ::LControl> main = harness.Open(L"mainControl");
        if (!main) {
            state.SkipWithError("no main control");
            return;
        }
        controls = CountControls(*main);
    }
    state.counters["controls"] = static_cast<double>(controls);
    state.SetLabel(skin == 0 ? "high density; target: under 100 ms" : "standard; target: under 100 ms");
}
BENCHMARK(BM_BuildMainControl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
