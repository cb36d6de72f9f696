/*
 * Shows several list boxes side by side as one table, each holding one cell of every row. Column 0
 * leads: it gives the row count, selection, row height and vertical scrolling. Initialize finds
 * columns and headers by their numbered names and routes their notices to handlers here; a
 * selection made in one column is copied to the others, with the echo held back by a disabled
 * route or by m_selecting, and the table then reports to its own listeners. Adding and removing
 * rows goes to every column so that all keep one length, after which the client extent is worked
 * out anew.
 */
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ItemConditionsParam.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <algorithm>

namespace TQ {

namespace {

// The columns' notices the table takes.
constexpr const wchar_t* kColumnHover = L"NID_ITEM_HOVER_CONDITION_CHANGE";
constexpr const wchar_t* kColumnCellNotices[] = {
    L"NID_ITEM_ACTIVATED",
    L"NID_ITEM_DOUBLE_CLICKED",
    L"NID_ITEM_RIGHT_CLICK",
    L"NID_ITEM_EDITED",
};
constexpr const wchar_t* kColumnScrolled = L"NID_SCROLL_OFFSET_CHANGE";
constexpr const wchar_t* kColumnExtentChanged = L"NID_CLIENT_EXTENT_CHANGE";
constexpr const wchar_t* kHeaderClick = L"NID_LEFT_CLICK";

// A vertical position docked against the table's own scrolling: the
// columns scroll their content themselves, the headers stay on top.
void DockVertically(LControl& control) {
    PositionSpec position;
    SizeSpec size;
    // Reads the placement first so that only the docking changes; axis 1 is the vertical one.
    control.GetPlacement(1, position, size);
    position.docked = true;
    control.SetPlacement(1, position, size);
}

} // namespace

LMultiColumnListBox::LMultiColumnListBox(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LMultiColumnListBox::~LMultiColumnListBox() = default;

WString LMultiColumnListBox::SIndexToString(const int32_t& value) {
    return WString::Format(L"%d", value);
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LMultiColumnListBox::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    MakeHandlerMap();
    const RCPtr<LControl> keep(this);
    // Names are numbered from 1 and must have no gap: the first number without a list box ends the
    // search, so a third column is not found without a second. The child numbered n becomes
    // m_columns[n - 1].
    for (uint32_t n = 1;; ++n) {
        auto* column = dynamic_cast<LListBox*>(FindChildByName(WString::Format(kColumnNameFormat, n)).Get());
        if (column == nullptr)
            break;
        m_columns.emplace_back(column);
        RegisterHandler(&LMultiColumnListBox::OnColumnHover, column, kColumnHover);
        RegisterHandler(&LMultiColumnListBox::OnColumnSelectionChange, column, kSelectionChangeNotification);
        for (const wchar_t* notice : kColumnCellNotices)
            RegisterHandler(&LMultiColumnListBox::OnCellNotice, column, notice);
        // Only the leading column's scrolling and extent are followed; the others are moved by the
        // table in OnScrollOffsetChanged.
        if (n == 1) {
            RegisterHandler(&LMultiColumnListBox::OnFirstColumnScrolled, column, kColumnScrolled);
            RegisterHandler(&LMultiColumnListBox::OnFirstColumnExtentChanged, column, kColumnExtentChanged);
        }
        DockVertically(*column);
    }
    for (uint32_t n = 1;; ++n) {
        auto* header = dynamic_cast<LButton*>(FindChildByName(WString::Format(kHeaderNameFormat, n)).Get());
        if (header == nullptr)
            break;
        m_headerButtons.emplace_back(header);
        RegisterHandler(&LMultiColumnListBox::OnColumnHeaderClicked, header, kHeaderClick);
        DockVertically(*header);
    }
    // Holds the direction of the next sort, not of the last: PerformSort reverses the entry after
    // using it.
    m_sortAscending.assign(m_columns.size(), 1);
    // The extent is computed from the columns by UpdateClientExtent, so the automatic one is
    // switched off.
    SetAutoClientExtent(kAutoExtentOff, 0, 0);
    SetVerticalLineStep(true, GetVerticalLineStep());
    return result;
}

HRESULT LMultiColumnListBox::OnCreated() {
    const HRESULT created = WithHandlerMap::OnCreated();
    if (m_columns.empty())
        return created;
    const RCPtr<LControl> keep(this);
    // Only columns that edit their cells take the focus (and then the first
    // one too, which the keys move).
    bool anyEditable = false;
    // Runs from the last column down to 1: with 3 columns c takes 2 and 1. Column 0 is left out,
    // since whether it takes the focus depends on what the others answer.
    for (size_t c = m_columns.size(); c-- > 1;) {
        const bool editable = m_columns[c]->IsEditable();
        m_columns[c]->SetNotFocusable(!editable);
        anyEditable = anyEditable || editable;
    }
    if (anyEditable)
        m_columns[0]->SetNotFocusable(false);
    SetVerticalLineStep(true, m_columns[0]->GetItemHeight());
    UpdateScrollBars();
    for (size_t c = m_columns.size(); c-- > 0;)
        CompleteColumnSizeLimits(*m_columns[c]);
    UpdateClientExtent();
    return S_OK;
}

// Fills in the limits the skin leaves open. A zero absOffset in the skin's layout counts as not
// given; a limit with another value is left as the column has it.
void LMultiColumnListBox::CompleteColumnSizeLimits(LListBox& column) {
    const LControlDescriptor* descriptor = column.GetDescriptor().Get();
    const LLayoutDescriptor* skin = descriptor ? descriptor->GetLayout().Get() : nullptr;
    if (skin == nullptr)
        return;
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    if (skin->xMaxSize.absOffset == 0.0) {
        // No maximum width of its own: none at all.
        column.GetSizeLimits(0, minimum, maximum);
        maximum.relOffset = 0.0f;
        maximum.absOffset = 0.0;
        column.SetSizeLimits(0, minimum, maximum);
    }
    // With no minimum in the skin, a maximum of 200 and rows 18 high, the minimum becomes 18 and
    // the maximum is written back as it was read.
    if (skin->yMinSize.absOffset == 0.0 || skin->yMaxSize.absOffset == 0.0) {
        column.GetSizeLimits(1, minimum, maximum);
        // At least a row high; no maximum where the skin gives none.
        if (skin->yMinSize.absOffset == 0.0) {
            minimum.relOffset = 0.0f;
            minimum.absOffset = column.GetItemHeight();
        }
        if (skin->yMaxSize.absOffset == 0.0) {
            maximum.relOffset = 0.0f;
            maximum.absOffset = 0.0;
        }
        column.SetSizeLimits(1, minimum, maximum);
    }
}

// Passes the table's vertical offset on to the columns, each of which keeps its own horizontal
// one. Without columns, or without column 0's scroll route to disable, only the base handling
// runs.
HRESULT LMultiColumnListBox::OnScrollOffsetChanged(const PointT<double>& oldOffset) {
    if (m_columns.empty() || !HasRoute(m_columns[0].Get(), kColumnScrolled))
        return WithHandlerMap::OnScrollOffsetChanged(oldOffset);
    const RCPtr<LControl> keep(this);
    const double y = GetScrollOffset().y;
    // Column 0 follows the table here; its own notice must not come back.
    const CAutoNotificationDisabler<LMultiColumnListBox> quiet(GetClassHandlerMap(), m_columns[0].Get(),
                                                               kColumnScrolled);
    for (size_t c = m_columns.size(); c-- > 0;) {
        const RCPtr<LListBox> column = m_columns[c];
        column->SetScrollOffset(PointT<double>(column->GetScrollOffset().x, y));
    }
    return WithHandlerMap::OnScrollOffsetChanged(oldOffset);
}

// The extent's width ends at the right edge of the last column, so a change to any other column
// matters only when it moves that one.
HRESULT LMultiColumnListBox::UpdateClientExtentForChild(LControl* child) {
    if (child != nullptr && !m_columns.empty() && child == m_columns.back().Get())
        return UpdateClientExtent();
    // The corner still lays the bars out.
    if (child != nullptr && child == GetCorner().Get())
        return WithHandlerMap::UpdateClientExtentForChild(child);
    return S_OK;
}

// The part of the table that shows rows. With column 0 at 0, 24 and 200 high, a table 300 wide and
// a scroll bar 16 thick, it starts at 0, 24 and is 284 wide and 200 high.
RectT<double> LMultiColumnListBox::GetViewportRect() {
    if (m_columns.empty())
        return RectT<double>(0.0, 0.0, 0.0, 0.0);
    const LListBox& first = *m_columns[0];
    const RectT<double>& at = first.GetBounds();
    return RectT<double>(at.x, at.y, GetLookBounds(-1).width - GetScrollBarThickness().x,
                         first.GetLookBounds(-1).height);
}

// Once the lists are cleared, the row methods find no columns and return their empty or failing
// result, so late calls touch no released column.
HRESULT LMultiColumnListBox::ReleaseReferences() {
    const HRESULT result = WithHandlerMap::ReleaseReferences();
    m_columns.clear();
    m_headerButtons.clear();
    m_sortAscending.clear();
    return result;
}

// --- Rows and cells ------------------------------------------------------------------------

uint32_t LMultiColumnListBox::GetRowCount() const {
    return m_columns.empty() ? 0 : m_columns[0]->GetItemCount();
}

const RCPtr<LListBox>& LMultiColumnListBox::GetColumn(uint32_t column) const {
    static const RCPtr<LListBox> none;
    return column < m_columns.size() ? m_columns[column] : none;
}

RCPtr<LButton> LMultiColumnListBox::GetHeaderButton(uint32_t column) const {
    return column < m_headerButtons.size() ? m_headerButtons[column] : RCPtr<LButton>();
}

const LListBox::ItemRecord& LMultiColumnListBox::GetItem(uint32_t column, uint32_t row) const {
    static const LListBox::ItemRecord empty;
    return column < m_columns.size() ? m_columns[column]->GetItem(row) : empty;
}

WString LMultiColumnListBox::GetCellText(uint32_t column, uint32_t row) const {
    const RCPtr<LTaggableObject>& data = GetItem(column, row).data;
    return data ? data->ToString() : WString();
}

int32_t LMultiColumnListBox::FindRowByText(const WString& text, uint32_t column, bool exact) const {
    return column < m_columns.size() ? m_columns[column]->FindItemByText(text, exact) : -1;
}

int32_t LMultiColumnListBox::GetSelectedRow() const {
    if (m_columns.empty())
        return -1;
    // The caret of column 0 stands for the row; whether that row is selected is not asked. It is
    // checked against the count, so a caret of 5 with 5 rows gives -1.
    const int32_t caret = m_columns[0]->GetCaret();
    return caret >= 0 && static_cast<uint32_t>(caret) < GetRowCount() ? caret : -1;
}

std::vector<uint32_t> LMultiColumnListBox::GetSelectedRows() const {
    return m_columns.empty() ? std::vector<uint32_t>() : m_columns[0]->GetSelectedIndices();
}

HRESULT LMultiColumnListBox::InsertRow(uint32_t row, const RCPtr<LRCPtrArray<LTaggableObject>>& data) {
    AssertUIThread();
    if (m_columns.empty())
        return E_FAIL;
    // A row equal to the count appends. The array needs exactly one object per column, in column
    // order.
    if (row > GetRowCount() || !data || data->GetCount() != m_columns.size())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    for (size_t c = m_columns.size(); c-- > 0;) {
        result = m_columns[c]->InsertItem(static_cast<int32_t>(row), *data->GetAt(static_cast<uint32_t>(c)));
        // Columns are filled from the last to the first, so those that already have the row are
        // the ones above c: when column 0 of 3 fails, 1 and 2 are undone.
        if (FAILED(result)) {
            // The columns that took the row give it back: all keep one length.
            for (size_t done = c + 1; done < m_columns.size(); ++done)
                m_columns[done]->RemoveItem(row);
            return result;
        }
    }
    UpdateClientExtent();
    return result;
}

HRESULT LMultiColumnListBox::SetRowData(uint32_t row, const RCPtr<LRCPtrArray<LTaggableObject>>& data) {
    AssertUIThread();
    if (m_columns.empty())
        return E_FAIL;
    if (row >= GetRowCount() || !data || data->GetCount() != m_columns.size())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    for (size_t c = m_columns.size(); c-- > 0 && SUCCEEDED(result);)
        result = m_columns[c]->SetItemData(row, *data->GetAt(static_cast<uint32_t>(c)));
    return result;
}

HRESULT LMultiColumnListBox::SetRows(const std::vector<RCPtr<LRCPtrArray<LTaggableObject>>>& columns) {
    AssertUIThread();
    if (m_columns.empty())
        return E_FAIL;
    if (columns.size() != m_columns.size())
        return E_INVALIDARG;
    // Checked in full before any column is touched. The first pass tests columns.front() itself
    // for null, so later passes can read its count.
    for (const RCPtr<LRCPtrArray<LTaggableObject>>& column : columns)
        if (!column || column->GetCount() != columns.front()->GetCount())
            return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    for (size_t c = m_columns.size(); c-- > 0;) {
        // Goes on after a failure, so every column is offered its new items; the first failure
        // met, counting from the last column, is the one returned.
        const HRESULT taken = m_columns[c]->SetItems(columns[c]);
        if (FAILED(taken) && SUCCEEDED(result))
            result = taken;
    }
    UpdateClientExtent();
    return result;
}

HRESULT LMultiColumnListBox::RemoveRow(uint32_t row) {
    AssertUIThread();
    if (m_columns.empty())
        return E_FAIL;
    if (row >= GetRowCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    for (size_t c = m_columns.size(); c-- > 0 && SUCCEEDED(result);)
        result = m_columns[c]->RemoveItem(row);
    UpdateClientExtent();
    // Success is the number of rows left: removing one of 5 gives 4, so callers must test with
    // SUCCEEDED rather than compare with S_OK.
    return FAILED(result) ? result : static_cast<HRESULT>(GetRowCount());
}

bool LMultiColumnListBox::RemoveAllItems() {
    AssertUIThread();
    if (m_columns.empty())
        return false;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    for (size_t c = m_columns.size(); c-- > 0 && SUCCEEDED(result);)
        result = m_columns[c]->RemoveAllItems();
    UpdateClientExtent();
    return SUCCEEDED(result);
}

HRESULT LMultiColumnListBox::SetRowCount(uint32_t count) {
    AssertUIThread();
    if (m_columns.empty())
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    for (size_t c = m_columns.size(); c-- > 0 && result >= 0;)
        result = m_columns[c]->SetItemCount(count);
    UpdateClientExtent();
    return result;
}

HRESULT LMultiColumnListBox::SetSelection(int32_t anchor, int32_t caret, bool exclusive) {
    AssertUIThread();
    if (m_columns.empty())
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // Kept to compare with afterwards: the table sends one notice however many columns were set,
    // and only when column 0's selection really differs.
    const std::vector<uint32_t> before = m_columns[0]->GetSelectedIndices();
    HRESULT result = S_OK;
    {
        // The columns are set alike here: their notices need no following.
        const FlagScope selecting(m_selecting);
        for (size_t c = m_columns.size(); c-- > 0 && SUCCEEDED(result);)
            result = m_columns[c]->SetSelection(anchor, caret, exclusive);
    }
    if (m_columns[0]->GetSelectedIndices() != before)
        SendNotification(kSelectionChangeNotification);
    return result;
}

bool LMultiColumnListBox::SetRowFlag(uint32_t row, uint8_t flag) {
    AssertUIThread();
    bool result = !m_columns.empty();
    for (size_t c = m_columns.size(); c-- > 0 && result;)
        result = m_columns[c]->SetItemFlag(row, flag);
    return result;
}

HRESULT LMultiColumnListBox::SetColumnHeaderText(uint32_t column, const WString& text) {
    if (column >= m_headerButtons.size())
        return E_INVALIDARG;
    m_headerButtons[column]->SetText(text);
    return S_OK;
}

// --- Sorting -------------------------------------------------------------------------------

bool LMultiColumnListBox::IsSortAscending(uint32_t column) const {
    // Tells how the next sort by this column will run: after an ascending sort it is false. A
    // column out of range counts as ascending.
    return column >= m_sortAscending.size() || m_sortAscending[column] != 0;
}

HRESULT LMultiColumnListBox::SortByColumn(uint32_t column, bool ascending) {
    if (m_columns.empty())
        return E_FAIL;
    if (column >= m_columns.size())
        return E_INVALIDARG;
    // Overrides the remembered direction; PerformSort reads it and then reverses it, so a header
    // click after an ascending call here sorts descending.
    m_sortAscending[column] = ascending ? 1 : 0;
    return PerformSort(column);
}

HRESULT LMultiColumnListBox::UnrouteColumnSelections() {
    for (size_t c = m_columns.size(); c-- > 0;) {
        LListBox* column = m_columns[c].Get();
        // A missing route counts as a failure, because the sort puts back a route for every column
        // and relies on having taken each away first.
        const HRESULT result = HasRoute(column, kSelectionChangeNotification)
                                   ? UnregisterHandler(column, kSelectionChangeNotification)
                                   : E_FAIL;
        if (FAILED(result)) {
            // The routes taken away so far come back before the sort fails.
            for (size_t done = c + 1; done < m_columns.size(); ++done)
                RegisterHandler(&LMultiColumnListBox::OnColumnSelectionChange, m_columns[done].Get(),
                                kSelectionChangeNotification);
            return result;
        }
    }
    return S_OK;
}

// Tries every column even after a failure, so one bad route does not leave the others cut off, and
// returns the first failure.
HRESULT LMultiColumnListBox::RouteColumnSelections() {
    HRESULT failure = S_OK;
    for (size_t c = m_columns.size(); c-- > 0;) {
        const HRESULT result = RegisterHandler(&LMultiColumnListBox::OnColumnSelectionChange,
                                               m_columns[c].Get(), kSelectionChangeNotification);
        if (FAILED(result) && SUCCEEDED(failure))
            failure = result;
    }
    return failure;
}

// Sorts row numbers by the text of one column, then applies the same order to all. Flags and
// selection belong to positions in the lists, so they are noted by former row beforehand and set
// again where the rows have gone.
HRESULT LMultiColumnListBox::PerformSort(uint32_t column) {
    AssertUIThread();
    if (m_columns.empty() || !HasHandlerMap())
        return E_FAIL;
    if (column >= m_columns.size())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const uint32_t rows = GetRowCount();
    struct SortEntry {
        uint32_t formerRow;
        WString key;
    };
    std::vector<SortEntry> entries;
    entries.reserve(rows);
    for (uint32_t r = 0; r < rows; ++r)
        entries.push_back({r, GetCellText(column, r)});
    LListBox& first = *m_columns[0];
    std::vector<uint8_t> alternate(rows);
    for (uint32_t r = 0; r < rows; ++r)
        alternate[r] = first.GetItemFlag(r);
    std::vector<uint8_t> selected(rows, 0);
    for (const uint32_t r : first.GetSelectedIndices())
        selected[r] = 1;

    // From here until RouteColumnSelections the columns' selection notices do not reach the table;
    // otherwise each step of clearing and restoring would copy selections about and send notices
    // of a half-sorted table.
    if (const HRESULT unrouted = UnrouteColumnSelections(); FAILED(unrouted))
        TQ_THROW_FAILED_RESULT(unrouted);
    // Cleared before the data moves, as the selection would otherwise stay on positions that now
    // show other rows.
    for (size_t c = m_columns.size(); c-- > 0;)
        m_columns[c]->UnselectAll();
    // Not stable, like the C library's sort: equal keys in any order.
    const bool ascending = m_sortAscending[column] != 0;
    // std::sort needs a strict order, so two equal keys give false both ways round; descending
    // turns the test round instead of negating it, which would make equal keys true.
    std::sort(entries.begin(), entries.end(), [ascending](const SortEntry& a, const SortEntry& b) {
        if (a.key.GetString() == b.key.GetString())
            return false;
        const int order = CompareNoCase(a.key, b.key);
        return ascending ? order < 0 : order > 0;
    });
    m_sortAscending[column] = ascending ? 0 : 1;
    // Entry r names the old row now shown at r. Keys c, a, b sorted ascending give 1, 2, 0: the
    // old row 1 comes first and the old row 0 last.
    std::vector<uint32_t> formerRows(rows);
    for (uint32_t r = 0; r < rows; ++r)
        formerRows[r] = entries[r].formerRow;
    // Only the data moves; every column has the rows of column 0.
    for (size_t c = m_columns.size(); c-- > 0;) {
        // The order is made for exactly this many rows and cannot be applied to a column of
        // another length.
        if (m_columns[c]->GetItemCount() == rows)
            m_columns[c]->SetItemDataOrder(formerRows);
    }
    // A failure ends only the restoring; the routes below are put back all the same.
    bool failed = false;
    for (uint32_t r = rows; r-- > 0 && !failed;) {
        const uint32_t former = formerRows[r];
        for (size_t c = m_columns.size(); c-- > 0 && !failed;)
            failed = !m_columns[c]->SetItemFlag(r, alternate[former]);
        if (selected[former] == 0)
            continue;
        // Not exclusive, so the rows already restored stay selected. In the example above, a
        // selected old row 0 is selected again at row 2.
        for (size_t c = m_columns.size(); c-- > 0 && !failed;)
            failed = FAILED(m_columns[c]->SetSelection(static_cast<int32_t>(r), -1, false));
    }
    if (const HRESULT routed = RouteColumnSelections(); FAILED(routed))
        TQ_THROW_FAILED_RESULT(routed);
    m_lastSortColumn = static_cast<int32_t>(column);
    return S_OK;
}

// --- Layout --------------------------------------------------------------------------------

HRESULT LMultiColumnListBox::UpdateClientExtent() {
    if (m_columns.empty())
        return E_FAIL;
    // The right edge of the last column is the width: at 220 and 80 wide it gives 300. The height
    // is that of column 0's content, since all columns have the same rows.
    const RectT<double>& last = m_columns.back()->GetBounds();
    return SetClientExtent(last.x + last.width, m_columns[0]->GetClientExtentSize().y);
}

// --- The columns' notices ------------------------------------------------------------------

int32_t LMultiColumnListBox::ColumnOf(const RCPtr<LNotificationDistributor>& sender) const {
    for (size_t c = m_columns.size(); c-- > 0;) {
        if (static_cast<LNotificationDistributor*>(m_columns[c].Get()) == sender.Get())
            return static_cast<int32_t>(c);
    }
    return -1;
}

HRESULT LMultiColumnListBox::OnColumnSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                                                     const RCPtr<LNotification>&) {
    const int32_t source = ColumnOf(sender);
    if (source < 0 || m_selecting)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    LListBox& from = *m_columns[static_cast<size_t>(source)];
    const bool multiple = m_columns[0]->IsMultipleSelection();
    // Only rows that differ are touched. When a single selection goes from row 2 to 5, row 5 is
    // met first and selected exclusively in the others, so row 2 already agrees when its turn
    // comes.
    for (uint32_t r = from.GetItemCount(); r-- > 0;) {
        const bool selected = from.IsItemSelected(r);
        for (size_t k = m_columns.size(); k-- > 0;) {
            if (static_cast<int32_t>(k) == source)
                continue;
            LListBox& other = *m_columns[k];
            if (r >= other.GetItemCount() || other.IsItemSelected(r) == selected)
                continue;
            FollowSelection(other, r, selected, multiple);
        }
    }
    // Sent once, after the columns have followed, so a listener that reads the table does not meet
    // a row selected in only some of its cells.
    SendNotification(kSelectionChangeNotification);
    return S_FALSE;
}

void LMultiColumnListBox::FollowSelection(LListBox& column, uint32_t row, bool selected, bool multiple) {
    const auto follow = [&] {
        // With single selection the new row replaces the old one; with multiple selection it is
        // added to what is there.
        if (selected)
            column.SetSelection(static_cast<int32_t>(row), -1, !multiple);
        else
            column.UnselectItem(row);
    };
    // The column follows without its notice coming back here (a column
    // whose route is gone sends none here anyway).
    if (!HasRoute(&column, kSelectionChangeNotification)) {
        follow();
        return;
    }
    const CAutoNotificationDisabler<LMultiColumnListBox> quiet(GetClassHandlerMap(), &column,
                                                               kSelectionChangeNotification);
    follow();
}

HRESULT LMultiColumnListBox::OnColumnHover(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>& notification) {
    const int32_t source = ColumnOf(sender);
    const auto* param =
        notification ? dynamic_cast<const LItemConditionsParam*>(notification->GetParam().Get()) : nullptr;
    if (source < 0 || param == nullptr || param->itemIndex < 0)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const auto row = static_cast<uint32_t>(param->itemIndex);
    const bool appeared = param->TurnedOn(kConditionHover);
    const bool disappeared = param->TurnedOff(kConditionHover);
    // A row lit by the pointer lights its other cells; their own lighting
    // carries no pointer and goes no further.
    if (appeared && param->mouseOver == 0)
        return S_FALSE;
    for (size_t k = m_columns.size(); k-- > 0;) {
        if (static_cast<int32_t>(k) == source)
            continue;
        const RCPtr<LListBox> other = m_columns[k];
        // When hover went on or off, appeared is the state to set, true or false. Any other change
        // may carry a look, which the other cells take over so that the row looks alike; a
        // negative index leaves them as they are.
        if (appeared || disappeared)
            other->SetItemForcedHover(row, appeared);
        else if (param->lookIndex >= 0)
            other->SelectItemLook(row, static_cast<uint32_t>(param->lookIndex));
    }
    return S_FALSE;
}

HRESULT LMultiColumnListBox::OnCellNotice(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>& notification) {
    if (!notification)
        return S_FALSE;
    // The row comes as a boxed int. A double-click on row 4 in the third column goes out under its
    // own name with the pair 2, 4; a notice without a row gives -1 for it.
    const auto* row = dynamic_cast<const LHolder<int>*>(notification->GetParam().Get());
    const RCPtr<LCellPair> cell = LCellPair::Create(ColumnOf(sender), row != nullptr ? row->Get() : -1);
    const WString name = GetNotificationName(notification->GetID());
    SendNotification(name.GetString(), RCPtr<LRefCountedObject>(cell.Get()));
    return S_FALSE;
}

// Setting the table's offset leads to OnScrollOffsetChanged, which moves the columns with column
// 0's route disabled; that is what ends the circle.
HRESULT LMultiColumnListBox::OnFirstColumnScrolled(const RCPtr<LNotificationDistributor>&,
                                                   const RCPtr<LNotification>&) {
    // The table follows column 0 (its keys scroll it), and with it the others.
    if (!m_columns.empty())
        SetScrollOffset(PointT<double>(GetScrollOffset().x, m_columns[0]->GetScrollOffset().y));
    return S_FALSE;
}

HRESULT LMultiColumnListBox::OnFirstColumnExtentChanged(const RCPtr<LNotificationDistributor>&,
                                                        const RCPtr<LNotification>&) {
    if (m_columns.empty())
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    SetVerticalLineStep(true, m_columns[0]->GetVerticalLineStep());
    UpdateScrollBars();
    UpdateClientExtent();
    return S_FALSE;
}

HRESULT LMultiColumnListBox::OnColumnHeaderClicked(const RCPtr<LNotificationDistributor>& sender,
                                                   const RCPtr<LNotification>&) {
    // Headers and columns are matched by index, and either may be fewer: with 4 headers over 3
    // columns a click on the fourth sorts nothing.
    const size_t both = std::min(m_columns.size(), m_headerButtons.size());
    for (size_t k = both; k-- > 0;) {
        if (static_cast<LNotificationDistributor*>(m_headerButtons[k].Get()) == sender.Get()) {
            PerformSort(static_cast<uint32_t>(k));
            break;
        }
    }
    return S_FALSE;
}

} // namespace TQ
