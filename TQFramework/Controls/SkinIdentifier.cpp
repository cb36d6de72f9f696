/*
 * Makes and orders interned name pairs: FindOrCreate asks the single registry by key and builds an
 * object only when none is found, and IsLess and HashKey work on the same two names.
 */
#include "TQFramework/Controls/SkinIdentifier.h"

#include <functional>
#include <string_view>

namespace TQ {

LSkinIdentifier::LSkinIdentifier(const WString& first, const WString& second)
    : m_first(first), m_second(second), m_text(first + WString(L":") + second) {}

InternRegistry<LSkinIdentifier>& LSkinIdentifier::Registry() {
    static InternRegistry<LSkinIdentifier> registry;
    return registry;
}

RCPtr<LSkinIdentifier> LSkinIdentifier::FindOrCreate(const WString& first, const WString& second) {
    return Registry().FindOrCreate(Key{first, second}, [&first, &second] {
        return RCPtr<LSkinIdentifier>(new LSkinIdentifier(first, second));
    });
}

bool LSkinIdentifier::LessOrEqual(const RCPtr<LSkinIdentifier>* entry, const RCPtr<LSkinIdentifier>* other) {
    // "Entry not after other" is written as "other not before entry", so IsLess alone defines the
    // order and equal identifiers give true.
    return !(*other)->IsLess(entry->Get());
}

bool LSkinIdentifier::IsLess(const LSkinIdentifier* other) const {
    if (other == nullptr)
        return false;
    if (m_text < other->m_text)
        return true;
    // Equal texts with equal first names have equal second names too, so the first name settles
    // the order.
    if (!(m_text == other->m_text))
        return false;
    return m_first < other->m_first;
}

size_t LSkinIdentifier::HashKey(const Key& key) {
    const size_t first = std::hash<std::wstring_view>()(key.first.View());
    return first * 31 + std::hash<std::wstring_view>()(key.second.View());
}

bool LSkinIdentifier::HasEqualValues(const LSkinIdentifier* other) const {
    return other != nullptr && m_first == other->m_first && m_second == other->m_second;
}

} // namespace TQ
