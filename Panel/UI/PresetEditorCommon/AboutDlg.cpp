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

} // namespace

std::span<const LAboutDlg::VersionLabel> LAboutDlg::GetVersionLabels() {
    return kVersionLabels;
}

LAboutDlg::LAboutDlg(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LAboutDlg::~LAboutDlg() = default;

HRESULT LAboutDlg::Initialize() {
    const HRESULT result = LEscapeClosingDialog::Initialize();
    if (FAILED(result))
        return result;
    ShowVersionTexts();
    MakeHandlerMap();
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
    for (size_t i = 0; i < labels.size(); ++i) {
        if (labels[i])
            labels[i]->SetText(texts[i]);
    }
}

HRESULT LAboutDlg::OnSupportButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>&) {
    if (!m_supportButton || sender.Get() != static_cast<LNotificationDistributor*>(m_supportButton.Get()))
        return S_FALSE;
    if (const LApplication* app = LApplication::GetCurrent())
        ShellOpen(app->GetStringTableText(WString(kSupportAddressId)));
    return S_FALSE;
}
