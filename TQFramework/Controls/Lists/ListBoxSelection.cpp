// LListBox: the selection (single, or multiple with Shift and Ctrl), the
// notices it sends, activation, the keys, presses on the item controls, and
// the list as a drop-down list, where hovering selects and a release
// activates.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Scrollbar.h"
#include "TQFramework/Controls/Lists/DropDownListOwner.h"
#include "TQFramework/Controls/Lists/ItemConditionsParam.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace TQ {

namespace {

// What each key of the list's key table does.
enum class ListKey { Up, Down, ExtendUp, ExtendDown, Horizontal, HomeEnd, Page, Activate };
// One row of the key table: a shortcut in the text form KeyCode::FromString reads, and the action
// OnKeyDown takes when a pressed key matches it.
struct ListKeyRow {
    const wchar_t* shortcut;
    ListKey action;
};
// The position of a row matters: ListKeyCodes parses the rows in this order, and OnKeyDown uses
// the index of the matching code to find the action here. Left and Right share one action, as do
// Home and End, because the scroll bar receives the key itself and can tell them apart.
constexpr ListKeyRow kListKeys[] = {
    {L"VKEY_UP", ListKey::Up},
    {L"VKEY_DOWN", ListKey::Down},
    {L"Shift+VKEY_UP", ListKey::ExtendUp},
    {L"Shift+VKEY_DOWN", ListKey::ExtendDown},
    {L"VKEY_LEFT", ListKey::Horizontal},
    {L"VKEY_RIGHT", ListKey::Horizontal},
    {L"VKEY_HOME", ListKey::HomeEnd},
    {L"VKEY_END", ListKey::HomeEnd},
    {L"VKEY_PAGEUP", ListKey::Page},
    {L"VKEY_PAGEDN", ListKey::Page},
    {L"VKEY_RETURN", ListKey::Activate},
};

// The key codes of kListKeys, read once.
const std::array<KeyCode, std::size(kListKeys)>& ListKeyCodes() {
    // A function-local static, so the shortcuts are parsed on the first key press and not at
    // program start or once per key.
    static const auto codes = [] {
        std::array<KeyCode, std::size(kListKeys)> read;
        for (size_t i = 0; i < read.size(); ++i)
            read[i] = KeyCode::FromString(WString(kListKeys[i].shortcut));
        return read;
    }();
    return codes;
}

// The key handed to a scroll bar, which moves by it when it shows.
void OfferToBar(const RCPtr<LScrollbar>& bar, const RCPtr<LKeyParam>& key) {
    // The local copy holds a reference to the bar while it handles the key, and a list without
    // this bar skips the call.
    if (const RCPtr<LScrollbar> held = bar)
        held->OnKey(key);
}

} // namespace

// --- Selection -----------------------------------------------------------------------------

HRESULT LListBox::SetSelection(int32_t anchor, int32_t caret, bool exclusive) {
    // Selects the items between anchor and caret, both included and in either order; exclusive
    // also clears everything outside them. An anchor outside the items fails before anything
    // changes. Success returns the anchor index itself as the HRESULT, which is never negative, so
    // test it with SUCCEEDED and not against S_OK.
    AssertUIThread();
    const auto count = static_cast<int32_t>(GetItemCount());
    if (anchor < 0 || anchor >= count)
        return E_INVALIDARG;
    // A caret outside the items is the anchor: the keys move on from there.
    if (caret < 0 || caret >= count)
        caret = anchor;
    // Handlers of the notification sent further down may release the list; this reference keeps it
    // alive until the method returns.
    const RCPtr<LControl> keep(this);
    // A single item that already has the wanted state needs no notification. With exclusive it
    // must also be the only one selected: if items 3 and 7 are selected, an exclusive call for 3
    // goes on, so that 7 is cleared.
    if (anchor == caret && IsItemSelected(static_cast<uint32_t>(anchor)) &&
        (!exclusive || m_selectedCount == 1)) {
        m_anchor = anchor;
        m_caret = caret;
        EnsureItemVisible(static_cast<uint32_t>(anchor));
        return anchor;
    }
    m_anchor = anchor;
    m_caret = caret;
    const int32_t low = std::min(anchor, caret);
    const int32_t high = std::max(anchor, caret);
    bool changed = false;
    if (exclusive) {
        // SelectOnly sets the whole range and clears the rest in one pass, and the list scrolls to
        // the caret before the handlers hear of the change.
        changed = SelectOnly(low, high);
        EnsureItemVisible(static_cast<uint32_t>(caret));
        if (changed)
            NotifySelectionChanged();
        return anchor;
    }
    // Adding the range: the caret walks from the anchor to its place.
    const int32_t step = caret >= anchor ? 1 : -1;
    // The loop stops short of the caret, which is handled after it. With anchor 5 and caret 2 it
    // visits 5, 4 and 3, and item 2 follows below. Items outside the range keep their state.
    for (int32_t i = anchor; i != caret; i += step) {
        m_caret = i;
        if (!IsItemSelected(static_cast<uint32_t>(i))) {
            SetItemSelection(static_cast<uint32_t>(i), 1.0);
            changed = true;
        }
    }
    m_caret = caret;
    if (!IsItemSelected(static_cast<uint32_t>(caret))) {
        SetItemSelection(static_cast<uint32_t>(caret), 1.0);
        changed = true;
    }
    EnsureItemVisible(static_cast<uint32_t>(caret));
    if (changed)
        NotifySelectionChanged();
    return anchor;
}

