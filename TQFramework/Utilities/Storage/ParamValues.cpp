/*
 * Packs batches of parameter values into one list value and reads them by index, by descriptor or
 * all at once. The setters share BuildValues, which measures the entries and then writes them in
 * place. Reading by index goes through a cached table of record offsets, while FindValue and
 * GetAll walk the records once without it. All readers decode an entry with ReadEntry, so the
 * field order value, id, sub-address must stay the same there, in BuildValues and in MakeEntry.
 */
#include "TQFramework/Utilities/Storage/ParamValues.h"

#include "TQFramework/ObjectBase/Exception.h"

namespace TQ {

ParamValues::ParamValues() {
    m_tag = TagArray;
}

Variant ParamValues::MakeEntry(const Variant& value, int32_t id, const Variant& subAddress) {
    const Variant idValue = Variant::FromInt32(id);
    const Variant* fields[] = {&value, &idValue, &subAddress};
    Variant entry;
    entry.SetArrayOfPointers(fields, 3);
    return entry;
}

// Calls element twice for each index, once to measure and once to write. Both calls must yield the
// same unchanged entry, or the bytes written would not match the block that was reserved.
template <class Element>
int32_t ParamValues::BuildValues(uint32_t n, Element element) {
    // Each entry is written straight into the list: a list header, then the
    // value, id and sub-address records.
    uint64_t total = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const ParamValue& entry = element(i);
        // Compared by address and before PrepareArray, which gives the list new contents while the
        // entries are still to be read.
        if (&entry.value == this || &entry.subAddress == this)
            TQ_THROW_INVALID_ARG("a batch cannot hold itself");
        total += kRecordHeaderSize + entry.value.GetRecordSize() + Variant::kInt32RecordSize +
                 entry.subAddress.GetRecordSize();
    }
    if (total > UINT32_MAX)
        TQ_THROW_OUT_OF_RANGE("too many parameter values");
    uint8_t* out = PrepareArray(static_cast<uint32_t>(total));
    if (!out)
        return total == 0 ? 0 : E_OUTOFMEMORY;
    for (uint32_t i = 0; i < n; ++i) {
        const ParamValue& entry = element(i);
        const uint32_t valueSize = entry.value.GetRecordSize();
        const uint32_t subSize = entry.subAddress.GetRecordSize();
        // This sum cannot wrap: it is one term of the total already found to fit in 32 bits.
        WriteRecordHeader(out, kRecordHeaderSize + valueSize + Variant::kInt32RecordSize + subSize, TagArray);
        out += kRecordHeaderSize;
        entry.value.Serialize(out, valueSize);
        out += valueSize;
        // The id's record, as Variant::FromInt32(id) writes it.
        WriteRecordHeader(out, Variant::kInt32RecordSize, TagInt32);
        WriteUInt32(out + kRecordHeaderSize, static_cast<uint32_t>(entry.id));
        out += Variant::kInt32RecordSize;
        entry.subAddress.Serialize(out, subSize);
        out += subSize;
    }
    return 0;
}

int32_t ParamValues::SetValues(const ParamValue* values, uint32_t n) {
    if (!values)
        n = 0;
    return BuildValues(n, [values](uint32_t i) -> const ParamValue& { return values[i]; });
}

int32_t ParamValues::SetValuesOfPointers(const ParamValue* const* values, uint32_t n) {
    if (!values)
        n = 0;
    return BuildValues(n, [values](uint32_t i) -> const ParamValue& { return *values[i]; });
}

int32_t ParamValues::SetValue(const ParamDescriptor& descriptor, const Variant& value) {
    // The descriptor and value are copied into this local entry, so BuildValues reads the copies
    // and its self check compares their addresses, not the caller's.
    const ParamValue entry(descriptor, value);
    return SetValues(&entry, 1);
}

int32_t ParamValues::ReadEntry(const PackedRecord& record, Variant& value, int32_t& id, Variant& subAddress) {
    const uint8_t* fields[3];
    uint32_t room[3];
    Variant idValue;
    // ViewFields has to succeed before fields and room are used. The loads stop at the first
    // failure, when some outputs may already be filled, so the branch resets all three.
    if (!ViewFields(record.bytes, record.available, 3, fields, room) ||
        LoadElement(fields[0], room[0], value) < 0 || LoadElement(fields[1], room[1], idValue) < 0 ||
        LoadElement(fields[2], room[2], subAddress) < 0) {
        value.Clear();
        subAddress.Clear();
        id = -1;
        return kParamEntryMalformed;
    }
    id = idValue.GetInt32();
    return 0;
}

