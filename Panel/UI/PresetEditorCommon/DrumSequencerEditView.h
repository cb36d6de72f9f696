// The drum step sequencer as a grid ("DrumSequencer"): 16 pad rows (pad 16
// at the top, pad 1 at the bottom) by 64 step columns of on/off cells, built
// once from the descriptor's templates, and a step editor for the velocity
// of the selected step. Each cell is one parameter, the velocity with which
// its pad sounds at its step (one byte; 0 is off): pad p (0 to 15) of step
// s (0 to 63) is first + 16 s + p, 709 to 1732 in the program.
//
// It is the drum sequencer module of the panel tree (IDrumSequencer, bound
// at 709 by the sequencer view): it owns the model's own step modules (64
// LDrumSeqStep of 16 LDrumStep each), which hand every value the main
// control shows them up to SetParamValue. Its edits go to the model through
// the main control, and a cell changes only when its value comes back. It
// keeps no velocities of its own.
//
// A double click switches a step on (velocity 100) or off; a click on any
// cell selects it and asks the model to announce its value again, so the
// step editor always shows the step its edits go to (an off step shows
// velocity 0, and a velocity entered switches it on). Whether each cell is
// lit is kept in the view; a row's cell controls exist only while the row is
// near what the pattern view shows or since a caller asked for one of them
// (StepGrid, LStepGridView). Owned by its parent; user-interface thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ContainerModules.h"
#include "Panel/UI/PresetEditorCommon/StepGrid.h"
#include "Panel/UI/PresetEditorCommon/StepGridView.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace TQ {

class LButton;
class LLabel;
class LNumericUpDown;