// Clears one item and moves the caret and anchor off it if they stood there. Returns S_FALSE,
// without a notification, when the index is out of range or the item is not selected.
HRESULT LListBox::UnselectItem(uint32_t index) {
    AssertUIThread();
    const uint32_t count = GetItemCount();
    if (index >= count || !IsItemSelected(index))
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    SetItemSelection(index, 0.0);
    const auto i = static_cast<int32_t>(index);
    // Looks at the item after the cleared one first, then at the one before it; -1 means neither
    // is selected.
    const auto selectedNeighbour = [this, i, count]() {
        if (static_cast<uint32_t>(i + 1) < count && IsItemSelected(static_cast<uint32_t>(i + 1)))
            return i + 1;
        if (i > 0 && IsItemSelected(static_cast<uint32_t>(i - 1)))
            return i - 1;
        return -1;
    };
    // SetItemSelection has already lowered the count, so zero here means that the last selected
    // item is gone.
    if (m_selectedCount == 0) {
        m_anchor = m_caret = -1;
    } else if (m_caret == i) {
        // Read before m_caret changes, because the anchor moves along only if both stood on the
        // cleared item. With 3, 4 and 5 selected and both on 4, both go to 5; had the anchor been
        // on 3, it would stay there.
        const bool anchorWasCaret = m_anchor == m_caret;
        const int32_t next = selectedNeighbour();
        if (next >= 0) {
            m_caret = next;
            if (anchorWasCaret)
                m_anchor = next;
        } else if (m_anchor >= 0 && static_cast<uint32_t>(m_anchor) < count && m_anchor != i) {
            // No neighbour is selected, so the caret falls back to the anchor, provided that is a
            // valid item other than the cleared one.
            m_caret = m_anchor;
        } else {
            // As a last resort the caret and anchor take the selected item with the highest index.
            const std::vector<uint32_t>& selected = GetSelectedIndices();
            if (selected.empty()) {
                m_anchor = m_caret = -1;
                m_selectedCount = 0;
            } else {
                m_anchor = m_caret = static_cast<int32_t>(selected.back());
            }
        }
    } else if (m_anchor == i) {
        // The caret stays where it is. The anchor can become -1 here, and then a click with Shift
        // alone selects nothing until a new anchor is set.
        m_anchor = selectedNeighbour();
    }
    NotifySelectionChanged();
    return S_OK;
}

void LListBox::UnselectAll() {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    // Remembered before the clearing, since SelectOnly brings the count to zero; handlers are told
    // only if something had been selected.
    const bool any = m_selectedCount > 0;
    // A range whose high end lies below its low end is empty, so every selected item falls outside
    // it and is cleared.
    if (any)
        SelectOnly(0, -1);
    m_anchor = m_caret = -1;
    if (any)
        NotifySelectionChanged();
}

