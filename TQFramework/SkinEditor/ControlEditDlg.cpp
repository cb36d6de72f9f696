#include "TQFramework/SkinEditor/ControlEditDlg.h"

#include "TQFramework/Application/FrameworkApp.h"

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

bool LControlEditDlg::CloseAllControlEditors() {
    AssertUIThread();
    const std::vector<RCPtr<LControlEditDlg>> open = OpenDialogs();
    for (const RCPtr<LControlEditDlg>& dialog : open) {
        if (dialog && !dialog->Close(kResultCancel))
            return false;
    }
    return true;
}

RCPtr<LControlEditDlg> LControlEditDlg::OpenChildByName(const WString&) {
    AssertUIThread();
    return RCPtr<LControlEditDlg>();
}

} // namespace TQ
