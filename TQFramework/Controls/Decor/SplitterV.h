// The vertical splitter ("Framework.SplitterV"): a bar dragged left and
// right between the sibling before it and those after. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Decor/SplitterBase.h"

namespace TQ {

class LSplitterV : public LSplitterBase {
public:
    LSplitterV(const RCPtr<LControl>& parent, const WString& name) : LSplitterBase(parent, name, kVertical) {}
};

} // namespace TQ
