// The dialog that adds a create parameter to a control descriptor or
// changes one ("Framework.Skinning.DialogAddEditCreateParam", laid out as
// "dialogAddEditCreateParam" in the editor skin): the id, chosen among the
// ids the process knows or typed, the type (Boolean, Integer, Real, String,
// by number 0 to 3) and the value in the one editor that suits the type. It
// changes no table: its opener reads GetEntry after a result of 1. The id
// follows the string-table entry dialog's rules (upper-cased as typed; OK
// refuses an empty id or one that is no identifier). An existing
// parameter's type cannot be changed.
//
// Values given back: "True" or "False"; an integer as "%d" (truncated toward
// zero); a real as "%f" (six decimals); a string as typed. Numbers are read
// and written in the C locale whatever the user's locale is.
//
// Escape cancels it, as Cancel does, once no open drop-down list takes the
// key.
//
// Opening: create it by name from the editor skin, SetEntry for an edit,
// ShowModal, GetEntry after a result of 1. User-interface thread.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Dialog.h"

#include <cstdint>

namespace TQ {

class LComboBox;
class LNumericUpDown;
class LTextBox;

class LAddEditCreateParamEntryDlg : public WithHandlerMap<LAddEditCreateParamEntryDlg, LDialog> {
public:
    // The type numbers, which are the type box's item indexes.
    enum Type : int32_t { kBoolean = 0, kInteger = 1, kReal = 2, kString = 3 };
    static constexpr int32_t kTypeCount = 4;
    enum Child : size_t {
        kIdBox,
        kTypeBox,
        kTextValueBox,
        kBooleanValueBox,
        kIntegerValueBox,
        kRealValueBox
    };
    enum Text : size_t { kEditTitle };
    static const BindingTable& GetBindingTable();

    // Both number boxes range over the 32-bit integers.
    static constexpr double kValueMinimum = -2147483648.0;
    static constexpr double kValueMaximum = 2147483647.0;
    static constexpr int32_t kRealDecimalPlaces = 4;

    LAddEditCreateParamEntryDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LAddEditCreateParamEntryDlg() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (its result comes back only when the handler map
    // cannot be made); the known ids offered, the four types named, the
    // number boxes' ranges, the handlers routed, Boolean chosen with its
    // editor alone shown. 0.
    HRESULT Initialize() override;

    // --- Dialog --------------------------------------------------------------------
    // Edit mode: the title "LABEL_EDIT_CREATE_PARAM" (empty without it), then
    // E_FAIL for an empty id or a type above 3; else the value in its
    // editor, the type chosen and locked, the id selected (appended when not
    // offered). 0.
    HRESULT SetEntry(const WString& id, const WString& value, const int32_t& type);
    // The id, the value's text and the type: 0; E_FAIL with the outs as they
    // were without an id box, with an empty id or without a type chosen.
    HRESULT GetEntry(WString& id, WString& value, int32_t& type) const;

    // The value editor of a type (null for another number or a missing child).
    LControl* GetValueEditor(int32_t type) const;

private:
    // "NID_SELECTION_CHANGE" of the type box: ShowValueEditor. 1.
    HRESULT OnTypeSelectionChanged(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification);
    HRESULT OnIdValidating(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);
    HRESULT OnDialogClosing(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    // The type's editor alone visible; another number changes nothing.
    void ShowValueEditor(int32_t type);
    int32_t GetChosenType() const;

    RCPtr<LComboBox> m_idBox;
    RCPtr<LTextBox> m_textValueBox;
    RCPtr<LComboBox> m_booleanValueBox;
    RCPtr<LNumericUpDown> m_integerValueBox;
    RCPtr<LNumericUpDown> m_realValueBox;
    RCPtr<LComboBox> m_typeBox;
};

} // namespace TQ
