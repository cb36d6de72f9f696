// The key sequencer view: building the grid and showing the model's values.
// The note rules and the user's edits are in KeySequencerEditViewEditing.cpp.
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"

#include "Panel/Engine/PresetEditorCommon/NoteNames.h"
#include "Panel/UI/PresetEditorCommon/KeySeqStepParamGenHelper.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace TQ {

namespace {

// Each value is the position of its entry in kKeySequencerChildren, so the two lists must keep the
// same order: kStepEditorRow is 2, and entry 2 is "keyStepEdit".
enum KeySequencerChild : size_t {
    kPatternViewRow,
    kHeaderRow,
    kStepEditorRow,
    kVelocityFieldRow,
    kLengthFieldRow,
    kHeaderLabelRow,
};
// The last argument, where given, names the parent: the header lies inside the scrolled pattern
// view, while both number fields and the header label lie inside the step editor.
constexpr ChildBinding kKeySequencerChildren[] = {
    BindChild<LScrollView>(L"keySequencePatternView", "TQ::LScrollView", BindingNeed::Required),
    BindChild<LPanel>(L"keySequenceHeader", "TQ::LPanel", BindingNeed::Required, L"keySequencePatternView"),
    BindChild<LPanel>(L"keyStepEdit", "TQ::LPanel", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"velocityNumericUpDown", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"keyStepEdit"),
    BindChild<LNumericUpDown>(L"lengthNumericUpDown", "TQ::LNumericUpDown", BindingNeed::Required,
                              L"keyStepEdit"),
    BindChild<LLabel>(L"headerLabel", "TQ::LLabel", BindingNeed::Required, L"keyStepEdit"),
};
enum KeySequencerText : size_t { kHeaderTextRow };
constexpr TextBinding kKeySequencerTexts[] = {
    {L"LABEL", TextTable::Control, L"keyStepEdit/headerLabel", "%s%d"},
};
constexpr BindingTable kKeySequencerBindings("TQ::LKeySequencerEditView", kKeySequencerChildren,
                                             kKeySequencerTexts);

// Whether control is container or lies inside it.
bool LiesIn(const LControl* control, const LControl& container) {
    // The walk starts at the control itself, so a container counts as lying in itself; a null
    // control gives false.
    for (; control != nullptr; control = control->GetParent().Get())
        if (control == &container)
            return true;
    return false;
}

// Positions in kKeySequencerTemplates, in the same order. These parts have a table of their own
// because BuildGrid copies from them. The two names below are constants because BuildGrid looks
// the same parts up again in each row copy.
enum KeySequencerTemplate : size_t { kLabelTemplateRow, kRowTemplateRow, kRowLabelRow, kCellTemplateRow };
constexpr const wchar_t* kRowLabelName = L"labelName";
constexpr const wchar_t* kCellTemplateName = L"stepTemplate";
constexpr ChildBinding kKeySequencerTemplates[] = {
    BindChild<LLabel>(L"labelStepName", "TQ::LLabel", BindingNeed::Required,
                      L"keySequencePatternView/keySequenceHeader"),
    BindChild<LPanel>(L"noteTemplate", "TQ::LPanel", BindingNeed::Required, L"keySequencePatternView"),
    BindChild<LLabel>(kRowLabelName, "TQ::LLabel", BindingNeed::Required,
                      L"keySequencePatternView/noteTemplate"),
    BindChild<LButton>(kCellTemplateName, "TQ::LButton", BindingNeed::Required,
                       L"keySequencePatternView/noteTemplate"),
};
constexpr BindingTable kKeySequencerTemplateBindings("TQ::LKeySequencerEditView", kKeySequencerTemplates);

constexpr const wchar_t* kValueChange = L"NID_VALUE_CHANGE";
// How note names read in the rows and the step editor: "C# (3)" for note 61.
constexpr const wchar_t* kNoteNameFormat = L"%s (%d)";
// Brings the octave to the numbering the panel shows: note 61 is 5 * 12 + 1, so it is a C# in
// octave 5, shown as 5 - 2 = 3.
constexpr int8_t kNoteOctaveOffset = -2;
constexpr int32_t kLengthDigits = 2;

// Whether the first note shown puts the focus in the length field.
bool g_focusLengthField = true;

WString NoteName(uint8_t pitch) {
    return MidiNoteToName(pitch, WString(kNoteNameFormat), false, kNoteOctaveOffset);
}

// "NOTE_61": the row of note (0 to 127) is named by its number from 1.
WString RowName(int32_t note) {
    return L"NOTE_" + WString::FromUInt(static_cast<uint32_t>(note + 1));
}

} // namespace