// The single place in this code that writes an item's selection value; it keeps the count, the
// bounds and the visible row in step. It sends no notification, so callers send one when their
// whole change is done. An index past the end is ignored and still gives S_OK.
HRESULT LListBox::SetItemSelection(uint32_t index, double value) {
    AssertUIThread();
    if (index >= GetItemCount())
        return S_OK;
    ItemRecord& record = *GetItemAt(static_cast<int32_t>(index));
    // The count compares the old value with the new one, so this must run before the record is
    // overwritten.
    CountSelection(record.selection, value);
    record.selection = value;
    // The bounds only grow here. Clearing an item leaves them wider than needed, which costs
    // SelectOnly a longer walk but never makes it miss a selected item.
    if (value >= 0.5)
        WidenSelectionBounds(static_cast<int32_t>(index), static_cast<int32_t>(index));
    int32_t position = -1;
    RefreshItemControl(index, position);
    return S_OK;
}

// Selection is a double, and 0.5 or more counts as selected. Only crossing that limit changes the
// count: 1.0 to 0.0 takes one off, while 0.2 to 0.4 changes nothing.
void LListBox::CountSelection(double before, double after) {
    const bool wasSelected = before >= 0.5;
    const bool selected = after >= 0.5;
    if (wasSelected != selected)
        m_selectedCount += selected ? 1 : -1;
}

void LListBox::WidenSelectionBounds(int32_t low, int32_t high) {
    if (high < low)
        return;
    // Bounds with high below low mean that nothing is recorded yet. They are replaced, not merged,
    // since their numbers name no items: merging 0..-1 with 5..5 would give 0..5.
    if (m_selectedHigh < m_selectedLow) {
        m_selectedLow = low;
        m_selectedHigh = high;
        return;
    }
    m_selectedLow = std::min(m_selectedLow, low);
    m_selectedHigh = std::max(m_selectedHigh, high);
}

// Makes low..high the exact selection and returns whether any item changed. It relies on every
// selected item lying within m_selectedLow..m_selectedHigh, so it can pass over the rest of a long
// list. It neither notifies nor touches the anchor and caret.
bool LListBox::SelectOnly(int32_t low, int32_t high) {
    const auto last = static_cast<int32_t>(GetItemCount()) - 1;
    // The spans to visit: the bounds, where anything selected lies, and the
    // range; one span when they meet.
    struct Span {
        int32_t from;
        int32_t to;
    };
    // Both spans are cut to the items that exist. In an empty list last is -1, so both come out
    // empty and are dropped below.
    Span spans[2] = {{std::max(m_selectedLow, 0), std::min(m_selectedHigh, last)},
                     {std::max(low, 0), std::min(high, last)}};
    size_t used = 0;
    // Packs the non-empty spans to the front. The write goes to the entry being read or to an
    // earlier one, so no unread span is lost.
    for (const Span& span : spans) {
        if (span.to >= span.from)
            spans[used++] = span;
    }
    if (used == 2) {
        if (spans[0].from > spans[1].from)
            std::swap(spans[0], spans[1]);
        // Spans that overlap or touch become one, so no item is visited twice. Bounds 2..4 with
        // range 4..6 become 2..6; bounds 2..4 with range 10..12 stay apart, and items 5 to 9 are
        // never looked at.
        if (spans[1].from <= spans[0].to + 1) {
            spans[0].to = std::max(spans[0].to, spans[1].to);
            used = 1;
        }
    }
    bool changed = false;
    // The last item first, as a walk over the whole list would go.
    for (size_t k = used; k-- > 0;) {
        for (int32_t i = spans[k].to; i >= spans[k].from; --i) {
            const bool selected = IsItemSelected(static_cast<uint32_t>(i));
            const bool inside = i >= low && i <= high;
            // Only items whose state differs are written, which spares the others a refresh and
            // makes the result tell of real changes.
            if (selected != inside) {
                SetItemSelection(static_cast<uint32_t>(i), inside ? 1.0 : 0.0);
                changed = true;
            }
        }
    }
    // SetItemSelection has only widened the bounds during the walk; now they shrink to the exact
    // range, or to 0..-1 for an empty one.
    m_selectedLow = high >= low ? low : 0;
    m_selectedHigh = high >= low ? high : -1;
    return changed;
}

bool LListBox::IsItemSelected(uint32_t index) {
    return index < GetItemCount() && GetItemAt(static_cast<int32_t>(index))->selection >= 0.5;
}

double LListBox::GetItemSelection(uint32_t index) {
    return index < GetItemCount() ? GetItemAt(static_cast<int32_t>(index))->selection : 0.0;
}

