#include "Panel/UI/PresetEditorCommon/StepNoteParamGenHelper.h"

#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"

namespace TQ {

LStepNoteParamGenHelper::LStepNoteParamGenHelper() : IStepNote(1) {}

LStepNoteParamGenHelper::~LStepNoteParamGenHelper() = default;

LKeySequencerEditView* LStepNoteParamGenHelper::FindView() const {
    // Through the tree the slot is bound in, not through whichever window is
    // active: a value must reach the grid while a dialog is open too.
    const LParameterizedModule* step = GetParent();
    return step ? dynamic_cast<LKeySequencerEditView*>(step->GetParent()) : nullptr;
}

int32_t LStepNoteParamGenHelper::SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                                                    bool) {
    if (descriptor.id != GetFirstParamID())
        return 0;
    if (LKeySequencerEditView* view = FindView())
        view->OnStepNoteChanged(GetParent()->GetInstanceIndex(), descriptor, value);
    return 0;
}

} // namespace TQ
