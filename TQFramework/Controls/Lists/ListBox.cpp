// LListBox: construction and the control's operations, the template and the
// pool of item controls, scrolling by rows, the content extent, the
// drop-down height and the widths of the items.
#include "TQFramework/Controls/Lists/ListBox.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <limits>

namespace TQ {

namespace {

// The notices the list takes from each item control.
constexpr const wchar_t* kListItemMouseDown = L"NID_MOUSE_DOWN";
constexpr const wchar_t* kListItemMouseUp = L"NID_MOUSE_UP";
constexpr const wchar_t* kListItemHover = L"NID_HOVER_CONDITION_CHANGE";
constexpr const wchar_t* kListItemLeftDrag = L"NID_LEFT_DRAG_CONDITION_CHANGE";
// The list's own looks, by its state.
constexpr uint32_t kListLookNormal = 0;
constexpr uint32_t kListLookDisabled = 1;
constexpr uint32_t kListLookFocused = 2;

// The list's border on an axis: its size less its look's content.
double ListBorder(const LControl& list, bool vertical) {
    // A list without looks counts as having no border. Otherwise both edges come out together: a
    // list 200 high whose look's content is 196 high has a border of 4.
    if (list.GetLookCount() == 0)
        return 0.0;
    const RectT<double>& bounds = list.GetBounds();
    const RectT<double> look = list.GetLookBounds(-1);
    return vertical ? bounds.height - look.height : bounds.width - look.width;
}

} // namespace

LListBox::LListBox(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LListBox::~LListBox() = default;

// The routes are registered only when MakeHandlerMap answers S_OK. On any other result the class's
// map is returned as it stands, so Initialize and TakeItemControl can both call this.
const RCPtr<LListBox::ClassHandlerMap>& LListBox::Handlers() {
    if (MakeHandlerMap() == S_OK) {
        // One route each for the notices of every row, those the pool makes
        // later too, instead of registrations at each row.
        RegisterChildHandler(&LListBox::OnItemMouseDown, kListItemMouseDown);
        RegisterChildHandler(&LListBox::OnItemMouseUp, kListItemMouseUp);
        RegisterChildHandler(&LListBox::OnItemLeftDragCondition, kListItemLeftDrag);
        RegisterChildHandler(&LListBox::OnItemHoverCondition, kListItemHover);
        RegisterChildHandler(&LListBox::OnItemEdited, kItemEditedNotification);
    }
    return GetClassHandlerMap();
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LListBox::EndLayoutUpdate() {
    // Keeps the list alive until the method returns, whatever the calls below release. The same
    // guard stands in the other methods here that call out while still using the list's members.
    const RCPtr<LControl> keep(this);
    const HRESULT result = LScrollView::EndLayoutUpdate();
    // The pool is filled before the top item is looked at, because EnsureItemVisible counts the
    // visible rows in the pool. If the list has grown so that its top item now lies past the start
    // of the last page, that call moves the top item back up.
    FillViewport();
    if (m_topItem < GetItemCount())
        EnsureItemVisible(m_topItem);
    return result;
}

HRESULT LListBox::OnScrollOffsetChanged(const PointT<double>& oldOffset) {
    const RCPtr<LControl> keep(this);
    // The offset moved on its own: one that waited is forgotten.
    if (!m_catchingUp)
        m_offsetWaits = false;
    // The controls of a template stay where they are and show other items;
    // fixed items move with the content.
    if (GetScrollOffset().y != oldOffset.y && m_templateDescriptor)
        ApplyScrollRow(false);
    return LScrollView::OnScrollOffsetChanged(oldOffset);
}

HRESULT LListBox::UpdateClientExtentForChild(LControl* child) {
    const RCPtr<LControl> keep(this);
    const HRESULT result = LScrollView::UpdateClientExtentForChild(child);
    // A change in a child's extent can leave the last row short of the visible bottom, so the pool
    // is topped up. While FillViewport itself is making rows, its own flag turns this call away.
    FillViewport();
    return result;
}

HRESULT LListBox::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const HRESULT result = LScrollView::OnConditionsChanged(param);
    // The exclusive or leaves just the bits that differ, so a change of hover or press alone does
    // not touch the look. Disabled is asked first and wins over the focus.
    if (param && ((param->previous ^ param->current) & (kConditionEnabled | kConditionHasFocus)) != 0) {
        const uint32_t look = !IsEnabled(true) ? kListLookDisabled
                              : HasFocus()     ? kListLookFocused
                                               : kListLookNormal;
        // A list with fewer looks than its state asks for falls back to look 0: with two looks, a
        // focused list shows 0 and not 2.
        SelectLook(look < GetLookCount() ? look : kListLookNormal);
    }
    return result;
}

HRESULT LListBox::OnChildRemoved(LControl* child, int32_t index) {
    // A child that is not a row is not found here and goes straight on to the base.
    const auto found = std::find_if(m_pool.begin(), m_pool.end(),
                                    [child](const RCPtr<LListBoxItem>& item) { return item.Get() == child; });
    if (found != m_pool.end()) {
        // Not a child any more, so its notices no longer come here.
        m_pool.erase(found);
    }
    return LScrollView::OnChildRemoved(child, index);
}

HRESULT LListBox::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    {
        // The template is cleared, and it comes back when AttachSubControl meets its descriptor.
        // Until the scope ends FillViewport returns at once, so no rows are made from a descriptor
        // that is half applied.
        const FlagScope applying(m_applyingDescriptor);
        m_templateDescriptor = nullptr;
        result = LScrollView::ApplyDescriptor(descriptor);
    }
    // The fill that was held back above is made up for here. A descriptor that brought no template
    // leaves the member null, and the list then keeps to its fixed items.
    if (!m_filling && m_templateApplied && m_templateDescriptor)
        FillViewport();
    RefreshItemsFrom(m_topItem);
    // The rows may have another font now, so widths measured with the old one no longer hold.
    if (IsCreated())
        RecomputeMaxItemWidth();
    return result;
}

HRESULT LListBox::AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) {
    const RCPtr<LControl> keep(this);
    // The template's sample is closed after measuring, so no control is there to take the
    // template's descriptor: it arrives with a null child, and a new sample has to be made for it.
    if (child == nullptr && descriptor && descriptor->GetName() == WString(kTemplateItemName)) {
        // A sample of the new template sizes the rows; the pool is made anew.
        m_templateDescriptor = descriptor;
        const RCPtr<LControl> sample = LControlFactory::CreateWithCurrentFactory(descriptor, this);
        if (sample) {
            if (auto* item = dynamic_cast<LListBoxItem*>(sample.Get()); item && item->GetEditor())
                m_editable = true;
            TakeTemplate(sample);
            sample->Close();
        }
        return S_OK;
    }
    const HRESULT result = LScrollView::AttachSubControl(child, descriptor);
    if (child != nullptr && descriptor && dynamic_cast<LListBoxItem*>(child) != nullptr &&
        !m_templateDescriptor) {
        // A fixed item back in the list: the pool is the fixed items in name
        // order, whichever of them is back first.
        auto* item = static_cast<LListBoxItem*>(child);
        // The base may have left the child without this list as its parent; the list's settings go
        // only to a child it really holds.
        if (child->GetParent().Get() == this) {
            TakeItemControl(*item);
            item->SetDropDownMode(m_dropDownMode);
            item->SetDragThreshold(m_itemDragThreshold);
        }
        m_pool = FindFixedItems();
    }
    return result;
}

