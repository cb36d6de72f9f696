/*
 * Checks a region kept as a linked list of rectangles whose right and bottom edges lie outside.
 * Random edits run on the region and on a plain model side by side: a set of unit cells for the
 * covered area, and vector versions of AddRect and Optimize for the exact list and its order.
 * Fixed cases then cover edges, bounds, hit tests and regions used as their own argument. The last
 * test drains the node pool that the lists share, so it counts from the pool's state at its start.
 */
#include "TQFramework/Utilities/Graphics/RectList.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace {

using RectList = TQ::RectListT<long>;
using Edges = RectList::Edges;
using Pool = TQ::RectListNodePoolT<long>;
using Cells = std::set<std::pair<long, long>>;

// Copies the list head first, so comparing two results compares the order as well as the
// rectangles.
std::vector<Edges> RectsOf(const RectList& list) {
    return {list.begin(), list.end()};
}

// The unit cells a region covers: the oracle the region is checked against.
Cells CellsOf(const RectList& list) {
    // A set holds a cell once however many rectangles cover it, so overlaps do not show here;
    // AnyTwoOverlap looks for those. An empty or inverted rectangle adds nothing.
    Cells cells;
    for (const Edges& r : list)
        for (long y = r.top; y < r.bottom; ++y)
            for (long x = r.left; x < r.right; ++x)
                cells.insert({x, y});
    return cells;
}

Cells CellsOf(const Edges& r) {
    Cells cells;
    for (long y = r.top; y < r.bottom; ++y)
        for (long x = r.left; x < r.right; ++x)
            cells.insert({x, y});
    return cells;
}

bool AnyTwoOverlap(const RectList& list) {
    const std::vector<Edges> rects = RectsOf(list);
    // Tries each pair once, which is quick enough for the short lists it is given.
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j)
            if (rects[i].Overlaps(rects[j]))
                return true;
    return false;
}

std::string Describe(const RectList& list) {
    std::ostringstream text;
    for (const Edges& r : list)
        text << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ") ";
    return text.str();
}

// After Optimize: in bands of equal bottom, bottoms rising; each band in order
// of left edge. (A rectangle merged with the one above it keeps its band and
// takes the upper top.)
void ExpectBanded(const RectList& list) {
    // A failed assertion in here ends this helper, not the test that called it, which goes on to
    // its own checks.
    const std::vector<Edges> rects = RectsOf(list);
    for (size_t i = 1; i < rects.size(); ++i) {
        const Edges& a = rects[i - 1];
        const Edges& b = rects[i];
        ASSERT_LE(a.bottom, b.bottom) << Describe(list);
        if (a.bottom == b.bottom) {
            // Less or equal, because a neighbour may start exactly where the last one ends. It
            // also rules out overlap within a band.
            ASSERT_LE(a.right, b.left) << "band not in order of left edge: " << Describe(list);
        }
    }
}

