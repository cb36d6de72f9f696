/*
 * Checks the memory layout of pixel buffers with four-byte and one-byte pixels: row pitch,
 * addresses, starting contents and refused sizes. A pixel's address is its row times the pitch
 * plus its column times the pixel size, and null is returned where that leaves the memory.
 */
#include "TQFramework/Utilities/Graphics/PixelBuffer.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using TQ::LPixelBuffer;

TEST(PixelBuffer, DefaultPitchRoundsRowsUpToSixteenBytes) {
    // Width 5 takes 20 bytes with four-byte pixels and is rounded up to 32, but 5 bytes with
    // one-byte pixels, rounded to 16.
    struct Case {
        int32_t width, pitch32, pitch8;
    } cases[] = {{0, 0, 0}, {1, 16, 16}, {3, 16, 16}, {4, 16, 16}, {5, 32, 16}, {16, 64, 16}, {17, 80, 32}};
    for (const Case& c : cases) {
        EXPECT_EQ(LPixelBuffer<long>(c.width, 2).GetPitch(), c.pitch32) << c.width;
        EXPECT_EQ(LPixelBuffer<unsigned char>(c.width, 2).GetPitch(), c.pitch8) << c.width;
    }
}

TEST(PixelBuffer, AddressesStopAtTheMemoryAndBeforeIt) {
    LPixelBuffer<long> pixels(4, 3);
    ASSERT_EQ(pixels.GetByteCount(), 48u);
    uint32_t* last = pixels.GetPixelAddress(3, 2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(last), pixels.GetBytes() + 44); // the last four bytes
    // This would be byte 2 * 16 + 4 * 4 = 48, the first one past the end.
    EXPECT_EQ(pixels.GetPixelAddress(4, 2), nullptr);
    EXPECT_EQ(pixels.GetPixelAddress(0, 3), nullptr);
    EXPECT_EQ(pixels.GetPixelAddress(-1, 0), nullptr);
    EXPECT_EQ(pixels.GetPixelAddress(0, -1), nullptr);
    EXPECT_EQ(pixels.GetPixelAddress(1, 1), pixels.GetPixelAddress(0, 1) + 1);

    // Three pixels in a pitch of five: (2, 1) is byte 5 + 2 = 7, and (4, 1) is byte 9, the last of
    // ten.
    LPixelBuffer<unsigned char> coverage(3, 2, 5);
    EXPECT_EQ(coverage.GetPixelAddress(2, 1), coverage.GetBytes() + 7);
    EXPECT_NE(coverage.GetPixelAddress(4, 1), nullptr); // the pitch's padding is memory
    EXPECT_EQ(coverage.GetPixelAddress(5, 1), nullptr);
    // Byte 5 - 1 = 4 lies inside the memory, so a negative coordinate is refused for itself.
    EXPECT_EQ(coverage.GetPixelAddress(-1, 1), nullptr);
}

TEST(PixelBuffer, StartsZeroedOrAsACopyWithThePitchAsGiven) {
    using Start = LPixelBuffer<long>::Start;
    const LPixelBuffer<long> zero(5, 2);
    const LPixelBuffer<long> asked(5, 2, Start::Zero);
    for (const LPixelBuffer<long>* buffer : {&zero, &asked}) {
        ASSERT_EQ(buffer->GetPitch(), 32);
        for (uint32_t i = 0; i < buffer->GetByteCount(); ++i)
            ASSERT_EQ(buffer->GetBytes()[i], 0) << i;
    }
    // Only the layout is checked, since the contents are unspecified until written.
    const LPixelBuffer<long> unwritten(5, 2, Start::Unwritten);
    EXPECT_EQ(unwritten.GetPitch(), 32);
    EXPECT_EQ(unwritten.GetByteCount(), 64u);

    const uint8_t source[] = {1, 2, 3, 4, 5, 6};
    // A given pitch is kept, not rounded to 16. Pixel (1, 1) is byte 3 + 1 = 4 of the source,
    // which holds 5.
    LPixelBuffer<unsigned char> copy(2, 2, 3, source);
    EXPECT_EQ(copy.GetPitch(), 3);
    EXPECT_EQ(copy.GetByteCount(), 6u);
    EXPECT_EQ(*copy.GetPixelAddress(1, 1), 5);
    const LPixelBuffer<unsigned char>& readOnly = copy;
    EXPECT_EQ(*readOnly.GetPixelAddress(0, 1), 4);
}

TEST(PixelBuffer, RefusesSizesItCannotHold) {
    EXPECT_THROW(LPixelBuffer<long>(-1, 2), std::invalid_argument);
    EXPECT_THROW(LPixelBuffer<long>(2, 2, 6), std::invalid_argument); // rows would split pixels
    const uint8_t source[16] = {};
    // With source bytes the pitch has to be stated; zero does not ask for the default here.
    EXPECT_THROW(LPixelBuffer<long>(2, 2, 0, source), std::invalid_argument);
    // 0x20000 squared times 4 is 2 to the 36 bytes. Cut to 32 bits that would be 0, so the size
    // has to be caught before it is narrowed.
    EXPECT_THROW(LPixelBuffer<long>(0x20000, 0x20000), std::bad_alloc);
    for (const auto start : {LPixelBuffer<long>::Start::Zero, LPixelBuffer<long>::Start::Unwritten}) {
        EXPECT_THROW(LPixelBuffer<long>(2, -1, start), std::invalid_argument);
        EXPECT_THROW(LPixelBuffer<long>(0x20000, 0x20000, start), std::bad_alloc);
    }
}

} // namespace
