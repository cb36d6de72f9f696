/*
 * Puts two names in a three-way order and compares string tables by their entries, a null table
 * being equal to none.
 */
#include "TQFramework/ControlBase/SkinComparison.h"

#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

namespace TQ {

int32_t CompareNames(const WString& a, const WString& b, bool caseSensitive) {
    if (a.GetString() == b.GetString())
        return 0;
    if (!caseSensitive)
        return CompareNoCase(a, b);
    // Only operator< is needed: "a" against "b" gives -1, the reverse 1.
    if (a < b)
        return -1;
    return b < a ? 1 : 0;
}

bool HasEqualContent(const LStringTable& table, const LStringTable* other) {
    return other != nullptr && table.GetEntries() == other->GetEntries();
}

} // namespace TQ
