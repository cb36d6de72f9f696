// What the two step-sequencer grids (the key sequencer's piano roll, the drum
// sequencer's pads) share: the columns of their 64 steps, taken from the
// cell template of the skin (x of step 0 and one step's width, so both
// densities line up with their header), and the building of the step
// labels, the rows and the cells from template children, which are closed
// once copied. The cells of one column share one descriptor: a grid holds
// thousands of cells, and each descriptor of its own would copy the cell's
// look list. A grid makes the cells of a row only while the row is near
// what its pattern view shows (RowNearView) or a caller asks for one of
// them, and closes them again when the row scrolls far away: the state the
// cells show lives in the grid's view, so a window holds a few hundred
// cells instead of thousands. A value; the building runs on the
// user-interface thread.
#pragma once

#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"
#include "TQFramework/Utilities/Storage/String.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace TQ {

class LButton;
class LControl;
class LControlDescriptor;
class LPanel;
class LScrollView;

class StepGrid {
public:
    static constexpr int32_t kStepCount = 64;

    // While a grid's view sets its step editor's fields itself, their value
    // changes are not edits: nothing it shows goes back to the model. The
    // view's field handlers do nothing while its depth is above 0. Scopes
    // nest.
    class Quiet {
    public:
        explicit Quiet(int32_t& depth) : m_depth(depth) { ++m_depth; }
        ~Quiet() { --m_depth; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        int32_t& m_depth;
    };

    // Columns from x = origin, pitch wide each.
    StepGrid(double origin, double pitch) : m_origin(origin), m_pitch(pitch) {}
    // The columns of a grid whose cell template (the row's "stepTemplate")
    // is cellTemplate: step 0 at its x offset, a step as wide as it.
    static StepGrid FromCellTemplate(const LControl& cellTemplate);

    double GetOrigin() const { return m_origin; }
    double GetPitch() const { return m_pitch; }
    // The left edge of step's column (0 to 63).
    double ColumnX(int32_t step) const { return m_origin + m_pitch * step; }
    // The width of a cell spanning steps columns.
    double SpanWidth(int32_t steps) const { return m_pitch * steps; }

    // One label per step in the template's parent, named "STEP#<n>Label"
    // and reading n (n = 1 to 64), at its column, not focusable, visible;
    // then the template is retired (a live re-skin makes it no more, and
    // keeps the labels, rows and cells built here). E_FAIL when a label cannot be made (the
    // ones made stay).
    HRESULT BuildStepLabels(LControl& labelTemplate) const;
    // A copy of rowTemplate in its parent named name, with tab stop tabStop
    // (which carries the row's number), its top edge on the bottom edge of
    // the sibling named above, at x 0 and as high as the template (its own
    // size, which the skin doubles at high density): an LStepGridRow, which
    // has its grid view make its cells when the keyboard comes to it. Null
    // when it cannot be made.
    static RCPtr<LPanel> BuildRow(LControl& rowTemplate, const WString& name, int32_t tabStop,
                                  const WString& above);
    // The descriptors of a row's 64 cells, one a column, copied from
    // cellTemplate (the row template's cell): cell s at column s with tab
    // stop s (which carries its step). Every row's cells share them.
    std::vector<RCPtr<LControlDescriptor>> MakeCellDescriptors(const LControl& cellTemplate) const;
    // The cells of row made from the column descriptors, visible, cell s
    // named prefix + (s + 1) + suffix; made is called with each cell and its
    // step (a failure stops the building and is returned). The cells are
    // LStepGridCells: their clicks go to the grid view the row lies in.
    // What the cells and the row invalidate meanwhile is held: the row
    // repaints once. E_FAIL when a cell cannot be made or a sibling in the
    // row has its name.
    HRESULT BuildCells(LControl& row, const std::vector<RCPtr<LControlDescriptor>>& columns,
                       const WString& prefix, const WString& suffix,
                       const std::function<HRESULT(const RCPtr<LButton>& cell, int32_t step)>& made) const;
    // Closes the cells BuildCells made (the ones in cells) and empties cells;
    // their row repaints once.
    static void CloseCells(std::vector<RCPtr<LButton>>& cells);
    // Whether row comes within margin (above or below) of the part of view's
    // content that shows below its top band (a docked header over the
    // rows) of height topBand; false while view shows nothing.
    static bool RowNearView(LScrollView& view, const LControl& row, double margin, double topBand = 0.0);
    // The rows (null ones skipped) that show in view below its top band of
    // height topBand get their cells (bind): a row wholly under the band
    // shows nothing of them. A row a whole view away gives them back
    // (release) unless it holds the focus, so a small scroll back and forth
    // makes nothing.
    static void SyncRows(LScrollView& view, const RCPtr<LPanel>* rows, int32_t count, double topBand,
                         const std::function<bool(int32_t)>& hasCells, const std::function<void(int32_t)>& bind,
                         const std::function<void(int32_t)>& release);
    // The height of the band header covers at the top of view's rows: its
    // own while it shows, docked on the vertical axis; else 0.
    static double TopBandOf(const LControl* header);
    // The cell spanning steps columns (its position and height stay).
    void SetCellSpan(LControl& cell, int32_t steps) const;

    // Scrolls view vertically so that row is in the middle of what shows
    // below the top band (a docked header) of height topBand, as far as the
    // scroll range allows.
    static void ScrollRowIntoView(LScrollView& view, const LControl& row, double topBand);

private:
    double m_origin;
    double m_pitch;
};

} // namespace TQ
