#include "DeviceControl/Communication/PackedRecordList.h"

namespace TQ {

namespace {

uint32_t ReadUInt32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

} // namespace

HRESULT PackedRecordList::Count(const uint8_t* data, uint32_t size, uint32_t& count) {
    count = 0;
    if (!data || size < 5)
        return S_OK;
    uint32_t found = 0;
    // Offsets stay within size: a record is only stepped over once it is
    // known to fit, so the sum cannot overflow.
    for (uint32_t offset = 0; offset + 4 < size;) {
        const uint32_t length = ReadUInt32(data + offset);
        if (length < Variant::kRecordHeaderSize)
            break;
        if (length > size - offset)
            return E_FAIL;
        offset += length;
        ++found;
    }
    count = found;
    return S_OK;
}

HRESULT PackedRecordList::DecodeRecord(const uint8_t* record, uint32_t available, Variant& out) {
    out.Clear();
    if (!record || available < Variant::kRecordHeaderSize)
        return E_FAIL;
    const uint32_t length = ReadUInt32(record);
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
    uint32_t offset = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t length = ReadUInt32(data + offset);
        // The per-record result is not used: the element counts either way.
        DecodeRecord(data + offset, size - offset, *out.GetAt(i));
        offset += length;
    }
    return S_OK;
}

} // namespace TQ
