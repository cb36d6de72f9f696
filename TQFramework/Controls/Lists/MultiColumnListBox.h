// The framework's table ("Framework.listbox2ColumnSortable" and the skin
// editor's child lists): one list box per column ("listboxNoScroll1",
// "listboxNoScroll2" ...) side by side in a panel, with a header button above
// each ("buttonColumnHeader1" ...). The columns move as one list: the same
// rows, selection, hover row and vertical offset. A header click sorts every
// row by that column's text, ascending and descending in turn. The columns'
// item notices go out again with the cell's (column, row). A skin without a
// first column makes a table that answers every operation as empty or
// failed. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/ObjectBase/Pair.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"

#include <cstdint>
#include <vector>

namespace TQ {

class LButton;

class LMultiColumnListBox : public WithHandlerMap<LMultiColumnListBox, LPanel> {
public:
    static constexpr const wchar_t* kColumnNameFormat = L"listboxNoScroll%u";
    static constexpr const wchar_t* kHeaderNameFormat = L"buttonColumnHeader%u";
    // Without a parameter.
    static constexpr const wchar_t* kSelectionChangeNotification = L"NID_SELECTION_CHANGE";

    LMultiColumnListBox(const RCPtr<LControl>& parent, const WString& name);
    ~LMultiColumnListBox() override;

    // The text of a cell notice's pair: its first value (the column) in decimal.
    static WString SIndexToString(const int32_t& value);

    // --- LControl ------------------------------------------------------------------
    // Every column to the table's new vertical offset (each keeping its
    // horizontal one), then the scroll view's.
    HRESULT OnScrollOffsetChanged(const PointT<double>& oldOffset) override;
    // The last column: UpdateClientExtent; the corner: the scroll view's;
    // other children change nothing.
    HRESULT UpdateClientExtentForChild(LControl* child) override;
    // At column 0's position: the table's look less its vertical bar across,
    // column 0's look down; zero without a column.
    RectT<double> GetViewportRect() override;
    // The panel's; then the columns and headers are bound and docked against
    // vertical scrolling, and every column sorts ascending first.
    HRESULT Initialize() override;
    // Focus only for editable columns, the line step and the size limits of
    // the columns, the extent.
    HRESULT OnCreated() override;
    HRESULT ReleaseReferences() override;

    // --- Rows and cells ------------------------------------------------------------------
    uint32_t GetRowCount() const;
    uint32_t GetColumnCount() const { return static_cast<uint32_t>(m_columns.size()); }
    const RCPtr<LListBox>& GetColumn(uint32_t column) const;
    RCPtr<LButton> GetHeaderButton(uint32_t column) const;
    // The cell's record, or an empty one out of range.
    const LListBox::ItemRecord& GetItem(uint32_t column, uint32_t row) const;
    // The cell's data's text; empty out of range or without data.
    WString GetCellText(uint32_t column, uint32_t row) const;
    // The column's FindItemByText; -1 for a column out of range.
    int32_t FindRowByText(const WString& text, uint32_t column, bool exact) const;
    // Column 0's caret when it is a row, else -1.
    int32_t GetSelectedRow() const;
    std::vector<uint32_t> GetSelectedRows() const;
    // A row of one datum per column before row (0 .. row count). The row,
    // or the failure: E_INVALIDARG for a row past the count or a datum count
    // other than the column count, a column's own failure (every column
    // that took the row gives it back). E_FAIL without columns.
    HRESULT InsertRow(uint32_t row, const RCPtr<LRCPtrArray<LTaggableObject>>& data);
    HRESULT SetRowData(uint32_t row, const RCPtr<LRCPtrArray<LTaggableObject>>& data);
    // Every row at once from one datum array per column, all of one length:
    // each column takes its items in one go (LListBox::SetItems, which
    // measures its widths once, not row by row). E_INVALIDARG for another
    // number of arrays, a null one or arrays of different lengths; E_FAIL
    // without columns; else a column's failure.
    HRESULT SetRows(const std::vector<RCPtr<LRCPtrArray<LTaggableObject>>>& columns);
    // The new row count, or the first failure.
    HRESULT RemoveRow(uint32_t row);
    bool RemoveAllItems();
    HRESULT SetRowCount(uint32_t count);
    // Every column's SetSelection; one "NID_SELECTION_CHANGE" from the table
    // when the selection changed.
    HRESULT SetSelection(int32_t anchor, int32_t caret, bool exclusive);
    // The row's alternate flag in every column.
    bool SetRowFlag(uint32_t row, uint8_t flag);
    HRESULT SetColumnHeaderText(uint32_t column, const WString& text);

    // --- Sorting -------------------------------------------------------------------------
    // Sorts every row by the column's texts (case folded, numbers as text,
    // equal keys in any order) in the column's next direction, which then
    // turns round. Only the data moves: the selected rows and the alternate
    // flags are set again where their rows went. E_INVALIDARG for a column
    // out of range, E_FAIL without columns; throws a failed result when a
    // column's selection route cannot be taken away or put back.
    HRESULT PerformSort(uint32_t column);
    HRESULT SortByColumn(uint32_t column, bool ascending);
    // The direction of the column's next sort; true out of range.
    bool IsSortAscending(uint32_t column) const;
    int32_t GetLastSortColumn() const { return m_lastSortColumn; }

    // --- Layout --------------------------------------------------------------------------
    // The extent: (right edge of the last column, column 0's extent height).
    // S_FALSE when unchanged; E_FAIL without columns.
    HRESULT UpdateClientExtent();

private:
    // The column selects or unselects row as the sending column has it.
    void FollowSelection(LListBox& column, uint32_t row, bool selected, bool multiple);
    // The column that sent a notice, or -1.
    int32_t ColumnOf(const RCPtr<LNotificationDistributor>& sender) const;
    // The size limits of a column kept from its descriptor (see OnCreated).
    void CompleteColumnSizeLimits(LListBox& column);
    // Around a sort: every column's selection route away (all of them back
    // when one cannot go) and back again; the first failure.
    HRESULT UnrouteColumnSelections();
    HRESULT RouteColumnSelections();

    HRESULT OnColumnSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification);
    HRESULT OnColumnHover(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    HRESULT OnCellNotice(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    HRESULT OnFirstColumnScrolled(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);
    HRESULT OnFirstColumnExtentChanged(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification);
    HRESULT OnColumnHeaderClicked(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification);

    std::vector<RCPtr<LListBox>> m_columns;
    std::vector<RCPtr<LButton>> m_headerButtons;
    std::vector<uint8_t> m_sortAscending;
    int32_t m_lastSortColumn = -1;
    // Set while the table selects in every column itself.
    bool m_selecting = false;
};

// The parameter of the cell notices: (column, row); its text is the column.
using LCellPair = LPair<int32_t, int32_t, &LMultiColumnListBox::SIndexToString>;

} // namespace TQ
