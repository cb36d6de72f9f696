// Ranges of consecutive parameter ids packed into one tagged value, so that a
// block of parameters can be named across module and library boundaries. A
// value: owned by one thread at a time.
#pragma once

#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>

namespace TQ {

// Results of the parameter lists' readers.
inline constexpr int32_t kParamIndexInvalid = -4;   // not a list, empty, or index past the end
inline constexpr int32_t kParamEntryMalformed = -7; // the entry is not a well-formed entry

struct ParamRange {
    int32_t first = 0; // first parameter id
    int32_t count = 0; // number of ids
};

// A packed list whose entries are two-record lists: first id, count (both
// signed 32-bit values).
class ParamRanges : public Variant {
public:
    // An empty list.
    ParamRanges();
    // A list received as a tagged value.
    explicit ParamRanges(const Variant& list) : Variant(list) {}

    // Number of entries (0 when this is not a list).
    uint32_t GetCount() const { return GetArrayCount(); }
    // kParamIndexInvalid when ranges is null or n is 0 (the list unchanged),
    // else 0 with one entry per range, in order.
    int32_t SetRanges(const ParamRange* ranges, uint32_t n);
    // 0 with the range of entry index. Otherwise out is (-1, 0) and the result
    // kParamIndexInvalid (no such entry) or kParamEntryMalformed.
    int32_t GetAt(uint32_t index, ParamRange& out) const;
};

} // namespace TQ
