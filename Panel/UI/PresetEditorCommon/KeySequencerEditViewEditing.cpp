// The key sequencer view: the note rules and the user's edits. Every rule
// reads the model (the application's engine); every edit goes to the model
// through the main control, and a written note shows when its value comes
// back. Steps and lengths are signed numbers, so a note starting at or after
// the sequence end (from a file or the device) never makes a length wrap.
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace TQ {

// --- Slots -------------------------------------------------------------------------------------

int32_t LKeySequencerEditView::StepOf(const ParamDescriptor& slot) const {
    // Slot ids run on without gaps as first id + 8 * step + slot, so an offset of 19 is slot 3 of
    // step 2. The range is checked before the division because integer division rounds toward
    // zero: an offset of -3 would otherwise pass as step 0.
    const int32_t offset = slot.id - GetFirstParamID();
    if (!GetParent() || offset < 0 || offset >= kSlotCount)
        return -1;
    return offset / kSlotsPerStep;
}

// The inverse of StepOf. It checks no range, so callers pass a step and a slot they have already
// found to be valid.
int32_t LKeySequencerEditView::SlotID(int32_t step, int32_t slot) const {
    return GetFirstParamID() + kSlotsPerStep * step + slot;
}

LKeySequencerEditView::Note LKeySequencerEditView::ReadNote(int32_t id) const {
    const RCPtr<LRootModuleEngine> engine = LMainControl::GetApplicationEngine();
    Variant value;
    // A missing engine or a failed read gives the default note of three zeros, which the rules
    // below take for a free slot.
    if (!engine || engine->GetParamValue(ParamDescriptor(id), value) < 0)
        return Note();
    return Note::Of(value);
}

LKeySequencerEditView::StepContents LKeySequencerEditView::ReadStep(int32_t step, uint8_t pitch) const {
    StepContents contents;
    // An outside step reads as full, with no free slot, continuation or start, so the rules built
    // on this pass refuse it without a range check of their own.
    if (!GetParent() || step < 0 || step >= kStepCount) {
        contents.used = kSlotsPerStep;
        return contents;
    }
    for (int32_t slot = 0; slot < kSlotsPerStep; ++slot) {
        const Note note = ReadNote(SlotID(step, slot));
        // Use is judged by velocity alone and for notes of every pitch; the pitch filter comes
        // after it and narrows only the continuation and start results.
        if (note.velocity != 0)
            ++contents.used;
        else if (contents.freeSlot < 0)
            contents.freeSlot = slot;
        if (note.pitch != pitch)
            continue;
        if (note.IsContinuation()) {
            // The else branch tests the velocity because an emptied slot has pitch 0 and would
            // otherwise count as a start when pitch 0 is asked for.
            if (contents.continuationSlot < 0)
                contents.continuationSlot = slot;
        } else if (note.velocity != 0) {
            contents.hasStart = true;
        }
    }
    return contents;
}

void LKeySequencerEditView::SendNote(const ParamDescriptor& slot, const Note& note) {
    // One byte out of range refuses the whole note; nothing is clipped, so a caller brings its
    // values into range first.
    if (StepOf(slot) < 0 || note.pitch >= 0x80 || note.velocity >= 0x80 || note.length >= 0x80) {
        DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": no note is written to parameter " +
                 std::to_string(slot.id));
        return;
    }
    auto* mainControl = dynamic_cast<LMainControl*>(GetTopLevelControl());
    if (mainControl == nullptr) {
        DebugLog("Key sequencer \"" + GetName().ToStdString() +
                 "\" is outside the main control's tree; its edit is not sent");
        return;
    }
    const uint8_t bytes[3] = {note.pitch, note.velocity, note.length};
    mainControl->NotifyParamChanged(slot, Variant::FromBytes(bytes, 3), 0);
}

// --- The note rules ----------------------------------------------------------------------------

int32_t LKeySequencerEditView::CountUsedNoteSlots(int32_t step) {
    // The pitch passed here does not matter, since the used count covers all pitches.
    return ReadStep(step, 0).used;
}

HRESULT LKeySequencerEditView::FindFreeNoteSlot(int32_t step, ParamDescriptor& out) {
    const StepContents contents = ReadStep(step, 0);
    if (contents.freeSlot < 0)
        return E_FAIL;
    out = ParamDescriptor(SlotID(step, contents.freeSlot));
    return S_OK;
}

