// The application editor over a descriptor the size of the program's own
// (testing/ui/GeneratedSkinDescriptor.h, about 2,000 controls in two skins),
// read from a temporary skin workspace as the program reads it:
//   - the export: the descriptor and its skin files with the string-table
//     header, then the control-class registry, the registration header and
//     the skeletons, every file synced as an export writes it (after the
//     first export, so the figure is a later export's: mostly unchanged
//     generated files, the skin files always written);
//   - opening the dialog: the working copy of the descriptor and the pages
//     bound to the skin in use (closed again outside the timing).
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "testing/BenchFloor.h"
#include "testing/TempFolder.h"
#include "testing/editor/EditorKit.h"
#include "testing/ui/GeneratedSkinDescriptor.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A workspace holding the generated descriptor and the skeleton templates.
class BenchWorkspace {
public:
    BenchWorkspace() {
        const fs::path root(m_folder.Path());
        fs::create_directories(root / "AppSkins");
        std::ofstream(root / "AppSkins" / "Application.dsc")
            << TQTest::GeneratedSkinDescriptor::DescriptorText();
        // The images the parts name: a 1 x 1 PNG each.
        static const unsigned char kPixel[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00,
            0x00, 0x1F, 0x15, 0xC4, 0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78,
            0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99,
            0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        fs::create_directories(root / "Images");
        for (int i = 0; i < 60; ++i)
            std::ofstream(root / "Images" / (TQTest::GeneratedSkinDescriptor::Name("Image", i) + ".png"),
                          std::ios::binary)
                .write(reinterpret_cast<const char*>(kPixel), sizeof kPixel);
        fs::create_directories(root / "SharedComponents" / "SkeletonTemplates");
        for (const char* name : {"HeaderTemplate.h", "SourceTemplate.cpp"})
            fs::copy_file(fs::path(TQ_SKINTOOLS_TEMPLATE_DIR) / name,
                          root / "SharedComponents" / "SkeletonTemplates" / name);
    }
    TQTest::ControlHarness::Options Options() const {
        TQTest::ControlHarness::Options options;
        options.workspaceRoot = TQ::WString(m_folder.Path().c_str()).ToStdWString();
        return options;
    }

private:
    TQ::Testing::TempFolder m_folder{"tq-app-editor-bench"};
};

bool LoadFromWorkspace(TQTest::EditorKit& kit) {
    return SUCCEEDED(kit.Harness().Factory().LoadSkins(TQ::WString(L"::"), 9)) &&
           kit.Harness().Factory().GetSkinCount() == 2;
}

void CloseEditor() {
    if (const TQ::RCPtr<TQ::LAppEditDlg> open = TQ::LAppEditDlg::GetOpenAppEditor())
        open->RequestClose();
}

void BM_ExportApplication(benchmark::State& state) {
    BenchWorkspace workspace;
    TQTest::EditorKit kit(workspace.Options());
    if (!LoadFromWorkspace(kit) || !TQ::LAppEditDlg::OpenAppEditor()) {
        state.SkipWithError("the generated application does not open in the editor");
        return;
    }
    // Each export ends in the box that says what it wrote: answered OK.
    kit.AnswerMessageBox(TQ::LDialog::kResultOK);
    if (FAILED(TQ::LAppEditDlg::ExportAppEdits())) {
        state.SkipWithError("the export failed");
        return;
    }
    for (auto _ : state) {
        kit.AnswerMessageBox(TQ::LDialog::kResultOK);
        if (FAILED(TQ::LAppEditDlg::ExportAppEdits()))
            state.SkipWithError("the export failed");
    }
    CloseEditor();
}
BENCHMARK(BM_ExportApplication)->Unit(benchmark::kMillisecond)->Iterations(TQ::Testing::Iterations(10));

void BM_OpenAppEditor(benchmark::State& state) {
    BenchWorkspace workspace;
    TQTest::EditorKit kit(workspace.Options());
    if (!LoadFromWorkspace(kit)) {
        state.SkipWithError("the generated application does not load");
        return;
    }
    for (auto _ : state) {
        if (!TQ::LAppEditDlg::OpenAppEditor())
            state.SkipWithError("the dialog did not open");
        state.PauseTiming();
        CloseEditor();
        kit.App().RunIdlePeriod();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenAppEditor)->Unit(benchmark::kMillisecond);

} // namespace
