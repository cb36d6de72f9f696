// The application edit dialog's export: the descriptor saved into the skin
// workspace, then the generated code, the notice and the snapshot. Apart
// from the dialog's other code because it is the one place that writes.
#include "Platform/MessageBoxes.h"
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/SkinEditor/AppEditDlg.h"
#include "TQFramework/SkinTools/CodeGeneration.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <string>

namespace TQ {

namespace {

int32_t ShowExportBox(const WString& text, uint32_t flags) {
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->ShowMessageBox(text, WString(LAppEditDlg::kExportCaption), flags) : 0;
}

// Asks before skeletons the user edited are replaced; No keeps them and
// writes the new text beside each.
SkinUtils::SkeletonConflictAnswer AskAboutEditedSkeletons(const std::vector<std::string>& fileNames) {
    const WString question(SkinUtils::DescribeSkeletonConflicts(fileNames).c_str());
    return ShowExportBox(question, Platform::MessageBoxes::kYesNo) == Platform::MessageBoxes::kAnswerYes
               ? SkinUtils::SkeletonConflictAnswer::Replace
               : SkinUtils::SkeletonConflictAnswer::Keep;
}

// The report's lines of what failed or was skipped, one a line.
std::string FailuresOf(const SkinUtils::CodeGenerationRun& run) {
    std::string text;
    for (const SkinUtils::GenerationNote& note : run.GetNotes()) {
        if (note.kind != SkinUtils::GenerationNote::Kind::Failed &&
            note.kind != SkinUtils::GenerationNote::Kind::Skipped)
            continue;
        text += note.subject;
        if (!note.detail.empty())
            text += ": " + note.detail;
        text += '\n';
    }
    return text;
}

} // namespace

WString LAppEditDlg::DescribeExport(const WString& folder, uint32_t count) {
    return WString(L"Exported to ") + folder + WString(count == 1 ? L": 1 file written" : L": ") +
           (count == 1 ? WString() : WString(std::to_wstring(count) + L" files written"));
}

bool LAppEditDlg::Export() {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr)
        return false;
    // The factory writes nothing without a workspace and says only E_FAIL:
    // told apart here, so that the user learns what to do.
    if (factory->GetWorkspaceRoot().IsEmpty()) {
        ShowExportBox(WString(kNoWorkspaceText), Platform::MessageBoxes::kIconError);
        return false;
    }
    // The factory's own workspace: the one the descriptor was loaded from.
    const SkinWorkspace workspace(factory->GetWorkspaceRoot());
    uint32_t written = 0;
    if (FAILED(factory->SaveApplication(factory->GetApplicationDescriptor(), &written))) {
        const std::wstring text = std::wstring(kSaveFailedText) + L"\n\nThe skin files in " +
                                  workspace.GetAppSkinsFolder().ToStdWString() +
                                  L" are as they were. The reason is in the debug output (-DEBUG_CONSOLE).";
        ShowExportBox(WString(text), Platform::MessageBoxes::kIconError);
        return false;
    }
    SkinUtils::CodeGenerationInput input;
    input.workspace = &workspace;
    input.resolveConflicts = &AskAboutEditedSkeletons;
    SkinUtils::CodeGenerationRun run(std::move(input));
    SkinUtils::GenerateApplicationCode(run);
    for (const SkinUtils::GenerationNote& note : run.GetNotes())
        if (note.kind == SkinUtils::GenerationNote::Kind::Written)
            ++written;
    m_exportStatus = DescribeExport(factory->GetWorkspaceRoot(), written);
    if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter())
        center->Post(LNotification::Create(L"NID_APP_EDITS_EXPORTED"));
    // The descriptor is saved (the factory marked the model so): what the
    // generation could not write does not make the edits unexported.
    UpdateTitle();
    if (const std::string failures = FailuresOf(run); !failures.empty()) {
        DebugLog("The export could not write all of the generated code:\n" + failures);
        // The paths are the system's bytes: one that is not UTF-8 shows a
        // stand-in, as the success box does, and the lines after it stay.
        ShowExportBox(WString(L"The skin files were written, but not all of the generated code:\n\n" +
                              WideFromSystemText(failures)),
                      Platform::MessageBoxes::kIconWarning);
    }
    return true;
}

} // namespace TQ
