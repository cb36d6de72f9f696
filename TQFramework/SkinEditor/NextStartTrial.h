// What the next start on the exported skin does once the skin editor makes
// an edit of a child (a removal, a rename, a class change): the top-level
// control holding it is made as that start makes it, from copies of the
// descriptors on the way down (each with a list of its own, so that the
// skin stays as it is), through the control factory's trial, which leaves
// the factory's create failure as it was. Made once, when first asked, and
// kept: the question before the edit and the box after it say the same.
// User-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

#include <optional>
#include <string>

namespace TQ {

class LControlDescriptor;

class NextStartTrial {
public:
    // control, an entry of parent's sub-controls (parent may be an editor's
    // working copy of one), replaced by replacement; taken out when
    // replacement is null. A null parent (a top-level control) leads to no
    // trial.
    NextStartTrial(RCPtr<LControlDescriptor> control, RCPtr<LControlDescriptor> parent,
                   RCPtr<LControlDescriptor> replacement);
    ~NextStartTrial();
    NextStartTrial(const NextStartTrial&) = delete;
    NextStartTrial& operator=(const NextStartTrial&) = delete;

    // The start's failure in words ("control a/b: ..."), empty when it makes
    // the top-level control; nothing when parent leads to no top-level
    // control or there is no factory. Tried on the first call only.
    const std::optional<std::string>& Outcome();

private:
    std::optional<std::string> Try() const;

    RCPtr<LControlDescriptor> m_control;
    RCPtr<LControlDescriptor> m_parent;
    RCPtr<LControlDescriptor> m_replacement;
    bool m_tried = false;
    std::optional<std::string> m_outcome;
};

} // namespace TQ
