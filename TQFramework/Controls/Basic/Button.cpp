/*
 * Keeps an on/off value and shows it, together with the enabled state and the input conditions, as
 * one of the looks in the table below. Changes of value, conditions or enabled state all end in
 * UpdateLook, which picks the look. Two timed processes run from OnIdle: a simulated press, which
 * shows the pressed look for a while and then delivers a click, and auto repeat, which sends
 * notifications while the button is held. Each holds one idle request of its own, marked by
 * m_pressPending and m_repeating, and every start must be matched by one stop. Initialize has to
 * run before the simulate-click notification is heard.
 */
#include "TQFramework/Controls/Basic/Button.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/ObjectBase/Exception.h"

namespace TQ {

namespace {

constexpr const wchar_t* kSimulateClickNotification = L"NID_SIMULATE_CLICK";
constexpr const wchar_t* kAutoRepeatNotification = L"NID_BUTTON_AUTOREPEAT";

// Indexed by look, so the order must match the look constants. The seven on names repeat the order
// of the seven off names, because UpdateLook adds an off look to kOn: BUTTON_OFF_PRESSED is entry
// 2 and BUTTON_ON_PRESSED entry 2 + 7 = 9.
constexpr const wchar_t* kButtonLookNames[LButton::kLookCount] = {
    L"BUTTON_OFF",
    L"BUTTON_OFF_HOVER",
    L"BUTTON_OFF_PRESSED",
    L"BUTTON_OFF_FOCUSED",
    L"BUTTON_OFF_FOCUSED_HOVER",
    L"BUTTON_OFF_FOCUSED_PRESSED",
    L"BUTTON_OFF_DISABLED",
    L"BUTTON_ON",
    L"BUTTON_ON_HOVER",
    L"BUTTON_ON_PRESSED",
    L"BUTTON_ON_FOCUSED",
    L"BUTTON_ON_FOCUSED_HOVER",
    L"BUTTON_ON_FOCUSED_PRESSED",
    L"BUTTON_ON_DISABLED",
};

// Without a current app the time reads 0.0 on each call, so no time passes between two readings.
double NowSeconds() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? app->GetElapsedSeconds() : 0.0;
}

} // namespace

LButton::LButton(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LButton::~LButton() = default;

// --- LControl ------------------------------------------------------------------------------

HRESULT LButton::OnValueChanged() {
    const RCPtr<LControl> parent = GetParent();
    if (m_radio && IsOn() && parent) {
        // The siblings' listeners run during the loop and may drop the last outside reference to
        // this button.
        const RCPtr<LControl> keep(this);
        ChildControlList& siblings = parent->GetChildren();
        for (uint32_t i = siblings.GetCount(); i-- > 0;) {
            // A sibling's listeners may change the list.
            if (i >= siblings.GetCount())
                continue;
            const RCPtr<LControl> sibling = siblings.GetAt(i);
            auto* button = dynamic_cast<LButton*>(sibling.Get());
            // Switches off the other radio buttons of the same parent. A sibling that is set to 0
            // is no longer on, so the IsOn check above keeps it from switching off others in turn.
            if (button && button != this && button->m_radio)
                button->LControl::SetValue(0.0);
        }
    }
    return UpdateLook();
}

// The branches exclude each other, so one call handles one change, with hover looked at first. The
// look is updated in any case, even for a null param.
HRESULT LButton::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    if (m_autoRepeat && param) {
        if (param->TurnedOn(kConditionHover)) {
            // The time the pointer spent off the button does not count.
            m_lastTick = NowSeconds();
        } else if (param->TurnedOn(kConditionLeftPressed)) {
            if (IsEnabled(true) && !m_repeating) {
                // The first notification goes out at the press itself; the following ones wait for
                // kRepeatDelay and then come every kRepeatInterval. The clock is read after the
                // notification, so time spent in its listeners is not taken off the delay.
                SendNotification(kAutoRepeatNotification);
                m_repeating = true;
                StartIdleProcessing();
                m_lastTick = NowSeconds();
                m_countDown = kRepeatDelay;
            }
        } else if (param->TurnedOff(kConditionCapture)) {
            // Losing the capture ends the repeat. The check on m_repeating gives back the idle
            // request only if a press took one.
            if (m_repeating) {
                m_repeating = false;
                StopIdleProcessing();
            }
        }
    }
    return UpdateLook();
}

