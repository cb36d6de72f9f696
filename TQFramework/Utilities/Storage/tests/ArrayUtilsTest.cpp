/*
 * Exercises ArrayUtils::Sort on plain integers and on counted pointers: it orders a leading part
 * of the array by a caller's less-than function, rejects a count beyond the array, and must
 * preserve the elements it moves.
 */
#include "TQFramework/Utilities/Storage/ArrayUtils.h"

#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

std::vector<int> Contents(const Array<int>& array) {
    return std::vector<int>(array.GetDataConst(), array.GetDataConst() + array.GetCount());
}

Array<int> Make(std::initializer_list<int> values) {
    Array<int> array;
    for (int v : values)
        array.Add(v);
    return array;
}

const auto kAscending = [](int a, int b) { return a < b; };

// The first four, 5 3 9 1, become 1 3 5 9. The trailing 0 shows the limit: a sort of the whole
// array would bring it to the front.
TEST(ArrayUtilsSort, SortsOnlyTheFirstCountElements) {
    Array<int> array = Make({5, 3, 9, 1, 0});
    ArrayUtils::Sort(array, 4, kAscending);
    EXPECT_EQ(Contents(array), (std::vector<int>{1, 3, 5, 9, 0}));
}

TEST(ArrayUtilsSort, CountsBelowTwoChangeNothingEvenOnAnEmptyArray) {
    Array<int> empty;
    ArrayUtils::Sort(empty, 0, kAscending);
    // A count of 1 exceeds this empty array, yet nothing is thrown: counts below two are exempt
    // from the range error.
    ArrayUtils::Sort(empty, 1, kAscending);
    EXPECT_EQ(empty.GetCount(), 0u);

    Array<int> array = Make({2, 1});
    ArrayUtils::Sort(array, 1, kAscending);
    EXPECT_EQ(Contents(array), (std::vector<int>{2, 1}));
}

TEST(ArrayUtilsSort, ACountPastTheEndThrowsAndLeavesTheArray) {
    Array<int> array = Make({3, 2, 1});
    try {
        ArrayUtils::Sort(array, 4, kAscending);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        // rfind with position 0 matches only at the start, so this checks the message's prefix and
        // leaves the rest open.
        EXPECT_EQ(std::string(e.what()).rfind("Out of Range : TQ::ArrayUtils::Sort : ", 0), 0u) << e.what();
    }
    EXPECT_EQ(Contents(array), (std::vector<int>{3, 2, 1}));
}

// Sorting an array of counted pointers moves references around; none may be
// lost or added.
TEST(ArrayUtilsSort, SortingCountedPointersKeepsEveryReference) {
    class Item : public virtual LRefCountedObject {
    public:
        explicit Item(int key) : key(key) {}
        int key;
    };
    // Holds a second reference to each item, which keeps the items alive and their counts readable
    // whatever the sort does to the array.
    std::vector<RCPtr<Item>> items;
    RCPtrArray<Item> array;
    for (int key : {4, 1, 3, 2, 5, 0}) {
        items.push_back(RCPtr<Item>(new Item(key)));
        array.Add(items.back());
    }
    ArrayUtils::Sort(array, array.GetCount(),
                     [](const RCPtr<Item>& a, const RCPtr<Item>& b) { return a->key < b->key; });
    // The keys are 0 to 5 without gaps, so in sorted order each key equals its index.
    for (uint32_t i = 0; i < array.GetCount(); ++i)
        EXPECT_EQ(array.GetAt(i)->Get()->key, static_cast<int>(i));
    // One reference from the vector and one from the array; the loop binds by reference so as not
    // to add a third.
    for (const RCPtr<Item>& item : items)
        EXPECT_EQ(item->GetRefCount(), 2);
}

} // namespace
} // namespace TQ
