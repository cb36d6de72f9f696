/*
 * Checks how bitmaps are loaded, shared, viewed, copied and read. Most tests load the resource
 * image and compare pixels with ExpectedPixel, which computes the image instead of storing it.
 * Loaded bitmaps sit in a cache that belongs to the class, not to an object, so the fixture
 * demands that it is empty before and after each test. A cached bitmap lives as long as something
 * refers to it, directly or through a view, and many tests therefore drop references in a set
 * order and watch the cache size. The rest covers the pixel budget, access outside the image, and
 * filled bitmaps.
 */
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/BitmapData.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "testing/PeakMemory.h"
#include "testing/TempFolder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <algorithm>
#include <cairo.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using TQ::LBitmap;
using TQ::LBitmapData;
using TQ::LPixelBuffer;
using TQ::RCPtr;
using TQ::WString;

// Decoding goes through Cairo, whose static data is freed at exit.
[[maybe_unused]] const bool kBitmapTestsGraphics = TQTest::InstallGraphicsEnvironment();

// The test image "a.b.png" is 4 x 3: pixel (x, y) is red x * 60, green
// y * 80, blue 0x11 * (x + y), opaque; (3, 2) is red at half alpha.
uint32_t ExpectedPixel(int x, int y) {
    // Straight alpha: red stays 0xFF beside alpha 0x80. With premultiplied pixels, as Cairo keeps
    // them, red would be about 0x80 too, so this pixel tells whether the decoder converts back.
    if (x == 3 && y == 2)
        return 0x80FF0000u;
    // The largest values are 180, 160 and 85, so no channel runs into its neighbour. Pixel (1, 2)
    // gives red 0x3C, green 0xA0 and blue 0x33, together 0xFF3CA033.
    return 0xFF000000u | uint32_t(x * 60) << 16 | uint32_t(y * 80) << 8 | uint32_t(0x11 * (x + y));
}

// The cache outlives a single test, so a reference left behind would change the counts the next
// one sees. A fatal failure in SetUp keeps the test body from running on such a cache, and
// TearDown runs after the body's local pointers are gone, so it sees what really stayed.
class BitmapTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(LBitmap::GetCacheSize(), 0u) << "a bitmap outlived its test"; }
    void TearDown() override { EXPECT_EQ(LBitmap::GetCacheSize(), 0u); }
};

TEST_F(BitmapTest, LoadDecodesStraightPixelsOnce) {
    RCPtr<LBitmap> bitmap = LBitmap::Load(L"::a.b.png");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetWidth(), 4);
    EXPECT_EQ(bitmap->GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bitmap->GetPixelARGB(x, y), ExpectedPixel(x, y)) << x << "," << y;
    // Four pixels of four bytes fill exactly 16 bytes, so these rows have no padding.
    EXPECT_EQ(bitmap->GetImage()->GetPitch(), 16);
    EXPECT_EQ(bitmap->ToString(), WString(L"::a.b.png"));
    // The second load finds the entry of the first and returns the same object; its temporary
    // reference ends with this statement.
    EXPECT_EQ(LBitmap::Load(L"::a.b.png").Get(), bitmap.Get());
    EXPECT_EQ(LBitmap::GetCacheSize(), 1u);
}

// The key is the name in capitals and nothing more: a dot is not turned into an underscore. Both
// names lead to the same resource, yet each spelling gets an entry and a bitmap of its own.
TEST_F(BitmapTest, SpellingsOfOneResourceAreTwoKeysAndTwoBitmaps) {
    RCPtr<LBitmap> dotted = LBitmap::Load(L"::a.b.png");
    RCPtr<LBitmap> underscored = LBitmap::Load(L"::A_B.PNG");
    ASSERT_TRUE(dotted);
    ASSERT_TRUE(underscored);
    EXPECT_NE(dotted.Get(), underscored.Get());
    EXPECT_EQ(dotted->GetKey(), WString(L"::A.B.PNG"));
    EXPECT_EQ(underscored->GetKey(), WString(L"::A_B.PNG"));
    EXPECT_EQ(LBitmap::GetCacheSize(), 2u);
    // Differs from the first name in letter case alone, so it ends in the same key and finds the
    // bitmap already loaded.
    EXPECT_EQ(LBitmap::Load(L"::A.b.PNG").Get(), dotted.Get());
}

