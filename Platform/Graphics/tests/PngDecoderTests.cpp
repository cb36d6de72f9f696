/*
 * Feeds PngDecoder with PNG data built in memory and checks the pixels it returns, or that it
 * returns nothing. One encoder has Cairo write small pictures from 32-bit words; the other puts
 * signature, chunks and zlib data together directly, for very large dimensions. Good input must
 * come back as straight blue, green, red, alpha bytes, while truncated, damaged or oversized input
 * must give an empty result. The size test also compares what is logged to standard error.
 */
#include "Platform/Graphics/PngDecoder.h"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace {

// Cairo hands over the file in pieces, in order; appending each to the vector behind closure
// builds the whole PNG.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(closure);
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// A PNG made by Cairo from a surface whose premultiplied words are given row by row.
std::vector<uint8_t> EncodePng(cairo_format_t format, int width, int height,
                               const std::vector<uint32_t>& words) {
    cairo_surface_t* surface = cairo_image_surface_create(format, width, height);
    // Cairo wants a flush before its pixels are touched directly and a mark-dirty call afterwards,
    // so that it does not work from stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Rows are copied one at a time because the stride may exceed width * 4. The caller must
    // supply at least width * height words.
    for (int y = 0; y < height; ++y)
        std::memcpy(data + y * stride, &words[static_cast<size_t>(y * width)],
                    static_cast<size_t>(width) * 4);
    cairo_surface_mark_dirty(surface);
    std::vector<uint8_t> png;
    // EXPECT is used because GoogleTest's ASSERT macros return without a value, which a function
    // returning a vector cannot do.
    EXPECT_EQ(cairo_surface_write_to_png_stream(surface, &AppendBytes, &png), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return png;
}

// PNG stores integers with the highest byte first: 16 becomes 00 00 00 10. The shift is signed so
// that the loop can end at -8.
void AppendBigEndian(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Writes length, type, data and check sum. The length counts the data alone, while the check sum
// covers type and data; type must hold at least four characters.
void AppendChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    AppendBigEndian(png, static_cast<uint32_t>(data.size()));
    // Kept as an index, since the inserts below may move the vector's storage and leave a pointer
    // dangling.
    const size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    AppendBigEndian(
        png, static_cast<uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt))));
}

// A valid black-and-white PNG (1 bit a pixel, every pixel white) of any size:
// its rows are compressed as they are made, so even a huge image stays a few
// kilobytes and costs no memory to make.
std::vector<uint8_t> EncodeOneBitPng(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    header.insert(header.end(), {1, 0, 0, 0, 0}); // depth 1, grey, deflate, filter 0, no interlace
    AppendChunk(png, "IHDR", header);

    // Each row: filter type 0, then the bits.
    std::vector<uint8_t> row(1 + (width + 7) / 8, 0xFF);
    // Row bytes are rounded up: 16385 pixels take (16385 + 7) / 8 = 2049 bytes, and this filter
    // byte makes 2050.
    row[0] = 0;
    std::vector<uint8_t> compressed;
    z_stream stream{};
    EXPECT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
    uint8_t buffer[65536];
    // Runs one pass beyond the last row; that pass supplies no input and only finishes the stream.
    for (uint32_t y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        int status = Z_OK;
        // A full buffer may mean that more output is waiting, so deflate is called again until it
        // leaves room. The last pass also has to go on until the stream's end is reported.
        do {
            stream.next_out = buffer;
            stream.avail_out = sizeof buffer;
            status = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.insert(compressed.end(), buffer, buffer + (sizeof buffer - stream.avail_out));
        } while (stream.avail_out == 0 || (last && status != Z_STREAM_END));
    }
    deflateEnd(&stream);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
}

// The parameters follow the byte order in memory, so the result compares directly with PixelAt.
std::vector<uint8_t> PixelBytes(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return {b, g, r, a};
}

