/*
 * Keeps a choice among items, shows the chosen item's text in a field and opens a list in the
 * window room around it. The items live in m_waitingItems until the list control is made and in
 * that list afterwards, so the item operations branch on which one holds them. Choices made by
 * index, by text or by activating a row meet in SetSelectedIndex, which updates the index, the
 * field and the text box before it sends the notice. Initialize makes the handler map first,
 * because binding the list registers with it; MakeDropDown later hands the kept items and choice
 * to a list made late.
 */
#include "TQFramework/Controls/Lists/ComboBox.h"

#include "TQFramework/Application/StringItems.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/NumberText.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

// Indexed by look index, so the order here has to follow the order of the field looks. The array
// is sized by kLookCount: a surplus name fails to compile, while a lacking one would leave a null
// pointer.
constexpr const wchar_t* kComboLookNames[LComboBox::kLookCount] = {
    L"COMBO_CLOSED",       L"COMBO_CLOSED_FOCUSED",     L"COMBO_CLOSED_HOVER", L"COMBO_CLOSED_HOVER_FOCUSED",
    L"COMBO_OPEN_FOCUSED", L"COMBO_OPEN_HOVER_FOCUSED", L"COMBO_DISABLED",
};

constexpr const wchar_t* kComboItemActivated = L"NID_ITEM_ACTIVATED";
constexpr const wchar_t* kComboListVisibility = L"NID_VISIBLITY_CONDITION_CHANGE";
constexpr const wchar_t* kComboTextBoxFocus = L"NID_HAS_FOCUS_CONDITION_CHANGE";
constexpr const wchar_t* kComboTextChange = L"NID_TEXTBOX_TEXT_CHANGE";
constexpr const wchar_t* kComboInitialIndexParam = L"INITIAL_SELECTED_INDEX";

// A null key matches no shortcut, so callers need no test of their own before asking.
bool IsComboKey(const RCPtr<LKeyParam>& key, const wchar_t* shortcut) {
    return key && HotKeyMap::Matches(KeyCode::FromString(WString(shortcut)), key->GetKey());
}

// The text an item shows: its data's, empty without data.
WString ItemTextOf(const RCPtr<LTaggableObject>& data) {
    return data ? data->ToString() : WString();
}

} // namespace

