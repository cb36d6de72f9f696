// The program's command line as the application shell reads it: the
// arguments after the program's name joined into one line (each holding a
// blank or a quote quoted as Windows quotes it), an upper-case copy in which
// options are looked for in any letter case, and the debug-output option
// "-DEBUG_CONSOLE" or "-DEBUG_CONSOLE:<port>:<host>", and "-SKIN_EDITOR",
// which opens the skin editor once the main window shows. Pure functions; any
// thread (applying an option changes the debug output it is given).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace TQ {

class DebugOutput;

class CommandLine {
public:
    // What "-DEBUG_CONSOLE" asks of the debug output.
    struct DebugConsoleOption {
        // "-DEBUG_CONSOLE" without ":": the debug output goes to the console
        // (standard error).
        bool openConsole = false;
        // "-DEBUG_CONSOLE:" with a port text of two characters or more: the
        // port (the text's leading digits, 0 when there are none) and, when
        // text follows its ":", the host (upper case, as the line is read).
        std::optional<int32_t> port;
        std::optional<std::string> host;

        friend bool operator==(const DebugConsoleOption&, const DebugConsoleOption&) = default;
    };

    // The UTF-8 arguments 1 to count - 1 (0 is the program) joined by blanks;
    // an argument that is empty or holds a blank, a tab or a quote is quoted,
    // its quotes and the backslashes before them escaped. No arguments: the
    // empty line.
    static std::string Join(int count, const char* const* arguments);
    // line with a to z turned to upper case, byte by byte.
    static std::string UpperCase(const std::string& line);
    // Whether option (upper case) occurs anywhere in the upper-cased line.
    static bool HasOption(const std::string& line, const std::string& option);

    // Whether line asks for the skin editor ("-SKIN_EDITOR" in any letter
    // case, anywhere in the line, as "-DEBUG_CONSOLE" is looked for).
    static bool AsksForSkinEditor(const std::string& line);
    // The debug-output option of line. After "-DEBUG_CONSOLE:" the port text
    // runs to the first ":" before the next blank (or to that blank); a port
    // text shorter than two characters changes nothing, and the host is the
    // text after that ":" up to the blank.
    static DebugConsoleOption ParseDebugConsole(const std::string& line);
    // Applies option to output: the console, then the port and a non-empty host.
    static void Apply(const DebugConsoleOption& option, DebugOutput& output);
};

} // namespace TQ
