// The framework's scrolling list of items ("Framework.ListBox" and its
// variants): every list of the program, the drop-down lists of the combo
// boxes included. The items are plain records (data object, selection value
// and three flags); a small pool of item controls made from the descriptor's
// "templateItem", as many as fit in the view plus the one cut by its bottom
// edge, shows them, so a list of any length costs one record per item and
// scrolling only hands other records to the same controls. It sorts and
// searches its items, keeps a selection (single, or multiple with Shift and
// Ctrl), answers keys and the mouse, and serves as a drop-down list, where
// hovering selects and a release activates. The records, the pool and
// scrolling are in ListBox.cpp, the record operations, sorting and searching
// in ListBoxItems.cpp, the selection and the input in ListBoxSelection.cpp.
// Owned by its parent; user-interface thread only, unlocked.
#pragma once

#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LListBoxItem;
class LMouseButtonParam;
class LStringTable;

class LListBox : public WithHandlerMap<LListBox, LScrollView> {
public:
    // One item.
    struct ItemRecord {
        // The payload; its ToString is the item's text. Null: no text.
        RCPtr<LTaggableObject> data;
        // Selected at 0.5 and above; the list writes 0 and 1.
        double selection = 0.0;
        // The "_ALT" looks of the item control.
        uint8_t alternate = 0;
        // No text and the look "LB_ITEM_SELECTED_DISABLED" (menu separators).
        uint8_t separator = 0;
        // No row, no item control, no part in the content height. Changed
        // only through SetItemHidden.
        uint8_t hidden = 0;
    };

    // A row's height when the template measures none.
    static constexpr int32_t kDefaultItemHeight = 14;
    // Selection modes of multiple selection: extended (Shift and Ctrl);
    // every other mode toggles each clicked item.
    static constexpr uint32_t kExtendedSelection = 1;

    static constexpr const wchar_t* kTemplateItemName = L"templateItem";
    // The notices the list sends through its own distributor.
    static constexpr const wchar_t* kSelectionChangeNotification = L"NID_SELECTION_CHANGE";
    static constexpr const wchar_t* kItemActivatedNotification = L"NID_ITEM_ACTIVATED";
    static constexpr const wchar_t* kItemDoubleClickedNotification = L"NID_ITEM_DOUBLE_CLICKED";
    // With an LHolder<int> of the item index.
    static constexpr const wchar_t* kItemRightClickNotification = L"NID_ITEM_RIGHT_CLICK";
    static constexpr const wchar_t* kItemEditedNotification = L"NID_ITEM_EDITED";
    // With the new item control.
    static constexpr const wchar_t* kItemControlCreatedNotification = L"NID_ITEM_CONTROL_CREATED";
    // With an LItemConditionsParam.
    static constexpr const wchar_t* kItemHoverNotification = L"NID_ITEM_HOVER_CONDITION_CHANGE";
    static constexpr const wchar_t* kItemLeftDragNotification = L"NID_ITEM_LEFT_DRAG_CONDITION_CHANGE";

    LListBox(const RCPtr<LControl>& parent, const WString& name);
    ~LListBox() override;