LComboBox::LComboBox(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LComboBox::~LComboBox() = default;

// --- Drop-down -----------------------------------------------------------------------------

bool LComboBox::IsDropDownOpen() {
    return m_listBox && m_listBox->IsShowing(false);
}

HRESULT LComboBox::ShowDropDown(bool open) {
    // A list still to be made is closed already.
    if (!open && ListWaits())
        return S_OK;
    // Handlers run by the notice and by the list may drop the last outside reference to the combo
    // box; this one keeps it alive until the method returns. The other methods hold keep for the
    // same reason.
    const RCPtr<LControl> keep(this);
    if (open)
        MakeWaitingDropDown();
    if (!m_listBox)
        return E_FAIL;
    const RCPtr<LListBox> list = m_listBox;
    // Closing, or opening without a parent to place the list against, only sets the visibility: no
    // notice, no placement, no change of focus.
    if (!open || !GetParent()) {
        list->SetVisible(open);
        return S_OK;
    }
    // Sent before anything is measured, so a handler that fills the items here has them counted in
    // the placement and searched for the highlight.
    SendNotification(kDropDownOpeningNotification);
    // The order matters: the placement sets the height, fitting snaps it to rows, and the
    // highlight then scrolls within the final height, all before the list shows.
    PlaceListForOpening();
    list->FitHeightToRows();
    HighlightShownItem();
    list->SetVisible(true);
    // An opening by key or by a program's call normally has no button down, and then there is no
    // press to hand over.
    if (list->IsDropDownMode() && (GetConditions() & kConditionLeftPressed) != 0) {
        // The press on the combo box goes on in the list: dragging into it
        // and releasing over an item chooses that item. The list has just
        // moved: the point is taken into its coordinates where it is now.
        const PointT<double> inList = list->ConvertPointFrom(this, m_pressPoint);
        list->BeginMouseCapture(LMouseButtonParam::kLeft, RoundToInt32(inList.x), RoundToInt32(inList.y));
    }
    list->SetFocus(true);
    return S_OK;
}

// Ten rows of 20 with a frame of 4 make a content of 204. With 150 below, 300 above and no skin
// maximum, the list goes above with height 204 and maximum 0. With only 180 above it still goes
// above, as 180 exceeds 150, and both height and maximum become 180.
LComboBox::ListPlacement LComboBox::PlaceList(const ListSpace& space) {
    // The frame is part of the height: the rows then snap to all of them.
    const double content = space.itemCount * space.itemHeight + space.frame;
    const double skinMaximum = space.skinMaximum;
    // Room for less than a row still shows one: a list never opens empty or
    // with a negative height when the window is too small on both sides.
    const double row = space.itemHeight + space.frame;
    const double below = std::max(space.below, row);
    const double above = std::max(space.above, row);
    ListPlacement placement;
    // This rule looks at the skin maximum and not at the content. With a maximum of 200, 150 below
    // and 250 above, a content of only 64 still opens above, though it would fit below. When
    // neither side holds the maximum, the content decides as it does without one.
    if (space.currentMaximum != 0.0 && skinMaximum > 0.0 && (below >= skinMaximum || above >= skinMaximum))
        placement.below = below >= skinMaximum;
    else
        placement.below = below >= content || below >= above;
    const double room = placement.below ? below : above;
    if (skinMaximum > 0.0)
        placement.maximum = std::min(room, skinMaximum);
    else
        placement.maximum = content > room ? room : 0.0;
    // Bounded by the room alone, so it can exceed placement.maximum: a content of 404 in a room of
    // 300 with a skin maximum of 200 gives height 300 and maximum 200. The maximum reaches the
    // list separately, as its size limit.
    placement.height = std::min(content, room);
    return placement;
}

// Gathers the measures, lets PlaceList decide and writes the result back to the list. Axis 1 is
// the vertical one; the horizontal limits and placement are left alone. Needs m_listBox set.
void LComboBox::PlaceListForOpening() {
    LListBox& list = *m_listBox;
    ListSpace space;
    space.itemCount = list.GetItemCount();
    space.itemHeight = list.GetItemHeight();
    // What the list's height has beyond its look's inner area: bounds of 104 around an area of 100
    // give 4. The clamp keeps an area larger than the bounds from reducing the content height.
    space.frame = std::max(0.0, list.GetBounds().height - list.GetLookBounds(-1).height);
    MeasureRoom(space.above, space.below);
    // Without a descriptor or a layout skinMaximum stays 0, which PlaceList takes as no maximum.
    if (const LControlDescriptor* descriptor = list.GetDescriptor().Get();
        descriptor && descriptor->GetLayout())
        space.skinMaximum = descriptor->GetLayout()->yMaxSize.absOffset;
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    // The minimum is read only to be written back unchanged, since SetSizeLimits takes both limits
    // together. The maximum may be the one an earlier opening left, so it has to be read before it
    // is replaced below.
    list.GetSizeLimits(1, minimum, maximum);
    space.currentMaximum = maximum.absOffset;
    const ListPlacement placement = PlaceList(space);

    maximum.absOffset = placement.maximum;
    list.SetSizeLimits(1, minimum, maximum);
    PositionSpec position;
    SizeSpec size;
    // Only the size is kept from this call, for its fields other than absOffset. The position is
    // rebuilt from defaults, so nothing of an earlier opening on the other side remains in it.
    list.GetPlacement(1, position, size);
    // Below: the list's top at the combo box's bottom; above: its bottom at
    // the combo box's top.
    position = PositionSpec();
    position.reference = PositionReference::Parent;
    position.anchor = placement.below ? 0.0f : 1.0f;
    position.relOffset = placement.below ? 1.0f : 0.0f;
    size.absOffset = placement.height;
    list.SetPlacement(1, position, size);
}

// For a combo box 24 high at 100 in a window 600 high, above is 100 - 5 = 95 and below is 600 -
// 124 - 5 = 471. Either can come out negative near an edge; PlaceList raises such values to one
// row.
void LComboBox::MeasureRoom(double& above, double& below) {
    const double top = GetWindowPosition().y;
    double windowHeight = 0.0;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        // Asked of the host window afresh: the window may have been resized
        // since the last layout.
        windowHeight = window->GetWindowSize().y;
    else
        windowHeight = GetTopLevelControl()->GetBounds().height;
    above = top - kScreenMargin;
    below = windowHeight - (top + GetBounds().height) - kScreenMargin;
}

// Moves the selection of the list only and leaves m_selectedIndex as it is, so opening the list
// and closing it again with Escape does not by itself change the choice. An empty list has no item
// 0 to fall back on, hence the early return.
void LComboBox::HighlightShownItem() {
    LListBox& list = *m_listBox;
    if (list.GetItemCount() == 0)
        return;
    const int32_t match = FindFirstExactText(list, GetText());
    const uint32_t highlighted = match < 0 ? 0 : static_cast<uint32_t>(match);
    list.SetSelection(static_cast<int32_t>(highlighted), -1, true);
    list.EnsureItemVisible(highlighted);
}

// Items without data are skipped: an empty text finds an item whose data reads as empty, but not
// one that has no data, although both show as empty.
int32_t LComboBox::FindFirstExactText(LListBox& list, const WString& text) {
    const uint32_t count = list.GetItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        const RCPtr<LTaggableObject>& data = list.GetItem(i).data;
        if (data && data->ToString() == text)
            return static_cast<int32_t>(i);
    }
    return -1;
}

