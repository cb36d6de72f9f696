// Fuzz target of tagged values read from outside bytes (Deserialize), as
// plain and as extended values, and of every reader that walks a loaded value
// as a list: list items, parameter ranges and descriptors, the text form and
// the order. A value that loads writes itself back as a record that loads
// and writes the same bytes again.
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"
#include "TQFramework/Utilities/Storage/Variant.h"
#include "TQFramework/Utilities/Storage/VariantEx.h"
#include "testing/FuzzTarget.h"

#include <algorithm>
#include <limits>
#include <vector>

TQ_FUZZ_TARGET(Variant)(const uint8_t* data, size_t size) {
    if (size > std::numeric_limits<uint32_t>::max())
        return 0;
    const auto length = static_cast<uint32_t>(size);
    TQ::VariantEx extended;
    if (extended.Deserialize(data, length) == S_OK) {
        (void)extended.ToStringIndented(0);
        (void)extended.GetDouble();
    }
    TQ::Variant value;
    if (value.Deserialize(data, length) != S_OK)
        return 0;
    (void)value.GetInt64();
    const uint32_t count = std::min<uint32_t>(value.GetArrayCount(), 64);
    TQ::Variant item;
    for (uint32_t i = 0; i <= count; ++i)
        value.GetArrayItem(i, item);
    TQ::ParamRange range;
    TQ::ParamRanges(value).GetAt(0, range);
    TQ::ParamDescriptor descriptor;
    TQ::ParamDescriptors(value).GetAt(0, descriptor);
    const TQ::Variant other = TQ::Variant::FromInt32(1);
    TQ_FUZZ_CHECK(!(value < other && other < value));

    std::vector<uint8_t> written;
    value.Serialize(written);
    TQ_FUZZ_CHECK(written.size() == value.GetRecordSize());
    TQ::Variant again;
    TQ_FUZZ_CHECK(again.Deserialize(written.data(), static_cast<uint32_t>(written.size())) == S_OK);
    std::vector<uint8_t> rewritten;
    again.Serialize(rewritten);
    TQ_FUZZ_CHECK(rewritten == written);
    return 0;
}
