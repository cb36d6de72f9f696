// A list box whose rows carry a check box ("Framework.CheckedListBox") or an
// icon ("Framework.ListBoxWithIcons"): it keeps a checked flag and an icon
// per item beside the list box's record, and the number of checked items,
// and tells its clients when the user clicks a check box. A list whose skin
// gives it a fourth look shows that look's images as row icons, in turn, in
// display-only check boxes. The base of the pop-up menu, where the check
// box shows an entry's check mark. Rows without a check box keep the flags
// and the count and show nothing of them. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LBitmap;
class LButton;
class LCheckedListBoxItem;

class LCheckedListBox : public WithHandlerMap<LCheckedListBox, LListBox> {
public:
    // One item: the list box's record, its check and its own icon.
    struct ItemState : ItemRecord {
        bool checked = false;
        RCPtr<LBitmap> icon;
    };

    // With an LIndexedDataWithValueParam (no data, the item, the box's value).
    static constexpr const wchar_t* kCheckChangeNotification = L"NID_ITEM_CHECK_CHANGE";
    static constexpr const wchar_t* kCheckBoxClickedNotification = L"NID_ITEM_CHECKBOX_CLICKED";
    // The look whose images become the row icons.
    static constexpr uint32_t kIconLook = 3;

    LCheckedListBox(const RCPtr<LControl>& parent, const WString& name);
    ~LCheckedListBox() override;

    // --- LControl ------------------------------------------------------------------
    // The list box's; then, where the class takes its icons from the fourth
    // look and there is one, its images become the icons and the check boxes
    // display only.
    HRESULT Initialize() override;
    // An item control that goes takes its check box's routes with it.
    HRESULT OnChildRemoved(LControl* child, int32_t index) override;
    HRESULT ReleaseReferences() override;

    // --- Records ---------------------------------------------------------------------
    uint32_t GetItemCount() const override;
    // The list box's, then the checked items are counted again.
    HRESULT SetItemCount(uint32_t count) override;
    // The new row's check box takes the list's settings and is wired to the
    // list (a row without one is left alone, and said once in the log).
    HRESULT CreateItemControl() override;
    // The row shows the item's check and icon (the look's icon in turn, else
    // its own), without a check notice.
    HRESULT RefreshItemControl(uint32_t index, int32_t& poolPosition) override;
    HRESULT SwapItems(int32_t a, int32_t b) override;
    ItemRecord* GetItemAt(int32_t index) override;
    HRESULT InsertItemRecord(int32_t index) override;
    void ReserveItemRecords(uint32_t count) override;
    // A checked item leaves the count with it.
    HRESULT EraseItemRecord(int32_t index) override;

    // --- Checked list ----------------------------------------------------------------
    // On: a click toggles a check box and sends "NID_ITEM_CHECK_CHANGE"; off:
    // the box stays and "NID_ITEM_CHECKBOX_CLICKED" goes out instead.
    virtual HRESULT SetAutoCheck(bool autoCheck);
    virtual HRESULT RecountCheckedItems();
    // No range check: callers test GetItemCount first.
    virtual ItemState* GetItemState(int32_t index);
    // Whether the class shows the images of its fourth look as icons (the
    // checked list does; the lists built on it for other ends do not).
    virtual bool TakesIconsFromLook() const;

    // Nothing past the count; no notice.
    void SetItemChecked(uint32_t index, bool checked);
    bool IsItemChecked(uint32_t index);
    int32_t GetCheckedCount() const { return m_checkedCount; }
    // E_FAIL past the count; the icon is kept also while no row shows it.
    HRESULT SetItemIcon(uint32_t index, const RCPtr<LBitmap>& icon);
    // The look's icon in turn when the look gives icons, else the item's own;
    // null past the count.
    RCPtr<LBitmap> GetItemIcon(uint32_t index);
    HRESULT SetCheckBoxesDisplayOnly(bool displayOnly);
    bool AreCheckBoxesDisplayOnly() const { return m_checkBoxesDisplayOnly; }
    bool IsAutoCheck() const { return m_autoCheck; }
    // New rows' check boxes select the row's look with it.
    void SetCheckBoxFollowsLook(bool follows) { m_checkBoxFollowsLook = follows; }
    // The first row's check box, rounded and limited to 32 bits; E_FAIL and
    // 16 x 16 without a row or a check box.
    HRESULT GetCheckBoxSize(int32_t& width, int32_t& height);
    // The row at a pool position, or null.
    RCPtr<LCheckedListBoxItem> GetCheckedItemControl(uint32_t poolPosition) const;
    uint32_t GetLookIconCount() const { return static_cast<uint32_t>(m_lookIcons.size()); }
    // Shows icon on every look of box, last first, built with resize (the
    // rows fit it); null takes it away.
    static void ShowIcon(LButton& box, const RCPtr<LBitmap>& icon, ResizeType resize);

protected:
    // The routes of a row's check box for an auto-check mode: the value
    // change (on) or the click (off) to this list's handlers. A list that
    // answers its check boxes itself (the tree's expanders) routes them to
    // its own level instead.
    virtual void WireCheckBox(LButton& box, bool autoCheck);
    virtual void UnwireCheckBox(LButton& box);
    // The item shown by the check box's row, or -1.
    int32_t ItemOfCheckBox(const RCPtr<LNotificationDistributor>& sender);
    // For lists that keep records of their own: the checked count moves
    // with a check they change.
    void AddToCheckedCount(int32_t delta) { m_checkedCount += delta; }

private:
    using CheckedHandlerMap = ClassHandlerMap;

    // This level's map, made on first use: the base's initialisation makes
    // the rows, which are wired as they come.
    const RCPtr<CheckedHandlerMap>& CheckedHandlers();
    // The box takes value without a check notice.
    void SetBoxValueQuietly(LButton& box, double value);
    // The images of the fourth look's parts, in part order.
    void TakeLookIcons();
    // Both handlers' steps; count: the checked flag and the count follow.
    void OnCheckBoxInput(const RCPtr<LNotificationDistributor>& sender, bool count, const wchar_t* notice);

    HRESULT OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);
    HRESULT OnCheckBoxClicked(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);

    std::vector<ItemState> m_itemStates;
    bool m_checkBoxFollowsLook = false;
    bool m_checkBoxesDisplayOnly = false;
    bool m_autoCheck = true;
    int32_t m_checkedCount = 0;
    std::vector<RCPtr<LBitmap>> m_lookIcons;
    // A row without a check box was reported.
    bool m_reportedNoCheckBox = false;
};

} // namespace TQ