// The four passes of Optimize done literally, node by node, on a copy of the
// list: the reference the swept implementation must match.
std::vector<Edges> ReferenceOptimize(std::vector<Edges> v) {
    // 1. Stable sort by top.
    std::stable_sort(v.begin(), v.end(), [](const Edges& a, const Edges& b) { return a.top < b.top; });
    // 2. Bands.
    long line = 0;
    // Position of the rectangle whose top set the line, or -1 when a bottom set it. It decides
    // below where a cut piece goes.
    long setter = -1;
    for (size_t i = 0; i < v.size(); ++i) {
        // The line stays in use as long as it cuts through the current rectangle. Otherwise a new
        // one is chosen: the lowest bottom value among rectangles of equal top, or the next top if
        // that comes sooner.
        if (i == 0 || !(v[i].top < line && line < v[i].bottom)) {
            line = v[i].bottom;
            setter = -1;
            size_t j = i + 1;
            for (; j < v.size() && v[j].top == v[i].top; ++j)
                line = std::min(line, v[j].bottom);
            // The next rectangle begins before the line, so the band must already end at its top.
            // With {0, 0, 10, 30} followed by {20, 5, 30, 15} the line moves from 30 to 5.
            if (j < v.size() && v[j].top < line) {
                line = v[j].top;
                setter = static_cast<long>(j);
            }
        }
        // The upper part stays in place and the rest becomes a new entry further back, which this
        // loop reaches later and may cut again.
        if (line < v[i].bottom) {
            const Edges piece{v[i].left, line, v[i].right, v[i].bottom};
            v[i].bottom = line;
            // The piece's top is the line, so this place keeps the list sorted by top. It goes
            // right behind the rectangle that set the line, or else behind the last one that
            // starts before it; pieces cut later on the same line therefore come first. The
            // setter's own position does not move.
            size_t at = 0;
            if (setter >= 0) {
                at = static_cast<size_t>(setter) + 1;
            } else {
                size_t k = i;
                while (k + 1 < v.size() && v[k + 1].top < line)
                    ++k;
                at = k + 1;
            }
            v.insert(v.begin() + static_cast<long>(at), piece);
        }
    }
    // 3. Each band by left edge; rectangles whose edges meet merge.
    for (size_t start = 0; start < v.size();) {
        // Pass 2 has left rectangles of equal top with equal bottoms too, so a band can be told by
        // its top, and rectangles in it may merge as soon as their side edges meet.
        const long top = v[start].top;
        size_t current = start;
        // Compares with the size each time, since merging shortens the vector while the band is
        // being walked.
        auto inBand = [&](size_t k) { return k < v.size() && v[k].top == top; };
        while (inBand(current)) {
            bool changed = false;
            for (size_t k = current + 1; inBand(k); ++k) {
                // A rectangle further left moves in front and becomes the current one, and the
                // scan starts again from there.
                if (v[k].left < v[current].left) {
                    const Edges moved = v[k];
                    v.erase(v.begin() + static_cast<long>(k));
                    v.insert(v.begin() + static_cast<long>(current), moved);
                    changed = true;
                    break;
                }
                // {0, 0, 10, 10} and {10, 0, 20, 10} become {0, 0, 20, 10}. The search starts over
                // because the widened rectangle may now meet one that was passed before.
                if (v[k].right == v[current].left || v[k].left == v[current].right) {
                    if (v[k].right == v[current].left)
                        v[current].left = v[k].left;
                    else
                        v[current].right = v[k].right;
                    v.erase(v.begin() + static_cast<long>(k));
                    changed = true;
                    break;
                }
            }
            // Moves on when a full scan found nothing to move or merge, so the current rectangle
            // is then final for this pass.
            if (!changed)
                ++current;
        }
        start = current;
    }
    // 4. Vertical merge between neighbouring bands of equal bottom.
    for (size_t upper = 0; upper < v.size();) {
        // The upper band is the run from upper to just before lower; the lower band begins at
        // lower and is told by its own bottom.
        size_t lower = upper;
        while (lower < v.size() && v[lower].bottom == v[upper].bottom)
            ++lower;
        if (lower == v.size())
            break;
        const long lowerBottom = v[lower].bottom;
        size_t u = upper;
        size_t w = lower;
        while (u < lower) {
            // The lower band has been searched without a match, so the next upper rectangle starts
            // again at the beginning of that band.
            if (w >= v.size() || v[w].bottom != lowerBottom) {
                ++u;
                w = lower;
                continue;
            }
            // Same sides and touching: the lower rectangle takes the upper one's top and the upper
            // one is dropped. The result belongs to the lower band, so it can grow again when that
            // band is compared with the next one down.
            if (v[w].top == v[u].bottom && v[w].left == v[u].left && v[w].right == v[u].right) {
                v[w].top = v[u].top;
                v.erase(v.begin() + static_cast<long>(u));
                // Both indices now name the successors of the two nodes.
                --lower;
                // Taking out one entry moved the later ones forward, so w already names the next
                // candidate; past the end of the band it goes back to the start.
                if (w >= v.size() || v[w].bottom != lowerBottom)
                    w = lower;
                continue;
            }
            ++w;
        }
        upper = lower;
    }
    return v;
}

