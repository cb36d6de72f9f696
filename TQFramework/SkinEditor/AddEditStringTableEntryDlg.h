// The dialog that adds an entry to a string table or changes one
// ("Framework.Skinning.DialogAddEditStringTableEntry", laid out as
// "dialogAddEditStringTableEntry" in the editor skin): the id, chosen among
// the ids the process knows or typed, the text and a help text. It changes
// no table: its opener reads GetEntry after a result of 1.
//
// The id is upper-cased as it is typed in (ASCII only, whatever the
// locale). OK keeps the dialog open, without a message, for an empty id and
// for one that would not become an identifier of the generated string-table
// header (letters, digits, "_" and "."). The text box shows the entry's text
// escaped: "\" as "\\", a line feed as "\n", a tab as "\t"; the typed text is
// decoded the same way in one pass from the left (a backslash before any
// other character stays), so an entry confirmed unchanged comes back
// exactly. The create-parameter dialog shares the id rules.
//
// Opening: create it by name from the editor skin, SetEntry for an edit,
// ShowModal, GetEntry after a result of 1. User-interface thread.
#pragma once

#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Dialog.h"

namespace TQ {

class LComboBox;
class LNotification;
class LTextBox;

// text with "\" written "\\", a line feed "\n" and a tab "\t".
WString EscapeEntryText(const WString& text);
// The escapes "\\", "\n" and "\t" of text decoded, in one pass from the
// left; a backslash before any other character, or last, stays as it is.
WString UnescapeEntryText(const WString& text);

class LAddEditStringTableEntryDlg : public WithHandlerMap<LAddEditStringTableEntryDlg, LDialog> {
public:
    enum Child : size_t { kIdBox, kValueBox, kHelpBox };
    enum Text : size_t { kEditTitle };
    static const BindingTable& GetBindingTable();

    LAddEditStringTableEntryDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LAddEditStringTableEntryDlg() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (its result comes back only when the handler map
    // cannot be made); the known ids offered, the help box multi-line, the
    // id's upper-casing and the closing check routed. 0.
    HRESULT Initialize() override;

    // --- Dialog --------------------------------------------------------------------
    // Edit mode: the title "LABEL_EDIT_STRING_TABLE_ENTRY" (empty without
    // it), then E_FAIL for an empty id; else id selected (appended when not
    // offered), value shown escaped and help as it is. 0.
    HRESULT SetEntry(const WString& id, const WString& value, const WString& help);
    // The id, the decoded value and the help: 0; E_FAIL with the outs as they
    // were without an id box or with an empty id.
    HRESULT GetEntry(WString& id, WString& value, WString& help) const;

    // --- The id rules, shared with the create-parameter dialog ---------------------
    // text upper-cased, ASCII letters only.
    static WString UpperCaseId(const WString& text);
    // Whether OK takes id: not empty, and upper-cased a name of letters,
    // digits, "_" and "." (what the string-table header turns into an
    // identifier).
    static bool AcceptsId(const WString& id);
    // "NID_TEXTBOX_VALIDATING" of an id box: the proposed text upper-cased
    // and accepted.
    static void UpperCaseProposedId(const RCPtr<LNotification>& notification);
    // "NID_DIALOG_CLOSING" of a dialog with an id box: with result 1, the
    // closing is cancelled while the id box's text is refused.
    static void CheckIdOnClosing(const LDialog& dialog, const LComboBox* idBox,
                                 const RCPtr<LNotification>& notification);
    // Selects the first offered id equal to id, or appends id and selects it.
    static void ShowId(LComboBox& idBox, const WString& id);
    // Fills an id box with ids, matching typed ids against the items when it
    // has a text box.
    static void OfferIds(LComboBox& idBox, const StringArray& ids);

private:
    HRESULT OnIdValidating(const RCPtr<LNotificationDistributor>& sender,
                           const RCPtr<LNotification>& notification);
    HRESULT OnDialogClosing(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);

    RCPtr<LComboBox> m_idBox;
    RCPtr<LTextBox> m_valueBox;
    RCPtr<LTextBox> m_helpBox;
};

} // namespace TQ
