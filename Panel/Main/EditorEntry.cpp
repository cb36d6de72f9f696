#include "Panel/Main/EditorEntry.h"

#include "Platform/ProcessSignals.h"
#include "TQFramework/Application/CommandLine.h"
#include "TQFramework/Application/MFCFrameworkAppImpl.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/SkinEditor/SkinEditorClasses.h"

template class TQ::MFCFrameworkApp<LApplication>;

namespace TQ {

int RunEditor(int argc, const char* const* argv, const EditorServices& services) {
    // Before anything else: a write to a closed socket or past the file-size
    // limit then fails with its error (a failed save keeps the old file)
    // instead of ending the program.
    if (!Platform::ProcessSignals::IgnoreWriteFailureSignals())
        DebugLog("The write-failure signals could not be ignored.");
    InstallFrameworkControlTypes();
    InstallSkinEditor();
    EditorShell shell(services);
    return shell.Main(CommandLine::Join(argc, argv));
}

} // namespace TQ
