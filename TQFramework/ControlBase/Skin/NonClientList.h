// The frame of a look: a name and the docked parts (borders, corners, caps)
// a look draws over its client part, kept in the docked-part order whatever
// order they were given in. Lists are interned like colorizers: one shared
// object per set of parts in a process-wide registry, under a user name from
// the skin or the automatic name "*" + identity text. Default, the list with
// no name and no parts, stands for "no list" and stays outside the registry.
// User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "TQFramework/Utilities/Storage/IArray.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LNonClientList : public LInterned<LNonClientList> {
public:
    static constexpr bool kAutomaticNames = true;
    using PartArray = IArray<RCPtr<LDockedPart>>;

    // The list registered under name with these parts (null entries are
    // skipped), registered now when the name is new, or an automatically
    // named list with these parts takes the name. An empty name with no parts
    // gives Default. Null, nothing changed, for a name beginning with "*", an
    // empty name with parts, or a name registered with other parts.
    static RCPtr<LNonClientList> CreateNamed(const WString& name, const PartArray& parts);
    // The registered list with these parts next to where they sort (named or
    // not), else a new one named "*" + identity text. Never null.
    static RCPtr<LNonClientList> FindOrCreate(const PartArray& parts);
    // The same values under name in an object that no registry holds: the
    // item of a skin document whose name another item, of other values,
    // already has in this process keeps its name that way, so the document
    // is saved as it was read. Null for an empty name or one beginning with
    // "*".
    static RCPtr<LNonClientList> CreateUnregisteredNamed(const WString& name, const PartArray& parts);
    // The registered list named exactly name; else, with load, the one the
    // application's skin-item source loads (null when it has none).
    static RCPtr<LNonClientList> Find(const WString& name, bool load);
    // Empties names and fills it with every registered name (without the
    // automatic ones unless asked) and every name the skin-item source lists,
    // each once, sorted by code units. Returns the count.
    static uint32_t GetAllNames(StringArray& names, bool includeAutomatic);
    // Gives the list named oldName the name newName and moves it to its place
    // in the registry order. E_INVALIDARG for an empty new name, one
    // beginning with "*" or one already in use; E_FAIL when oldName is not
    // registered.
    static HRESULT Rename(const WString& oldName, const WString& newName);
    // The list with the empty name and no parts, made once per process.
    static const RCPtr<LNonClientList>& Default();
    // Sorted by IsLess; one held reference per entry.
    static InternRegistry<LNonClientList>& Registry();

    ~LNonClientList() override;

    // The identity texts of the docked parts, sorted by code units and joined
    // without a separator; empty without parts.
    WString ToString() const override;
    // The same docked-part objects in the same places; false for null.
    bool HasSameParts(const LNonClientList* other) const;
    bool HasEqualValues(const LNonClientList* other) const { return HasSameParts(other); }
    // The same parts and names equal ignoring letter case.
    bool IsIdentical(const LNonClientList* other) const;
    // Fewer parts first, then the parts in order, then the names ignoring
    // letter case. A strict weak order; false for null.
    bool IsLess(const LNonClientList* other) const;
    bool IsLessOrIdentical(const LNonClientList* other) const { return IsIdentical(other) || IsLess(other); }

    const WString& GetName() const { return m_name; }
    const ConstRCPtrArray<LDockedPart>& GetParts() const { return m_parts; }

private:
    friend class InternRegistry<LNonClientList>;
    // Skips null entries and keeps the rest in the docked-part order, equal
    // ones in the order given.
    LNonClientList(const WString& name, const PartArray& parts);
    void SetName(const WString& name) { m_name = name; }

    WString m_name;
    ConstRCPtrArray<LDockedPart> m_parts;
};

} // namespace TQ