// Decodes a buffer of exactly three bytes. No data, or any other size, gives a default-made Note
// instead of reading bytes that may not be there.
LKeySequencerEditView::Note LKeySequencerEditView::Note::Of(const Variant& value) {
    uint32_t size = 0;
    const uint8_t* bytes = value.GetDataConst(size);
    if (bytes == nullptr || size != 3)
        return Note();
    return Note{bytes[0], bytes[1], bytes[2]};
}

const BindingTable& LKeySequencerEditView::GetBindingTable() {
    return kKeySequencerBindings;
}

const BindingTable& LKeySequencerEditView::GetTemplateBindingTable() {
    return kKeySequencerTemplateBindings;
}

// The memory is one variable for the whole process, so it is shared between views and outlives
// each of them.
bool LKeySequencerEditView::GetFocusMemory() {
    return g_focusLengthField;
}

void LKeySequencerEditView::SetFocusMemory(bool lengthField) {
    g_focusLengthField = lengthField;
}

LKeySequencerEditView::LKeySequencerEditView(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // The step modules are made here and not in Initialize, so GetStep can hand them out as soon
    // as the view exists.
    for (RCPtr<LKeySeqStepParamGenHelper>& step : m_steps)
        step = RCPtr<LKeySeqStepParamGenHelper>(new LKeySeqStepParamGenHelper());
}

LKeySequencerEditView::~LKeySequencerEditView() = default;

// --- Building --------------------------------------------------------------------------------

HRESULT LKeySequencerEditView::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    // Made before BindStepEditor and the registrations further down add their handlers.
    MakeHandlerMap();
    m_patternView = kKeySequencerBindings.Bind<LScrollView>(*this, kPatternViewRow);
    m_header = kKeySequencerBindings.Bind<LPanel>(*this, kHeaderRow);
    // Needs the pattern view and header bound just above. If a part is missing it returns with
    // m_built still false, and the view goes on without a grid.
    BuildGrid();
    BindStepEditor();
    if (m_patternView)
        m_patternView->SetAutoClientExtent(LScrollView::kAutoExtentBoth, 0, 0);
    // BindStepEditor throws when the editor is missing, so the pointer is set here. The editor
    // stays hidden until a note is shown.
    m_stepEditor->SetVisible(false);
    ScrollNoteIntoView(kDefaultRowNote);
    // m_built is set only after BuildGrid has found both the pattern view and the header, so both
    // can be dereferenced here.
    if (m_built) {
        const HRESULT registered =
            StartRowSync(*m_patternView, RCPtr<LControl>(m_header.Get()), m_grid.GetOrigin());
        if (FAILED(registered))
            TQ_THROW_FAILED_RESULT(registered);
    }
    // Without a centre there is nothing to register with; EndProgramLoad then calls the handler
    // directly.
    if (const RCPtr<LNotificationCenter>& center = GetNotificationCenter()) {
        const HRESULT registered =
            RegisterHandler(&LKeySequencerEditView::OnProgramLoadShown, center.Get(), kProgramLoadShown);
        if (FAILED(registered))
            TQ_THROW_FAILED_RESULT(registered);
    }
    return result;
}

