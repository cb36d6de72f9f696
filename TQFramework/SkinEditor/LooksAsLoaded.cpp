/*
 * Keeps, for each skin identifier, a snapshot of the look definitions its look list named, in one
 * function-local map that Remember rebuilds and Of reads. A reference got from Of points into that
 * map, so it must not be kept across a Remember or a Forget.
 */
#include "TQFramework/SkinEditor/LooksAsLoaded.h"

#include "TQFramework/ControlBase/Skin/InternRegistry.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/SkinIdentifier.h"

#include <map>

namespace TQ {

namespace {

struct SkinLooks {
    RCPtr<LSkinIdentifier> skin; // held: its address is the key
    std::vector<RCPtr<LLookDescriptorBase>> looks;
};

std::map<const LSkinIdentifier*, SkinLooks>& Record() {
    static std::map<const LSkinIdentifier*, SkinLooks> record;
    return record;
}

} // namespace

void LooksAsLoaded::Remember() {
    std::map<const LSkinIdentifier*, SkinLooks>& record = Record();
    record.clear();
    for (const RCPtr<LSkinDescriptor>& skin : LSkinDescriptor::Registry().GetItems()) {
        const LSkinIdentifier* identifier = skin->GetSkinIdentifier().Get();
        // A descriptor without a look list records nothing and so leaves its identifier free for a
        // later one.
        if (identifier == nullptr || !skin->GetLookList() || record.count(identifier) != 0)
            continue;
        SkinLooks& loaded = record[identifier];
        loaded.skin = skin->GetSkinIdentifier();
        // An empty slot still takes a place, so an index into the snapshot is the same index into
        // the look list.
        for (const RCPtr<LLookDescriptor>& entry : *skin->GetLookList())
            loaded.looks.push_back(entry ? entry->GetBase() : RCPtr<LLookDescriptorBase>());
    }
}

const std::vector<RCPtr<LLookDescriptorBase>>& LooksAsLoaded::Of(const LSkinIdentifier* skin) {
    static const std::vector<RCPtr<LLookDescriptorBase>> kNone;
    const auto found = Record().find(skin);
    return found != Record().end() ? found->second.looks : kNone;
}

void LooksAsLoaded::Forget() {
    Record().clear();
}

} // namespace TQ