// The parameter is the random seed, so a failure can be repeated by running its case again.
class RectListOracleTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RectListOracleTest, RandomEditsKeepTheCoveredAreaAndAddedRectanglesNeverOverlap) {
    std::mt19937 random(GetParam());
    auto number = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random); };
    auto randomRect = [&]() {
        const long left = number(-4, 40);
        const long top = number(-4, 40);
        // Sides may be 0, so empty rectangles come up too and must change neither the region nor
        // the cells.
        return Edges{left, top, left + number(0, 14), top + number(0, 14)};
    };
    RectList region;
    Cells oracle;
    for (int step = 0; step < 300; ++step) {
        const long what = number(0, 9);
        std::string op;
        // Half of the steps add, a fifth subtract, and intersecting, moving and optimizing get a
        // tenth each, so the region tends to stay populated.
        if (what <= 4) {
            const Edges r = randomRect();
            region.AddRect(r);
            for (const auto& cell : CellsOf(r))
                oracle.insert(cell);
            op = "add";
        } else if (what <= 6) {
            const Edges r = randomRect();
            region.SubtractRect(r);
            for (const auto& cell : CellsOf(r))
                oracle.erase(cell);
            op = "subtract";
        } else if (what == 7) {
            RectList other;
            for (long i = number(1, 4); i > 0; --i)
                other.AddRect(randomRect());
            // A wide piece keeps the region from dwindling away.
            other.AddRect(-10, -10, 60, number(0, 60));
            region.Intersect(other);
            // The cells are worked out without RectList's own intersection: a cell stays if both
            // sides cover it.
            const Cells keep = CellsOf(other);
            Cells kept;
            for (const auto& cell : oracle)
                if (keep.count(cell))
                    kept.insert(cell);
            oracle = std::move(kept);
            op = "intersect";
        } else if (what == 8) {
            const long dx = number(-3, 3);
            const long dy = number(-3, 3);
            region.Offset(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
            Cells moved;
            for (const auto& [x, y] : oracle)
                moved.insert({x + dx, y + dy});
            oracle = std::move(moved);
            op = "offset";
        } else {
            region.Optimize();
            ExpectBanded(region);
            op = "optimize";
        }
        // Three rules hold after each step: the area matches the model, no two rectangles overlap,
        // and none is empty. The step and the list are printed, because a later step could hide
        // where it went wrong.
        ASSERT_EQ(CellsOf(region), oracle) << "step " << step << " (" << op << "): " << Describe(region);
        ASSERT_FALSE(AnyTwoOverlap(region)) << "step " << step << " (" << op << "): " << Describe(region);
        for (const Edges& r : region)
            ASSERT_FALSE(r.IsEmpty()) << "step " << step << " (" << op << ")";
    }
    const uint32_t count = region.GetCount();
    region.Optimize();
    // Cutting into bands can add rectangles for a while, but the merging afterwards must not leave
    // more than there were.
    EXPECT_LE(region.GetCount(), count);
    EXPECT_EQ(CellsOf(region), oracle);
}

TEST_P(RectListOracleTest, OptimizeKeepsTheAreaOfOverlappingLists) {
    std::mt19937 random(GetParam());
    auto number = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random); };
    RectList region;
    for (int i = 0; i < 40; ++i) {
        // Each rectangle goes in through a list of its own, because AddList appends without
        // cutting, while AddRect would remove the overlap this test is about.
        RectList piece;
        const long left = number(0, 30);
        const long top = number(0, 30);
        piece.AddRect(left, top, left + number(1, 12), top + number(1, 12));
        region.AddList(piece);
    }
    const Cells before = CellsOf(region);
    region.Optimize();
    EXPECT_EQ(CellsOf(region), before) << Describe(region);
}

