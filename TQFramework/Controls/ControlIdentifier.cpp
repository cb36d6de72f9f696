#include "TQFramework/Controls/ControlIdentifier.h"

namespace TQ {

LControlIdentifier::LControlIdentifier(const RCPtr<LSkinIdentifier>& skin, const WString& name)
    : m_skin(skin), m_name(name), m_text(skin->ToString() + WString(L":") + name) {}

InternRegistry<LControlIdentifier>& LControlIdentifier::Registry() {
    static InternRegistry<LControlIdentifier> registry;
    return registry;
}

RCPtr<LControlIdentifier> LControlIdentifier::FindOrCreate(const WString& itemName, const WString& skinName,
                                                           const WString& name) {
    if (name.IsEmpty())
        return nullptr;
    // The candidate holds the owner, so the owner stays interned while it is compared.
    return Registry().FindOrCreate(RCPtr<LControlIdentifier>(
        new LControlIdentifier(LSkinIdentifier::FindOrCreate(itemName, skinName), name)));
}

bool LControlIdentifier::IsLess(const LControlIdentifier* other) const {
    if (other == nullptr)
        return false;
    if (m_text < other->m_text)
        return true;
    if (!(m_text == other->m_text))
        return false;
    if (m_skin.Get() != other->m_skin.Get())
        return m_skin->IsLess(other->m_skin.Get());
    return m_name < other->m_name;
}

bool LControlIdentifier::HasEqualValues(const LControlIdentifier* other) const {
    return other != nullptr && m_skin.Get() == other->m_skin.Get() && m_name == other->m_name;
}

} // namespace TQ
