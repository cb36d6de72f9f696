// Algorithms over the framework's arrays that the containers do not offer
// themselves. Stateless; each call works on the caller's array, on the
// caller's thread.
#pragma once

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Storage/IArray.h"

#include <algorithm>
#include <cstdint>

namespace TQ::ArrayUtils {

// Sorts the first count elements of array in place with the strict weak
// order less (not stable). A count below 2 does nothing; a count above the
// array's element count throws out_of_range and leaves the array as it was.
// A is any framework array (IArray or a pointer array); less compares its
// elements.
template <class A, class Less>
void Sort(A& array, uint32_t count, Less less) {
    if (count < 2)
        return;
    if (count > array.GetCount())
        TQ_THROW_AT(std::out_of_range, "", "TQ::ArrayUtils::Sort");
    auto* first = array.GetData();
    std::sort(first, first + count, less);
}

} // namespace TQ::ArrayUtils