// --- Combo box -----------------------------------------------------------------------------

HRESULT LComboBox::SetItemCount(uint32_t count) {
    // Fails only when there is neither a list nor one still to be made; while the list waits, the
    // operation works on m_waitingItems.
    if (!m_listBox && !ListWaits())
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    if (m_listBox) {
        result = m_listBox->SetItemCount(count);
    } else {
        // Empty items at the end, as the list appends them.
        m_waitingItems.resize(count);
        result = static_cast<HRESULT>(count);
    }
    // The count is also the first invalid index: choice 5 is cleared by a count of 5 and kept by a
    // count of 6. Clearing leaves the shown text and sends no notice.
    if (m_selectedIndex >= 0 && static_cast<uint32_t>(m_selectedIndex) >= count)
        SetSelectedIndex(-1);
    // Opening an already open list runs the whole sequence again, so the opening notice goes out
    // once more and the highlight returns to the shown text.
    if (IsDropDownOpen())
        ShowDropDown(true);
    return result;
}

HRESULT LComboBox::SetItemTexts(const StringArray& texts) {
    return SetItems(MakeStringItemArray(texts));
}

HRESULT LComboBox::SetItemText(uint32_t index, const WString& text) {
    if ((!m_listBox && !ListWaits()) || index >= GetItemCount())
        return E_INVALIDARG;
    // Made before anything is changed, so a failure leaves the old item and the shown text as they
    // were.
    const RCPtr<LTaggableObject> data = LListBox::CreateItemData(text);
    if (!data)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    HRESULT result = S_OK;
    if (m_listBox)
        result = m_listBox->SetItemData(index, data);
    else
        m_waitingItems[index] = data;
    // The index stays the same and only the wording changes, so no selection notice is sent from
    // here.
    if (m_selectedIndex >= 0 && static_cast<uint32_t>(m_selectedIndex) == index) {
        // The base's text: the combo box's own SetText would choose again by
        // the text, and another item may carry the same one.
        LControl::SetText(ItemTextOf(data));
        if (const RCPtr<LTextBox> box = m_textBox)
            box->SetText(ItemTextOf(data));
    }
    return result;
}

HRESULT LComboBox::SetItems(const RCPtr<LRCPtrArray<LTaggableObject>>& items) {
    if (!items)
        return E_INVALIDARG;
    if (!m_listBox && !ListWaits())
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    if (!m_listBox) {
        // The references are copied, not the data objects: the combo box and the caller's array
        // share the objects, but later changes to the array's slots do not reach the combo box.
        m_waitingItems.assign(items->GetCount(), nullptr);
        for (uint32_t i = 0; i < items->GetCount(); ++i)
            m_waitingItems[i] = *items->GetAt(i);
        // Without an exact match this passes -1, which clears the choice and keeps the text. A
        // match at the index chosen before sends no notice, even though the item's data is new.
        SetSelectedIndex(FindWaitingItem(GetText(), true, false));
        return S_OK;
    }
    m_listBox->SetItems(items);
    // The choice follows the shown text into the new items.
    SetSelectedIndex(m_listBox->SelectItemByText(GetText(), -1, true));
    return S_OK;
}