// Two kinds of list part ways here. With a child under the template's name, the rows are copies of
// that template and the items come from the string table. Without one, the children item1, item2
// and so on are themselves the rows, and each gives the list one item.
HRESULT LListBox::Initialize() {
    const HRESULT result = LScrollView::Initialize();
    Handlers();
    if (FAILED(result))
        return result;
    const RCPtr<LControl> keep(this);
    // UpdateContentExtent sets the extent from the number of shown items and the widest width, so
    // an extent worked out automatically from the children would compete with it.
    SetAutoClientExtent(kAutoExtentOff, 0, 0);
    if (const RCPtr<LControl> sample = FindChildByName(WString(kTemplateItemName))) {
        // The descriptor is kept beyond the sample, which is closed below; CreateItemControl makes
        // the rows from it.
        m_templateDescriptor = sample->GetDescriptor();
        if (auto* item = dynamic_cast<LListBoxItem*>(sample.Get()); item && item->GetEditor())
            m_editable = true;
        TakeTemplate(sample);
        sample->Close();
        LoadItemsFromStringTable(GetStringTable());
        // An empty list shows its empty rows as well.
        FillViewport();
        return result;
    }
    const std::vector<RCPtr<LListBoxItem>> fixed = FindFixedItems();
    if (fixed.empty())
        return result;
    ApplyItemTemplate(RCPtr<LControl>(fixed.front().Get()));
    for (const RCPtr<LListBoxItem>& item : fixed) {
        m_pool.push_back(item);
        // Each record is added at the end, so a list that starts empty has record and pool
        // position in step: "item1" is item 0 at position 0. RefreshItemsFrom relies on that
        // pairing when it hands the records back to the rows.
        const auto index = static_cast<int32_t>(GetItemCount());
        InsertItemRecord(index);
        GetItemAt(index)->data = CreateItemData(item->LControl::GetText());
        TakeItemControl(*item);
        item->SetDropDownMode(m_dropDownMode);
        item->SetDragThreshold(m_itemDragThreshold);
    }
    RefreshItemsFrom(0);
    UpdateDropDownHeight();
    // The rows take the width of the widest (none measured yet would make
    // every row 0 wide).
    RecomputeMaxItemWidth();
    // SetMaxItemWidth returns early when the widest width has not changed, and then leaves the
    // extent alone, so it is set here in any case.
    UpdateContentExtent();
    // Sorting comes last, when each fixed item has its record, its data and its row.
    if (m_autoSort)
        SortItems();
    return result;
}

HRESULT LListBox::ReleaseReferences() {
    const HRESULT result = LScrollView::ReleaseReferences();
    // The rows, the records' data and the template's descriptor are counted references. Dropping
    // them here lets them go without waiting for the list's destructor.
    m_pool.clear();
    m_items.clear();
    m_selectedIndices.clear();
    m_templateDescriptor = nullptr;
    DropHandlerMap();
    return result;
}

HRESULT LListBox::OnScrollBarVisibilityChanged(int32_t axis) {
    const HRESULT result = LScrollView::OnScrollBarVisibilityChanged(axis);
    // Axis 1 is the vertical bar, the one that takes up width. An expanding list makes room for it
    // beside the widest item: a bar 16 wide and an item 120 wide give a content width of 136.
    if (axis == 1 && TemplateOverflowX() == LFontDescriptor::kOverflowExpand)
        SetContentWidth(static_cast<int32_t>(GetScrollBarThickness().x) + m_widestItem);
    return result;
}

// --- The template and the pool -------------------------------------------------------------

