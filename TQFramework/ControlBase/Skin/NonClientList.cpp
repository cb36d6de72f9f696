/*
 * Builds the sorted part lists and hands them out through one process-wide registry. Each list
 * gets its part order from the constructor, which lets HasSameParts and IsLess walk two lists
 * place by place. CreateNamed and FindOrCreate build a candidate first and return whichever object
 * the registry settles on, so callers must use the result and not assume a new list. A successful
 * Rename is the one operation here that advances the model revision.
 */
#include "TQFramework/ControlBase/Skin/NonClientList.h"

#include "TQFramework/ControlBase/Skin/ISkinItemSource.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <algorithm>
#include <vector>

namespace TQ {

LNonClientList::LNonClientList(const WString& name, const PartArray& parts) : m_name(name) {
    // An insertion sort: each part goes in at the place found among those already held. Null
    // entries are passed over, and a negative index from InsertAt throws, so no list is left short
    // of a part.
    for (const RCPtr<LDockedPart>& part : parts)
        if (part && m_parts.InsertAt(LDockedPart::FindInsertPosition(m_parts, *part), part) < 0)
            TQ_THROW_BAD_ALLOC();
}

LNonClientList::~LNonClientList() = default;

InternRegistry<LNonClientList>& LNonClientList::Registry() {
    static InternRegistry<LNonClientList> registry;
    return registry;
}

const RCPtr<LNonClientList>& LNonClientList::Default() {
    static const RCPtr<LNonClientList> list(new LNonClientList(WString(), RCPtrArray<LDockedPart>()));
    return list;
}

RCPtr<LNonClientList> LNonClientList::CreateNamed(const WString& name, const PartArray& parts) {
    if (InternRegistry<LNonClientList>::IsAutomaticName(name))
        return nullptr;
    RCPtr<LNonClientList> candidate(new LNonClientList(name, parts));
    // Default has no name and no parts, so the comparison succeeds only if the candidate ended up
    // empty. An array holding nothing but null entries therefore gives Default too.
    if (name.IsEmpty())
        return candidate->IsIdentical(Default().Get()) ? Default() : nullptr;
    return Registry().CreateNamed(candidate);
}

RCPtr<LNonClientList> LNonClientList::CreateUnregisteredNamed(const WString& name, const PartArray& parts) {
    if (name.IsEmpty() || InternRegistry<LNonClientList>::IsAutomaticName(name))
        return nullptr;
    return RCPtr<LNonClientList>(new LNonClientList(name, parts));
}

RCPtr<LNonClientList> LNonClientList::FindOrCreate(const PartArray& parts) {
    return Registry().FindOrCreate(RCPtr<LNonClientList>(new LNonClientList(WString(), parts)));
}

RCPtr<LNonClientList> LNonClientList::Find(const WString& name, bool load) {
    return Registry().FindByName(name, load ? &ISkinItemSource::LoadNonClientList : nullptr);
}

uint32_t LNonClientList::GetAllNames(StringArray& names, bool includeAutomatic) {
    return Registry().GetAllNames(names, includeAutomatic, &ISkinItemSource::ListNonClientListNames);
}

HRESULT LNonClientList::Rename(const WString& oldName, const WString& newName) {
    // Covers names the skin-item source lists but nobody has loaded yet, so a rename cannot take
    // one of those either.
    StringArray namesInUse;
    GetAllNames(namesInUse, false);
    const HRESULT result = Registry().Rename(oldName, newName, namesInUse);
    if (result == S_OK)
        SkinModelRevision::Advance();
    return result;
}

WString LNonClientList::ToString() const {
    std::vector<WString> texts;
    for (const ConstRCPtr<LDockedPart>& part : m_parts)
        texts.push_back(part->ToString());
    // The parts stand in docked-part order, not text order: the texts "b", "a" give "ab".
    std::stable_sort(texts.begin(), texts.end());
    WString text;
    for (const WString& part : texts)
        text += part;
    return text;
}

bool LNonClientList::HasSameParts(const LNonClientList* other) const {
    if (other == nullptr || m_parts.GetCount() != other->m_parts.GetCount())
        return false;
    return std::equal(m_parts.begin(), m_parts.end(), other->m_parts.begin(),
                      [](const ConstRCPtr<LDockedPart>& a, const ConstRCPtr<LDockedPart>& b) {
                          return a.Get() == b.Get();
                      });
}

bool LNonClientList::IsIdentical(const LNonClientList* other) const {
    return HasSameParts(other) && IsEqualNoCase(m_name, other->m_name);
}

bool LNonClientList::IsLess(const LNonClientList* other) const {
    if (other == nullptr)
        return false;
    const uint32_t count = m_parts.GetCount();
    if (count != other->m_parts.GetCount())
        return count < other->m_parts.GetCount();
    // The first place holding different objects decides. For [P, Q] against [P, R], place 0 is the
    // same object, so the answer is whether Q sorts before R.
    for (uint32_t i = 0; i < count; ++i) {
        const LDockedPart* mine = m_parts.GetAt(i)->Get();
        const LDockedPart* theirs = other->m_parts.GetAt(i)->Get();
        if (mine->IsLess(theirs))
            return true;
        if (mine != theirs)
            return false;
    }
    // Names sharing one buffer are equal, so no letters are compared.
    if (m_name.GetString() == other->m_name.GetString())
        return false;
    return CompareNoCase(m_name, other->m_name) < 0;
}

} // namespace TQ
