// The horizontal splitter ("Framework.SplitterH"): a bar dragged up and
// down between the sibling above it and those below. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Decor/SplitterBase.h"

namespace TQ {

class LSplitterH : public LSplitterBase {
public:
    LSplitterH(const RCPtr<LControl>& parent, const WString& name)
        : LSplitterBase(parent, name, kHorizontal) {}
};

} // namespace TQ
