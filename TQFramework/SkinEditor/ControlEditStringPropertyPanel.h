// The editor's panel of a table of named entries with add, edit and remove
// buttons, in one of three modes its children decide:
//   - create parameters ("buttonAddCreateParam"): the edited control's
//     create-parameter table, one row (id, value) per parameter sorted by id;
//   - string table ("buttonAddStringTableEntry", without the first): the
//     string table of an application skin, one language at a time, chosen
//     in the language list, whose checks are the languages the application
//     offers; the language chosen stays chosen through the panel's own
//     changes and is the table's language while it is shown;
//   - children (neither): the sub-controls of the edited control descriptor
//     (class, name, layout order, tab stop, z-order), the three numbers
//     edited in place, with "Go to child" in its context menu.
// Registered as "Framework.ControlEditorDialog.CreateParamsEditPanel",
// "...StringEditPanel" and "...ChildViewPanel".
//
// Every change goes straight into the shared objects the owner handed over
// (descriptor, tables) and then out as one "NID_VALUE_CHANGE" without a
// parameter. A set operation stores its object and drops the other modes'
// before it checks the mode. Add and edit open the editor skin's entry,
// create-parameter and child dialogs; remove asks Yes or No. Cancelled
// dialogs, OK on an unchanged child, and a No change nothing and send
// nothing. An edited child keeps its own skin descriptor while its class
// and skin stay (EditedChildSkin), and its open editor follows it. Numbers
// are written as decimal text and read by _wtoi's rules. A missing child fails Initialize
// with E_FAIL (one debug line naming it) and the panel then refuses every
// set operation with E_FAIL. User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/ObjectBase/Pair.h"
#include "TQFramework/System/StringTable.h"

#include <cstdint>
#include <span>

namespace TQ {

class LButton;
class LCheckedComboBox;
class LMultiColumnListBox;

class LControlEditStringPropertyPanel : public WithHandlerMap<LControlEditStringPropertyPanel, LPanel> {
public:
    enum Mode : int32_t {
        kNoMode = -1, // before Initialize
        kCreateParams = 0,
        kStringTable = 1,
        kChildren = 2,
    };
    // The children of each mode, in the same order (the language list only
    // in string-table mode); all required.
    enum Child : size_t { kAddButton, kEditButton, kRemoveButton, kList, kLanguageList };
    // The column headers from the panel's own table.
    enum Text : size_t { kLeftHeader, kRightHeader };
    static const BindingTable& GetChildrenBindingTable();
    static const BindingTable& GetStringTableBindingTable();
    static const BindingTable& GetCreateParamBindingTable();

    // The children mode's columns.
    enum ChildColumn : uint32_t { kClassColumn, kNameColumn, kOrderColumn, kTabStopColumn, kZOrderColumn };
    static constexpr int32_t kOrderLimit = 999;

    // The languages a string table is edited in, in the list's order.
    struct Language {
        const wchar_t* name;
        uint32_t id;
    };
    static std::span<const Language> GetLanguages();
    // A language list item: (display text, language id).
    using LanguageItem = LPair<WString, uint32_t>;
    // A create-parameter row's value cell: (value text, type name).
    using ParamValueItem = LPair<WString, WString>;

    LControlEditStringPropertyPanel(const RCPtr<LControl>& parent, const WString& name);
    ~LControlEditStringPropertyPanel() override;

    // --- LControl ------------------------------------------------------------------
    // The panel's own (a negative result comes back at once); then the mode
    // from the children, the mode's children bound (E_FAIL when one is
    // missing), headers, languages, context menu and handlers. 0.
    HRESULT Initialize() override;
    HRESULT ReleaseReferences() override;

    // --- Set operations: E_INVALIDARG for null, E_FAIL in another mode ------------------
    // Children mode: the rows of descriptor's sub-controls; the selection
    // kept by name (else by row, within the rows), the first row without one.
    HRESULT SetControlDescriptor(const RCPtr<LControlDescriptor>& descriptor);
    // String-table mode: table shown; languages the current application does
    // not offer leave the list, and the checks become display-only for good.
    HRESULT SetStringTable(const RCPtr<LStringTable>& table);
    // String-table mode: the string table of descriptor's skin skinName,
    // the checks editable (unless SetStringTable made them display-only).
    // E_FAIL, no rows and edit and remove disabled, without such a skin.
    HRESULT SetApplicationDescriptor(const RCPtr<LApplicationDescriptor>& descriptor,
                                     const AppSkinName& skinName);
    // Create-parameter mode: the rows of table, sorted by id.
    HRESULT SetCreateParamTable(const RCPtr<LCreateParamTable>& table);

