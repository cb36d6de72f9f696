#include "TQFramework/Controls/SkinIdentifier.h"

namespace TQ {

LSkinIdentifier::LSkinIdentifier(const WString& first, const WString& second)
    : m_first(first), m_second(second), m_text(first + WString(L":") + second) {}

InternRegistry<LSkinIdentifier>& LSkinIdentifier::Registry() {
    static InternRegistry<LSkinIdentifier> registry;
    return registry;
}

RCPtr<LSkinIdentifier> LSkinIdentifier::FindOrCreate(const WString& first, const WString& second) {
    return Registry().FindOrCreate(RCPtr<LSkinIdentifier>(new LSkinIdentifier(first, second)));
}

bool LSkinIdentifier::LessOrEqual(const RCPtr<LSkinIdentifier>* entry, const RCPtr<LSkinIdentifier>* other) {
    return !(*other)->IsLess(entry->Get());
}

bool LSkinIdentifier::IsLess(const LSkinIdentifier* other) const {
    if (other == nullptr)
        return false;
    if (m_text < other->m_text)
        return true;
    if (!(m_text == other->m_text))
        return false;
    return m_first < other->m_first;
}

bool LSkinIdentifier::HasEqualValues(const LSkinIdentifier* other) const {
    return other != nullptr && m_first == other->m_first && m_second == other->m_second;
}

} // namespace TQ
