#include "Panel/Main/EditorEntry.h"

#include "Platform/MidiSocketPeer.h"
#include "Platform/ProcessSignals.h"
#include "TQFramework/Application/CommandLine.h"
#include "TQFramework/Application/MFCFrameworkAppImpl.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/SkinEditor/SkinEditorClasses.h"
#include "TQFramework/System/DebugOutput.h"

#include <cstdlib>

template class TQ::MFCFrameworkApp<LApplication>;

namespace TQ {

std::shared_ptr<Platform::MidiPortService> SelectMidiPorts(const char* variableValue) {
    if (!variableValue || variableValue[0] == '\0')
        return nullptr;
    return Platform::MidiSocketPeer::OpenLoopback(variableValue,
                                                  WString(LMidiManager::kDevicePortName).ToStdString(),
                                                  [](const std::string& line) { DebugLog(line); });
}

int RunEditor(int argc, const char* const* argv, const EditorServices& given) {
    // Before anything else: a write to a closed socket or past the file-size
    // limit then fails with its error (a failed save keeps the old file)
    // instead of ending the program.
    if (!Platform::ProcessSignals::IgnoreWriteFailureSignals())
        DebugLog("The write-failure signals could not be ignored.");
    InstallFrameworkControlTypes();
    InstallSkinEditor();
    EditorServices services = given;
    if (!services.services.midiPorts)
        services.services.midiPorts = SelectMidiPorts(std::getenv(kMidiLoopbackVariable));
    EditorShell shell(services);
    return shell.Main(CommandLine::Join(argc, argv));
}

} // namespace TQ