void LKeySequencerEditView::BuildGrid() {
    const RCPtr<LLabel> labelTemplate = kKeySequencerTemplateBindings.Bind<LLabel>(*this, kLabelTemplateRow);
    const RCPtr<LPanel> rowTemplate = kKeySequencerTemplateBindings.Bind<LPanel>(*this, kRowTemplateRow);
    const RCPtr<LLabel> rowLabel = kKeySequencerTemplateBindings.Bind<LLabel>(*this, kRowLabelRow);
    const RCPtr<LButton> cellTemplate = kKeySequencerTemplateBindings.Bind<LButton>(*this, kCellTemplateRow);
    // All six parts are checked before anything is changed. When one is missing, m_rows stays
    // empty, so GetRow gives null for each note and the methods that show cells return early.
    if (!m_patternView || !m_header || !labelTemplate || !rowTemplate || !rowLabel || !cellTemplate) {
        DebugLog("Key sequencer \"" + GetName().ToStdString() +
                 "\": its descriptor lacks a part of the grid; no note can be shown");
        return;
    }
    m_grid = StepGrid::FromCellTemplate(*cellTemplate);
    // Paired with EndLayoutUpdate below. A row that fails leaves the loop by break and not by
    // return, so the pair is still closed.
    m_patternView->BeginLayoutUpdate();
    m_grid.BuildStepLabels(*labelTemplate);
    // The column descriptors are taken once, while the cell template is still there, and kept for
    // BindRow, which makes a row's cells much later.
    m_columns = m_grid.MakeCellDescriptors(*cellTemplate);
    // Highest note first, each row below the one before, so the top of the
    // roll is note 127.
    WString above = m_header->GetName();
    // Each row is placed below the one named in "above", which starts as the header: note 127
    // becomes "NOTE_128" under the header, then note 126 becomes "NOTE_127" under "NOTE_128".
    for (int32_t note = kNoteCount - 1; note >= 0; --note) {
        const RCPtr<LPanel> row = StepGrid::BuildRow(*rowTemplate, RowName(note), note + 1, above);
        if (!row) {
            DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": row " + std::to_string(note + 1) +
                     " could not be made; the grid stops there");
            break;
        }
        m_rows[static_cast<size_t>(note)] = row;
        above = row->GetName();
        if (auto* label = dynamic_cast<LLabel*>(row->FindChildByName(kRowLabelName).Get())) {
            // The number counts from 1 but the name is that of the note itself: note 60 reads
            // "NOTE #61 C (3)".
            label->SetText(WString::Format(L"NOTE #%d ", note + 1) + NoteName(static_cast<uint8_t>(note)));
            if (IsBlackKey(note))
                label->SelectLook(1);
        }
        // The row's own copy of the cell template is not used; its cells
        // come when it first shows.
        if (const RCPtr<LControl> unused = row->FindChildByName(kCellTemplateName))
            unused->Close();
    }
    // Retired after the loop, since each row is built from it.
    rowTemplate->RetireTemplate();
    m_patternView->EndLayoutUpdate();
    // Set even when the loop stopped early: the rows already made work, and GetRow gives null for
    // the notes below them.
    m_built = true;
}

// This text is the key of m_buttonIndex, with note and step both counted from 1: note 60 at step 0
// is "NOTE_61_STEP1_Button". BindRow passes BuildCells the same prefix and suffix, so the two
// spellings must change together.
WString LKeySequencerEditView::CellName(int32_t note, int32_t step) {
    return WString::Format(L"NOTE_%d_STEP%d_Button", note + 1, step + 1);
}

// Makes a row's buttons the first time they are asked for; later calls find them and return at
// once. The note must already be in range, because it indexes the arrays unchecked. False means
// that the row does not exist or its cells could not be made.
bool LKeySequencerEditView::BindRow(int32_t note) const {
    std::vector<RCPtr<LButton>>& cells = m_cells[static_cast<size_t>(note)];
    if (!cells.empty())
        return true;
    const RCPtr<LPanel>& row = m_rows[static_cast<size_t>(note)];
    if (!m_built || !row)
        return false;
    // The cells mirror the kept state, so a const lookup may make them.
    auto& self = const_cast<LKeySequencerEditView&>(*this);
    cells.reserve(static_cast<size_t>(kStepCount));
    const HRESULT built = m_grid.BuildCells(*row, m_columns, RowName(note) + L"_STEP", L"_Button",
                                            [&](const RCPtr<LButton>& cell, int32_t) {
                                                cells.push_back(cell);
                                                return S_OK;
                                            });
    // A row keeps either its full set of cells or none: ApplyCell takes a vector that is not empty
    // to hold a button for each step and indexes it without a further check.
    if (FAILED(built) || cells.size() != static_cast<size_t>(kStepCount)) {
        DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": the cells of row " +
                 std::to_string(note + 1) + " could not be made");
        self.ReleaseRow(note);
        return false;
    }
    // Notes may have been recorded while the row had no buttons. A new cell is taken to be off and
    // one column wide, so only states that differ from that are drawn.
    for (int32_t step = 0; step < kStepCount; ++step) {
        const CellState& state = StateOf(note, step);
        if (state.on || state.span != 1)
            ApplyCell(note, step);
    }
    return true;
}