// The common path for changing the choice. It returns the index chosen at the end, or -1 when the
// choice was cleared, refused, or there is no list to choose in.
int32_t LComboBox::SetSelectedIndex(int32_t index) {
    if (!m_listBox && !ListWaits()) {
        m_selectedIndex = -1;
        return -1;
    }
    const RCPtr<LControl> keep(this);
    const RCPtr<LListBox> list = m_listBox;
    if (index < 0) {
        m_selectedIndex = -1;
        if (list)
            list->UnselectAll();
        return -1;
    }
    // A waiting list is chosen in as the list would: any item there is.
    HRESULT chosen = E_INVALIDARG;
    // The result serves as both status and index: zero or more is the chosen item, and a negative
    // value is a refusal, which also clears the earlier choice.
    if (list)
        chosen = list->SetSelection(index, index, true);
    else if (static_cast<uint32_t>(index) < m_waitingItems.size())
        chosen = index;
    // Compared before m_selectedIndex is overwritten; afterwards the two would always agree and
    // the notice would never go out.
    const bool changed = chosen != m_selectedIndex;
    m_selectedIndex = chosen < 0 ? -1 : chosen;
    if (chosen < 0)
        return -1;
    const WString text = ItemTextOf(GetItem(static_cast<uint32_t>(chosen)));
    // The combo box's own SetText is avoided here: it searches by text and calls this method
    // again, and among items of equal text it could move the choice to the last one.
    UpdateText(text, true);
    if (const RCPtr<LTextBox> box = m_textBox)
        box->SetText(text);
    // Sent last, so a handler already finds the new index, field text and text box.
    if (changed)
        SendNotification(kSelectionChangeNotification);
    // Read again from the member because a handler of the notice may have chosen another item
    // meanwhile.
    return m_selectedIndex;
}

HRESULT LComboBox::UpdateLooks() {
    SelectLook(ComputeFieldLook());
    return S_OK;
}

HRESULT LComboBox::InsertItem(int32_t index, const RCPtr<LTaggableObject>& data) {
    if (!data)
        return E_INVALIDARG;
    if (!m_listBox && !ListWaits())
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    HRESULT position = E_INVALIDARG;
    if (m_listBox) {
        position = m_listBox->InsertItem(index, data);
    } else if (index >= 0 && static_cast<uint32_t>(index) <= m_waitingItems.size()) {
        // An index equal to the size is allowed and appends, which is how AddItem puts its item at
        // the end.
        m_waitingItems.insert(m_waitingItems.begin() + index, data);
        position = index;
    }
    if (position < 0)
        return position;
    // With item 2 chosen, an insertion at 2 pushes it to 3 and the index follows; an insertion at
    // 3 leaves it at 2. No notice goes out, as the chosen item is the same.
    if (m_selectedIndex >= position) {
        // The same item stays chosen.
        ++m_selectedIndex;
        return position;
    }
    // Applies only while nothing is chosen: a new item that merely repeats the shown text does not
    // take over an existing choice.
    if (m_selectedIndex < 0 && data->ToString() == GetText())
        SetSelectedIndex(position);
    return position;
}

HRESULT LComboBox::AddItem(const WString& text) {
    const RCPtr<LTaggableObject> data = LListBox::CreateItemData(text);
    if (!data)
        return E_INVALIDARG;
    if (!m_listBox && !ListWaits())
        return E_FAIL;
    return InsertItem(static_cast<int32_t>(GetItemCount()), data);
}

