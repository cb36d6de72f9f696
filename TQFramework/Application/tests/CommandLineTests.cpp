/*
 * Checks how CommandLine joins the program's arguments into one line, finds options in that line
 * and turns the debug console option into settings of a DebugOutput. Parsing is checked twice,
 * first by the parsed values alone and then by their effect after Apply. Tables of rows drive the
 * larger tests, and a failed check prints its row's description or line.
 */
#include "Platform/UdpSender.h"
#include "TQFramework/Application/CommandLine.h"
#include "TQFramework/System/DebugDatagramSender.h"
#include "TQFramework/System/DebugOutput.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The literals carry C++ escaping on top of the quoting under test. In the row on backslashes
// before a quote, the argument a\"b c holds one backslash; it is doubled and the quote gets its
// own, so three stand before the quote in the result.
TEST(CommandLineTest, TheArgumentsAfterTheProgramAreJoinedWithWindowsQuoting) {
    const struct {
        const char* what;
        std::vector<const char*> arguments; // the program first
        std::string line;
    } rows[] = {
        {"no arguments: the empty line", {"CordaOneEditor"}, ""},
        {"plain words", {"CordaOneEditor", "-DEBUG_CONSOLE", "a.cordaone"}, "-DEBUG_CONSOLE a.cordaone"},
        {"a blank quotes the argument",
         {"CordaOneEditor", "My Programs/a b.cordaone"},
         "\"My Programs/a b.cordaone\""},
        {"a tab too", {"CordaOneEditor", "a\tb"}, "\"a\tb\""},
        {"an empty argument stays one", {"CordaOneEditor", "", "x"}, "\"\" x"},
        {"quotes are escaped", {"CordaOneEditor", "say \"hi\""}, "\"say \\\"hi\\\"\""},
        {"backslashes before a quote are doubled", {"CordaOneEditor", "a\\\"b c"}, "\"a\\\\\\\"b c\""},
        {"trailing backslashes are doubled before the closing quote",
         {"CordaOneEditor", "C:\\x y\\"},
         "\"C:\\x y\\\\\""},
        {"other backslashes stay", {"CordaOneEditor", "a\\b"}, "a\\b"},
        {"UTF-8 passes unchanged", {"CordaOneEditor", "\xC3\xA9l\xC3\xA8ve"}, "\xC3\xA9l\xC3\xA8ve"},
    };
    // The pointers come from a vector with no null entry at its end, so Join has to go by the
    // count it is given.
    for (const auto& row : rows)
        EXPECT_EQ(CommandLine::Join(static_cast<int>(row.arguments.size()), row.arguments.data()), row.line)
            << row.what;
}

TEST(CommandLineTest, OptionsAreFoundInAnyLetterCase) {
    // Only the ASCII letters change: the two bytes of the accented letter stay as they are, since
    // altering either would break the UTF-8.
    EXPECT_EQ(CommandLine::UpperCase("-debug_Console:90:h\xC3\xA9"), "-DEBUG_CONSOLE:90:H\xC3\xA9");
    EXPECT_TRUE(CommandLine::HasOption("x -skin_editor", "-SKIN_EDITOR"));
    // The whole option must be present; a shorter beginning of it does not count.
    EXPECT_FALSE(CommandLine::HasOption("x -skin", "-SKIN_EDITOR"));
    EXPECT_TRUE(CommandLine::AsksForSkinEditor("a.cordaone -Skin_Editor"));
    EXPECT_FALSE(CommandLine::AsksForSkinEditor("-SKIN_EDIT -DEBUG_CONSOLE"));
}

TEST(CommandLineTest, TheDebugConsoleOptionIsReadAsTheShellReadsIt) {
    using Option = CommandLine::DebugConsoleOption;
    // An empty Option means that nothing was asked for: no console, no port and no host. The rows
    // fix the edge cases: a one-digit port gives nothing at all, letters in place of a port give
    // 0, a port too large stops at 2147483647, and hosts come back in upper case. A blank ends the
    // option, so "other:thing" after the port supplies no host.
    const struct {
        const char* line;
        Option option;
    } rows[] = {
        {"", {}},
        {"a.cordaone", {}},
        {"-debug_console", {true, std::nullopt, std::nullopt}},
        {"-DEBUG_CONSOLE", {true, std::nullopt, std::nullopt}},
        {"-DEBUG_CONSOLE:9000:myhost", {false, 9000, "MYHOST"}},
        {"-DEBUG_CONSOLE:9000", {false, 9000, std::nullopt}},
        {"-DEBUG_CONSOLE:9000: next", {false, 9000, std::nullopt}},
        {"-DEBUG_CONSOLE:7:x", {}},
        {"-DEBUG_CONSOLE:", {}},
        {"-DEBUG_CONSOLE:AB:host", {false, 0, "HOST"}},
        {"x -DEBUG_CONSOLE:9000:127.0.0.1 y", {false, 9000, "127.0.0.1"}},
        {"-DEBUG_CONSOLE:9000 other:thing", {false, 9000, std::nullopt}},
        {"-DEBUG_CONSOLE:9 other:thing", {}},
        {"-DEBUG_CONSOLE:99999999999:h", {false, 2147483647, "H"}},
    };
    for (const auto& row : rows) {
        const Option parsed = CommandLine::ParseDebugConsole(row.line);
        // Port and host are compared as optionals, so a missing port differs from port 0 and a
        // missing host from an empty one.
        EXPECT_EQ(parsed.openConsole, row.option.openConsole) << row.line;
        EXPECT_EQ(parsed.port, row.option.port) << row.line;
        EXPECT_EQ(parsed.host, row.option.host) << row.line;
    }
}

TEST(CommandLineTest, TheOptionSetsTheDebugOutputsDestination) {
    // Here an unset port reads as -1 and an unset host as the empty string, the values the output
    // reports when the option supplied none.
    const struct {
        const char* line;
        bool console;
        int32_t port;
        std::string host;
    } rows[] = {
        {"-debug_console", true, -1, ""},
        {"-DEBUG_CONSOLE:9000:myhost", false, 9000, "MYHOST"},
        {"-DEBUG_CONSOLE:9000", false, 9000, ""},
        {"-DEBUG_CONSOLE:7:x", false, -1, ""},
        {"-DEBUG_CONSOLE:AB:host", false, 0, "HOST"},
    };
    for (const auto& row : rows) {
        // The sender and the console list are declared before the output that is given references
        // to them, so they are destroyed after it.
        DebugDatagramSender sender(Platform::UdpSender::CreateSystem());
        std::vector<std::string> console;
        DebugOutput output(sender, [&](std::string_view text) { console.emplace_back(text); });
        CommandLine::Apply(CommandLine::ParseDebugConsole(row.line), output);
        // Output goes to the console unless a port above 0 was set. The row with letters for a
        // port therefore still expects the console, although it never asked for one and has a
        // host.
        EXPECT_EQ(output.WritesToConsole(), row.console || row.port <= 0) << row.line;
        EXPECT_EQ(output.GetPort(), row.port) << row.line;
        EXPECT_EQ(output.GetHost(), row.host) << row.line;
        // Only the row that asks for the console logs a message, so the test logs nothing while a
        // port is set.
        if (row.console) {
            output.Log(std::string_view("to the console"));
            EXPECT_FALSE(console.empty()) << row.line;
        }
    }
}

} // namespace
} // namespace TQ
