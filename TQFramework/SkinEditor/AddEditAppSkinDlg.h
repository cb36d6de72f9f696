// The dialog that asks for a skin's name and suffixes, for a new skin (add
// mode) or an existing one (edit mode) ("Framework.Skinning.DialogAddEditSkin",
// laid out as "dialogAddEditSkin" in the editor skin). Two text boxes: the
// name, and the suffixes joined by "." ("hd.dark"). It changes no
// descriptor: the skins panel reads GetAppSkinName after a result of 1.
//
// OK (or Close) keeps the dialog open, and a box says why, for a name or
// suffixes the skin list cannot take: an empty name; a name holding "--" or
// one of < > : " / \ | ? *; an empty suffix or one holding "_", "--" or one
// of those characters; a full name ("name--s1_s2") equal, ignoring letter
// case, to another skin's of the list given (the edited one excepted), since
// two skins of one full name would share every control identifier; and the
// name of the editor's own skin, which it would hide. Cancel always closes.
// User-interface thread.
#pragma once

#include "TQFramework/ControlBase/Skin/AppSkinName.h"
#include "TQFramework/Controls/BindingTable.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Utilities/Storage/Array.h"

namespace TQ {

class LTextBox;

// The suffixes of text separated by "." in order: every "." ends one (an
// empty one too), and what follows the last "." counts only when it is not
// empty ("hd..dark" gives hd, "" and dark; "hd." gives hd; "" none).
void SplitSkinSuffixes(const WString& text, StringArray& out);
// The suffixes joined by "." ("hd.dark"); empty for none.
WString JoinSkinSuffixes(const StringArray& suffixes);

class LAddEditAppSkinDlg : public WithHandlerMap<LAddEditAppSkinDlg, LDialog> {
public:
    enum Child : size_t { kNameBox, kSuffixBox };
    enum Text : size_t { kEditTitle };
    static const BindingTable& GetBindingTable();

    LAddEditAppSkinDlg(const RCPtr<LControl>& parent, const WString& name);
    ~LAddEditAppSkinDlg() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (its result is not consulted), the two boxes found,
    // the closing check routed. 0.
    HRESULT Initialize() override;

    // --- Dialog --------------------------------------------------------------------
    // Keeps a copy of skins (the edited descriptor's, in order). index < 0:
    // add mode, E_FAIL, the title and boxes as laid out. Else the title
    // "LABEL_EDIT_SKIN_DIALOG" of the dialog's table and, when index is in
    // range, that skin's name and joined suffixes in the boxes: 0; past the
    // end E_FAIL with the boxes as they were.
    HRESULT SetSkins(const Array<AppSkinName>& skins, int32_t index);
    // The name (untrimmed) and the split suffixes into out: 0; E_FAIL with
    // out as it was when a box is missing or the name is empty.
    HRESULT GetAppSkinName(AppSkinName& out) const;

    // Why name and suffixText would be refused on OK; empty when they are
    // taken.
    std::wstring CheckEntry(const WString& name, const WString& suffixText) const;

private:
    // "NID_DIALOG_CLOSING" of the dialog: with result 1, cancels the close
    // while CheckEntry refuses the boxes' texts. 1.
    HRESULT OnDialogClosing(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);

    RCPtr<LTextBox> m_nameBox;
    RCPtr<LTextBox> m_suffixBox;
    Array<AppSkinName> m_skins;
    // The edited skin's index; -1 in add mode.
    int32_t m_editIndex = -1;
};

} // namespace TQ
