/*
 * Makes one step's eight note-slot modules up front and hands them out by index, with GetStep
 * going through GetStepNote so that both share one range check.
 */
#include "Panel/UI/PresetEditorCommon/KeySeqStepParamGenHelper.h"

#include "Panel/UI/PresetEditorCommon/StepNoteParamGenHelper.h"

namespace TQ {

LKeySeqStepParamGenHelper::LKeySeqStepParamGenHelper() {
    for (RCPtr<LStepNoteParamGenHelper>& note : m_notes)
        note = RCPtr<LStepNoteParamGenHelper>(new LStepNoteParamGenHelper());
}

// Defined here because the header only forward-declares the slot class.
LKeySeqStepParamGenHelper::~LKeySeqStepParamGenHelper() = default;

RCPtr<IStepNote> LKeySeqStepParamGenHelper::GetStep(int32_t index) {
    return RCPtr<IStepNote>(GetStepNote(index).Get());
}

RCPtr<LStepNoteParamGenHelper> LKeySeqStepParamGenHelper::GetStepNote(int32_t index) const {
    if (index < 0 || index >= kSlotCount)
        return RCPtr<LStepNoteParamGenHelper>();
    return m_notes[static_cast<size_t>(index)];
}

} // namespace TQ