HRESULT LListBox::ApplyItemTemplate(const RCPtr<LControl>& sample) {
    const RCPtr<LControl> keep(this);
    // Read before the list is shrunk below, since an expanding row may need this width as the
    // list's minimum afterwards.
    const double width = TruncateToWhole(GetBounds().width);
    // The list shrinks to its frame, so that a row that takes the width of
    // its text measures its margins alone.
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    GetSizeLimits(0, minimum, maximum);
    const SizeLimitSpec remembered = minimum;
    // The minimum width has to go before the shrink, or it would hold the list open; the one in
    // force until now is kept in "remembered" and put back after measuring.
    SetSizeLimits(0, SizeLimitSpec(), maximum);
    SetContentWidth(static_cast<int32_t>(width - GetViewportRect().width));
    // A sample of another class leaves the text margin and the row height as they were.
    if (auto* item = dynamic_cast<LListBoxItem*>(sample.Get())) {
        int32_t margin = 0;
        int32_t height = kDefaultItemHeight;
        item->MeasureItemMetrics(margin, height);
        m_itemTextMargin = margin;
        m_itemHeight = height;
    }
    SizeLimitSpec restored = remembered;
    const int32_t overflow = sample ? sample->GetTextFitX() : LFontDescriptor::kOverflowClip;
    // An expanding list without a minimum of its own takes its former width as one: a list that
    // was 200 wide does not become narrower than that because its texts are short.
    if (overflow == LFontDescriptor::kOverflowExpand && remembered.absOffset == 0.0)
        restored.absOffset = width;
    SetSizeLimits(0, restored, maximum);
    // Shrinking overwrote the list's width, so the width of its own descriptor is put back. The
    // position is read first and handed back unchanged.
    if (const LControlDescriptor* own = GetDescriptor().Get(); own != nullptr && own->GetLayout()) {
        PositionSpec position;
        SizeSpec size;
        GetPlacement(0, position, size);
        SetPlacement(0, position, own->GetLayout()->xSize);
    }
    // SetDropDownHeight adds the border itself.
    if (m_dropDownMode)
        SetDropDownHeight(static_cast<int32_t>(std::max<uint32_t>(1, GetItemCount())) * m_itemHeight);
    // FillViewport makes no rows until this is set, because the row height and the margin are not
    // measured before this point.
    m_templateApplied = true;
    return S_OK;
}

// The order matters: measuring comes first because the line step is the measured row height, and
// the bars and the extent are brought up to date with that height in place.
void LListBox::TakeTemplate(const RCPtr<LControl>& sample) {
    ApplyItemTemplate(sample);
    // The vertical bar counts rows.
    SetVerticalLineStep(true, m_itemHeight);
    UpdateScrollBars();
    UpdateContentExtent();
}

std::vector<RCPtr<LListBoxItem>> LListBox::FindFixedItems() const {
    std::vector<RCPtr<LListBoxItem>> items;
    // The names must run from 1 without a gap. With item1, item2 and item4 the search ends at the
    // missing item3, and item4 does not become a row. A child of the right name but another class
    // ends it as well.
    for (uint32_t n = 1;; ++n) {
        const RCPtr<LControl>& child = FindChildByName(WString::Format(L"item%u", n));
        auto* item = dynamic_cast<LListBoxItem*>(child.Get());
        if (item == nullptr)
            return items;
        items.emplace_back(item);
    }
}

void LListBox::TakeItemControl(const LListBoxItem& item) {
    Handlers();
    // One row with an editor makes the whole list editable, and a later row without one does not
    // take that back.
    if (item.GetEditor())
        m_editable = true;
}

// Null when the sender is not a row of the pool, for instance a row that OnChildRemoved has
// already taken out.
RCPtr<LListBoxItem> LListBox::PoolRowOf(const RCPtr<LNotificationDistributor>& sender) const {
    for (const RCPtr<LListBoxItem>& row : m_pool) {
        if (IsSentBy(sender, row.Get()))
            return row;
    }
    return nullptr;
}

// Adds one row at the end of the pool, tied by name to the row before it. It fails without a
// template, without a current factory, or when the control made is not a row of this list;
// FillViewport stops at such a failure.
HRESULT LListBox::CreateItemControl() {
    if (!m_templateDescriptor)
        return E_FAIL;
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // Docked against vertical scrolling, each row under the one before.
    const RCPtr<LLayoutDescriptor>& templateLayout = m_templateDescriptor->GetLayout();
    // The position below differs from row to row, so it is written to a copy; the template's own
    // layout serves the next row again.
    const RCPtr<LLayoutDescriptor> layout =
        templateLayout ? templateLayout->Copy() : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    PositionSpec& y = layout->yPosition;
    y.docked = true;
    y.anchor = 0.0f;
    y.absOffset = 0.0;
    if (m_pool.empty()) {
        y.reference = PositionReference::Client;
        y.referenceName = WString();
        y.relOffset = 0.0f;
    } else {
        // A relative offset of 1 from the named row is that row's lower edge. With rows 20 high,
        // the third one refers to ItemControl2 at 20 and so starts at 40.
        y.reference = PositionReference::Named;
        y.referenceName = m_pool.back()->GetName();
        y.relOffset = 1.0f;
    }
    // Numbered from 1 by the size of the pool, so the first row is ItemControl1. The next row
    // finds this one by that name.
    const WString name = WString::Format(L"ItemControl%u", static_cast<uint32_t>(m_pool.size() + 1));
    const RCPtr<LControl> control = factory->CreateControl(
        LControlFactory::CreateDescriptorFromTemplate(m_templateDescriptor, layout, name), this);
    const RCPtr<LListBoxItem> item(dynamic_cast<LListBoxItem*>(control.Get()));
    if (!item || item->GetParent().Get() != this) {
        // Not a row, or refused by the list (a child has its name).
        if (control && control->GetParent().Get() == this)
            control->Close();
        return E_FAIL;
    }
    TakeItemControl(*item);
    item->SetDropDownMode(m_dropDownMode);
    item->SetDragThreshold(m_itemDragThreshold);
    // The row joins the pool before its item is looked up, because ItemAtPoolPosition answers -1
    // for a position the pool does not have yet.
    m_pool.push_back(item);
    const int32_t shown = ItemAtPoolPosition(static_cast<uint32_t>(m_pool.size() - 1));
    int32_t position = -1;
    // A row below the last item takes the empty record. With 5 items and item 3 at the top,
    // position 2 would be item 5, which does not exist.
    if (shown >= 0)
        RefreshItemControl(static_cast<uint32_t>(shown), position);
    else
        item->SetItem(GetItem(GetItemCount()), !m_deferLayout);
    // Sent last, so that a handler finds the row in the pool and set up with the list's drop-down
    // mode and drag threshold.
    SendNotification(kItemControlCreatedNotification, RCPtr<LRefCountedObject>(item.Get()));
    return S_OK;
}