class LDrumSequencerEditView : public WithHandlerMap<LDrumSequencerEditView, LStepGridView>,
                               public IDrumSequencer {
public:
    static constexpr const wchar_t* kTypeName = L"DrumSequencer";
    static constexpr int32_t kStepCount = StepGrid::kStepCount;
    static constexpr int32_t kPadCount = 16;
    static constexpr int32_t kCellCount = kStepCount * kPadCount;
    // The program's first drum-step id; the click handler numbers the
    // clicked cell from it.
    static constexpr int32_t kFirstStepID = 709;
    // The velocity a double click gives a step that is off.
    static constexpr uint8_t kOnVelocity = 100;
    // No step selected.
    static constexpr int32_t kNoStep = -1;
    // The step editor's header text when the skin's "LABEL" is missing or
    // does not take two numbers.
    static constexpr const wchar_t* kDefaultHeaderFormat = L"Edit Pad %d Step %d";
    // The detail of the runtime error a missing step-editor field throws.
    static constexpr const char* kMissingChild = "Null Pointer : Child Control Not Found";

    // The children the view keeps: the pattern view, its header, the step
    // editor with its velocity field and header (its text "LABEL" takes the
    // pad and the step number).
    static const BindingTable& GetBindingTable();
    // The templates Initialize copies and then closes: the step label, the
    // row and, in the row, its label and its cell. A built tree has none of
    // them; the descriptor must.
    static const BindingTable& GetTemplateBindingTable();

    LDrumSequencerEditView(const RCPtr<LControl>& parent, const WString& name);
    ~LDrumSequencerEditView() override;

    // --- LControl --------------------------------------------------------------------
    // The panel's, then the handler map, the 64 step modules, the 64 step
    // labels, the 16 rows of 64 cells (every cell's click routed to
    // OnStepButtonClick), the step editor (hidden; velocity 0..127), the
    // pattern view's extent following its rows and scrolled to the bottom
    // (pad 1 in view). A grid part missing from the descriptor is said once
    // and no cell is built; a missing velocity field or header throws the
    // runtime error "Null Pointer : Child Control Not Found" naming
    // TQ::LDrumSequencerEditView::Initialize (lines 156, 160); a refused
    // subscription throws the failed result (151 for a cell, 157 for the
    // field). Without a handler map the view stops there: no step module, no
    // grid. The panel's result.
    HRESULT Initialize() override;

    // --- IDrumSequencer ----------------------------------------------------------------
    using IDrumSequencer::GetStep;
    // Step module index (0 to 63); null for any other index and before
    // Initialize made them.
    RCPtr<IDrumSeqStep> GetStep(int32_t index) override;
    // A value of one of the view's ids, handed up by its step module: one
    // byte shows its cell on when it is above 0 as a signed number (128 and
    // above show off) and, for the selected step, fills the step editor and
    // shows it. Any other width, an id outside the view, or a view without
    // its step modules changes nothing. 0.
    int32_t SetParamValue(const ParamDescriptor& descriptor, const Variant& value, bool localOnly) override;

    // --- State -------------------------------------------------------------------------
    // The cell of pad (0 to 15) at step (0 to 63), made with the rest of its
    // row when the row has no cells at the moment; null outside the grid or
    // before it is built.
    RCPtr<LButton> GetStepButton(int32_t pad, int32_t step) const;
    // Whether the cell of pad at step shows lit (false outside the grid). No
    // cell is made for it.
    bool IsCellOn(int32_t pad, int32_t step) const;
    // Whether the row of pad has its cells at the moment.
    bool HasRowCells(int32_t pad) const;
    // Row of pad (0 to 15); null outside or before the grid is built.
    RCPtr<LPanel> GetRow(int32_t pad) const;
    // The (pad, step) of the cell named name; (-1, -1) for none.
    std::pair<int32_t, int32_t> FindCell(const WString& name) const;
    // The step the step editor edits: its id (kNoStep until the first
    // click; it then names the cell clicked last) and an empty sub-address.
    const ParamDescriptor& GetSelectedStep() const { return m_selected; }
    const RCPtr<LScrollView>& GetPatternView() const { return m_patternView; }
    const RCPtr<LPanel>& GetStepEditor() const { return m_stepEditor; }
    const RCPtr<LNumericUpDown>& GetVelocityField() const { return m_velocityField; }
    const RCPtr<LLabel>& GetHeaderLabel() const { return m_headerLabel; }
    const StepGrid& GetGrid() const { return m_grid; }

    // Ambiguous between the bases: the control's parent is the tree's.
    using LControl::GetParent;

    // --- Handlers ----------------------------------------------------------------------------
    // The velocity field changed: its value (truncated, 0 to 127) goes to
    // the selected step; nothing while no step is selected or while the view
    // shows a model value itself. 1.
    virtual HRESULT OnVelocityChange(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification);
    // A cell's click: the cell becomes the selected step. A double click
    // sends 100 when the model holds 0 for it, else 0; a single click asks
    // the model to announce the step again, which fills the step editor. 1.
    HRESULT OnStepButtonClick(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification) override;

protected:
    // Makes the view's handler map (MakeHandlerMap's result); a failure
    // leaves the view without step modules and grid.
    virtual HRESULT PrepareHandlerMap();

    // --- LStepGridView: the rows by pad ----------------------------------------------
    int32_t GetGridRowCount() const override { return kPadCount; }
    const RCPtr<LPanel>* GetGridRows() const override { return m_rows.data(); }
    bool RowHasCells(int32_t pad) const override { return HasRowCells(pad); }
    bool MakeRowCells(int32_t pad) override { return BindRow(pad); }
    void CloseRowCells(int32_t pad) override { ReleaseRow(pad); }

private:
    void BuildGrid();
    void BindStepEditor();
    void ScrollToFirstPad();
    // The row of pad gets its cells, showing the kept state; false when they
    // cannot be made.
    bool BindRow(int32_t pad) const;
    void ReleaseRow(int32_t pad);
    // The step editor shows pad and step with velocity (a signed byte).
    void ShowInStepEditor(int32_t pad, int32_t step, int8_t velocity);
    WString FormatHeader(int32_t pad, int32_t step) const;
    // Hands velocity to the main control as the selected step's value;
    // nothing (one debug line) while none is selected or outside a main
    // control's tree.
    void SendVelocity(uint8_t velocity);

    RCPtr<LScrollView> m_patternView;
    RCPtr<LPanel> m_header;
    RCPtrArray<LDrumSeqStep, 1, 0> m_steps;
    std::array<RCPtr<LPanel>, kPadCount> m_rows;
    StepGrid m_grid{0.0, 0.0};
    bool m_built = false;
    // Whether each cell shows lit, in id order (16 s + p): a whole program's
    // 1,024 values find their cells without building a name each.
    std::array<bool, kCellCount> m_on{};
    // The cells' descriptors, one a column, shared by every row.
    std::vector<RCPtr<LControlDescriptor>> m_columns;
    // The cell controls in id order, null where their row has none at the
    // moment. Made on demand by const lookups too: they only mirror m_on.
    mutable std::array<RCPtr<LButton>, kCellCount> m_cells;
    ParamDescriptor m_selected{kNoStep};
    RCPtr<LPanel> m_stepEditor;
    RCPtr<LNumericUpDown> m_velocityField;
    RCPtr<LLabel> m_headerLabel;
    // Open StepGrid::Quiet scopes.
    int32_t m_quietDepth = 0;
};

} // namespace TQ
