/*
 * Fills the About box from the application's version texts and runs its support button. Initialize
 * sets up the base dialog, then the labels, and last the button with its click handler and cursor.
 * The version labels are optional and their problems are only logged, but a missing support button
 * throws. A click opens the support address and falls back to a message box when that fails.
 */
#include "Panel/UI/PresetEditorCommon/AboutDlg.h"

#include "Panel/Main/Application.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/ShellOpen.h"

#include <exception>
#include <string>
#include <vector>

using namespace TQ;

namespace {

constexpr LAboutDlg::VersionLabel kVersionLabels[] = {
    {L"labelProduct", L"ProductVersion"},
    {L"labelCopyright", L"LegalCopyright"},
};

constexpr const wchar_t* kSupportButtonClick = L"NID_LEFT_CLICK";

// These values are positions in kAboutTexts and are passed to GetText, so the two lists must keep
// the same order.
enum AboutText : size_t { kAboutSupportAddress, kAboutSupportFailedText, kAboutSupportFailedCaption };

constexpr TextBinding kAboutTexts[] = {
    {LAboutDlg::kSupportAddressId, TextTable::Application, L"", ""},
    {LAboutDlg::kSupportFailedTextId, TextTable::Application, L"", ""},
    {LAboutDlg::kSupportFailedCaptionId, TextTable::Application, L"", ""},
};
constexpr BindingTable kAboutBindings("LAboutDlg", {}, kAboutTexts);

} // namespace

const BindingTable& LAboutDlg::GetBindingTable() {
    return kAboutBindings;
}

std::span<const LAboutDlg::VersionLabel> LAboutDlg::GetVersionLabels() {
    return kVersionLabels;
}

LAboutDlg::LAboutDlg(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {
    // The accent-filled CLOSE, not the first button (the support page), is
    // what Enter does, and the focus shows it from the start.
    SetDefaultButton(kCloseButtonName, true);
}

LAboutDlg::~LAboutDlg() = default;

HRESULT LAboutDlg::Initialize() {
    const HRESULT result = LEscapeClosingDialog::Initialize();
    if (FAILED(result))
        return result;
    ShowVersionTexts();
    MakeHandlerMap();
    // The cast gives null for a missing child and also for one that is not a button, so both end
    // in the throw below.
    m_supportButton =
        RCPtr<LButton>(dynamic_cast<LButton*>(FindChildByName(WString(kSupportButtonName)).Get()));
    if (!m_supportButton)
        TQ_THROW_RUNTIME("Null Pointer");
    if (const HRESULT subscribed =
            RegisterHandler(&LAboutDlg::OnSupportButtonClicked, m_supportButton.Get(), kSupportButtonClick);
        FAILED(subscribed))
        TQ_THROW_FAILED_RESULT(subscribed);
    m_supportButton->SetCursor(GetAppCursor(WString(UI_CURSOR_HAND)));
    return result;
}

void LAboutDlg::ShowVersionTexts() {
    std::wstring missing;
    std::vector<RCPtr<LControl>> labels;
    for (const VersionLabel& label : kVersionLabels) {
        // A missing label is stored as null, which keeps the index of each label equal to that of
        // its row and its text.
        labels.push_back(FindChildByName(WString(label.childName)));
        if (!labels.back())
            missing += (missing.empty() ? L"\"" : L", \"") + std::wstring(label.childName) + L"\"";
    }
    if (!missing.empty())
        DebugLog(L"About box \"" + GetName().ToStdWString() + L"\": no " + missing + L"; left out");
    const LApplication* app = LApplication::GetCurrent();
    if (app == nullptr)
        return;
    // Read whole before any label changes: a block that cannot be read
    // leaves them all as the skin made them.
    std::vector<WString> texts;
    try {
        for (const VersionLabel& label : kVersionLabels)
            texts.push_back(app->GetVersionText(WString(label.versionText)));
    } catch (const std::exception& error) {
        DebugLog(std::string("About box: the version block cannot be read: ") + error.what());
        return;
    }
    // All three lists share the order of kVersionLabels; the null entries are the labels reported
    // missing above.
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i])
            labels[i]->SetText(texts[i]);
    }
}

HRESULT LAboutDlg::OnSupportButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>&) {
    // The button is cast to the sender's base type so that both pointers refer to the same
    // subobject. Every path returns S_FALSE, which is 1.
    if (!m_supportButton || sender.Get() != static_cast<LNotificationDistributor*>(m_supportButton.Get()))
        return S_FALSE;
    LApplication* app = LApplication::GetCurrent();
    if (app == nullptr)
        return S_FALSE;
    // Opening the page or showing the box may let other messages run, and the dialog could be
    // closed meanwhile. This reference keeps it alive, since its texts are still read afterwards.
    const RCPtr<LControl> keep(this);
    const WString address = kAboutBindings.GetText(*this, kAboutSupportAddress);
    if (SUCCEEDED(ShellOpen(address)))
        return S_FALSE;
    DebugLog(L"About box: the support page " + address.ToStdWString() + L" could not be opened");
    // The address below the program's text, so the user can open it by hand.
    const WString text = kAboutBindings.GetText(*this, kAboutSupportFailedText);
    // With an empty text no box appears, and the debug line is the only sign of the failure.
    if (!text.IsEmpty())
        app->ShowMessageBox(text + WString(L"\n") + address,
                            kAboutBindings.GetText(*this, kAboutSupportFailedCaption), 0);
    return S_FALSE;
}