int32_t LKeySequencerEditView::FindContinuationSlot(int32_t step, uint8_t pitch, ParamDescriptor& out) {
    const StepContents contents = ReadStep(step, pitch);
    if (contents.continuationSlot < 0)
        return 1;
    out = ParamDescriptor(SlotID(step, contents.continuationSlot));
    return 0;
}

bool LKeySequencerEditView::HasNoteStart(int32_t step, uint8_t pitch) {
    return ReadStep(step, pitch).hasStart;
}

// Only reads the model. With a sequence of 16 and a start at step 4 wishing 6 steps, a start of
// the same pitch at step 7 gives 3. One at step 12 lies beyond the wish and is ignored, so the
// result can be 12, more than was wished; WriteNote takes the smaller of the two.
int32_t LKeySequencerEditView::GetMaxNoteLength(const ParamDescriptor& slot, uint8_t pitch, int32_t wished) {
    const int32_t step = StepOf(slot);
    // A note at or after the sequence end has no room to grow; it keeps one step.
    if (step < 0 || step >= m_sequenceLength)
        return 1;
    // Whichever comes first ends it: a full step, or a later start of the
    // same pitch within the wished length.
    for (int32_t i = step + 1; i < m_sequenceLength; ++i) {
        const StepContents contents = ReadStep(i, pitch);
        if (contents.used >= kSlotsPerStep || (i < step + wished && contents.hasStart))
            return i - step;
    }
    return m_sequenceLength - step;
}

// Does not clear continuations the slot's earlier note left behind. A caller that changes an
// existing note therefore deletes it first, with a velocity of 0, and then writes it again.
int32_t LKeySequencerEditView::WriteNote(uint8_t pitch, uint8_t velocity, int32_t length,
                                         const ParamDescriptor& slot) {
    if (velocity == 0) {
        DeleteNote(pitch, slot);
        return 1;
    }
    const int32_t step = StepOf(slot);
    if (step < 0)
        return 1;
    // The outer maximum has the last word, so a wished length of 0 still gives a note of one step.
    length = std::max(1, std::min({length, GetMaxNoteLength(slot, pitch, length), kStepCount - step}));
    // The continuations' slots are found before anything is written; a step
    // without a free one ends the note before it.
    std::vector<ParamDescriptor> continuations;
    // Each pass looks in a different step, so no slot can be picked twice although nothing is
    // written yet. If step + 3 has no free slot, the length becomes 3 and the two slots already
    // found are kept.
    for (int32_t i = 1; i < length; ++i) {
        ParamDescriptor free;
        if (FAILED(FindFreeNoteSlot(step + i, free))) {
            length = i;
            break;
        }
        continuations.push_back(free);
    }
    // The start carries the final length, which is why it is sent only after the search above may
    // have shortened it.
    SendNote(slot, Note{pitch, velocity, static_cast<uint8_t>(length)});
    for (const ParamDescriptor& continuation : continuations)
        SendNote(continuation, Note{pitch, velocity, kContinuation});
    return 1;
}

// The pitch given serves only the clean-up of the grid at the end; the continuations are looked up
// by the pitch the model holds in the slot.
void LKeySequencerEditView::DeleteNote(uint8_t pitch, const ParamDescriptor& slot) {
    const auto shown = m_noteIndex.find(slot);
    if (shown == m_noteIndex.end())
        return;
    // Holds a reference so that the view outlives whatever the edits sent below set off.
    const RCPtr<LControl> keep(this);
    const int32_t step = StepOf(slot);
    // Off at once, one column, under its neighbours again.
    ReleaseCell(shown->second.note, shown->second.step);
    // Read before any slot is cleared, because the length and pitch found here lead to the
    // continuations. A start at step 10 with length 4 clears steps 11, 12 and 13, then the start
    // itself; a step without a matching continuation is skipped.
    const Note note = ReadNote(slot.id);
    // Only a note start is taken apart: a slot that holds something else
    // now (another note's continuation) is left to its own note.
    if (step >= 0 && note.IsStart()) {
        for (int32_t i = 1; i < note.length && step + i < kStepCount; ++i) {
            ParamDescriptor continuation;
            if (FindContinuationSlot(step + i, note.pitch, continuation) == 0)
                SendNote(continuation, Note());
        }
        SendNote(slot, Note());
    }
    RemoveCellByDescriptor(slot);
    // Covers a cell of the caller's pitch that is still lit or indexed, for instance when the slot
    // was shown at another pitch.
    if (GetRow(pitch) && step >= 0 && step < kStepCount) {
        RemoveCellByButtonName(CellName(pitch, step));
        if (IsCellOn(pitch, step))
            ReleaseCell(pitch, step);
    }
}