// Closes the buttons but leaves the kept CellState alone, so a later BindRow can draw the same
// notes again.
void LKeySequencerEditView::ReleaseRow(int32_t note) {
    std::vector<RCPtr<LButton>>& cells = m_cells[static_cast<size_t>(note)];
    StepGrid::CloseCells(cells);
}

// Brings a button in line with its kept state. For a row without cells there is nothing to do,
// because BindRow draws the state when it makes them.
void LKeySequencerEditView::ApplyCell(int32_t note, int32_t step) const {
    const std::vector<RCPtr<LButton>>& cells = m_cells[static_cast<size_t>(note)];
    if (cells.empty())
        return;
    LButton& cell = *cells[static_cast<size_t>(step)];
    const CellState& state = StateOf(note, step);
    // A lit cell is raised because its span can reach over the cells of the steps after it; a cell
    // that goes dark drops back to 0. Both are left alone when the on state already matches, while
    // the span is set each time.
    if (cell.IsOn() != state.on) {
        cell.SetChecked(state.on);
        cell.SetZOrder(state.on ? kNoteStartZOrder : 0);
    }
    m_grid.SetCellSpan(cell, state.span);
}

bool LKeySequencerEditView::HasRowCells(int32_t note) const {
    return note >= 0 && note < kNoteCount && !m_cells[static_cast<size_t>(note)].empty();
}

void LKeySequencerEditView::BindStepEditor() {
    m_stepEditor = kKeySequencerBindings.Bind<LPanel>(*this, kStepEditorRow);
    m_velocityField = kKeySequencerBindings.Bind<LNumericUpDown>(*this, kVelocityFieldRow);
    m_lengthField = kKeySequencerBindings.Bind<LNumericUpDown>(*this, kLengthFieldRow);
    m_headerLabel = kKeySequencerBindings.Bind<LLabel>(*this, kHeaderLabelRow);
    // Unlike a missing grid part, which is logged, a missing part of the step editor throws out of
    // Initialize. The code that shows notes relies on this and uses the fields without null
    // checks.
    if (!m_stepEditor || !m_velocityField || !m_lengthField || !m_headerLabel)
        TQ_THROW_RUNTIME("Null Pointer : Child Control Not Found");
    // Both fields report to the same handler.
    for (LNumericUpDown* field : {m_velocityField.Get(), m_lengthField.Get()}) {
        const HRESULT registered =
            RegisterHandler(&LKeySequencerEditView::OnStepEditValueChange, field, kValueChange);
        if (FAILED(registered))
            TQ_THROW_FAILED_RESULT(registered);
    }
    m_velocityField->SetValueRange(0.0, 127.0, 0);
    m_lengthField->SetValueRange(1.0, kStepCount, 0);
    if (const RCPtr<LTextBox>& box = m_lengthField->GetTextBox())
        box->SetMaxLength(kLengthDigits);
}

// --- The module tree -------------------------------------------------------------------------

void LKeySequencerEditView::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                            int32_t instanceIndex) {
    // Comes first because the search below reads its notes at GetFirstParamID() plus the slot
    // number.
    IKeyboardSequencer::SetFirstParamID(parent, firstParamID, instanceIndex);
    // Open where the program plays: its highest note, else C (3) as built.
    if (const int32_t note = FindHighestPlayedNote(); note >= 0)
        ScrollNoteIntoView(note);
}

RCPtr<IKeySeqStep> LKeySequencerEditView::GetStep(int32_t index) {
    if (index < 0 || index >= kStepCount)
        return RCPtr<IKeySeqStep>();
    return RCPtr<IKeySeqStep>(m_steps[static_cast<size_t>(index)].Get());
}

RCPtr<LPanel> LKeySequencerEditView::GetRow(int32_t note) const {
    if (note < 0 || note >= kNoteCount)
        return RCPtr<LPanel>();
    return m_rows[static_cast<size_t>(note)];
}

