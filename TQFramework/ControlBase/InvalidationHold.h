// Drops what a control and everything below it invalidate while a hold on
// it lives: a parent making or closing many children at once (a grid's row
// of cells) repaints once, when the last hold on it ends, instead of once
// for each child and each of its creation steps. Holds nest. A scoped value
// of the user-interface thread (the held controls are kept per thread).
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ObjectBase/RCPtr.h"

#include <algorithm>
#include <vector>

namespace TQ {

class LInvalidationHold {
public:
    // Nothing for a null control.
    explicit LInvalidationHold(LControl* control) : m_control(control) {
        if (m_control)
            Held().push_back(m_control.Get());
    }
    // The last hold on the control invalidates it with its descendants.
    ~LInvalidationHold() {
        if (!m_control)
            return;
        std::vector<const LControl*>& held = Held();
        held.erase(std::find(held.begin(), held.end(), m_control.Get()));
        if (std::find(held.begin(), held.end(), m_control.Get()) != held.end())
            return;
        const RectT<double>& bounds = m_control->GetBounds();
        m_control->Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height),
                              m_control->GetLayout()->clip);
        m_control->InvalidateUnclipped();
    }
    LInvalidationHold(const LInvalidationHold&) = delete;
    LInvalidationHold& operator=(const LInvalidationHold&) = delete;

    // Whether some control is held: the check of an invalidation when none is.
    static bool Any() { return !Held().empty(); }
    // Whether control itself is held (its ancestors are not looked at).
    static bool Holds(const LControl* control) {
        const std::vector<const LControl*>& held = Held();
        return std::find(held.begin(), held.end(), control) != held.end();
    }

private:
    static std::vector<const LControl*>& Held() {
        static thread_local std::vector<const LControl*> held;
        return held;
    }

    RCPtr<LControl> m_control;
};

} // namespace TQ