// Walks the whole list and returns the indices in ascending order. The result is a reference to a
// member that each call refills, so copy it if it must survive another call.
const std::vector<uint32_t>& LListBox::GetSelectedIndices() {
    m_selectedIndices.clear();
    const uint32_t count = GetItemCount();
    for (uint32_t i = 0; i < count; ++i) {
        if (GetItemAt(static_cast<int32_t>(i))->selection >= 0.5)
            m_selectedIndices.push_back(i);
    }
    return m_selectedIndices;
}

// Does nothing for an index outside the items or one that cannot be selected, and does not change
// the selection itself. A false from CanActivate stops both the closing and the notification.
void LListBox::ActivateItem(uint32_t index) {
    if (index >= GetItemCount() || !IsItemSelectable(index))
        return;
    const RCPtr<LControl> keep(this);
    const bool allowed = CanActivate();
    // The drop-down list is hidden before the notification goes out, so handlers find it already
    // closed.
    if (m_dropDownMode && allowed)
        SetVisible(false);
    if (GetParent() && allowed)
        SendNotification(kItemActivatedNotification);
}

// The common end of each selection change. OnSelectionChanged runs first and in both modes; the
// notification follows only when the list is not a drop-down list.
void LListBox::NotifySelectionChanged() {
    const RCPtr<LControl> keep(this);
    OnSelectionChanged();
    // A drop-down list's owner answers the activation instead.
    if (!m_dropDownMode)
        SendNotification(kSelectionChangeNotification);
}

void LListBox::OnSelectionChanged() {}

bool LListBox::CanActivate() {
    return true;
}

bool LListBox::IsItemSelectable(uint32_t) {
    return true;
}

// --- Keys ----------------------------------------------------------------------------------

int32_t LListBox::FindSelectable(int32_t from, bool backwards) {
    const auto count = static_cast<int32_t>(GetItemCount());
    for (int32_t i = from; i >= 0 && i < count; i += backwards ? -1 : 1) {
        // A hidden item has no row to move to.
        if (GetItemAt(i)->hidden == 0 && IsItemSelectable(static_cast<uint32_t>(i)))
            return i;
    }
    return -1;
}

HRESULT LListBox::MoveCaret(bool backwards, bool extend) {
    // At the first item, or with no caret, there is nothing above to move to. Moving down without
    // a caret does work: -1 + 1 starts the search at item 0.
    if (backwards && m_caret <= 0)
        return S_OK;
    const int32_t found = FindSelectable(backwards ? m_caret - 1 : m_caret + 1, backwards);
    if (found < 0)
        return S_OK;
    // Extending adds the range from the anchor to the found item and clears nothing. Otherwise the
    // found item becomes the only selection, and the caret of -1 makes SetSelection put the caret
    // on it too.
    if (extend && m_multipleSelection)
        SetSelection(m_anchor, found, false);
    else
        SetSelection(found, -1, true);
    return S_OK;
}

// A key found in the table returns S_OK or MoveCaret's result, even when nothing moved, and
// S_FALSE tells the caller that the key is not one of the list's.
HRESULT LListBox::OnKeyDown(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const auto& codes = ListKeyCodes();
    for (size_t i = 0; i < codes.size(); ++i) {
        if (!HotKeyMap::Matches(codes[i], key->GetKey()))
            continue;
        const RCPtr<LControl> keep(this);
        switch (kListKeys[i].action) {
        case ListKey::Up:
        case ListKey::ExtendUp:
            return MoveCaret(true, kListKeys[i].action == ListKey::ExtendUp);
        case ListKey::Down:
        case ListKey::ExtendDown:
            return MoveCaret(false, kListKeys[i].action == ListKey::ExtendDown);
        case ListKey::Horizontal:
            OfferToBar(GetHorizontalBar(), key);
            return S_OK;
        case ListKey::HomeEnd:
            // Both only scroll: the caret and the selection stay.
            OfferToBar(GetHorizontalBar(), key);
            OfferToBar(GetVerticalBar(), key);
            return S_OK;
        case ListKey::Page:
            OfferToBar(GetVerticalBar(), key);
            return S_OK;
        case ListKey::Activate:
            // Without a caret, Return is still taken as handled. The check also keeps -1 from
            // turning into a huge unsigned index.
            if (m_caret >= 0)
                ActivateItem(static_cast<uint32_t>(m_caret));
            return S_OK;
        }
    }
    return S_FALSE;
}

