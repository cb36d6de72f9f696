// LPopupMenu: creation, the menu shown and its rows, widths and heights, key
// texts, entry states, the placement of a context menu and of sub-menus.
#include "TQFramework/Controls/Lists/PopupMenu.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Lists/MenuListBoxItem.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "TQFramework/System/StringTable.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

constexpr const wchar_t* kPopupEntryHover = L"NID_HOVER_CONDITION_CHANGE";

// The row's child "hotKeyLabel", or null.
LControl* HotKeyLabelOf(const LControl& row) {
    return row.FindChildByName(WString(LPopupMenu::kHotKeyLabelName)).Get();
}

// The first key a source binds to id; empty when none does.
KeyCode FirstKeyOf(const wchar_t* id, const LControl* control, const LGlobalHotKeyManager* window,
                   const LGlobalHotKeyManager* app) {
    // The order decides which key a menu shows: the control's own binding wins over the window's,
    // and the window's over the application's. A null control or manager is passed over, so
    // callers may hand in whatever they have.
    if (control != nullptr) {
        const KeyCode key = control->GetKeyBinding(id);
        if (!key.IsEmpty())
            return key;
    }
    for (const LGlobalHotKeyManager* manager : {window, app}) {
        if (manager == nullptr)
            continue;
        const KeyCode key = manager->GetFirstBinding(id);
        if (!key.IsEmpty())
            return key;
    }
    return KeyCode();
}

} // namespace

LPopupMenu::LPopupMenu(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LPopupMenu::~LPopupMenu() = default;

// --- Creation ------------------------------------------------------------------------------

HRESULT LPopupMenu::Initialize() {
    // The base class goes first, since everything below sets up the list it has made. Any failure
    // of it comes out as E_FAIL, whatever its own code was.
    if (FAILED(LCheckedListBox::Initialize()))
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    MakeHandlerMap();
    InitSizeLimits();
    // A pop-up takes the focus also under a bar that never does.
    SetStopsNotFocusableInheritance(true);
    TakeFocusWhateverTheSkin();
    SetDropDownMode(true);
    SetCheckBoxesDisplayOnly(true);
    // The result is dropped on purpose of the flow: a pop-up without a string table of its own
    // still initialises and waits for SetMenuDescriptor or SetMenuFromParentEntry.
    BuildFromOwnStringTable();
    return S_OK;
}

HRESULT LPopupMenu::OnCreated() {
    const RCPtr<LControl> keep(this);
    LCheckedListBox::OnCreated();
    // The pop-up shows beyond its parent's rectangle.
    SetClip(false);
    // The pop-up starts hidden and stays so until PlaceAndShow or a parent's OpenSubMenu has given
    // it a position.
    SetVisible(false);
    // Worked out a second time because the limits are taken from the current width and item
    // height, which may differ from those at initialisation.
    InitSizeLimits();
    return S_OK;
}

void LPopupMenu::TakeFocusWhateverTheSkin() {
    // A menu works through the keyboard focus: its keys reach it there, and
    // losing it closes the menu. A skin that leaves it out of the tab order
    // (a negative tab stop, as for a control the user never tabs to) must
    // not make a menu that keys never reach and nothing but a choice closes.
    SetNotFocusable(false);
}

// Fills in the limits a skin leaves at zero, one axis at a time. Across, the minimum becomes the
// present width cut to a whole number (120.7 gives 120); down, it becomes one item height with no
// relative share. The maximum is read only to be written back unchanged.
HRESULT LPopupMenu::InitSizeLimits() {
    const LControlDescriptor* descriptor = GetDescriptor().Get();
    const LLayoutDescriptor* skin = descriptor ? descriptor->GetLayout().Get() : nullptr;
    // Stands in for a missing layout, so that the loop can read limits without testing for null
    // each time. It must live as long as the loop does, because skin may point at it.
    const LLayoutDescriptor none;
    if (skin == nullptr)
        skin = &none;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const SizeLimitSpec& skinMinimum = axis == 0 ? skin->xMinSize : skin->yMinSize;
        const SizeLimitSpec& skinMaximum = axis == 0 ? skin->xMaxSize : skin->yMaxSize;
        // A skin that gives both limits on an axis has the last word there.
        if (skinMinimum.absOffset != 0.0 && skinMaximum.absOffset != 0.0)
            continue;
        SizeLimitSpec minimum;
        SizeLimitSpec maximum;
        GetSizeLimits(axis, minimum, maximum);
        if (skinMinimum.absOffset == 0.0) {
            if (axis == 0) {
                minimum.absOffset = TruncateToWhole(GetBounds().width);
            } else {
                minimum.relOffset = 0.0f;
                minimum.absOffset = GetItemHeight();
            }
        }
        SetSizeLimits(axis, minimum, maximum);
    }
    // A negative margin means "not measured yet"; the next LayoutEntries measures it again from a
    // row.
    m_entryTextMargin = -1;
    return S_OK;
}

