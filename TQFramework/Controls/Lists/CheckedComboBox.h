// A combo box whose drop-down list is a checked list ("Framework.
// CheckedComboBox", and "Framework.ComboBoxWithIcons" whose list shows
// icons): every row carries a check box or an icon. The closed combo shows
// the chosen item's check and icon on a button of its own ("checkBox",
// optional) and takes its second set of seven looks (7 .. 13) while any item
// of the list is checked. The list's check notices go out again from the
// combo box. Everything else is the combo box's. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;
class LCheckedListBox;

class LCheckedComboBox : public WithHandlerMap<LCheckedComboBox, LComboBox> {
public:
    static constexpr const wchar_t* kCheckBoxName = L"checkBox";
    // Looks kCheckedLooks + the field look while an item is checked.
    static constexpr uint32_t kCheckedLooks = kFieldLookCount;
    static constexpr uint32_t kLookCount = 2 * kFieldLookCount;
    static constexpr const wchar_t* kCheckChangeNotification = L"NID_ITEM_CHECK_CHANGE";

    LCheckedComboBox(const RCPtr<LControl>& parent, const WString& name);
    ~LCheckedComboBox() override;

    // The children it binds: "listBox" (a checked list, required) and
    // "checkBox" (optional).
    static const BindingTable& GetBindingTable();

    // --- LControl ------------------------------------------------------------------
    // The combo box's; E_FAIL when it fails or "listBox" is no checked list.
    // The check box takes the combo's tool tip and, when the list shows
    // icons, shows only.
    HRESULT Initialize() override;
    // The chosen item's icon on the check box, then the combo box's.
    HRESULT OnCreated() override;
    HRESULT ReleaseReferences() override;
    // The checked list is made with the combo box: the closed combo shows
    // its checks and icons.
    bool IsWaitingDropDown(const LControlDescriptor&) const override { return false; }

    // --- Combo box -----------------------------------------------------------------
    // The combo box's, then the looks follow (also when it failed).
    HRESULT SetItemCount(uint32_t count) override;
    // The check box shows the item's check and icon (outside the list: no
    // icon, the value stays), then the combo box's choice.
    int32_t SetSelectedIndex(int32_t index) override;
    // The field look of the state, 7 on while an item is checked. 0.
    HRESULT UpdateLooks() override;

    // --- Checked combo -------------------------------------------------------------------
    // The child "checkBox", or null when missing or not a button.
    RCPtr<LButton> GetCheckBox() const;
    // The list's check-box size; E_FAIL without a checked list.
    HRESULT GetCheckBoxSize(int32_t& width, int32_t& height);
    const RCPtr<LCheckedListBox>& GetCheckedList() const { return m_checkedList; }
    bool IsIconMode() const { return m_iconMode; }

private:
    // The icon on every look of the check box, last first.
    void ShowIconOnCheckBox(const RCPtr<LBitmap>& icon);
    // The list's check: the looks follow when the first check came or the
    // last went, and the notice goes out again with its parameter.
    HRESULT OnListCheckChange(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);

    RCPtr<LCheckedListBox> m_checkedList;
    bool m_iconMode = false;
};

} // namespace TQ