TEST_F(BitmapTest, WhatDoesNotDecodeGivesNullAndNoEntry) {
    for (const wchar_t* name : {L"::NotAnImage.png", L"::Truncated.png", L"::NoSuchImage.png", L"::",
                                L"/no/such/folder/image.png", L""}) {
        EXPECT_FALSE(LBitmap::Load(name)) << WString(name);
        // Checked after each name, so a failed load that leaves an entry behind is reported with
        // the name that caused it.
        EXPECT_EQ(LBitmap::GetCacheSize(), 0u) << WString(name);
    }
}

TEST_F(BitmapTest, TheLastReleaseLeavesTheCacheAndTheNextLoadDecodesAgain) {
    RCPtr<LBitmap> bitmap = LBitmap::Load(L"::a.b.png");
    // Now two pointers share one bitmap, and clearing the first must not remove the entry.
    RCPtr<LBitmap> second = bitmap;
    bitmap = nullptr;
    EXPECT_TRUE(LBitmap::FindCached(L"::A.B.PNG")); // still held by second
    second = nullptr;
    EXPECT_EQ(LBitmap::GetCacheSize(), 0u);
    // The cache does not keep a bitmap alive by itself: with the last reference gone, the lookup
    // by key comes back empty.
    EXPECT_FALSE(LBitmap::FindCached(L"::A.B.PNG"));

    RCPtr<LBitmap> again = LBitmap::Load(L"::a.b.png");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->GetPixelARGB(1, 2), ExpectedPixel(1, 2));
    EXPECT_EQ(LBitmap::GetCacheSize(), 1u);
}

TEST_F(BitmapTest, AViewKeepsItsLoadedRootCached) {
    // The pointer to the root is a temporary that ends with this statement. From here on the view
    // alone keeps the root alive, and with it the cache entry.
    RCPtr<LBitmap> view = LBitmap::Load(L"::a.b.png")->GetSubBitmap({1, 1, 2, 2});
    EXPECT_EQ(LBitmap::GetCacheSize(), 1u);
    // A view reports the name of the image it was cut from.
    EXPECT_EQ(view->ToString(), WString(L"::a.b.png"));
    view = nullptr;
    EXPECT_EQ(LBitmap::GetCacheSize(), 0u);
}

TEST_F(BitmapTest, OneFileByTwoPathSpellingsIsOneBitmapButLetterCaseCounts) {
    const void* data = nullptr;
    uint32_t size = 0;
    // The raw PNG bytes of the resource are written out as files, so the known pixel values hold
    // for them as well.
    ASSERT_EQ(TQ::LoadResourceData(L"A_B_PNG", L"GDIPLUS", data, size), S_OK);
    TQ::Testing::TempFolder folder;
    // The subfolder has to exist for "sub/../image.png" to be a path the system can follow.
    std::filesystem::create_directory(folder / "sub");
    // Both files get the same bytes and differ in name alone. Each stream is a temporary, closed
    // and flushed at the end of its pass, so the files are complete before they are loaded.
    for (const char* name : {"image.png", "IMAGE.png"})
        std::ofstream(folder / name, std::ios::binary).write(static_cast<const char*>(data), size);

    RCPtr<LBitmap> plain = LBitmap::Load(WString((folder / "image.png").c_str()));
    RCPtr<LBitmap> roundabout = LBitmap::Load(WString((folder / "sub/../image.png").c_str()));
    RCPtr<LBitmap> upper = LBitmap::Load(WString((folder / "IMAGE.png").c_str()));
    ASSERT_TRUE(plain);
    // The detour through "sub" is removed before the cache is searched, so both paths meet in one
    // entry.
    EXPECT_EQ(roundabout.Get(), plain.Get());
    ASSERT_TRUE(upper);
    // File paths keep their letter case, unlike resource names, and equal contents do not make two
    // files one bitmap.
    EXPECT_NE(upper.Get(), plain.Get());
    EXPECT_EQ(plain->GetPixelARGB(3, 2), ExpectedPixel(3, 2));
}