HRESULT LPopupMenu::BuildFromOwnStringTable() {
    const RCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return S_FALSE;
    StringPairArray pairs;
    table->GetAllEntries(pairs);
    // Null makes SetMenuDescriptor answer E_INVALIDARG.
    return SetMenuDescriptor(LMenuDescriptor::CreateFromStringTable(pairs));
}

HRESULT LPopupMenu::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    const RCPtr<LControl> keep(this);
    const HRESULT result = LCheckedListBox::ApplyDescriptor(descriptor);
    // Done again after the base class has applied the descriptor, and also when that failed, so
    // that a new skin cannot take the menu out of the keyboard's reach.
    TakeFocusWhateverTheSkin();
    // The rows are laid out again only for a menu already set. The caller gets the base class's
    // result, not that of the layout.
    if (SUCCEEDED(result) && m_menu) {
        UnselectAll();
        // The rows are new: their margins are measured again.
        m_entryTextMargin = -1;
        LayoutEntries();
    }
    return result;
}

HRESULT LPopupMenu::ReleaseReferences() {
    const HRESULT result = LCheckedListBox::ReleaseReferences();
    m_menu = nullptr;
    m_openSubMenu = nullptr;
    m_openSubMenuEntry = nullptr;
    m_targetReceiver = nullptr;
    m_menuItemUpdater = nullptr;
    return result;
}

bool LPopupMenu::TakesIconsFromLook() const {
    return false;
}

// --- The menu ------------------------------------------------------------------------------

HRESULT LPopupMenu::SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu) {
    AssertUIThread();
    if (!menu)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    // The selection and the open sub-menu refer to entries of the old menu, so both go before
    // m_menu changes.
    UnselectAll();
    CloseSubMenu();
    // The pop-up works on a clone of the caller's menu. Key texts go in before the layout, because
    // MeasureEntryWidth counts them in the row width.
    m_menu = menu->Clone();
    AssignHotKeyTexts(*m_menu);
    return LayoutEntries();
}

HRESULT LPopupMenu::SetMenuFromParentEntry(uint32_t index) {
    LPopupMenu* parent = ParentPopup();
    if (parent == nullptr)
        return E_FAIL;
    const RCPtr<LMenuItemDescriptor> entry = parent->GetEntry(index);
    if (!entry)
        return E_INVALIDARG;
    const RCPtr<LControl> keep(this);
    UnselectAll();
    // An entry with sub-items is itself a menu, and here it is shared with the parent rather than
    // cloned: a state or key text set through this pop-up is set in the parent's entry too.
    m_menu = RCPtr<LMenuDescriptor>(entry.Get());
    AssignHotKeyTexts(*m_menu);
    return LayoutEntries();
}

HRESULT LPopupMenu::SetTargetReceiver(const RCPtr<LNotificationReceiver>& receiver) {
    if (!receiver)
        return E_INVALIDARG;
    // The receiver can be set once; a second call fails even with the same receiver.
    if (m_targetReceiver)
        return E_FAIL;
    m_targetReceiver = receiver;
    // Which keys apply depends on the receiver, so a menu set earlier is searched again and its
    // widths are measured anew. Entries that already have a key text keep it.
    if (m_menu) {
        const RCPtr<LControl> keep(this);
        AssignHotKeyTexts(*m_menu);
        LayoutEntries();
    }
    return S_OK;
}