HRESULT LListBox::FillViewport() {
    AssertUIThread();
    // S_FALSE means that nothing was tried. The m_filling test stops a second fill inside the
    // first: making a row can lead back here through UpdateClientExtentForChild.
    if (m_filling || m_applyingDescriptor || !m_templateApplied || !m_templateDescriptor)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const FlagScope filling(m_filling);
    const double visibleBottom = VisibleBottom();
    // Adds rows until the last one reaches the visible bottom. With rows 20 high and a bottom at
    // 90 an empty pool gets five, the fifth ending at 100 and showing in part.
    for (;;) {
        double lastBottom = 0.0;
        if (!m_pool.empty()) {
            const RectT<double>& last = m_pool.back()->GetBounds();
            lastBottom = last.y + last.height;
        }
        // Written as a negated comparison so that a coordinate that is not a number ends the loop
        // as well; comparing the other way round would let it go on.
        if (!(visibleBottom > lastBottom))
            break;
        // The size is checked besides the result, because a handler of the created notice may take
        // a row out again, and back() below needs a row that is new.
        const size_t before = m_pool.size();
        if (FAILED(CreateItemControl()) || m_pool.size() == before)
            break;
        // A row of no height would never reach the bottom.
        const RectT<double>& made = m_pool.back()->GetBounds();
        if (!(made.y + made.height > lastBottom))
            break;
    }
    return S_OK;
}

// The lower edge of the view in the coordinates of the rows: a look that starts at 2 and is 100
// high, scrolled by 40, ends at 142.
double LListBox::VisibleBottom() {
    const RectT<double> look = GetLookBounds(-1);
    return look.y + look.height + GetScrollOffset().y;
}

// Walks the rows and the shown items side by side from the top item. Items before "first" use up
// their row but are not written again, and rows left over get the empty record. With item 10 at
// the top, item 11 hidden and "first" 12, row 0 stays as it is and row 1 takes item 12.
HRESULT LListBox::RefreshItemsFrom(uint32_t first) {
    if (m_pool.empty())
        return S_FALSE;
    // When the rows wait, asking also marks them as out of date, so CatchUpRows does this work
    // later; the caller gets S_OK all the same.
    if (RowsWait())
        return S_OK;
    const RCPtr<LControl> keep(this);
    const uint32_t count = GetItemCount();
    int32_t item = m_topItem < count ? NextShownItem(static_cast<int32_t>(m_topItem), false) : -1;
    for (size_t position = 0; position < m_pool.size(); ++position) {
        if (item < 0) {
            // Past the last item: the empty record, which disables the row.
            m_pool[position]->SetItem(GetItem(count), true);
            continue;
        }
        if (static_cast<uint32_t>(item) >= first) {
            int32_t shownAt = -1;
            if (FAILED(RefreshItemControl(static_cast<uint32_t>(item), shownAt)))
                return E_FAIL;
        }
        item = NextShownItem(item + 1, false);
    }
    return S_OK;
}

// On success poolPosition names the row that was written. It is -1, with S_FALSE, when the item is
// hidden, outside the pool's range, or when the rows wait.
HRESULT LListBox::RefreshItemControl(uint32_t index, int32_t& poolPosition) {
    poolPosition = -1;
    const int32_t position = GetControlIndexOfItem(index);
    if (position < 0)
        return S_FALSE;
    if (RowsWait())
        return S_FALSE;
    poolPosition = position;
    // A counted copy, so the row stays alive through SetItem even if the pool changes meanwhile.
    const RCPtr<LListBoxItem> control = m_pool[static_cast<size_t>(position)];
    control->SetItem(*GetItemAt(static_cast<int32_t>(index)), !m_deferLayout);
    return S_OK;
}

HRESULT LListBox::RefreshItem(uint32_t index) {
    int32_t position = -1;
    if (GetControlIndexOfItem(index) >= 0)
        RefreshItemControl(index, position);
    // The drop-down's height follows the number of shown items, not whether this item has a row at
    // the moment, so it is brought up to date in either case.
    if (m_dropDownMode) {
        UpdateContentExtent();
        SetDropDownHeight(GetContentHeight());
    }
    return S_OK;
}

