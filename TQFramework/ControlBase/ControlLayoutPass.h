// The records a control keeps while it lays out its children, each living on
// the stack of the layout call that made it and pointed to by the control
// (LControl's ChildRelay and LayoutPass) while that call runs; user-interface
// thread only.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LControl;

// While ApplyPlacement relays this control's children after one of them
// moved: the child it lays out now, and the children that changed on the
// way, whose own relays that loop carries on and whose placements it
// finishes afterwards (innermost first, as nested relays would), instead
// of one nested call per child.
struct LControlChildRelay {
    const LControl* current = nullptr;
    std::vector<RCPtr<LControl>> changed;
};

// While this control's resize lays out its children one by one: the
// position of the child it lays out now, the child count, and the
// positions of the children a relay of siblings still has to visit after
// that one (the others come out the same at their own turn in the pass).
// The children that leave the control during the pass are held until it
// ends, so that no child the pass is placing goes away under it.
struct LControlLayoutPass {
    uint32_t child = 0;
    uint32_t count = 0;
    std::vector<uint32_t> relayed;
    std::vector<RCPtr<LControl>> left;
};

} // namespace TQ
