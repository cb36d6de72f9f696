/*
 * Resolves what one look-list entry shows by laying its own client part, list and text over those
 * of a shared definition. SetComponents fills the override slots, where null leaves the choice to
 * the base, and the GetEffective methods resolve each slot on its own at the time of the call.
 * GetBaseComponents and ToString look at the base alone, so overrides change neither.
 */
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"

#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"

namespace TQ {

LLookDescriptor::LLookDescriptor(const RCPtr<LLookDescriptorBase>& base) : m_base(base) {}

RCPtr<LLookDescriptor>& LLookDescriptor::PendingLook() {
    static RCPtr<LLookDescriptor> pending;
    return pending;
}

RCPtr<LLookDescriptor> LLookDescriptor::Create(const RCPtr<LLookDescriptorBase>& base) {
    if (!base || PendingLook())
        return nullptr;
    return RCPtr<LLookDescriptor>(new LLookDescriptor(base));
}

RCPtr<LLookDescriptor> LLookDescriptor::Clone(bool shallow) const {
    // Going through Create means a pending look makes the copy null, hence the test before
    // SetComponents. The copy shares the override objects instead of duplicating them.
    RCPtr<LLookDescriptor> copy = Create(m_base);
    if (copy && !shallow)
        copy->SetComponents(m_clientPart, m_nonClientList, m_text);
    return copy;
}

HRESULT LLookDescriptor::SetComponents(const RCPtr<LDockedPart>& clientPart,
                                       const RCPtr<LNonClientList>& nonClientList,
                                       const RCPtr<LLookTextDescriptor>& text) {
    if (m_clientPart.Get() != clientPart.Get())
        m_clientPart = clientPart;
    if (m_nonClientList.Get() != nonClientList.Get())
        m_nonClientList = nonClientList;
    if (m_text.Get() != text.Get())
        m_text = text;
    return S_OK;
}

HRESULT LLookDescriptor::GetBaseComponents(RCPtr<LDockedPart>& clientPart,
                                           RCPtr<LNonClientList>& nonClientList,
                                           RCPtr<LLookTextDescriptor>& text) const {
    const LLookDescriptorBase* base = m_base.Get();
    const auto assign = [](auto& out, const auto& value) {
        if (out.Get() != value.Get())
            out = value;
    };
    assign(clientPart, base ? base->GetClientPart() : RCPtr<LDockedPart>());
    assign(nonClientList, base ? base->GetNonClientList() : RCPtr<LNonClientList>());
    assign(text, base ? base->GetText() : RCPtr<LLookTextDescriptor>());
    return S_OK;
}

WString LLookDescriptor::ToString() const {
    return m_base ? m_base->ToString() : WString();
}

// Unlike the list and the text, the client part has no value that means none: an override can
// replace the base's part but not remove it.
RCPtr<LDockedPart> LLookDescriptor::GetEffectiveClientPart() const {
    if (m_clientPart)
        return m_clientPart;
    return m_base ? m_base->GetClientPart() : nullptr;
}

RCPtr<LNonClientList> LLookDescriptor::GetEffectiveNonClientList() const {
    // The slot has three states: null inherits the base's list, the default list hides it, and
    // another list replaces it. The default is recognised by its address, not by its contents.
    if (m_nonClientList)
        return m_nonClientList.Get() == LNonClientList::Default().Get() ? nullptr : m_nonClientList;
    return m_base ? m_base->GetNonClientList() : nullptr;
}

RCPtr<LLookTextDescriptor> LLookDescriptor::GetEffectiveText() const {
    if (m_text)
        return m_text.Get() == LLookTextDescriptor::Default().Get() ? nullptr : m_text;
    return m_base ? m_base->GetText() : nullptr;
}

} // namespace TQ