int32_t LKeySequencerEditView::FindHighestPlayedNote() {
    const RCPtr<LRootModuleEngine> engine = LMainControl::GetApplicationEngine();
    // With no engine or no parent there are no values to read; -1 tells SetFirstParamID to leave
    // the scroll position as it is.
    if (!engine || !GetParent())
        return -1;
    int32_t highest = -1;
    for (int32_t slot = 0; slot < kSlotCount; ++slot) {
        const Note note = ReadNote(GetFirstParamID() + slot);
        // A pitch without a row is passed over, as it could not be scrolled to: note starts at 48,
        // 60 and 200 give 60.
        if (note.IsStart() && note.pitch < kNoteCount)
            highest = std::max<int32_t>(highest, note.pitch);
    }
    return highest;
}

void LKeySequencerEditView::ScrollNoteIntoView(int32_t note) {
    const RCPtr<LPanel> row = GetRow(note);
    if (!m_built || !row)
        return;
    // The header lies in the same scrolled view as the rows, so its height is passed along with
    // the row.
    StepGrid::ScrollRowIntoView(*m_patternView, *row, m_header->GetBounds().height);
}

// --- Showing ---------------------------------------------------------------------------------

RCPtr<LButton> LKeySequencerEditView::GetStepButton(int32_t note, int32_t step) const {
    // The order matters: GetRow checks the note's range before BindRow indexes with it. Asking for
    // a button makes the whole row's cells if they are not there yet, so use IsCellOn or
    // GetCellSpan when only the state is wanted.
    if (!GetRow(note) || step < 0 || step >= kStepCount || !BindRow(note))
        return RCPtr<LButton>();
    return m_cells[static_cast<size_t>(note)][static_cast<size_t>(step)];
}

bool LKeySequencerEditView::IsCellOn(int32_t note, int32_t step) const {
    if (note < 0 || note >= kNoteCount || step < 0 || step >= kStepCount)
        return false;
    return StateOf(note, step).on;
}

int32_t LKeySequencerEditView::GetCellSpan(int32_t note, int32_t step) const {
    if (note < 0 || note >= kNoteCount || step < 0 || step >= kStepCount)
        return 1;
    return StateOf(note, step).span;
}

void LKeySequencerEditView::SetCellOn(int32_t note, int32_t step, bool on) {
    if (!GetRow(note) || step < 0 || step >= kStepCount || StateOf(note, step).on == on)
        return;
    // The state is recorded first and drawn second, so the change is kept even when the row has no
    // buttons yet.
    StateOf(note, step).on = on;
    ApplyCell(note, step);
}

void LKeySequencerEditView::SetCellWidth(int32_t note, int32_t step, int32_t steps) {
    if (!GetRow(note) || step < 0 || step >= kStepCount)
        return;
    // A width below 1 becomes 1, so a cell keeps at least its own column.
    StateOf(note, step).span = static_cast<uint8_t>(std::clamp<int32_t>(steps, 1, kStepCount));
    ApplyCell(note, step);
}

void LKeySequencerEditView::ReleaseCell(int32_t note, int32_t step) {
    if (!GetRow(note) || step < 0 || step >= kStepCount)
        return;
    // Goes back to the default state. The two index maps are not touched; a caller that forgets
    // the slot as well must do that separately, as ForgetShownSlot does.
    StateOf(note, step) = CellState();
    ApplyCell(note, step);
}

// m_buttonIndex leads from a cell's name to the slot shown there, and m_noteIndex from the slot
// back to its note and step. This removes the entries of one cell from both, starting from the
// name, and leaves the cell's look to the caller.
void LKeySequencerEditView::RemoveCellByButtonName(const WString& name) {
    const auto named = m_buttonIndex.find(name);
    if (named == m_buttonIndex.end())
        return;
    const auto slot = m_noteIndex.find(named->second);
    if (slot == m_noteIndex.end())
        return;
    m_noteIndex.erase(slot);
    m_buttonIndex.erase(named);
}