// Pixel (1, 1) of a 2 x 2 image starts at byte (1 * 2 + 1) * 4 = 12. Coordinates are not checked
// and must lie inside the image.
std::vector<uint8_t> PixelAt(const Platform::StraightImage& image, int x, int y) {
    const uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

TEST(PngDecoder, GivesStraightBgraPixelsRowByRow) {
    // Premultiplied words: half-transparent full red, opaque green, transparent, opaque blue-ish.
    const std::vector<uint32_t> words = {0x80800000u, 0xFF00FF00u, 0x00000000u, 0xFF102030u};
    const auto png = EncodePng(CAIRO_FORMAT_ARGB32, 2, 2, words);
    const auto image = Platform::PngDecoder::Decode(png.data(), png.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    ASSERT_EQ(image->pixels.size(), 16u);
    // Dividing the alpha back out gives red 0x80 * 255 / 0x80 = 0xFF.
    EXPECT_EQ(PixelAt(*image, 0, 0), PixelBytes(0, 0, 0xFF, 0x80));
    EXPECT_EQ(PixelAt(*image, 1, 0), PixelBytes(0, 0xFF, 0, 0xFF));
    EXPECT_EQ(PixelAt(*image, 0, 1), PixelBytes(0, 0, 0, 0));
    EXPECT_EQ(PixelAt(*image, 1, 1), PixelBytes(0x30, 0x20, 0x10, 0xFF));
}

TEST(PngDecoder, OpaqueImagesGetFullAlpha) {
    // RGB24 ignores the top byte, left 0 here, so the full alpha expected below cannot come from
    // the words.
    const auto png = EncodePng(CAIRO_FORMAT_RGB24, 3, 1, {0x00112233u, 0x00FFFFFFu, 0x00000000u});
    const auto image = Platform::PngDecoder::Decode(png.data(), png.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(PixelAt(*image, 0, 0), PixelBytes(0x33, 0x22, 0x11, 0xFF));
    EXPECT_EQ(PixelAt(*image, 1, 0), PixelBytes(0xFF, 0xFF, 0xFF, 0xFF));
    EXPECT_EQ(PixelAt(*image, 2, 0), PixelBytes(0, 0, 0, 0xFF));
}

TEST(PngDecoder, EveryTruncationGivesNothing) {
    std::vector<uint32_t> words(16 * 16);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
    const auto png = EncodePng(CAIRO_FORMAT_ARGB32, 16, 16, words);
    // The whole file has to decode first; otherwise the loop would pass for a reason other than
    // the cut.
    ASSERT_TRUE(Platform::PngDecoder::Decode(png.data(), png.size()));
    // Runs from no bytes at all to a file lacking just its last byte.
    for (size_t cut = 0; cut < png.size(); ++cut)
        EXPECT_FALSE(Platform::PngDecoder::Decode(png.data(), cut)) << "cut at " << cut;
}

TEST(PngDecoder, BytesThatAreNoPngGiveNothing) {
    const char text[] = "<?xml version=\"1.0\"?><skin/>";
    EXPECT_FALSE(Platform::PngDecoder::Decode(text, sizeof text));
    EXPECT_FALSE(Platform::PngDecoder::Decode(nullptr, 0));

    const auto png = EncodePng(CAIRO_FORMAT_ARGB32, 4, 4, std::vector<uint32_t>(16, 0xFF808080u));
    auto badSignature = png;
    // Turns the signature's 'P' (0x50) into 'p' (0x70).
    badSignature[1] ^= 0x20;
    EXPECT_FALSE(Platform::PngDecoder::Decode(badSignature.data(), badSignature.size()));
    auto badHeader = png;
    // Signature 8, length 4, type 4 and header data 13 add up to 29, the first byte of the stored
    // check sum.
    badHeader[29] ^= 0x5A; // the header chunk fails its check sum
    EXPECT_FALSE(Platform::PngDecoder::Decode(badHeader.data(), badHeader.size()));
}

// A few kilobytes of PNG can describe gigabytes of pixels: the header's size
// is checked before anything is decoded.
TEST(PngDecoder, ImagesOverTheSizeLimitsAreRefusedBeforeDecoding) {
    struct Row {
        uint32_t width;
        uint32_t height;
        bool decodes;
    };
    // 8192 x 8193 is 67117056, just 8192 above the total of 67108864, so that row tests the total
    // alone; 16385 x 1 tests the side alone.
    const Row rows[] = {
        {16384, 16385, false},                      // a side too long (and 256 megapixels)
        {16385, 1, false},                          // a side too long, few pixels
        {1, 16385, false},     {8192, 8193, false}, // sides within the limit, just over 64 megapixels in all
        {16384, 1, true},                           // the longest side
        {1, 16384, true},
    };
    for (const Row& row : rows) {
        const std::vector<uint8_t> png = EncodeOneBitPng(row.width, row.height);
        EXPECT_LT(png.size(), 64u * 1024) << row.width << " x " << row.height;
        ::testing::internal::CaptureStderr();
        const auto image = Platform::PngDecoder::Decode(png.data(), png.size());
        // Fetching the text also ends the capture, so it comes before the assertion that may leave
        // the test early.
        const std::string log = ::testing::internal::GetCapturedStderr();
        if (row.decodes) {
            // ASSERT stops here on an empty result, which the next lines would otherwise
            // dereference.
            ASSERT_TRUE(image) << row.width << " x " << row.height;
            EXPECT_EQ(image->width, static_cast<int32_t>(row.width));
            EXPECT_EQ(image->height, static_cast<int32_t>(row.height));
            // Reading the last pixel shows that the one-bit rows were expanded to white, opaque
            // pixels right to the end.
            EXPECT_EQ(PixelAt(*image, static_cast<int>(row.width) - 1, static_cast<int>(row.height) - 1),
                      PixelBytes(0xFF, 0xFF, 0xFF, 0xFF));
            EXPECT_EQ(log, "");
        } else {
            EXPECT_FALSE(image) << row.width << " x " << row.height;
            const std::string expected = "PNG image of " + std::to_string(row.width) + " x " +
                                         std::to_string(row.height) +
                                         " pixels refused: over 16384 pixels a side "
                                         "or 67108864 pixels in all\n";
            EXPECT_EQ(log, expected);
        }
    }
}

} // namespace
