// Fuzz target of the packed parameter lists a device hands over: a list
// record loaded from outside bytes and read entry by entry, all at once and
// by descriptor. Reading by index and reading all agree.
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "testing/FuzzTarget.h"

#include <algorithm>
#include <limits>
#include <vector>

TQ_FUZZ_TARGET(ParamValues)(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    TQ::Variant list;
    if (list.Deserialize(data, static_cast<uint32_t>(size)) != S_OK)
        return 0;
    const TQ::ParamValues values(list);
    std::vector<TQ::ParamValue> all;
    const int32_t readAll = values.GetAll(all);
    const uint32_t count = values.GetCount();
    TQ_FUZZ_CHECK(all.size() <= count);
    // Entries by index, up to the first that does not read, as GetAll stops.
    const uint32_t checked = std::min<uint32_t>(count, 64);
    for (uint32_t i = 0; i < checked; ++i) {
        TQ::ParamValue entry;
        const int32_t result = values.GetAt(i, entry);
        if (i < all.size()) {
            TQ_FUZZ_CHECK(result == 0);
            TQ_FUZZ_CHECK(entry.id == all[i].id);
            TQ_FUZZ_CHECK(entry.value.GetRecordSize() == all[i].value.GetRecordSize());
        } else if (readAll != 0 && i == all.size()) {
            TQ_FUZZ_CHECK(result != 0);
        }
    }
    for (size_t i = 0; i < all.size() && i < 8; ++i) {
        TQ::Variant found;
        values.FindValue(TQ::ParamDescriptor(all[i].id, all[i].subAddress), found);
    }
    return 0;
}