const RCPtr<LTaggableObject>& LComboBox::GetItem(uint32_t index) {
    // Gives the returned reference something to refer to when the index is out of range. A
    // reference into the items themselves can be invalidated by inserting, replacing or handing
    // them to the list, so a caller that keeps the data needs its own RCPtr.
    static const RCPtr<LTaggableObject> none;
    if (m_listBox)
        return m_listBox->GetItem(index).data;
    return index < m_waitingItems.size() ? m_waitingItems[index] : none;
}

uint32_t LComboBox::GetItemCount() const {
    return m_listBox ? m_listBox->GetItemCount() : static_cast<uint32_t>(m_waitingItems.size());
}

// Overload resolution picks this version for every non-const combo box, so even a mere look
// through one makes the list. To ask without making it, use ListWaits or a const reference.
const RCPtr<LListBox>& LComboBox::GetListBox() {
    MakeWaitingDropDown();
    return m_listBox;
}

int32_t LComboBox::FindWaitingItem(const WString& text, bool exact, bool last) const {
    const auto count = static_cast<int32_t>(m_waitingItems.size());
    for (int32_t step = 0; step < count; ++step) {
        // Walks backwards when last is set: with three items the steps 0, 1, 2 visit 2, 1, 0, so
        // the first hit is the last match.
        const int32_t i = last ? count - 1 - step : step;
        const RCPtr<LTaggableObject>& data = m_waitingItems[static_cast<size_t>(i)];
        if (data && LListBox::ItemTextsMatch(data->ToString(), text, exact))
            return i;
    }
    return -1;
}

HRESULT LComboBox::SetTextBoxReadOnly(bool readOnly) {
    if (!m_textBox)
        return E_FAIL;
    return m_textBox->SetReadOnly(readOnly);
}

HRESULT LComboBox::FitListSizeLimits() {
    // A list still to be made is fitted when it is made.
    if (ListWaits())
        return S_FALSE;
    if (!m_listBox)
        return E_FAIL;
    LListBox& list = *m_listBox;
    const LControlDescriptor* descriptor = list.GetDescriptor().Get();
    const LLayoutDescriptor* skin = descriptor ? descriptor->GetLayout().Get() : nullptr;
    // Stands in for a missing layout, so the tests below need no null check.
    const LLayoutDescriptor none;
    if (skin == nullptr)
        skin = &none;
    SizeLimitSpec minimum;
    SizeLimitSpec maximum;
    // A 0 in the skin means that the limit is not given. Only the minimum is derived here, from
    // the whole part of the field's width: 120.7 gives 120. A maximum that is not given stays as
    // the list has it.
    if (skin->xMinSize.absOffset == 0.0 || skin->xMaxSize.absOffset == 0.0) {
        list.GetSizeLimits(0, minimum, maximum);
        // At least as wide as the field it drops from.
        if (skin->xMinSize.absOffset == 0.0)
            minimum.absOffset = std::trunc(GetBounds().width);
        list.SetSizeLimits(0, minimum, maximum);
    }
    if (skin->yMinSize.absOffset == 0.0 || skin->yMaxSize.absOffset == 0.0) {
        list.GetSizeLimits(1, minimum, maximum);
        // At least one row high.
        if (skin->yMinSize.absOffset == 0.0) {
            // Cleared so that the row height alone forms the minimum, with no share of the parent
            // added to it.
            minimum.relOffset = 0.0f;
            minimum.absOffset = list.GetItemHeight();
        }
        list.SetSizeLimits(1, minimum, maximum);
    }
    // Read again because the limits may just have been changed. Without a maximum no fitting is
    // done here; ShowDropDown fits the rows on each opening anyway.
    list.GetSizeLimits(1, minimum, maximum);
    if (maximum.absOffset > 0.0)
        list.FitHeightToRows();
    return S_OK;
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LComboBox::SetText(const WString& text) {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LTextBox> box = m_textBox) {
        box->SetText(text);
        // Comes before the field's own text is updated: a match already shows its item's text
        // there, which the next test relies on.
        ChooseTypedText(text);
    }
    // When the choice above has already put exactly this text in the field, nothing changes and
    // the second search is skipped. Otherwise the choice is searched again, and finding none
    // clears it while the text stays.
    if (!UpdateText(text, true))
        return S_FALSE;
    SetSelectedIndex(m_listBox ? m_listBox->FindItemByText(text, false) : FindWaitingItem(text, false, true));
    return S_OK;
}

