// A cell of a step grid: a button made by its grid under a row, named as the
// grid wants it from the start, that hands its clicks to the grid view it
// lies in. A grid makes and closes hundreds of cells as it scrolls; a cell
// that registered the view for its clicks and was renamed after creation
// cost a registration and two name-index changes each. Owned by its row;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Basic/Button.h"

namespace TQ {

class LControlDescriptor;

class LStepGridCell : public LButton {
public:
    // The cell made from descriptor under row and named name, by the
    // creation protocol of every control (the name given instead of the
    // descriptor's). A name a sibling has leaves the cell outside the row.
    static RCPtr<LStepGridCell> Create(LControl& row, const RCPtr<LControlDescriptor>& descriptor,
                                       const WString& name);

    // --- LControl --------------------------------------------------------------------
    // The button's click (its class reaction and its notification), then the
    // grid view it lies in takes it.
    HRESULT OnLeftClick(const RCPtr<LMouseButtonParam>& param) override;

protected:
    LStepGridCell(const RCPtr<LControl>& parent, const WString& name);
};

} // namespace TQ