// Two records of 40 and 60 bytes in 100 bytes of data give the offsets 0 and 40. The reference
// returned refers to the index's own table, so it holds only until the next rebuild or Forget.
const std::vector<uint32_t>& ParamValues::EntryIndex::For(const uint8_t* data, uint32_t count) {
    // Every change of the list forgets the offsets; the data and its size
    // are compared as well, so offsets never outlive the bytes they point into.
    if (m_built && m_data == data && m_count == count)
        return m_offsets;
    m_offsets.clear();
    for (const PackedRecord& record : PackedRecords(data, count))
        m_offsets.push_back(record.offset);
    m_data = data;
    m_count = count;
    m_built = true;
    return m_offsets;
}

bool ParamValues::FindEntry(uint32_t index, PackedRecord& record) const {
    uint32_t count = 0;
    const uint8_t* data = GetArrayData(count);
    if (!data)
        return false;
    const std::vector<uint32_t>& offsets = m_index.For(data, count);
    if (index >= offsets.size())
        return false;
    // The record as the walk over GetRecords yields it.
    record.offset = offsets[index];
    record.bytes = data + record.offset;
    // The walk records an offset only where more than 4 bytes are left, so the length word can be
    // read without another bounds check.
    record.length = ReadUInt32LE(record.bytes);
    record.available = count - record.offset;
    return true;
}

// Counts what the walk yields: a last record that claims more bytes than are left is included, and
// a record shorter than the minimum ends the count.
uint32_t ParamValues::GetCount() const {
    uint32_t count = 0;
    const uint8_t* data = GetArrayData(count);
    return data ? static_cast<uint32_t>(m_index.For(data, count).size()) : 0;
}

int32_t ParamValues::GetAt(uint32_t index, Variant& value, int32_t& id, Variant& subAddress) const {
    // Clearing an output that is this batch would destroy the entries before they are read. The
    // copy is read instead, and since it is a different object the nested call does not come back
    // here.
    if (&value == this || &subAddress == this) {
        const ParamValues batch(*this);
        return batch.GetAt(index, value, id, subAddress);
    }
    value.Clear();
    subAddress.Clear();
    id = -1;
    PackedRecord record;
    if (!FindEntry(index, record))
        return kParamIndexInvalid;
    return ReadEntry(record, value, id, subAddress);
}

int32_t ParamValues::GetAt(uint32_t index, ParamValue& out) const {
    return GetAt(index, out.value, out.id, out.subAddress);
}

// Entries are checked only up to the match. With the ids 5 and 7 followed by a malformed entry,
// looking for 7 gives 0, but looking for 9 gives kParamEntryMalformed.
int32_t ParamValues::FindValue(const ParamDescriptor& descriptor, Variant& value) const {
    if (&value == this) {
        const ParamValues batch(*this);
        return batch.FindValue(descriptor, value);
    }
    value.Clear();
    // Entries are read into scratch values, so value stays empty until one matches.
    Variant entryValue, subAddress;
    int32_t id = -1;
    for (const PackedRecord& record : GetRecords()) {
        const int32_t result = ReadEntry(record, entryValue, id, subAddress);
        if (result < 0)
            return result;
        if (id == descriptor.id && subAddress == descriptor.subAddress) {
            value = entryValue;
            return 0;
        }
    }
    return 1;
}

int32_t ParamValues::GetAll(std::vector<ParamValue>& out) const {
    out.clear();
    out.reserve(GetArrayCount());
    for (const PackedRecord& record : GetRecords()) {
        // Read in place: values are not copied twice.
        ParamValue& entry = out.emplace_back();
        const int32_t result = ReadEntry(record, entry);
        if (result < 0) {
            // Drops the slot added for the entry that failed, which leaves just the entries read
            // before it.
            out.pop_back();
            return result;
        }
    }
    return 0;
}

} // namespace TQ