HRESULT LComboBox::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const RCPtr<LControl> keep(this);
    // Only the change to pressed counts; other condition changes during the same press leave the
    // stored point alone.
    if (param && param->TurnedOn(kConditionLeftPressed)) {
        // The condition's point is the press in the parent's coordinates.
        const RectT<double>& bounds = GetBounds();
        // A press at (130, 45) in the parent on a combo box at (100, 30) is kept as (30, 15).
        m_pressPoint = PointT<double>(param->point.x - bounds.x, param->point.y - bounds.y);
    }
    // The base may open the list from here, and ShowDropDown reads m_pressPoint, so the point has
    // to be stored first. The look is chosen afterwards, from the state the base leaves.
    LDropDownControl::OnConditionsChanged(param);
    return UpdateLooks();
}

WString LComboBox::GetLookIndexName(uint32_t index) {
    if (index < kLookCount)
        return WString(kComboLookNames[index]);
    return LDropDownControl::GetLookIndexName(index);
}

HRESULT LComboBox::OnKeyDown(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    // The result tells whether the key was used. In an open list only Escape is taken here;
    // choosing a row arrives through OnItemActivated instead.
    if (!IsDropDownOpen()) {
        if (IsComboKey(key, L"VKEY_DOWN") || IsComboKey(key, L"VKEY_RETURN")) {
            ShowDropDown(true);
            return S_OK;
        }
        return S_FALSE;
    }
    if (IsComboKey(key, L"VKEY_ESCAPE")) {
        ShowDropDown(false);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT LComboBox::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    if (!IsComboKey(key, L"VKEY_ESCAPE"))
        return S_FALSE;
    if (!IsDropDownOpen())
        return LDropDownControl::HandleHotKey(key);
    ShowDropDown(false);
    return S_OK;
}

HRESULT LComboBox::HandleNavigationKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> parent = GetParent();
    if (!parent)
        return LDropDownControl::HandleNavigationKey(key);
    const RCPtr<LControl> keep(this);
    // Names the combo box itself as a target of the key, so the parent moves on from the whole
    // field and not from the child that had the focus.
    key->AppendTarget(keep);
    return parent->HandleNavigationKey(key);
}

HRESULT LComboBox::Initialize() {
    if (FAILED(LDropDownControl::Initialize()))
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // A child of this name but of another type gives null and counts as having no text box. The
    // list is looked up in the same way.
    m_textBox = RCPtr<LTextBox>(dynamic_cast<LTextBox*>(FindChildByName(WString(kTextBoxName)).Get()));
    // Has to come before BindList, which uses the map without a test, and before any late making
    // of the list, which MakeDropDown refuses while there is no map.
    MakeHandlerMap();
    ClassHandlerMap& handlers = *GetClassHandlerMap();
    if (!BindList() && !ListWaits())
        return E_FAIL;
    if (LTextBox* box = m_textBox.Get()) {
        handlers.Register(&LComboBox::ForwardTextBoxNotice, box, LTextBox::kValidatingNotification);
        // Unlike its neighbours this notice is not just passed on: the typed text is turned into a
        // choice first.
        handlers.Register(&LComboBox::OnTextValidated, box, LTextBox::kValidatedNotification);
        handlers.Register(&LComboBox::ForwardTextBoxNotice, box, kComboTextChange);
        handlers.Register(&LComboBox::OnTextBoxFocus, box, kComboTextBoxFocus);
    }
    const RCPtr<LStringTable> table = GetStringTable();
    if (table && ListWaits()) {
        // The texts are read straight from the string table into data objects, so the items can be
        // counted, searched and chosen without a list control.
        const std::vector<WString> texts = LListBox::ReadItemTexts(*table, GetName());
        m_waitingItems.assign(texts.size(), nullptr);
        for (size_t i = 0; i < texts.size(); ++i)
            m_waitingItems[i] = LListBox::CreateItemData(texts[i]);
        // The initial choice is no choice of the user's: no notice.
        const int32_t initial = m_initialSelectedIndex;
        // An initial index outside the items leaves nothing chosen: with three items, 2 is taken
        // and 3 or -1 is ignored.
        if (initial >= 0 && static_cast<uint32_t>(initial) < m_waitingItems.size()) {
            LControl::SetText(ItemTextOf(m_waitingItems[static_cast<size_t>(initial)]));
            m_selectedIndex = initial;
        }
        return S_OK;
    }
    const RCPtr<LListBox> list = m_listBox;
    if (table && list) {
        // Reached when the list already exists. It loads its own rows, and the initial choice must
        // wait for them, as its range is checked against their count.
        list->LoadItemsFromStringTable(table);
        // The initial choice is no choice of the user's: no notice.
        const int32_t initial = m_initialSelectedIndex;
        if (initial >= 0 && static_cast<uint32_t>(initial) < list->GetItemCount() &&
            SUCCEEDED(list->SetSelection(initial, -1, true))) {
            LControl::SetText(ItemTextOf(list->GetItem(static_cast<uint32_t>(initial)).data));
            m_selectedIndex = initial;
        }
    }
    return S_OK;
}