RCPtr<LListBoxItem> LListBox::GetItemControl(uint32_t poolPosition) const {
    // A row asked for shows its record, also while the rows wait: bringing
    // them up to date changes nothing a caller could tell from before.
    const_cast<LListBox*>(this)->CatchUpRows(true);
    return poolPosition < m_pool.size() ? m_pool[poolPosition] : RCPtr<LListBoxItem>();
}

// The search includes "from" itself, draws it into the range of the items, and gives -1 when
// nothing shown is left in that direction. With items 1 and 2 of five hidden, starting at 1 finds
// 3 forwards and 0 backwards. A caller that wants to move on passes the next index, not the
// current one.
int32_t LListBox::NextShownItem(int32_t from, bool backwards) {
    const auto count = static_cast<int32_t>(GetItemCount());
    if (backwards) {
        for (int32_t i = std::min(from, count - 1); i >= 0; --i) {
            if (m_hiddenCount == 0 || GetItemAt(i)->hidden == 0)
                return i;
        }
        return -1;
    }
    for (int32_t i = std::max(from, 0); i < count; ++i) {
        if (m_hiddenCount == 0 || GetItemAt(i)->hidden == 0)
            return i;
    }
    return -1;
}

// The counterpart of GetControlIndexOfItem: positions count shown items from the top one. With
// item 4 at the top and item 5 hidden, position 1 is item 6. A position past the pool or the last
// item gives -1.
int32_t LListBox::ItemAtPoolPosition(uint32_t position) {
    const uint32_t count = GetItemCount();
    if (m_topItem >= count || position >= m_pool.size())
        return -1;
    if (m_hiddenCount == 0) {
        // Added in 64 bits, so that a large sum cannot wrap round to a small index that looks
        // valid.
        const uint64_t item = static_cast<uint64_t>(m_topItem) + position;
        return item < count ? static_cast<int32_t>(item) : -1;
    }
    int32_t item = NextShownItem(static_cast<int32_t>(m_topItem), false);
    for (uint32_t k = 0; k < position && item >= 0; ++k)
        item = NextShownItem(item + 1, false);
    return item;
}

// Gives -1 both for a control that is not a row and for a row that has no item to show.
int32_t LListBox::GetItemIndexOfControl(const LControl* control) {
    for (size_t position = 0; position < m_pool.size(); ++position) {
        if (m_pool[position].Get() == control)
            return ItemAtPoolPosition(static_cast<uint32_t>(position));
    }
    return -1;
}

int32_t LListBox::GetControlIndexOfItem(uint32_t index) {
    const uint32_t count = GetItemCount();
    if (index < m_topItem || index >= count || GetItemAt(static_cast<int32_t>(index))->hidden != 0)
        return -1;
    uint64_t position = index - m_topItem;
    // Hidden items take no row, so the position is the number of shown items from the top one up
    // to this one. With item 4 at the top and item 5 hidden, item 7 is at position 2, after items
    // 4 and 6.
    if (m_hiddenCount != 0) {
        position = 0;
        for (uint32_t i = m_topItem; i < index; ++i)
            position += GetItemAt(static_cast<int32_t>(i))->hidden == 0 ? 1 : 0;
    }
    return position < m_pool.size() ? static_cast<int32_t>(position) : -1;
}

int32_t LListBox::GetItemIndexAtPoint(const PointT<double>& point) {
    const RectT<double> look = GetLookBounds(-1);
    const double x = point.x - look.x;
    const double y = point.y - look.y;
    // Tested before the rows, because the last row may reach below the view and must not be hit
    // there. The right and lower edges are already outside.
    if (!(x >= 0.0 && x < look.width && y >= 0.0 && y < look.height))
        return -1;
    // The rows' coordinates: the content's.
    const PointT<double>& scroll = GetScrollOffset();
    const double cx = x + scroll.x;
    const double cy = y + scroll.y;
    // Searched from the last row upwards, so the later row wins where two overlap. A hit on a row
    // without an item still gives -1.
    for (size_t position = m_pool.size(); position-- > 0;) {
        const RectT<double>& b = m_pool[position]->GetBounds();
        if (cx >= b.x && cx < b.x + b.width && cy >= b.y && cy < b.y + b.height)
            return ItemAtPoolPosition(static_cast<uint32_t>(position));
    }
    return -1;
}

// The rectangle is in the content's coordinates, before the scroll offset is taken off. An item
// without a row gets an empty one.
RectT<double> LListBox::GetItemRect(uint32_t index) {
    const int32_t position = GetControlIndexOfItem(index);
    if (position < 0)
        return RectT<double>(0.0, 0.0, 0.0, 0.0);
    return m_pool[static_cast<size_t>(position)]->GetBounds();
}

HRESULT LListBox::SetDropDownMode(bool on) {
    AssertUIThread();
    // Remembered besides being passed on, because rows made later take the mode from here. The
    // list's height is not changed by this call.
    m_dropDownMode = on;
    for (const RCPtr<LListBoxItem>& item : m_pool)
        item->SetDropDownMode(on);
    return S_OK;
}

void LListBox::SetRowsWaitWhileHidden(bool wait) {
    m_rowsWaitWhileHidden = wait;
    // With waiting turned off RowsWait answers false, so rows left out of date are brought up to
    // date at once, even if the list is still hidden.
    if (!wait)
        CatchUpRows(false);
}

// More than a question: a true answer also sets the mark that CatchUpRows looks for. The answer is
// false while CatchUpRows runs, or its own refresh would be put off again.
bool LListBox::RowsWait() {
    if (!m_rowsWaitWhileHidden || m_catchingUp || GetLayout()->visible)
        return false;
    m_rowsOutOfDate = true;
    return true;
}

