#include "Panel/Main/EditorEntry.h"

#include "Platform/DebugLineFoldSink.h"
#include "Platform/MidiSocketPeer.h"
#include "Platform/ProcessSignals.h"
#include "TQFramework/Application/CommandLine.h"
#include "TQFramework/Application/MFCFrameworkAppImpl.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/SkinEditor/SkinEditorClasses.h"
#include "TQFramework/System/DebugOutput.h"

#include <cstdlib>
#include <string_view>

template class TQ::MFCFrameworkApp<LApplication>;

namespace TQ {

std::shared_ptr<Platform::MidiPortService> SelectMidiPorts(const char* variableValue) {
    if (!variableValue || variableValue[0] == '\0')
        return nullptr;
    // The controller on the other side may send malformed MIDI without end:
    // its lines are folded, a kind at most one a second.
    return Platform::MidiSocketPeer::OpenLoopback(
        variableValue, WString(LMidiManager::kDevicePortName).ToStdString(),
        Platform::DebugLineFoldSink::Folding("MIDI", [](std::string_view line) { DebugLog(line); }));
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
