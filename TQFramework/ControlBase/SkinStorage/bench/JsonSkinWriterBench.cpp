// Writing an application descriptor the size of the program's own back to
// its text, as the skin editor's save does before it writes the file: the
// generated descriptor is read once, then gathered, written and turned into
// text per iteration. Measured whole and the text form alone.
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "testing/ui/GeneratedSkinDescriptor.h"
#include "testing/ui/MemorySkinLoader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

using Json = TQ::JsonSkinWriter::Json;

// The generated descriptor as the reader makes it.
TQ::RCPtr<TQ::LApplicationDescriptor> ReadDescriptor() {
    TQTest::MemorySkinLoader loader;
    TQ::JsonSkinReader reader(L"::", nullptr, loader);
    return reader.ReadApplication(
        Json::parse(TQTest::GeneratedSkinDescriptor::DescriptorText(), nullptr, true, false));
}

void BM_WriteApplicationDescriptor(benchmark::State& state) {
    const TQ::RCPtr<TQ::LApplicationDescriptor> application = ReadDescriptor();
    size_t bytes = 0;
    for (auto _ : state) {
        TQ::JsonSkinWriter writer(L"", TQ::JsonSkinWriter::kCollectExternal, nullptr);
        const std::string text = TQ::JsonSkinWriter::ToText(writer.WriteApplication(application.Get()));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel("target: under 150 ms");
}
BENCHMARK(BM_WriteApplicationDescriptor)->Unit(benchmark::kMillisecond);

void BM_DocumentToText(benchmark::State& state) {
    const TQ::RCPtr<TQ::LApplicationDescriptor> application = ReadDescriptor();
    TQ::JsonSkinWriter writer(L"", TQ::JsonSkinWriter::kCollectExternal, nullptr);
    const Json document = writer.WriteApplication(application.Get());
    for (auto _ : state)
        benchmark::DoNotOptimize(TQ::JsonSkinWriter::ToText(document));
}
BENCHMARK(BM_DocumentToText)->Unit(benchmark::kMillisecond);

} // namespace