void LKeySequencerEditView::UpdateLengthRange() {
    const int32_t step = StepOf(m_selected);
    if (step < 0 || !m_lengthField)
        return;
    const Note current = ReadNote(m_selected.id);
    // When the slot holds no start at the moment, the remembered pitch stands in, so the range
    // still fits a note that may be brought back.
    const uint8_t pitch = current.IsStart() ? current.pitch : m_selectedPitch;
    // Unlike GetMaxNoteLength, this counts every later start of the pitch, having no wished length
    // to stop at. With the note at step 10, a sequence of 16 and a start at step 13, the upper
    // limit is 3.
    int32_t upper = step < m_sequenceLength ? m_sequenceLength - step : 1;
    for (int32_t i = step + 1; i < m_sequenceLength; ++i) {
        // A full step that holds the note's own continuation does not stop
        // it: the note keeps the steps it covers.
        const StepContents contents = ReadStep(i, pitch);
        if ((contents.used >= kSlotsPerStep && contents.continuationSlot < 0) || contents.hasStart) {
            upper = i - step;
            break;
        }
    }
    // While this scope is open OnStepEditValueChange returns at once, so adjusting the field is
    // not taken for a user's edit that rewrites the note.
    const StepGrid::Quiet quiet(m_quietDepth);
    // The field holds a normalized value, which means another length once the range changes. The
    // length is therefore read in the old range and set again in the new one: a shown 6 with an
    // upper limit of 3 becomes 3.
    const double shown = m_lengthField->NormalizedToValue(m_lengthField->GetValue());
    m_lengthField->SetValueRange(1.0, upper, 0);
    m_lengthField->SetScaledValue(std::min<double>(shown, upper));
}

void LKeySequencerEditView::ShowSequenceLength(uint8_t length) {
    if (length < 1 || length > kStepCount) {
        DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": a sequence of " +
                 std::to_string(length) + " steps is no length; the notes stay");
        return;
    }
    m_sequenceLength = length;
}

void LKeySequencerEditView::SetSequenceLength(uint8_t length) {
    if (length < 1 || length > kStepCount) {
        // Passed on only for its debug line; it refuses the same values and leaves the length as
        // it was.
        ShowSequenceLength(length);
        return;
    }
    const RCPtr<LControl> keep(this);
    // Set before the loop, because WriteNote takes its limit from this member.
    m_sequenceLength = length;
    std::vector<ParamDescriptor> shown;
    // The slots are copied first, since deleting a note removes its entry from the index being
    // walked.
    for (const auto& [slot, cell] : m_noteIndex)
        shown.push_back(slot);
    for (const ParamDescriptor& slot : shown) {
        const int32_t step = StepOf(slot);
        const Note note = ReadNote(slot.id);
        if (step < 0 || !note.IsStart())
            continue;
        if (step >= length) {
            WriteNote(note.pitch, 0, 0, slot);
        } else if (step + note.length > length) {
            // Deleting first clears the continuations beyond the new end. With a new length of 16,
            // a note at step 14 lasting 5 steps would reach 19, so it is written again with length
            // 2.
            WriteNote(note.pitch, 0, 0, slot);
            WriteNote(note.pitch, note.velocity, length - step, slot);
        }
    }
}

// --- The user's edits --------------------------------------------------------------------------

int32_t LKeySequencerEditView::PitchToEdit(const Note& current) const {
    if (current.IsStart())
        return current.pitch;
    // The step editor deleted it (a velocity of 0): a new velocity brings it
    // back with its pitch.
    if (m_selectedDeletedHere)
        return m_selectedPitch;
    return -1;
}