// Climbs past every enclosing pop-up to the first ancestor that is not one. For a sub-menu of a
// pop-up that hangs under a button, this is the button; null when the chain of parents ends first.
LControl* LPopupMenu::GetTargetControl() const {
    LControl* control = GetParent().Get();
    while (control != nullptr && dynamic_cast<LPopupMenu*>(control) != nullptr)
        control = control->GetParent().Get();
    return control;
}

RCPtr<LNotificationReceiver> LPopupMenu::GetTargetReceiver() {
    // The first match wins: the receiver set explicitly, then this pop-up's notification target,
    // then the target of the control the menu belongs to, and last that control itself. Empty only
    // when none of these exists.
    if (m_targetReceiver)
        return m_targetReceiver;
    if (GetNotificationTarget())
        return GetNotificationTarget();
    LControl* control = GetTargetControl();
    if (control == nullptr)
        return RCPtr<LNotificationReceiver>();
    if (control->GetNotificationTarget())
        return control->GetNotificationTarget();
    return RCPtr<LNotificationReceiver>(control);
}

RCPtr<LMenuItemDescriptor> LPopupMenu::GetEntry(uint32_t index) const {
    return m_menu ? m_menu->GetItemAt(index) : RCPtr<LMenuItemDescriptor>();
}

bool LPopupMenu::IsSubMenu() const {
    return ParentPopup() != nullptr;
}

LPopupMenu* LPopupMenu::ParentPopup() const {
    return dynamic_cast<LPopupMenu*>(GetParent().Get());
}

// For a pop-up that is no sub-menu the loop ends at once and the answer is the pop-up itself, so
// it is never null.
LPopupMenu* LPopupMenu::GetRootPopup() {
    LPopupMenu* root = this;
    while (LPopupMenu* parent = root->ParentPopup())
        root = parent;
    return root;
}

RCPtr<LMenuListBoxItem> LPopupMenu::GetMenuItemControl(uint32_t poolPosition) const {
    return RCPtr<LMenuListBoxItem>(dynamic_cast<LMenuListBoxItem*>(GetItemControl(poolPosition).Get()));
}

// --- Key texts -----------------------------------------------------------------------------

HRESULT LPopupMenu::AssignHotKeyTexts(LMenuDescriptor& menu) {
    if (!GetTargetReceiver())
        return S_FALSE;
    const RCPtr<LRootWindow>& ownWindow = GetRootWindow();
    // With an explicit receiver the window is needed below to compare its posting receiver, so
    // without one no texts are assigned yet.
    if (m_targetReceiver && !ownWindow)
        return S_FALSE;
    const LControl* control = nullptr;
    const LGlobalHotKeyManager* windowKeys = nullptr;
    if (m_targetReceiver) {
        // The window's keys count when the commands go to that window.
        if (ownWindow->GetPostingReceiver().Get() == m_targetReceiver.Get())
            windowKeys = &ownWindow->GetHotKeyManager();
    } else {
        // Without an explicit receiver the commands go by way of the target control, so its own
        // bindings and those of its window count. Either may be missing; FirstKeyOf skips what is
        // null.
        control = GetTargetControl();
        if (const LRootWindow* window = control ? control->GetRootWindow().Get() : nullptr)
            windowKeys = &window->GetHotKeyManager();
    }
    // The application's keys are searched in both cases, as the last resort.
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    AssignTextsFrom(menu, control, windowKeys, app ? &app->GetHotKeyManager() : nullptr);
    return S_OK;
}