void LKeySequencerEditView::RemoveCellByDescriptor(const ParamDescriptor& descriptor) {
    const auto slot = m_noteIndex.find(descriptor);
    if (slot == m_noteIndex.end())
        return;
    // The cell's position is read from the slot's entry, so that entry is erased last. The name's
    // entry goes only if it still leads to this slot; one that another slot holds for the same
    // cell stays.
    const auto named = m_buttonIndex.find(CellName(slot->second.note, slot->second.step));
    if (named != m_buttonIndex.end() && named->second == descriptor)
        m_buttonIndex.erase(named);
    m_noteIndex.erase(slot);
}

bool LKeySequencerEditView::ForgetShownSlot(const ParamDescriptor& slot) {
    const auto shown = m_noteIndex.find(slot);
    if (shown == m_noteIndex.end())
        return false;
    // The cell is reset before the maps are, because its position is known only from the entry
    // that RemoveCellByDescriptor erases. The result tells OnStepNoteChanged whether anything was
    // showing.
    ReleaseCell(shown->second.note, shown->second.step);
    RemoveCellByDescriptor(slot);
    return true;
}

// The result points into m_buttonIndex, so it must not be held across a change to the map. Null
// means that no slot is shown at that cell.
const ParamDescriptor* LKeySequencerEditView::FindShownSlot(const WString& cellName) const {
    const auto named = m_buttonIndex.find(cellName);
    return named == m_buttonIndex.end() ? nullptr : &named->second;
}

// May make the row's cells on the way. The button belongs to m_cells, so the plain pointer is good
// only until the row is released.
LButton* LKeySequencerEditView::FindShownCell(const ParamDescriptor& slot) const {
    const auto shown = m_noteIndex.find(slot);
    return shown == m_noteIndex.end() ? nullptr : GetStepButton(shown->second.note, shown->second.step).Get();
}

// Takes one slot's new value and sorts it into a case: empty, a pitch without a row, the
// continuation of an earlier note, or a note start. The first three take away what the slot
// showed; a start goes to ShowNoteStart. Afterwards the step editor is hidden if no slot shows a
// note any more.
void LKeySequencerEditView::OnStepNoteChanged(int32_t step, const ParamDescriptor& descriptor,
                                              const Variant& value) {
    if (step < 0 || step >= kStepCount)
        return;
    // Holds a reference for the whole call, since the focus and visibility changes below can run
    // other code that lets go of the view.
    const RCPtr<LControl> keep(this);
    const Note note = Note::Of(value);
    if (note.IsEmpty()) {
        // A slot that showed nothing changes nothing, the step editor included.
        if (!ForgetShownSlot(descriptor))
            return;
    } else if (note.pitch >= kNoteCount) {
        // No row stands for it: the slot shows nothing.
        DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": parameter " +
                 std::to_string(descriptor.id) + " holds the pitch " + std::to_string(note.pitch) +
                 ", which no row shows");
        ForgetShownSlot(descriptor);
    } else if (note.IsContinuation()) {
        // The step is covered by a note that starts earlier.
        ForgetShownSlot(descriptor);
        // A cell lit at this step would lie on top of the longer note that covers it.
        if (IsCellOn(note.pitch, step))
            ReleaseCell(note.pitch, step);
    } else if (note.velocity != 0) {
        ShowNoteStart(step, descriptor, note);
    }
    if (m_noteIndex.empty() && m_stepEditor && m_stepEditor->IsShowing(false)) {
        // Read before hiding, because HideStepEditor moves the focus out of the field. The next
        // first note then puts the focus in the same field.
        g_focusLengthField = m_lengthField->HasOrContainsFocus();
        HideStepEditor();
    }
}

