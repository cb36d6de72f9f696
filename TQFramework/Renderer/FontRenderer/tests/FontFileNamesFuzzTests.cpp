// Mutated font files: whatever the bytes, reading their names ends with a
// result and never reads outside the file (the sanitizers watch).
#include "TQFramework/Renderer/FontRenderer/FontFileNames.h"
#include "TQFramework/Renderer/FontRenderer/tests/FontFileBuilder.h"

#include <gtest/gtest.h>
#include <random>

namespace TQ {
namespace {

// Two starting files: a single font and a collection of three. The third member gives its names as
// raw bytes instead of through WindowsNames, one of them above ASCII (0x8E), so the mutations also
// start from that form.
std::vector<std::vector<uint8_t>> Seeds() {
    return {TQTest::SingleFont(TQTest::WindowsNames(L"Seed", L"Bold Italic")),
            TQTest::Collection({TQTest::WindowsNames(L"A", L"Regular"),
                                TQTest::WindowsNames(L"A", L"Bold"),
                                {{1, 0, 0, 1, {'M', 0x8E}}, {1, 0, 0, 2, {'B', 'o', 'l', 'd'}}}})};
}

TEST(FontFileNamesFuzzTest, MutatedFilesNeverReadOutsideTheirBytes) {
    // The fixed seed gives the same mutations on every run, so a failing round can be repeated.
    std::mt19937 random(20261214);
    int accepted = 0;
    for (const std::vector<uint8_t>& seed : Seeds()) {
        for (int round = 0; round < 3000; ++round) {
            std::vector<uint8_t> bytes = seed;
            const int mutations = 1 + static_cast<int>(random() % 4);
            // Cutting short at position 0 empties the file. Without the second condition the next
            // mutation would take a remainder by zero.
            for (int m = 0; m < mutations && !bytes.empty(); ++m) {
                const size_t at = random() % bytes.size();
                switch (random() % 4) {
                case 0: // one byte
                    bytes[at] = static_cast<uint8_t>(random());
                    break;
                case 1: // a large value over an aligned field
                    // The room is checked before the position is rounded down to an even one.
                    // Rounding only lowers it, so four bytes still fit: in 10 bytes, position 5
                    // writes bytes 4 to 7 and position 7 is skipped.
                    if (at + 4 <= bytes.size())
                        TQTest::PutBig32(bytes, at & ~size_t{1}, random() % 2 ? 0xFFFFFFFF : 0x7FFF0000);
                    break;
                case 2: // cut short
                    bytes.resize(at);
                    break;
                default: // a zero field
                    if (at + 2 <= bytes.size())
                        TQTest::PutBig16(bytes, at, 0);
                }
            }
            std::vector<FontFaceName> names;
            std::string error;
            const TQ::FontFileBytes file(bytes);
            const HRESULT result = FontFileNames::Read(file, names, error);
            if (result == S_OK) {
                ++accepted;
                for (const FontFaceName& name : names)
                    EXPECT_FALSE(name.family.IsEmpty());
            } else {
                // A failure leaves no names behind, even when earlier members of a collection were
                // readable, and gives a reason.
                EXPECT_TRUE(names.empty());
                EXPECT_FALSE(error.empty());
            }
        }
    }
    // The mutations leave some files readable: both paths are exercised.
    EXPECT_GT(accepted, 0);
}

TEST(FontFileNamesTest, Utf16SurrogatePairsBecomeOneCharacterAndLoneOnesAReplacement) {
    // D83D DE00 is one pair: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    const uint8_t pair[] = {0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x41};
    EXPECT_EQ(FontFileNames::DecodeUtf16BigEndian(pair, 6), WString(L"\U0001F600A"));
    // DC00 has no lead before it and becomes U+FFFD. The zero unit ends the text, so the C behind
    // it does not appear.
    const uint8_t lone[] = {0xDC, 0x00, 0x00, 0x42, 0x00, 0x00, 0x00, 0x43};
    EXPECT_EQ(FontFileNames::DecodeUtf16BigEndian(lone, 8), WString(L"\uFFFDB"));
}

} // namespace
} // namespace TQ