    // The skin descriptor a child of className with skinName (empty: a new
    // skin of the class and controlName) is given
    // (also the application's top-level controls').
    static RCPtr<LSkinDescriptor> MakeChildSkin(const WString& className, const WString& controlName,
                                                const WString& skinName);
    // The skin descriptor an edited control goes on with once its class,
    // name and skin are className, controlName and skinName (a child's or a
    // top-level control's). While its class and skin stay it keeps its own,
    // looks and overrides and all (a rename changes no look). A changed
    // class or skin takes that definition's looks (a copy of the registered
    // descriptor, or a new skin as MakeChildSkin makes one for an empty
    // skinName) with the control's own overrides on them, never those of the
    // control that happened to register the definition first. A chosen skin
    // no descriptor is registered for leaves the control its own.
    static RCPtr<LSkinDescriptor> EditedChildSkin(const LControlDescriptor& edited, const WString& className,
                                                  const WString& controlName, const WString& skinName);

    Mode GetMode() const { return m_mode; }
    const RCPtr<LMultiColumnListBox>& GetList() const { return m_list; }
    const RCPtr<LCheckedComboBox>& GetLanguageList() const { return m_languageList; }
    const RCPtr<LControlDescriptor>& GetControlDescriptor() const { return m_descriptor; }
    const RCPtr<LStringTable>& GetEditedStringTable() const { return m_stringTable; }
    const RCPtr<LCreateParamTable>& GetCreateParamTable() const { return m_params; }

private:
    // --- Common handlers -------------------------------------------------------------
    HRESULT OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnItemEdited(const RCPtr<LNotificationDistributor>& sender,
                         const RCPtr<LNotification>& notification);
    HRESULT OnSelectionChange(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    // Binds the mode's children; whether all are there.
    bool BindChildren(const BindingTable& bindings);
    // Lets go of the children; the set operations then refuse.
    void DropChildren();
    // After a set operation of mode stored its object: the other modes'
    // objects go. Whether the panel works in that mode.
    bool DropOtherModes(Mode mode);
    // Edit and remove enabled exactly while a row is selected.
    void UpdateButtons();
    // "NID_VALUE_CHANGE".
    void SendValueChange();
    // The selected row (-1 for none) and, when one is, the column's text.
    int32_t SelectedRow(uint32_t column, WString& text) const;
    // Selects row, lowered to the last row; nothing without rows.
    void SelectRowWithin(int32_t row);
    // Yes (6) to the removal question of what: the caption's and the
    // message's format ("...: %s") with name.
    static bool ConfirmRemoval(const wchar_t* caption, const wchar_t* format, const WString& name);
    // A dialog of the editor skin by name, as T; null when it is not one.
    template <class T>
    static RCPtr<T> CreateDialog(const wchar_t* name);

    // --- Children mode ---------------------------------------------------------------
    // Initialize's work once the base and the handler map stand.
    HRESULT BindAndSetUp();
    HRESULT InitializeChildren();
    HRESULT OnListRightClick(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    HRESULT OnContextMenuItem(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    HRESULT OnItemControlCreated(const RCPtr<LNotificationDistributor>& sender,
                                 const RCPtr<LNotification>& notification);
    void ChildButtonClicked(bool add, bool remove);
    void AddOrEditChild(bool add);
    // The index of child among the sub-controls (by identity), or -1.
    int32_t IndexOfChild(const LRefCountedObject* child) const;
    // The sub-control a row was made from, and its index in the list; null
    // and -1 when the row's child is no longer among the sub-controls.
    RCPtr<LControlDescriptor> ChildOfRow(int32_t row, int32_t& index) const;

    // --- String-table mode -----------------------------------------------------------
    HRESULT InitializeStringTable();
    HRESULT OnLanguageNotification(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification);
    // The checks from descriptor's locales; removeOthers: languages it does
    // not offer leave the list and the checks become display-only. Then the
    // current language chosen, which fills the rows.
    void RefreshLanguages(const LApplicationDescriptor* descriptor, bool removeOthers);
    // The checks as descriptor's locales have them.
    void CheckOfferedLanguages(const LApplicationDescriptor& descriptor);
    // The rows of the string table in the chosen language (which becomes
    // the table's), the first row selected.
    void FillStringRows();
    // The chosen language's id; 9 without one.
    uint32_t ChosenLanguage() const;
    // The rows again, through the operation that fed the panel.
    void RefreshStringTable();
    void StringButtonClicked(bool add, bool remove);

    // --- Create-parameter mode -------------------------------------------------------
    void CreateParamButtonClicked(bool add, bool remove);

    Mode m_mode = kNoMode;
    RCPtr<LButton> m_addButton;
    RCPtr<LButton> m_editButton;
    RCPtr<LButton> m_removeButton;
    RCPtr<LMultiColumnListBox> m_list;
    RCPtr<LCheckedComboBox> m_languageList;
    RCPtr<LControlDescriptor> m_descriptor;
    RCPtr<LStringTable> m_stringTable;
    RCPtr<LCreateParamTable> m_params;
    RCPtr<LApplicationDescriptor> m_application;
    RCPtr<LAppSkin> m_appSkin;
    AppSkinName m_appSkinName;
    // Set while a set operation fills the rows: cell changes are not edits.
    bool m_updating = false;
    // SetStringTable fed the panel once: the checks show only.
    bool m_languagesFixed = false;
};

} // namespace TQ
