/*
 * Keeps the looks and sub-controls of control definitions and spreads changes to the descriptors
 * that use them. Each descriptor enters the registry as it is constructed, clones included, and
 * lookups scan that registry by identifier object or class name. Look lists and sub-control lists
 * are reference-counted objects that several descriptors may share, so an operation either
 * replaces its own pointer or changes the shared object for every holder. The look list may be
 * null, while the sub-control list is kept non-null and is used without a check.
 */
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinModelRevision.h"

#include <algorithm>
#include <climits>

namespace TQ {

namespace {

// Inserts text into the sorted array out unless it is there already.
void InsertSortedOnce(StringArray& out, const WString& text) {
    const WString* first = out.GetDataConst();
    const WString* last = first + out.GetCount();
    // An empty array may have no data pointer, so the search is skipped and the text goes in at 0.
    // With "A", "C" held, "B" gets index 1 and is inserted, while "C" also gets index 1 but is
    // found there and left out.
    const WString* at = first == nullptr ? nullptr : std::lower_bound(first, last, text);
    const uint32_t index = first == nullptr ? 0 : static_cast<uint32_t>(at - first);
    if (index < out.GetCount() && *out.GetAt(index) == text)
        return;
    out.InsertAt(index, text);
}

} // namespace

// The identifier comes from the shared pool, which is what lets Find and ApplyToSkinIdentifier
// match by pointer. The sub-control list exists from the start, and the look list stays null until
// one is set.
LSkinDescriptor::LSkinDescriptor(const WString& skinName, const WString& className,
                                 const RCPtr<LControlIdentifier>& controlIdentifier)
    : m_skinIdentifier(LSkinIdentifier::FindOrCreate(className, skinName)),
      m_controlIdentifier(controlIdentifier), m_subControls(SubControlList::Create()) {
    Registry().Append(this);
}

LSkinDescriptor::~LSkinDescriptor() = default;

RCPtr<LSkinDescriptor> LSkinDescriptor::Create(const WString& skinName, const WString& itemName,
                                               const WString& idItemName, const WString& idSkinName,
                                               const WString& idName) {
    RCPtr<LControlIdentifier> controlIdentifier;
    if (!idSkinName.IsEmpty())
        controlIdentifier = LControlIdentifier::FindOrCreate(idItemName, idSkinName, idName);
    return RCPtr<LSkinDescriptor>(new LSkinDescriptor(skinName, itemName, controlIdentifier));
}

InternRegistry<LSkinDescriptor>& LSkinDescriptor::Registry() {
    static InternRegistry<LSkinDescriptor> registry;
    return registry;
}

// Compares identifier objects, not names, so pass the object the descriptors hold. Where several
// descriptors share it, the one registered earliest is returned.
RCPtr<LSkinDescriptor> LSkinDescriptor::Find(const LSkinIdentifier* skinIdentifier) {
    for (const RCPtr<LSkinDescriptor>& descriptor : Registry().GetItems())
        if (descriptor->m_skinIdentifier.Get() == skinIdentifier)
            return descriptor;
    return nullptr;
}

uint32_t LSkinDescriptor::GetSkinNames(const WString& className, StringArray& out) {
    out.RemoveAll();
    for (const RCPtr<LSkinDescriptor>& descriptor : Registry().GetItems())
        if (descriptor->GetClassName() == className)
            InsertSortedOnce(out, descriptor->GetSkinName());
    return out.GetCount();
}

// Walks the control descriptors, not the skin descriptors, so a skin descriptor shared by two
// controls is processed and counted twice. The second pass finds the overrides already carried
// over and keeps them again.
uint32_t LSkinDescriptor::ApplyToSkinIdentifier(const LSkinIdentifier* skinIdentifier,
                                                const LSkinDescriptor& source,
                                                const ControlDescriptorArray& exclusions) {
    // The replaced sub-control lists may hold the last references to
    // registered descriptors: they go only after the walk over the registry.
    RCPtrArray<SubControlList, 1, 0> replaced;
    uint32_t count = 0;
    LControlDescriptor::ForEachRegistered(exclusions, [&](LControlDescriptor& d) {
        LSkinDescriptor* s = d.GetSkinDescriptor().Get();
        if (s == nullptr || s->m_skinIdentifier.Get() != skinIdentifier)
            return;
        // Holds the previous list while its overrides are read, and keeps it alive if source is
        // this same descriptor, whose list is replaced below.
        const RCPtr<LookList> old = s->m_lookList;
        const RCPtr<LookList> looks = LookList::Create();
        if (const LookList* from = source.m_lookList.Get()) {
            for (uint32_t n = 0; n < from->GetCount(); ++n) {
                const RCPtr<LLookDescriptor>& entry = *from->GetAt(n);
                // The shallow clone leaves source's overrides behind, and this descriptor's own
                // are put back by index. With three looks in source and two in the old list, looks
                // 0 and 1 keep their overrides and look 2 has none.
                RCPtr<LLookDescriptor> look = entry ? entry->Clone(true) : nullptr;
                if (look && old && n < old->GetCount())
                    if (const LLookDescriptor* kept = old->GetAt(n)->Get())
                        look->SetComponents(kept->GetClientPartOverride(), kept->GetNonClientListOverride(),
                                            kept->GetTextOverride());
                // Null entries are added as well, as skipping one would shift every later look to
                // another state's index.
                looks->Add(look);
            }
        }
        s->m_lookList = looks;
        // The descriptor now shares source's sub-control list object, so a later SetSubControls on
        // either one changes both.
        replaced.Add(s->m_subControls);
        s->m_subControls = source.m_subControls;
        ++count;
    });
    // Without a matching control descriptor nothing changed, and the model is not marked as
    // edited.
    if (count > 0)
        SkinModelRevision::Advance();
    return count;
}

RCPtr<LSkinDescriptor> LSkinDescriptor::Clone(const WString& skinName, bool shallow) const {
    RCPtr<LSkinDescriptor> copy(new LSkinDescriptor(skinName.IsEmpty() ? GetSkinName() : skinName,
                                                    GetClassName(), m_controlIdentifier));
    // Sized once: a template cloned for every cell of a grid has a look per state.
    const uint32_t count = m_lookList ? m_lookList->GetCount() : 0;
    // Created with count null entries that are filled by index, so a null entry in this list stays
    // null at the same index in the copy. A descriptor without a look list gives a copy with an
    // empty one.
    copy->m_lookList = LookList::Create(count);
    for (uint32_t i = 0; i < count; ++i)
        if (const RCPtr<LLookDescriptor>& entry = *m_lookList->GetAt(i))
            *copy->m_lookList->GetAt(i) = entry->Clone(shallow);
    copy->m_subControls = m_subControls;
    return copy;
}

RCPtr<LSkinDescriptor> LSkinDescriptor::CloneSharingLooks() const {
    RCPtr<LSkinDescriptor> copy(new LSkinDescriptor(GetSkinName(), GetClassName(), m_controlIdentifier));
    copy->m_lookList = m_lookList;
    copy->m_subControls = m_subControls;
    return copy;
}

int32_t LSkinDescriptor::IndexOfSubControl(const WString& name) const {
    // Counts down so that the last of several equal names wins. The test comes before the
    // decrement, so three entries are visited as 2, 1, 0 and an empty list ends at once without
    // the unsigned index wrapping.
    for (uint32_t i = m_subControls->GetCount(); i-- > 0;) {
        const LControlDescriptor* child = m_subControls->GetAt(i)->Get();
        if (child != nullptr && child->GetName() == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

HRESULT LSkinDescriptor::GetMaxLayoutOrders(int32_t& lOrder, int32_t& tabStop, int32_t& zOrder) const {
    // Starting at the lowest value lets negative orders count: lOrders -5 and -2 give -2. The tab
    // stop starts at 0 instead, so negative ones never show. If no sub-control has a layout, the
    // starting values are replaced by 0 below.
    int32_t maxL = INT32_MIN;
    int32_t maxTab = 0;
    int32_t maxZ = INT32_MIN;
    bool any = false;
    for (const RCPtr<LControlDescriptor>& child : *m_subControls) {
        const LLayoutDescriptor* layout = child ? child->GetLayout().Get() : nullptr;
        if (layout == nullptr)
            continue;
        any = true;
        maxL = std::max(maxL, layout->lOrder);
        maxTab = std::max(maxTab, layout->tabStop);
        maxZ = std::max(maxZ, layout->zOrder);
    }
    lOrder = any ? maxL : 0;
    tabStop = maxTab;
    zOrder = any ? maxZ : 0;
    return S_OK;
}

HRESULT LSkinDescriptor::SetSubControls(const IIterable<RCPtr<LControlDescriptor>>& list) {
    // Held while the list is emptied, should list be this very list.
    const RCPtr<SubControlList> keep = m_subControls;
    // The entries are copied out before the list is emptied, as list may be the very object being
    // cleared. The list object itself stays the same, so every descriptor sharing it sees the new
    // entries.
    RCPtrArray<LControlDescriptor, 1, 0> entries;
    for (const RCPtr<LControlDescriptor>& entry : list)
        entries.Add(entry);
    m_subControls->RemoveAll();
    for (const RCPtr<LControlDescriptor>& entry : entries)
        m_subControls->Add(entry);
    return S_OK;
}

HRESULT LSkinDescriptor::SetControlIdentifier(const RCPtr<LControlIdentifier>& controlIdentifier) {
    if (!controlIdentifier)
        return E_INVALIDARG;
    m_controlIdentifier = controlIdentifier;
    return S_OK;
}

HRESULT LSkinDescriptor::SetLookList(const RCPtr<LookList>& lookList) {
    m_lookList = lookList;
    return S_OK;
}

HRESULT LSkinDescriptor::CopyLookOverrides(const LookList* source) {
    if (source == nullptr)
        return E_INVALIDARG;
    if (!m_lookList)
        return S_OK;
    // A count of 1 means only this descriptor holds the list, and it can be edited in place.
    // Otherwise the entries must be cloned too, since a new list over the same look objects would
    // still pass the overrides on to the other holders.
    if (m_lookList->GetRefCount() > 1) {
        // Shared with the descriptors of a template's other instances.
        const uint32_t count = m_lookList->GetCount();
        const RCPtr<LookList> own = LookList::Create(count);
        for (uint32_t i = 0; i < count; ++i)
            if (const RCPtr<LLookDescriptor>& entry = *m_lookList->GetAt(i))
                *own->GetAt(i) = entry->Clone(false);
        m_lookList = own;
    }
    // Looks beyond the end of source, or facing a null entry there, lose their overrides. With
    // three looks here and two in source, look 2 is cleared.
    for (uint32_t i = 0; i < m_lookList->GetCount(); ++i) {
        LLookDescriptor* look = m_lookList->GetAt(i)->Get();
        if (look == nullptr)
            continue;
        const LLookDescriptor* from = i < source->GetCount() ? source->GetAt(i)->Get() : nullptr;
        if (from != nullptr)
            look->SetComponents(from->GetClientPartOverride(), from->GetNonClientListOverride(),
                                from->GetTextOverride());
        else
            look->SetComponents(nullptr, nullptr, nullptr);
    }
    return S_OK;
}

// A null identifier is dropped because GetClassName and GetSkinName read through this pointer
// unchecked.
void LSkinDescriptor::SetSkinIdentifier(const RCPtr<LSkinIdentifier>& skinIdentifier) {
    if (skinIdentifier)
        m_skinIdentifier = skinIdentifier;
}

// Null becomes a new empty list, which keeps the pointer usable without a check elsewhere.
void LSkinDescriptor::SetSubControlList(const RCPtr<SubControlList>& subControls) {
    m_subControls = subControls ? subControls : SubControlList::Create();
}

namespace SkinUtils {

RCPtr<LSkinDescriptor> CopySkinDescriptor(const WString& first, const WString& second) {
    // Find needs the identifier object, so the names are turned into one first. The empty skin
    // name makes Clone keep the current one, and the copy is itself registered, behind the
    // descriptor it came from.
    const RCPtr<LSkinIdentifier> identifier = LSkinIdentifier::FindOrCreate(first, second);
    const RCPtr<LSkinDescriptor> found = LSkinDescriptor::Find(identifier.Get());
    return found ? found->Clone(WString(), false) : nullptr;
}

uint32_t GetSecondNamesOf(const WString& name, StringArray& out) {
    return LSkinDescriptor::GetSkinNames(name, out);
}

} // namespace SkinUtils

} // namespace TQ