TEST_P(RectListOracleTest, OptimizeGivesTheListOfTheFourPasses) {
    std::mt19937 random(GetParam());
    auto number = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random); };
    for (int round = 0; round < 20; ++round) {
        RectList region;
        for (long i = number(1, 60); i > 0; --i) {
            const long left = number(0, 60);
            const long top = number(0, 60);
            if (number(0, 3) == 0)
                region.SubtractRect({left, top, left + number(1, 20), top + number(1, 20)});
            else
                region.AddRect(left, top, left + number(1, 20), top + number(1, 20));
        }
        // Worked out first, since Optimize changes the list in place.
        const std::vector<Edges> expected = ReferenceOptimize(RectsOf(region));
        region.Optimize();
        ASSERT_EQ(RectsOf(region), expected) << "round " << round << ": " << Describe(region);
    }
}

// AddRect as the region has always done it, on a plain copy of the list
// (head first): each held rectangle the new one meets, in list order, gives
// way to its parts outside it (above, below, left, right), each pushed at the
// head; then the new one goes to the head.
std::vector<Edges> ReferenceAdd(const std::vector<Edges>& list, const Edges& r) {
    // An empty rectangle must not cut the held ones, nor enter the list itself.
    if (r.IsEmpty())
        return list;
    std::vector<Edges> pushed;
    std::vector<Edges> kept;
    for (Edges q : list) {
        if (!q.Overlaps(r)) {
            kept.push_back(q);
            continue;
        }
        // The part above and the part below take the full width and shorten q, so the side parts
        // get just the height that is left and the pieces do not overlap. Adding {5, 5, 15, 15} to
        // {0, 0, 10, 10} pushes {0, 0, 10, 5} and then {0, 5, 5, 10}.
        if (q.top < r.top) {
            pushed.push_back({q.left, q.top, q.right, r.top});
            q.top = r.top;
        }
        if (r.bottom < q.bottom) {
            pushed.push_back({q.left, r.bottom, q.right, q.bottom});
            q.bottom = r.bottom;
        }
        if (q.left < r.left) {
            pushed.push_back({q.left, q.top, r.left, q.bottom});
            q.left = r.left;
        }
        if (r.right < q.right)
            pushed.push_back({r.right, q.top, q.right, q.bottom});
    }
    std::vector<Edges> result{r};
    // Reversed because each push went to the head, so the newest piece comes first. The example
    // above gives the new rectangle, then the left part, then the one above.
    result.insert(result.end(), pushed.rbegin(), pushed.rend());
    result.insert(result.end(), kept.begin(), kept.end());
    return result;
}

