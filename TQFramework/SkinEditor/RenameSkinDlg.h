// The dialog that asks for a new name of a named skin object: a skin, a
// control class, a look, a visual part or a non-client list
// ("Framework.Skinning.DialogRenameSkin", laid out as "dialogRenameSkin" in
// the editor skin). It shows the current name read-only and takes a new one,
// which must not be empty nor one of the names in use (compared exactly,
// letter case included). For a skin it also offers three toggles: rename all
// instances, branch to a new skin, branch and revert all others. It changes
// no descriptor: its opener reads the name (and the action) after OK and
// carries the rename or branch out.
//
// Opening: create it by name from the editor skin, SetContext, then
// ShowBranchOptions (the window title depends on it), ShowModal; read
// GetRenameResult or GetNewName after a result of 1. A skin's name also
// becomes a part of identifiers and file names, so with the branch options
// shown a name holding "--" is refused as well: the control skin file search
// never finds such a name again. User-interface thread.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Utilities/Storage/StringArray.h"

namespace TQ {

class LButton;
class LTextBox;

class LRenameSkinDlg : public WithHandlerMap<LRenameSkinDlg, LDialog> {
public:
    // What the opener does with the new name; the toggle that is on.
    enum Action : int32_t {
        RenameAllInstances = 0,       // "buttonRenameAllInstances"
        BranchToNewSkin = 1,          // "buttonBranchToNewSkin"
        BranchAndRevertAllOthers = 2, // "buttonBranchAndRevertAllOthers"
    };
    // The children it binds (all required; a missing one is logged once and
    // the dialog works without it).
    enum Child : size_t {
        kCurrentNameBox,
        kNewNameBox,
        kRenameToggle,
        kBranchToggle,
        kBranchAndRevertToggle,
        kOkButton,
    };
    static const BindingTable& GetBindingTable();

    // The title with the branch options shown.
    static constexpr const wchar_t* kBranchTitle = L"Rename/Branch Skin";

    LRenameSkinDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LRenameSkinDlg() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (a negative result comes back at once); then the
    // current name box read-only, the new name box routed, rename all
    // instances on, OK disabled. 0.
    HRESULT Initialize() override;
    // Titles the window: kBranchTitle while the branch toggle is visible
    // with a positive size, else "Rename " and the kind label. Then the
    // control's own.
    HRESULT RegisterWindowNotifications() override;

    // --- Dialog --------------------------------------------------------------------
    // Hides the toggles, keeps kindLabel and namesInUse and shows
    // currentName; the current name box's SetText (E_FAIL without it).
    HRESULT SetContext(const WString& kindLabel, const WString& currentName, const StringArray& namesInUse);
    // Shows or hides the three toggles together; hidden, the buttons close
    // up under the new name box and the window shrinks by the toggles' rows.
    void ShowBranchOptions(bool show);
    // The action (1 when branching is on, else 2 when branching and
    // reverting is, else 0), always; the typed name and 0 when it is free,
    // else E_FAIL with name as it was.
    HRESULT GetRenameResult(WString& name, int32_t& action) const;
    // The typed name, always; 0 when it is free, else E_FAIL.
    HRESULT GetNewName(WString& name) const;

    // The title RegisterWindowNotifications sets.
    WString MakeTitle() const;
    // Whether OK takes name: not empty, not in use, and without "--" while
    // the branch options are shown.
    bool AcceptsName(const WString& name) const;
    const WString& GetKindLabel() const { return m_kindLabel; }

private:
    // "NID_TEXTBOX_TEXT_CHANGE" of the new name box: OK follows AcceptsName. 1.
    HRESULT OnNewNameChanged(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification);
    void UpdateOkButton();
    // Folds the rows of the toggles away (the buttons under them move up by
    // their height and the window loses it) or opens them again.
    void FoldBranchRows(bool fold);
    bool IsInUse(const WString& name) const;
    WString GetTypedName() const;

    RCPtr<LTextBox> m_currentNameBox;
    RCPtr<LTextBox> m_newNameBox;
    RCPtr<LButton> m_renameToggle;
    RCPtr<LButton> m_branchToggle;
    RCPtr<LButton> m_branchAndRevertToggle;
    RCPtr<LButton> m_okButton;
    WString m_kindLabel;
    StringArray m_namesInUse;
    bool m_branchOptionsShown = false;
    // Where the toggles' rows start in the skin's layout and how high they
    // are up to the buttons under them; how far they are folded now.
    double m_branchRowsTop = 0.0;
    double m_branchRowsHeight = 0.0;
    double m_foldedBy = 0.0;
};

} // namespace TQ
