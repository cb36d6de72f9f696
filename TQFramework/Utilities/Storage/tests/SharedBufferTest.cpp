/*
 * Checks the reference-counted byte buffers: how they are created, cloned and copied, and the rule
 * that an unshareable buffer has one holder. That rule works from both sides, since taking a
 * second pointer to such a buffer yields a copy, and a buffer that already has two holders refuses
 * the mark. Most tests start from the same five bytes and compare whole contents.
 */
#include "TQFramework/Utilities/Storage/SharedBuffer.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace TQ {
namespace {

// Takes a snapshot of the contents, so it stays as it was when the buffer is changed later.
std::vector<uint8_t> BytesOf(const LIBuffer& buffer) {
    const auto* data = reinterpret_cast<const uint8_t*>(buffer.GetBytes());
    return std::vector<uint8_t>(data, data + buffer.GetSize());
}

// The caller becomes the only holder, which the tests that mark the buffer unshareable rely on.
RCPtr<LIBuffer> FiveBytes() {
    RCPtr<LIBuffer> buffer = LStringBuffer::Create(5, 0, false);
    const uint8_t bytes[5] = {1, 2, 3, 4, 5};
    std::memcpy(buffer->GetBytes(), bytes, 5);
    return buffer;
}

TEST(SharedBufferTest, CreateGivesZeroFilledHeldBuffer) {
    RCPtr<LIBuffer> buffer = LByteBuffer::Create(7);
    EXPECT_EQ(buffer->GetRefCount(), 1);
    EXPECT_TRUE(buffer->IsShareable());
    EXPECT_EQ(BytesOf(*buffer), std::vector<uint8_t>(7, 0));
}

TEST(SharedBufferTest, CloneCopiesFromOffsetAsFarAsItFits) {
    struct Row {
        uint32_t size;
        uint32_t offset;
        std::vector<uint8_t> expected;
    };
    // The clone has the requested size, receives the source bytes from the offset on and is zero
    // after them. Size 2 at offset 4 gives {5, 0}: one byte is left to copy. Offset 9 lies past
    // the five bytes, where an unsigned 5 - 9 would wrap to a huge length, so nothing may be
    // copied.
    const Row rows[] = {
        {8, 2, {3, 4, 5, 0, 0, 0, 0, 0}},
        {8, 5, {0, 0, 0, 0, 0, 0, 0, 0}},
        {8, 9, {0, 0, 0, 0, 0, 0, 0, 0}},
        {3, 0, {1, 2, 3}},
        {2, 4, {5, 0}},
        {0, 0, {}},
    };
    const RCPtr<LIBuffer> source = FiveBytes();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "size " << row.size << " offset " << row.offset);
        RCPtr<LIBuffer> clone;
        source->Clone(clone, row.size, row.offset);
        ASSERT_TRUE(clone);
        EXPECT_EQ(BytesOf(*clone), row.expected);
        EXPECT_EQ(clone->GetRefCount(), 1);
    }
    EXPECT_EQ(BytesOf(*source), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST(SharedBufferTest, CloneKeepsTheBufferKind) {
    RCPtr<LIBuffer> file = LFileBuffer::Create(3);
    RCPtr<LIBuffer> clone;
    // The clone is made through the base class but must be a file buffer again. Its capacity of
    // 1024 for 700 bytes shows that this kind reserves more than its size.
    file->Clone(clone, 700, 0);
    EXPECT_NE(dynamic_cast<LFileBuffer*>(clone.Get()), nullptr);
    EXPECT_EQ(clone->GetSize(), 700u);
    EXPECT_EQ(clone->GetCapacity(), 1024u);
}

TEST(SharedBufferTest, CreateCopyIsShareableCopyOfAllBytes) {
    RCPtr<LIBuffer> source = FiveBytes();
    // Marks the source so that the test can tell whether the copy takes over the mark; it must
    // not.
    source->SetUnshareable(true);
    RCPtr<LRefCountedObject> copy;
    source->CreateCopy(copy);
    auto* buffer = dynamic_cast<LIBuffer*>(copy.Get());
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->IsShareable());
    EXPECT_EQ(BytesOf(*buffer), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_NE(buffer->GetBytes(), source->GetBytes());
}

TEST(SharedBufferTest, SecondHolderOfUnshareableBufferGetsPrivateCopy) {
    RCPtr<LIBuffer> writer = FiveBytes();
    writer->SetUnshareable(true);
    // Taking a second pointer to an unshareable buffer copies the bytes instead of raising the
    // count, so the writer stays the only holder and its later write of 9 does not reach the
    // reader.
    const ConstRCPtr<LIBuffer> reader(writer);
    EXPECT_NE(reader.Get(), writer.Get());
    EXPECT_EQ(writer->GetRefCount(), 1);
    writer->GetBytes()[0] = 9;
    EXPECT_EQ(reader->GetBytes()[0], 1);
}

TEST(SharedBufferTest, SharedBufferCannotBeMarkedUnshareable) {
    RCPtr<LIBuffer> first = FiveBytes();
    RCPtr<LIBuffer> second(first);
    // With two holders the mark would break the promise that nobody else sees the writes, so the
    // call throws and leaves the buffer shareable.
    EXPECT_THROW(first->SetUnshareable(true), std::runtime_error);
    EXPECT_TRUE(first->IsShareable());
}

} // namespace
} // namespace TQ
