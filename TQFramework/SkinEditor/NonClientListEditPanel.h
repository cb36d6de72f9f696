// The skin editor's panel of a look's non-client list ("Framework.
// NonClientListPanel", laid out as "nonClientListEditPanel" in the editor
// skin): the list's name ("<No NonClientList defined>" first), its docked
// parts one at a time ("Docked Part 1" ...), each part's docking (the edges
// it keeps a distance to, the four distances, an optional width and height)
// and its visual part (a hosted part panel, "panelEditNonClientList/
// panelPart"), adding and removing docked parts, and, where the host allows
// it, whether the look overrides its list at all. The look editor hosts it
// as "panelNonClientList".
//
// It never changes a list or a docked part: an edit makes the docked part
// and the list of the values shown through the registries, shows the list
// ("*..." for an unnamed one) and sends "NID_VALUE_CHANGE"; adding and
// removing a docked part notify the same way. A named list changes only by
// renaming it ("Rename NonClientList..." in the name box's context menu).
// Values are kept in the docking record even while their toggle is off.
// SetNonClientList shows a list without a notice. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LButton;
class LComboBox;
class LNumericUpDown;
class LPartEditPanel;

class LNonClientListEditPanel : public WithHandlerMap<LNonClientListEditPanel, LPanel> {
public:
    // The children it binds, all required: a missing one fails Initialize.
    enum Child : size_t {
        kHeader,
        kNameRow,
        kOverrideToggle,
        kNameCombo,
        kExpandToggle,
        kSelectionSection,
        kEditSection,
        kAddButton,
        kPartChooser,
        kCountLabel,
        kRemoveButton,
        kDockingPanel,
        kPartPanel,
        kBottomToggle,
        kHeightToggle,
        kLeftToggle,
        kRightToggle,
        kTopToggle,
        kWidthToggle,
        kBottomField,
        kHeightField,
        kLeftField,
        kRightField,
        kTopField,
        kWidthField,
        kTopCaption,
        kLeftCaption,
        kBottomCaption,
        kRightCaption,
        kChildCount,
    };
    // The count label's "LABEL", a format of one "%d".
    enum Text : size_t { kCountText };
    static const BindingTable& GetBindingTable();

    static constexpr const wchar_t* kNoListItem = L"<No NonClientList defined>";
    // The chooser's items, numbered from 1.
    static constexpr const wchar_t* kDockedPartItem = L"Docked Part %d";
    // What the count label shows when its text takes no single "%d".
    static constexpr const wchar_t* kCountFallback = L"%d docked parts";
    static constexpr const wchar_t* kRenameLabel = L"Rename NonClientList...";
    static constexpr const wchar_t* kKindLabel = L"NonClientList";
    // Distances -kLimit..kLimit, width and height 1..kLimit.
    static constexpr double kLimit = 9999.0;

    LNonClientListEditPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LNonClientListEditPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then binds the
    // children, sets the ranges, routes the changes and gives the name box
    // its rename menu. 0; E_FAIL for a missing child or a runtime error.
    HRESULT Initialize() override;
    // Takes the name box's hold on the panel back, then the control's own.
    HRESULT ReleaseReferences() override;

    // --- List ----------------------------------------------------------------------
    // Shows list. Without overrideAllowed the override toggle is on and
    // hidden; with it the toggle shows overridden. A list without docked
    // parts (null, empty, the shared empty one) shows "<No NonClientList
    // defined>": then the current list is the shared empty one when the
    // override is allowed and a list was given, else null. Sends nothing. 0.
    HRESULT SetNonClientList(const RCPtr<LNonClientList>& list, bool overrideAllowed, bool overridden);
    // The current list; null while the override is allowed and off. 0.
    HRESULT GetNonClientList(RCPtr<LNonClientList>& out) const;
    // A copy of the last docked part appended, the list of the result shown
    // and "NID_VALUE_CHANGE" sent; nothing without a docked part. 0.
    virtual HRESULT AddDockedPart();
    // The chosen docked part taken out, shown and notified likewise; never
    // the last one. 0.
    virtual HRESULT RemoveDockedPart();

    // --- Handlers (1) ----------------------------------------------------------------
    // The name chosen: its list (the shared empty one or none for "<No
    // NonClientList defined>"), shown and notified.
    HRESULT OnNameSelected(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);
    // The override or expand toggle: the sections follow; the override's
    // change chooses the list anew.
    HRESULT OnOverrideOrExpand(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);
    // The docked part chosen: its part, docking and values shown.
    HRESULT OnDockedPartSelected(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);
    // A docking value or the part changed: the list of the values shown.
    HRESULT OnDockingChanged(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    // Add or remove.
    HRESULT OnButtonClick(const RCPtr<LNotificationDistributor>& sender,
                          const RCPtr<LNotification>& notification);
    // "Rename NonClientList...": the rename dialog, then the registry's
    // rename (a failure is logged).
    HRESULT OnRenameComponent(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);

    const RCPtr<LPartEditPanel>& GetPartPanel() const { return m_partPanel; }

private:
    HRESULT BindAndSetUp();
    bool IsOverrideOn() const;
    void FillNameCombo();
    // The chooser's index, within the current list's parts; -1 for none.
    int32_t ChosenIndex() const;
    // Shows list after an add or remove and tells the host.
    void ShowChangedList(const RCPtr<LNonClientList>& list);

    RCPtr<LPanel> m_header;
    RCPtr<LPanel> m_nameRow;
    RCPtr<LButton> m_overrideToggle;
    RCPtr<LComboBox> m_nameCombo;
    RCPtr<LButton> m_expandToggle;
    RCPtr<LPanel> m_selectionSection;
    RCPtr<LPanel> m_editSection;
    RCPtr<LButton> m_addButton;
    RCPtr<LComboBox> m_partChooser;
    RCPtr<LControl> m_countLabel;
    RCPtr<LButton> m_removeButton;
    RCPtr<LPanel> m_dockingPanel;
    RCPtr<LPartEditPanel> m_partPanel;
    // Left, top, right, bottom, width, height.
    RCPtr<LButton> m_toggles[6];
    RCPtr<LNumericUpDown> m_fields[6];
    // Left, top, right, bottom.
    RCPtr<LControl> m_captions[4];
    RCPtr<LNonClientList> m_list;
    bool m_overrideAllowed = false;
    bool m_updating = false;
    bool m_partShown = false;
    bool m_bound = false;
    bool m_targetHeld = false;
};

} // namespace TQ
