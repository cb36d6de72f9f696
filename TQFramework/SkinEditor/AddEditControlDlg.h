// The dialog that names a control to add under a parent, or changes the
// class, name and skin of one ("Framework.Skinning.DialogAddEditChildControl",
// laid out as "dialogAddEditChildControl" in the editor skin): the class,
// chosen among the registered control classes or typed (a class not
// registered yet is taken: new application types are named here before
// their code exists), the name (letters and digits only), and the skin,
// among the skins registered for the class. It changes no descriptor: its
// opener reads the class, name and skin after a result of 1.
//
// OK is enabled while the name is not empty and not among the names in use
// (ignoring letter case). The name given to SetClassAndName is the edited
// control's own and never counts as in use, so the class or skin of a
// control can be changed alone. OK keeps the dialog open, without a
// message, for an empty class or name, and while skins are offered but none
// is chosen; with no skin registered for the class it closes with none.
//
// Opening: create it by name from the editor skin; for an edit
// SetClassAndName and SetSkinName; then SetUsedNames, ShowModal, and after
// a result of 1 GetClassAndName and GetSkinName. User-interface thread.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

namespace TQ {

class LButton;
class LComboBox;
class LListBox;
class LTextBox;

class LAddEditControlDlg : public WithHandlerMap<LAddEditControlDlg, LDialog> {
public:
    enum Child : size_t { kClassBox, kNameBox, kSkinList, kOkButton };
    enum Text : size_t { kEditTitle };
    static const BindingTable& GetBindingTable();

    // The only characters a control name may hold.
    static constexpr const wchar_t* kNameCharacters =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

    LAddEditControlDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LAddEditControlDlg() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (its result comes back only when the handler map
    // cannot be made); the class box filled with the registered classes and
    // item 0 chosen, its skins listed, the name box limited to letters and
    // digits, OK disabled, the handlers routed. 0.
    HRESULT Initialize() override;

    // --- Dialog --------------------------------------------------------------------
    // Edit mode: the title "LABEL_EDIT_CHILD_DIALOG" (empty without it),
    // then E_FAIL for an empty class or name; else the class chosen
    // (appended when not offered), the name shown and kept as the edited
    // control's own. 0.
    HRESULT SetClassAndName(const WString& className, const WString& controlName);
    // 1 for an empty name (nothing changes); the skin chosen: 0; not listed:
    // the first skin chosen and E_FAIL.
    HRESULT SetSkinName(const WString& skinName);
    // The names a new name must differ from (a copy); OK follows at once. 0.
    HRESULT SetUsedNames(const StringArray& names);
    // The class and name: 0; E_FAIL with the outs as they were without a
    // class box or with either empty.
    HRESULT GetClassAndName(WString& className, WString& controlName) const;
    // The chosen skin, empty when none is: 1 when empty, else 0.
    HRESULT GetSkinName(WString& skinName) const;
    // Lists the skins registered for className and chooses the first. The
    // number of skins.
    virtual HRESULT RefreshSkinList(const WString& className);

    // Whether OK takes name: not empty, and not in use unless it is the
    // edited control's own (letter case ignored).
    bool AcceptsName(const WString& name) const;

private:
    HRESULT OnDialogClosing(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);
    HRESULT OnClassSelectionChanged(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification);
    HRESULT OnNameTextChanged(const RCPtr<LNotificationDistributor>& sender,
                              const RCPtr<LNotification>& notification);
    void UpdateOkButton();
    int32_t GetChosenSkin() const;

    RCPtr<LComboBox> m_classBox;
    RCPtr<LTextBox> m_nameBox;
    RCPtr<LListBox> m_skinList;
    RCPtr<LButton> m_okButton;
    StringArray m_usedNames;
    // The edited control's name; empty when adding.
    WString m_ownName;
};

} // namespace TQ
