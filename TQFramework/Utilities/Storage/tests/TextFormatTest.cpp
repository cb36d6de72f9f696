// Filling in string-table texts written as printf formats: only the
// conversions the caller passes, in its order, else its own text.
#include "TQFramework/Utilities/Storage/TextFormat.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace {

using TQ::FormatArg;
using TQ::WString;

// When refused is set, expected is the filled-in fallback text and the call must also write one
// line to stderr. Both argument sets have a fallback that fits them.
struct FormatCase {
    const wchar_t* format;
    bool takesTwoNames; // else one count
    const wchar_t* expected;
    bool refused;
};

TEST(TextFormat, TakesOnlyTheConversionsTheCallerPasses) {
    const FormatCase cases[] = {
        {L"%s %s", true, L"Night Day", false},      {L"%s then %-6s|", true, L"Night then Day   |", false},
        {L"%d looks", false, L"42 looks", false},   {L"%05d|%%", false, L"00042|%", false},
        {L"100%%: %d", false, L"100%: 42", false},  {L"%s%n", true, L"fallback Night Day", true},
        {L"%d", true, L"fallback Night Day", true}, {L"%s", false, L"fallback 42", true},
        {L"%d %d", false, L"fallback 42", true},    {L"no count", false, L"fallback 42", true},
        {L"%*d", false, L"fallback 42", true},      {L"cut off %", false, L"fallback 42", true},
    };
    for (const FormatCase& c : cases) {
        // Captured anew for each row, so that the log counted below belongs to this format alone.
        testing::internal::CaptureStderr();
        const WString out =
            c.takesTwoNames
                ? TQ::FormatTableText(WString(c.format), {FormatArg::Text(L"Night"), FormatArg::Text(L"Day")},
                                      WString(L"fallback %s %s"), "LTest \"title\"")
                : TQ::FormatTableText(WString(c.format), {FormatArg::Number(42)}, WString(L"fallback %d"),
                                      "LTest \"count\"");
        // Ends the capture; gtest allows one stderr capture at a time, so this has to come before
        // the next row starts its own.
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, WString(c.expected)) << WString(c.format).ToStdString();
        if (c.refused) {
            EXPECT_NE(log.find("LTest"), std::string::npos) << log;
            // One newline means one report per refused format; using the fallback adds no second
            // line.
            EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        } else {
            EXPECT_EQ(log, "") << WString(c.format).ToStdString();
        }
    }
}

TEST(TextFormat, NumbersKeepTheirSignAndWidth) {
    // Flags, width and precision all apply: 7 under %+4d gives two blanks and +7, -7 under %-4d is
    // padded on the right, and %.3d pads with zeros to 007.
    EXPECT_EQ(TQ::FormatTableText(WString(L"[%+4d][%-4d][%.3d]"),
                                  {FormatArg::Number(7), FormatArg::Number(-7), FormatArg::Number(7)},
                                  WString(), "test"),
              WString(L"[  +7][-7  ][007]"));
    // A plain %d must print the full 64-bit argument; read as an int, this value would lose its
    // upper half.
    EXPECT_EQ(TQ::FormatTableText(WString(L"%d"), {FormatArg::Number(INT64_MIN)}, WString(), "test"),
              WString(L"-9223372036854775808"));
    EXPECT_EQ(TQ::FormatTableText(WString(L"%.2ls"), {FormatArg::Text(L"Night")}, WString(), "test"),
              WString(L"Ni"));
}

TEST(TextFormat, AFallbackThatDoesNotFitEitherComesBackAsItIs) {
    testing::internal::CaptureStderr();
    // A number does not fit %s, and the fallback has the same mismatch, so it is returned with its
    // %s unfilled.
    EXPECT_EQ(TQ::FormatTableText(WString(L"%s"), {FormatArg::Number(1)}, WString(L"%s items"), "test"),
              WString(L"%s items"));
    testing::internal::GetCapturedStderr();
}

TEST(TextFormat, AHugeWidthIsCapped) {
    // Uncapped, this width would ask for nearly a billion characters. Only the upper bound on the
    // length is checked, not the text.
    const WString out =
        TQ::FormatTableText(WString(L"%999999999d"), {FormatArg::Number(1)}, WString(), "test");
    EXPECT_LE(out.GetLength(), 4096);
}

} // namespace
