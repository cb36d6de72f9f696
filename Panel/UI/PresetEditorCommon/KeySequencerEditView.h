// The key step sequencer as a piano roll ("KeySequencer"): 128 note rows
// (highest note at the top) by 64 step columns, built once from the
// descriptor's templates, and a step editor for the velocity and the length
// of the selected note. It is the key sequencer module of the panel tree
// (IKeyboardSequencer, bound at 197 by the sequencer view): its 64 step and
// 512 note-slot modules hand it every step-note value, which it shows; its
// edits go to the model through the main control, and a new or changed note
// shows when its value comes back. It keeps no note values of its own.
//
// A note of pitch p, velocity v and length L starting at step s holds the
// start {p, v, L} in a slot of step s and a continuation {p, v, 127} in a
// slot of each of the steps s + 1 to s + L - 1. On the grid the start's cell
// is on and L columns wide, drawn above its row (z-order 99999); every other
// cell is off, one column wide, at z-order 0. Two indexes pair the cell of
// each shown note start with its slot. What each cell shows is kept in the
// view; a row's cell controls exist only while the row is near what the
// pattern view shows or since a caller asked for one of them (StepGrid,
// LStepGridView).
// Files: KeySequencerEditView.cpp
// (building and showing), KeySequencerEditViewEditing.cpp (the note rules
// and the user's edits). Owned by its parent; user-interface thread only.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "Panel/UI/PresetEditorCommon/StepGrid.h"
#include "Panel/UI/PresetEditorCommon/StepGridView.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace TQ {

class LButton;
class LKeySeqStepParamGenHelper;
class LLabel;
class LNumericUpDown;

