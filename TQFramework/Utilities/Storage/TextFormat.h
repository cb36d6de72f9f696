// Texts from string tables that the code fills in as printf formats ("%d of
// %s"), without printf: a translator's text decides nothing about the
// arguments' types, so a conversion the caller does not pass (a "%n", a "%s"
// where a number comes) is never run. The caller names what it passes, and a
// text that takes other conversions gives way to the caller's built-in one.
// Any thread; nothing is shared.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace TQ {

// One argument of a format: a whole number for "%d" ("%i") or a text for
// "%s" (wide; "%ls" is the same).
struct FormatArg {
    enum class Kind : uint8_t { Number, Text };

    static FormatArg Number(int64_t value) { return FormatArg{Kind::Number, value, WString()}; }
    static FormatArg Text(const WString& value) { return FormatArg{Kind::Text, 0, value}; }

    Kind kind = Kind::Number;
    int64_t number = 0;
    WString text;
};

// format with args substituted in order when its conversions are exactly
// args' kinds in that order (flags "-+ 0#", a width and a precision
// allowed; "%%" is a percent sign). Otherwise fallback, formatted the same
// way, and one debug-output line naming source and the refused text; a
// fallback that does not take args either comes back as it is.
WString FormatTableText(const WString& format, std::initializer_list<FormatArg> args, const WString& fallback,
                        std::string_view source);

// Whether format's conversions are exactly args' kinds in order.
bool TakesArguments(const WString& format, std::initializer_list<FormatArg> args);

// Each argument fills the first bare "%d" (a number) or "%s" (a text) not
// yet filled; every other character, other conversions and "%%" too, stays
// as it is. For texts that were always filled in this forgiving way.
WString FillFirstConversions(const WString& format, std::initializer_list<FormatArg> args);

} // namespace TQ
