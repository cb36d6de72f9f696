// One entry of the framework's menu bar ("Framework.ComboMenu"): a drop-down
// control showing its label that drops its child pop-up menu ("popupMenu")
// below itself, pushed left only as far as the top-level control's right
// edge needs. A press on the entry runs on into the menu (press, drag and
// release chooses), a choice closes the menu, and while a menu of the bar is
// open the pointer reaching another entry opens that entry's menu instead.
// Without a pop-up child it stays closed. Owned by the bar; user-interface
// thread only.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Lists/DropDownControl.h"
#include "TQFramework/Controls/Lists/DropDownListOwner.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LMenuDescriptor;
class LMenuItemUpdater;
class LPopupMenu;

class LComboMenu : public WithHandlerMap<LComboMenu, LDropDownControl>, public IDropDownListOwner {
public:
    // The entry's looks, by index (not the drop-down field's seven).
    enum EntryLook : uint32_t {
        kEntryLookClosed = 0,
        kEntryLookHover = 1,
        kEntryLookOpen = 2,
        kEntryLookDisabled = 3,
    };
    static constexpr uint32_t kEntryLookCount = 4;
    static constexpr const wchar_t* kPopupMenuName = L"popupMenu";

    LComboMenu(const RCPtr<LControl>& parent, const WString& name);
    ~LComboMenu() override;

    // --- Drop-down ---------------------------------------------------------------------
    // The pop-up shows with an area.
    bool IsDropDownOpen() override;
    // Opening places the pop-up from the offset its skin gave it, pushed left
    // to end at the top-level control's right edge where it would stick out
    // (not past its left edge), shows and focuses it and, while the left
    // button is down on the entry, hands it the press. Closing a menu that
    // has the keyboard focus gives the focus back to where it was before the
    // menu first. E_FAIL without a pop-up.
    HRESULT ShowDropDown(bool open) override;

    // --- LControl ------------------------------------------------------------------
    // The look; the pointer reaching this entry while another of the bar is
    // open opens this one instead; a new left press keeps its point; then
    // the drop-down base's toggle.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // Binds the pop-up, follows its visibility and its choices, and leaves
    // its showing and hiding to the entry. E_FAIL only when the base fails.
    HRESULT Initialize() override;
    // Records the offset the pop-up's skin gives it.
    HRESULT OnCreated() override;
    // A left press on the entry while its menu is open closes the menu (an
    // entry that takes no focus of its own never closes it through the
    // drop-down's focus handling); then the drop-down base's.
    HRESULT OnLeftButtonDown(const RCPtr<LMouseButtonParam>& param) override;
    HRESULT ReleaseReferences() override;
    // The focus went outside the entry and its menu: the menu closes once
    // the focus has left it, so that hiding it moves the focus nowhere.
    bool ReleaseFocus() override;

    // --- Combo menu --------------------------------------------------------------------
    // The child the entry binds: "popupMenu" (required: without it the
    // entry opens nothing).
    static const BindingTable& GetBindingTable();
    const RCPtr<LPopupMenu>& GetPopupMenu() const { return m_popupMenu; }
    // The menu the pop-up shows, or null.
    RCPtr<LMenuDescriptor> GetMenuDescriptor() const;
    // The pop-up asks this updater's control about its entries' states.
    HRESULT SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater);
    // The look of the state (open, hovered, disabled).
    uint32_t ComputeLookIndex();
    double GetPopupOffset() const { return m_popupOffset; }
    // Where the last left press on the entry happened, in the pop-up's
    // coordinates.
    const PointT<double>& GetPressPoint() const { return m_pressPoint; }

private:
    HRESULT OnPopupVisibility(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    HRESULT OnPopupItemActivated(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);
    // The open entry among the parent's entries (last first), or null.
    LComboMenu* FindOpenSibling() const;
    // Hands the focus back to the control that had it before the bar's menu.
    void GiveFocusBack();

    RCPtr<LPopupMenu> m_popupMenu;
    double m_popupOffset = 0.0;
    PointT<double> m_pressPoint;
    // The same press in the entry's own coordinates.
    PointT<double> m_pressInEntry;
};

} // namespace TQ
