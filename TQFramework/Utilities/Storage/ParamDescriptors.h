// Parameter descriptors (an id and a sub-address) and the packed list of them
// that names a set of parameters across module and library boundaries.
// Values: owned by one thread at a time.
#pragma once

#include "TQFramework/Utilities/Storage/ParamRanges.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>

namespace TQ {

// Names one parameter: its id and, for a parameter whose value holds several
// entries, the entry's sub-address (empty for a plain parameter).
struct ParamDescriptor {
    int32_t id = 0;
    Variant subAddress;

    ParamDescriptor() = default;
    explicit ParamDescriptor(int32_t parameterId) : id(parameterId) {}
    ParamDescriptor(int32_t parameterId, const Variant& sub) : id(parameterId), subAddress(sub) {}

    bool operator==(const ParamDescriptor& other) const {
        return id == other.id && subAddress == other.subAddress;
    }
};

// A packed list whose entries are two-record lists: the id (a signed 32-bit
// value) and the sub-address.
class ParamDescriptors : public Variant {
public:
    // An empty list.
    ParamDescriptors();
    // A list received as a tagged value.
    explicit ParamDescriptors(const Variant& list) : Variant(list) {}

    // Number of entries (0 when this is not a list).
    uint32_t GetCount() const { return GetArrayCount(); }
    // One entry per descriptor, in order. Returns 0.
    int32_t SetDescriptors(const ParamDescriptor* descriptors, uint32_t n);
    // One entry per id of every range, ranges in order and ids ascending, each
    // with an empty sub-address; ranges without ids add nothing. Returns 0, or
    // E_INVALIDARG (the list unchanged) when the ids would pass the largest
    // id or not fit one list.
    int32_t SetFromRanges(const ParamRanges& ranges);
    // 0 with the descriptor of entry index. Otherwise out is (-1, empty) and
    // the result kParamIndexInvalid (no such entry) or kParamEntryMalformed.
    int32_t GetAt(uint32_t index, ParamDescriptor& out) const;
    // Reads one entry record of such a list (see GetRecords): the results of GetAt.
    static int32_t ReadEntry(const PackedRecord& record, ParamDescriptor& out);
};

} // namespace TQ
