/*
 * Holds what one export's code generation works from and gathers what became of it. The
 * constructor settles the framework class names; the other inputs are looked up when asked for,
 * the caller's own coming before the running program's. Files go out through Write, WriteAll and
 * WriteIfChanged, which share one write count, and the outcomes become notes that HasFailures and
 * GetReportText read back.
 */
#include "TQFramework/SkinTools/CodeGenerationRun.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cerrno>

namespace TQ::SkinUtils {

// The heading ends in a line break and each name starts with one, so for a.cpp and b.cpp the text
// is the heading, a blank line, two indented names, a blank line and the question.
std::string DescribeSkeletonConflicts(const std::vector<std::string>& fileNames) {
    std::string text = "The skeleton sources below were changed after they were generated:\n";
    for (const std::string& name : fileNames)
        text += "\n    " + name;
    text +=
        "\n\nReplace them with newly generated ones? No keeps your files and writes the new skeletons beside "
        "them as .new files.";
    return text;
}

CodeGenerationRun::CodeGenerationRun(CodeGenerationInput input) : m_input(std::move(input)) {
    // Without a given list the running application's names are used, or an empty list when there
    // is no application, so the dereference below holds either way.
    if (!m_input.frameworkClassNames) {
        const LFrameworkApp* application = LFrameworkApp::GetCurrent();
        m_input.frameworkClassNames =
            application != nullptr ? application->GetFrameworkClassNames() : StringArray();
    }
    for (const WString& name : *m_input.frameworkClassNames)
        m_frameworkClasses.insert(name.ToStdString());
}

const SkinWorkspace& CodeGenerationRun::GetWorkspace() const {
    return m_input.workspace != nullptr ? *m_input.workspace : SkinWorkspace::Get();
}

bool CodeGenerationRun::RequireWorkspace(const std::string& what) {
    if (GetWorkspace().HasRoot())
        return true;
    Note(GenerationNote::Kind::Failed, what,
         std::string("not written: no skin workspace (") + SkinUtils::kWorkspaceRootVariable +
             " is not set)");
    return false;
}

RCPtr<LApplicationDescriptor> CodeGenerationRun::GetApplication() const {
    if (m_input.application)
        return m_input.application;
    const LControlFactory* factory = LControlFactory::GetCurrent();
    return factory != nullptr ? factory->GetApplicationDescriptor() : nullptr;
}

StringArray CodeGenerationRun::GetTypeNamesInUse() const {
    // A given list counts even when it is empty; the registered classes are asked only when none
    // was given.
    if (m_input.typeNamesInUse)
        return *m_input.typeNamesInUse;
    StringArray names;
    GetRegisteredControlClassNames(names);
    return names;
}

bool CodeGenerationRun::IsFrameworkClass(std::string_view className) const {
    return m_frameworkClasses.find(className) != m_frameworkClasses.end();
}

SkeletonConflictAnswer CodeGenerationRun::ResolveConflicts(const std::vector<std::string>& fileNames) const {
    if (!m_input.resolveConflicts)
        return SkeletonConflictAnswer::Keep;
    return m_input.resolveConflicts(fileNames);
}

bool CodeGenerationRun::Write(const std::string& path, const std::string& text) {
    // The fault is aimed at one file by its place in the run's count of writes. The count goes up
    // before the result is known, so a failed write takes a place too.
    const Platform::WriteFailPoint failAt =
        m_writes == m_input.writeFault.file ? m_input.writeFault.point : Platform::WriteFailPoint::None;
    ++m_writes;
    std::string reason;
    if (!GeneratedTextFile::Write(path, text, &reason, failAt, m_input.writeSync)) {
        Note(GenerationNote::Kind::Failed, path, reason);
        return false;
    }
    Note(GenerationNote::Kind::Written, path);
    return true;
}

bool CodeGenerationRun::WriteAll(const std::vector<GeneratedTextFile::Content>& files) {
    if (files.empty())
        return true;
    // The fault's place in the whole run is turned into one within this batch: with m_writes 3,
    // four files and a fault at 5, it goes to the batch's index 2. The first test keeps the
    // subtraction from going below zero for a fault already passed.
    Platform::WriteFault fault;
    if (m_input.writeFault.file >= m_writes && m_input.writeFault.file - m_writes < files.size())
        fault = Platform::WriteFault(m_input.writeFault.point, m_input.writeFault.file - m_writes);
    m_writes += files.size();
    std::string reason;
    const bool written = GeneratedTextFile::WriteAll(files, &reason, fault, m_input.writeSync);
    for (const GeneratedTextFile::Content& file : files) {
        if (written)
            Note(GenerationNote::Kind::Written, file.path);
        else
            Note(GenerationNote::Kind::Failed, file.path, "not written, as none of its batch: " + reason);
    }
    return written;
}

// S_OK after a write, S_FALSE when the file already matches, which SUCCEEDED also accepts, and
// E_FAIL otherwise. A file that can't be read is left alone rather than overwritten, while a
// missing one is written.
HRESULT CodeGenerationRun::WriteIfChanged(const std::string& path, const std::string& text,
                                          GeneratedTextFile::Extent extent) {
    std::string reason;
    switch (GeneratedTextFile::Compare(path, text, extent, &reason)) {
    case GeneratedTextFile::State::Same:
        Note(GenerationNote::Kind::Unchanged, path);
        return S_FALSE;
    case GeneratedTextFile::State::Unreadable:
        Note(GenerationNote::Kind::Failed, path, reason);
        return E_FAIL;
    case GeneratedTextFile::State::Missing:
    case GeneratedTextFile::State::Different:
        break;
    }
    return Write(path, text) ? S_OK : E_FAIL;
}

bool CodeGenerationRun::Remove(const std::string& path) {
    if (!Platform::FileSystem::DeleteFile(path)) {
        // errno is read straight after the failed deletion; a call put in between could overwrite
        // the reason.
        Note(GenerationNote::Kind::Failed, path,
             "not removed: " + Platform::FileSystem::ErrorReason(static_cast<int32_t>(errno)));
        return false;
    }
    Note(GenerationNote::Kind::Removed, path);
    return true;
}

void CodeGenerationRun::Note(GenerationNote::Kind kind, std::string subject, std::string detail) {
    // The log line has to come before the push below, which moves subject and detail away.
    if (kind == GenerationNote::Kind::Failed || kind == GenerationNote::Kind::Skipped)
        DebugLog("Code generation: " + subject + ": " + detail);
    m_notes.push_back({kind, std::move(subject), std::move(detail)});
}

bool CodeGenerationRun::HasFailures(size_t firstNote) const {
    // Looks from note firstNote on, so failures noted earlier can be left out. The clamp turns a
    // start past the end into an empty range: with 3 notes and firstNote 5 the answer is false.
    return std::any_of(m_notes.begin() + static_cast<std::ptrdiff_t>(std::min(firstNote, m_notes.size())),
                       m_notes.end(),
                       [](const GenerationNote& note) { return note.kind == GenerationNote::Kind::Failed; });
}

std::string CodeGenerationRun::GetReportText() const {
    // Indexed by the kind's number, so the order must follow GenerationNote::Kind, and a new kind
    // needs its word here or the lookup runs past the array.
    static constexpr const char* kWords[] = {"wrote", "unchanged", "kept", "skipped", "failed", "removed"};
    std::string text;
    for (const GenerationNote& note : m_notes) {
        text += kWords[static_cast<int>(note.kind)];
        text += ' ';
        text += note.subject;
        if (!note.detail.empty()) {
            text += ": ";
            text += note.detail;
        }
        text += '\n';
    }
    return text;
}

} // namespace TQ::SkinUtils
