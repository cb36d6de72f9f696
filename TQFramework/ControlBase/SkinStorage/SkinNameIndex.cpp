/*
 * Fills the name maps from control skins and then follows the references between the shared items.
 * AddControl puts the looks of a newly added control into the look map, and CollectReferencedItems
 * walks from those looks to the lists, parts and colorizers they use. It has to run after the
 * controls and looks are added, because it reads only what the maps hold at that time.
 */
#include "TQFramework/ControlBase/SkinStorage/SkinNameIndex.h"

#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"

namespace TQ {

WString SkinNameIndex::MakeControlKey(const WString& className, const WString& skinName) {
    return className + WString(L" @ ") + skinName;
}

void SkinNameIndex::Clear() {
    m_colorizers.clear();
    m_parts.clear();
    m_nonClientLists.clear();
    m_looks.clear();
}

bool SkinNameIndex::AddControl(const RCPtr<LControlDescriptor>& descriptor) {
    if (!descriptor)
        return false;
    const WString key = MakeControlKey(descriptor->GetClassName(), descriptor->GetSkinName());
    // A second descriptor under the same key stops here, so its looks do not enter the look map
    // either.
    if (!Add(m_controls, key, descriptor))
        return false;
    if (const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor())
        AddLooks(skin->GetLookList().Get());
    return true;
}

void SkinNameIndex::AddLooks(const LSkinDescriptor::LookList* lookList) {
    if (lookList == nullptr)
        return;
    for (const RCPtr<LLookDescriptor>& look : *lookList) {
        // A look without a definition has no name to be filed under and is passed over.
        if (look && look->GetBase())
            AddLook(look->GetBase()->GetName(), look);
    }
}

void SkinNameIndex::CollectReferencedItems() {
    const auto addPart = [this](const RCPtr<LVisualPartDescriptor>& part) {
        if (part)
            AddPart(part->GetName(), part);
    };
    // The order of the three loops matters: this one fills the lists that the second reads, and
    // both add parts whose colorizers the third collects. Run earlier, the third would miss the
    // colorizers of parts that only a list docks.
    for (const auto& [name, look] : m_looks) {
        const LLookDescriptorBase* base = look ? look->GetBase().Get() : nullptr;
        if (base == nullptr)
            continue;
        if (const RCPtr<LDockedPart>& client = base->GetClientPart())
            addPart(client->GetPart());
        if (const RCPtr<LNonClientList>& list = base->GetNonClientList())
            AddNonClientList(list->GetName(), list);
        if (const RCPtr<LLookTextDescriptor>& text = base->GetText())
            addPart(text->GetPart());
    }
    for (const auto& [name, list] : m_nonClientLists) {
        if (!list)
            continue;
        for (const auto& docked : list->GetParts()) {
            if (docked)
                addPart(docked->GetPart());
        }
    }
    for (const auto& [name, part] : m_parts) {
        if (part && part->GetColorizer())
            AddColorizer(part->GetColorizer()->GetName(), part->GetColorizer());
    }
}

} // namespace TQ
