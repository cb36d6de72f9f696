/*
 * Stateless comparisons behind the skin classes' orders and equality tests.
 */
#include "TQFramework/ControlBase/Skin/SkinComparison.h"

#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <cmath>

namespace TQ {

int32_t CompareNames(const WString& a, const WString& b, bool caseSensitive) {
    if (a.GetString() == b.GetString())
        return 0;
    if (!caseSensitive)
        return CompareNoCase(a, b);
    if (a < b)
        return -1;
    return b < a ? 1 : 0;
}

int32_t CompareFloats(float a, float b) {
    if (a < b)
        return -1;
    if (b < a)
        return 1;
    // Reached when neither value is less: they are equal, or a NaN is involved. (NaN, 1) gives 1,
    // (1, NaN) gives -1, and two NaNs give 0.
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    return aNaN == bNaN ? 0 : (aNaN ? 1 : -1);
}

bool HasEqualContent(const LStringTable& table, const LStringTable* other) {
    return other != nullptr && table.GetEntries() == other->GetEntries();
}

} // namespace TQ