    // --- LControl ------------------------------------------------------------------
    // The scroll view's, then the view is filled and the top item kept in sight.
    HRESULT EndLayoutUpdate() override;
    // A vertical move shows the items of the new top row in the same controls.
    HRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset) override;
    HRESULT UpdateClientExtentForChild(LControl* child) override;
    // Look 1 disabled, 2 focused, else 0 (0 where that look is missing).
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // An item control that goes leaves the pool.
    HRESULT OnChildRemoved(LControl* child, int32_t index) override;
    // A new descriptor (a change of skin) takes its template and fills the
    // view again.
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // "templateItem" without a child sizes the rows from a sample of it; the
    // fixed items "item1", "item2" ... become the pool in name order.
    HRESULT AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) override;
    // The template (or the fixed items) and the items of the string table.
    HRESULT Initialize() override;
    // Drop-down mode: a release over an item activates it; outside a combo
    // parent it closes the list.
    HRESULT OnLeftButtonUp(const RCPtr<LMouseButtonParam>& param) override;
    // Drop-down mode: the pressed pointer's item is selected.
    HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    // The key table; 0 handled, 1 passed on.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    HRESULT ReleaseReferences() override;
    // Showing again brings rows that waited (SetRowsWaitWhileHidden) up to date.
    HRESULT SetVisible(bool visible) override;

    // --- Scroll view ---------------------------------------------------------------
    // An auto-width list grows and shrinks with its vertical bar.
    HRESULT OnScrollBarVisibilityChanged(int32_t axis) override;

    // --- Records (derived lists with records of their own override these) ---------
    virtual uint32_t GetItemCount() const;
    // Appends empty items or removes items from the end until there are
    // count: count, or minus the count reached when it could not.
    virtual HRESULT SetItemCount(uint32_t count);
    // E_INVALIDARG out of range; else the new count. Every record that
    // EraseItemRecord takes with the item (a tree's subtree) leaves the
    // selection marks, the hidden rows and the widths with it.
    virtual HRESULT RemoveItem(uint32_t index);
    // SortRange over every item.
    virtual HRESULT SortItems();
    // Adds one item control to the pool.
    virtual HRESULT CreateItemControl();
    // The control showing index takes its record: 0 and its pool position;
    // 1 (position -1) when none shows it.
    virtual HRESULT RefreshItemControl(uint32_t index, int32_t& poolPosition);
    // Non-hidden items x the row height.
    virtual int32_t GetContentHeight() const;
    // Keys, hover and activation skip items that are not (menu separators).
    virtual bool IsItemSelectable(uint32_t index);
    // Exchanges two records whole; no refresh.
    virtual HRESULT SwapItems(int32_t a, int32_t b);
    // No range check: callers test GetItemCount first.
    virtual ItemRecord* GetItemAt(int32_t index);
    // An empty record before index.
    virtual HRESULT InsertItemRecord(int32_t index);
    // Room for count records, so that records added one by one up to count
    // are not moved to ever larger blocks as they come.
    virtual void ReserveItemRecords(uint32_t count);
    virtual HRESULT EraseItemRecord(int32_t index);
    // Called before every selection notice.
    virtual void OnSelectionChanged();
    // Asked by ActivateItem.
    virtual bool CanActivate();

    // --- Items -----------------------------------------------------------------------
    // One text object per text (CreateItemData), then SetItems.
    HRESULT SetItemTexts(const StringArray& texts);
    // The items take the array's objects in order; E_INVALIDARG for null.
    HRESULT SetItems(const RCPtr<LRCPtrArray<LTaggableObject>>& items);
    // An item of data before index (0 .. count): index; E_INVALIDARG
    // outside. The anchor, caret and pressed item stay on their items.
    HRESULT InsertItem(int32_t index, const RCPtr<LTaggableObject>& data);
    // 1 when already empty; E_FAIL when a record could not be erased.
    HRESULT RemoveAllItems();
    // 0, nothing changed, out of range.
    HRESULT SetItemData(uint32_t index, const RCPtr<LTaggableObject>& data);
    // Row r takes the data that row formerRows[r] had; selection and flags
    // stay at their rows. The same data in another order keeps the widths.
    // E_INVALIDARG unless formerRows orders every item once.
    HRESULT SetItemDataOrder(const std::vector<uint32_t>& formerRows);
    // Data, selection and two flags (not hidden).
    HRESULT SetItemRecord(uint32_t index, const RCPtr<LTaggableObject>& data, double selection,
                          uint8_t alternate, uint8_t separator);
    bool SetItemFlag(uint32_t index, uint8_t value);
    bool SetItemSeparator(uint32_t index, uint8_t value);
    uint8_t GetItemFlag(uint32_t index);
    // A hidden item is unselected; the caller refreshes the view after
    // showing or hiding items. E_INVALIDARG out of range, 1 unchanged.
    HRESULT SetItemHidden(uint32_t index, bool hidden);
    // The record, or a shared empty one out of range.
    const ItemRecord& GetItem(uint32_t index);
    // A text object holding a copy of text.
    static RCPtr<LTaggableObject> CreateItemData(const WString& text);
    // The items of the table's "ITEM.<n>" keys at index n (a key without
    // digits is item 0); E_INVALIDARG without a table.
    HRESULT LoadItemsFromStringTable(const RCPtr<LStringTable>& table);
    // The texts LoadItemsFromStringTable loads from table, by index (gaps
    // empty); a key naming no item a list can hold is logged under owner's
    // name and left out.
    static std::vector<WString> ReadItemTexts(const LStringTable& table, const WString& owner);
    // Whether table holds any "ITEM.<n>" key.
    static bool HasItemTexts(const LStringTable& table);
    // Whether two item texts match (exact: ordinal, else ASCII case folded),
    // as the searches compare them.
    static bool ItemTextsMatch(const WString& a, const WString& b, bool exact);
    bool IsEditable() const { return m_editable; }
    // Sort after every insertion.
    void SetAutoSort(bool autoSort) { m_autoSort = autoSort; }
    bool IsAutoSort() const { return m_autoSort; }

    // --- Sorting and searching -------------------------------------------------------
    // Sorts count items from start by their text, case-insensitively with
    // ASCII folding (equal keys in any order); selection values, the anchor
    // and the caret move with their items. 1 for count 0, E_INVALIDARG past
    // the end.
    virtual HRESULT SortRange(uint32_t start, uint32_t count);
    // The last item whose text is text (exact: ordinal, else ASCII case
    // folded), or -1; items without data never match.
    int32_t FindItemByText(const WString& text, bool exact);
    // The first match after start, wrapping, is selected: its index, or -1.
    int32_t SelectItemByText(const WString& text, int32_t start, bool exact);

    // --- The pool and the view -------------------------------------------------------
    // Sizes the rows (margin and height) from a sample item control.
    HRESULT ApplyItemTemplate(const RCPtr<LControl>& sample);
    // Adds item controls while the visible area reaches below the last.
    HRESULT FillViewport();
    // The controls showing items from first on take their records again;
    // those past the last item the empty record.
    HRESULT RefreshItemsFrom(uint32_t first);
    // RefreshItemControl where the item has a control; the drop-down height.
    HRESULT RefreshItem(uint32_t index);
    uint32_t GetPoolSize() const { return static_cast<uint32_t>(m_pool.size()); }
    // The item control at a pool position, or null; rows that wait while
    // the list is hidden take their records first.
    RCPtr<LListBoxItem> GetItemControl(uint32_t poolPosition) const;
    // The item a control of the pool shows; -1 for another control or one
    // past the last item.
    int32_t GetItemIndexOfControl(const LControl* control);
    // The pool position showing the item, or -1.
    int32_t GetControlIndexOfItem(uint32_t index);
    // The item under point (the list's own coordinates), or -1.
    int32_t GetItemIndexAtPoint(const PointT<double>& point);
    // The rectangle of the control showing the item; zero when none does.
    RectT<double> GetItemRect(uint32_t index);
    // The leading pool entries wholly inside the visible area.
    int32_t GetFullyVisibleRowCount();
    // Non-hidden items before index.
    uint32_t GetRowOfItem(uint32_t index);
    uint32_t GetTopItem() const { return m_topItem; }
    int32_t GetItemHeight() const { return m_itemHeight; }
    int32_t GetItemTextMargin() const { return m_itemTextMargin; }
    bool IsTemplateApplied() const { return m_templateApplied; }
    const RCPtr<LControlDescriptor>& GetTemplateDescriptor() const { return m_templateDescriptor; }
    // Scrolls so that the item's row is fully visible: below the view it
    // becomes the last visible row, above it the top one. E_INVALIDARG out
    // of range, 1 when nothing can show.
    HRESULT EnsureItemVisible(uint32_t index);
    // The client extent from the widest item and the content height.
    HRESULT UpdateContentExtent();
    // In drop-down mode: the list is as high as the content, at most the
    // top-level control, plus its border.
    HRESULT SetDropDownHeight(int32_t contentHeight);
    // The list's size limits and height in whole rows.
    void FitHeightToRows();

    // --- Widths ----------------------------------------------------------------------
    // The item's text width (through the application's measuring renderer,
    // in the first item control's font) plus the margin; 0 without either.
    int32_t MeasureItemWidth(uint32_t index);
    // 1 while loading many items or when unchanged.
    HRESULT SetMaxItemWidth(int32_t width);
    HRESULT RecomputeMaxItemWidth();
    int32_t GetWidestItem() const { return m_widestItem; }
    // The list's own width: its frame plus width.
    HRESULT SetContentWidth(int32_t width);

    // --- Item controls -------------------------------------------------------------------
    HRESULT SetDropDownMode(bool on);
    // While its visible flag is off, a list that waits leaves its rows as
    // they are (a combo box's closed list, which changes its selection and
    // scrolls with every choice): the records change, and the rows take them
    // when the list is made visible again. Off by default; turning it off
    // brings the rows up to date.
    void SetRowsWaitWhileHidden(bool wait);
    bool RowsWaitWhileHidden() const { return m_rowsWaitWhileHidden; }
    bool IsDropDownMode() const { return m_dropDownMode; }
    HRESULT SetItemForcedHover(uint32_t index, bool on);
    HRESULT SelectItemLook(uint32_t index, uint32_t look);
    // The drag threshold every new item control takes.
    void SetItemDragThreshold(int32_t threshold) { m_itemDragThreshold = threshold; }
    int32_t GetItemDragThreshold() const { return m_itemDragThreshold; }

    // --- Selection (ListBoxSelection.cpp) ------------------------------------------------
    // Selects anchor .. caret (a caret outside the items is the anchor);
    // exclusive unselects the rest. The anchor, or E_INVALIDARG for an
    // anchor outside the items.
    HRESULT SetSelection(int32_t anchor, int32_t caret, bool exclusive);
    // 1 out of range or not selected.
    HRESULT UnselectItem(uint32_t index);
    void UnselectAll();
    // Stores the value without a notice.
    HRESULT SetItemSelection(uint32_t index, double value);
    bool IsItemSelected(uint32_t index);
    double GetItemSelection(uint32_t index);
    // Ascending.
    const std::vector<uint32_t>& GetSelectedIndices();
    int32_t GetSelectedCount() const { return m_selectedCount; }
    int32_t GetAnchor() const { return m_anchor; }
    int32_t GetCaret() const { return m_caret; }
    int32_t GetPressedItem() const { return m_pressedItem; }
    // "NID_ITEM_ACTIVATED" (a drop-down list closes first).
    void ActivateItem(uint32_t index);
    // OnSelectionChanged, then "NID_SELECTION_CHANGE" unless in drop-down mode.
    void NotifySelectionChanged();
    // A press of control (param in the list's coordinates).
    void HandleItemClick(const RCPtr<LControl>& control, const RCPtr<LMouseButtonParam>& param);
    void HandleItemRightClick(const RCPtr<LControl>& control, const RCPtr<LMouseButtonParam>& param);
    // No operation of the program turns multiple selection on.
    void SetMultipleSelection(bool on) { m_multipleSelection = on; }
    bool IsMultipleSelection() const { return m_multipleSelection; }
    void SetSelectionMode(uint32_t mode) { m_selectionMode = mode; }
    uint32_t GetSelectionMode() const { return m_selectionMode; }