HRESULT LKeySequencerEditView::OnStepEditValueChange(const RCPtr<LNotificationDistributor>&,
                                                     const RCPtr<LNotification>&) {
    if (m_quietDepth > 0 || StepOf(m_selected) < 0 || !m_velocityField || !m_lengthField)
        return 1;
    const RCPtr<LControl> keep(this);
    // The pitch is taken before the deletion below, which empties the slot it is read from.
    const int32_t pitch = PitchToEdit(ReadNote(m_selected.id));
    if (pitch < 0)
        return 1;
    const uint8_t notePitch = static_cast<uint8_t>(pitch);
    // Without this, shortening a note at step 8 from 4 steps to 2 would leave its continuations in
    // steps 10 and 11.
    WriteNote(notePitch, 0, 0, m_selected);
    // Velocity is cut and length is rounded: a velocity of 0.6 counts as 0 and deletes the note,
    // while a length of 2.6 becomes 3.
    const double velocity = std::trunc(m_velocityField->NormalizedToValue(m_velocityField->GetValue()));
    if (velocity <= 0.0) {
        // Lets PitchToEdit answer with the remembered pitch at the next edit, when the slot no
        // longer holds a start.
        m_selectedDeletedHere = true;
        return 1;
    }
    const double length = std::round(m_lengthField->NormalizedToValue(m_lengthField->GetValue()));
    WriteNote(notePitch, static_cast<uint8_t>(std::min(velocity, 127.0)),
              static_cast<int32_t>(std::clamp(length, 1.0, static_cast<double>(kStepCount))), m_selected);
    m_selectedDeletedHere = false;
    return 1;
}

HRESULT LKeySequencerEditView::OnStepButtonClick(const RCPtr<LNotificationDistributor>& sender,
                                                 const RCPtr<LNotification>& notification) {
    auto* cell = dynamic_cast<LButton*>(sender.Get());
    if (cell == nullptr || !cell->GetParent())
        return 1;
    const RCPtr<LControl> keep(this);
    // The tab stops carry the grid coordinates: the cell's is its step, its
    // row's its note.
    const int32_t step = cell->GetTabIndex();
    const int32_t note = cell->GetParent()->GetTabIndex();
    // Also stops tab indexes outside the grid, for which the lookup gives null.
    if (GetStepButton(note, step).Get() != cell) {
        DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": the clicked cell \"" +
                 cell->GetName().ToStdString() + "\" is not where its tab order says");
        return 1;
    }
    const auto* click =
        notification ? dynamic_cast<const LMouseButtonParam*>(notification->GetParam().Get()) : nullptr;
    // A notification without mouse data counts as a single click.
    if (click != nullptr && click->isDoubleClick != 0)
        OnDoubleClick(*cell, note, step);
    else
        OnSingleClick(*cell, note);
    return 1;
}

void LKeySequencerEditView::OnDoubleClick(LButton& cell, int32_t note, int32_t step) {
    if (step >= m_sequenceLength)
        return;
    const bool on = cell.IsOn();
    ParamDescriptor slot;
    if (on) {
        const ParamDescriptor* shown = FindShownSlot(cell.GetName());
        if (shown == nullptr) {
            DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": the lit cell \"" +
                     cell.GetName().ToStdString() + "\" shows no note");
            return;
        }
        // Copied, because the deletion below forgets the pairing this pointer was looked up in.
        slot = *shown;
    } else if (FAILED(FindFreeNoteSlot(step, slot))) {
        return;
    }
    const uint8_t pitch = static_cast<uint8_t>(note);
    SelectNote(slot, pitch);
    // Keeps field changes made while the note is written and the editor is shown or hidden from
    // coming back as edits.
    const StepGrid::Quiet quiet(m_quietDepth);
    if (!on) {
        WriteNote(pitch, kNewNoteVelocity, 1, slot);
        ShowStepEditor();
        UpdateLengthRange();
    } else {
        SetCellWidth(note, step, 1);
        WriteNote(pitch, 0, 0, slot);
        HideStepEditor();
    }
}

void LKeySequencerEditView::OnSingleClick(LButton& cell, int32_t note) {
    if (!cell.IsOn())
        return;
    const ParamDescriptor* shown = FindShownSlot(cell.GetName());
    if (shown == nullptr) {
        DebugLog("Key sequencer \"" + GetName().ToStdString() + "\": the lit cell \"" +
                 cell.GetName().ToStdString() + "\" shows no note");
        return;
    }
    SelectNote(*shown, static_cast<uint8_t>(note));
    UpdateLengthRange();
    // The model announces the slot again, which fills the step editor.
    if (const RCPtr<LRootModuleEngine> engine = LMainControl::GetApplicationEngine()) {
        ParamDescriptors descriptors;
        // Relies on SelectNote having run, as the slot announced again is the selected one.
        descriptors.SetDescriptors(&m_selected, 1);
        engine->RefreshParams(descriptors);
    }
    ShowStepEditor();
}

} // namespace TQ
