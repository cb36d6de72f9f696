/*
 * Pins down the behaviour of the array containers: results at range edges, growth and shrinking,
 * zeroing of new elements, stepping and iteration. Tests of shared behaviour loop over a table
 * whose rows each build a fresh container, and the row's flags pick the expected answer where the
 * containers differ; the other tests use one concrete type. Within a test each check starts from
 * the contents and out values the previous ones left, so the steps cannot be reordered freely.
 */
#include "TQFramework/Utilities/Storage/Array.h"

#include "TQFramework/Utilities/Storage/ArrayBuffer.h"
#include "TQFramework/Utilities/Storage/SimpleFixedArray.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace TQ {
namespace {

using SignedBytes = IArray<signed char>;

// Widens to int so that a mismatch prints numbers rather than characters, and reads through the
// range loop, which puts the container's iteration under test too.
std::vector<int> Contents(const IIterable<signed char>& array) {
    std::vector<int> out;
    for (signed char value : array)
        out.push_back(value);
    return out;
}

// Existing contents are dropped first, so a test can refill the same array. Values must fit a
// signed char.
void Fill(SignedBytes& array, std::initializer_list<int> values) {
    array.SetCount(0);
    for (int v : values)
        array.Add(static_cast<signed char>(v));
}

// The three value containers behind one interface differ in how they answer
// range errors at the end of the array; the rest of their contract is shared.
struct ContainerRow {
    const char* name;
    // A factory rather than an instance: every test gets an empty container and the constant table
    // stays untouched.
    std::function<std::unique_ptr<SignedBytes>()> make;
    bool insertReturnsCount; // InsertAt(count, v) gives count + 1, not the index
    // Concerns an empty range that starts at the count: E_INVALIDARG if set, otherwise the
    // unchanged count.
    bool removeRangeAtEndFails;
    // Applies to RemoveItem past the end and to RemoveLast on an empty array.
    bool removeItemThrows; // else E_INVALIDARG
};

// Tests that loop over these rows must stay within 8 elements, the capacity of the
// SimpleFixedArray row.
const ContainerRow kContainers[] = {
    {"Array", [] { return std::make_unique<Array<signed char>>(); }, false, true, true},
    {"ArrayBuffer", [] { return std::make_unique<ArrayBuffer<signed char>>(); }, true, false, false},
    {"SimpleFixedArray", [] { return std::make_unique<SimpleFixedArray<signed char, 8>>(); }, true, false,
     false},
};

TEST(ArrayTest, RangeEdgesAtTheEndPerContainer) {
    for (const auto& row : kContainers) {
        SCOPED_TRACE(row.name);
        auto array = row.make();
        Fill(*array, {1, 2, 3});

        EXPECT_EQ(array->InsertAt(3, 4), row.insertReturnsCount ? 4 : 3);
        EXPECT_EQ(Contents(*array), (std::vector<int>{1, 2, 3, 4}));
        // Index 4 would still append to the four elements; 5 would leave a gap and is refused.
        EXPECT_EQ(array->InsertAt(5, 9), E_INVALIDARG);
        EXPECT_EQ(array->GetCount(), 4u);

        EXPECT_EQ(array->RemoveRange(4, 0), row.removeRangeAtEndFails ? E_INVALIDARG : 4);
        // 3 + 2 reaches past the count of 4, and the range is refused whole instead of being cut
        // to the one element that exists.
        EXPECT_EQ(array->RemoveRange(3, 2), E_INVALIDARG);
        EXPECT_EQ(array->GetCount(), 4u);

        // A marker value: a failed removal must leave the output as it was.
        signed char out = 77;
        if (row.removeItemThrows) {
            // Caught by hand because the message is checked as well, and because the exception
            // must be both a std::out_of_range and an ExceptionBase.
            try {
                array->RemoveItem(4, out);
                ADD_FAILURE() << "no throw";
            } catch (const std::out_of_range& e) {
                EXPECT_STREQ(e.what(), "invalid vector subscript");
                EXPECT_NE(dynamic_cast<const ExceptionBase*>(&e), nullptr);
            }
        } else {
            EXPECT_EQ(array->RemoveItem(4, out), E_INVALIDARG);
        }
        EXPECT_EQ(out, 77);
        EXPECT_EQ(array->GetCount(), 4u);

        // A successful removal returns the remaining count, not the index.
        EXPECT_EQ(array->RemoveItem(1, out), 3);
        EXPECT_EQ(out, 2);
        EXPECT_EQ(Contents(*array), (std::vector<int>{1, 3, 4}));

        array->SetCount(0);
        if (row.removeItemThrows)
            EXPECT_THROW(array->RemoveLast(out), std::out_of_range);
        else
            EXPECT_EQ(array->RemoveLast(out), E_INVALIDARG);
        // Still the 2 from the removal above, since the failed RemoveLast wrote nothing.
        EXPECT_EQ(out, 2);
        EXPECT_EQ(array->GetCount(), 0u);
    }
}

TEST(ArrayTest, SharedBehaviourOfEveryContainer) {
    for (const auto& row : kContainers) {
        SCOPED_TRACE(row.name);
        auto array = row.make();
        Fill(*array, {5, 6, 7});

        // Only success is asked for here; E_INVALIDARG is negative as a signed result.
        EXPECT_GE(array->InsertEmpty(1, 2), 0);
        EXPECT_EQ(Contents(*array), (std::vector<int>{5, 0, 0, 6, 7}));
        EXPECT_EQ(array->RemoveRange(1, 2), 3);
        EXPECT_EQ(array->Swap(0, 2), S_OK);
        EXPECT_EQ(Contents(*array), (std::vector<int>{7, 6, 5}));
        EXPECT_EQ(array->Swap(0, 3), E_INVALIDARG);
        EXPECT_EQ(array->IndexOf(5), 2);
        EXPECT_EQ(array->IndexOf(9), -1);

        // Appending an array to itself doubles it.
        EXPECT_EQ(array->Append(*array), 6);
        EXPECT_EQ(Contents(*array), (std::vector<int>{7, 6, 5, 7, 6, 5}));
        // Assigning an array to itself must not clear the source before it is read.
        EXPECT_EQ(array->Assign(*array), 6);
        EXPECT_EQ(array->GetCount(), 6u);

        EXPECT_EQ(array->RemoveAll(), S_OK);
        EXPECT_EQ(array->GetCount(), 0u);
        EXPECT_EQ(array->GetFirst(), nullptr);
        EXPECT_EQ(array->Begin(), array->End());
    }
}

// The source is an Array for every row, so the other containers also copy from a foreign type.
// Append returns the new count: 1 + 2 gives 3, then 5.
TEST(ArrayTest, AppendCopiesInOrderAndEmptySourceChangesNothing) {
    Array<signed char> source;
    Fill(source, {1, 2});
    for (const auto& row : kContainers) {
        SCOPED_TRACE(row.name);
        auto array = row.make();
        Fill(*array, {9});
        EXPECT_EQ(array->Append(source), 3);
        EXPECT_EQ(array->AppendContiguous(source), 5);
        EXPECT_EQ(Contents(*array), (std::vector<int>{9, 1, 2, 1, 2}));
        Array<signed char> empty;
        EXPECT_EQ(array->Append(empty), 5);
        EXPECT_EQ(array->Assign(source), 2);
        EXPECT_EQ(Contents(*array), (std::vector<int>{1, 2}));
    }
}

TEST(ArrayTest, StepIsHeldBetweenBeforeFirstAndEnd) {
    ArrayBuffer<int> array;
    for (int v : {10, 20, 30})
        array.Add(v);
    const int* first = array.GetFirst();
    // Steps that overshoot stop at the sentinel positions: five past the last element gives the
    // end, three before the first gives before-first. The end itself is a valid start for stepping
    // back.
    struct Row {
        const int* from;
        int32_t delta;
        const int* expected;
    } rows[] = {
        {array.GetLast(), 1, array.GetEnd()}, {array.GetLast(), 5, array.GetEnd()},
        {first, -3, array.GetBeforeFirst()},  {first, -1, array.GetBeforeFirst()},
        {first, 2, array.GetLast()},          {array.GetEnd(), -1, array.GetLast()},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
        EXPECT_EQ(array.Step(rows[i].from, rows[i].delta), rows[i].expected) << "row " << i;

    std::vector<int> backwards;
    for (auto it = array.RBegin(); it != array.REnd(); ++it)
        backwards.push_back(*it);
    EXPECT_EQ(backwards, (std::vector<int>{30, 20, 10}));

    // Without elements the first and before-first positions are null, and stepping from null stays
    // null.
    ArrayBuffer<int> empty;
    EXPECT_EQ(empty.GetFirst(), nullptr);
    EXPECT_EQ(empty.GetBeforeFirst(), nullptr);
    EXPECT_EQ(empty.Step(nullptr, 1), nullptr);
    EXPECT_EQ(empty.RBegin(), empty.REnd());
}

TEST(ArrayTest, ArrayBufferStartsZeroedAndNewElementsAreZero) {
    ArrayBuffer<uint32_t, 4, 1600> array(3, 10);
    EXPECT_EQ(array.GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(*array.GetAt(i), 0u);
    *array.GetAt(2) = 0xFFFFFFFF;
    // Cuts off the element holding 0xFFFFFFFF and grows back over its slot, which must read 0 and
    // not the old value.
    array.SetCount(1);
    array.SetCount(4);
    EXPECT_EQ(*array.GetAt(2), 0u);
    // The reserve stays within the slack; growth goes in steps of 4 elements.
    EXPECT_EQ(array.GetCapacityCount(), 10u);
    // 11 exceeds the reserve of 10 and is rounded up to the next multiple of 4, giving 12.
    array.SetCount(11);
    EXPECT_EQ(array.GetCapacityCount(), 12u);
}

// The inline store holds 4 elements. GetCapacityCount reports 0 while it is in use, so the fifth
// element shows up as a heap capacity of 5, and shrinking to 4 or fewer moves the contents back.
TEST(ArrayTest, ArrayBufferMMovesBetweenInlineStoreAndHeap) {
    ArrayBufferM<signed char, 4> array;
    for (int v : {1, 2, 3, 4})
        array.Add(static_cast<signed char>(v));
    EXPECT_TRUE(array.IsInline());
    EXPECT_EQ(array.GetCapacityCount(), 0u);

    array.Add(5);
    EXPECT_FALSE(array.IsInline());
    EXPECT_EQ(array.GetCapacityCount(), 5u);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 4, 5}));