void LPopupMenu::AssignTextsFrom(LMenuDescriptor& menu, const LControl* control,
                                 const LGlobalHotKeyManager* window, const LGlobalHotKeyManager* app) {
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const RCPtr<LMenuItemDescriptor> entry = menu.GetItemAt(i);
        if (!entry)
            continue;
        // An entry that opens a sub-menu gets no key text itself; the walk goes down into it, so
        // one call covers the whole tree.
        if (entry->HasSubItems()) {
            AssignTextsFrom(*entry, control, window, app);
            continue;
        }
        // A text already there is left alone, whether it came with the menu or from an earlier
        // pass, so repeated calls only fill gaps. Without a notification id there is nothing to
        // look up.
        if (!entry->hotKeyText.IsEmpty() || entry->notificationId.IsEmpty())
            continue;
        const KeyCode key = FirstKeyOf(entry->notificationId.GetString(), control, window, app);
        if (!key.IsEmpty())
            entry->hotKeyText = KeyCode::ToDisplayString(key);
    }
}

// --- Rows, widths and heights ----------------------------------------------------------------

HRESULT LPopupMenu::CreateItemControl() {
    const uint32_t before = GetPoolSize();
    const HRESULT result = LCheckedListBox::CreateItemControl();
    // The base class can succeed without adding a row. The pool size tells the two apart, and
    // without this test the last row, already set up, would be taken for a new one.
    if (FAILED(result) || GetPoolSize() == before)
        return result;
    if (const RCPtr<LListBoxItem> row = GetItemControl(GetPoolSize() - 1)) {
        // The checked list's initialisation makes rows before this level's
        // own initialisation runs.
        MakeHandlerMap();
        // One route for every row's hover, the rows made later too.
        RegisterChildHandler(&LPopupMenu::OnEntryHoverChange, kPopupEntryHover);
        // A press on the key text is a press on the entry.
        if (LControl* label = HotKeyLabelOf(*row))
            label->SetPassThrough(true);
    }
    return result;
}

HRESULT LPopupMenu::RefreshItemControl(uint32_t index, int32_t& poolPosition) {
    const HRESULT result = LCheckedListBox::RefreshItemControl(index, poolPosition);
    // A negative position means that no row shows this item at present, so there is nothing to
    // dress.
    if (FAILED(result) || poolPosition < 0)
        return result;
    const RCPtr<LMenuListBoxItem> row = GetMenuItemControl(static_cast<uint32_t>(poolPosition));
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    if (!row || !entry)
        return result;
    // Set even when the text is empty, because a row is used for different entries in turn and
    // would otherwise keep the key of the previous one.
    if (LControl* label = HotKeyLabelOf(*row))
        label->SetText(entry->hotKeyText);
    // The entry's own flags may have changed under the same record.
    row->UpdateAppearance();
    // A separator has no check to show.
    if (entry->separator) {
        if (const RCPtr<LButton> box = row->GetCheckBox())
            box->SetVisible(false);
    }
    const bool hovered = (row->GetConditions() & kConditionHover) != 0;
    // An unchecked entry has the "off" look whether hovered or not; the hover look applies to
    // checked entries alone.
    row->SelectCheckBoxLook(!entry->checked ? kCheckLookOff : hovered ? kCheckLookOnHover : kCheckLookOn);
    return result;
}

// Blanks the pool rows that no entry uses. LayoutEntries passes the entry count: with 3 entries
// and a pool of 5 rows, positions 3 and 4 lose their key text and are disabled.
void LPopupMenu::ClearRowsFrom(uint32_t poolPosition) {
    for (uint32_t position = poolPosition; position < GetPoolSize(); ++position) {
        const RCPtr<LListBoxItem> row = GetItemControl(position);
        if (!row)
            continue;
        if (LControl* label = HotKeyLabelOf(*row))
            label->SetText(WString());
        row->SetEnabled(false);
        row->SetLookWeight(0, 1.0f, true);
    }
}

