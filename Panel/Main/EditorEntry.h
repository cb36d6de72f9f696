// The editor as a process: RunEditor is what main runs (and what tests run
// with services of their own): it lets failed writes fail instead of ending
// the program, joins the command line and runs the process shell over the
// program's application object. User-interface thread (the process's main
// thread).
#pragma once

#include "Panel/Main/Application.h"
#include "TQFramework/Application/MFCFrameworkApp.h"

namespace TQ {

extern template class MFCFrameworkApp<::LApplication>;

// The editor's process shell, and what it works with (every empty entry
// stands for the program's own).
using EditorShell = MFCFrameworkApp<::LApplication>;
using EditorServices = EditorShell::Options;

// Runs the editor with the arguments of main; the process's exit code (1
// after a start-up error, else 0).
int RunEditor(int argc, const char* const* argv, const EditorServices& services = EditorServices());

} // namespace TQ
