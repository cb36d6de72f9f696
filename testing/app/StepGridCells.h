// What the step grids' tests ask of a cell: whether it shows whole.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/Containers/ScrollView.h"

namespace TQTest {

// Whether the whole of cell (a child of a grid row) shows in its grid's
// pattern view below the docked header (of height header).
inline bool CellInView(const TQ::LControl& cell, TQ::LScrollView& pattern, double header) {
    const TQ::RectT<double> viewport = pattern.GetViewportRect();
    const TQ::PointT<double> offset = pattern.GetScrollOffset();
    const TQ::RectT<double>& row = cell.GetParent()->GetBounds();
    const TQ::RectT<double>& bounds = cell.GetBounds();
    const double x = row.x + bounds.x - offset.x;
    const double y = row.y + bounds.y - offset.y;
    return x >= 0 && x + bounds.width <= viewport.width && y >= header &&
           y + bounds.height <= viewport.height;
}

} // namespace TQTest