// Each image within the decoder's own limit, many of them together could
// still take the machine's memory: the cached images' pixels have a budget,
// checked from the header before anything is decoded, one line for each
// image refused.
TEST_F(BitmapTest, ImagesPastTheCachesBudgetAreRefusedBeforeTheyAreDecoded) {
    TQ::Testing::TempFolder folder;
    // PNG files of a few hundred kilobytes: one of just over 128 MiB of
    // pixels, and copies of one of 256 MiB (the decoder's own limit), which
    // together with the first pass the budget.
    const auto write = [&](const std::string& name, int width, int height) {
        // An A8 surface needs one byte for each pixel while the loaded bitmap needs four, so
        // making the 256 MiB image takes 64 MiB here.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
        // Writing a surface that could not be created returns that surface's error, so this one
        // status covers both steps.
        const cairo_status_t status = cairo_surface_write_to_png(surface, (folder / name).c_str());
        cairo_surface_destroy(surface);
        return status == CAIRO_STATUS_SUCCESS;
    };
    ASSERT_TRUE(write("first.png", 8192, 4097));
    ASSERT_TRUE(write("large-1.png", 16384, 4096));
    // A copy saves encoding the image twice, and its own path makes it a separate image to the
    // cache.
    std::filesystem::copy_file(folder / "large-1.png", folder / "large-2.png");
    // 8192 x 4097 x 4 is 128 MiB and 32 KiB; the large image is 256 MiB. Their sum passes a budget
    // of 384 MiB by just those 32 KiB, one row of the first image.
    constexpr uint64_t kFirstBytes = uint64_t{8192} * 4097 * 4;
    constexpr uint64_t kLargeBytes = uint64_t{16384} * 4096 * 4;
    ASSERT_LE(kLargeBytes, LBitmap::kCachedPixelBudget) << "each alone would load";
    ASSERT_GT(kFirstBytes + kLargeBytes, LBitmap::kCachedPixelBudget);

    RCPtr<LBitmap> loaded = LBitmap::Load(WString((folder / "first.png").c_str()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(LBitmap::GetCachedPixelBytes(), kFirstBytes);
    // Taken after the first image is loaded, so that its 128 MiB are not part of the difference.
    const int64_t heapBefore = TQ::Testing::PeakMemory::HeapInUseBytes();
    testing::internal::CaptureStderr();
    for (const char* name : {"large-1.png", "large-2.png"})
        EXPECT_FALSE(LBitmap::Load(WString((folder / name).c_str()))) << name;
    const std::string log = testing::internal::GetCapturedStderr();
    // One MiB leaves room for strings and the log text, yet is tiny beside the 256 MiB that either
    // image would hold if it were kept.
    EXPECT_LT(TQ::Testing::PeakMemory::HeapInUseBytes() - heapBefore, int64_t{1} << 20) << "nothing decoded";
    EXPECT_EQ(LBitmap::GetCacheSize(), 1u);
    EXPECT_EQ(LBitmap::GetCachedPixelBytes(), kFirstBytes);
    for (const char* name : {"large-1.png\" of 16384 x 4096 pixels refused", "large-2.png\" of 16384 x 4096"})
        EXPECT_NE(log.find(name), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << "one line each: " << log;

    // What is let go is no longer counted.
    loaded = nullptr;
    EXPECT_EQ(LBitmap::GetCachedPixelBytes(), 0u);
}

// An image whose pixels alone pass the budget says so, with what it needs;
// one refused for what the others hold says both. Only the header is read:
// a file of the header alone is enough.
TEST_F(BitmapTest, ARefusedImageSaysWhatItNeedsOfTheBudget) {
    TQ::Testing::TempFolder folder;
    // Writes the first 24 bytes of a PNG file: the signature, the length and name of the IHDR
    // chunk, then width and height. The chunk's remaining fields are left out.
    const auto writeHeader = [&](const std::string& name, uint32_t width, uint32_t height) {
        // Built from a list of characters because the zero bytes would end a plain string literal
        // early.
        std::string bytes = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n',
                             0,      0,   0,   13,  'I',  'H',  'D',    'R'};
        // PNG stores numbers with the highest byte first: 16384 is 0x4000 and becomes 00 00 40 00.
        for (const uint32_t side : {width, height})
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes.push_back(static_cast<char>(side >> shift));
        TQ::Testing::WriteText(folder / name, bytes);
    };
    // 16384 x 16384 pixels of four bytes are 1024 MiB, more than the budget even with an empty
    // cache, which selects the message about the image alone.
    writeHeader("huge.png", 16384, 16384);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LBitmap::Load(WString((folder / "huge.png").c_str())));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("huge.png\" of 16384 x 16384 pixels refused: the image alone needs 1024 MiB, more "
                       "than the 384 MiB all images may hold"),
              std::string::npos)
        << log;
}