void LListBox::CatchUpRows(bool evenHidden) {
    // A list that is still hidden stays out of date unless evenHidden is set, as GetItemControl
    // does for a caller that needs the row now.
    if (!m_rowsOutOfDate || m_catchingUp || (!evenHidden && RowsWait()))
        return;
    const RCPtr<LControl> keep(this);
    const FlagScope catchingUp(m_catchingUp);
    m_rowsOutOfDate = false;
    if (m_offsetWaits) {
        m_offsetWaits = false;
        PointT<double> offset = GetScrollOffset();
        offset.y = m_waitingOffset;
        // The top item is the offset's already; rows passing under a still
        // pointer must not select themselves.
        const FlagScope quiet(m_dropDownMode, false);
        SetScrollOffset(offset);
    }
    // Needed after the scroll too: EnsureItemVisible has already moved m_topItem, so
    // ApplyScrollRow sees no new top item and leaves the rows as they were.
    RefreshItemsFrom(m_topItem);
}

HRESULT LListBox::SetVisible(bool visible) {
    const RCPtr<LControl> keep(this);
    // The base goes first, because RowsWait reads the layout's visible flag and would keep the
    // rows waiting while it is still off.
    const HRESULT result = LScrollView::SetVisible(visible);
    if (visible)
        CatchUpRows(false);
    return result;
}

// The hover goes to the row that shows the item now. Without such a row nothing is remembered for
// later, and the answer is S_FALSE.
HRESULT LListBox::SetItemForcedHover(uint32_t index, bool on) {
    const int32_t position = GetControlIndexOfItem(index);
    if (position < 0)
        return S_FALSE;
    return m_pool[static_cast<size_t>(position)]->SetForcedHover(on);
}

HRESULT LListBox::SelectItemLook(uint32_t index, uint32_t look) {
    const int32_t position = GetControlIndexOfItem(index);
    if (position < 0)
        return S_FALSE;
    const RCPtr<LListBoxItem> control = m_pool[static_cast<size_t>(position)];
    // The row's own looks set the limit, so a look it does not have is turned down with S_FALSE.
    if (look >= control->GetLookCount())
        return S_FALSE;
    return control->SetLookWeight(look, 1.0f, true);
}

// --- Scrolling -----------------------------------------------------------------------------

uint32_t LListBox::GetRowOfItem(uint32_t index) {
    const uint32_t count = GetItemCount();
    // An item's row is the number of shown items before it: with item 1 hidden, item 3 is on row
    // 2. An index past the end gives the number of all shown items.
    const uint32_t end = std::min(index, count);
    if (m_hiddenCount == 0)
        return end;
    uint32_t row = 0;
    for (uint32_t i = 0; i < end; ++i)
        row += GetItemAt(static_cast<int32_t>(i))->hidden == 0 ? 1 : 0;
    return row;
}

// The way back from GetRowOfItem, held to the last shown item. With item 1 of four hidden, rows 0,
// 1 and 2 are items 0, 2 and 3, and row 9 gives 3 as well. An empty list and one with all items
// hidden answer 0, which a caller cannot tell from a real item 0.
uint32_t LListBox::ItemOfRow(uint32_t row) {
    const uint32_t count = GetItemCount();
    if (count == 0)
        return 0;
    if (m_hiddenCount == 0)
        return std::min(row, count - 1);
    uint32_t seen = 0;
    int32_t last = -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (GetItemAt(static_cast<int32_t>(i))->hidden != 0)
            continue;
        if (seen++ == row)
            return i;
        last = static_cast<int32_t>(i);
    }
    return last >= 0 ? static_cast<uint32_t>(last) : 0;
}

void LListBox::ApplyScrollRow(bool force) {
    const double step = IsVerticalLineStepOn() ? GetVerticalLineStep() : m_itemHeight;
    const double offset = GetScrollOffset().y;
    // Part rows are cut off: an offset of 50 with a step of 20 is row 2. A step or an offset that
    // is not above 0 gives row 0, which also keeps the division away from 0.
    const double rows = step > 0.0 && offset > 0.0 ? TruncateToWhole(offset / step) : 0.0;
    // Held to the range of the target type first, since converting a larger double to it is
    // undefined.
    const uint32_t row = static_cast<uint32_t>(std::min(rows, static_cast<double>(UINT32_MAX)));
    const uint32_t top = ItemOfRow(row);
    if (top == m_topItem && !force)
        return;
    const RCPtr<LControl> keep(this);
    // Stored before the refresh, because RefreshItemsFrom starts its walk at m_topItem.
    m_topItem = top;
    RefreshItemsFrom(top);
    // A row with the keyboard focus now shows another item: the focus leaves it.
    const RCPtr<LRootWindow>& window = GetRootWindow();
    const LControl* focus = window ? window->GetFocusControl().Get() : nullptr;
    for (const RCPtr<LListBoxItem>& item : m_pool) {
        if (focus != nullptr && focus->IsWithin(*item)) {
            // Hiding the row for a moment is what takes the focus away. The copy keeps the row
            // alive meanwhile, and the loop ends right after, so a pool changed by these calls is
            // not walked any further.
            const RCPtr<LListBoxItem> held = item;
            held->SetVisible(false);
            held->SetVisible(true);
            break;
        }
    }
}

// The rows lie one below the other, so the first to reach past the bottom ends the count: rows of
// 20 and a bottom at 90 give 4. A view lower than one row gives 0, which callers have to allow
// for.
int32_t LListBox::GetFullyVisibleRowCount() {
    const double bottom = VisibleBottom();
    int32_t rows = 0;
    for (const RCPtr<LListBoxItem>& item : m_pool) {
        const RectT<double>& b = item->GetBounds();
        if (b.y + b.height > bottom)
            break;
        ++rows;
    }
    return rows;
}