// Brings the list in line with m_menu: item count, text margin, one record per entry, then content
// width, rows and height. The order matters, since widths need the margin and the height needs the
// separator count. Without a menu or a row to measure by, it answers S_FALSE.
HRESULT LPopupMenu::LayoutEntries() {
    AssertUIThread();
    if (!m_menu)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // Holds the menu for the whole pass, so that count and entries come from the same one even if
    // a call below replaces m_menu.
    const RCPtr<LMenuDescriptor> menu = m_menu;
    const uint32_t count = menu->GetItemCount();
    SetItemCount(count);
    // One row serves as the measure for all of them: margins, separator height and fonts are read
    // from the last row in the pool.
    const RCPtr<LListBoxItem> last = GetPoolSize() > 0 ? GetItemControl(GetPoolSize() - 1) : nullptr;
    if (!last)
        return S_FALSE;
    // The margin is the part of a row the label cannot use, measured once and kept until it is
    // reset to -1. In a row 200 wide, a check box from 4 to 20 gives 20 on the left and a key
    // label ending at 194 gives 6 on the right: 26 plus kEntryTextGap.
    if (m_entryTextMargin < 0) {
        const RectT<double>& row = last->GetBounds();
        int32_t left = 0;
        if (const RCPtr<LButton> box = RCPtr<LButton>(dynamic_cast<LButton*>(
                last->FindChildByName(WString(LCheckedListBoxItem::kCheckBoxName)).Get())))
            left = static_cast<int32_t>(TruncateToWhole(box->GetBounds().x + box->GetBounds().width));
        int32_t right = 0;
        if (const LControl* label = HotKeyLabelOf(*last))
            right = static_cast<int32_t>(
                TruncateToWhole(row.width - (label->GetBounds().x + label->GetBounds().width)));
        m_entryTextMargin = left + right + kEntryTextGap;
        // Where the row's look keeps its text further in (a key label
        // beside it, say), the label needs that room as well, or it is cut.
        const RCPtr<LLookTextDescriptor> text = last->GetEffectiveTextDescriptor();
        if (text) {
            const LLookTextDescriptor::Placement& place = text->GetPlacement();
            // Only for text that spans the row from edge to edge do the absolute offsets alone
            // tell the room it loses. The right one counts from the right edge, so 24 and -40 make
            // 64. The larger of the two margins is kept.
            if (place.leftRelative == 0.0f && place.rightRelative == 1.0f)
                m_entryTextMargin = std::max(m_entryTextMargin, place.leftAbsolute - place.rightAbsolute);
        }
        // The rows stand inside the pop-up, narrower by its padding and the
        // frame round them: the width that makes a label fit its row needs
        // that room too, or the widest label is cut by it (a shown bar is
        // reserved on its own).
        const double bar = IsScrollBarShown(1) ? GetScrollBarThickness().x : 0.0;
        // A pop-up 220 wide with no bar shown and rows 200 wide adds 20. The bar is taken out here
        // because the content width below adds its thickness anyway; otherwise it would count
        // twice.
        const double inset = GetBounds().width - bar - row.width;
        if (inset > 0.0)
            m_entryTextMargin += ClampToInt32(std::ceil(inset));
    }
    m_separatorHeight = last->MeasureSeparatorHeight();
    // Counted afresh on every pass; GetContentHeight reads this count together with the separator
    // height.
    m_separatorCount = 0;
    int32_t widest = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const RCPtr<LMenuItemDescriptor> entry = menu->GetItemAt(i);
        if (!entry)
            continue;
        SetItemRecord(i, RCPtr<LTaggableObject>(entry.Get()), 0.0, entry->HasSubItems() ? 1 : 0,
                      entry->separator ? 1 : 0);
        // The list keeps a check state of its own, which has to follow the entry's.
        SetItemChecked(i, entry->checked);
        if (entry->separator)
            ++m_separatorCount;
        int32_t position = -1;
        RefreshItemControl(i, position);
        widest = std::max(widest, MeasureEntryWidth(i));
    }
    // Room for the scroll bar is always included, shown or not, so that the widest label still
    // fits when the bar appears.
    SetContentWidth(static_cast<int32_t>(GetScrollBarThickness().x) + widest);
    RefreshItemsFrom(0);
    ClearRowsFrom(count);
    UpdateContentExtent();
    // Comes after the loop, because the height is only right once all separators have been
    // counted.
    SetDropDownHeight(GetContentHeight());
    return S_OK;
}

