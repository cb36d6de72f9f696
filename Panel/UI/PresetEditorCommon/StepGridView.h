// What the key and the drum sequencer views share in keeping their grid's
// cell controls in step with what the pattern view shows: a row gets its
// cells when it comes near the view and gives them back when it is a whole
// view away (StepGrid::SyncRows), after a scroll, and before the first paint
// after the view came to show in a window or changed size (a page shown
// for a moment, or a tree still being built, makes no cell; the cells are
// never made while the window paints). The grid owns its keyboard travel:
// a row the focus comes to has its cells made here (LStepGridRow), and the
// cell the keyboard moved to is scrolled into view. A view derives from it
// and tells it its rows and how to make and close a row's cells.
// Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;
class LMouseButtonParam;
class LScrollView;

class LStepGridView : public WithHandlerMap<LStepGridView, LPanel> {
public:
    LStepGridView(const RCPtr<LControl>& parent, const WString& name);
    ~LStepGridView() override;

    // A click (single or double, of the mouse or the keyboard) on cell, one
    // of the grid's cells, handed over by the cell after its own reaction:
    // OnStepButtonClick with the cell as the sender of "NID_LEFT_CLICK". The
    // cells register nothing for it.
    void OnCellClick(LButton& cell, const RCPtr<LMouseButtonParam>& click);
    // What a view does with a click on one of its cells.
    virtual HRESULT OnStepButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification) = 0;

    // --- Handlers ----------------------------------------------------------------------------
    // The pattern view scrolled: the rows near what shows get their cells,
    // the ones far away give theirs back. 0.
    virtual HRESULT OnPatternScrolled(const RCPtr<LNotificationDistributor>& sender,
                                      const RCPtr<LNotification>& notification);

    // --- Keyboard travel ---------------------------------------------------------------
    // Row (one of the grid's rows) has its cells, made now when it had none;
    // false when it is no row of the grid or they cannot be made.
    bool MakeCellsOf(const LControl& row);
    // The cell of the grid that holds the window's focus, when one does, is
    // scrolled into view: as little as it takes, below the docked header;
    // a cell of the first step with its row's label.
    void RevealFocusedCell();

    // --- LControl --------------------------------------------------------------------
    // The view came to show in a window or resized: the rows in view get
    // their cells before the window's next paint.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    HRESULT OnLayoutChanged(const PointT<double>& size) override;
    // The tree joined a window: a view already showing gets its cells
    // before that window's first paint.
    HRESULT RegisterWindowNotifications() override;

protected:
    // The grid is built and its rows scroll in patternView under header (a
    // docked header covers the rows at the top of the view; may be null),
    // their first step's column at x = columnOrigin (the row labels before
    // it): its scrolls sync the rows, and the first paint in a window makes
    // the cells of the rows that show. S_OK, or the failed result of the
    // scroll registration.
    HRESULT StartRowSync(LScrollView& patternView, const RCPtr<LControl>& header, double columnOrigin);

    // What the view tells: its rows (null ones skipped), whether a row has
    // its cells, and making (false when they cannot be made) and closing
    // them.
    virtual int32_t GetGridRowCount() const = 0;
    virtual const RCPtr<LPanel>* GetGridRows() const = 0;
    virtual bool RowHasCells(int32_t row) const = 0;
    virtual bool MakeRowCells(int32_t row) = 0;
    virtual void CloseRowCells(int32_t row) = 0;

private:
    // The cells near what the pattern view shows: made for the rows near it,
    // closed for the rows far from it (not the row holding the focus).
    // While the view does not show in a window nothing is made: the next
    // sync does it.
    void SyncRowCells();
    // The rows in view get their cells before the window's next paint (once,
    // however often asked); without a window, when the view shows in one.
    void SyncBeforeNextPaint();

    RCPtr<LScrollView> m_patternView;
    RCPtr<LControl> m_header;
    // Where the first step's column starts in a row.
    double m_columnOrigin = 0.0;
    // A sync waits for the view to show in a window.
    bool m_syncPending = false;
};

} // namespace TQ
