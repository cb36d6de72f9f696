// Generates the fixture application's registration header, skeletons and
// umbrella header into a workspace, with the given templates:
//   GenerateFixtureCode <workspace root> <header template> <source template>
// Ends with 1 and the report when anything failed.
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/SkinTools/CodeGeneration.h"
#include "TQFramework/SkinTools/tests/codegen/FixtureApplication.h"

#include <filesystem>
#include <iostream>

// Returns 2 for a wrong argument count, 1 when copying or generating fails and 0 on success, so a
// build step can stop on any nonzero result.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: GenerateFixtureCode <workspace root> <header template> <source template>\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path root(argv[1]);
    // The templates are copied to fixed names inside the workspace, whatever the files given on
    // the command line are called.
    const fs::path templates = root / "SharedComponents" / "SkeletonTemplates";
    std::error_code error;
    fs::create_directories(templates, error);
    // Overwriting lets the tool run again over the same workspace; without it a copy onto an
    // existing file is an error.
    fs::copy_file(argv[2], templates / "HeaderTemplate.h", fs::copy_options::overwrite_existing, error);
    fs::copy_file(argv[3], templates / "SourceTemplate.cpp", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::cerr << "cannot copy the templates: " << error.message() << "\n";
        return 1;
    }
    bool failed = false;
    {
        const TQ::SkinWorkspace workspace(TQ::WString(root.string().c_str()));
        const TQ::RCPtr<TQ::LControlDescriptor> panel = TQTest::MakeFixturePanel();
        TQ::SkinUtils::CodeGenerationInput input;
        // The input holds only a pointer, so the workspace is declared before the run and outlives
        // it.
        input.workspace = &workspace;
        input.application = TQTest::MakeFixtureApplication(panel);
        TQ::StringArray names;
        for (const wchar_t* name : TQTest::kFixtureFrameworkClasses)
            names.Add(name);
        input.frameworkClassNames = names;
        TQ::SkinUtils::CodeGenerationRun run(std::move(input));
        TQ::SkinUtils::GenerateApplicationCode(run);
        // The result is taken out of the block because the run is destroyed at its end. The report
        // goes to the error stream on failure and to standard output otherwise.
        failed = run.HasFailures();
        (failed ? std::cerr : std::cout) << run.GetReportText();
    }
    return failed ? 1 : 0;
}