class LKeySequencerEditView : public WithHandlerMap<LKeySequencerEditView, LStepGridView>,
                              public IKeyboardSequencer {
public:
    static constexpr const wchar_t* kTypeName = L"KeySequencer";
    static constexpr int32_t kStepCount = StepGrid::kStepCount;
    static constexpr int32_t kSlotsPerStep = 8;
    static constexpr int32_t kSlotCount = kStepCount * kSlotsPerStep;
    static constexpr int32_t kNoteCount = 128;
    // The length byte of a continuation entry.
    static constexpr uint8_t kContinuation = 127;
    static constexpr uint8_t kNewNoteVelocity = 100;
    static constexpr int32_t kNoteStartZOrder = 99999;
    // The row shown when the program has no note: C (3).
    static constexpr int32_t kDefaultRowNote = 60;
    // The step editor's header text when the skin's "LABEL" is missing or
    // does not take a name and a number.
    static constexpr const wchar_t* kDefaultHeaderFormat = L"Edit Note %s Step %d";

    // One step-note value: pitch, velocity, length; a value that is not
    // three bytes reads as an empty slot.
    struct Note {
        uint8_t pitch = 0;
        uint8_t velocity = 0;
        uint8_t length = 0;

        static Note Of(const Variant& value);
        bool IsEmpty() const { return velocity == 0 && length == 0; }
        bool IsContinuation() const { return length == kContinuation; }
        // Used (velocity not 0) and not a continuation.
        bool IsStart() const { return velocity != 0 && length != kContinuation; }
    };

    // The children the view keeps once built: the pattern view, its header,
    // the step editor with its fields and header (its text "LABEL" takes the
    // note name and the step number).
    static const BindingTable& GetBindingTable();
    // The templates Initialize copies and then closes: the step label, the
    // row and, in the row, its label and its cell. A tree that is built has
    // none of them; the descriptor must.
    static const BindingTable& GetTemplateBindingTable();

    LKeySequencerEditView(const RCPtr<LControl>& parent, const WString& name);
    ~LKeySequencerEditView() override;

    // --- LControl --------------------------------------------------------------------
    // The panel's, then the step modules, the 64 step labels, the 128 rows
    // of 64 cells each (every cell's click routed to OnStepButtonClick), the
    // step editor (hidden; velocity 0..127, length 1..64 of 2 characters),
    // the pattern view's extent following its rows, and the row of C (3) in
    // view. A grid part missing from the descriptor is said once and nothing
    // is built; a missing field or header of the step editor throws the
    // runtime error "Null Pointer : Child Control Not Found"; a refused
    // registration throws the failed result. The panel's result.
    HRESULT Initialize() override;

    // --- IKeyboardSequencer ------------------------------------------------------------
    // Numbers the step modules (step i at first + 8 i), then scrolls the
    // pattern view to the highest note the program starts, when it has one.
    void SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID, int32_t instanceIndex) override;
    using IKeyboardSequencer::GetStep;
    // Step module index (0 to 63); null for any other index.
    RCPtr<IKeySeqStep> GetStep(int32_t index) override;

    // --- Showing the model -------------------------------------------------------------
    // A slot's new value, handed by its note module: an empty slot forgets
    // the note it showed; a continuation covers the cell of its pitch; a note
    // start lights its cell as wide as it lasts (one column for a length of
    // 0; never past the grid), covers the cells of its later steps, becomes
    // the selected note and fills the step editor, shown. A pitch above 127
    // shows nothing (one debug line). When no note is left shown the step
    // editor hides and remembers whether the length field had the focus.
    void OnStepNoteChanged(int32_t step, const ParamDescriptor& descriptor, const Variant& value);
    // The cell of note (0 to 127) at step (0 to 63), made with the rest of
    // its row when the row has no cells at the moment; null outside the grid
    // or before it is built.
    RCPtr<LButton> GetStepButton(int32_t note, int32_t step) const;
    // What the cell of note at step shows: lit, and how many columns it
    // spans; false and 1 outside the grid. No cell is made for it.
    bool IsCellOn(int32_t note, int32_t step) const;
    int32_t GetCellSpan(int32_t note, int32_t step) const;
    // Whether the row of note has its cells at the moment.
    bool HasRowCells(int32_t note) const;
    // Lights (on: at z-order 99999) or darkens (z-order 0) the cell; a cell
    // already in that state is left alone.
    void SetCellOn(int32_t note, int32_t step, bool on);
    // The cell spans steps columns.
    void SetCellWidth(int32_t note, int32_t step, int32_t steps);
    // Forgets the pair of a cell name and its slot (only when both indexes
    // hold it).
    void RemoveCellByButtonName(const WString& name);
    // Forgets a slot and the cell it showed.
    void RemoveCellByDescriptor(const ParamDescriptor& descriptor);

    // --- The note rules (read from the model) ----------------------------------------------
    // The used slots of step (8 for a step outside 0..63: nothing fits there).
    int32_t CountUsedNoteSlots(int32_t step);
    // The first unused slot of step into out (its id, no sub-address): S_OK;
    // E_FAIL (out unchanged) when the step is full or outside 0..63.
    HRESULT FindFreeNoteSlot(int32_t step, ParamDescriptor& out);
    // The first slot of step holding a continuation of pitch into out: 0;
    // 1 when there is none.
    int32_t FindContinuationSlot(int32_t step, uint8_t pitch, ParamDescriptor& out);
    bool HasNoteStart(int32_t step, uint8_t pitch);
    // The longest a note of pitch may last when it starts in slot: up to the
    // sequence end, a full step or a later start of the same pitch within the
    // wished length, whichever comes first; 1 for a slot at or after the
    // sequence end, never past step 63.
    int32_t GetMaxNoteLength(const ParamDescriptor& slot, uint8_t pitch, int32_t wished);
    // Writes the note (velocity 0: deletes the one shown for slot): its
    // start, as long as the rules allow (at least 1), then one continuation
    // in the first free slot of each later step; a step without a free slot
    // ends the note before it. Every value is three bytes below 0x80. 1.
    int32_t WriteNote(uint8_t pitch, uint8_t velocity, int32_t length, const ParamDescriptor& slot);
    // Removes the note shown for slot: its continuations of its pitch and
    // its start become three zero bytes, and its cell goes off at once.
    // Nothing for a slot that shows no note.
    void DeleteNote(uint8_t pitch, const ParamDescriptor& slot);
    // The length field's range: 1 to what the selected note may last while
    // keeping the steps it covers; its shown value stays (within the range).
    void UpdateLengthRange();
    // The user changed the sequence's length to length steps (1 to 64;
    // another value is said and changes nothing): notes starting at or after
    // it are deleted, notes running past it are written again ending at it.
    void SetSequenceLength(uint8_t length);
    // The model's length, as a program opened or fetched reports it (1 to
    // 64; another value is said and changes nothing): the note rules keep to
    // it from now on, and no note changes. The program is the user's as it
    // came: its notes reach the grid after its length, and cutting them
    // against the notes of the program before would rewrite it.
    void ShowSequenceLength(uint8_t length);
    // 64 until the sequencer view first sets it.
    int32_t GetSequenceLength() const { return m_sequenceLength; }

    // --- Program loads ---------------------------------------------------------------------
    // A program load starts (a file opened, a program got from the
    // controller): the step editor, when it shows, keeps the step it shows.
    // The load's values reach the grid later, from the notification pump.
    void BeginProgramLoad();
    // The load has put all its values into the model: once they are shown
    // (a notice posted behind them at the notification centre), the step
    // editor that showed at the start of the load shows the note the model
    // now holds at that step (the slot it showed first, else the step's
    // first note start) or hides when the step holds none, its keys going
    // to the cell of the note it showed at the start of the load.
    void EndProgramLoad();
    // The notice EndProgramLoad posts.
    static constexpr const wchar_t* kProgramLoadShown = L"NID_KEY_SEQUENCER_PROGRAM_LOAD_SHOWN";
    // A program load of view (may be null: nothing) for the scope's life:
    // begun when made, ended when it goes, however the load went.
    class LoadScope {
    public:
        explicit LoadScope(const RCPtr<LKeySequencerEditView>& view) : m_view(view) {
            if (m_view)
                m_view->BeginProgramLoad();
        }
        ~LoadScope() {
            if (m_view)
                m_view->EndProgramLoad();
        }
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

    private:
        RCPtr<LKeySequencerEditView> m_view;
    };

    // --- State ---------------------------------------------------------------------------
    // The slot the step editor edits (id -1 until a note is selected); it
    // stays when its note goes.
    const ParamDescriptor& GetSelectedNote() const { return m_selected; }
    // Row of note (0 to 127); null outside or before the grid is built.
    RCPtr<LPanel> GetRow(int32_t note) const;
    const RCPtr<LScrollView>& GetPatternView() const { return m_patternView; }
    const RCPtr<LPanel>& GetStepEditor() const { return m_stepEditor; }
    const RCPtr<LNumericUpDown>& GetVelocityField() const { return m_velocityField; }
    const RCPtr<LNumericUpDown>& GetLengthField() const { return m_lengthField; }
    const RCPtr<LLabel>& GetHeaderLabel() const { return m_headerLabel; }
    const StepGrid& GetGrid() const { return m_grid; }
    // The number of note starts shown (both indexes hold as many).
    size_t GetShownNoteCount() const { return m_noteIndex.size(); }
    // The slot whose start the cell named name shows; null when none.
    const ParamDescriptor* FindShownSlot(const WString& cellName) const;
    // The cell showing slot's start (made when its row has none); null when
    // none.
    LButton* FindShownCell(const ParamDescriptor& slot) const;
    // Whether the first note start shown while the step editor is hidden
    // puts the focus in the length field (else the velocity field): shared
    // by every view of the process, true at first; the step editor sets it
    // when it hides.
    static bool GetFocusMemory();
    static void SetFocusMemory(bool lengthField);

    // Ambiguous between the bases: the control's parent is the tree's.
    using LControl::GetParent;

    // --- Handlers ----------------------------------------------------------------------------
    // The velocity or the length field changed: the selected note is written
    // again with both fields' values (velocity 0: deleted, and a later
    // non-zero velocity writes it back with its pitch). 1.
    virtual HRESULT OnStepEditValueChange(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>& notification);
    // The values of a program load are shown: the step editor follows the
    // model at the step it showed before the load. 1.
    virtual HRESULT OnProgramLoadShown(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification);
    // A cell's click. A double click adds a note (velocity 100, length 1)
    // in the first free slot of the cell's step, or removes the note the
    // cell shows; a single click on a lit cell selects its note and asks the
    // model to announce it again. Nothing at or after the sequence end, for
    // a full step, or for a cell of no note. 1.
    HRESULT OnStepButtonClick(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification) override;

