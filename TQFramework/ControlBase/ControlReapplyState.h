// What a control keeps of the descriptors applied to it, so that a re-apply
// leaves alone what the program made: the states the last descriptor gave,
// whether the program built the control itself, and the children retired as
// templates. A base of LControl, which alone writes it; user-interface thread.
#pragma once

#include "TQFramework/Utilities/Storage/String.h"

#include <algorithm>
#include <vector>

namespace TQ {

class LControl;

class LControlReapplyState {
public:
    // A control the program built at run time beside the children of its
    // parent's descriptor (the rows, labels and cells of a grid): a re-apply
    // of the parent keeps it as it is, after the descriptor's children.
    void SetKeptOnReapply(bool kept) { m_keptOnReapply = kept; }
    bool IsKeptOnReapply() const { return m_keptOnReapply; }

private:
    friend class LControl;

    // Whether a re-apply keeps the visible (enabled) state now instead of
    // the one given: the new descriptor gives what the last one gave, and
    // the program has changed it since.
    bool KeepsVisible(bool given, bool now) const { return given == m_descriptorVisible && given != now; }
    bool KeepsEnabled(bool given, bool now) const { return given == m_descriptorEnabled && given != now; }
    // The states the descriptor just applied gave.
    void TakeDescriptorStates(bool visible, bool enabled) {
        m_descriptorVisible = visible;
        m_descriptorEnabled = enabled;
    }
    // Whether the child of that name was retired as a template: a re-apply
    // does not make it again.
    bool IsRetiredTemplate(const WString& name) const {
        return std::find(m_retiredTemplates.begin(), m_retiredTemplates.end(), name) !=
               m_retiredTemplates.end();
    }
    void RetireTemplateNamed(const WString& name) { m_retiredTemplates.push_back(name); }

    bool m_descriptorVisible = true;
    bool m_descriptorEnabled = true;
    bool m_keptOnReapply = false;
    // The names of children retired as templates (RetireTemplate).
    std::vector<WString> m_retiredTemplates;
};

} // namespace TQ
