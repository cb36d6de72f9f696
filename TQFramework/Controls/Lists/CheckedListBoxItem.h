// One row of a checked list ("Framework.CheckedListBoxItem",
// "Framework.ListBoxItemWithIcons"): a list row with a child button
// "checkBox" that shows the item's check or icon. The check box never takes
// the focus, uses the row's tool tip, and pointing at it lights the whole
// row. A row that shows no item hides its check box. Owned by its list;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;

class LCheckedListBoxItem : public WithHandlerMap<LCheckedListBoxItem, LListBoxItem> {
public:
    static constexpr const wchar_t* kCheckBoxName = L"checkBox";

    LCheckedListBoxItem(const RCPtr<LControl>& parent, const WString& name);
    ~LCheckedListBoxItem() override;

    // --- List box item -------------------------------------------------------------
    // An empty record (no data, unselected, no flags): the check box loses
    // its image, shows 0 and hides; then the row's own handling.
    HRESULT SetItem(const LListBox::ItemRecord& record, bool layOut) override;

    // --- LControl ------------------------------------------------------------------
    // The check box: its hover lights the row; not focusable; the row's tool tip.
    HRESULT Initialize() override;

    // --- Checked row -------------------------------------------------------------------
    // The child the row binds: "checkBox" (optional: a row without one
    // shows no check).
    static const BindingTable& GetBindingTable();
    // The row's look alone at weight 1 (and, when the check box follows the
    // look, the same look of the box): whether the last step succeeded.
    virtual bool SelectRowLook(uint32_t look);

    // The child "checkBox", or null when missing or not a button.
    RCPtr<LButton> GetCheckBox() const;
    // The box's SelectLook; 1 before the row is created or without a box.
    HRESULT SelectCheckBoxLook(uint32_t look);
    void SetCheckBoxFollowsLook(bool follows) { m_checkBoxFollowsLook = follows; }
    bool CheckBoxFollowsLook() const { return m_checkBoxFollowsLook; }

private:
    // The row's forced hover follows the pointer entering the check box.
    HRESULT OnCheckBoxHoverChange(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);

    bool m_checkBoxFollowsLook = false;
};

} // namespace TQ
