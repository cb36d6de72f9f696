// The dialog that edits the look list of one control in one skin
// ("Framework.Skinning.DialogEditLookList", laid out as "dialogEditLookList"
// in the editor skin): one row per look index, labelled with the control's
// name for that index (or "Look Index 00:" ... without a control), and the
// name of the look the index uses, chosen in the row among the named looks
// (every row but the first may also have "< No Look Defined >", an empty
// slot). Add doubles the chosen row, remove takes it out.
//
// Each row remembers the look entry it was made from: GetLookList gives
// that entry itself while the row still names its look, so the entry's
// overrides survive the dialog; a row whose look was changed gives a new
// entry without overrides. Add inserts a copy of the chosen row's entry, so
// no two rows share one. The opener takes the list after a result of 1.
//
// Opening: create it by name from the editor skin, SetLookList, ShowModal,
// GetLookList after a result of 1; Escape cancels. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Dialog.h"

namespace TQ {

class LButton;
class LMultiColumnListBox;

class LEditLookListDlg : public WithHandlerMap<LEditLookListDlg, LDialog> {
public:
    using LookList = LSkinDescriptor::LookList;
    enum Child : size_t { kAddButton, kRemoveButton, kLookTable };
    static const BindingTable& GetBindingTable();

    // The choice of a row without a look.
    static constexpr const wchar_t* kNoLookName = L"< No Look Defined >";
    // The table's columns.
    static constexpr uint32_t kLabelColumn = 0;
    static constexpr uint32_t kLookColumn = 1;

    LEditLookListDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LEditLookListDlg() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (a negative result comes back at once; E_FAIL when
    // the handler map cannot be made); the buttons' clicks routed. Else the
    // dialog's result.
    HRESULT Initialize() override;

    // --- Dialog --------------------------------------------------------------------
    // One row per look of looks (null: none), labelled for control (may be
    // null, kept as the edited control); row 0 chosen, remove enabled from
    // two rows. 0.
    HRESULT SetLookList(const RCPtr<LookList>& looks, const RCPtr<LControl>& control);
    // list (made when null) emptied and filled from the rows. 0.
    HRESULT GetLookList(RCPtr<LookList>& list) const;
    // The row label of a look index: the control's name for it, else "Look
    // Index NN:".
    static WString MakeRowLabel(LControl* control, uint32_t index);

private:
    // "NID_LEFT_CLICK" of the add and remove buttons. 1.
    HRESULT OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);

    RCPtr<LButton> m_addButton;
    RCPtr<LButton> m_removeButton;
    RCPtr<LMultiColumnListBox> m_table;
    RCPtr<LControl> m_control;
};

} // namespace TQ
