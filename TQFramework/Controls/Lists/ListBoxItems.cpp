// LListBox: the records and the operations on them (count, insertion,
// removal, data, flags, hiding), the items of a string table, the edits
// that come from an item control (a combo-box editor's choice kept in its
// choices' tag), sorting and searching by text.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/StringItems.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Storage/CompareNoCase.h"

#include <algorithm>
#include <numeric>

namespace TQ {

namespace {

constexpr const wchar_t* kListItemKeyPrefix = L"ITEM.";
// A string table naming an item beyond this is broken: it is not worth a
// list of millions of empty items.
constexpr int32_t kMaxStringTableItem = 100000;

} // namespace

// --- Records -------------------------------------------------------------------------------

uint32_t LListBox::GetItemCount() const {
    return static_cast<uint32_t>(m_items.size());
}

LListBox::ItemRecord* LListBox::GetItemAt(int32_t index) {
    return &m_items[static_cast<size_t>(index)];
}

HRESULT LListBox::InsertItemRecord(int32_t index) {
    m_items.insert(m_items.begin() + index, ItemRecord());
    return S_OK;
}

void LListBox::ReserveItemRecords(uint32_t count) {
    m_items.reserve(count);
}

HRESULT LListBox::EraseItemRecord(int32_t index) {
    m_items.erase(m_items.begin() + index);
    return S_OK;
}

HRESULT LListBox::SwapItems(int32_t a, int32_t b) {
    std::swap(*GetItemAt(a), *GetItemAt(b));
    return S_OK;
}

const LListBox::ItemRecord& LListBox::GetItem(uint32_t index) {
    static const ItemRecord empty;
    return index < GetItemCount() ? *GetItemAt(static_cast<int32_t>(index)) : empty;
}

RCPtr<LTaggableObject> LListBox::CreateItemData(const WString& text) {
    return RCPtr<LTaggableObject>(LWrapperStringable<WString>::CreateItemData(text).Get());
}

// --- Counts, insertion and removal ---------------------------------------------------------

HRESULT LListBox::SetItemCount(uint32_t count) {
    AssertUIThread();
    if (count == GetItemCount())
        return static_cast<HRESULT>(count);
    const RCPtr<LControl> keep(this);
    {
        const FlagScope loading(m_bulkLoading);
        if (count > GetItemCount())
            ReserveItemRecords(count);
        while (GetItemCount() < count) {
            if (FAILED(InsertItem(static_cast<int32_t>(GetItemCount()), nullptr)))
                break;
        }
        while (GetItemCount() > count) {
            if (FAILED(RemoveItem(GetItemCount() - 1)))
                break;
        }
    }
    UpdateContentExtent();
    RecomputeMaxItemWidth();
    UpdateDropDownHeight();
    const uint32_t reached = GetItemCount();
    return reached == count ? static_cast<HRESULT>(count) : -static_cast<HRESULT>(reached);
}

HRESULT LListBox::SetItemTexts(const StringArray& texts) {
    return SetItems(MakeStringItemArray(texts));
}

HRESULT LListBox::SetItems(const RCPtr<LRCPtrArray<LTaggableObject>>& items) {
    AssertUIThread();
    if (!items)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const uint32_t count = items->GetCount();
    SetItemCount(count);
    HRESULT result = S_OK;
    {
        // The rows of a list nobody sees are not laid out item by item, and
        // the widths are measured once, when every item has its data.
        const FlagScope deferring(m_deferLayout, !IsShowing(true));
        const FlagScope loading(m_bulkLoading);
        for (uint32_t i = count; i-- > 0 && result >= 0;)
            result = SetItemData(i, *items->GetAt(i));
    }
    UpdateContentExtent();
    RecomputeMaxItemWidth();
    UpdateDropDownHeight();
    return result;
}

void LListBox::ShiftSelectionMarks(uint32_t index, int32_t delta) {
    const auto shift = [index, delta](int32_t& mark) {
        if (mark < 0 || static_cast<uint32_t>(mark) < index)
            return;
        const auto at = static_cast<int64_t>(mark);
        if (delta > 0)
            mark = static_cast<int32_t>(at + delta);
        else if (at - index < -static_cast<int64_t>(delta))
            mark = -1;
        else
            mark = static_cast<int32_t>(at + delta);
    };
    shift(m_anchor);
    shift(m_caret);
    shift(m_pressedItem);
    // The bounds of the selection move with their items; a bound on a
    // removed item stays at the place of the removal, which keeps them wide.
    if (m_selectedHigh >= m_selectedLow) {
        for (int32_t* bound : {&m_selectedLow, &m_selectedHigh}) {
            if (*bound < 0 || static_cast<uint32_t>(*bound) < index)
                continue;
            const int64_t moved = static_cast<int64_t>(*bound) + delta;
            *bound = static_cast<int32_t>(std::max<int64_t>(moved, index));
        }
    }
}

void LListBox::RemapSelectionMarks(uint32_t start, const std::vector<uint32_t>& newPlace) {
    const uint64_t end = static_cast<uint64_t>(start) + newPlace.size();
    for (int32_t* mark : {&m_anchor, &m_caret, &m_pressedItem}) {
        if (*mark >= static_cast<int32_t>(start) && static_cast<uint64_t>(*mark) < end)
            *mark = static_cast<int32_t>(start + newPlace[static_cast<uint32_t>(*mark) - start]);
    }
    // A selected item of the range may go anywhere in it.
    const auto first = static_cast<int64_t>(start);
    const auto lastInRange = static_cast<int64_t>(end) - 1;
    if (!newPlace.empty() && m_selectedHigh >= m_selectedLow && m_selectedHigh >= first &&
        m_selectedLow <= lastInRange)
        WidenSelectionBounds(static_cast<int32_t>(first), static_cast<int32_t>(lastInRange));
}

void LListBox::RecountHiddenItems() {
    m_hiddenCount = 0;
    for (uint32_t i = 0; i < GetItemCount(); ++i)
        m_hiddenCount += GetItemAt(static_cast<int32_t>(i))->hidden != 0 ? 1 : 0;
}

HRESULT LListBox::InsertItem(int32_t index, const RCPtr<LTaggableObject>& data) {
    AssertUIThread();
    if (index < 0 || static_cast<uint32_t>(index) > GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const HRESULT inserted = InsertItemRecord(index);
    if (FAILED(inserted))
        return inserted;
    GetItemAt(index)->data = data;
    // The anchor, caret and pressed item keep naming their items.
    ShiftSelectionMarks(static_cast<uint32_t>(index), 1);
    FillViewport();
    RefreshItemsFrom(static_cast<uint32_t>(index));
    UpdateContentExtent();
    if (!m_bulkLoading) {
        const int32_t width = MeasureItemWidth(static_cast<uint32_t>(index));
        if (width > m_widestItem)
            SetMaxItemWidth(width);
    }
    UpdateDropDownHeight();
    if (m_autoSort)
        SortItems();
    return index;
}

HRESULT LListBox::RemoveItem(uint32_t index) {
    AssertUIThread();
    if (index >= GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    const int32_t oldWidth = m_bulkLoading ? -1 : MeasureItemWidth(index);
    UnselectItem(index);
    const bool wasHidden = GetItemAt(static_cast<int32_t>(index))->hidden != 0;
    const uint32_t before = GetItemCount();
    const HRESULT erased = EraseItemRecord(static_cast<int32_t>(index));
    if (FAILED(erased))
        return erased;
    // A tree takes the item's subtree with it.
    const uint32_t removed = before - std::min(before, GetItemCount());
    if (removed > 1)
        RecountHiddenItems();
    else if (wasHidden)
        --m_hiddenCount;
    ShiftSelectionMarks(index, -static_cast<int32_t>(std::max<uint32_t>(removed, 1)));
    FillViewport();
    RefreshItemsFrom(index);
    if (oldWidth == m_widestItem || (removed > 1 && !m_bulkLoading))
        RecomputeMaxItemWidth();
    // The scroll range ends at the last row that remains.
    UpdateContentExtent();
    UpdateDropDownHeight();
    const uint32_t remaining = GetItemCount();
    if (remaining > 0)
        EnsureItemVisible(std::min(m_topItem, remaining - 1));
    return static_cast<HRESULT>(remaining);
}

HRESULT LListBox::RemoveAllItems() {
    AssertUIThread();
    const uint32_t count = GetItemCount();
    if (count == 0)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    EnsureItemVisible(0);
    UnselectAll();
    HRESULT result = S_OK;
    for (uint32_t i = count; i-- > 0 && SUCCEEDED(result);)
        result = EraseItemRecord(static_cast<int32_t>(i));
    RecountHiddenItems();
    m_anchor = m_caret = m_pressedItem = -1;
    m_topItem = 0;
    FillViewport();
    RefreshItemsFrom(0);
    RecomputeMaxItemWidth();
    UpdateContentExtent();
    UpdateDropDownHeight();
    return FAILED(result) ? E_FAIL : S_OK;
}

// --- Data and flags ------------------------------------------------------------------------

HRESULT LListBox::SetItemData(uint32_t index, const RCPtr<LTaggableObject>& data) {
    AssertUIThread();
    if (index >= GetItemCount())
        return S_OK;
    const RCPtr<LControl> keep(this);
    const bool measure = !m_bulkLoading;
    const int32_t oldWidth = measure ? MeasureItemWidth(index) : 0;
    GetItemAt(static_cast<int32_t>(index))->data = data;
    RefreshItem(index);
    if (measure) {
        if (oldWidth == m_widestItem) {
            RecomputeMaxItemWidth();
        } else {
            const int32_t width = MeasureItemWidth(index);
            if (width > m_widestItem)
                SetMaxItemWidth(width);
        }
    }
    return S_OK;
}

HRESULT LListBox::SetItemDataOrder(const std::vector<uint32_t>& formerRows) {
    AssertUIThread();
    const uint32_t count = GetItemCount();
    if (formerRows.size() != count)
        return E_INVALIDARG;
    std::vector<uint8_t> taken(count, 0);
    for (const uint32_t row : formerRows) {
        if (row >= count || taken[row] != 0)
            return E_INVALIDARG;
        taken[row] = 1;
    }
    const RCPtr<LControl> keep(this);
    std::vector<RCPtr<LTaggableObject>> data;
    data.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        data.push_back(GetItemAt(static_cast<int32_t>(i))->data);
    for (uint32_t i = 0; i < count; ++i)
        GetItemAt(static_cast<int32_t>(i))->data = data[formerRows[i]];
    RefreshItemsFrom(m_topItem);
    return S_OK;
}

HRESULT LListBox::SetItemRecord(uint32_t index, const RCPtr<LTaggableObject>& data, double selection,
                                uint8_t alternate, uint8_t separator) {
    AssertUIThread();
    if (index >= GetItemCount())
        return S_OK;
    const RCPtr<LControl> keep(this);
    ItemRecord& record = *GetItemAt(static_cast<int32_t>(index));
    // The selected count follows a selection written here too.
    CountSelection(record.selection, selection);
    record.data = data;
    record.selection = selection;
    if (selection >= 0.5)
        WidenSelectionBounds(static_cast<int32_t>(index), static_cast<int32_t>(index));
    record.alternate = alternate;
    record.separator = separator;
    RefreshItem(index);
    return S_OK;
}

bool LListBox::SetRecordFlag(uint32_t index, uint8_t ItemRecord::*flag, uint8_t value) {
    if (index >= GetItemCount())
        return false;
    GetItemAt(static_cast<int32_t>(index))->*flag = value;
    int32_t position = -1;
    RefreshItemControl(index, position);
    return true;
}

bool LListBox::SetItemFlag(uint32_t index, uint8_t value) {
    return SetRecordFlag(index, &ItemRecord::alternate, value);
}

bool LListBox::SetItemSeparator(uint32_t index, uint8_t value) {
    return SetRecordFlag(index, &ItemRecord::separator, value);
}

uint8_t LListBox::GetItemFlag(uint32_t index) {
    return index < GetItemCount() ? GetItemAt(static_cast<int32_t>(index))->alternate : 0;
}

HRESULT LListBox::SetItemHidden(uint32_t index, bool hidden) {
    AssertUIThread();
    if (index >= GetItemCount())
        return E_INVALIDARG;
    ItemRecord& record = *GetItemAt(static_cast<int32_t>(index));
    if ((record.hidden != 0) == hidden)
        return S_FALSE;
    record.hidden = hidden ? 1 : 0;
    if (hidden)
        ++m_hiddenCount;
    else
        --m_hiddenCount;
    if (!hidden)
        return S_OK;
    const RCPtr<LControl> keep(this);
    UnselectItem(index);
    if (index == m_topItem) {
        // The top row shows another item now.
        EnsureItemVisible(index);
        if (m_templateDescriptor)
            ApplyScrollRow(true);
    }
    return S_OK;
}

bool LListBox::ItemTextsMatch(const WString& a, const WString& b, bool exact) {
    // Texts match when they share one buffer or are equal (ordinal when
    // exact, else with ASCII letters folded).
    if (a.GetString() == b.GetString())
        return true;
    return exact ? a == b : IsEqualNoCase(a, b);
}

std::vector<WString> LListBox::ReadItemTexts(const LStringTable& table, const WString& owner) {
    StringPairArray entries;
    table.GetEntriesWithPrefix(WString(kListItemKeyPrefix), entries);
    const int32_t prefixLength = WString(kListItemKeyPrefix).GetLength();
    std::vector<WString> texts;
    for (uint32_t i = 0; i < entries.GetCount(); ++i) {
        const Pair<WString, WString>& entry = *entries.GetAt(i);
        const int32_t index =
            NumberText::ReadInteger(entry.first.View().substr(static_cast<size_t>(prefixLength)));
        if (index < 0 || index > kMaxStringTableItem) {
            DebugLog(L"List \"" + owner.ToStdWString() + L"\": string-table key \"" +
                     entry.first.ToStdWString() + L"\" names no item the list can hold; left out");
            continue;
        }
        if (static_cast<size_t>(index) >= texts.size())
            texts.resize(static_cast<size_t>(index) + 1);
        texts[static_cast<size_t>(index)] = entry.second;
    }
    return texts;
}

bool LListBox::HasItemTexts(const LStringTable& table) {
    StringPairArray entries;
    table.GetEntriesWithPrefix(WString(kListItemKeyPrefix), entries);
    return entries.GetCount() > 0;
}

HRESULT LListBox::LoadItemsFromStringTable(const RCPtr<LStringTable>& table) {
    AssertUIThread();
    if (!table)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    RemoveAllItems();
    const std::vector<WString> texts = ReadItemTexts(*table, GetName());
    {
        const FlagScope loading(m_bulkLoading);
        SetItemCount(static_cast<uint32_t>(texts.size()));
        for (size_t i = 0; i < texts.size(); ++i)
            SetItemData(static_cast<uint32_t>(i), CreateItemData(texts[i]));
    }
    UpdateContentExtent();
    RecomputeMaxItemWidth();
    UpdateDropDownHeight();
    return S_OK;
}

// --- Edits from the item controls ----------------------------------------------------------

HRESULT LListBox::OnItemEdited(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification) {
    auto* control = dynamic_cast<LListBoxItem*>(sender.Get());
    const int32_t index = control != nullptr ? GetItemIndexOfControl(control) : -1;
    if (index < 0)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const RCPtr<LListBoxItem> item(control);
    auto* text =
        notification ? dynamic_cast<LWrapperStringable<WString>*>(notification->GetParam().Get()) : nullptr;
    if (text != nullptr) {
        ItemRecord record = item->GetRecord();
        if (dynamic_cast<LComboBox*>(item->GetEditor().Get()) != nullptr) {
            // A choice: kept as the tag of the choices it was made among,
            // which stay the data; other data does not take a choice.
            if (auto* choices = dynamic_cast<LRCPtrArray<LTaggableObject>*>(record.data.Get()))
                choices->SetTag(RCPtr<LRefCountedObject>(text));
        } else {
            record.data = RCPtr<LTaggableObject>(text);
        }
        item->SetItem(record, true);
        GetItemAt(index)->data = record.data;
        RefreshItem(static_cast<uint32_t>(index));
    }
    SendNotification(kItemEditedNotification, RCPtr<LRefCountedObject>(LHolder<int>::Create(index).Get()));
    return S_FALSE;
}

// --- Sorting and searching -----------------------------------------------------------------

HRESULT LListBox::SortItems() {
    return SortRange(0, GetItemCount());
}

HRESULT LListBox::SortRange(uint32_t start, uint32_t count) {
    AssertUIThread();
    if (count == 0)
        return S_FALSE;
    if (static_cast<uint64_t>(start) + count > GetItemCount())
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    std::vector<WString> texts;
    texts.reserve(count);
    for (uint32_t i = start; i < start + count; ++i) {
        const ItemRecord& record = *GetItemAt(static_cast<int32_t>(i));
        texts.push_back(record.data ? record.data->ToString() : WString());
    }
    // Small keys are sorted, not the texts: each holds the first characters
    // of its text in 16 bytes and its item number, so that a comparison reads
    // two neighbouring keys and only a tie of the first characters reads the
    // texts (a sort of 100,000 texts would otherwise wait on memory at most of
    // its comparisons). The keys order exactly as the texts under the same
    // comparison, so the sort takes the same steps and gives the same order.
    // Not stable: items of equal texts come out in any order.
    struct Key {
        NoCasePrefix prefix;
        uint32_t item = 0;
    };
    std::vector<Key> keys(count);
    for (uint32_t i = 0; i < count; ++i)
        keys[i] = Key{MakeNoCasePrefix(texts[i].GetString()), i};
    std::sort(keys.begin(), keys.end(), [&texts](const Key& a, const Key& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        const WString& first = texts[a.item];
        const WString& second = texts[b.item];
        return first.GetString() != second.GetString() && CompareNoCase(first, second) < 0;
    });
    std::vector<uint32_t> order(count);
    for (uint32_t p = 0; p < count; ++p)
        order[p] = keys[p].item;
    // The anchor, caret and pressed item go where their items go.
    std::vector<uint32_t> newPlace(count);
    for (uint32_t p = 0; p < count; ++p)
        newPlace[order[p]] = p;
    RemapSelectionMarks(start, newPlace);
    // The records into their places by swaps: where[o] is the place of the
    // record that was at o, at[p] the record now at p.
    std::vector<uint32_t> where(count);
    std::vector<uint32_t> at(count);
    std::iota(where.begin(), where.end(), 0u);
    std::iota(at.begin(), at.end(), 0u);
    for (uint32_t p = 0; p < count; ++p) {
        const uint32_t wanted = order[p];
        const uint32_t from = where[wanted];
        if (from == p)
            continue;
        SwapItems(static_cast<int32_t>(start + p), static_cast<int32_t>(start + from));
        const uint32_t displaced = at[p];
        at[from] = displaced;
        where[displaced] = from;
        at[p] = wanted;
        where[wanted] = p;
    }
    RefreshItemsFrom(m_topItem);
    if (m_caret >= 0)
        EnsureItemVisible(static_cast<uint32_t>(m_caret));
    return S_OK;
}

int32_t LListBox::FindItemByText(const WString& text, bool exact) {
    for (uint32_t i = GetItemCount(); i-- > 0;) {
        const ItemRecord& record = *GetItemAt(static_cast<int32_t>(i));
        if (record.data && ItemTextsMatch(record.data->ToString(), text, exact))
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t LListBox::SelectItemByText(const WString& text, int32_t start, bool exact) {
    const auto count = static_cast<int32_t>(GetItemCount());
    if (start < -1 || start >= count)
        start = -1;
    const RCPtr<LControl> keep(this);
    // After start to the end, then from the first item round to start.
    for (int32_t step = 1; step <= count; ++step) {
        const int32_t i = (start + step) % count;
        const ItemRecord& record = *GetItemAt(i);
        if (record.data && ItemTextsMatch(record.data->ToString(), text, exact)) {
            SetSelection(i, -1, true);
            return i;
        }
    }
    return -1;
}

} // namespace TQ
