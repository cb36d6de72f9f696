// One entry of a control skin's look list: the look definition a control
// shows in one condition, with optional per-control overrides of its client
// part, non-client list and text. The overrides that matter are the effective
// ones: an override wins over the definition's part, and the default
// non-client list or the default text descriptor as an override means none.
// Owned by look lists; user-interface thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/String.h"

namespace TQ {

class LDockedPart;
class LLookDescriptorBase;
class LLookTextDescriptor;
class LNonClientList;

class LLookDescriptor : public LTaggableObject {
public:
    // A new entry over base without overrides. Null for a null base, and
    // while a look definition of an XML skins document is open (PendingLook).
    static RCPtr<LLookDescriptor> Create(const RCPtr<LLookDescriptorBase>& base);
    // The process-wide slot of the XML skin storage: set while it reads one
    // look definition, null otherwise. Entries are neither created nor cloned
    // while it is set.
    static RCPtr<LLookDescriptor>& PendingLook();

    // A new entry over the same base; unless shallow, with this entry's
    // overrides too. Null without a base and while PendingLook is set.
    RCPtr<LLookDescriptor> Clone(bool shallow) const;
    // Sets the three overrides (each may be null). Returns 0.
    HRESULT SetComponents(const RCPtr<LDockedPart>& clientPart, const RCPtr<LNonClientList>& nonClientList,
                          const RCPtr<LLookTextDescriptor>& text);

    // The base's identity text; empty without a base.
    WString ToString() const override;

    // The base's client part, non-client list and text into the three
    // references (null without a base), each assigned only when it holds
    // another object. 0.
    HRESULT GetBaseComponents(RCPtr<LDockedPart>& clientPart, RCPtr<LNonClientList>& nonClientList,
                              RCPtr<LLookTextDescriptor>& text) const;

    const RCPtr<LLookDescriptorBase>& GetBase() const { return m_base; }
    const RCPtr<LDockedPart>& GetClientPartOverride() const { return m_clientPart; }
    const RCPtr<LNonClientList>& GetNonClientListOverride() const { return m_nonClientList; }
    const RCPtr<LLookTextDescriptor>& GetTextOverride() const { return m_text; }

    // The override when set, else the base's (null without either).
    RCPtr<LDockedPart> GetEffectiveClientPart() const;
    // As the client part; the default non-client list as the override means
    // no list.
    RCPtr<LNonClientList> GetEffectiveNonClientList() const;
    // As the client part; the default text descriptor as the override means
    // no text.
    RCPtr<LLookTextDescriptor> GetEffectiveText() const;

private:
    explicit LLookDescriptor(const RCPtr<LLookDescriptorBase>& base);

    RCPtr<LLookDescriptorBase> m_base;
    RCPtr<LDockedPart> m_clientPart;
    RCPtr<LNonClientList> m_nonClientList;
    RCPtr<LLookTextDescriptor> m_text;
};

} // namespace TQ
