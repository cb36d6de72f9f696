/*
 * Joins class and skin names into single keys and empties the index's four containers.
 */
#include "TQFramework/ControlBase/SkinNameIndex.h"

namespace TQ {

// "Button" and "Round" give "Button @ Round".
WString SkinNameIndex::MakeControlKey(const WString& className, const WString& skinName) {
    return className + WString(L" @ ") + skinName;
}

void SkinNameIndex::Clear() {
    m_colorizers.clear();
    m_parts.clear();
    m_nonClientLists.clear();
    m_looks.clear();
}

} // namespace TQ