// Once a region holds many rectangles, AddRect finds those it meets through
// an index; the list it gives stays the one walking the whole list gives,
// rectangle for rectangle and in the same order: for small and huge
// coordinates (the index's grid grows and coarsens), long strips and areas
// wider than the index's cells (listed apart), and with the other edits of a
// region (which drop the index) in between.
TEST_P(RectListOracleTest, AddingThroughTheIndexGivesTheListOfTheWalk) {
    std::mt19937 random(GetParam());
    auto number = [&](long lo, long hi) { return std::uniform_int_distribution<long>(lo, hi)(random); };
    // Corners are drawn from minus to plus spread, and extent is the longest side of an added
    // rectangle.
    struct Shape {
        long spread, extent;
    };
    const Shape shapes[] = {{300, 40}, {2000, 120}, {1L << 40, 1L << 30}, {5000, 3000}};
    for (const Shape& shape : shapes) {
        RectList region;
        int indexed = 0;
        for (int step = 0; step < 700; ++step) {
            const long what = number(0, 39);
            if (what == 0) {
                // The corners are drawn independently, so wide areas come up as well as inverted
                // ones, which cover nothing.
                region.SubtractRect({number(-shape.spread, shape.spread), number(-shape.spread, shape.spread),
                                     number(-shape.spread, shape.spread) + shape.extent,
                                     number(-shape.spread, shape.spread) + shape.extent});
            } else if (what == 1) {
                region.Offset(static_cast<int32_t>(number(-50, 50)), static_cast<int32_t>(number(-50, 50)));
            } else if (what == 2 && step % 5 == 0) {
                region.Optimize();
            } else if (what == 3) {
                // Runs through copy construction and move assignment; the list must come back in
                // the same order, as the next addition is compared with it.
                RectList copy(region);
                region = std::move(copy);
            } else {
                const long left = number(-shape.spread, shape.spread);
                const long top = number(-shape.spread, shape.spread);
                Edges r{left, top, left + number(1, shape.extent), top + number(1, shape.extent)};
                if (what == 4) // a strip across everything
                    r = {-4 * shape.spread, top, 4 * shape.spread, top + number(1, 3)};
                const std::vector<Edges> expected = ReferenceAdd(RectsOf(region), r);
                // Asked before the addition, since what counts is whether the index was there to
                // be used for it.
                indexed += region.IsIndexed() ? 1 : 0;
                region.AddRect(r);
                ASSERT_EQ(RectsOf(region), expected) << "shape " << shape.spread << ", step " << step;
            }
        }
        // Without this the test could pass while comparing nothing but plain walks.
        EXPECT_GT(indexed, 100) << "shape " << shape.spread << ": the index was hardly used";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RectListOracleTest, ::testing::Values(1u, 2u, 3u, 17u, 2026u, 90210u));

// One has no width, one no height and one is inverted. Each lies within the held square, so
// cutting with it by mistake would split the square.
TEST(RectListTest, EmptyRectanglesAreIgnored) {
    RectList region;
    region.AddRect(0, 0, 20, 20);
    region.AddRect(5, 5, 5, 10);
    region.AddRect(5, 10, 20, 10);
    region.AddRect(10, 10, 5, 5);
    EXPECT_EQ(RectsOf(region), (std::vector<Edges>{{0, 0, 20, 20}}));
}

TEST(RectListTest, AddingAnOverlappingRectangleCutsTheHeldOnes) {
    RectList region;
    region.AddRect(0, 0, 10, 10);
    region.AddRect(5, 5, 15, 15);
    const std::vector<Edges> rects = RectsOf(region);
    ASSERT_FALSE(rects.empty());
    // The new rectangle stays whole and goes to the head, while the held one gives way.
    EXPECT_EQ(rects.front(), (Edges{5, 5, 15, 15}));
    EXPECT_FALSE(AnyTwoOverlap(region));
    Cells expected = CellsOf(Edges{0, 0, 10, 10});
    for (const auto& cell : CellsOf(Edges{5, 5, 15, 15}))
        expected.insert(cell);
    EXPECT_EQ(CellsOf(region), expected);
}

TEST(RectListTest, TouchingRectanglesDoNotOverlapAndMergeWhenOptimized) {
    struct Case {
        // Each pair comes in both orders, because the merge must not depend on which rectangle was
        // added first.
        Edges a, b, merged;
    } cases[] = {
        {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}},
        {{10, 0, 20, 10}, {0, 0, 10, 10}, {0, 0, 20, 10}},
        {{0, 0, 10, 10}, {0, 10, 10, 20}, {0, 0, 10, 20}},
        {{0, 10, 10, 20}, {0, 0, 10, 10}, {0, 0, 10, 20}},
    };
    for (const Case& c : cases) {
        // They share an edge but no cell, since right and bottom are outside.
        EXPECT_FALSE(c.a.Overlaps(c.b));
        RectList region;
        region.AddRect(c.a);
        region.AddRect(c.b);
        EXPECT_EQ(region.GetCount(), 2u);
        region.Optimize();
        EXPECT_EQ(RectsOf(region), (std::vector<Edges>{c.merged})) << Describe(region);
    }
}

