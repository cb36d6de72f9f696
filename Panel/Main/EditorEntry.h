// The editor as a process: RunEditor is what main runs (and what tests run
// with services of their own): it lets failed writes fail instead of ending
// the program, joins the command line and runs the process shell over the
// program's application object. User-interface thread (the process's main
// thread).
#pragma once

#include "Panel/Main/Application.h"
#include "TQFramework/Application/MFCFrameworkApp.h"

#include <memory>

namespace Platform {
class MidiPortService;
} // namespace Platform

namespace TQ {

extern template class MFCFrameworkApp<::LApplication>;

// The editor's process shell, and what it works with (every empty entry
// stands for the program's own).
using EditorShell = MFCFrameworkApp<::LApplication>;
using EditorServices = EditorShell::Options;

// Set to the absolute path of a Unix socket, this variable sends the
// program's MIDI there instead of to the system's devices: a process on the
// other end (a test's virtual controller) plays the controller.
inline constexpr const char* kMidiLoopbackVariable = "CORDA_MIDI_LOOPBACK";

// The MIDI ports the variable's value selects: null (the system's ALSA back
// end) when it is unset or empty, else a loopback whose one device, named as
// the controller's port, is relayed to that socket; when the socket is
// refused, a loopback without any device (the program runs without a
// controller). Logs where MIDI goes and why a socket is refused.
std::shared_ptr<Platform::MidiPortService> SelectMidiPorts(const char* variableValue);

// Runs the editor with the arguments of main; the process's exit code (1
// after a start-up error, else 0). Ports given in services win over the
// variable.
int RunEditor(int argc, const char* const* argv, const EditorServices& services = EditorServices());

} // namespace TQ