// The width an entry needs: label and key text, each in its own font, rounded, plus the margin.
// With 80.4 and 30.3 and a margin of 46 this is 111 + 46 = 157. Without an entry, a row or a
// renderer it is 0, which leaves the widest unchanged.
int32_t LPopupMenu::MeasureEntryWidth(uint32_t index) {
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    if (!entry || GetPoolSize() == 0)
        return 0;
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const RCPtr<LMeasurementRenderer> renderer = app ? app->GetMeasurementRenderer() : nullptr;
    if (!renderer)
        return 0;
    const RCPtr<LListBoxItem> row = GetItemControl(GetPoolSize() - 1);
    double width = renderer->MeasureText(entry->label, row->GetFont()).width;
    if (const LControl* label = HotKeyLabelOf(*row); label != nullptr && !entry->hotKeyText.IsEmpty())
        width += renderer->MeasureText(entry->hotKeyText, label->GetFont()).width;
    // A margin still marked as unmeasured (-1) counts as 0 here.
    return ClampToInt32(RoundHalfAwayFromZero(width)) + std::max(m_entryTextMargin, 0);
}

int32_t LPopupMenu::GetContentHeight() const {
    // Separators have their own height. Six entries, two of them separators, with items 20 high
    // and separators 7 make 4 * 20 + 2 * 7 = 94. The sum is done in 64 bits and then limited to
    // what the return type holds.
    const int64_t plain = static_cast<int64_t>(GetItemCount()) - m_separatorCount;
    const int64_t height =
        plain * GetItemHeight() + static_cast<int64_t>(m_separatorCount) * m_separatorHeight;
    return static_cast<int32_t>(std::clamp<int64_t>(height, 0, INT32_MAX));
}

bool LPopupMenu::IsItemSelectable(uint32_t index) {
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    return entry && entry->enabled && !entry->separator;
}

// Refused because GetEntry takes the list index as the menu index; rows swapped in the list alone
// would no longer match their entries.
HRESULT LPopupMenu::SwapItems(int32_t, int32_t) {
    return E_NOTIMPL;
}

// --- Entry states --------------------------------------------------------------------------

HRESULT LPopupMenu::UpdateEntryStates() {
    // The updater is looked up on first use and then kept. A sub-menu normally has it already,
    // handed over by OpenSubMenu.
    if (!m_menuItemUpdater) {
        if (LControl* control = GetTargetControl())
            m_menuItemUpdater = control->GetMenuItemUpdater();
    }
    if (!m_menuItemUpdater || !m_menu)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const RCPtr<LMenuDescriptor> menu = m_menu;
    UnselectAll();
    // Runs from the last entry to the first. The index is unsigned, so it is tested before it is
    // decremented: an empty menu makes no turn, and the loop ends after entry 0.
    for (uint32_t i = menu->GetItemCount(); i-- > 0;) {
        const RCPtr<LMenuItemDescriptor> entry = menu->GetItemAt(i);
        if (!entry || entry->HasSubItems() || entry->separator)
            continue;
        LMenuDescriptor::ItemState state;
        // The state is loaded from the menu before the control is asked, so the control needs to
        // touch only what it wants changed.
        menu->GetItem(static_cast<int32_t>(i), state);
        if (const RCPtr<LControl> control = m_menuItemUpdater->GetControl())
            control->GetCommandState(menu.Get(), static_cast<int32_t>(i), entry->notificationId, state);
        ApplyEntryState(i, state);
    }
    return S_OK;
}

HRESULT LPopupMenu::ApplyEntryState(uint32_t index, const LMenuDescriptor::ItemState& state) {
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    if (!entry || index >= GetItemCount())
        return E_INVALIDARG;
    // Nothing to do when all three values agree, which spares the layout and the redraw on routine
    // updates.
    if (entry->enabled == state.enabled && entry->checked == state.checked && entry->label == state.label)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // Compared before ApplyState, which makes the two labels equal.
    const bool relabelled = entry->label != state.label;
    LMenuDescriptor::ItemState applied = state;
    if (entry->separator) {
        // A separator takes no flags.
        applied.enabled = entry->enabled;
        applied.checked = entry->checked;
    }
    entry->ApplyState(applied);
    SetItemChecked(index, entry->checked);
    // A new label can change the widest row and so the whole menu's size; changed flags need only
    // this one row refreshed.
    if (relabelled)
        LayoutEntries();
    int32_t position = -1;
    RefreshItemControl(index, position);
    return S_OK;
}

