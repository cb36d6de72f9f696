// Batches of parameter values: entries of value, id and sub-address packed
// into one tagged value, so a batch copies, serialises and crosses library
// boundaries as one value. Owned by one thread at a time; wrapped in an
// LWrapper to be queued between threads.
#pragma once

#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>
#include <vector>

namespace TQ {

// One parameter and its value (sub-address empty for a plain parameter).
struct ParamValue {
    int32_t id = 0;
    Variant subAddress;
    Variant value;

    explicit ParamValue(int32_t parameterId = 0) : id(parameterId) {}
    ParamValue(int32_t parameterId, const Variant& v) : id(parameterId), value(v) {}
    ParamValue(const ParamDescriptor& descriptor, const Variant& v)
        : id(descriptor.id), subAddress(descriptor.subAddress), value(v) {}
};

// A packed list whose entries are three-record lists: the value, the id (a
// signed 32-bit value) and the sub-address. The first GetAt or GetCount after
// the list changed notes where each entry starts (reading counts as using the
// batch: one thread at a time), so reading by index costs the same as the
// walk over GetRecords.
class ParamValues : public Variant {
public:
    // An empty list.
    ParamValues();
    // A batch received as a tagged value.
    explicit ParamValues(const Variant& list) : Variant(list) {}

    // The entry of one parameter, as a tagged value: [value, id, sub-address].
    static Variant MakeEntry(const Variant& value, int32_t id, const Variant& subAddress);

    // Number of entries (0 when this is not a list).
    uint32_t GetCount() const;
    // One entry per parameter value, in order. Returns 0.
    int32_t SetValues(const ParamValue* values, uint32_t n);
    // The same from the values pointed to.
    int32_t SetValuesOfPointers(const ParamValue* const* values, uint32_t n);
    // A batch of one parameter. Returns 0.
    int32_t SetValue(const ParamDescriptor& descriptor, const Variant& value);

    // 0 with the value, id and sub-address of entry index. Otherwise the id is
    // -1, the values empty, and the result kParamIndexInvalid (not a list,
    // empty, index past the end) or kParamEntryMalformed (the entry is not
    // three records that load).
    int32_t GetAt(uint32_t index, Variant& value, int32_t& id, Variant& subAddress) const;
    int32_t GetAt(uint32_t index, ParamValue& out) const;
    // 0 with the value of the first entry whose id and sub-address equal the
    // descriptor's; 1 when there is none; kParamEntryMalformed when an entry
    // before it does not read. Value is empty unless the result is 0.
    int32_t FindValue(const ParamDescriptor& descriptor, Variant& value) const;
    // Every entry in order, in one pass: 0, or kParamEntryMalformed (out holds
    // the entries before the first that does not read).
    int32_t GetAll(std::vector<ParamValue>& out) const;

    // Reads one entry record of such a list (see GetRecords; the walk keeps
    // no index, so it suits a list read once): 0, or kParamEntryMalformed
    // with the id -1 and the values empty. The values' storage is reused.
    static int32_t ReadEntry(const PackedRecord& record, Variant& value, int32_t& id, Variant& subAddress);
    static int32_t ReadEntry(const PackedRecord& record, ParamValue& out) {
        return ReadEntry(record, out.value, out.id, out.subAddress);
    }

protected:
    void OnListChanging() override { m_index.Forget(); }

private:
    // Where each entry record starts in the list data, noted for the data it
    // was built from. A copy starts without: the copied list notes its own.
    class EntryIndex {
    public:
        EntryIndex() = default;
        EntryIndex(const EntryIndex&) {}
        EntryIndex& operator=(const EntryIndex&) {
            Forget();
            return *this;
        }
        void Forget() {
            m_offsets.clear();
            m_data = nullptr;
            m_built = false;
        }
        // The offsets of the records of count bytes at data, noted once.
        const std::vector<uint32_t>& For(const uint8_t* data, uint32_t count);

    private:
        std::vector<uint32_t> m_offsets;
        const uint8_t* m_data = nullptr;
        uint32_t m_count = 0;
        bool m_built = false;
    };

    template <class Element>
    int32_t BuildValues(uint32_t n, Element element);
    // The record of entry index; false when there is no such entry.
    bool FindEntry(uint32_t index, PackedRecord& record) const;

    mutable EntryIndex m_index;
};

} // namespace TQ