// --- The mouse on the item controls --------------------------------------------------------

RCPtr<LMouseButtonParam> LListBox::ToListCoordinates(const LControl& item,
                                                     const LMouseButtonParam& event) const {
    // Events from an item control carry a position relative to that control. The copy made here
    // differs only in its position, converted to the list and rounded to whole units.
    const PointT<double> inList = ConvertPointFrom(&item, PointT<double>(event.x, event.y));
    RCPtr<LMouseButtonParam> param;
    LMouseButtonParam::Create(
        param, event.button, PointT<int32_t>(RoundToInt32(inList.x), RoundToInt32(inList.y)), event.modifiers,
        event.isDoubleClick != 0, event.buttonsDown, event.pointerIndex);
    return param;
}

// With single selection the press selects at once. With multiple selection only a press on an
// unselected item acts here; one on a selected item is left to OnItemMouseUp.
HRESULT LListBox::OnItemMouseDown(const RCPtr<LNotificationDistributor>& sender,
                                  const RCPtr<LNotification>& notification) {
    const RCPtr<LListBoxItem> item = PoolRowOf(sender);
    auto* event = notification ? dynamic_cast<LMouseButtonParam*>(notification->GetParam().Get()) : nullptr;
    // In a drop-down list the hover has selected already.
    if (!item || event == nullptr || m_dropDownMode)
        return S_OK;
    const RCPtr<LControl> keep(this);
    const RCPtr<LMouseButtonParam> inList = ToListCoordinates(*item, *event);
    if (event->button == LMouseButtonParam::kLeft) {
        if (!m_multipleSelection) {
            HandleItemClick(RCPtr<LControl>(item.Get()), inList);
        } else if (item->GetValue() < 0.5) {
            // A selected item waits for the release: its group may be dragged.
            const int32_t pressed = GetItemIndexOfControl(item.Get());
            // The index was read before this call because selecting can scroll the list, after
            // which the same control may show another item.
            HandleItemClick(RCPtr<LControl>(item.Get()), inList);
            // Tells the release that this press has done its work. Without it, a Ctrl press on
            // unselected item 4 would select it and the release would clear it again.
            m_pressedItem = pressed;
        }
    } else if (event->button == LMouseButtonParam::kRight) {
        HandleItemRightClick(RCPtr<LControl>(item.Get()), inList);
    }
    return S_OK;
}

HRESULT LListBox::OnItemMouseUp(const RCPtr<LNotificationDistributor>& sender,
                                const RCPtr<LNotification>& notification) {
    const RCPtr<LListBoxItem> item = PoolRowOf(sender);
    auto* event = notification ? dynamic_cast<LMouseButtonParam*>(notification->GetParam().Get()) : nullptr;
    // Only a left release in a multiple selection has work to do; in the other cases the press or
    // the hover has already selected.
    if (!item || event == nullptr || m_dropDownMode || !m_multipleSelection ||
        event->button != LMouseButtonParam::kLeft)
        return S_OK;
    const RCPtr<LControl> keep(this);
    const int32_t released = GetItemIndexOfControl(item.Get());
    // A press on a selected item left m_pressedItem alone, so its click is carried out now: with
    // Ctrl the item is cleared, without modifiers it becomes the only one selected.
    if (released >= 0 && IsItemSelected(static_cast<uint32_t>(released)) && released != m_pressedItem)
        HandleItemClick(RCPtr<LControl>(item.Get()), ToListCoordinates(*item, *event));
    m_pressedItem = -1;
    return S_OK;
}

