// The static text of the framework ("Framework.Label"): one text shown
// through its look, switched together with the look by the string-table
// entries "LABEL.LOOK.<index>", never focused, and offering its whole text as
// tool tip when it does not fit. Owned by its parent like every control;
// user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"

namespace TQ {

class LLabel : public LControl {
public:
    LLabel(const RCPtr<LControl>& parent, const WString& name);

    // The tool-tip text of every control that shows a text (labels, buttons,
    // list items, combo boxes): the control's whole text when it does not fit
    // the control, else its "TOOLTIP" text.
    static WString ToolTipTextOf(const LControl& control);

    // Selects the look exclusively; then every "LABEL.LOOK." entry whose
    // suffix reads (as NumberText::ReadInteger) as index makes its text the
    // control's text, so the last such key in key order wins. A failed
    // selection (E_INVALIDARG for an index outside the look list) changes
    // neither look nor text and is returned.
    HRESULT SelectLook(uint32_t index) override;
    // A label never takes the keyboard focus.
    HRESULT OnCreated() override;
    WString GetToolTipText() const override;
};

} // namespace TQ
