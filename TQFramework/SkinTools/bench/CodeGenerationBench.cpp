// The code generation of an export over an application the size of the
// program's own (the generated descriptor: 268 control skins, about 2,000
// controls), each control skin made a class of the application so every one
// gets its registry record, registration line, skeletons and include line.
// Into a temporary workspace with the shipped templates: every file new, and
// a run that finds nothing changed (every file compared, none written).
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/SkinTools/CodeGeneration.h"
#include "testing/TempFolder.h"
#include "testing/ui/GeneratedSkinDescriptor.h"
#include "testing/ui/MemorySkinLoader.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

using namespace TQ;

// The generated descriptor with the class of every control skin "Skin.N"
// renamed to an application type of its own: "Bench.ViewN" for every
// fourth (a scroll view), "Bench.PanelN" for the others.
RCPtr<LApplicationDescriptor> ReadApplication() {
    TQTest::MemorySkinLoader loader;
    JsonSkinReader reader(L"::", nullptr, loader);
    RCPtr<LApplicationDescriptor> application = reader.ReadApplication(nlohmann::ordered_json::parse(
        TQTest::GeneratedSkinDescriptor::DescriptorText(), nullptr, true, false));
    std::vector<RCPtr<LControlDescriptor>> all;
    const LControlDescriptor::ControlDescriptorArray none;
    LControlDescriptor::ForEachRegistered(none, [&](LControlDescriptor& d) { all.emplace_back(&d); });
    for (const RCPtr<LControlDescriptor>& d : all) {
        const std::wstring skin = d->GetSkinName().ToStdWString();
        if (d->GetClassName().IsEqual(L"Framework.Control") && skin.rfind(L"Skin.", 0) == 0) {
            const int index = std::stoi(skin.substr(5));
            d->SetClassName(
                WString((index % 4 == 0 ? L"Bench.View" : L"Bench.Panel") + std::to_wstring(index)));
        }
    }
    return application;
}

class Workspace {
public:
    Workspace() : m_workspace(WString(m_folder.Path().c_str())) {
        const std::filesystem::path templates =
            std::filesystem::path(m_folder.Path()) / "SharedComponents" / "SkeletonTemplates";
        std::filesystem::create_directories(templates);
        for (const char* name : {"HeaderTemplate.h", "SourceTemplate.cpp"})
            std::filesystem::copy_file(std::filesystem::path(TQ_SKINTOOLS_TEMPLATE_DIR) / name,
                                       templates / name);
    }
    void RemoveGenerated() const {
        for (const char* folder : {"AppSkins", "GeneratedCode"})
            std::filesystem::remove_all(std::filesystem::path(m_folder.Path()) / folder);
    }
    SkinUtils::CodeGenerationRun MakeRun(const RCPtr<LApplicationDescriptor>& application,
                                         Platform::WriteSync sync = Platform::WriteSync::Unsynced) const {
        SkinUtils::CodeGenerationInput input;
        input.workspace = &m_workspace;
        input.application = application;
        input.writeSync = sync;
        StringArray names;
        for (const wchar_t* name : {L"LControl", L"LPanel", L"LDialog", L"LScrollView", L"LTabControl"})
            names.Add(name);
        input.frameworkClassNames = names;
        return SkinUtils::CodeGenerationRun(std::move(input));
    }
    size_t CountFiles() const {
        size_t count = 0;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path()))
            count += entry.is_regular_file() ? 1 : 0;
        return count;
    }

private:
    Testing::TempFolder m_folder{"tq-codegen-bench"};
    SkinWorkspace m_workspace;
};

// The program's own work, without waiting for the disk (as the other save
// benchmarks time it), and with every file synced as an export writes it.
void BM_GenerateEveryFileNew(benchmark::State& state) {
    const auto sync = static_cast<Platform::WriteSync>(state.range(0));
    const RCPtr<LApplicationDescriptor> application = ReadApplication();
    const Workspace workspace;
    for (auto _ : state) {
        state.PauseTiming();
        workspace.RemoveGenerated();
        state.ResumeTiming();
        SkinUtils::CodeGenerationRun run = workspace.MakeRun(application, sync);
        const SkinUtils::CodeGenerationResults results = SkinUtils::GenerateApplicationCode(run);
        if (results.skeletons != S_OK)
            state.SkipWithError(run.GetReportText().c_str());
    }
    state.counters["files"] = static_cast<double>(workspace.CountFiles());
    state.SetLabel(sync == Platform::WriteSync::Unsynced ? "unsynced; target: at most 50 ms CPU"
                                                         : "synced, as an export writes");
}
BENCHMARK(BM_GenerateEveryFileNew)
    ->Arg(static_cast<int>(Platform::WriteSync::Unsynced))
    ->Arg(static_cast<int>(Platform::WriteSync::Synced))
    ->Unit(benchmark::kMillisecond);

void BM_GenerateNothingChanged(benchmark::State& state) {
    const RCPtr<LApplicationDescriptor> application = ReadApplication();
    const Workspace workspace;
    SkinUtils::CodeGenerationRun first = workspace.MakeRun(application);
    SkinUtils::GenerateApplicationCode(first);
    for (auto _ : state) {
        SkinUtils::CodeGenerationRun run = workspace.MakeRun(application);
        SkinUtils::GenerateApplicationCode(run);
        if (run.GetReportText().find("wrote") != std::string::npos)
            state.SkipWithError("a file was written");
    }
    state.counters["files"] = static_cast<double>(workspace.CountFiles());
    state.SetLabel("target: at most 20 ms CPU");
}
BENCHMARK(BM_GenerateNothingChanged)->Unit(benchmark::kMillisecond);

} // namespace
