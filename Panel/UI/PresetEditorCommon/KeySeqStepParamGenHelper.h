// The screen's module of one key-sequencer step: it owns the step's eight
// note-slot modules (LStepNoteParamGenHelper) and, as the generated step
// interface does, numbers them from its own first id and finds the slot of
// an id, so the main control reaches the slot modules through the panel
// tree. It stores no value. Owned by the key sequencer view;
// user-interface thread.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleInterfaces.h"
#include "TQFramework/ObjectBase/RCPtr.h"

#include <array>
#include <cstdint>

namespace TQ {

class LStepNoteParamGenHelper;

class LKeySeqStepParamGenHelper : public IKeySeqStep {
public:
    static constexpr int32_t kSlotCount = 8;

    // A step with its eight slot modules, not bound.
    LKeySeqStepParamGenHelper();
    ~LKeySeqStepParamGenHelper() override;

    using IKeySeqStep::GetStep;
    // Slot module index (0 to 7); null for any other index.
    RCPtr<IStepNote> GetStep(int32_t index) override;
    // The same, as its class.
    RCPtr<LStepNoteParamGenHelper> GetStepNote(int32_t index) const;

private:
    std::array<RCPtr<LStepNoteParamGenHelper>, kSlotCount> m_notes;
};

} // namespace TQ
