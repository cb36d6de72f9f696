// The framework's button ("Framework.Button"): push button, on/off switch,
// radio button, auto-repeating arrow and display-only check mark in one
// class. Its state is the control value (on at 0.5 and above); it shows one
// of 14 looks chosen from on/off, the pointer, the focus and the enabled
// state. Enter and "NID_SIMULATE_CLICK" click it after showing the pressed
// look for 0.15 s. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/Controls/WithHandlerMap.h"

namespace TQ {

class LButton : public WithHandlerMap<LButton, LControl> {
public:
    // The looks, by index.
    enum Look : uint32_t {
        kOff = 0,
        kOffHover = 1,
        kOffPressed = 2,
        kOffFocused = 3,
        kOffFocusedHover = 4,
        kOffFocusedPressed = 5,
        kOffDisabled = 6,
        kOn = 7,
        kOnHover = 8,
        kOnPressed = 9,
        kOnFocused = 10,
        kOnFocusedHover = 11,
        kOnFocusedPressed = 12,
        kOnDisabled = 13,
    };
    static constexpr uint32_t kLookCount = 14;
    // Auto repeat: the first repeat this long after the press, then one
    // every interval. A simulated click shows the pressed look this long.
    static constexpr double kRepeatDelay = 0.3;
    static constexpr double kRepeatInterval = 0.1;
    static constexpr double kPressDuration = 0.15;
    // A time that is due within this many seconds counts as due: the
    // differences of the application's millisecond clock, taken in seconds,
    // miss the exact steps by rounding errors far below it.
    static constexpr double kClockTolerance = 1e-6;

    LButton(const RCPtr<LControl>& parent, const WString& name);
    ~LButton() override;

    // --- LControl ------------------------------------------------------------------
    // The radio rule: an on radio button switches its on radio siblings off
    // (each sends its own "NID_VALUE_CHANGE", before this button's), then
    // the look follows.
    HRESULT OnValueChanged() override;
    // Auto repeat starts at the press and stops when the capture goes; the
    // look follows.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // "BUTTON_OFF" ... "BUTTON_ON_DISABLED" for the 14 looks.
    WString GetLookIndexName(uint32_t index) override;
    HRESULT SetEnabled(bool enabled) override;
    // With auto value set: a button that is on and not radio goes off, any
    // other goes on. Runs before "NID_LEFT_CLICK" goes out.
    HRESULT HandleLeftClick(const RCPtr<LMouseButtonParam>& param) override;
    // Never while display only: the click reaches the control beneath.
    bool ContainsPoint(const PointT<double>& point) override;
    // Enter without modifiers simulates a click (0); any other key 1.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // Ends a simulated click once its time is up and counts auto repeat down.
    HRESULT OnIdle() override;
    // The handler of "NID_SIMULATE_CLICK" (any sender), then "AUTO_VALUE_SET"
    // and "IS_RADIO". Throws the failed result, naming this function, when
    // the handler cannot be registered.
    HRESULT Initialize() override;
    WString GetToolTipText() const override;

    // --- Button --------------------------------------------------------------------
    virtual HRESULT SetAutoValueSet(bool autoValueSet);
    virtual HRESULT SetRadio(bool radio);
    // Value 1 (true) or 0 through SetValue; whether the button is now on.
    virtual bool SetChecked(bool checked);
    // Selects the look of the current state; a look index outside the look
    // list leaves the look selected before. 0.
    virtual HRESULT UpdateLook();
    // Completes a click still showing its pressed look, takes the focus,
    // shows the pressed look and clicks kPressDuration later (OnIdle).
    virtual HRESULT SimulateClick();

    void SetAutoRepeat(bool autoRepeat) { m_autoRepeat = autoRepeat; }
    void SetDisplayOnly(bool displayOnly);
    void SetKeepPressedLook(bool keep) { m_keepPressedLook = keep; }
    bool IsAutoValueSet() const { return m_autoValueSet; }
    bool IsRadio() const { return m_radio; }
    bool IsAutoRepeat() const { return m_autoRepeat; }
    bool IsDisplayOnly() const { return m_displayOnly; }
    bool KeepsPressedLook() const { return m_keepPressedLook; }
    bool IsRepeating() const { return m_repeating; }
    // A simulated click is showing its pressed look.
    bool IsPressPending() const { return m_pressPending; }
    // The value is 0.5 or more.
    bool IsOn() const { return GetValue() >= 0.5; }

protected:
    // The route of "NID_SIMULATE_CLICK" (name) handed to the button by any
    // sender; throws the failed result naming LButton::Initialize when it
    // cannot be made.
    void RegisterSimulateClick(const wchar_t* name);
    // The first steps of a simulated click: a pending click completes at
    // once; then the press starts now and the button takes the focus.
    void StartSimulatedPress();
    // Invalidates the whole control, as a simulated press does once its look
    // shows; the invalidation's answer.
    HRESULT InvalidateWhole();
    // The look among the seven of one state (LButton's kOff ... kOffDisabled)
    // for the conditions: disabled; held with the left button (or
    // forcePressed), pressed while the pointer is over it or the pressed
    // look is kept, else hover; hover while the pointer is over it
    // uncaptured; else normal; each focused or not.
    uint32_t ConditionLook(bool forcePressed) const;

private:
    HRESULT OnSimulateClick(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    // "NID_BUTTON_AUTOREPEAT" when auto repeat is on, then the click road
    // (HandleLeftClick, "NID_LEFT_CLICK") with a left click at (0, 0).
    void CompleteSimulatedClick();
    // The auto-repeat count-down of one idle step.
    void StepAutoRepeat();

    bool m_autoValueSet = false;
    bool m_radio = false;
    bool m_autoRepeat = false;
    bool m_displayOnly = false;
    bool m_repeating = false;
    bool m_keepPressedLook = false;
    // Application-clock seconds.
    double m_lastTick = 0.0;
    double m_countDown = 0.0;
    double m_pressStart = 0.0;
    bool m_pressPending = false;
};

} // namespace TQ
