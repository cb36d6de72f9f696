// A menu on screen ("Framework.PopupMenu"): a checked list in drop-down mode
// that shows a menu descriptor, one row ("Framework.MenuItem") per entry,
// with the entry's check mark, its key text at the right and its own height
// for separators. It works on its own copy of the menu (a sub-menu on its
// parent's entry itself). Resting on an entry with a sub-menu opens that
// sub-menu beside it as a child pop-up; keys move, open, close and choose;
// the chosen entry's notification goes synchronously to the target
// receiver. As a context menu (made by the control base under the clicked
// control) it places itself at the pointer and removes itself once done; in
// the menu bar its bar entry shows and hides it. Owned by its parent;
// user-interface thread only. The menu, the rows and the placement are in
// PopupMenu.cpp, the hover, the keys, the mouse, activation and closing in
// PopupMenuInput.cpp.
#pragma once

#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/ControlBase/Input/MenuDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Notification/NotificationReceiver.h"

#include <cstdint>

namespace TQ {

class LGlobalHotKeyManager;
class LMenuListBoxItem;

class LPopupMenu : public WithHandlerMap<LPopupMenu, LCheckedListBox>, public IPopupMenu {
public:
    // The child a sub-menu is made as.
    static constexpr const wchar_t* kSubMenuName = L"submenu";
    // A row's child showing the entry's key text.
    static constexpr const wchar_t* kHotKeyLabelName = L"hotKeyLabel";
    // The pointer rests on an entry longer than this before its sub-menu opens.
    static constexpr uint32_t kHoverDelayMs = 250;
    // The check box's looks: off, a checked entry, a checked entry hovered.
    static constexpr uint32_t kCheckLookOff = 0;
    static constexpr uint32_t kCheckLookOn = 7;
    static constexpr uint32_t kCheckLookOnHover = 8;
    // Added to the row's own margins when an entry is measured.
    static constexpr int32_t kEntryTextGap = 20;

    LPopupMenu(const RCPtr<LControl>& parent, const WString& name);
    ~LPopupMenu() override;

    // --- Pop-up menu -----------------------------------------------------------------
    // Shows a copy of menu, with key texts, laid out. E_INVALIDARG for null.
    HRESULT SetMenuDescriptor(const RCPtr<LMenuDescriptor>& menu) override;
    // A context menu at the pointer, pushed left and up into the window (never
    // past its left or top edge), shown and focused.
    HRESULT PlaceAndShow() override;
    // A context menu is dismissed; a bar entry's menu is closed by its
    // entry, and the focus goes back to where it was before the menu; a
    // press on that entry is left to it (false).
    bool CloseForPressOutside(const LControl& pressed) override;
    // Where chosen entries' notifications go; E_INVALIDARG for null, E_FAIL
    // when one is set already (it is never replaced).
    HRESULT SetTargetReceiver(const RCPtr<LNotificationReceiver>& receiver);
    // The receiver set, else the notification target the pop-up was given,
    // else the nearest ancestor that is no pop-up (its notification target
    // when it has one).
    RCPtr<LNotificationReceiver> GetTargetReceiver();
    // The nearest ancestor that is no pop-up.
    LControl* GetTargetControl() const;
    const RCPtr<LMenuDescriptor>& GetMenuDescriptor() const { return m_menu; }
    // The entry at index of the menu shown, or null.
    RCPtr<LMenuItemDescriptor> GetEntry(uint32_t index) const;
    // The questions about entry states go to this updater's control.
    void SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater) { m_menuItemUpdater = updater; }
    const RCPtr<LMenuItemUpdater>& GetEntryStateUpdater() const { return m_menuItemUpdater; }
    // Off: the pop-up leaves its showing and hiding to its owner (a bar entry).
    void SetClosesItself(bool closes) { m_closesItself = closes; }
    bool ClosesItself() const { return m_closesItself; }
    bool IsDismissed() const { return m_dismissed; }
    bool IsSubMenu() const;
    // The outermost pop-up of the chain.
    LPopupMenu* GetRootPopup();
    const RCPtr<LPopupMenu>& GetOpenSubMenu() const { return m_openSubMenu; }
    const RCPtr<LMenuDescriptor>& GetOpenSubMenuEntry() const { return m_openSubMenuEntry; }
    RCPtr<LMenuListBoxItem> GetMenuItemControl(uint32_t poolPosition) const;
    int32_t GetSeparatorHeight() const { return m_separatorHeight; }
    int32_t GetSeparatorCount() const { return m_separatorCount; }
    int32_t GetEntryTextMargin() const { return m_entryTextMargin; }
    bool IsHoverTimerRunning() const { return m_hoverTimerRunning; }

