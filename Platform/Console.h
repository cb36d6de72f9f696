// The process's diagnostic stream: UTF-8 text to standard error, written with
// one system call per piece under one lock so that pieces from different
// threads never interleave. Also the way the Linux layer's own diagnostic
// lines reach the program's debug output, which the framework installs
// (TQ::DebugOutput) and which is standard error until then. Process-wide and
// stateless apart from the lock and that hook; any thread. Only narrow UTF-8
// goes here: wide text is converted by the caller.
#pragma once

#include <string_view>

namespace Platform {

class Console {
public:
    // Writes text as it is.
    static void Write(std::string_view text);
    // Writes text followed by a line feed unless it already ends with one.
    static void WriteLine(std::string_view text);

    // The program's debug output: write takes one line; writesToConsole
    // answers whether that output is standard error at the moment.
    struct DebugOutputHook {
        void (*write)(std::string_view line);
        bool (*writesToConsole)();
    };
    // Installs the debug output (null: standard error again). The hook must
    // stay valid until it is replaced.
    static void SetDebugOutput(const DebugOutputHook* hook);
    // One line for the debug output.
    static void DebugLine(std::string_view text);
    // One line on standard error and in the debug output, written once when
    // the two are the same: for what the user must see even when the debug
    // output goes elsewhere (the process is about to end).
    static void ReportLine(std::string_view text);
};

} // namespace Platform