// Expects the position in list coordinates, as ToListCoordinates gives it. Selects according to
// the mode, then reports a double click, so that its handlers see the new selection.
void LListBox::HandleItemClick(const RCPtr<LControl>& control, const RCPtr<LMouseButtonParam>& param) {
    if (!control || !param)
        return;
    const RCPtr<LControl> keep(this);
    // Taken before the selection can scroll the list, so it is the spot inside the row that was
    // really pressed. FollowWithPress uses the same spot on the item's new row.
    const PointT<double> inControl = control->ConvertPointFrom(this, PointT<double>(param->x, param->y));
    const int32_t d = GetItemIndexOfControl(control.Get());
    if (d < 0)
        return;
    if (!m_multipleSelection) {
        SetSelection(d, d, true);
        // The selection scrolled the list: the press moves with its item.
        FollowWithPress(*control, d, param->button, inControl);
    } else if (m_selectionMode == kExtendedSelection) {
        ClickInMultipleSelection(*control, d, param->modifiers);
    } else {
        // In the other multiple mode each click is treated as one with Ctrl held, so it toggles
        // its item and the real modifiers do not count.
        ClickInMultipleSelection(*control, d, KeyCode::kModControl);
    }
    if (param->isDoubleClick != 0)
        SendNotification(kItemDoubleClickedNotification);
}

void LListBox::ClickInMultipleSelection(const LControl& control, int32_t d, uint32_t modifiers) {
    const bool shift = (modifiers & KeyCode::kModShift) != 0;
    const bool ctrl = (modifiers & KeyCode::kModControl) != 0;
    // Shift alone selects exactly the range from the anchor, which stays put: with anchor 2, a
    // click on 6 selects 2..6 and a further one on 4 selects 2..4. Shift with Ctrl adds the
    // clicked item alone and makes it the new anchor.
    if (shift) {
        m_caret = d;
        if (ctrl) {
            m_anchor = d;
            SetSelection(d, d, false);
        } else {
            // Without an anchor (-1) nothing is selected.
            SetSelection(m_anchor, d, true);
        }
    } else if (ctrl) {
        // Ctrl toggles, judging by the value the clicked control shows.
        if (control.GetValue() >= 0.5)
            UnselectItem(static_cast<uint32_t>(d));
        else
            SetSelection(d, d, false);
    } else {
        SetSelection(d, d, true);
    }
}

// Leaves the selection as it is and sends the item's index with the notification, wrapped in a
// holder because the parameter must be a reference-counted object. The second press of a double
// click sends nothing.
void LListBox::HandleItemRightClick(const RCPtr<LControl>& control, const RCPtr<LMouseButtonParam>& param) {
    const int32_t d = control && param ? GetItemIndexOfControl(control.Get()) : -1;
    if (d < 0)
        return;
    const RCPtr<LControl> keep(this);
    if (param->isDoubleClick == 0)
        SendNotification(kItemRightClickNotification,
                         RCPtr<LRefCountedObject>(LHolder<int>::Create(d).Get()));
    FollowWithPress(*control, d, param->button,
                    control->ConvertPointFrom(this, PointT<double>(param->x, param->y)));
}

// After scrolling, an item may be shown by a different pool control than the one pressed. This
// hands the mouse capture, the pointer and the hover to the item's present control; point is
// relative to the row, so it holds for either one.
void LListBox::FollowWithPress(const LControl& pressed, int32_t item, int32_t button,
                               const PointT<double>& point) {
    const int32_t position = GetControlIndexOfItem(static_cast<uint32_t>(item));
    // Nothing to do if no control shows the item now, or if the pressed control still does.
    if (position < 0 || m_pool[static_cast<size_t>(position)].Get() == &pressed)
        return;
    // An own reference, so the row stays alive even if the calls below change the pool.
    const RCPtr<LListBoxItem> target = m_pool[static_cast<size_t>(position)];
    target->BeginMouseCapture(button, RoundToInt32(point.x), RoundToInt32(point.y));
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!window)
        return;
    // The pointer follows onto the row; where the display refuses, only the
    // capture and the hover move.
    if (IWindowOSServices* services = window->GetWindowServices()) {
        const PointT<double> inWindow = target->GetWindowPosition() + point;
        PointT<int32_t> screen;
        services->ClientToScreen(screen, PointT<int32_t>(RoundToInt32(inWindow.x), RoundToInt32(inWindow.y)));
        if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
            app->SetCursorPos(screen.x, screen.y);
    }
    window->SetHoverControl(RCPtr<LControl>(target.Get()));
}

// --- Item conditions -----------------------------------------------------------------------

HRESULT LListBox::OnItemHoverCondition(const RCPtr<LNotificationDistributor>& sender,
                                       const RCPtr<LNotification>& notification) {
    return ForwardItemConditions(sender, notification, kItemHoverNotification, true);
}

