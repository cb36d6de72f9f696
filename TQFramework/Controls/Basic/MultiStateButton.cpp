/*
 * Turns the button's control value into a whole-numbered state and picks one of seven looks for
 * it. A click advances the state by setting the value, whose change handler updates the look. A
 * simulated click forces the pressed look once through a flag that UpdateLook reads.
 */
#include "TQFramework/Controls/Basic/MultiStateButton.h"

#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/Controls/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace TQ {

LMultiStateButton::LMultiStateButton(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LMultiStateButton::~LMultiStateButton() = default;

HRESULT LMultiStateButton::OnValueChanged() {
    return UpdateLook();
}

int32_t LMultiStateButton::GetState() const {
    const double state = std::round(NormalizedToValue(GetValue()));
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return std::isnan(state) ? 0 : static_cast<int32_t>(std::clamp(state, kLowest, kHighest));
}

HRESULT LMultiStateButton::HandleLeftClick(const RCPtr<LMouseButtonParam>&) {
    if (!IsAutoValueSet())
        return S_OK;
    // Widened to 64 bits so that adding 1 cannot overflow. With three states the range is 0 to 2:
    // state 1 goes to 2, and 2 goes back to 0.
    const int64_t state = GetState();
    // The last state; below 0 when "NUMBER_OF_STATES" was 0 or less, which
    // leaves the single state 0.
    const double last = std::floor(NormalizedToValue(1.0));
    if (state >= 0 && static_cast<double>(state) < last)
        SetValue(ValueToNormalized(static_cast<double>(state + 1)));
    else
        SetValue(0.0);
    return S_OK;
}

HRESULT LMultiStateButton::Initialize() {
    const HRESULT result = LButton::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    const LControlDescriptor* descriptor = GetDescriptor().Get();
    WString states;
    if (descriptor && descriptor->GetCreateParams() &&
        descriptor->GetCreateParams()->GetParamValue(WString(L"NUMBER_OF_STATES"), states)) {
        const int64_t count = NumberText::ReadInteger(states.View());
        SetValueRange(0.0, static_cast<double>(count - 1), 0);
        UpdateLook();
    }
    return S_OK;
}

HRESULT LMultiStateButton::SetRadio(bool radio) {
    return radio ? E_FAIL : S_OK;
}

HRESULT LMultiStateButton::UpdateLook() {
    if (IsDisplayOnly())
        return S_OK;
    if (IsPressPending() && !m_forcePressedLook)
        return S_OK;
    const int32_t state = std::max(GetState(), 0);
    // State 2 with the pressed condition selects look 2 x 7 + 2 = 16.
    SelectLook(static_cast<uint32_t>(state) * kLooksPerState + ConditionLook(m_forcePressedLook));
    return S_OK;
}

HRESULT LMultiStateButton::SimulateClick() {
    // Must come first: completing a pending click can change the state, and the look below has to
    // show the new one. The flag then lets this one update past the pending-press check in
    // UpdateLook.
    StartSimulatedPress();
    m_forcePressedLook = true;
    UpdateLook();
    m_forcePressedLook = false;
    return InvalidateWhole();
}

} // namespace TQ
