// The About box ("PresetEditor.DialogAbout"): shows the program's version and
// legal notice from the executable's version block and opens the maker's
// support page (the string-table text "URL_SUPPORT") from its support button,
// which shows the hand cursor; a page that cannot be opened is said in a
// box. Escape closes it with 2, the skin's "CLOSE" (a standard button of the
// dialog) with 1; it opens with CLOSE focused, the button Enter runs. Made by
// the control factory each time it is shown and released afterwards;
// user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/EscapeClosingDialog.h"
#include "TQFramework/Controls/BindingTable.h"

#include <span>

namespace TQ {
class LButton;
}

class LAboutDlg : public TQ::WithHandlerMap<LAboutDlg, LEscapeClosingDialog> {
public:
    // A label and the version-block text it shows.
    struct VersionLabel {
        const wchar_t* childName;
        const wchar_t* versionText;
    };
    static std::span<const VersionLabel> GetVersionLabels();
    static constexpr const wchar_t* kSupportButtonName = L"buttonSupport";
    static constexpr const wchar_t* kSupportAddressId = L"URL_SUPPORT";
    static constexpr const wchar_t* kSupportFailedTextId = L"LABEL_OPEN_SUPPORT_WEBSITE_FAILED_MSGBOX_TEXT";
    static constexpr const wchar_t* kSupportFailedCaptionId =
        L"LABEL_OPEN_SUPPORT_WEBSITE_FAILED_MSGBOX_CAPTION";
    // The button Enter runs and the dialog opens on.
    static constexpr const wchar_t* kCloseButtonName = L"buttonClose";

    // The texts it reads from the application's string table.
    static const TQ::BindingTable& GetBindingTable();

    LAboutDlg(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~LAboutDlg() override;

    // --- LControl ------------------------------------------------------------------
    // The dialog's own (a negative result is returned at once); the labels
    // take their version texts (missing labels are left out, and a version
    // block that cannot be read leaves the labels as the skin made them,
    // each said in one debug line); the support button is routed and shows
    // the hand cursor. Throws "Null Pointer" without a support button, and
    // the failed result of a failed subscription.
    HRESULT Initialize() override;

    const TQ::RCPtr<TQ::LButton>& GetSupportButton() const { return m_supportButton; }

private:
    // Opens the support address with the desktop's handler; a failure shows
    // a box with the address. The dialog stays open. 1.
    HRESULT OnSupportButtonClicked(const TQ::RCPtr<TQ::LNotificationDistributor>& sender,
                                   const TQ::RCPtr<TQ::LNotification>& notification);
    void ShowVersionTexts();

    TQ::RCPtr<TQ::LButton> m_supportButton;
};