HRESULT LListBox::OnItemLeftDragCondition(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>& notification) {
    // The last argument is false, so a drag condition is passed on but never selects.
    return ForwardItemConditions(sender, notification, kItemLeftDragNotification, false);
}

// Turns a change in a row control's conditions into a notification of the list that also carries
// the item index. For hover in drop-down mode it selects the item first, so handlers already see
// it selected.
HRESULT LListBox::ForwardItemConditions(const RCPtr<LNotificationDistributor>& sender,
                                        const RCPtr<LNotification>& notification, const wchar_t* name,
                                        bool hover) {
    const RCPtr<LListBoxItem> item = PoolRowOf(sender);
    auto* conditions =
        notification ? dynamic_cast<LConditionsParam*>(notification->GetParam().Get()) : nullptr;
    // Rows past the last item are disabled and report nothing.
    if (!item || conditions == nullptr || !item->IsEnabled(true))
        return S_OK;
    const RCPtr<LControl> keep(this);
    // The control's record of its conditions changes as it shows the selection.
    const uint32_t previous = conditions->previous;
    const uint32_t current = conditions->current;
    const PointT<double> point = conditions->point;
    const int32_t index = GetItemIndexOfControl(item.Get());
    // True only at the moment the hover begins. Later changes with the hover still on do not
    // select the item again.
    const bool hoverOn = (current & kConditionHover) != 0 && (previous & kConditionHover) == 0;
    if (hover && m_dropDownMode && hoverOn && index >= 0 && IsItemSelectable(static_cast<uint32_t>(index)))
        SetSelection(index, -1, true);
    const RCPtr<LItemConditionsParam> param = LItemConditionsParam::Create(
        previous, current, point, index, static_cast<int32_t>(item->GetActiveLookIndex()),
        (item->GetConditions() & kConditionMouseOver) != 0);
    SendNotification(name, RCPtr<LRefCountedObject>(param.Get()));
    return S_OK;
}

// --- The list's own mouse input (drop-down mode) -------------------------------------------

HRESULT LListBox::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) {
    const HRESULT result = LScrollView::OnMouseMove(param);
    // Only a drag with the left button held and the mouse captured by the list goes further; plain
    // hovering is handled through the item conditions.
    if (!m_dropDownMode || !param || !HasCapture() ||
        (GetConditions() & (kConditionLeftPressed | kConditionLeftDragging)) == 0)
        return result;
    const RCPtr<LControl> keep(this);
    // The pressed pointer carries the selection with it.
    const int32_t index = GetItemIndexAtPoint(PointT<double>(param->x, param->y));
    // Off the items the selection is dropped, whereas over an item that cannot be selected the
    // previous selection stays.
    if (index < 0)
        UnselectAll();
    else if (IsItemSelectable(static_cast<uint32_t>(index)))
        SetSelection(index, -1, true);
    return result;
}

// The release ends a drop-down choice: over an item it activates that item, and elsewhere it may
// close the list. ActivateItem ignores an item that cannot be selected, so releasing there leaves
// the list open.
HRESULT LListBox::OnLeftButtonUp(const RCPtr<LMouseButtonParam>& param) {
    const HRESULT result = LScrollView::OnLeftButtonUp(param);
    if (!m_dropDownMode || !param)
        return result;
    const RCPtr<LControl> keep(this);
    const int32_t index = GetItemIndexAtPoint(PointT<double>(param->x, param->y));
    if (index >= 0) {
        ActivateItem(static_cast<uint32_t>(index));
        return result;
    }
    // Released beside the list and outside its combo parent: the list closes
    // unchosen. A release over the parent leaves it open.
    const RCPtr<LControl> parent = GetParent();
    if (parent && dynamic_cast<IDropDownListOwner*>(parent.Get()) != nullptr) {
        // The point is converted to the parent's own coordinates, so only the width and height of
        // its bounds matter. The far edges count as outside: with a width of 100, x = 99 is inside
        // and x = 100 closes the list.
        const PointT<double> at = parent->ConvertPointFrom(this, PointT<double>(param->x, param->y));
        const RectT<double>& b = parent->GetBounds();
        if (!(at.x >= 0.0 && at.x < b.width && at.y >= 0.0 && at.y < b.height))
            SetVisible(false);
    }
    return result;
}

} // namespace TQ
