// Invalidations from several threads while the user-interface thread takes
// and paints the dirty region: every invalidated cell is painted.
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/RecordingRenderer.h"

#include <atomic>
#include <cstdint>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace TQ {
namespace {

constexpr int32_t kInvalidatingThreads = 4;
// Each thread invalidates its own band of cells, one cell at a time.
constexpr int32_t kStressCellsPerRow = 128;
constexpr int32_t kStressRowsPerThread = 8;

// Each of the 128 x 32 = 4096 cells is invalidated exactly once, so a lost invalidation leaves its
// cell unmarked and is counted at the end.
TEST(RootWindowInvalidateStress, InvalidationsFromFourThreadsWhilePaintingLoseNothing) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    const RCPtr<TQTest::RecordingRenderer> renderer = TQTest::RecordingRenderer::Create();
    RCPtr<LRootWindow> window(new LRootWindow(renderer, nullptr));
    RCPtr<TQTest::RecordingControl> root = TQTest::MakeRecordingControl(nullptr, L"root");
    root->SetBounds({0, 0, kStressCellsPerRow, kInvalidatingThreads * kStressRowsPerThread});
    ASSERT_EQ(root->SetRootWindow(window), S_OK);

    const int32_t rows = kInvalidatingThreads * kStressRowsPerThread;
    // One flag per cell, row by row: thread 1's row 2 at x 5 is y 10, index 10 * 128 + 5 = 1285.
    // Only the test's own thread touches it, so it needs no lock.
    std::vector<uint8_t> painted(static_cast<size_t>(kStressCellsPerRow * rows), 0);
    const auto paint = [&] {
        RectListT<long> region;
        window->TakeDirtyRegion(region);
        for (const RectEdgesT<long>& r : region)
            for (long y = r.top; y < r.bottom; ++y)
                for (long x = r.left; x < r.right; ++x)
                    painted[static_cast<size_t>(y * kStressCellsPerRow + x)] = 1;
        renderer->BeginFrame({0, 0, kStressCellsPerRow, rows});
        window->PaintRegion(region);
        renderer->EndFrame();
        // Keeps the recorded operations from piling up over the many passes of the loop below.
        renderer->ClearOps();
    };

    // Starts at the full count, before any thread exists, so the paint loop can't see zero early.
    std::atomic<int32_t> running{kInvalidatingThreads};
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kInvalidatingThreads; ++t) {
        // The band number is captured by value, as the loop goes on to change it.
        threads.emplace_back([&window, &running, t] {
            for (int32_t row = 0; row < kStressRowsPerThread; ++row)
                for (int32_t x = 0; x < kStressCellsPerRow; ++x)
                    window->Invalidate({x, t * kStressRowsPerThread + row, 1, 1});
            running.fetch_sub(1);
        });
    }
    while (running.load() > 0)
        paint();
    for (std::thread& thread : threads)
        thread.join();
    // A thread's last cells can arrive after the loop's final take but before the count reaches
    // zero; this paint, after the joins, collects them.
    paint();

    size_t missing = 0;
    for (const uint8_t cell : painted)
        missing += cell == 0 ? 1 : 0;
    EXPECT_EQ(missing, 0u);
    root->Close();
    window->ReleaseReferences();
}

} // namespace
} // namespace TQ
