/*
 * Packs ids and sub-addresses into one list value and reads them back entry by entry. Both writers
 * add up the size in 64 bits first, then ask PrepareArray for the whole block and fill it front to
 * back, so a size that is refused leaves the list as it was. On the way back, GetAt finds the
 * entry's record and hands it to ReadEntry, which also serves callers that walk the records
 * themselves.
 */
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"

#include "TQFramework/ObjectBase/Exception.h"

#include <vector>

namespace TQ {

namespace {

// An entry with an empty sub-address: list header, id record, bare record.
constexpr uint32_t kPlainEntrySize =
    Variant::kRecordHeaderSize + Variant::kInt32RecordSize + Variant::kRecordHeaderSize;

} // namespace

ParamDescriptors::ParamDescriptors() {
    m_tag = TagArray;
}

int32_t ParamDescriptors::SetDescriptors(const ParamDescriptor* descriptors, uint32_t n) {
    if (!descriptors)
        n = 0;
    uint64_t total = 0;
    for (uint32_t i = 0; i < n; ++i)
        total += kRecordHeaderSize + Variant::kInt32RecordSize + descriptors[i].subAddress.GetRecordSize();
    // Checked before the cast below could cut the total short. It also bounds the entry sizes
    // written in the second loop, since none of them exceeds the total.
    if (total > UINT32_MAX)
        TQ_THROW_OUT_OF_RANGE("too many parameter descriptors");
    uint8_t* out = PrepareArray(static_cast<uint32_t>(total));
    // PrepareArray may give null for zero bytes too, so null means lack of memory only when there
    // was something to write.
    if (!out)
        return total == 0 ? 0 : E_OUTOFMEMORY;
    Variant id;
    for (uint32_t i = 0; i < n; ++i) {
        const Variant& sub = descriptors[i].subAddress;
        const uint32_t subSize = sub.GetRecordSize();
        WriteRecordHeader(out, kRecordHeaderSize + Variant::kInt32RecordSize + subSize, TagArray);
        out += kRecordHeaderSize;
        id.SetInt32(descriptors[i].id);
        id.Serialize(out, Variant::kInt32RecordSize);
        out += Variant::kInt32RecordSize;
        sub.Serialize(out, subSize);
        out += subSize;
    }
    return 0;
}

// Works in two passes: the ranges are copied to blocks and their ids counted, then one fixed-size
// entry per id is written. The ranges (10, 3) and (50, 1) give the ids 10, 11, 12 and 50.
int32_t ParamDescriptors::SetFromRanges(const ParamRanges& ranges) {
    std::vector<ParamRange> blocks;
    uint64_t ids = 0;
    const uint32_t n = ranges.GetCount();
    for (uint32_t i = 0; i < n; ++i) {
        ParamRange range;
        // A range that does not read is skipped in the same way as one with no ids.
        if (ranges.GetAt(i, range) != 0 || range.count <= 0)
            continue;
        // Widened to 64 bits so that the test itself cannot overflow. A first id of INT32_MAX
        // passes with a count of 1 and is refused with 2; this keeps first + k below within range.
        if (int64_t(range.first) + range.count - 1 > INT32_MAX)
            return E_INVALIDARG;
        blocks.push_back(range);
        ids += static_cast<uint32_t>(range.count);
    }
    if (ids * kPlainEntrySize > UINT32_MAX)
        return E_INVALIDARG;
    uint8_t* out = PrepareArray(static_cast<uint32_t>(ids * kPlainEntrySize));
    if (!out)
        return ids == 0 ? 0 : E_OUTOFMEMORY;
    Variant id;
    const Variant noSubAddress{};
    for (const ParamRange& range : blocks) {
        for (int32_t k = 0; k < range.count; ++k) {
            WriteRecordHeader(out, kPlainEntrySize, TagArray);
            id.SetInt32(range.first + k);
            id.Serialize(out + kRecordHeaderSize, Variant::kInt32RecordSize);
            noSubAddress.Serialize(out + kRecordHeaderSize + Variant::kInt32RecordSize, kRecordHeaderSize);
            out += kPlainEntrySize;
        }
    }
    return 0;
}

int32_t ParamDescriptors::GetAt(uint32_t index, ParamDescriptor& out) const {
    out.id = -1;
    out.subAddress.Clear();
    PackedRecord record;
    if (!FindElement(index, record))
        return kParamIndexInvalid;
    return ReadEntry(record, out);
}

int32_t ParamDescriptors::ReadEntry(const PackedRecord& record, ParamDescriptor& out) {
    out.id = -1;
    const uint8_t* fields[2];
    uint32_t room[2];
    Variant id;
    if (!ViewFields(record.bytes, record.available, 2, fields, room) ||
        LoadElement(fields[0], room[0], id) < 0 || LoadElement(fields[1], room[1], out.subAddress) < 0) {
        // The sub-address may have been loaded before the failure, so it is emptied to keep the
        // promised (-1, empty) result.
        out.subAddress.Clear();
        return kParamEntryMalformed;
    }
    out.id = id.GetInt32();
    return 0;
}

} // namespace TQ