HRESULT LComboBox::ApplyCreateParams() {
    const HRESULT result = LDropDownControl::ApplyCreateParams();
    // Set before the lookup so that a missing parameter chooses the first item. Initialize reads
    // the value and needs it in place by then.
    m_initialSelectedIndex = 0;
    const LControlDescriptor* descriptor = GetDescriptor().Get();
    WString value;
    if (descriptor != nullptr && descriptor->GetCreateParams() &&
        descriptor->GetCreateParams()->GetParamValue(WString(kComboInitialIndexParam), value))
        m_initialSelectedIndex = NumberText::ReadInteger(value.View());
    return result;
}

HRESULT LComboBox::OnCreated() {
    const RCPtr<LControl> keep(this);
    LDropDownControl::OnCreated();
    // Returns at once while the list waits; the fitting below then answers S_FALSE, and
    // MakeDropDown does that work later.
    ShowDropDown(false);
    UpdateLooks();
    return FitListSizeLimits();
}

HRESULT LComboBox::ReleaseReferences() {
    const HRESULT result = LDropDownControl::ReleaseReferences();
    // The map goes before the references to the two boxes whose notices it routes.
    DropHandlerMap();
    m_listBox = nullptr;
    m_textBox = nullptr;
    m_waitingItems.clear();
    return result;
}

// Once a list is bound, nothing waits any more. A list with item texts of its own is not held
// back, since the combo box keeps only items it reads or receives itself.
bool LComboBox::IsWaitingDropDown(const LControlDescriptor& sub) const {
    return !m_listBox && sub.GetName() == WString(kListBoxName) &&
           !(sub.GetStringTable() && LListBox::HasItemTexts(*sub.GetStringTable()));
}

// Needs the handler map and the child already in place, whether the child came with the control or
// was just made by MakeDropDown.
bool LComboBox::BindList() {
    m_listBox = RCPtr<LListBox>(dynamic_cast<LListBox*>(FindChildByName(WString(kListBoxName)).Get()));
    if (!m_listBox)
        return false;
    const RCPtr<LListBox> list = m_listBox;
    ClassHandlerMap& handlers = *GetClassHandlerMap();
    handlers.Register(&LComboBox::OnListVisibility, list.Get(), kComboListVisibility);
    handlers.Register(&LComboBox::OnItemActivated, list.Get(), kComboItemActivated);
    list->SetDropDownMode(true);
    // Every choice selects and scrolls the closed list: its rows follow
    // when it opens.
    list->SetRowsWaitWhileHidden(true);
    list->SetVisible(false);
    return true;
}

