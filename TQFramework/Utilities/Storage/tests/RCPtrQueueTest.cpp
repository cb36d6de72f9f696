/*
 * Exercises a queue of reference-counted pointers kept in a growing ring. Items carry a producer
 * and a sequence number, so the order in which they leave can be compared with the order in which
 * they went in. The tests pin down the read, write and slot numbers around the point where the
 * ring is full, who holds a reference at each step, and what a failed dequeue leaves behind. The
 * last test runs several producers against one consumer under a shared mutex.
 */
#include "TQFramework/Utilities/Storage/RCPtrQueue.h"

#include "TQFramework/ObjectBase/Mutex.h"

#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace StorageTest {

// A queued item: which producer made it and its place in that producer's run.
class Item : public virtual TQ::LRefCountedObject {
public:
    Item(int producer, int sequence) : producer(producer), sequence(sequence) {}
    const int producer;
    const int sequence;
};

} // namespace StorageTest

namespace TQ {
namespace {

using StorageTest::Item;
using Queue = RCPtrQueue<Item, 256, Mutex>;

// The argument order is the reverse of Item's constructor: sequence comes first here, because most
// tests use a single producer and leave it at 0.
RCPtr<Item> MakeItem(int sequence, int producer = 0) {
    return RCPtr<Item>(new Item(producer, sequence));
}

// Empties the queue as a side effect. The pointer returned by Dequeue is a temporary that lives to
// the end of the statement, so the sequence is read before the item can be released.
std::vector<int> Drain(Queue& queue) {
    std::vector<int> out;
    while (queue.GetCount())
        out.push_back(queue.Dequeue()->sequence);
    return out;
}

// The upper bound is excluded: Sequence(0, 256) holds 0 to 255.
std::vector<int> Sequence(int from, int to) {
    std::vector<int> out;
    for (int i = from; i < to; ++i)
        out.push_back(i);
    return out;
}

TEST(RCPtrQueueTest, HoldsOneLessThanItsSlotsWithoutGrowing) {
    // The queue is given the address of the lock, so the lock is declared first and is therefore
    // destroyed after the queue.
    Mutex lock;
    Queue queue(&lock);
    EXPECT_EQ(queue.GetSlotCount(), 256u);
    for (int i = 0; i < 255; ++i)
        queue.Enqueue(MakeItem(i));
    EXPECT_EQ(queue.GetSlotCount(), 256u);
    EXPECT_EQ(queue.GetCount(), 255u);
    EXPECT_EQ(queue.GetReadIndex(), 0u);
    EXPECT_EQ(queue.GetWriteIndex(), 255u);

    // The 256th item takes the last free slot, which would make the write index equal to the read
    // index and a full ring look empty. One slot is added instead: items fill slots 1 to 256, slot
    // 0 is free, and the count is (0 - 1) modulo 257 = 256.
    queue.Enqueue(MakeItem(255));
    EXPECT_EQ(queue.GetSlotCount(), 257u);
    EXPECT_EQ(queue.GetReadIndex(), 1u);
    EXPECT_EQ(queue.GetWriteIndex(), 0u);
    EXPECT_EQ(queue.GetCount(), 256u);
    EXPECT_EQ(Drain(queue), Sequence(0, 256));
}

TEST(RCPtrQueueTest, WrappedFullRingGrowsBehindTheFreeSlot) {
    Queue queue;
    // Move both indices to 10, then fill: read 10, write 9.
    for (int i = 0; i < 10; ++i)
        queue.Enqueue(MakeItem(-1));
    for (int i = 0; i < 10; ++i)
        queue.Dequeue();
    for (int i = 0; i < 255; ++i)
        queue.Enqueue(MakeItem(i));
    EXPECT_EQ(queue.GetReadIndex(), 10u);
    EXPECT_EQ(queue.GetWriteIndex(), 9u);

    // Here the items wrap round the end of the storage. After growth they fill slots 11 to 256 and
    // then 0 to 9, which is 246 + 10 = 256 items, with slot 10 free between the newest and the
    // oldest.
    queue.Enqueue(MakeItem(255));
    EXPECT_EQ(queue.GetSlotCount(), 257u);
    EXPECT_EQ(queue.GetReadIndex(), 11u);
    EXPECT_EQ(queue.GetWriteIndex(), 10u);
    for (int i = 256; i < 300; ++i)
        queue.Enqueue(MakeItem(i));
    EXPECT_EQ(Drain(queue), Sequence(0, 300));
}

TEST(RCPtrQueueTest, DequeueMovesTheQueuesReference) {
    Queue queue;
    RCPtr<Item> item = MakeItem(1);
    queue.Enqueue(item);
    EXPECT_EQ(item->GetRefCount(), 2);
    RCPtr<Item> taken = queue.Dequeue();
    EXPECT_EQ(taken.Get(), item.Get());
    // The local pointer and the taken one make 2. A reference left behind in the slot would make
    // it 3 and keep the item alive after its consumer had dropped it.
    EXPECT_EQ(item->GetRefCount(), 2);
    taken = nullptr;
    EXPECT_EQ(item->GetRefCount(), 1);

    // Items still queued are released with the queue.
    {
        Queue other;
        other.Enqueue(item);
        other.Enqueue(item);
        EXPECT_EQ(item->GetRefCount(), 3);
    }
    EXPECT_EQ(item->GetRefCount(), 1);
}

TEST(RCPtrQueueTest, DequeueOnEmptyThrowsAndChangesNothing) {
    Mutex lock;
    Queue queue(&lock);
    queue.Enqueue(MakeItem(0));
    queue.Dequeue();
    try {
        queue.Dequeue();
        ADD_FAILURE() << "no throw";
    } catch (const std::runtime_error& e) {
        const std::string text = e.what();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The class names, including the word "class", are part of the expected text.
        EXPECT_EQ(
            text.rfind(
                "Runtime Error : TQ::RCPtrQueue<class StorageTest::Item,256,class TQ::Mutex>::Dequeue : ", 0),
            0u)
            << text;
    }
    // One enqueue and one dequeue left both indices at 1. Had the failed call moved the read index
    // to 2, the count would wrap to (1 - 2) modulo 256 = 255 items that do not exist.
    EXPECT_EQ(queue.GetReadIndex(), 1u);
    EXPECT_EQ(queue.GetWriteIndex(), 1u);
    // The lock was left: another thread can still use the queue.
    std::thread([&] { queue.Enqueue(MakeItem(7)); }).join();
    EXPECT_EQ(Drain(queue), std::vector<int>{7});
}

TEST(RCPtrQueueTest, SeveralProducersKeepTheirOwnOrder) {
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 2000;
    Mutex lock;
    Queue queue(&lock);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        // The producer number is captured by value because the loop changes it while earlier
        // threads are already running.
        producers.emplace_back([&queue, p] {
            for (int i = 0; i < kPerProducer; ++i)
                queue.Enqueue(MakeItem(i, p));
        });
    }
    // Holds, for each producer, the sequence number that must come next. Items of different
    // producers may interleave freely; only the order within one producer is checked.
    std::vector<int> next(kProducers, 0);
    int received = 0;
    // The consumer runs while the producers fill the ring past its first size.
    while (received < kProducers * kPerProducer) {
        // Checking the count and dequeuing are two separate steps. That works because this thread
        // is the only consumer, so a count above zero cannot fall back to zero in between.
        if (!queue.GetCount()) {
            std::this_thread::yield();
            continue;
        }
        RCPtr<Item> item = queue.Dequeue();
        if (item->sequence != next[item->producer]) {
            ADD_FAILURE() << "producer " << item->producer << " item " << item->sequence
                          << " came out of order";
            // Leaves only the loop, so that the producers are still joined below; destroying a
            // joinable std::thread would end the program.
            break;
        }
        ++next[item->producer];
        ++received;
    }
    for (auto& t : producers)
        t.join();
    EXPECT_EQ(queue.GetCount(), 0u);
}

} // namespace
} // namespace TQ
