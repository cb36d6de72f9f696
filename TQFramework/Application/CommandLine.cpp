/*
 * Joins the program's arguments into one line and finds options in it by substring search over an
 * upper-cased copy. ParseDebugConsole only turns its option into a value; Apply then carries that
 * value out on a DebugOutput. Because the search ignores where arguments begin and end, an
 * option's text inside a longer argument counts too.
 */
#include "TQFramework/Application/CommandLine.h"

#include "TQFramework/System/DebugOutput.h"

#include <cstdlib>
#include <limits>

namespace TQ {

namespace {

constexpr char kDebugConsole[] = "-DEBUG_CONSOLE";
constexpr char kDebugConsoleWithPort[] = "-DEBUG_CONSOLE:";
constexpr char kSkinEditor[] = "-SKIN_EDITOR";

bool NeedsQuotes(const std::string& argument) {
    return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

// Windows' quoting: backslashes are literal unless a quote follows them;
// then each is doubled and the quote escaped.
std::string Quote(const std::string& argument) {
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are held back until the next character shows their role: one before a quote
        // becomes 1 * 2 + 1 = 3, while one before a letter stays one.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted.push_back(c);
    }
    // The closing quote follows, so trailing backslashes are doubled or they would escape it.
    quoted.append(backslashes * 2, '\\');
    quoted.push_back('"');
    return quoted;
}

// The leading decimal number of text, as atoi reads it, held to the 32-bit range.
int32_t LeadingNumber(const std::string& text) {
    // strtoll gives 0 without digits and stops at the limits of long long, so the clamp also holds
    // for longer numbers: 99999999999 becomes 2147483647.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

} // namespace

std::string CommandLine::Join(int count, const char* const* arguments) {
    std::string line;
    for (int i = 1; i < count; ++i) {
        const std::string argument = arguments[i] ? arguments[i] : "";
        if (i > 1)
            line.push_back(' ');
        line += NeedsQuotes(argument) ? Quote(argument) : argument;
    }
    return line;
}

std::string CommandLine::UpperCase(const std::string& line) {
    std::string upper = line;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool CommandLine::HasOption(const std::string& line, const std::string& option) {
    return UpperCase(line).find(option) != std::string::npos;
}

bool CommandLine::AsksForSkinEditor(const std::string& line) {
    return HasOption(line, kSkinEditor);
}

CommandLine::DebugConsoleOption CommandLine::ParseDebugConsole(const std::string& line) {
    DebugConsoleOption option;
    const std::string upper = UpperCase(line);
    if (upper.find(kDebugConsole) == std::string::npos)
        return option;
    // A form with a colon wins over a plain one elsewhere in the line, and then no console is
    // asked for.
    const size_t found = upper.find(kDebugConsoleWithPort);
    if (found == std::string::npos) {
        option.openConsole = true;
        return option;
    }
    // sizeof counts the terminating zero, hence the minus 1.
    const size_t start = found + sizeof(kDebugConsoleWithPort) - 1;
    size_t end = upper.find_first_of(" \t", start);
    if (end == std::string::npos)
        end = upper.size();
    // The option ends at its blank: a ":" of the next argument is not its own.
    size_t colon = upper.find(':', start);
    if (colon == std::string::npos || colon > end)
        colon = end;
    // "-DEBUG_CONSOLE:5:HOST" stops here and loses its host as well; "-DEBUG_CONSOLE:80:HOST" goes
    // on to port 80 and host HOST.
    if (colon <= start + 1)
        return option;
    option.port = LeadingNumber(upper.substr(start, colon - start));
    if (colon + 1 < end)
        option.host = upper.substr(colon + 1, end - colon - 1);
    return option;
}

void CommandLine::Apply(const DebugConsoleOption& option, DebugOutput& output) {
    if (option.openConsole)
        output.OpenConsole();
    if (option.port)
        output.SetPort(*option.port);
    if (option.host && !option.host->empty())
        output.SetHost(*option.host);
}

} // namespace TQ