TEST(RectListTest, OptimizeSplitsIntoBandsAndMergesThemBack) {
    // An L shape: a tall rectangle beside a short one splits into two bands;
    // the pieces of equal width merge vertically again.
    RectList region;
    // The line falls at 10: the tall rectangle is cut there, and its upper part joins the short
    // one to {0, 0, 20, 10}. The rest is 10 wide, not 20, so it stays separate.
    region.AddRect(0, 0, 10, 30);
    region.AddRect(10, 0, 20, 10);
    region.Optimize();
    EXPECT_EQ(RectsOf(region), (std::vector<Edges>{{0, 0, 20, 10}, {0, 10, 10, 30}})) << Describe(region);

    RectList grid;
    for (long y = 0; y < 4; ++y)
        for (long x = 0; x < 4; ++x)
            grid.AddRect(x * 5, y * 5, x * 5 + 5, y * 5 + 5);
    grid.Optimize();
    // Each row of four merges into a strip 20 wide, and the four equal strips then merge downwards
    // into one.
    EXPECT_EQ(RectsOf(grid), (std::vector<Edges>{{0, 0, 20, 20}})) << Describe(grid);
}

TEST(RectListTest, BoundsOfARegionAndOfNothing) {
    RectList region;
    // Filled with other values first, so the test sees that an empty region clears the result as
    // well as returning false.
    Edges bounds{1, 2, 3, 4};
    EXPECT_FALSE(region.GetBounds(bounds));
    EXPECT_EQ(bounds, (Edges{0, 0, 0, 0}));
    region.AddRect(5, 7, 10, 9);
    region.AddRect(-3, 8, 0, 20);
    EXPECT_TRUE(region.GetBounds(bounds));
    EXPECT_EQ(bounds, (Edges{-3, 7, 10, 20}));
}