WString LButton::GetLookIndexName(uint32_t index) {
    if (index < kLookCount)
        return WString(kButtonLookNames[index]);
    return LControl::GetLookIndexName(index);
}

HRESULT LButton::SetEnabled(bool enabled) {
    // The look is refreshed even if the base call fails, and the caller gets the base result.
    const HRESULT result = LControl::SetEnabled(enabled);
    UpdateLook();
    return result;
}

HRESULT LButton::HandleLeftClick(const RCPtr<LMouseButtonParam>&) {
    // With m_autoValueSet off, a click leaves the value as it is and still succeeds.
    if (!m_autoValueSet)
        return S_OK;
    // A radio button is switched on by a click, never off.
    SetValue(!m_radio && IsOn() ? 0.0 : 1.0);
    return S_OK;
}

bool LButton::ContainsPoint(const PointT<double>& point) {
    return !m_displayOnly && LControl::ContainsPoint(point);
}

HRESULT LButton::OnKeyDown(const RCPtr<LKeyParam>& key) {
    // Parsed once, on the first key that arrives. A null key or any other key returns S_FALSE.
    static const KeyCode enter = KeyCode::FromString(WString(L"VKEY_RETURN"));
    if (!key || !HotKeyMap::Matches(enter, key->GetKey()))
        return S_FALSE;
    SimulateClick();
    return S_OK;
}

HRESULT LButton::OnIdle() {
    const RCPtr<LControl> keep(this);
    if (m_pressPending && NowSeconds() - m_pressStart >= kPressDuration - kClockTolerance) {
        // The press state is cleared before the click is delivered. UpdateLook returns early while
        // m_pressPending is set, and a listener that starts a new simulated press must find none
        // pending, so that it takes its own idle request.
        m_pressPending = false;
        m_pressStart = 0.0;
        StopIdleProcessing();
        UpdateLook();
        CompleteSimulatedClick();
    }
    if (m_repeating)
        StepAutoRepeat();
    return S_OK;
}

HRESULT LButton::Initialize() {
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    // The map has to exist before the handler is registered in it. A failed base initialisation
    // returns before either step.
    MakeHandlerMap();
    RegisterSimulateClick(kSimulateClickNotification);
    const LControlDescriptor* descriptor = GetDescriptor().Get();
    bool flag = false;
    // The flag is used only if the parameter was found, so a missing one leaves the current
    // setting alone.
    if (GetCreateParamFlag(descriptor, L"AUTO_VALUE_SET", flag))
        SetAutoValueSet(flag);
    if (GetCreateParamFlag(descriptor, L"IS_RADIO", flag))
        SetRadio(flag);
    // An initial value set while the descriptor was applied shows from the start.
    UpdateLook();
    return result;
}

WString LButton::GetToolTipText() const {
    return LLabel::ToolTipTextOf(*this);
}

// --- Button --------------------------------------------------------------------------------

HRESULT LButton::SetAutoValueSet(bool autoValueSet) {
    m_autoValueSet = autoValueSet;
    return S_OK;
}

HRESULT LButton::SetRadio(bool radio) {
    m_radio = radio;
    return S_OK;
}

// Returns the state read back after setting, which need not be the one asked for.
bool LButton::SetChecked(bool checked) {
    AssertUIThread();
    SetValue(checked ? 1.0 : 0.0);
    return IsOn();
}

// Returns one of the off looks; UpdateLook moves it to the on half. Disabled wins over everything
// else. Held needs the capture as well as a left press or drag: with focus, the pointer outside
// and m_keepPressedLook off, a held button gives kOffFocusedHover.
uint32_t LButton::ConditionLook(bool forcePressed) const {
    if (!IsEnabled(true))
        return kOffDisabled;
    const uint32_t conditions = GetConditions();
    const bool focused = (conditions & kConditionHasFocus) != 0;
    const bool over = (conditions & kConditionMouseOver) != 0;
    const bool captured = (conditions & kConditionCapture) != 0;
    const bool held = captured && (conditions & (kConditionLeftPressed | kConditionLeftDragging)) != 0;
    if (forcePressed || held) {
        if (over || m_keepPressedLook || forcePressed)
            return focused ? kOffFocusedPressed : kOffPressed;
        // The pointer left the button while it is held.
        return focused ? kOffFocusedHover : kOffHover;
    }
    // A button that has the capture without being held shows no hover look.
    if (over && !captured)
        return focused ? kOffFocusedHover : kOffHover;
    return focused ? kOffFocused : kOff;
}