// --- Placement -----------------------------------------------------------------------------

PointT<double> LPopupMenu::ZeroPlacementOrigin() {
    // Without relative offsets, docked against the parent's scrolling: the
    // absolute offsets then move the pop-up by as much in the window.
    PlaceOnAxis(0, 0.0);
    PlaceOnAxis(1, 0.0);
    // Callers subtract this point from the window position they want. With an origin of 40, a
    // target of 300 needs an offset of 260.
    return GetWindowPosition();
}

void LPopupMenu::PlaceOnAxis(int32_t axis, double offset) {
    PositionSpec position;
    SizeSpec size;
    GetPlacement(axis, position, size);
    // Skips a placement that would change nothing. The size is read along with the position only
    // to be handed back as it was.
    if (position.relOffset == 0.0f && position.absOffset == offset && position.docked)
        return;
    position.relOffset = 0.0f;
    position.absOffset = offset;
    position.docked = true;
    SetPlacement(axis, position, size);
}

HRESULT LPopupMenu::PlaceAndShow() {
    AssertUIThread();
    const RCPtr<LControl> keep(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    // Without a window or a parent there is nothing to place against, and the pop-up is shown
    // where it stands.
    if (window && GetParent()) {
        const PointT<int32_t> mouse = window->GetCursorPos();
        const PointT<int32_t> root = window->GetWindowSize();
        const PointT<double> origin = ZeroPlacementOrigin();
        const double sizes[2] = {RoundHalfAwayFromZero(GetBounds().width),
                                 RoundHalfAwayFromZero(GetBounds().height)};
        const double pointer[2] = {static_cast<double>(mouse.x), static_cast<double>(mouse.y)};
        const double limits[2] = {static_cast<double>(root.x), static_cast<double>(root.y)};
        const double origins[2] = {origin.x, origin.y};
        for (int32_t axis = 0; axis < 2; ++axis) {
            double at = pointer[axis];
            // Pushes the pop-up back inside the window. At pointer 750, with a width of 120 in a
            // window of 800, it goes to 680. One wider than the window would end up below 0 and is
            // set to 0, so its left or top edge stays in view.
            if (at + sizes[axis] > limits[axis])
                at = limits[axis] - sizes[axis];
            if (at < 0.0)
                at = 0.0;
            PlaceOnAxis(axis, at - origins[axis]);
        }
    }
    SetVisible(true);
    // Showing the pop-up may already have given it the focus, hence the test.
    if (!HasFocus())
        SetFocus(true);
    return S_OK;
}

HRESULT LPopupMenu::OpenSubMenu(uint32_t index) {
    AssertUIThread();
    const RCPtr<LMenuItemDescriptor> entry = GetEntry(index);
    if (!entry || !entry->HasSubItems())
        return E_INVALIDARG;
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (factory == nullptr || !GetDescriptor())
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    // One sub-menu is open at a time. Pending removals are carried out as well before another
    // child of the same name is made.
    CloseSubMenu();
    ProcessDeferredRemovals();
    // A skin may describe the sub-menus; else they are pop-ups like this one.
    RCPtr<LControlDescriptor> descriptor = GetDescriptor()->FindSubControl(WString(kSubMenuName));
    if (!descriptor)
        descriptor = GetDescriptor();
    // Made hidden: shown, it would take the focus from this pop-up before
    // it is placed. The move of the focus between the two keeps this one open.
    const RCPtr<LLayoutDescriptor> layout = GetLayout()->Copy();
    // Changed in a copy, so that this pop-up's own layout stays visible.
    layout->visible = false;
    m_keepOpenOnce = true;
    const RCPtr<LControl> control = factory->CreateControl(
        LControlFactory::CreateDescriptorFromTemplate(descriptor, layout, WString(kSubMenuName)), this);
    const RCPtr<LPopupMenu> sub(dynamic_cast<LPopupMenu*>(control.Get()));
    // The skin may yield a control of another class or under another parent. One that did become a
    // child here is closed again before the call fails.
    if (!sub || sub->GetParent().Get() != this) {
        if (control && control->GetParent().Get() == this)
            control->Close();
        return E_FAIL;
    }
    m_openSubMenu = sub;
    m_keepOpenOnce = true;
    m_openSubMenuEntry = RCPtr<LMenuDescriptor>(entry.Get());
    // Set before the menu, because the key texts depend on the receiver. Written straight to the
    // member, since it may be null, which SetTargetReceiver refuses; the sub-menu then finds its
    // receiver through its parents.
    sub->m_targetReceiver = m_targetReceiver;
    sub->m_closesItself = m_closesItself;
    // The entries must be laid out before the sub-menu's width and height are read below.
    sub->SetMenuFromParentEntry(index);
    // Beside the entry's row, on the left where the right has no room (and
    // back on the right where the left has none either); pushed up into the
    // window. Coordinates count from this pop-up's content origin.
    const RectT<double> look = GetLookBounds(-1);
    const PointT<double> content = GetWindowPosition() + PointT<double>(look.x, look.y);
    RectT<double> row(0.0, 0.0, 0.0, 0.0);
    if (const RCPtr<LListBoxItem> shown =
            GetItemControl(static_cast<uint32_t>(GetControlIndexOfItem(index)))) {
        const PointT<double> rowAt = shown->GetWindowPosition() - content;
        row = RectT<double>(rowAt.x, rowAt.y, shown->GetBounds().width, shown->GetBounds().height);
    }
    const PointT<long> at = PointT<double>::Round(content);
    const RCPtr<LRootWindow>& window = GetRootWindow();
    const LControl* top = GetTopLevelControl();
    // Without a window, the top-level control's size sets the limits.
    const PointT<int32_t> root =
        window ? window->GetWindowSize()
               : PointT<int32_t>(ClampToInt32(top->GetBounds().width), ClampToInt32(top->GetBounds().height));
    const double width = RoundHalfAwayFromZero(sub->GetBounds().width);
    const double height = RoundHalfAwayFromZero(sub->GetBounds().height);
    double x = TruncateToWhole(row.x + row.width);
    // With the content at 600, a row ending at 150 and a width of 120 in a window of 800, the
    // right side would reach 870, so x becomes -120 and the sub-menu starts at 480. With the
    // content at 100 in a window of 300, the left side would start at -20, so x returns to 150.
    if (static_cast<double>(at.x) + x + width > root.x) {
        x = -width;
        if (static_cast<double>(at.x) + x < 0.0)
            x = TruncateToWhole(row.x + row.width);
    }
    double y = TruncateToWhole(row.y);
    // With the content at 500, the row at 80 and a height of 150 in a window of 600, y becomes -50
    // and the sub-menu ends at the window's lower edge. If that puts its top above the window, it
    // starts level with this pop-up's content instead.
    if (static_cast<double>(at.y) + y + height > root.y)
        y = static_cast<double>(root.y) - static_cast<double>(at.y) - height;
    if (static_cast<double>(at.y) + y < 0.0)
        y = 0.0;
    // x and y count from this pop-up's content, while PlaceOnAxis takes offsets from the
    // sub-menu's own zero position. Content at 600, x of 150 and an origin of 590 give an offset
    // of 160.
    const PointT<double> origin = sub->ZeroPlacementOrigin();
    sub->PlaceOnAxis(0, static_cast<double>(at.x) + x - origin.x);
    sub->PlaceOnAxis(1, static_cast<double>(at.y) + y - origin.y);
    sub->m_menuItemUpdater = m_menuItemUpdater;
    // Shown last, once both offsets are set, so that it does not appear at its zero position
    // first.
    sub->SetVisible(true);
    return S_OK;
}

} // namespace TQ