protected:
    // The moves of the anchor, caret and pressed item for an insertion of
    // delta items (delta > 0) or a removal of -delta items (a mark on a
    // removed item becomes -1) at index.
    void ShiftSelectionMarks(uint32_t index, int32_t delta);
    // The anchor, caret and pressed item between start and start +
    // newPlace's size go where their records went: the record at start + o
    // is now at start + newPlace[o].
    void RemapSelectionMarks(uint32_t start, const std::vector<uint32_t>& newPlace);

private:
    const RCPtr<ClassHandlerMap>& Handlers();
    // An item control joins the pool: the routes of the rows' notices are
    // there (made with the map), and an editor makes the list editable.
    void TakeItemControl(const LListBoxItem& item);
    // The row of the pool that sent a notice; null for any other child.
    RCPtr<LListBoxItem> PoolRowOf(const RCPtr<LNotificationDistributor>& sender) const;
    // A sample of the template gives the row metrics; the scroll step follows.
    void TakeTemplate(const RCPtr<LControl>& sample);
    // The fixed items "item1", "item2" ... in name order.
    std::vector<RCPtr<LListBoxItem>> FindFixedItems() const;
    // The top item of the vertical offset's row; with force the controls
    // take their records also when it stayed.
    void ApplyScrollRow(bool force);
    // The item of a row (the last non-hidden past the end; 0 when empty).
    uint32_t ItemOfRow(uint32_t row);
    // The item at pool position from the top item, or -1 past the end.
    int32_t ItemAtPoolPosition(uint32_t position);
    // The first non-hidden item at or after (before, backwards) from, or -1.
    int32_t NextShownItem(int32_t from, bool backwards);
    // The bottom of the visible area in the children's coordinates.
    double VisibleBottom();
    // In drop-down mode, SetDropDownHeight(GetContentHeight()).
    void UpdateDropDownHeight();
    // Whether the rows wait now (SetRowsWaitWhileHidden and hidden); the
    // rows are then marked out of date.
    bool RowsWait();
    // Rows that waited take their records (evenHidden: also while hidden).
    void CatchUpRows(bool evenHidden);
    // The template's horizontal text overflow.
    int32_t TemplateOverflowX() const;
    // m_hiddenCount from the records.
    void RecountHiddenItems();
    // A press of pressed moves with its item to the control now showing it
    // (when that is another): capture, pointer and hover.
    void FollowWithPress(const LControl& pressed, int32_t item, int32_t button, const PointT<double>& point);
    // selectedCount as a selection value goes from before to after.
    void CountSelection(double before, double after);
    // The bounds take in items low .. high, which may be selected now.
    void WidenSelectionBounds(int32_t low, int32_t high);
    // Unselects every selected item outside low .. high and selects every
    // one inside (an empty range: high < low), last item first, looking only
    // inside the bounds and the range; whether any item changed. The bounds
    // are the range after it.
    bool SelectOnly(int32_t low, int32_t high);
    // A flag of the record, refreshed; false out of range.
    bool SetRecordFlag(uint32_t index, uint8_t ItemRecord::*flag, uint8_t value);
    // The list's own size on axis (0 x, 1 y): content plus its border.
    HRESULT SetOwnSize(int32_t axis, double content);
    // The event of an item control in the list's coordinates.
    RCPtr<LMouseButtonParam> ToListCoordinates(const LControl& item, const LMouseButtonParam& event) const;
    // Multiple selection's click on item d.
    void ClickInMultipleSelection(const LControl& control, int32_t d, uint32_t modifiers);
    // The key table's moves: the next selectable item from the caret.
    int32_t FindSelectable(int32_t from, bool backwards);
    HRESULT MoveCaret(bool backwards, bool extend);

    // Item control notices.
    HRESULT OnItemMouseDown(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnItemMouseUp(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    HRESULT OnItemHoverCondition(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);
    HRESULT OnItemLeftDragCondition(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification);
    HRESULT OnItemEdited(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    // Both condition notices: the item's notice, hover selecting in drop-down mode.
    HRESULT ForwardItemConditions(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification, const wchar_t* name, bool hover);

    int32_t m_itemTextMargin = 0;
    int32_t m_widestItem = 0;
    RCPtr<LControlDescriptor> m_templateDescriptor;
    std::vector<ItemRecord> m_items;
    // The item controls, top to bottom (children of the list).
    std::vector<RCPtr<LListBoxItem>> m_pool;
    int32_t m_anchor = -1;
    int32_t m_caret = -1;
    bool m_multipleSelection = false;
    uint32_t m_selectionMode = kExtendedSelection;
    int32_t m_pressedItem = -1;
    bool m_dropDownMode = false;
    bool m_autoSort = false;
    int32_t m_itemHeight = kDefaultItemHeight;
    std::vector<uint32_t> m_selectedIndices;
    int32_t m_selectedCount = 0;
    // Every selected item lies in m_selectedLow .. m_selectedHigh (empty
    // when high < low), so that a new selection visits the items that may
    // be selected rather than the whole list. The bounds may be wider than
    // the selection, never narrower.
    int32_t m_selectedLow = 0;
    int32_t m_selectedHigh = -1;
    int32_t m_itemDragThreshold = 1;
    uint32_t m_topItem = 0;
    bool m_filling = false;
    bool m_applyingDescriptor = false;
    bool m_templateApplied = false;
    bool m_bulkLoading = false;
    bool m_editable = false;
    bool m_deferLayout = false;
    bool m_rowsWaitWhileHidden = false;
    // Rows that waited and show records of before.
    bool m_rowsOutOfDate = false;
    // The vertical offset of the top item, which waits with the rows.
    bool m_offsetWaits = false;
    bool m_catchingUp = false;
    double m_waitingOffset = 0.0;
    // Hidden records, so that rows are counted without a walk when none is.
    uint32_t m_hiddenCount = 0;
};

} // namespace TQ
