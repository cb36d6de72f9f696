/*
 * Builds look definitions and passes most of them as candidates to one process-wide registry,
 * which decides which object comes back. HasSameParts and IsLess compare the three parts through
 * two null-aware helpers and have to agree on what counts as the same. Two creation paths skip the
 * registry: one for a complete named definition, one for a definition whose parts are filled in
 * later through the setters. A successful rename also advances the skin model revision.
 */
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"

#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"

namespace TQ {
namespace {

using Registered = InternRegistry<LLookDescriptorBase>;

// -1 when a sorts before b, 1 when after, 0 when neither: none before any,
// then less, then identical or not.
template <class T, class Less, class Same>
int CompareOptional(const T* a, const T* b, Less less, Same same) {
    // Covers both null and one shared object, so past this test at most one pointer is null.
    if (a == b)
        return 0;
    if (a == nullptr || b == nullptr)
        return a == nullptr ? -1 : 1;
    if (less(*a, b))
        return -1;
    // Neither less nor the same means a sorts after b, without a second comparison the other way
    // round. This holds only while less and same follow one order.
    return same(*a, b) ? 0 : 1;
}

template <class T, class Same>
bool SameOptional(const T* a, const T* b, Same same) {
    // When only b is null, the question goes to same, so each comparison passed in has to accept a
    // null pointer and answer false for it.
    return a == b || (a != nullptr && same(*a, b));
}

} // namespace

LLookDescriptorBase::LLookDescriptorBase(const WString& name, const RCPtr<LDockedPart>& clientPart,
                                         const RCPtr<LNonClientList>& nonClientList,
                                         const RCPtr<LLookTextDescriptor>& text)
    : m_name(name), m_clientPart(clientPart), m_nonClientList(nonClientList), m_text(text) {}

LLookDescriptorBase::~LLookDescriptorBase() = default;

InternRegistry<LLookDescriptorBase>& LLookDescriptorBase::Registry() {
    static InternRegistry<LLookDescriptorBase> registry;
    return registry;
}

RCPtr<LLookDescriptorBase> LLookDescriptorBase::CreateNamed(const WString& name,
                                                            const RCPtr<LDockedPart>& clientPart,
                                                            const RCPtr<LNonClientList>& nonClientList,
                                                            const RCPtr<LLookTextDescriptor>& text) {
    if (name.IsEmpty() || !clientPart || Registered::IsAutomaticName(name))
        return nullptr;
    // The object built here is only a candidate: when an automatically named definition already
    // has these parts, that one takes the name and is returned instead.
    return Registry().CreateNamed(
        RCPtr<LLookDescriptorBase>(new LLookDescriptorBase(name, clientPart, nonClientList, text)));
}

RCPtr<LLookDescriptorBase>
LLookDescriptorBase::CreateUnregisteredNamed(const WString& name, const RCPtr<LDockedPart>& clientPart,
                                             const RCPtr<LNonClientList>& nonClientList,
                                             const RCPtr<LLookTextDescriptor>& text) {
    if (name.IsEmpty() || !clientPart || Registered::IsAutomaticName(name))
        return nullptr;
    return RCPtr<LLookDescriptorBase>(new LLookDescriptorBase(name, clientPart, nonClientList, text));
}

RCPtr<LLookDescriptorBase> LLookDescriptorBase::CreateUnregistered(const WString& name) {
    return RCPtr<LLookDescriptorBase>(new LLookDescriptorBase(name, nullptr, nullptr, nullptr));
}

// The registry is sorted by IsLess, which reads the parts. This setter and the two below are
// therefore for a definition not yet registered; changing a registered one could leave it at the
// wrong place in the order.
void LLookDescriptorBase::SetClientPart(const RCPtr<LDockedPart>& clientPart) {
    m_clientPart = clientPart;
}

void LLookDescriptorBase::SetNonClientList(const RCPtr<LNonClientList>& nonClientList) {
    m_nonClientList = nonClientList;
}

void LLookDescriptorBase::SetText(const RCPtr<LLookTextDescriptor>& text) {
    m_text = text;
}

RCPtr<LLookDescriptorBase> LLookDescriptorBase::FindOrCreate(const RCPtr<LDockedPart>& clientPart,
                                                             const RCPtr<LNonClientList>& nonClientList,
                                                             const RCPtr<LLookTextDescriptor>& text) {
    if (!clientPart)
        return nullptr;
    return Registry().FindOrCreate(
        RCPtr<LLookDescriptorBase>(new LLookDescriptorBase(WString(), clientPart, nonClientList, text)));
}

RCPtr<LLookDescriptorBase> LLookDescriptorBase::Find(const WString& name, bool load) {
    return Registry().FindByName(name, load ? &ISkinItemSource::LoadLook : nullptr);
}

uint32_t LLookDescriptorBase::GetAllNames(StringArray& names, bool includeAutomatic) {
    return Registry().GetAllNames(names, includeAutomatic, &ISkinItemSource::ListLookNames);
}

HRESULT LLookDescriptorBase::Rename(const WString& oldName, const WString& newName) {
    StringArray namesInUse;
    // Names listed by the skin-item source count as in use too, so a new name can clash with a
    // look that is not registered yet.
    GetAllNames(namesInUse, false);
    const HRESULT result = Registry().Rename(oldName, newName, namesInUse);
    if (result == S_OK)
        SkinModelRevision::Advance();
    return result;
}

// The definition's own name is not part of the text. A client part "A", a list named "B" and a
// text "C" give "A:B:C"; without the list the result is "A:C".
WString LLookDescriptorBase::ToString() const {
    WString text = m_clientPart ? m_clientPart->ToString() : WString();
    if (m_nonClientList)
        text += WString(L":") + m_nonClientList->GetName();
    if (m_text)
        text += WString(L":") + m_text->ToString();
    return text;
}

bool LLookDescriptorBase::HasSameParts(const LLookDescriptorBase* other) const {
    if (other == nullptr)
        return false;
    return SameOptional(m_clientPart.Get(), other->m_clientPart.Get(),
                        [](const LDockedPart& a, const LDockedPart* b) { return a.IsEqual(b); }) &&
           SameOptional(m_nonClientList.Get(), other->m_nonClientList.Get(),
                        [](const LNonClientList& a, const LNonClientList* b) { return a.IsIdentical(b); }) &&
           SameOptional(
               m_text.Get(), other->m_text.Get(),
               [](const LLookTextDescriptor& a, const LLookTextDescriptor* b) { return a.IsEqual(b); });
}

bool LLookDescriptorBase::IsLess(const LLookDescriptorBase* other) const {
    if (other == nullptr)
        return false;
    // The first part that differs decides. With equal client parts, for example, a definition
    // without a list gets byList -1 against one with a list and sorts first, whatever their texts
    // are.
    const int byClient = CompareOptional(
        m_clientPart.Get(), other->m_clientPart.Get(),
        [](const LDockedPart& a, const LDockedPart* b) { return a.IsLess(b); },
        [](const LDockedPart& a, const LDockedPart* b) { return a.IsEqual(b); });
    if (byClient != 0)
        return byClient < 0;
    const int byList = CompareOptional(
        m_nonClientList.Get(), other->m_nonClientList.Get(),
        [](const LNonClientList& a, const LNonClientList* b) { return a.IsLess(b); },
        [](const LNonClientList& a, const LNonClientList* b) { return a.IsIdentical(b); });
    if (byList != 0)
        return byList < 0;
    const int byText = CompareOptional(
        m_text.Get(), other->m_text.Get(),
        [](const LLookTextDescriptor& a, const LLookTextDescriptor* b) { return a.IsLess(b); },
        [](const LLookTextDescriptor& a, const LLookTextDescriptor* b) { return a.IsEqual(b); });
    if (byText != 0)
        return byText < 0;
    // Reached only when all three parts are the same; the name then keeps such definitions in a
    // fixed order.
    return m_name < other->m_name;
}

bool LLookDescriptorBase::IsLessOrIdentical(const LLookDescriptorBase* other) const {
    // For a null other, HasSameParts is false and the short circuit keeps other->m_name from being
    // read; IsLess then answers false as well.
    return (HasSameParts(other) && m_name.IsEqual(other->m_name)) || IsLess(other);
}

} // namespace TQ
