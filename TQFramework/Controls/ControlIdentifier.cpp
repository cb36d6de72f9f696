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
    // The identity holds its owner, so the owner stays interned while it is compared.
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
    if (!(m_text == other->m_text))
        return false;
    if (m_skin.Get() != other->m_skin.Get())
        return m_skin->IsLess(other->m_skin.Get());
    return m_name < other->m_name;
}

int LControlIdentifier::CompareWithKey(const Key& key) const {
    if (const int byText =
            LSkinIdentifier::CompareWithJoined(m_text, {key.skin->GetText().View(), L":", key.name.View()}))
        return byText;
    if (m_skin.Get() != key.skin)
        return m_skin->IsLess(key.skin) ? -1 : 1;
    return LSkinIdentifier::CompareWithJoined(m_name, {key.name.View()});
}

bool LControlIdentifier::HasEqualValues(const LControlIdentifier* other) const {
    return other != nullptr && m_skin.Get() == other->m_skin.Get() && m_name == other->m_name;
}

} // namespace TQ
