// A button that steps through a fixed number of states ("NUMBER_OF_STATES"),
// one per click, wrapping to the first, with seven looks per state (normal,
// hover, pressed, focused, focused hover, focused pressed, disabled at state
// x 7 + 0 ... 6). The state is the value in range units (0 .. states - 1).
// "Framework.MultiStateButton". Owned by its parent; user-interface thread
// only.
#pragma once

#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LMultiStateButton : public WithHandlerMap<LMultiStateButton, LButton> {
public:
    static constexpr uint32_t kLooksPerState = 7;

    LMultiStateButton(const RCPtr<LControl>& parent, const WString& name);
    ~LMultiStateButton() override;

    // The look follows; there is no radio rule.
    HRESULT OnValueChanged() override;
    // With auto value set: the next state, after the last the first.
    HRESULT HandleLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // LButton's, then "NUMBER_OF_STATES" (as NumberText::ReadInteger): the
    // range becomes 0 .. N - 1; 0 or less leaves a single state. 0.
    HRESULT Initialize() override;
    // A multi-state button is never a radio button: true answers E_FAIL.
    HRESULT SetRadio(bool radio) override;
    // Nothing while display only or while a simulated press shows.
    HRESULT UpdateLook() override;
    // LButton's, showing the pressed look of the current state.
    HRESULT SimulateClick() override;

    // The value in range units, rounded half away from zero.
    int32_t GetState() const;

private:
    bool m_forcePressedLook = false;
};

} // namespace TQ