    // One row per entry, each showing its entry; the width of the widest.
    // 1 without a row.
    HRESULT LayoutEntries();
    // The entry's label and key text in the rows' fonts plus the margins; 0
    // without a menu or past the entries.
    virtual int32_t MeasureEntryWidth(uint32_t index);
    // Empty key texts of menu's entries (sub-menus too) from the first key
    // bound to their notification: the target control's own keys, the
    // window's, the application's.
    HRESULT AssignHotKeyTexts(LMenuDescriptor& menu);
    // Asks the updater's control for the state of each plain entry, last first.
    HRESULT UpdateEntryStates();
    // E_INVALIDARG past the entries, 1 when the state is the entry's, else the
    // entry takes it (a fixed entry keeps its flags, a sub-menu entry its
    // check) and its row shows it.
    HRESULT ApplyEntryState(uint32_t index, const LMenuDescriptor::ItemState& state);
    // The entry's sub-menu in a child pop-up beside its row: E_INVALIDARG for
    // an entry without entries.
    HRESULT OpenSubMenu(uint32_t index);
    // The parent pop-up's entry at index becomes this pop-up's menu.
    HRESULT SetMenuFromParentEntry(uint32_t index);
    HRESULT CloseSubMenu();
    // Closes the whole chain: the root pop-up leaves its parent at the next
    // idle step.
    HRESULT Dismiss();
    // The entry's notification to the target receiver (the bar's pop-ups
    // first give the focus back to where it was before the menu).
    HRESULT ActivateEntry(const LMenuItemDescriptor& entry);
    HRESULT InitSizeLimits();
    // The pop-up's own string table as a menu; 1 without a table.
    HRESULT BuildFromOwnStringTable();

    // --- LControl ------------------------------------------------------------------
    // Focus coming back to a pop-up that has it closes the chain, unless the
    // focus only moved between the pop-up and its sub-menu.
    HRESULT SetFocus(bool forward) override;
    // Losing the focus closes a root pop-up that closes itself; showing asks
    // the entry states; hiding closes the sub-menu.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // Nothing: a click into the pop-up leaves the focus where it is.
    HRESULT OnMouseActivate(LControl* pressed) override;
    // Held outside the pop-up, the press goes on in the bar entry or the
    // pop-up of the chain under the pointer.
    HRESULT OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) override;
    // Left, Right and Escape; then the list's keys.
    HRESULT OnKeyDown(const RCPtr<LKeyParam>& key) override;
    // The hover delay: past it the sub-menu of the current entry opens (any
    // other closes).
    HRESULT OnIdle() override;
    HRESULT Initialize() override;
    HRESULT OnCreated() override;
    HRESULT ReleaseReferences() override;

    // --- List box --------------------------------------------------------------------
    // The hover delay follows the current entry.
    void OnSelectionChanged() override;
    // An entry with a sub-menu opens it (false: nothing closes, nothing is
    // reported); any other is activated.
    bool CanActivate() override;
    HRESULT CreateItemControl() override;
    // The row's key text, enabled state and check look.
    HRESULT RefreshItemControl(uint32_t index, int32_t& poolPosition) override;
    // Separators count with their own height.
    int32_t GetContentHeight() const override;
    // Enabled entries that are no separators.
    bool IsItemSelectable(uint32_t index) override;
    // E_NOTIMPL: the entries stay in menu order.
    HRESULT SwapItems(int32_t a, int32_t b) override;
    bool TakesIconsFromLook() const override;

private:
    // Focusable, whatever the skin's tab stop says.
    void TakeFocusWhateverTheSkin();
    // Key texts of menu's entries from the three sources.
    static void AssignTextsFrom(LMenuDescriptor& menu, const LControl* control,
                                const LGlobalHotKeyManager* window, const LGlobalHotKeyManager* app);
    // Axis 0 or 1 placed at absolute offset from the parent's client origin,
    // relative offset 0, docked.
    void PlaceOnAxis(int32_t axis, double offset);
    // Both axes at offset 0: where the pop-up's (0, 0) then stands in the window.
    PointT<double> ZeroPlacementOrigin();
    // Rows past the entries show nothing.
    void ClearRowsFrom(uint32_t poolPosition);
    // The first entry that can be chosen is selected, alone.
    void SelectFirstEntry();
    void StartHoverTimer();
    void StopHoverTimer();
    // Whether the pointer is over the row showing the entry.
    bool PointerInsideEntry(uint32_t index);
    // The parent re-selects the entry whose sub-menu this is.
    void SyncParentSelection();
    // One of this pop-up's open sub-menus, or one of its pop-up ancestors.
    bool IsInPopupChain(const LPopupMenu* other) const;
    // The pop-up's parent as a pop-up, or null.
    LPopupMenu* ParentPopup() const;

    // Help texts of the entry under the pointer.
    HRESULT OnEntryHoverChange(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);

    RCPtr<LMenuDescriptor> m_menu;
    RCPtr<LPopupMenu> m_openSubMenu;
    RCPtr<LMenuDescriptor> m_openSubMenuEntry;
    RCPtr<LNotificationReceiver> m_targetReceiver;
    RCPtr<LMenuItemUpdater> m_menuItemUpdater;
    bool m_hoverTimerRunning = false;
    uint32_t m_hoverStart = 0;
    bool m_keepOpenOnce = false;
    bool m_closesItself = true;
    bool m_dismissed = false;
    int32_t m_separatorHeight = 0;
    int32_t m_separatorCount = 0;
    // -1 until measured from a row.
    int32_t m_entryTextMargin = -1;
};

} // namespace TQ
