#include "Panel/UI/PresetEditorCommon/AboutDlg.h"

#include "Panel/Main/Application.h"
#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/ShellOpen.h"

#include <exception>
#include <string>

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

LAboutDlg::LAboutDlg(const RCPtr<LControl>& parent, const WString& name)
    : LEscapeClosingDialog(parent, name) {}

LAboutDlg::~LAboutDlg() = default;

void LAboutDlg::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                    const RCPtr<LNotification>& notification) {
    if (!DispatchAtLevel(m_aboutHandlers, sender, notification))
        LEscapeClosingDialog::ReceiveNotification(sender, notification);
}

HRESULT LAboutDlg::UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) {
    EraseAtLevel(m_aboutHandlers, distributor, id);
    return LEscapeClosingDialog::UnregisterNotification(distributor, id);
}

HRESULT LAboutDlg::Initialize() {
    const HRESULT result = LEscapeClosingDialog::Initialize();
    if (FAILED(result))
        return result;
    ShowVersionTexts();
    m_aboutHandlers = RCPtr<AboutHandlerMap>(new AboutHandlerMap(this));
    m_supportButton =
        RCPtr<LButton>(dynamic_cast<LButton*>(FindChildByName(WString(kSupportButtonName)).Get()));
    if (!m_supportButton)
        TQ_THROW_RUNTIME("Null Pointer");
    if (const HRESULT subscribed = m_aboutHandlers->Register(&LAboutDlg::OnSupportButtonClicked,
                                                             m_supportButton.Get(), kSupportButtonClick);
        FAILED(subscribed))
        TQ_THROW_FAILED_RESULT(subscribed);
    m_supportButton->SetCursor(GetAppCursor(WString(UI_CURSOR_HAND)));
    return result;
}

void LAboutDlg::ShowVersionTexts() {
    const LApplication* app = LApplication::GetCurrent();
    std::wstring missing;
    for (const VersionLabel& label : kVersionLabels) {
        const RCPtr<LControl>& child = FindChildByName(WString(label.childName));
        if (!child) {
            missing += (missing.empty() ? L"\"" : L", \"") + std::wstring(label.childName) + L"\"";
            continue;
        }
        if (app == nullptr)
            continue;
        try {
            child->SetText(app->GetVersionText(WString(label.versionText)));
        } catch (const std::exception& error) {
            DebugLog("About box: the version block cannot be read, \"" +
                     WString(label.versionText).ToStdString() + "\" stays empty: " + error.what());
        }
    }
    if (!missing.empty())
        DebugLog(L"About box \"" + GetName().ToStdWString() + L"\": no " + missing + L"; left out");
}

HRESULT LAboutDlg::OnSupportButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>&) {
    if (!m_supportButton || sender.Get() != static_cast<LNotificationDistributor*>(m_supportButton.Get()))
        return S_FALSE;
    if (const LApplication* app = LApplication::GetCurrent())
        ShellOpen(app->GetStringTableText(WString(kSupportAddressId)));
    return S_FALSE;
}