TEST_F(BitmapTest, AViewOfAViewHasTheRootAsSourceAndTheSummedOffset) {
    RCPtr<LBitmap> root = LBitmap::Load(L"::a.b.png");
    // The inner view starts at (1, 1) within a view that itself starts at (1, 1), so its place in
    // the root is (2, 2). Views do not chain: the inner one refers to the root directly.
    RCPtr<LBitmap> view = root->GetSubBitmap({1, 1, 3, 2});
    RCPtr<LBitmap> inner = view->GetSubBitmap({1, 1, 1, 1});
    EXPECT_EQ(view->GetSource().Get(), root.Get());
    EXPECT_EQ(inner->GetSource().Get(), root.Get());
    EXPECT_EQ(inner->GetX(), 2);
    EXPECT_EQ(inner->GetY(), 2);
    EXPECT_EQ(inner->GetPixelARGB(0, 0), ExpectedPixel(2, 2));
    // The same image object, not an equal one: making a view copies no pixels.
    EXPECT_EQ(inner->GetImage(), root->GetImage());
}

TEST_F(BitmapTest, ViewRectanglesAreWholeWhenEmptyAndClippedToTheirSource) {
    RCPtr<LBitmap> root = LBitmap::Load(L"::a.b.png");
    RCPtr<LBitmap> view = root->GetSubBitmap({1, 1, 3, 2});
    // The rectangle asked for is relative to the view, the wanted position to the root, so 1 is
    // added to each coordinate. {1, 0, 10, 10} starts at 2, 1 and keeps 3 - 1 = 2 columns. {5, 0,
    // 1, 1} is held at the view's right edge, 1 + 3 = 4, with no width left.
    struct Case {
        int32_t x, y, width, height;
        int32_t wantX, wantY, wantWidth, wantHeight;
    } cases[] = {
        {0, 0, 0, 5, 1, 1, 3, 2},   // width 0: the whole parent at its place
        {0, 0, 2, -1, 1, 1, 3, 2},  // negative height too
        {1, 0, 10, 10, 2, 1, 2, 2}, // reaching past the right and bottom
        {-1, -1, 2, 2, 1, 1, 1, 1}, // reaching before the left and top
        {5, 0, 1, 1, 4, 1, 0, 1},   // entirely to the right: empty
    };
    for (const Case& c : cases) {
        RCPtr<LBitmap> sub = view->GetSubBitmap({c.x, c.y, c.width, c.height});
        EXPECT_EQ(sub->GetX(), c.wantX) << c.x << "," << c.y << "," << c.width << "," << c.height;
        EXPECT_EQ(sub->GetY(), c.wantY) << c.x << "," << c.y << "," << c.width << "," << c.height;
        EXPECT_EQ(sub->GetWidth(), c.wantWidth) << c.x << "," << c.y << "," << c.width << "," << c.height;
        EXPECT_EQ(sub->GetHeight(), c.wantHeight) << c.x << "," << c.y << "," << c.width << "," << c.height;
    }
}

