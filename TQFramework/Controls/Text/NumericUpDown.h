// The framework's number field ("Framework.NumericUpDown"): one number of a
// value range (the control's value, normalised) shown with a fixed number of
// decimal places in a text box ("textBox"), stepped by an increment with the
// arrow buttons ("buttonUp", "buttonDown", auto-repeating) and the Up and
// Down keys, and typed through the text box's validation, which brings a bad
// entry back to the current value and a number out of range to the nearest
// bound. A missing part only switches its feature off. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;
class LCreateParamTable;
class LTextBox;

class LNumericUpDown : public WithHandlerMap<LNumericUpDown, LPanel> {
public:
    LNumericUpDown(const RCPtr<LControl>& parent, const WString& name);
    ~LNumericUpDown() override;

    // --- LControl ------------------------------------------------------------------
    // The value the text reads as (C run time rules, C locale), within the
    // range; the shown text follows only when the value changed. 0.
    HRESULT SetText(const WString& text) override;
    // The text shows the value again, and the text box validates it.
    HRESULT OnValueChanged() override;
    // E_FAIL unless maximum >= minimum; E_INVALIDARG unless type is 0, or 1
    // with both bounds above 0. The normalised value stays: the value in
    // range units follows the new range.
    HRESULT SetValueRange(double minimum, double maximum, int32_t type) override;
    // Up and Down (no modifier) press the arrow buttons as a click would.
    HRESULT HandleHotKey(const RCPtr<LKeyParam>& key) override;
    // Binds the text box and the arrows and routes their notices.
    HRESULT Initialize() override;
    // The control's create parameters, then the number field's.
    HRESULT ApplyCreateParams() override;
    // The field takes the focus (into its text box); the arrows never do.
    HRESULT OnCreated() override;

    // --- Number field --------------------------------------------------------------
    // "DECIMAL_PLACES", "INCREMENT", "RANGE_MIN" with "RANGE_MAX" (one range)
    // and "RANGE_TYPE" of params applied to field; refused values are ignored.
    static HRESULT ApplyNumericCreateParams(const LCreateParamTable& params, LNumericUpDown& field);
    // A negative count is ignored (S_FALSE).
    HRESULT SetDecimalPlaces(int32_t count);
    int32_t GetDecimalPlaces() const { return m_decimalPlaces; }
    void SetIncrement(double increment) { m_increment = increment; }
    double GetIncrement() const { return m_increment; }
    // The value in range units with the decimal places ("%0.Nf", C locale).
    WString FormatValue() const;
    // Sets FormatValue as the text box's text once the field is created (a
    // new text selected whole unless the user's own edit set the value); 1
    // before (or without a text box).
    HRESULT ShowValueText();
    // The digits, "." with decimal places, "-" with a negative minimum: the
    // only characters the text box then takes (once created).
    HRESULT UpdateAcceptedCharacters();

    const RCPtr<LTextBox>& GetTextBox() const { return m_textBox; }
    const RCPtr<LButton>& GetUpButton() const { return m_upButton; }
    const RCPtr<LButton>& GetDownButton() const { return m_downButton; }

private:
    // The parts' notices come by child routes: another child's answer 0.
    // Forwards the text box's notice, then corrects the typed text: a bad
    // form shows the current value, a number outside the range the nearest
    // bound; a new value is set. Never refuses. 1.
    HRESULT OnTextValidating(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    // Forwards the text box's notice. 1.
    HRESULT OnTextValidated(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    // One step up or down by the increment, within the range. 1.
    HRESULT OnButtonAutoRepeat(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);
    // The value in range units.
    double CurrentValue() const;
    // Sets the value of range units (clamped into the range).
    void SetRangeValue(double value);

    RCPtr<LTextBox> m_textBox;
    RCPtr<LButton> m_upButton;
    RCPtr<LButton> m_downButton;
    double m_increment = 1.0;
    int32_t m_decimalPlaces = 0;
    // Set while an arrow, Up, Down or a typed entry changes the value.
    bool m_userEdit = false;
};

} // namespace TQ
