// What a control definition (a control class under a skin name) gives every
// control that uses it: the look list, one look per control state, and the
// sub-control list in sub-control order. Every instance of a definition
// shares its skin descriptor unless it needed a private copy. All skin
// descriptors stay in one process-wide registry, in order of construction,
// until their last outside holder releases them. User-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/Controls/ControlIdentifier.h"
#include "TQFramework/Controls/SkinIdentifier.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "TQFramework/Utilities/Storage/String.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>

namespace TQ {

class LControlDescriptor;

class LSkinDescriptor : public LInterned<LSkinDescriptor> {
public:
    // Look entries by look index; entries may be null.
    using LookList = LRCPtrArray<LLookDescriptor, 1, 0>;
    using SubControlList = LRCPtrArray<LControlDescriptor, 1, 0>;
    // Descriptors an operation leaves alone, compared by identity.
    using ControlDescriptorArray = RCPtrArray<LControlDescriptor, 1, 0>;

    // Registers the new descriptor of (className, skinName) for the control
    // controlIdentifier (may be null), with no look list and an empty
    // sub-control list of its own.
    LSkinDescriptor(const WString& skinName, const WString& className,
                    const RCPtr<LControlIdentifier>& controlIdentifier);
    ~LSkinDescriptor() override;

    // A new descriptor of (itemName, skinName). The control identifier is
    // (idItemName, idSkinName, idName) when idSkinName is not empty (none for
    // an empty idName), else there is none.
    static RCPtr<LSkinDescriptor> Create(const WString& skinName, const WString& itemName,
                                         const WString& idItemName, const WString& idSkinName,
                                         const WString& idName);
    static InternRegistry<LSkinDescriptor>& Registry();
    // The first registered descriptor whose skin identifier is this object, or null.
    static RCPtr<LSkinDescriptor> Find(const LSkinIdentifier* skinIdentifier);
    // The distinct skin names registered for className (exact), sorted by
    // code units, into out (emptied first). Returns the count.
    static uint32_t GetSkinNames(const WString& className, StringArray& out);
    // Gives every control descriptor whose skin descriptor has the skin
    // identifier skinIdentifier (identity), except the excluded ones, a new
    // look list over source's look definitions (keeping each old entry's
    // overrides at its index) and source's sub-control list. Returns the
    // number of control descriptors updated.
    static uint32_t ApplyToSkinIdentifier(const LSkinIdentifier* skinIdentifier,
                                          const LSkinDescriptor& source,
                                          const ControlDescriptorArray& exclusions);

    // A descriptor of the same class under skinName (this one's when empty),
    // with this control identifier, a new look list of this list's entries'
    // clones (shallow: without their overrides) and this sub-control list
    // object, shared.
    RCPtr<LSkinDescriptor> Clone(const WString& skinName, bool shallow) const;
    // A descriptor of the same class and skin name, with this control
    // identifier, sharing this look list object (entries and overrides) and
    // this sub-control list: what a control made from a template for every
    // row of a list or cell of a grid needs, as none of them changes its
    // looks. CopyLookOverrides gives a shared list's holder a list of its own
    // first, and the other changes replace the list (SetLookList,
    // ApplyToSkinIdentifier).
    RCPtr<LSkinDescriptor> CloneSharingLooks() const;
    // The last sub-control named exactly name, or -1.
    int32_t IndexOfSubControl(const WString& name) const;
    // The largest lOrder, tabStop and zOrder of the sub-controls' layouts,
    // the tab stop at least 0; all 0 without sub-controls. S_OK.
    HRESULT GetMaxLayoutOrders(int32_t& lOrder, int32_t& tabStop, int32_t& zOrder) const;
    // The sub-control list object keeps its holders and takes list's
    // entries, in list's order (not sorted). S_OK.
    HRESULT SetSubControls(const IIterable<RCPtr<LControlDescriptor>>& list);
    // E_INVALIDARG for null, else S_OK.
    HRESULT SetControlIdentifier(const RCPtr<LControlIdentifier>& controlIdentifier);
    HRESULT SetLookList(const RCPtr<LookList>& lookList);
    // Every entry of this look list takes the overrides of source's entry at
    // its index (none where source has no entry); a list another descriptor
    // holds too is copied first (the entries cloned), so that only this one
    // changes. E_INVALIDARG for null.
    HRESULT CopyLookOverrides(const LookList* source);

    const RCPtr<LSkinIdentifier>& GetSkinIdentifier() const { return m_skinIdentifier; }
    // The renames change the identifier; null is ignored.
    void SetSkinIdentifier(const RCPtr<LSkinIdentifier>& skinIdentifier);
    // The definition's class and skin names (the identifier's two names).
    const WString& GetClassName() const { return m_skinIdentifier->GetFirstName(); }
    const WString& GetSkinName() const { return m_skinIdentifier->GetSecondName(); }
    const RCPtr<LControlIdentifier>& GetControlIdentifier() const { return m_controlIdentifier; }
    const RCPtr<LookList>& GetLookList() const { return m_lookList; }
    const RCPtr<SubControlList>& GetSubControls() const { return m_subControls; }
    // Replaces the list object (another holder's list is then shared); null
    // gives a new empty list.
    void SetSubControlList(const RCPtr<SubControlList>& subControls);
    // The definition is saved to a file of its own.
    bool IsStoredSeparately() const { return m_storedSeparately; }
    void SetStoredSeparately(bool separately) { m_storedSeparately = separately; }
    StringArray& GetNames() { return m_names; }
    const StringArray& GetNames() const { return m_names; }

private:
    RCPtr<LSkinIdentifier> m_skinIdentifier;
    RCPtr<LControlIdentifier> m_controlIdentifier;
    RCPtr<LookList> m_lookList;
    RCPtr<SubControlList> m_subControls;
    bool m_storedSeparately = false;
    // Not interpreted by the skin model.
    StringArray m_names;
};

namespace SkinUtils {

// A copy (the look entries cloned with their overrides, the sub-control list
// shared) of the skin descriptor registered for (first, second), or null.
RCPtr<LSkinDescriptor> CopySkinDescriptor(const WString& first, const WString& second);
// The skin names registered for the class name, sorted, into out. Returns the count.
uint32_t GetSecondNamesOf(const WString& name, StringArray& out);

} // namespace SkinUtils

} // namespace TQ