protected:
    // --- LStepGridView: the rows by note ---------------------------------------------
    int32_t GetGridRowCount() const override { return kNoteCount; }
    const RCPtr<LPanel>* GetGridRows() const override { return m_rows.data(); }
    bool RowHasCells(int32_t note) const override { return HasRowCells(note); }
    bool MakeRowCells(int32_t note) override { return BindRow(note); }
    void CloseRowCells(int32_t note) override { ReleaseRow(note); }

private:
    struct DescriptorLess {
        bool operator()(const ParamDescriptor& a, const ParamDescriptor& b) const {
            return a.id != b.id ? a.id < b.id : a.subAddress < b.subAddress;
        }
    };
    // What one step holds, read from the model in one pass.
    struct StepContents {
        int32_t used = 0;
        int32_t freeSlot = -1;
        int32_t continuationSlot = -1; // of the pitch asked
        bool hasStart = false;         // of the pitch asked
    };

    // Building.
    void BuildGrid();
    void BindStepEditor();
    // Showing.
    void ShowNoteStart(int32_t step, const ParamDescriptor& descriptor, const Note& note);
    void ShowInStepEditor(int32_t step, const Note& note);
    // Forgets slot's shown start and returns its cell to off, one column,
    // z-order 0; false when the slot showed nothing.
    bool ForgetShownSlot(const ParamDescriptor& slot);
    void ShowStepEditor();
    void HideStepEditor();
    WString FormatHeader(uint8_t pitch, int32_t step) const;
    // The row that shows the highest note start the program holds; -1 when none.
    int32_t FindHighestPlayedNote();
    void ScrollNoteIntoView(int32_t note);

    // The row of note gets its cells, showing the kept state; false when they
    // cannot be made.
    bool BindRow(int32_t note) const;
    void ReleaseRow(int32_t note);
    // The cell's control follows the kept state of note at step.
    void ApplyCell(int32_t note, int32_t step) const;
    // The cell's name: "NOTE_61_STEP3_Button".
    static WString CellName(int32_t note, int32_t step);
    // The kept state of a cell.
    struct CellState {
        bool on = false;
        uint8_t span = 1;
    };
    CellState& StateOf(int32_t note, int32_t step) {
        return m_cellStates[static_cast<size_t>(note * kStepCount + step)];
    }
    const CellState& StateOf(int32_t note, int32_t step) const {
        return m_cellStates[static_cast<size_t>(note * kStepCount + step)];
    }
    // A cell of the grid: its note and its step.
    struct CellAt {
        int32_t note = -1;
        int32_t step = -1;
    };
    void ReleaseCell(int32_t note, int32_t step);

    // Editing.
    // The step of a slot of this sequencer (0 to 63), -1 for another id.
    int32_t StepOf(const ParamDescriptor& slot) const;
    int32_t SlotID(int32_t step, int32_t slot) const;
    Note ReadNote(int32_t id) const;
    StepContents ReadStep(int32_t step, uint8_t pitch) const;
    // Hands one value to the main control; nothing (one debug line) for a
    // slot outside the sequencer or outside a main control's tree.
    void SendNote(const ParamDescriptor& slot, const Note& note);
    void OnDoubleClick(LButton& cell, int32_t note, int32_t step);
    void OnSingleClick(LButton& cell, int32_t note);
    void SelectNote(const ParamDescriptor& slot, uint8_t pitch);
    // The pitch an edit of the step editor writes; -1 when there is no note
    // to edit.
    int32_t PitchToEdit(const Note& current) const;

    RCPtr<LScrollView> m_patternView;
    RCPtr<LPanel> m_header;
    std::array<RCPtr<LPanel>, kNoteCount> m_rows;
    StepGrid m_grid{0.0, 0.0};
    bool m_built = false;
    std::array<RCPtr<LKeySeqStepParamGenHelper>, kStepCount> m_steps;
    RCPtr<LPanel> m_stepEditor;
    RCPtr<LNumericUpDown> m_velocityField;
    RCPtr<LNumericUpDown> m_lengthField;
    RCPtr<LLabel> m_headerLabel;
    ParamDescriptor m_selected{-1};
    // The selected note's pitch, kept when the note goes.
    uint8_t m_selectedPitch = 0;
    // The step editor deleted the selected note (a velocity of 0).
    bool m_selectedDeletedHere = false;
    std::map<WString, ParamDescriptor> m_buttonIndex;
    std::map<ParamDescriptor, CellAt, DescriptorLess> m_noteIndex;
    // What every cell shows (note * 64 + step), whether or not its row has
    // cell controls.
    std::array<CellState, static_cast<size_t>(kNoteCount* kStepCount)> m_cellStates{};
    // The cells' descriptors, one a column, shared by every row.
    std::vector<RCPtr<LControlDescriptor>> m_columns;
    // The cell controls of each row: 64 while the row has them, else none.
    // Made on demand by const lookups too: they only mirror the kept state.
    mutable std::array<std::vector<RCPtr<LButton>>, kNoteCount> m_cells;
    int32_t m_sequenceLength = kStepCount;
    // The step and the slot the step editor showed when the loads not yet
    // shown began (step -1: it did not show); loads that overlap keep the
    // first one's.
    int32_t m_loadStep = -1;
    ParamDescriptor m_loadSlot{-1};
    // The pitch of the note it showed then: the load's own notes become the
    // selected one as they come, and the keys of a step editor that closes
    // go to the cell of the note it edited, not to one of theirs.
    uint8_t m_loadPitch = 0;
    int32_t m_loadsPending = 0;
    // Open StepGrid::Quiet scopes.
    int32_t m_quietDepth = 0;
};

} // namespace TQ
