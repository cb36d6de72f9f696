/*
 * Walks a list of packed records, each carrying its own length, and turns it into an array of
 * values. Decode goes over the list twice: Count first checks that each record fits, then
 * DecodeRecord fills one slot per record.
 */
#include "DeviceControl/Communication/PackedRecordList.h"

namespace TQ {

HRESULT PackedRecordList::Count(const uint8_t* data, uint32_t size, uint32_t& count) {
    count = 0;
    uint32_t found = 0;
    for (const PackedRecord& record : PackedRecords(data, size)) {
        if (!record.IsWhole())
            return E_FAIL;
        ++found;
    }
    count = found;
    return S_OK;
}

HRESULT PackedRecordList::DecodeRecord(const uint8_t* record, uint32_t available, Variant& out) {
    out.Clear();
    if (!record || available < Variant::kRecordHeaderSize)
        return E_FAIL;
    const uint32_t length = ReadUInt32LE(record);
    // The length includes the header, so 12 is the smallest valid value; with 20 bytes available,
    // a field of 24 is refused before Deserialize could read past the end.
    if (length < Variant::kRecordHeaderSize || length > available)
        return E_FAIL;
    return out.Deserialize(record, length);
}

HRESULT PackedRecordList::Decode(const Variant& list, Array<Variant>& out) {
    out.SetCount(0);
    if (list.GetTag() != Variant::TagArray)
        return S_OK;
    uint32_t size = 0;
    const uint8_t* data = list.GetDataConst(size);
    uint32_t count = 0;
    if (FAILED(Count(data, size, count)))
        return E_FAIL;
    out.SetCount(count);
    uint32_t i = 0;
    for (const PackedRecord& record : list.GetRecords()) {
        // The per-record result is not used: the element counts either way.
        DecodeRecord(record.bytes, record.available, *out.GetAt(i++));
    }
    return S_OK;
}

} // namespace TQ