void LKeySequencerEditView::ShowNoteStart(int32_t step, const ParamDescriptor& descriptor, const Note& note) {
    if (!GetRow(note.pitch))
        return;
    // The slot moved to another cell: its old cell goes dark.
    if (const auto shown = m_noteIndex.find(descriptor);
        shown != m_noteIndex.end() && (shown->second.note != note.pitch || shown->second.step != step))
        ForgetShownSlot(descriptor);
    const WString name = CellName(note.pitch, step);
    // Another slot may be showing this same cell, or this slot may be showing it with an older
    // length. The old entries must go first, because try_emplace below does not replace an entry
    // that is already there.
    RemoveCellByButtonName(name);
    // A note of length 0 still shows one column, so it can be seen and
    // picked; nothing shows past the last step.
    CellState& state = StateOf(note.pitch, step);
    state.on = true;
    // With two steps left in the pattern, a length of 5 spans 2 columns, and a length of 0 spans
    // 1.
    state.span = static_cast<uint8_t>(std::clamp<int32_t>(note.length, 1, kStepCount - step));
    ApplyCell(note.pitch, step);
    m_buttonIndex.try_emplace(name, descriptor);
    m_noteIndex.try_emplace(descriptor, CellAt{note.pitch, step});
    // The note's remaining steps go dark so that no other lit cell shows within its span: length 4
    // at step 3 clears steps 4, 5 and 6.
    for (int32_t i = 1; i < note.length && step + i < kStepCount; ++i)
        ReleaseCell(note.pitch, step + i);
    // The focus is taken only if the editor was hidden and this is the one note shown, so notes
    // that arrive while the user is working elsewhere in the view do not pull it away. It stays
    // null if the field does not accept the focus, and then no text is selected.
    LNumericUpDown* focused = nullptr;
    if (!m_stepEditor->IsShowing(false)) {
        ShowStepEditor();
        if (m_buttonIndex.size() == 1) {
            LNumericUpDown& field = g_focusLengthField ? *m_lengthField : *m_velocityField;
            if (field.IsShowing() && SUCCEEDED(field.SetFocus(true)))
                focused = &field;
        }
    }
    // The note shown last becomes the selected one. A program load showing many notes thus moves
    // the selection, which is why BeginProgramLoad saves it.
    SelectNote(descriptor, note.pitch);
    ShowInStepEditor(step, note);
    // The field given the keys shows its value selected: typing replaces it.
    if (focused && focused->GetTextBox())
        focused->GetTextBox()->SetSelection(0, -1);
}

void LKeySequencerEditView::ShowInStepEditor(int32_t step, const Note& note) {
    // Marks the values set in this scope as coming from the model and not from the user; the guard
    // ends with the function.
    const StepGrid::Quiet quiet(m_quietDepth);
    m_velocityField->SetScaledValue(note.velocity);
    // The field never cuts the length it shows: an edit would write it back
    // shorter. Its range follows the rules again when the note is clicked.
    if (note.length > m_lengthField->GetRangeMax())
        m_lengthField->SetValueRange(1.0, std::min<double>(note.length, kStepCount), 0);
    m_lengthField->SetScaledValue(note.length);
    m_headerLabel->SetText(FormatHeader(note.pitch, step));
}

WString LKeySequencerEditView::FormatHeader(uint8_t pitch, int32_t step) const {
    // The text comes from the skin: only one that takes a name and a number
    // goes to the formatter.
    const WString format = kKeySequencerBindings.GetFormat(*this, kHeaderTextRow, kDefaultHeaderFormat);
    // Steps count from 0 inside and from 1 on screen: with the text "%s step %d", pitch 61 at step
    // 3 gives "C# (3) step 4".
    return WString::Format(format.GetString(), NoteName(pitch).ToStdString().c_str(), step + 1);
}

void LKeySequencerEditView::ShowStepEditor() {
    if (m_stepEditor && !m_stepEditor->IsShowing(false))
        m_stepEditor->SetVisible(true);
}

void LKeySequencerEditView::HideStepEditor() {
    if (!m_stepEditor || !m_stepEditor->IsShowing(false))
        return;
    const RCPtr<LControl> keep(this);
    // The keys the editor had go to the cell of the note it edited, in view:
    // left to the view, they would go to its first cell, out of sight. The
    // same for the keys the window gives back once it has the focus again
    // (a box was up): given back to the hidden editor, they would go nowhere.
    const RCPtr<LRootWindow> window = GetRootWindow();
    // True when no control of the window has the focus now but the last one that had it lies in
    // the editor.
    const bool awayFromWindow =
        window && !window->GetFocusControl() && LiesIn(window->GetLastFocusControl().Get(), *m_stepEditor);
    // Declared outside the block so that the check after hiding can see whether the focus really
    // arrived at this cell.
    RCPtr<LButton> cell;
    if (m_stepEditor->HasOrContainsFocus() || awayFromWindow) {
        const int32_t step = StepOf(m_selected);
        if (step >= 0 && m_selectedPitch < kNoteCount)
            cell = GetStepButton(m_selectedPitch, step);
        // While the window is without the focus, only its record of where to return it is changed;
        // SetFocus is for the case where the editor has the focus now.
        if (cell && cell->IsFocusable() && awayFromWindow)
            window->SetLastFocusControl(cell);
        else if (cell && cell->IsFocusable())
            cell->SetFocus(true);
    }
    m_stepEditor->SetVisible(false);
    if (cell && cell->HasFocus())
        RevealFocusedCell();
}