    EXPECT_EQ(array.SetCount(3), 3);
    EXPECT_TRUE(array.IsInline());
    EXPECT_EQ(array.GetCapacityCount(), 0u);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3}));

    // Growing inline and into the heap both zero the new elements.
    array.SetCount(4);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 0}));
    *array.GetAt(3) = 9;
    // Drops the 9 at index 3, then grows past the inline store in one step; neither the move nor
    // the growth may bring it back.
    array.SetCount(2);
    array.SetCount(6);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 0, 0, 0, 0}));

    EXPECT_EQ(array.InsertAt(0, 7), 7);
    EXPECT_EQ(Contents(array), (std::vector<int>{7, 1, 2, 0, 0, 0, 0}));
    // Removes 1, 2, 0, 0, 0 from the seven elements; the two left fit inline again.
    EXPECT_EQ(array.RemoveRange(1, 5), 2);
    EXPECT_TRUE(array.IsInline());
    EXPECT_EQ(Contents(array), (std::vector<int>{7, 0}));
    EXPECT_EQ(array.RemoveAll(), S_OK);
    EXPECT_EQ(array.GetCount(), 0u);
}

TEST(ArrayTest, SimpleFixedArrayCutsSetCountAndRefusesOverfullInsert) {
    SimpleFixedArray<signed char, 8> message;
    EXPECT_EQ(message.GetMaxCount(), 8u);
    Fill(message, {1, 2, 3, 4, 5, 6});
    // 6 + 3 would need 9 places, so nothing is inserted. SetCount below behaves differently: 12 is
    // cut to the capacity and 8 is returned.
    EXPECT_EQ(message.InsertEmpty(2, 3), E_INVALIDARG);
    EXPECT_EQ(message.GetCount(), 6u);
    EXPECT_EQ(message.SetCount(12), 8);
    EXPECT_EQ(message.InsertAt(0, 1), E_INVALIDARG);
}