TEST(RectListTest, IntersectsRectClampsRoundsAndNeedsAnExtent) {
    RectList region;
    region.AddRect(0, 0, 10, 10);
    region.AddRect(100, 100, 110, 110);
    // The offset is added to the rectangle before the test: {0, 0, 5, 5} moved by 98 covers 98 to
    // 103 and reaches the square at 100. Moved by 50 it falls between the two squares.
    struct Case {
        TQ::RectT<double> rect;
        TQ::PointT<double> offset;
        bool expected;
    } cases[] = {
        {{2, 2, 3, 3}, {0, 0}, true},        {{2, 2, 0, 3}, {0, 0}, false}, // no width, though inside
        {{2, 2, 3, 0}, {0, 0}, false},                                      // no height
        {{-20, -20, 21, 21}, {0, 0}, true},                                 // clamped to (0, 0, 1, 1)
        {{-20, -20, 20, 20}, {0, 0}, false},                                // clamped to nothing
        {{10, 0, 5, 5}, {0, 0}, false},                                     // only touches
        {{9.6, 0, 5, 5}, {0, 0}, false},                                    // left rounds to 10
        {{9.4, 0, 5, 5}, {0, 0}, true},                                     // left rounds to 9
        {{0, 0, 5, 5}, {98, 98}, true},                                     // moved onto the second one
        {{0, 0, 5, 5}, {50, 50}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(region.IntersectsRect(c.rect, c.offset), c.expected)
            << c.rect.x << "," << c.rect.y << "," << c.rect.width << "," << c.rect.height << " + "
            << c.offset.x << "," << c.offset.y;
    }
    EXPECT_FALSE(RectList().IntersectsRect({0, 0, 5, 5}, {0, 0}));
}

// Intersecting with an empty region removes the area; an empty argument does not mean "no limit".
TEST(RectListTest, IntersectWithNothingEmptiesTheRegion) {
    RectList region;
    region.AddRect(0, 0, 10, 10);
    region.Intersect(RectList());
    EXPECT_TRUE(region.IsEmpty());
}

TEST(RectListTest, SubtractCollectsThePartsInside) {
    RectList region;
    region.AddRect(0, 0, 10, 10);
    RectList inside;
    // The list receives what was really taken away, cut to the region: {5, 5, 10, 10} and not the
    // rectangle asked for. That leaves 100 - 25 = 75 cells.
    region.SubtractRect({5, 5, 20, 20}, &inside);
    EXPECT_EQ(RectsOf(inside), (std::vector<Edges>{{5, 5, 10, 10}}));
    EXPECT_EQ(CellsOf(region).size(), 75u);
}

TEST(RectListTest, CopiesAreIndependent) {
    RectList region;
    region.AddRect(0, 0, 10, 10);
    RectList copy(region);
    copy.Offset(5, 0);
    EXPECT_EQ(RectsOf(region), (std::vector<Edges>{{0, 0, 10, 10}}));
    EXPECT_EQ(RectsOf(copy), (std::vector<Edges>{{5, 0, 15, 10}}));
    // Here and below the region is its own argument, so the list is read while it changes. Adding
    // stops at two equal rectangles instead of following its own new nodes.
    region.AddList(region);
    EXPECT_EQ(region.GetCount(), 2u);
    region.Intersect(region);
    EXPECT_EQ(region.GetCount(), 2u);
    region.SubtractList(region);
    EXPECT_TRUE(region.IsEmpty());
}

TEST(RectListPoolTest, NodesBeyondThePoolComeFromTheHeapAndGoBackToIt) {
    // The pool is shared by the lists of this node type, so the counts are compared with these
    // values and not with zero.
    const uint32_t inUseBefore = Pool::GetInUseCount();
    const uint32_t freeBefore = Pool::GetFreeCount();
    ASSERT_GE(freeBefore, 2u);
    // Disjoint rectangles, one node each, until the pool is used up.
    RectList region;
    // The squares sit at 0, 2, 4 and so on with a gap of one, so none is cut and each takes
    // exactly one node.
    for (uint32_t i = 0; i < freeBefore; ++i)
        region.AddRect(static_cast<long>(i) * 2, 0, static_cast<long>(i) * 2 + 1, 1);
    EXPECT_EQ(Pool::GetFreeCount(), 0u);
    EXPECT_EQ(Pool::GetInUseCount(), inUseBefore + freeBefore);
    // The list hands out the edges part of its nodes, so the cast leads back to the node that
    // holds them.
    for (const Edges& r : region)
        EXPECT_TRUE(Pool::OwnsNode(static_cast<const RectList::Node*>(&r)));

    // With the pool empty this node has to come from the heap, and as the newest it sits at the
    // head.
    region.AddRect(-10, 0, -5, 1);
    ASSERT_EQ(region.GetCount(), freeBefore + 1);
    const RectList::Node* heapNode = region.GetHead();
    EXPECT_FALSE(Pool::OwnsNode(heapNode));
    EXPECT_EQ(Pool::GetFreeCount(), 0u);
    // The peak counts heap nodes as well, hence the one beyond the pool's own.
    EXPECT_GE(Pool::GetPeakInUseCount(), inUseBefore + freeBefore + 1);

    // Freeing it deletes it and leaves the ring as it was.
    region.SubtractRect({-10, 0, -5, 1});
    EXPECT_EQ(Pool::GetFreeCount(), 0u);
    EXPECT_EQ(Pool::GetInUseCount(), inUseBefore + freeBefore);
    region.Clear();
    // The region gives its pool nodes back, so both counts return to where they started.
    EXPECT_EQ(Pool::GetFreeCount(), freeBefore);
    EXPECT_EQ(Pool::GetInUseCount(), inUseBefore);
}

} // namespace
