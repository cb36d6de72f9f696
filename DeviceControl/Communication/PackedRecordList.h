// Reads the packed record lists in which the device-control client library
// hands back lists (device lists above all): counts the records of a list and
// decodes each into a tagged value. Stateless; any thread.
#pragma once

#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/Array.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <cstdint>

namespace TQ {

class PackedRecordList {
public:
    // Number of records in size bytes of list data. Counting stops at a record
    // whose length field is below the 12-byte header (the records before it
    // count), so a zero length cannot loop. S_OK; E_FAIL (count 0) when a
    // record claims more bytes than are left.
    static HRESULT Count(const uint8_t* data, uint32_t size, uint32_t& count);

    // Decodes the record at record (available bytes from there to the end of
    // the list) into out. S_OK only when the decoded kind is the record's own
    // kind: a borrowed-buffer record comes back as owned bytes with E_FAIL; a
    // malformed record leaves out empty with E_FAIL.
    static HRESULT DecodeRecord(const uint8_t* record, uint32_t available, Variant& out);

    // One element per record of the list value, in order; a record that does
    // not decode still counts, as an empty element (or owned bytes, see
    // DecodeRecord). A value that is not a list gives no elements. S_OK, or
    // E_FAIL with out emptied when Count fails.
    static HRESULT Decode(const Variant& list, Array<Variant>& out);
};

} // namespace TQ
