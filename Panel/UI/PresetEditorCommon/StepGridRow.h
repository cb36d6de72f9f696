// A row of a step grid: a panel made by its grid from the row template,
// whose cells exist only while the row is near what the grid shows. The
// keyboard travels through it as through a list whose rows are made on
// demand: the row never holds the focus itself; a row the focus comes to
// (Tab from the row before, the grid entered) has its grid view make its
// cells and hands the focus to its first cell, or going back to its last;
// and the cell the keyboard moved to is scrolled into view (a window giving
// its tree the focus scrolls nothing). Owned by its
// grid's pattern view; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"

namespace TQ {

class LControlDescriptor;
class LStepGridView;

class LStepGridRow : public LPanel {
public:
    // The row made from descriptor under parent and named name, by the
    // creation protocol of every control (the name given instead of the
    // descriptor's). A name a sibling has leaves the row outside parent.
    static RCPtr<LStepGridRow> Create(LControl& parent, const RCPtr<LControlDescriptor>& descriptor,
                                      const WString& name);

    // --- LControl --------------------------------------------------------------------
    // The row's cells take the focus, made or not: while the row shows and
    // lies in a grid view it offers focusable children, so it never takes
    // the focus itself.
    bool ContainsFocusableChild() override;
    // The cells are made first when the row has none; then the first cell
    // (forward) or the last takes the focus, scrolled into view when a key
    // moved the focus. E_FAIL when no cell can be made.
    HRESULT SetFocus(bool forward) override;
    // The panel's Tab among the cells and on to the next row; the cell the
    // focus moved to is scrolled into view.
    HRESULT HandleNavigationKey(const RCPtr<LKeyParam>& key) override;

protected:
    LStepGridRow(const RCPtr<LControl>& parent, const WString& name);

private:
    // The grid view the row lies in, or null.
    LStepGridView* FindGridView() const;
};

} // namespace TQ
