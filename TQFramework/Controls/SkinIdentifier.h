// The interned name of a skin item: a pair of wide strings, the control class
// name (empty for a whole application skin) and the skin name. There is one
// object per pair in the process, so identifiers compare by identity; it
// leaves the registry when its last outside holder releases it.
// User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstddef>

namespace TQ {

class LSkinIdentifier : public LInterned<LSkinIdentifier> {
public:
    // The values of an identifier, to look one up without making one.
    struct Key {
        const WString& first;
        const WString& second;
    };

    // The one identifier of (first, second), created and registered when
    // absent; finding a registered one allocates nothing.
    static RCPtr<LSkinIdentifier> FindOrCreate(const WString& first, const WString& second);
    static InternRegistry<LSkinIdentifier>& Registry();

    // True when the identifier *entry sorts before or together with *other
    // (the registry's order). Both must be set.
    static bool LessOrEqual(const RCPtr<LSkinIdentifier>* entry, const RCPtr<LSkinIdentifier>* other);

    const WString& GetFirstName() const { return m_first; }
    const WString& GetSecondName() const { return m_second; }
    // True when other is set and names the same pair.
    bool IsEqual(const RCPtr<LSkinIdentifier>& other) const { return HasEqualValues(other.Get()); }
    // The first name, ":" and the second name.
    WString ToString() const override { return m_text; }

    // The registry order: by text (code units, a prefix first), then by first
    // name, so that (a:b, c) and (a, b:c) stay two identifiers.
    bool IsLess(const LSkinIdentifier* other) const;
    bool HasEqualValues(const LSkinIdentifier* other) const;
    // Found by key: the same names, and a hash of them.
    bool HasKey(const Key& key) const { return m_first == key.first && m_second == key.second; }
    static size_t HashKey(const Key& key);
    size_t Hash() const { return HashKey(Key{m_first, m_second}); }

private:
    LSkinIdentifier(const WString& first, const WString& second);

    WString m_first;
    WString m_second;
    WString m_text;
};

} // namespace TQ
