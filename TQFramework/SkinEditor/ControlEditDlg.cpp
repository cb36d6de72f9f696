#include "TQFramework/SkinEditor/ControlEditDlg.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"

#include <vector>

namespace TQ {

namespace {

// The open control edit dialogs, in the order they opened.
std::vector<RCPtr<LControlEditDlg>>& OpenDialogs() {
    static std::vector<RCPtr<LControlEditDlg>> dialogs;
    return dialogs;
}

} // namespace

LControlEditDlg::LControlEditDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LControlEditDlg::~LControlEditDlg() = default;

RCPtr<LControlEditDlg> LControlEditDlg::OpenForDescriptor(const RCPtr<LControlDescriptor>&,
                                                          const StringArray&) {
    AssertUIThread();
    return RCPtr<LControlEditDlg>();
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenForControl(const RCPtr<LControl>&) {
    AssertUIThread();
    return RCPtr<LControlEditDlg>();
}

RCPtr<LControlEditDlg> LControlEditDlg::FindForControl(const RCPtr<LControl>&) {
    AssertUIThread();
    return RCPtr<LControlEditDlg>();
}

bool LControlEditDlg::CloseAllControlEditors(bool forced) {
    AssertUIThread();
    const std::vector<RCPtr<LControlEditDlg>> open = OpenDialogs();
    bool closed = true;
    for (const RCPtr<LControlEditDlg>& dialog : open) {
        if (dialog && !dialog->Close(kResultCancel)) {
            if (!forced)
                return false;
            closed = false;
        }
    }
    return closed;
}

bool LControlEditDlg::IsModalDialogRunning() {
    AssertUIThread();
    for (const RCPtr<LControlEditDlg>& dialog : OpenDialogs()) {
        const RCPtr<LRootWindow> window = dialog ? dialog->GetRootWindow() : nullptr;
        const RCPtr<LRootWindow> modal = window ? window->GetModalChild() : nullptr;
        if (!modal)
            continue;
        if (IWindowOSServices* services = modal->GetWindowServices())
            services->BringToTop();
        return true;
    }
    return false;
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenChildByName(const WString&) {
    AssertUIThread();
    return RCPtr<LControlEditDlg>();
}

} // namespace TQ
