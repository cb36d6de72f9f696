// Loading the skins of an application the size of the program's own
// (testing/ui/GeneratedSkinDescriptor.h: two skins of about 1,900 controls
// each) from each of the two skin storages:
//   - the skin editor's round trip: the generated descriptor is loaded from a
//     skin workspace and saved back into it as the editor's export saves it
//     (the control factory's SaveApplication: the descriptor, its skin files
//     and the string-table header); then the control factory's LoadSkins
//     reads that exported workspace as the program does at start. Target: at
//     most 100 ms.
//   - the same skins as one XML skins document (written from the generated
//     descriptor, the program writes no XML), read by the XML storage's
//     LoadSkins with the images of the same workspace. Target: at most 150 ms.
// Every iteration loads into a new factory or storage, made and released
// outside the timing, and counts what it loaded: a load that misses a
// control, or a look of one, fails the benchmark instead of timing less work.
// The floor of each: reading the same files and going over their text with
// the JSON or XML parser alone.
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/SkinStorage/XMLSkinStorageBackend.h"
#include "testing/BenchFloor.h"
#include "testing/TempFolder.h"
#include "testing/ui/GeneratedSkinDescriptor.h"
#include "testing/ui/XmlSkinsFromJson.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <expat.h>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace Generated = TQTest::GeneratedSkinDescriptor;

using TQ::LControlDescriptor;
using TQ::RCPtr;
using TQ::WString;

// What a load gave: its controls, each use of a shared control skin counted
// again, and how many of them have a look at index 0.
struct Census {
    int64_t controls = 0;
    int64_t withFirstLook = 0;
};

void CountControl(const LControlDescriptor& control, Census& census);

void CountBelow(const LControlDescriptor& control, Census& census) {
    const TQ::LSkinDescriptor* skin = control.GetSkinDescriptor().Get();
    if (skin == nullptr || !skin->GetSubControls())
        return;
    for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
        if (child)
            CountControl(*child, census);
}

void CountControl(const LControlDescriptor& control, Census& census) {
    ++census.controls;
    const TQ::LSkinDescriptor* skin = control.GetSkinDescriptor().Get();
    const TQ::LSkinDescriptor::LookList* looks = skin != nullptr ? skin->GetLookList().Get() : nullptr;
    if (looks != nullptr && looks->GetCount() > 0 && *looks->GetAt(0))
        ++census.withFirstLook;
    CountBelow(control, census);
}

// A skin workspace holding the generated descriptor as the skin editor's
// export left it, the images its parts name, and the same skins as an XML
// skins document ("Skins.xml" at its root, where the XML storage looks).
class ExportedWorkspace {
public:
    ExportedWorkspace() {
        const fs::path root(m_folder.Path());
        fs::create_directories(root / "AppSkins");
        fs::create_directories(root / "Images");
        const Generated::Json document = Generated::Document();
        m_controls = Generated::ControlCount(document);
        TQ::Testing::WriteText(root / "AppSkins" / "Application.dsc", document.dump(1, '\t'));
        for (int i = 0; i < 60; ++i)
            TQ::Testing::WriteText(root / "Images" / (Generated::Name("Image", i) + ".png"), "");
        {
            const RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Bench", m_workspace);
            m_exported = SUCCEEDED(factory->LoadSkins(WString(L"::"), 9)) &&
                         factory->GetLoadMode() == TQ::LControlFactory::kLoadedFromJson &&
                         SUCCEEDED(factory->SaveApplication(factory->GetApplicationDescriptor()));
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "AppSkins"))
            if (entry.is_regular_file())
                m_jsonFiles.push_back(entry.path());
        TQ::Testing::WriteText(XmlPath(), TQTest::XmlSkinsFromJson(document));
    }

    const TQ::SkinWorkspace& Workspace() const { return m_workspace; }
    WString Root() const { return WString(m_folder.Path().c_str()); }
    fs::path XmlPath() const { return fs::path(m_folder.Path()) / "Skins.xml"; }
    // Whether the export wrote the workspace the JSON load reads.
    bool IsExported() const { return m_exported; }
    // The files of the skins folder after the export, which the JSON load reads.
    const std::vector<fs::path>& JsonFiles() const { return m_jsonFiles; }
    // The controls of the generated skins, every use of a control skin counted.
    int64_t Controls() const { return m_controls; }

