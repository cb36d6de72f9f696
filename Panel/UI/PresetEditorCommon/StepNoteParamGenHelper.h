// The screen's module of one note slot of the key sequencer (slot j of step
// s, parameter first + 8 s + j): it stands in the panel tree where the
// model's step note stands, so the main control finds it by its id, and it
// hands each value of its id to the key sequencer view. It stores no value.
// Owned by its step module (LKeySeqStepParamGenHelper); user-interface thread.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"

namespace TQ {

class LKeySequencerEditView;

class LStepNoteParamGenHelper : public IStepNote {
public:
    LStepNoteParamGenHelper();
    ~LStepNoteParamGenHelper() override;

    // A value of the slot's own id goes to the view found through the parent
    // chain (the step module's parent), with the step module's index as the
    // step; any other id, or a slot not bound under a view, shows nothing.
    // The flag is not used. 0.
    int32_t SetParamValueLocal(const ParamDescriptor& descriptor, const Variant& value,
                               bool localOnly) override;

    // The view above the step module; null while not bound under one.
    LKeySequencerEditView* FindView() const;
};

} // namespace TQ
