// Reading an application descriptor the size of the program's own from
// memory, as start-up does: 40 colorizers, 287 parts, 79 non-client lists,
// 179 looks, 268 control skins every one of which is used, and two skins,
// about 1.4 MB of indented JSON. Measured whole (parse and read) and the read
// of the parsed document alone.
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "testing/ui/GeneratedSkinDescriptor.h"
#include "testing/ui/MemorySkinLoader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = TQ::JsonSkinReader::Json;
using TQTest::GeneratedSkinDescriptor::DescriptorText;

const std::string& SkinText() {
    static const std::string text = DescriptorText();
    return text;
}

void BM_ReadApplicationDescriptor(benchmark::State& state) {
    const std::string& text = SkinText();
    TQTest::MemorySkinLoader loader;
    for (auto _ : state) {
        const Json document = Json::parse(text, nullptr, true, false);
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        benchmark::DoNotOptimize(reader.ReadApplication(document));
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.SetLabel("target: under 150 ms");
}
BENCHMARK(BM_ReadApplicationDescriptor)->Unit(benchmark::kMillisecond);

void BM_ReadParsedApplicationDescriptor(benchmark::State& state) {
    const Json document = Json::parse(SkinText(), nullptr, true, false);
    TQTest::MemorySkinLoader loader;
    size_t controlSkins = 0;
    for (auto _ : state) {
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        benchmark::DoNotOptimize(reader.ReadApplication(document));
        controlSkins = reader.GetControlSkins().size();
    }
    state.counters["controlSkins"] = static_cast<double>(controlSkins);
}
BENCHMARK(BM_ReadParsedApplicationDescriptor)->Unit(benchmark::kMillisecond);

} // namespace