// Moves the list no further than it must: an item above the view becomes the top row, one below it
// becomes the last fully visible row, and the top does not go past the start of the last page.
HRESULT LListBox::EnsureItemVisible(uint32_t index) {
    AssertUIThread();
    const uint32_t count = GetItemCount();
    if (index >= count)
        return E_INVALIDARG;
    // A hidden item's place: the nearest shown item before it, else after it.
    int32_t target = NextShownItem(static_cast<int32_t>(index), true);
    if (target < 0)
        target = NextShownItem(static_cast<int32_t>(index), false);
    if (target < 0 || m_pool.empty())
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // At least 1, so that a view lower than a row still moves by one row and "visible - 1" below
    // does not turn negative.
    const int32_t visible = std::max(1, GetFullyVisibleRowCount());
    const uint32_t rows = count - m_hiddenCount;
    const int32_t first = NextShownItem(0, false);
    // The item that starts the last page, or the first one when all fit.
    const int32_t lastTop =
        rows > static_cast<uint32_t>(visible) ? static_cast<int32_t>(ItemOfRow(rows - visible)) : first;
    // When the items end before the view does, there is none at that position, and the last shown
    // item closes the visible range instead.
    int32_t lastShown = ItemAtPoolPosition(static_cast<uint32_t>(visible - 1));
    if (lastShown < 0)
        lastShown = NextShownItem(static_cast<int32_t>(count) - 1, true);
    const auto top = static_cast<int32_t>(m_topItem);
    // Being in view is not enough: a top item past the start of the last page, as after the list
    // has grown, still has to move back, and the code below then picks lastTop.
    if (top <= target && target <= lastShown && top <= lastTop)
        return S_OK;
    // With 10 items, 4 visible rows and item 0 at the top, the last page starts at item 6. Item 5
    // becomes the last visible row with item 2 at the top; item 8 lies past 6, so the top becomes
    // 6.
    int32_t newTop = target;
    if (target > lastTop) {
        newTop = lastTop;
    } else if (target >= top) {
        // The target becomes the last visible row.
        newTop = target;
        for (int32_t above = visible - 1; above > 0 && newTop >= 0; --above)
            newTop = NextShownItem(newTop - 1, true);
        if (newTop < 0)
            newTop = first;
    }
    if (newTop == top)
        return S_OK;
    const double step = IsVerticalLineStepOn() ? GetVerticalLineStep() : m_itemHeight;
    PointT<double> offset = GetScrollOffset();
    // Counted in rows and not in items, because hidden items take no height: with item 1 hidden
    // and a step of 20, item 3 lies at 40 and not at 60.
    offset.y = static_cast<double>(GetRowOfItem(static_cast<uint32_t>(newTop))) * step;
    if (RowsWait()) {
        // Scrolling lays out every row: the offset waits with the rows.
        m_topItem = static_cast<uint32_t>(newTop);
        // Just the newest offset is kept. CatchUpRows applies it later, unless the list scrolls by
        // other means first, in which case OnScrollOffsetChanged forgets it.
        m_waitingOffset = offset.y;
        m_offsetWaits = true;
        return S_OK;
    }
    {
        // Rows passing under a still pointer must not select themselves.
        const FlagScope quiet(m_dropDownMode, false);
        SetScrollOffset(offset);
    }
    // The offset may have been there already while the rows were not.
    if (m_topItem != static_cast<uint32_t>(newTop) && m_templateDescriptor)
        ApplyScrollRow(false);
    return S_OK;
}

// --- Extent and heights --------------------------------------------------------------------

int32_t LListBox::GetContentHeight() const {
    // Worked out in 64 bits and then cut to the largest 32-bit value: 200 million rows of 20 would
    // make 4000 million, which does not fit.
    const int64_t rows = static_cast<int64_t>(GetItemCount()) - m_hiddenCount;
    return static_cast<int32_t>(std::min<int64_t>(rows * m_itemHeight, std::numeric_limits<int32_t>::max()));
}

HRESULT LListBox::UpdateContentExtent() {
    // While m_bulkLoading is set, this method, SetDropDownHeight, SetMaxItemWidth and
    // RecomputeMaxItemWidth all do nothing. The sizes stay as they were until they are called
    // again after it is cleared.
    if (m_bulkLoading)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const LLayoutDescriptor* layout =
        m_templateDescriptor ? m_templateDescriptor->GetLayout().Get() : nullptr;
    // The rows take the widest item's width unless the template's layout ties its width to
    // something else. In that case the extent gets a width of 0 and the rows keep the placement
    // they have.
    const bool widthRule =
        !m_templateDescriptor || layout == nullptr || layout->xSize.reference == SizeReference::Self;
    const double width = widthRule ? static_cast<double>(m_widestItem) : 0.0;
    const HRESULT result = SetClientExtent(width, GetContentHeight());
    if (widthRule) {
        // Every row as wide as the widest, centred in the list.
        PositionSpec position;
        position.anchor = 0.5f;
        position.reference = PositionReference::Client;
        position.relOffset = 0.5f;
        SizeSpec size;
        size.reference = SizeReference::Self;
        size.absOffset = width;
        for (const RCPtr<LListBoxItem>& item : m_pool) {
            PositionSpec currentPosition;
            SizeSpec currentSize;
            item->GetPlacement(0, currentPosition, currentSize);
            // A row already placed this way is left alone, so a call that changes nothing sets no
            // placements.
            if (!(currentPosition == position) || !(currentSize == size))
                item->SetPlacement(0, position, size);
        }
    }
    return result;
}

