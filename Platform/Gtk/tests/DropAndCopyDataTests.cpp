// What a host window reads from outside: the paths of a drag's URI list and
// the text another instance sends.
#include "Platform/Gtk/CopyDataText.h"
#include "Platform/Gtk/HostCursors.h"
#include "Platform/Gtk/UriList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Each row holds raw drag data and the exact paths that must come out, in order; an empty list
// means that everything was skipped. The escaped 0 byte is still the plain text %00 when
// ParseUriList looks for 0 bytes, so it is GLib's decoding that refuses it.
TEST(UriList, KeepsLocalFilePathsInOrderAndSkipsEverythingElse) {
    const std::string longName(600, 'n');
    struct Case {
        const char* name;
        std::string data;
        std::vector<std::string> paths;
    } cases[] = {
        {"two files, CRLF",
         "file:///tmp/a.c1p\r\nfile:///home/u/b%20c.c1p\r\n",
         {"/tmp/a.c1p", "/home/u/b c.c1p"}},
        {"no final line end", "file:///tmp/a", {"/tmp/a"}},
        {"empty entries and comments", "\r\n# comment\r\n\r\nfile:///x\r\n  \r\n", {"/x"}},
        {"other schemes", "http://example.com/a\r\nsmb://h/s\r\nfile:///y\r\n", {"/y"}},
        {"localhost is local", "file://localhost/tmp/z\r\n", {"/tmp/z"}},
        {"another machine's file", "file://elsewhere.invalid/tmp/z\r\n", {}},
        {"not a URI", "/tmp/plain\r\n", {}},
        {"a long path is never cut", "file:///tmp/" + longName + "\r\n", {"/tmp/" + longName}},
        {"UTF-8 escapes", "file:///tmp/%C3%A9t%C3%A9\r\n", {"/tmp/\xC3\xA9t\xC3\xA9"}},
        {"an escaped 0 byte", "file:///tmp/a%00b\r\n", {}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Platform::ParseUriList(c.data), c.paths) << c.name;
}

// The length is the bound, not a terminator: "abcdef" with length 3 gives "abc". A 0 byte within
// the length ends the text earlier, and bytes that are not UTF-8 turn into U+FFFD without losing
// the letters around them.
TEST(CopyDataText, IsBoundedByItsLengthAndDecodedLeniently) {
    struct Case {
        const char* name;
        std::string bytes;
        // Must not exceed the size of bytes, since the copy below takes this many from its start.
        size_t length;
        std::wstring text;
    } cases[] = {
        {"terminated", std::string("abc\0", 4), 4, L"abc"},
        {"ends at the first 0", std::string("ab\0cd", 5), 5, L"ab"},
        {"no terminator within the length", "abcdef", 3, L"abc"},
        {"UTF-8", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9", 9, L"\u00E9\u20AC\U0001F3B9"},
        {"a bad byte",
         "a\xFF"
         "b",
         3, L"a\uFFFDb"},
        {"cut inside a sequence", "a\xE2\x82", 3, L"a\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", 3, L"\uFFFD"},
        {"empty", "", 0, L""},
    };
    for (const Case& c : cases) {
        // A copy of exactly length bytes, so reading beyond it would be caught.
        const std::vector<char> exact(c.bytes.begin(), c.bytes.begin() + static_cast<ptrdiff_t>(c.length));
        // The predicate merges neighbours only when both are U+FFFD, so "a" with two replacements
        // shrinks to "a" with one, while doubled ordinary letters would stay.
        std::wstring decoded = Platform::DecodeCopyDataText(exact.data(), exact.size());
        // How many replacement characters a bad run makes is GLib's choice.
        decoded.erase(std::unique(decoded.begin(), decoded.end(),
                                  [](wchar_t a, wchar_t b) { return a == L'\uFFFD' && b == a; }),
                      decoded.end());
        EXPECT_EQ(decoded, c.text) << c.name;
    }
    // A null pointer gives an empty text even though the length claims 5 bytes.
    EXPECT_EQ(Platform::DecodeCopyDataText(nullptr, 5), L"");
}

// Pins the name of each listed number; two of them, 32512 and 32516, share "default". The
// comparison is by characters, and a number without a name fails its row. Numbers that are not
// system cursors must give null.
TEST(HostCursors, SystemCursorsHaveTheirGdkNames) {
    struct Case {
        int32_t number;
        const char* name;
    } cases[] = {{32512, "default"},   {32513, "text"},        {32514, "wait"},        {32515, "crosshair"},
                 {32516, "default"},   {32642, "nwse-resize"}, {32643, "nesw-resize"}, {32644, "ew-resize"},
                 {32645, "ns-resize"}, {32646, "move"},        {32648, "not-allowed"}, {32649, "pointer"},
                 {32650, "progress"},  {32651, "help"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Platform::HostCursors::NameOf(c.number), c.name) << c.number;
    EXPECT_EQ(Platform::HostCursors::NameOf(102), nullptr); // the drop cursors are images
    EXPECT_EQ(Platform::HostCursors::NameOf(0), nullptr);
}

} // namespace