bool LComboBox::MakeDropDown(const RCPtr<LControlDescriptor>& descriptor) {
    // Guards against making a second list, and against binding one before there is a map to
    // register with.
    if (m_listBox || !HasHandlerMap())
        return false;
    LControlFactory::CreateWithCurrentFactory(descriptor, this);
    std::vector<RCPtr<LTaggableObject>> items;
    // Takes the items out of the waiting store, since from BindList on the counts and lookups read
    // the list instead.
    items.swap(m_waitingItems);
    if (!BindList())
        return true;
    const RCPtr<LListBox> list = m_listBox;
    if (!items.empty()) {
        const RCPtr<LRCPtrArray<LTaggableObject>> array =
            LRCPtrArray<LTaggableObject>::Create(static_cast<uint32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            *array->GetAt(static_cast<uint32_t>(i)) = items[i];
        list->SetItems(array);
    }
    // Follows the items, because the index refers to them. It goes straight to the list and not
    // through SetSelectedIndex: the field already shows this choice, and making the list is no
    // change to report.
    if (m_selectedIndex >= 0)
        list->SetSelection(m_selectedIndex, m_selectedIndex, true);
    // Has to come after binding; while the list still waits, this call would do nothing.
    FitListSizeLimits();
    return true;
}

// --- Notices -------------------------------------------------------------------------------

void LComboBox::ChooseTypedText(const WString& text) {
    // Without a match the choice is cleared but the typed text stays in the field.
    SetSelectedIndex(m_listBox ? m_listBox->SelectItemByText(text, -1, false)
                               : FindWaitingItem(text, false, false));
    // An empty text never becomes an item, even with typed texts matched.
    if (m_selectedIndex >= 0 || !m_matchTypedText || text.IsEmpty())
        return;
    const HRESULT added = AddItem(text);
    // InsertItem may already have chosen the new item, when the field showed this very text. The
    // index is then unchanged and no second notice goes out; otherwise this call makes the choice.
    if (added >= 0)
        SetSelectedIndex(added);
}

// The look depends on whether the list is open, so it is chosen again however the list came to
// show or hide.
HRESULT LComboBox::OnListVisibility(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    UpdateLooks();
    return S_OK;
}

HRESULT LComboBox::OnItemActivated(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // The activated row is taken from the caret. A caret outside the items clears the choice and
    // leaves the text.
    const int32_t caret = m_listBox ? m_listBox->GetCaret() : -1;
    const bool inside = caret >= 0 && static_cast<uint32_t>(caret) < m_listBox->GetItemCount();
    SetSelectedIndex(inside ? caret : -1);
    return S_FALSE;
}

HRESULT LComboBox::OnTextValidated(const RCPtr<LNotificationDistributor>&,
                                   const RCPtr<LNotification>& notification) {
    const RCPtr<LControl> keep(this);
    const RCPtr<LRefCountedObject> param = notification->GetParam();
    // Parameters of another type leave the choice alone, and the notice still goes on. Choosing
    // comes before sending, so listeners find the new choice already made.
    if (const auto* validation = dynamic_cast<const LTextValidationParams*>(param.Get()))
        ChooseTypedText(validation->text);
    SendNotification(LTextBox::kValidatedNotification, param);
    return S_OK;
}

HRESULT LComboBox::ForwardTextBoxNotice(const RCPtr<LNotificationDistributor>&,
                                        const RCPtr<LNotification>& notification) {
    // The name is looked up from the notice's own ID, which lets one handler serve both the
    // validating and the text change notices.
    const WString name = GetNotificationName(notification->GetID());
    SendNotification(name.GetString(), notification->GetParam());
    return S_OK;
}

bool LComboBox::ShowMenuForChildRightClick(LControl& child) {
    // The text is the larger part of the box: a right click there opens the
    // box's own menu, as one on the arrow does, in place of the text's.
    if (&child != m_textBox.Get())
        return false;
    const RCPtr<LMenuDescriptor> menu = GetContextMenu();
    // Without a menu, or when it cannot be shown, the answer is false and the click is not claimed
    // for the combo box.
    return menu && SUCCEEDED(ShowContextMenu(menu));
}

HRESULT LComboBox::OnTextBoxFocus(const RCPtr<LNotificationDistributor>&,
                                  const RCPtr<LNotification>& notification) {
    const auto* conditions = dynamic_cast<const LConditionsParam*>(notification->GetParam().Get());
    // Only gaining the focus closes the list; losing it does nothing. A list still to be made
    // stays unmade, since closing returns early.
    if (conditions && conditions->TurnedOn(kConditionHasFocus))
        ShowDropDown(false);
    return S_OK;
}

} // namespace TQ