HRESULT LListBox::SetDropDownHeight(int32_t contentHeight) {
    if (m_bulkLoading)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const LControl* top = GetTopLevelControl();
    // The drop-down grows no higher than the top-level control: 30 rows of 20 make 600, but in a
    // control 480 high the content gets 480. The limit does not fall below one row, even with no
    // top-level control to measure.
    const double limit = std::max(TruncateToWhole(top != nullptr ? top->GetBounds().height : 0.0),
                                  static_cast<double>(m_itemHeight));
    return SetOwnSize(1, std::min(limit, static_cast<double>(contentHeight)));
}

// Makes the size on one axis (0 the width, 1 the height) absolute, dropping any relation to
// another control and keeping the position. The border is added here, so callers pass the content
// alone: 196 with a border of 4 gives 200.
HRESULT LListBox::SetOwnSize(int32_t axis, double content) {
    PositionSpec position;
    SizeSpec size;
    GetPlacement(axis, position, size);
    size.reference = SizeReference::Self;
    size.referenceName = WString();
    size.relOffset = 0.0f;
    size.absOffset = RoundHalfAwayFromZero(ListBorder(*this, axis == 1) + content);
    return SetPlacement(axis, position, size);
}

void LListBox::UpdateDropDownHeight() {
    if (m_dropDownMode)
        SetDropDownHeight(GetContentHeight());
}

void LListBox::FitHeightToRows() {
    const RCPtr<LControl> keep(this);
    const double border = TruncateToWhole(ListBorder(*this, true));
    const double row = m_itemHeight;
    // Whole rows of value (the border and at least one row).
    const auto rows = [border, row](double value) {
        // Rounds down to whole rows, but to one at least. With a border of 4 and rows of 20, 95
        // becomes 84 for four rows, and 15 becomes 24 for one.
        return border + row * std::max(1.0, TruncateToWhole((value - border) / row));
    };
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    GetSizeLimits(1, minimum, maximum);
    // A limit no larger than the border is left as it is; otherwise a limit of 0 would grow to a
    // whole row.
    if (minimum.absOffset > border)
        minimum.absOffset = rows(minimum.absOffset);
    if (maximum.absOffset > border)
        maximum.absOffset = rows(maximum.absOffset);
    if (minimum.absOffset > 0.0 || maximum.absOffset > 0.0)
        SetSizeLimits(1, minimum, maximum);
    PositionSpec position;
    SizeSpec size;
    GetPlacement(1, position, size);
    // A height without a positive absolute part is not rounded, and the placement is then not set
    // at all.
    if (size.absOffset > 0.0) {
        size.absOffset = rows(size.absOffset);
        SetPlacement(1, position, size);
    }
}

// --- Widths --------------------------------------------------------------------------------

int32_t LListBox::TemplateOverflowX() const {
    // The template decides while there is one, otherwise the first row does, and an empty pool
    // counts as clipping. Values below kOverflowClip are raised to it.
    if (m_templateDescriptor)
        return std::max(m_templateDescriptor->GetFont()->xOverflow, LFontDescriptor::kOverflowClip);
    return m_pool.empty() ? LFontDescriptor::kOverflowClip : m_pool.front()->GetTextFitX();
}

int32_t LListBox::MeasureItemWidth(uint32_t index) {
    // A width of 0 stands for "cannot be measured": no such item, no row to take the font from, or
    // further down no application or renderer. It does not affect the maximum that
    // RecomputeMaxItemWidth looks for.
    if (index >= GetItemCount() || m_pool.empty())
        return 0;
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const RCPtr<LMeasurementRenderer> renderer = app ? app->GetMeasurementRenderer() : nullptr;
    if (!renderer)
        return 0;
    const ItemRecord& record = *GetItemAt(static_cast<int32_t>(index));
    const WString text = record.data ? record.data->ToString() : WString();
    const RectT<float> extent = renderer->MeasureText(text, m_pool.front()->GetFont());
    // Adding a half before the cut rounds to the nearest whole number: a margin of 8 and a text
    // 50.6 wide make 59.
    return static_cast<int32_t>(static_cast<float>(m_itemTextMargin) + extent.width + 0.5f);
}

HRESULT LListBox::SetMaxItemWidth(int32_t width) {
    if (m_bulkLoading || width == m_widestItem)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // Stored first, because UpdateContentExtent reads the rows' width from it.
    m_widestItem = width;
    UpdateContentExtent();
    // A list as wide as its widest item, with room for its bar.
    if (TemplateOverflowX() == LFontDescriptor::kOverflowExpand)
        SetContentWidth(static_cast<int32_t>(GetScrollBarThickness().x) + m_widestItem);
    return S_OK;
}

HRESULT LListBox::RecomputeMaxItemWidth() {
    if (m_bulkLoading)
        return S_FALSE;
    // Starts from 0 and measures all the items again, so the width can also shrink. Hidden items
    // count too, and the cost grows with the number of items.
    int32_t widest = 0;
    const uint32_t count = GetItemCount();
    for (uint32_t i = 0; i < count; ++i)
        widest = std::max(widest, MeasureItemWidth(i));
    return SetMaxItemWidth(widest);
}

// Takes the width without the border, which SetOwnSize adds.
HRESULT LListBox::SetContentWidth(int32_t width) {
    return SetOwnSize(0, width);
}

} // namespace TQ