TEST(ArrayTest, SimpleFixedArrayNeverRevealsOldBytes) {
    SimpleFixedArray<signed char, 8> message;
    // Fills the whole store with nonzero bytes, so any slot not cleared when the count grows again
    // would show.
    Fill(message, {0x70, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x77});
    message.SetCount(2);
    EXPECT_EQ(message.SetCount(5), 5);
    EXPECT_EQ(Contents(message), (std::vector<int>{0x70, 0x71, 0, 0, 0}));

    Fill(message, {1, 2, 3});
    // The gap opens over slots that held 2 and 3; these move to the end and the gap must read 0.
    EXPECT_EQ(message.InsertEmpty(1, 2), 5);
    EXPECT_EQ(Contents(message), (std::vector<int>{1, 0, 0, 2, 3}));
}

// Elements with constructors and owned memory: an empty insert yields default strings, and a
// copied array is independent, so removing from the copy leaves all four names here.
TEST(ArrayTest, ArrayHoldsClassValuesAndChecksItsIndex) {
    Array<std::string> names;
    names.Add("a");
    names.Add("c");
    EXPECT_EQ(names.InsertAt(1, "b"), 1);
    EXPECT_EQ(names.InsertEmpty(0, 1), 4);
    EXPECT_EQ(*names.GetAt(0), "");
    EXPECT_EQ(*names.GetAt(2), "b");
    EXPECT_THROW(names.GetAt(4), std::out_of_range);
    Array<std::string> copy(names);
    std::string out;
    EXPECT_EQ(copy.RemoveLast(out), 3);
    EXPECT_EQ(out, "c");
    EXPECT_EQ(names.GetCount(), 4u);
    EXPECT_EQ(names.RemoveRange(0, 0), 4);
    // For an empty array, start 0 already equals the count, so the same call that returned 4 above
    // now fails.
    Array<std::string> empty;
    EXPECT_EQ(empty.RemoveRange(0, 0), E_INVALIDARG);
}

} // namespace
} // namespace TQ