HRESULT LButton::UpdateLook() {
    if (m_displayOnly) {
        SelectLook(IsOn() ? kOn : kOff);
        return S_OK;
    }
    // The simulated press keeps its pressed look until it ends.
    if (m_pressPending)
        return S_OK;
    // An on button under the pointer gives kOn + kOffHover, 7 + 1 = 8 in the name table,
    // BUTTON_ON_HOVER.
    SelectLook((IsOn() ? kOn : kOff) + ConditionLook(false));
    return S_OK;
}

// Only starts the press; the click follows from OnIdle. The pressed look is selected directly
// because UpdateLook does nothing while a press is pending. IsOn is read after the start, since
// restarting delivers the earlier click, which may change the value.
HRESULT LButton::SimulateClick() {
    StartSimulatedPress();
    SelectLook(IsOn() ? kOnPressed : kOffPressed);
    return InvalidateWhole();
}

void LButton::SetDisplayOnly(bool displayOnly) {
    m_displayOnly = displayOnly;
    UpdateLook();
}

// --- Simulated clicks and auto repeat ------------------------------------------------------

void LButton::RegisterSimulateClick(const wchar_t* name) {
    const HRESULT result = RegisterHandlerAnySender(&LButton::OnSimulateClick, name);
    if (FAILED(result))
        ThrowFailedResult(ComposeExceptionMessage("Failed Result", FormatFailedResult(E_FAIL),
                                                  "TQ::LButton::Initialize", __FILE__, __LINE__));
}

// A disabled button ignores the request. The result is S_FALSE whether or not a press was started.
HRESULT LButton::OnSimulateClick(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    if (IsEnabled(true))
        SimulateClick();
    return S_FALSE;
}

void LButton::StartSimulatedPress() {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // A press that is still pending delivers its click now, so that two quick requests give two
    // clicks and not one.
    if (m_pressPending) {
        CompleteSimulatedClick();
    } else {
        // One idle request while a press is pending, however often it restarts.
        StartIdleProcessing();
    }
    // Set before SetFocus, so a focus change cannot replace the pressed look through UpdateLook.
    // The start time is read last, which keeps the time taken by focus handling out of the press.
    m_pressPending = true;
    SetFocus(true);
    m_pressStart = NowSeconds();
}

void LButton::CompleteSimulatedClick() {
    const RCPtr<LControl> keep(this);
    // A real press sends this notification when the button goes down, before the click; the
    // simulated one keeps that order.
    if (m_autoRepeat)
        SendNotification(kAutoRepeatNotification);
    const RCPtr<LRootWindow>& window = GetRootWindow();
    RCPtr<LMouseButtonParam> click;
    LMouseButtonParam::Create(click, LMouseButtonParam::kLeft, PointT<int32_t>(0, 0), 0, false,
                              window ? window->GetMouseButtons() : 0);
    OnLeftClick(click);
}

HRESULT LButton::InvalidateWhole() {
    // The rectangle is in the button's own coordinates, so it starts at 0, 0 and leaves out the
    // position held in the bounds.
    const RectT<double>& bounds = GetBounds();
    return Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), GetLayout()->clip);
}

// Called from OnIdle, which holds a reference to the button while listeners run. Off the button
// the countdown stands still, and OnConditionsChanged resets m_lastTick when the pointer returns.
void LButton::StepAutoRepeat() {
    if ((GetConditions() & kConditionMouseOver) == 0 || !IsEnabled(true))
        return;
    const double now = NowSeconds();
    // Takes off the time since the last step. With 0.1 s left and a step of 0.25 s the countdown
    // reaches -0.15; it then restarts at the full interval and one notification goes out, however
    // late the step was.
    m_countDown -= now - m_lastTick;
    m_lastTick = now;
    if (m_countDown > kClockTolerance)
        return;
    // A late step does not shorten the next interval.
    m_countDown = kRepeatInterval;
    SendNotification(kAutoRepeatNotification);
    // Read again after the notification, so that the time its listeners took does not shorten the
    // next interval.
    m_lastTick = NowSeconds();
}

} // namespace TQ