private:
    TQ::Testing::TempFolder m_folder{"tq-skin-load-bench"};
    const TQ::SkinWorkspace m_workspace{WString(m_folder.Path().c_str())};
    std::vector<fs::path> m_jsonFiles;
    int64_t m_controls = 0;
    bool m_exported = false;
};

// The workspace both loads read, made once per process: making it (the
// descriptor, its export and the XML document) costs far more than a load.
const ExportedWorkspace& Files() {
    static const ExportedWorkspace files;
    return files;
}

bool IsWhole(const Census& census, int64_t controls) {
    return census.controls == controls && census.withFirstLook == controls;
}

void BM_LoadExportedWorkspaceJson(benchmark::State& state) {
    const ExportedWorkspace& files = Files();
    if (!files.IsExported()) {
        state.SkipWithError("the generated descriptor did not load and save");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Bench", files.Workspace());
        state.ResumeTiming();
        const HRESULT result = factory->LoadSkins(WString(L"::"), 9);
        state.PauseTiming();
        Census census;
        if (const RCPtr<TQ::LApplicationDescriptor>& application = factory->GetApplicationDescriptor())
            for (const RCPtr<TQ::LAppSkin>& skin : application->GetSkins())
                for (const RCPtr<LControlDescriptor>& control : skin->GetControls())
                    CountControl(*control, census);
        const bool whole = SUCCEEDED(result) &&
                           factory->GetLoadMode() == TQ::LControlFactory::kLoadedFromJson &&
                           factory->GetSkinCount() == 2 && IsWhole(census, files.Controls());
        factory = nullptr;
        if (!whole) {
            state.SkipWithError("the exported workspace did not load whole from JSON");
            return;
        }
        state.ResumeTiming();
    }
    int64_t bytes = 0;
    for (const fs::path& path : files.JsonFiles())
        bytes += static_cast<int64_t>(fs::file_size(path));
    state.counters["controls"] = static_cast<double>(files.Controls());
    state.counters["files"] = static_cast<double>(files.JsonFiles().size());
    state.counters["MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    TQ::Testing::ReportFloor(state, [&] {
        for (const fs::path& path : files.JsonFiles())
            benchmark::DoNotOptimize(nlohmann::json::accept(TQ::Testing::ReadText(path)));
    });
    state.SetLabel("target: at most 100 ms");
}
BENCHMARK(BM_LoadExportedWorkspaceJson)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadXmlSkinsDocument(benchmark::State& state) {
    const ExportedWorkspace& files = Files();
    const WString source(files.XmlPath().c_str());
    for (auto _ : state) {
        state.PauseTiming();
        auto storage = std::make_unique<TQ::XmlSkinStorageBackend>(WString(L"Bench"), files.Workspace());
        storage->SetSourcePath(files.Root());
        state.ResumeTiming();
        const HRESULT result = storage->LoadSkins(source);
        state.PauseTiming();
        Census census;
        for (const RCPtr<LControlDescriptor>& root : storage->GetAppSkins())
            CountBelow(*root, census);
        const bool whole =
            result == S_OK && storage->GetAppSkins().GetCount() == 2 && IsWhole(census, files.Controls());
        const std::string why = storage->GetLastError();
        storage.reset();
        if (!whole) {
            state.SkipWithError(
                ("the XML skins did not load whole" + (why.empty() ? "" : ": " + why)).c_str());
            return;
        }
        state.ResumeTiming();
    }
    state.counters["controls"] = static_cast<double>(files.Controls());
    state.counters["MB"] = static_cast<double>(fs::file_size(files.XmlPath())) / (1024.0 * 1024.0);
    TQ::Testing::ReportFloor(state, [&] {
        const std::string text = TQ::Testing::ReadText(files.XmlPath());
        XML_Parser parser = XML_ParserCreate(nullptr);
        benchmark::DoNotOptimize(XML_Parse(parser, text.data(), static_cast<int>(text.size()), XML_TRUE));
        XML_ParserFree(parser);
    });
    state.SetLabel("target: at most 150 ms");
}
BENCHMARK(BM_LoadXmlSkinsDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