TEST_F(BitmapTest, AWritableCopyOwnsItsPixels) {
    RCPtr<LBitmap> root = LBitmap::Load(L"::a.b.png");
    // Just the 3 x 2 pixels of the view are copied. Their rows take 12 bytes and are rounded up to
    // a pitch of 16.
    RCPtr<LBitmap> copy = root->GetSubBitmap({1, 1, 3, 2})->GetWriteable();
    EXPECT_FALSE(copy->GetSource());
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_EQ(copy->GetHeight(), 2);
    EXPECT_EQ(copy->GetImage()->GetPitch(), 16);
    // Pixel (2, 1) of the copy was (2, 1) in the view and so (3, 2) in the root.
    EXPECT_EQ(copy->GetPixelARGB(2, 1), ExpectedPixel(3, 2));
    EXPECT_TRUE(copy->ToString().IsEmpty());

    *const_cast<LPixelBuffer<long>*>(copy->GetImage())->GetPixelAddress(0, 0) = 0x12345678u;
    EXPECT_EQ(copy->GetPixelARGB(0, 0), 0x12345678u);
    // The pixel the copy's (0, 0) was taken from: it keeps its value after the write, so the two
    // share no memory.
    EXPECT_EQ(root->GetPixelARGB(1, 1), ExpectedPixel(1, 1));

    try {
        LBitmap().GetWriteable();
        FAIL() << "an empty bitmap has no pixels to copy";
    } catch (const std::runtime_error& error) {
        // Searching backwards from position 0 can match at the start alone, so this compares the
        // beginning of the message and leaves the rest open.
        EXPECT_EQ(std::string(error.what()).rfind("Runtime Error : TQ::LBitmap::GetWriteable", 0), 0u)
            << error.what();
    }
}

TEST_F(BitmapTest, BitmapDataReadsTheWholeRootAndStopsAtItsEdge) {
    RCPtr<LBitmap> root = LBitmap::Load(L"::a.b.png");
    // Asked of a 1 x 1 view, yet the data describe the root's full 4 x 3 pixels; the view's place
    // and size do not narrow them.
    RCPtr<LBitmapData> data = root->GetSubBitmap({2, 1, 1, 1})->GetBitmapData();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetBitmap().Get(), root.Get());
    EXPECT_EQ(data->GetWidth(), 4);
    EXPECT_EQ(data->GetHeight(), 3);
    EXPECT_EQ(data->GetPitch(), 16);
    const LBitmapData& readOnly = *data;
    EXPECT_EQ(*readOnly.GetPixelAddress(3, 2), ExpectedPixel(3, 2));
    // With a pitch of 16 bytes, x = 4 in row 0 would land on the first pixel of row 1. It is
    // refused by its coordinate, although the address lies inside the memory.
    EXPECT_EQ(readOnly.GetPixelAddress(4, 0), nullptr);
    EXPECT_EQ(readOnly.GetPixelAddress(0, 3), nullptr);
    EXPECT_EQ(readOnly.GetPixelAddress(-1, 0), nullptr);
    EXPECT_FALSE(LBitmap().GetBitmapData());
}

TEST_F(BitmapTest, BitmapDataOverABitmapAndABufferIsRefused) {
    RCPtr<LBitmap> root = LBitmap::Load(L"::a.b.png");
    RCPtr<LPixelBuffer<long>> buffer(new LPixelBuffer<long>(1, 1));
    // Noted before the attempt, because the constructor may take references before it throws and
    // has to give them back.
    const int32_t references = root->GetRefCount();
    try {
        LBitmapData data(root, 0, 0, 1, 1, buffer);
        FAIL() << "a bitmap and a buffer together";
    } catch (const std::domain_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Domain Error : TQ::LBitmapData::LBitmapData", 0), 0u)
            << error.what();
    }
    EXPECT_EQ(root->GetRefCount(), references);
    // One reference is the local pointer's own, so the failed object kept none.
    EXPECT_EQ(buffer->GetRefCount(), 1);
}

TEST_F(BitmapTest, PixelsOutsideTheRootAreTransparentBlack) {
    // The view starts at the root's (2, 2). Reads are bounded by the root, not by the view: (2, 0)
    // means root (4, 2), which is outside, while (-2, 0) means root (0, 2), which is a real pixel.
    RCPtr<LBitmap> view = LBitmap::Load(L"::a.b.png")->GetSubBitmap({2, 2, 2, 1});
    EXPECT_EQ(view->GetPixelARGB(1, 0), ExpectedPixel(3, 2));
    EXPECT_EQ(view->GetPixelARGB(2, 0), 0u);
    EXPECT_EQ(view->GetPixelARGB(0, 1), 0u);
    EXPECT_EQ(view->GetPixelARGB(-2, 0), ExpectedPixel(0, 2)); // still inside the root, as the image reads
    EXPECT_EQ(view->GetPixelARGB(-3, -3), 0u);
    EXPECT_EQ(LBitmap().GetPixelARGB(0, 0), 0u);
}

