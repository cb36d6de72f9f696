// One run of the code generation for a skin workspace: what it works on (the
// workspace, the application descriptor, the control types in use, the
// framework's class names, who decides about skeletons edited by hand), the
// atomic writes of its files, and the report of what it wrote, left alone,
// skipped and failed, which the export shows. Owned by the caller for one
// export; user-interface thread.
#pragma once

#include "Platform/FileSystem.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/GeneratedTextFile.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace TQ {

class SkinWorkspace;

namespace SkinUtils {

// What becomes of skeleton files that were changed after they were generated.
enum class SkeletonConflictAnswer {
    Replace, // the new skeletons replace them
    Keep,    // they stay; the new text goes beside each as "<name>.new"
};
// Asked once per run with the names of such files (in the skeleton folder).
using SkeletonConflictResolver =
    std::function<SkeletonConflictAnswer(const std::vector<std::string>& fileNames)>;
// The Yes/No question a resolver puts to the user about fileNames (Yes: replace).
std::string DescribeSkeletonConflicts(const std::vector<std::string>& fileNames);

struct CodeGenerationInput {
    // The workspace written into; null: the process-wide one.
    const SkinWorkspace* workspace = nullptr;
    // The descriptors the skeletons are made from; null: the current control
    // factory's application descriptor.
    RCPtr<LApplicationDescriptor> application;
    // The control types of the registry; none: every registered descriptor's
    // class name (GetRegisteredControlClassNames).
    std::optional<StringArray> typeNamesInUse;
    // The class names the framework registered its own types with at
    // start-up: no skeleton is generated for them. None: the current
    // application's (LFrameworkApp::GetFrameworkClassNames), empty without one.
    std::optional<StringArray> frameworkClassNames;
    // Empty: every edited skeleton is kept (tools and tests have no one to ask).
    SkeletonConflictResolver resolveConflicts;
    // Makes the run's write number fault.file (counted from 0) fail at
    // fault.point, so tests prove the other files survive.
    Platform::WriteFault writeFault;
    // Whether each write waits for the disk (Unsynced: benchmarks only).
    Platform::WriteSync writeSync = Platform::WriteSync::Synced;
};

// One line of the report: a file (or a registry record) and what happened.
struct GenerationNote {
    enum class Kind { Written, Unchanged, Kept, Skipped, Failed, Removed };
    Kind kind;
    std::string subject;
    std::string detail;
};

class CodeGenerationRun {
public:
    explicit CodeGenerationRun(CodeGenerationInput input = {});

    const SkinWorkspace& GetWorkspace() const;
    // True when the workspace has a root; else notes that what failed
    // (nothing is written without one: the paths would lie below "/").
    bool RequireWorkspace(const std::string& what);
    // The input's descriptor, or the current factory's; may be null.
    RCPtr<LApplicationDescriptor> GetApplication() const;
    // The input's type names, or those of every registered descriptor.
    StringArray GetTypeNamesInUse() const;
    bool IsFrameworkClass(std::string_view className) const;
    // The answer for files edited by hand (Keep without a resolver).
    SkeletonConflictAnswer ResolveConflicts(const std::vector<std::string>& fileNames) const;

    // Replaces path with text atomically (made with its folders); notes it
    // written, or failed with the reason. Counts toward the write fault.
    bool Write(const std::string& path, const std::string& text);
    // Replaces every file of files atomically, all or none; notes each
    // written, or failed with the reason. Counts one write per file.
    bool WriteAll(const std::vector<GeneratedTextFile::Content>& files);
    // Write unless the file already holds text (compared as extent says):
    // S_OK written, S_FALSE unchanged (noted, no write), E_FAIL (noted).
    HRESULT WriteIfChanged(const std::string& path, const std::string& text,
                           GeneratedTextFile::Extent extent);

    // Deletes the generated file at path; notes it removed, or failed with
    // the reason (the file then stays).
    bool Remove(const std::string& path);

    void Note(GenerationNote::Kind kind, std::string subject, std::string detail = {});
    const std::vector<GenerationNote>& GetNotes() const { return m_notes; }
    // Whether a note from index firstNote on is a failure.
    bool HasFailures(size_t firstNote = 0) const;
    // The notes, one a line: "wrote <file>", "failed <file>: <reason>",
    // "removed <file>", ...
    std::string GetReportText() const;

private:
    CodeGenerationInput m_input;
    std::set<std::string, std::less<>> m_frameworkClasses;
    size_t m_writes = 0;
    std::vector<GenerationNote> m_notes;
};

} // namespace SkinUtils

} // namespace TQ
