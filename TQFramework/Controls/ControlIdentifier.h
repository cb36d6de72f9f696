// The interned identity of a named control within a skin: the control's name
// and the skin identifier of its owner, (owner class, owner skin) for a
// sub-control of a definition and (empty, application skin full name) for a
// top-level control. There is one object per (owner class, owner skin, name)
// in the process, so identities compare by object; it leaves the registry when
// its last outside holder releases it. User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class LControlIdentifier : public LInterned<LControlIdentifier> {
public:
    // The values of an identity, to look one up without making one.
    struct Key {
        const LSkinIdentifier* skin;
        const WString& name;
    };

    // The one identifier of name in the owner (itemName, skinName), created
    // and registered when absent; null for an empty name. Finding a
    // registered one allocates nothing.
    static RCPtr<LControlIdentifier> FindOrCreate(const WString& itemName, const WString& skinName,
                                                  const WString& name);
    static InternRegistry<LControlIdentifier>& Registry();

    const WString& GetName() const { return m_name; }
    const RCPtr<LSkinIdentifier>& GetSkinIdentifier() const { return m_skin; }
    // The owner's class name (empty for a top-level control) and skin name.
    const WString& GetOwnerClass() const { return m_skin->GetFirstName(); }
    const WString& GetOwnerSkin() const { return m_skin->GetSecondName(); }
    // The owner's text, ":" and the name ("Framework.Knob:HighDPI:label").
    WString ToString() const override { return m_text; }

    // The registry order: by text (code units, a prefix first); the rare
    // triples that join to one text by owner, then by name.
    bool IsLess(const LControlIdentifier* other) const;
    // The same owner object and the same name.
    bool HasEqualValues(const LControlIdentifier* other) const;
    // Found by key: the same owner object and name, and a hash of them.
    bool HasKey(const Key& key) const { return m_skin.Get() == key.skin && m_name == key.name; }
    static size_t HashKey(const Key& key);
    size_t Hash() const { return HashKey(Key{m_skin.Get(), m_name}); }

private:
    LControlIdentifier(const RCPtr<LSkinIdentifier>& skin, const WString& name);

    RCPtr<LSkinIdentifier> m_skin;
    WString m_name;
    WString m_text;
};

} // namespace TQ