TEST_F(BitmapTest, PixelColoursAreChannelsOfOneByteStep) {
    RCPtr<LBitmap> bitmap = LBitmap::Load(L"::a.b.png");
    // Channels are given as bytes and divided by 255 below. Pixel (1, 1) has blue 0x11 * 2 = 0x22,
    // and the half alpha of (3, 2) is 128.
    struct Case {
        int x, y;
        float red, green, blue, alpha;
    } cases[] = {{3, 2, 255, 0, 0, 128}, {1, 1, 60, 80, 0x22, 255}};
    for (const Case& c : cases) {
        const TQ::RGBAColor color = bitmap->GetPixel(c.x, c.y);
        // Compared with a few units of rounding allowed, since multiplying by a stored 1/255 may
        // differ in the last bit from dividing by 255.
        EXPECT_FLOAT_EQ(color.red, c.red / 255) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(color.green, c.green / 255) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(color.blue, c.blue / 255) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(color.alpha, c.alpha / 255) << c.x << "," << c.y;
    }
    EXPECT_EQ(bitmap->GetPixel(9, 9), (TQ::RGBAColor(0, 0, 0, 0)));
    EXPECT_EQ(bitmap->GetSize(), (TQ::PointT<long>(4, 3)));
}

TEST_F(BitmapTest, ViewsShareTheirRootsHandleAndNoImageReusesOne) {
    RCPtr<LBitmap> root = LBitmap::Load(L"::a.b.png");
    // Kept as a plain value, so it can still be compared after the root has been released.
    const TQ::GraphicsHandle handle = root->GetHandle();
    EXPECT_EQ(root->GetSubBitmap({1, 1, 1, 1})->GetHandle(), handle);
    EXPECT_EQ(root->GetSubBitmap({1, 1, 2, 2})->GetSubBitmap({0, 0, 1, 1})->GetHandle(), handle);
    // The copy has pixels of its own and must not pass for the root.
    EXPECT_NE(root->GetWriteable()->GetHandle(), handle);
    // The last reference goes, so the load below makes a new image, whose handle must differ even
    // if its memory is the same.
    root = nullptr;
    RCPtr<LBitmap> reloaded = LBitmap::Load(L"::a.b.png"); // may sit at the old address
    EXPECT_NE(reloaded->GetHandle(), handle);
}

TEST_F(BitmapTest, FilledBitmapsHoldThePackedColourInEveryPixel) {
    // Half alpha is 127.5 as a byte and rounds up to 0x80.
    RCPtr<LBitmap> one = LBitmap::CreateFilledBitmap({1, 1}, TQ::RGBAColor(1, 0, 0, 0.5f));
    EXPECT_EQ(one->GetPixelARGB(0, 0), 0x80FF0000u);
    // 0.2 becomes 51 or 0x33, 1.4 is limited to 0xFF and -0.1 to 0, which packs to 0xFF33FF00.
    // Five pixels take 20 bytes, so each row carries 12 bytes of padding.
    RCPtr<LBitmap> wide = LBitmap::CreateFilledBitmap({5, 3}, TQ::RGBAColor(0.2f, 1.4f, -0.1f, 1));
    EXPECT_EQ(wide->GetImage()->GetPitch(), 32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(wide->GetPixelARGB(x, y), 0xFF33FF00u) << x << "," << y;
    // The bytes past each row's pixels are zero, as in any fresh buffer.
    const TQ::LPixelBuffer<long>& image = *wide->GetImage();
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t offset = 5 * 4; offset < 32; ++offset)
            EXPECT_EQ(image.GetBytes()[y * 32 + offset], 0) << y << "," << offset;
    EXPECT_FALSE(wide->GetSource());
    for (TQ::PointT<long> size : {TQ::PointT<long>(0, 5), TQ::PointT<long>(5, 0), TQ::PointT<long>(-1, 1)}) {
        try {
            LBitmap::CreateFilledBitmap(size, TQ::RGBAColor(1, 1, 1, 1));
            // Records the failure and goes on, so the remaining sizes are still tried.
            ADD_FAILURE() << size.x << "," << size.y;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("Runtime Error : TQ::LBitmap::CreateFilledBitmap", 0),
                      0u)
                << error.what();
        }
    }
}

} // namespace
