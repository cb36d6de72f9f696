/*
 * Runs random operations on PendingFills and on a plain pixel model side by side, comparing the
 * two after every step. The model applies each operation pixel by pixel, while a second grid
 * records only what the take callbacks report. After each step the parts must equal the model's
 * waiting pixels, and the reported pixels must equal its written ones. Each round ends by taking
 * everything, which must leave the container empty.
 */
#include "Platform/Graphics/PendingFills.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

using Platform::PendingFills;
using Rect = PendingFills::Rect;

// A small picture kept pixel by pixel: what the waiting fills must amount to.
class Grid {
public:
    // The small side makes random rectangles overlap often and keeps a full comparison after every
    // step cheap.
    static constexpr int32_t kSize = 24;
    // 0 stands for "nothing waits here".
    uint32_t waiting[kSize][kSize] = {};
    // The value last taken for each pixel, 0 where none was; a later take overwrites an earlier
    // one.
    uint32_t written[kSize][kSize] = {};

    // Right and bottom are exclusive, so an empty rectangle changes nothing. A value of 0 models a
    // drop.
    void Set(const Rect& r, uint32_t value) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                waiting[y][x] = value;
    }
    void Write(const Rect& r, uint32_t value) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                written[y][x] = value;
    }
    // Clears what it moves, so taking the same area twice writes nothing the second time.
    void Take(const Rect& r) {
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (waiting[y][x] != 0) {
                    written[y][x] = waiting[y][x];
                    waiting[y][x] = 0;
                }
    }
};

// Random fills, drops and takes against the pixel model: the parts stay
// disjoint, hold exactly the last fill's value of each pixel still waiting,
// and a take writes exactly what waited inside its area.
TEST(PendingFills, PartsAreDisjointAndHoldEachPixelsLastFill) {
    // The fixed seed repeats the same sequence, so a reported round and step can be reproduced.
    std::mt19937 random(1234);
    // Gives 0 to 24 inclusive, because an exclusive right or bottom edge may lie at kSize.
    auto coordinate = [&random] { return static_cast<int32_t>(random() % (Grid::kSize + 1)); };
    for (int round = 0; round < 40; ++round) {
        PendingFills fills;
        Grid model;
        Grid seen;
        for (int step = 0; step < 60; ++step) {
            int32_t x0 = coordinate(), x1 = coordinate(), y0 = coordinate(), y1 = coordinate();
            // Sorting the corners rules out inverted rectangles, but equal coordinates still give
            // empty ones, which the container must accept too.
            const Rect r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
            // Values run from 1 to 5, as 0 means "nothing waits" in the model.
            const uint32_t value = 1 + static_cast<uint32_t>(random() % 5);
            switch (random() % 4) {
            case 0:
            case 1:
                fills.Add(r, value);
                model.Set(r, value);
                break;
            case 2:
                fills.Drop(r);
                model.Set(r, 0);
                break;
            default:
                fills.Take(r, [&seen](const Rect& part, uint32_t v) { seen.Write(part, v); });
                model.Take(r);
                break;
            }
            uint32_t covered[Grid::kSize][Grid::kSize] = {};
            for (const PendingFills::Part& part : fills.GetParts()) {
                // An empty part would cover no pixel and so slip past the comparison below; it
                // needs its own check.
                ASSERT_FALSE(part.rect.IsEmpty());
                for (int32_t y = part.rect.top; y < part.rect.bottom; ++y)
                    for (int32_t x = part.rect.left; x < part.rect.right; ++x) {
                        // Fill values are never 0, so a non-zero cell was already claimed by an
                        // earlier part.
                        ASSERT_EQ(covered[y][x], 0u) << "two parts hold " << x << ", " << y;
                        covered[y][x] = part.value;
                    }
            }
            for (int32_t y = 0; y < Grid::kSize; ++y)
                for (int32_t x = 0; x < Grid::kSize; ++x) {
                    // Catches both a missing pixel and one that should no longer wait, since
                    // uncovered cells stay 0.
                    ASSERT_EQ(covered[y][x], model.waiting[y][x]) << "round " << round << " step " << step;
                    ASSERT_EQ(seen.written[y][x], model.written[y][x])
                        << "round " << round << " step " << step;
                }
        }
        fills.TakeAll([&seen](const Rect& part, uint32_t v) { seen.Write(part, v); });
        model.Take({0, 0, Grid::kSize, Grid::kSize});
        EXPECT_TRUE(fills.IsEmpty());
        for (int32_t y = 0; y < Grid::kSize; ++y)
            for (int32_t x = 0; x < Grid::kSize; ++x)
                ASSERT_EQ(seen.written[y][x], model.written[y][x]);
    }
}

} // namespace
