/*
 * Checks how the buffer template turns requested sizes into allocated capacity, when it goes to
 * the heap, and how it answers bad fill ranges and refused memory. The counting allocator is
 * handed to the template as a function returning a reference, so the buffers that use it share one
 * static instance with its call count and its refuse switch. Tests therefore compare the count
 * before and after a step, and the test that turns refusal on turns it off again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TQFramework/ObjectBase/Buffer.h"

namespace {

// Counts the calls that reach the C heap, and can refuse them.
class CountingAllocator final : public TQ::IAllocator {
public:
    // A refused request returns null and is not counted; otherwise the comma expression counts
    // first and then forwards.
    void *Allocate(uint32_t size) override { return refuse ? nullptr : (++calls, heap.Allocate(size)); }
    void *AllocateZeroed(uint32_t n, uint32_t s) override { return ++calls, heap.AllocateZeroed(n, s); }
    void *Reallocate(void *block, uint32_t size) override
    {
        // Size 0 passes even while refusing, since it asks for no memory.
        if (refuse && size) return nullptr;
        ++calls;
        return heap.Reallocate(block, size);
    }
    void Free(void *block) override { ++calls, heap.Free(block); }
    int calls = 0;
    bool refuse = false;
    TQ::SystemAllocator heap;
};

CountingAllocator &CountingInstance()
{
    static CountingAllocator allocator;
    return allocator;
}

TQ::IAllocator &Counting() { return CountingInstance(); }

using PointerBuffer = TQ::BufferT<4, 0, 8, void **, &Counting>;
using RingBuffer = TQ::BufferT<1024, 1024, 8, void **, &Counting>;
using ExactBytes = TQ::BufferT<1, 0, 8, char *>;
using StringBytes = TQ::BufferT<1, 128, 8, char *>;

TEST(Buffer, PointerArrayCapacityFollowsEveryElement)
{
    PointerBuffer buffer;
    const uint32_t sizes[] = {4, 8, 12, 8, 4, 0};
    const uint32_t capacities[] = {4, 8, 12, 8, 4, 0};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        const int before = CountingInstance().calls;
        buffer.SetSize(sizes[i]);
        EXPECT_EQ(buffer.GetCapacity(), capacities[i]) << "step " << i;
        // One allocator call per step, the last step down to 0 included, which leaves no block.
        EXPECT_EQ(CountingInstance().calls, before + 1) << "step " << i;
    }
    EXPECT_EQ(buffer.GetRawData(), nullptr);
}

TEST(Buffer, RingCapacityMovesInStepsWithSlack)
{
    RingBuffer ring;
    // The expected capacity depends on the row before, not on the size alone. From 2048, size 1020
    // leaves 1028 bytes unused, more than the slack of 1024, and shrinks to 1024; size 1024 leaves
    // exactly 1024 unused and keeps 2048.
    struct Row {
        uint32_t size, capacity;
    } rows[] = {{4, 1024}, {1024, 1024}, {1028, 2048}, {1020, 1024}, {1028, 2048}, {1024, 2048},
                {0, 0}};
    for (const auto &row : rows) {
        ring.SetSize(row.size);
        EXPECT_EQ(ring.GetCapacity(), row.capacity) << "size " << row.size;
    }
    ring.SetSize(1024);
    ring.SetSize(0);
    EXPECT_EQ(ring.GetCapacity(), 1024u) << "a 1024-byte block is kept at size 0";
}

TEST(Buffer, AllocateOfTheSameRoundedSizeKeepsTheBytes)
{
    PointerBuffer buffer;
    // 7 rounds up to 8, so the later request for 8 finds its size already there and must not
    // replace the block.
    buffer.Allocate(7);
    void *block = buffer.GetRawData();
    static_cast<char *>(block)[0] = 42;
    buffer.Allocate(8);
    EXPECT_EQ(buffer.GetRawData(), block);
    EXPECT_EQ(static_cast<char *>(buffer.GetRawData())[0], 42);
    EXPECT_EQ(buffer.Allocate(0), 0u);
    EXPECT_EQ(buffer.GetCapacity(), 0u);
}

TEST(Buffer, ReserveLastsOnlyWithinTheSlack)
{
    // Both buffers reserve 10 bytes at size 0. A slack of 0 cannot hold 10 unused bytes, a slack
    // of 128 can.
    ExactBytes exact(0, 10);
    EXPECT_EQ(exact.GetCapacity(), 0u);
    StringBytes slack(0, 10);
    EXPECT_EQ(slack.GetCapacity(), 10u);
    EXPECT_EQ(slack.GetSize(), 0u);
}

TEST(Buffer, FillRejectsRangesPastTheEnd)
{
    ExactBytes buffer(5);
    // Starting at 5, the size itself, is an empty range and succeeds; 6 is past the end, and so is
    // 3 + 3.
    EXPECT_EQ(buffer.Fill(0xAB, 5, TQ::IBuffer::kToEnd), S_OK);
    EXPECT_EQ(buffer.Fill(0xAB, 6, TQ::IBuffer::kToEnd), E_INVALIDARG);
    EXPECT_EQ(buffer.Fill(0xAB, 3, 3), E_INVALIDARG);
    // The low byte alone is stored: 0x1AB writes 0xAB to bytes 1 to 3.
    EXPECT_EQ(buffer.Fill(0x1AB, 1, 3), S_OK);
    const std::vector<unsigned char> bytes(buffer.GetData(), buffer.GetData() + 5);
    EXPECT_EQ(bytes[0] != 0xAB && bytes[1] == 0xAB && bytes[3] == 0xAB && bytes[4] != 0xAB, true);
}

TEST(Buffer, Fill16WritesWholeUnitsOnly)
{
    ExactBytes buffer(5);
    buffer.Fill(0, 0, TQ::IBuffer::kToEnd);
    // Five bytes hold two 16-bit units; the odd fifth byte keeps the 0 from the fill before.
    EXPECT_EQ(buffer.Fill16(0xBEEF, 0, TQ::IBuffer::kToEnd), S_OK);
    uint16_t units[2];
    std::memcpy(units, buffer.GetData(), 4);
    EXPECT_EQ(units[0], 0xBEEF);
    EXPECT_EQ(units[1], 0xBEEF);
    EXPECT_EQ(buffer.GetData()[4], 0);
    EXPECT_EQ(buffer.Fill16(1, 2, 2), E_INVALIDARG);
}

TEST(Buffer, FailedAllocationThrowsAndLeavesTheBufferAsItWas)
{
    PointerBuffer buffer;
    buffer.SetSize(8);
    void *block = buffer.GetRawData();
    CountingInstance().refuse = true;
    EXPECT_THROW(buffer.SetSize(400), std::bad_alloc);
    EXPECT_THROW(buffer.Allocate(400), std::bad_alloc);
    // The switch lives in the shared instance, so left on it would also refuse the buffers of
    // later tests.
    CountingInstance().refuse = false;
    EXPECT_EQ(buffer.GetSize(), 8u);
    EXPECT_EQ(buffer.GetCapacity(), 8u);
    EXPECT_EQ(buffer.GetRawData(), block);
}

} // namespace
