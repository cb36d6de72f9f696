/*
 * Tries out an edit of one control descriptor by rebuilding the way from the edited entry up to
 * its top-level control, each level as a copy with a sub-control list of its own, and handing the
 * topmost copy to the factory. Outcome runs Try once and keeps its result.
 */
#include "TQFramework/SkinEditor/NextStartTrial.h"

#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <utility>
#include <vector>

namespace TQ {

namespace {

// Deeper than any skin's tree: a parent chain that led round ends here.
constexpr size_t kMaxChain = 64;

} // namespace

NextStartTrial::NextStartTrial(RCPtr<LControlDescriptor> control, RCPtr<LControlDescriptor> parent,
                               RCPtr<LControlDescriptor> replacement)
    : m_control(std::move(control)), m_parent(std::move(parent)), m_replacement(std::move(replacement)) {}

NextStartTrial::~NextStartTrial() = default;

const std::optional<std::string>& NextStartTrial::Outcome() {
    // The flag, not m_outcome, tells that the trial has run, since an empty optional is a result
    // too.
    if (!m_tried) {
        m_tried = true;
        m_outcome = Try();
    }
    return m_outcome;
}

std::optional<std::string> NextStartTrial::Try() const {
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr || !m_control || !m_parent)
        return std::nullopt;
    std::vector<RCPtr<LControlDescriptor>> chain{m_parent};
    // An empty owner class marks the top-level control, where the climb ends.
    while (!chain.back()->GetOwnerClass().IsEmpty()) {
        RCPtr<LControlDescriptor> up = chain.back()->FindParent();
        if (!up || chain.size() > kMaxChain)
            return std::nullopt;
        chain.push_back(std::move(up));
    }
    RCPtr<LControlDescriptor> below = m_replacement;
    const LControlDescriptor* belowModel = m_control.Get();
    // Goes from the innermost parent outwards: the entry that is belowModel gives way to below,
    // its siblings are shared as they are. Without a replacement, below is null on the first level
    // only, so the entry is left out there and each later level takes the copy just made.
    for (const RCPtr<LControlDescriptor>& at : chain) {
        const LSkinDescriptor* skin = at->GetSkinDescriptor().Get();
        if (skin == nullptr || !skin->GetSubControls())
            return std::nullopt;
        const RCPtr<LControlDescriptor> copy = at->Clone(WString());
        const RCPtr<LSkinDescriptor::SubControlList> list = LSkinDescriptor::SubControlList::Create();
        for (const RCPtr<LControlDescriptor>& child : *skin->GetSubControls())
            if (child.Get() != belowModel)
                list->Add(child);
            else if (below)
                list->Add(below);
        copy->GetSkinDescriptor()->SetSubControlList(list);
        below = copy;
        // An editor's working copy stands for the entry of its name in its
        // owner's list.
        const RCPtr<LControlDescriptor> standing = LControlDescriptor::FindInOwner(*at);
        belowModel = standing ? standing.Get() : at.Get();
    }
    return factory->TryCreate(below);
}

} // namespace TQ
