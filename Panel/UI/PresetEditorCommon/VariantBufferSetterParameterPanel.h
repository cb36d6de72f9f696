// The editor of one device parameter (every "PresetEditor.ParameterControl.*"
// type): a panel that works through one child, a "comboBox" whose items
// stand for the values 0, 1, 2 ... or a "parameterControl" (number field,
// on/off button, note or colour selector) whose value in range units is the
// shown value. Its module panel binds it to a parameter id and hands it the
// model's values (ShowParamValue); it turns every user edit into the device's
// form and hands it to the main control itself.
//
// Device form: one byte 0..127, or in two-byte mode two 7-bit bytes, high
// then low (0..16383). The device value is the shown value plus the value
// offset (not in two-byte mode), a number field's value rounded to the
// nearest integer, limited to the form's range before it is encoded, so the
// engine takes every edit. An editor that was never bound, or that stands
// outside a main control's tree, sends nothing.
//
// Defaults a panel may change after Initialize: the parameter control's
// range 0..127, its text box's 3 characters, offset 0, one-byte mode. Owned
// by its panel; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ParamEditor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <array>
#include <cstdint>

namespace TQ {
class LComboBox;
class LMainControl;
} // namespace TQ

class LVariantBufferSetterParameterPanel
    : public TQ::WithHandlerMap<LVariantBufferSetterParameterPanel, TQ::LPanel>,
      public IParamEditor {
public:
    static constexpr const wchar_t* kComboBoxName = L"comboBox";
    static constexpr const wchar_t* kParameterControlName = L"parameterControl";
    static constexpr int32_t kOneByteMaximum = 127;
    static constexpr int32_t kTwoByteMaximum = 16383;
    // The defaults Initialize gives the parameter control.
    static constexpr double kDefaultRangeMaximum = 127.0;
    static constexpr int32_t kDefaultTextLength = 3;

    // "comboBox", "parameterControl" and its "textBox", all optional.
    static const TQ::BindingTable& GetBindingTable();

    LVariantBufferSetterParameterPanel(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LVariantBufferSetterParameterPanel() override;

    // --- IParamEditor --------------------------------------------------------------
    void SetParamDescriptor(const TQ::ParamDescriptor& descriptor) override;
    const TQ::ParamDescriptor& GetParamDescriptor() const override { return m_param; }
    // One byte b (one-byte mode): the parameter control shows b - offset
    // (clamped into its range), the combo box selects item b - offset (a
    // negative index clears the choice). Two bytes (two-byte mode): both show
    // the decoded value, without the offset. Any other length: 1, nothing
    // changes. The children's change notices come back as edits of the
    // parameter being shown, which the main control drops.
    int32_t ShowParamValue(const TQ::Variant& value) override;

    // --- Editor --------------------------------------------------------------------
    // The device value is the shown value plus offset (in one-byte mode).
    virtual void SetValueOffset(double offset);
    double GetValueOffset() const { return m_valueOffset; }
    // Values travel as two 7-bit bytes.
    virtual void SetTwoByteValue(bool twoBytes);
    bool IsTwoByteValue() const { return m_twoByteValue; }
    // High byte value / 128, low byte value % 128, both truncated toward
    // zero (-1 gives 0 and 0xFF); a value from -16383 to 16383 decodes back.
    virtual std::array<uint8_t, 2> EncodeTwoByteValue(const int16_t& value);
    // high x 128 + low, each byte taken as a signed 8-bit number.
    virtual int16_t DecodeTwoByteValue(const uint8_t* high, const uint8_t* low);

    // --- LControl ------------------------------------------------------------------
    // The panel's, then: a combo box gives the editor its own range [offset,
    // offset + items] and its selection changes are edits; a parameter
    // control gets the range 0..127 and its text box 3 characters, the
    // editor its own range [offset, offset + 127], and its value changes are
    // edits. A failed subscription throws the failed result.
    HRESULT Initialize() override;

    const TQ::RCPtr<TQ::LComboBox>& GetComboBox() const { return m_comboBox; }
    const TQ::RCPtr<TQ::LControl>& GetParameterControl() const { return m_parameterControl; }

protected:
    // The combo box's choice as an edit. 1.
    virtual HRESULT OnSelectionChange(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                      const TQ::RCPtr<TQ::LNotification>& notification);
    // The parameter control's value as an edit. 1.
    virtual HRESULT OnValueChange(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                  const TQ::RCPtr<TQ::LNotification>& notification);

private:
    // The device value limited to the mode's range, in the mode's bytes.
    TQ::Variant MakeDeviceValue(int64_t deviceValue);
    // Hands value to the main control: nothing when unbound or outside a
    // main control's tree (one debug line then).
    void SendEdit(const TQ::Variant& value);
    // The number of the combo box's items (0 without a list).
    uint32_t GetItemCount() const;

    double m_valueOffset = 0.0;
    TQ::ParamDescriptor m_param{kUnboundID};
    bool m_twoByteValue = false;
    TQ::RCPtr<TQ::LComboBox> m_comboBox;
    TQ::RCPtr<TQ::LControl> m_parameterControl;
};
