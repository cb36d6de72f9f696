/*
 * Builds and interns the identities: a lookup resolves the owner's identifier first, then searches
 * the registry by owner address and name, creating an entry only when none matches.
 */
#include "TQFramework/Controls/ControlIdentifier.h"

#include <functional>
#include <string_view>

namespace TQ {

LControlIdentifier::LControlIdentifier(const RCPtr<LSkinIdentifier>& skin, const WString& name)
    : m_skin(skin), m_name(name), m_text(skin->ToString() + WString(L":") + name) {}

InternRegistry<LControlIdentifier>& LControlIdentifier::Registry() {
    static InternRegistry<LControlIdentifier> registry;
    return registry;
}

RCPtr<LControlIdentifier> LControlIdentifier::FindOrCreate(const WString& itemName, const WString& skinName,
                                                           const WString& name) {
    // Tested before the owner lookup, so an empty name creates no owner either.
    if (name.IsEmpty())
        return nullptr;
    // The identity holds its owner: the owner is found (or made) first, and
    // the identity looked up with it.
    const RCPtr<LSkinIdentifier> skin = LSkinIdentifier::FindOrCreate(itemName, skinName);
    return Registry().FindOrCreate(Key{skin.Get(), name}, [&skin, &name] {
        return RCPtr<LControlIdentifier>(new LControlIdentifier(skin, name));
    });
}

bool LControlIdentifier::IsLess(const LControlIdentifier* other) const {
    if (other == nullptr)
        return false;
    if (m_text < other->m_text)
        return true;
    // Different pairs can share a text: owner "A" with name "B:C" and owner "A:B" with name "C"
    // both give "A:B:C".
    if (!(m_text == other->m_text))
        return false;
    if (m_skin.Get() != other->m_skin.Get())
        return m_skin->IsLess(other->m_skin.Get());
    return m_name < other->m_name;
}

size_t LControlIdentifier::HashKey(const Key& key) {
    // Hashes the owner's address, not its text, in step with HasKey, which compares the owner by
    // object; equal keys therefore hash alike.
    return std::hash<const LSkinIdentifier*>()(key.skin) * 31 +
           std::hash<std::wstring_view>()(key.name.View());
}

bool LControlIdentifier::HasEqualValues(const LControlIdentifier* other) const {
    return other != nullptr && m_skin.Get() == other->m_skin.Get() && m_name == other->m_name;
}

} // namespace TQ
