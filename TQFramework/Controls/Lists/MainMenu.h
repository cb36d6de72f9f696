// The menu bar the framework draws itself ("Framework.MainMenu"): a row of
// bar entries (LComboMenu), each dropping its own pop-up menu. The entries of
// its string table ("MENU_LABEL.nn" labels over the "CONTEXT_MENU" menus) are
// added at initialisation, made from the child "templateMenu" (else from the
// first entry of the descriptor), left to right. It remembers where the
// keyboard focus was before the menu took it, so that edit commands act
// there and the focus goes back there after a choice, routes its pop-ups'
// questions about entry states to its owner's updater, and sends the chosen
// entries' notifications to its root window. Owned by its parent;
// user-interface thread only.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"

#include <cstdint>

namespace TQ {

class LComboMenu;
class LMenuDescriptor;

class LMainMenu : public LControl {
public:
    static constexpr const wchar_t* kTemplateMenuName = L"templateMenu";
    static constexpr const wchar_t* kMenuLabelPrefix = L"MENU_LABEL.";
    // A label numbered beyond this is a broken string table.
    static constexpr int32_t kMaxMenuLabel = 1000;

    LMainMenu(const RCPtr<LControl>& parent, const WString& name);
    ~LMainMenu() override;

    // --- LControl ------------------------------------------------------------------
    // The control focused before the menu when it edits, else the parent's answer.
    LControl* GetEditTarget() override;
    // The focus entering the bar: the control that had it is remembered.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // A press on the bar or one of its entries (which take no focus) moves
    // the keyboard focus nowhere: an entry's menu takes it when it opens
    // and gives it back when it closes. 0.
    HRESULT OnMouseActivate(LControl* pressed) override;
    // Every entry's pop-up sends its choices to the root window (one that
    // has a receiver keeps it).
    HRESULT RegisterWindowNotifications() override;
    // Forwarded to the control of the updater the owner set: 1 without one,
    // E_FAIL when it has no control.
    HRESULT GetCommandState(LMenuDescriptor* menu, int32_t item, const WString& command,
                            LMenuDescriptor::ItemState& state) override;
    // A new skin: the added entries come back with their names, texts and menus.
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // "templateMenu" becomes the template of new entries (it is not made);
    // the first entry of the descriptor is the template without one.
    HRESULT AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) override;
    // Not focusable itself; the template taken, the fixed entries prepared,
    // the string table's menus added.
    HRESULT Initialize() override;
    HRESULT ReleaseReferences() override;

    // --- Bar entries -----------------------------------------------------------------
    // Absolute indices count every entry; relative ones only those added
    // after the descriptor's own (fixed) entries.
    uint32_t GetMenuCount() const;
    RCPtr<LComboMenu> GetMenuAt(uint32_t index) const;
    // Relative index; empty out of range.
    WString GetMenuName(uint32_t index) const;
    RCPtr<LMenuDescriptor> GetMenuDescriptor(uint32_t index) const;
    // The entry's pop-up shows a copy of menu; E_INVALIDARG out of range.
    HRESULT SetMenuDescriptor(uint32_t index, const RCPtr<LMenuDescriptor>& menu);
    // The owner's answers to the entry states; true when it was set already.
    bool SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater);
    // A new entry named name after the last one. E_INVALIDARG when a child
    // has that name, E_FAIL when no entry can be made.
    HRESULT AddMenu(const WString& name);
    // InsertMenuBefore the added entry at index (appended at the count);
    // E_INVALIDARG past the count.
    HRESULT InsertMenu(uint32_t index, const WString& name, const WString& label,
                       const RCPtr<LMenuDescriptor>& menu);
    // A new entry before the added entry named before (appended for an empty
    // name): the entries from there on move their contents one place right.
    // The new entry's relative index; E_INVALIDARG when before names no added
    // entry, AddMenu's failure (nothing moved) when name is taken.
    HRESULT InsertMenuBefore(const WString& before, const WString& name, const WString& label,
                             const RCPtr<LMenuDescriptor>& menu);

    const RCPtr<LControl>& GetFocusBeforeMenu() const { return m_focusBeforeMenu; }
    const RCPtr<LControlDescriptor>& GetTemplateDescriptor() const { return m_templateDescriptor; }
    int32_t GetFixedMenuCount() const { return m_fixedMenuCount; }
    bool HasTemplate() const { return m_hasTemplate; }
    const RCPtr<LMenuItemUpdater>& GetOwnerMenuItemUpdater() const { return m_menuItemUpdater; }

private:
    // The labels and menus of the string table, as entries.
    void AddStringTableMenus();
    // A fixed or added entry: focusable under the bar, its questions to the bar.
    void PrepareEntry(LComboMenu& entry);
    // Entry to takes from's menu, text and name (from renamed out of the way).
    void MoveEntryContents(LComboMenu& from, LComboMenu& to);

    RCPtr<LControl> m_focusBeforeMenu;
    RCPtr<LControlDescriptor> m_templateDescriptor;
    RCPtr<LMenuItemUpdater> m_menuItemUpdater;
    int32_t m_fixedMenuCount = 0;
    bool m_hasTemplate = false;
};

} // namespace TQ
