/*
 * Packs ranges of ids into a list value and reads single ranges back. SetRanges serialises each
 * range into a scratch buffer and copies the finished bytes into the list in one step; GetAt finds
 * an entry, views its two fields and loads them in the order they were written, first id and then
 * count.
 */
#include "TQFramework/Utilities/Storage/ParamRanges.h"

#include "TQFramework/ObjectBase/Exception.h"

#include <algorithm>
#include <vector>

namespace TQ {

namespace {

// An entry: the list header, then the first id and the count as records.
constexpr uint32_t kEntrySize = Variant::kRecordHeaderSize + 2 * Variant::kInt32RecordSize;

} // namespace

ParamRanges::ParamRanges() {
    m_tag = TagArray;
}

int32_t ParamRanges::SetRanges(const ParamRange* ranges, uint32_t n) {
    if (!ranges || n == 0)
        return kParamIndexInvalid;
    // The product is taken in 64 bits, and the test comes before any allocation, so a refused call
    // leaves the list unchanged.
    if (uint64_t(n) * kEntrySize > UINT32_MAX)
        TQ_THROW_OUT_OF_RANGE("too many parameter ranges");
    // The records are built in a scratch value and moved in once complete.
    Variant first, count, entry;
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(n) * kEntrySize);
    for (uint32_t i = 0; i < n; ++i) {
        first.SetInt32(ranges[i].first);
        count.SetInt32(ranges[i].count);
        const Variant* fields[] = {&first, &count};
        // The order of the pointers is the order GetAt reads: the range (100, 4) becomes the entry
        // [100, 4].
        entry.SetArrayOfPointers(fields, 2);
        entry.Serialize(bytes);
    }
    uint8_t* out = PrepareArray(static_cast<uint32_t>(bytes.size()));
    if (!out)
        return E_OUTOFMEMORY;
    std::copy(bytes.begin(), bytes.end(), out);
    return 0;
}

int32_t ParamRanges::GetAt(uint32_t index, ParamRange& out) const {
    out = ParamRange{-1, 0};
    PackedRecord record;
    if (!FindElement(index, record))
        return kParamIndexInvalid;
    const uint8_t* fields[2];
    uint32_t room[2];
    if (!ViewFields(record.bytes, record.available, 2, fields, room))
        return kParamEntryMalformed;
    Variant first, length;
    if (LoadElement(fields[0], room[0], first) < 0 || LoadElement(fields[1], room[1], length) < 0)
        return kParamEntryMalformed;
    // Written only once both fields have loaded, so every earlier return leaves the (-1, 0) set at
    // the top.
    out = ParamRange{first.GetInt32(), length.GetInt32()};
    return 0;
}

} // namespace TQ