// --- Program loads ---------------------------------------------------------------------------

void LKeySequencerEditView::BeginProgramLoad() {
    // Loads may overlap, and only the first takes the snapshot: by the second, the first load's
    // notes may already have changed the selection.
    if (m_loadsPending++ > 0)
        return;
    const bool shown = m_stepEditor && m_stepEditor->IsShowing(false);
    // A step of -1 records that the editor was hidden, so there will be nothing to bring back.
    m_loadStep = shown ? StepOf(m_selected) : -1;
    m_loadSlot = m_selected;
    m_loadPitch = m_selectedPitch;
}

void LKeySequencerEditView::EndProgramLoad() {
    // An end without a begin is ignored. The count is not lowered here but in OnProgramLoadShown,
    // once the message is handled.
    if (m_loadsPending == 0)
        return;
    // Behind the load's values in the centre's queue: handled once they
    // are shown.
    const RCPtr<LNotificationCenter>& center = GetNotificationCenter();
    // With no centre, or when posting fails, the handler runs at once so that the count still
    // comes down. It uses neither argument, so nulls will do.
    if (!center || FAILED(center->Post(LNotification::Create(kProgramLoadShown))))
        OnProgramLoadShown(nullptr, nullptr);
}

HRESULT LKeySequencerEditView::OnProgramLoadShown(const RCPtr<LNotificationDistributor>&,
                                                  const RCPtr<LNotification>&) {
    // The zero check comes first so that the count cannot drop below zero. With two loads pending,
    // the first message lowers it from 2 to 1 and returns, and the second reaches 0 and restores
    // the editor.
    if (m_loadsPending == 0 || --m_loadsPending > 0)
        return 1;
    // Reading and clearing in one step means that a snapshot is used once.
    const int32_t step = std::exchange(m_loadStep, -1);
    const ParamDescriptor before = std::exchange(m_loadSlot, ParamDescriptor(-1));
    if (step < 0 || !m_stepEditor)
        return 1;
    const RCPtr<LControl> keep(this);
    // The note the model holds at the step: in the slot shown before, else
    // the step's first note start a row shows.
    std::vector<int32_t> slots{before.id};
    // The slot shown before is at the front and comes round again here; the second read does no
    // harm, as the loop ends at the first note that fits.
    for (int32_t slot = 0; slot < kSlotsPerStep; ++slot)
        slots.push_back(SlotID(step, slot));
    for (const int32_t id : slots) {
        if (StepOf(ParamDescriptor(id)) != step)
            continue;
        const Note note = ReadNote(id);
        // Empty slots, continuations and pitches without a row cannot be edited here, so the
        // search goes on.
        if (!note.IsStart() || note.pitch >= kNoteCount)
            continue;
        SelectNote(ParamDescriptor(id), note.pitch);
        ShowStepEditor();
        ShowInStepEditor(step, note);
        return 1;
    }
    // Nothing to edit there: the editor goes, as when the last note goes,
    // and the keys it had go to the cell of the note it edited (the load's
    // notes, shown meanwhile, each became the selected one).
    if (m_stepEditor->IsShowing(false)) {
        g_focusLengthField = m_lengthField->HasOrContainsFocus();
        // Must come before HideStepEditor, which works out the cell to focus from m_selected and
        // m_selectedPitch.
        SelectNote(before, m_loadPitch);
        HideStepEditor();
    }
    return 1;
}

// Slot and pitch are set together because HideStepEditor combines them to find one cell. The
// deleted mark belongs to the earlier selection, so it is cleared with it.
void LKeySequencerEditView::SelectNote(const ParamDescriptor& slot, uint8_t pitch) {
    m_selected = slot;
    m_selectedPitch = pitch;
    m_selectedDeletedHere = false;
}

} // namespace TQ
