// The device view's menu commands: program files through the file dialogs,
// the menus' subscriptions, the About box, the key-curve dialog, the user
// guide and Exit.
#include "Panel/Engine/PresetEditorCommon/MidiManager.h"
#include "Panel/Main/Application.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Panel/UI/PresetEditorCommon/DeviceView.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Notification/Notification.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/Desktop/FileDialog.h"
#include "TQFramework/System/Desktop/ShellOpen.h"

#include <string>

using namespace TQ;

namespace {

// These two names stand in two rows each of the subscription table below, once for the root window
// and once for the application centre, so both routes lead to the same handler under one spelling.
constexpr const wchar_t* kViewMenuLoad = L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE";
constexpr const wchar_t* kViewMenuSave = L"NID_MENU_FILE_SAVE_PRESET_TO_FILE";

// The index is the program slot: entry 0 is the working memory, entries 1 to 8 the stored
// programs. SlotOf searches the same table in the other direction, from a notification's id back
// to its index, so moving an entry would make a menu item get another slot's program. The strings
// are the ids themselves, so their wording must match the menus' even where it reads oddly for a
// get.
constexpr const wchar_t* kViewMenuGet[LDeviceView::kProgramSlotCount] = {
    L"NID_MENU_FILE_GET_PRESET0_TO_DEVICE", L"NID_MENU_FILE_GET_PRESET1_TO_DEVICE",
    L"NID_MENU_FILE_GET_PRESET2_TO_DEVICE", L"NID_MENU_FILE_GET_PRESET3_TO_DEVICE",
    L"NID_MENU_FILE_GET_PRESET4_TO_DEVICE", L"NID_MENU_FILE_GET_PRESET5_TO_DEVICE",
    L"NID_MENU_FILE_GET_PRESET6_TO_DEVICE", L"NID_MENU_FILE_GET_PRESET7_TO_DEVICE",
    L"NID_MENU_FILE_GET_PRESET8_TO_DEVICE"};
// Indexed by slot like the get table. Here a misplaced entry would write the program to the wrong
// slot of the controller.
constexpr const wchar_t* kViewMenuSend[LDeviceView::kProgramSlotCount] = {
    L"NID_MENU_FILE_SEND_PRESET0_TO_DEVICE", L"NID_MENU_FILE_SEND_PRESET1_TO_DEVICE",
    L"NID_MENU_FILE_SEND_PRESET2_TO_DEVICE", L"NID_MENU_FILE_SEND_PRESET3_TO_DEVICE",
    L"NID_MENU_FILE_SEND_PRESET4_TO_DEVICE", L"NID_MENU_FILE_SEND_PRESET5_TO_DEVICE",
    L"NID_MENU_FILE_SEND_PRESET6_TO_DEVICE", L"NID_MENU_FILE_SEND_PRESET7_TO_DEVICE",
    L"NID_MENU_FILE_SEND_PRESET8_TO_DEVICE"};

// Where a subscription is made.
enum class ViewSource { RootWindow, ApplicationCenter };

// One row ties a source and a notification name to a handler. Joining the window walks all rows;
// leaving it walks them again and picks those of the root window by their source.
struct ViewSubscription {
    ViewSource source;
    const wchar_t* notification;
    LDeviceView::ClassHandler handler;
};

// The view's subscriptions when it joins its window, in order: the menus
// through the root window, then Open and Save at the application centre
// (their hot keys post there). The exit request is the application's: it
// ends the controller link only once the exit is accepted.
#define TQ_GET(n)                                                                                            \
    { ViewSource::RootWindow, kViewMenuGet[n], &LDeviceView::OnMenuGetProgram }
// The argument only picks the name. The slot is not stored in the row, because one handler serves
// all nine names and works the slot out again from the notification it receives.
#define TQ_SEND(n)                                                                                           \
    { ViewSource::RootWindow, kViewMenuSend[n], &LDeviceView::OnMenuSendProgram }
// The table holds 26 rows: 24 for the root window (five commands, nine gets, nine sends, the
// key-curve dialog) and two for the application centre. A root-window row added here is both
// subscribed and released without further code, since both methods loop over this table.
constexpr ViewSubscription kViewSubscriptions[] = {
    {ViewSource::RootWindow, kViewMenuLoad, &LDeviceView::OnMenuLoadProgram},
    {ViewSource::RootWindow, kViewMenuSave, &LDeviceView::OnMenuSaveProgram},
    {ViewSource::RootWindow, L"NID_MENU_FILE_EXIT_REQ", &LDeviceView::OnMenuExit},
    {ViewSource::RootWindow, L"NID_MENU_HELP_ABOUT_REQ", &LDeviceView::OnMenuAbout},
    {ViewSource::RootWindow, L"NID_MENU_HELP_OPEN_USERGUIDE_REQ", &LDeviceView::OnMenuOpenUserGuide},
    TQ_GET(0),
    TQ_GET(1),
    TQ_GET(2),
    TQ_GET(3),
    TQ_GET(4),
    TQ_GET(5),
    TQ_GET(6),
    TQ_GET(7),
    TQ_GET(8),
    TQ_SEND(0),
    TQ_SEND(1),
    TQ_SEND(2),
    TQ_SEND(3),
    TQ_SEND(4),
    TQ_SEND(5),
    TQ_SEND(6),
    TQ_SEND(7),
    TQ_SEND(8),
    {ViewSource::RootWindow, L"NID_MENU_FILE_SHOWKEYCURVEDIALOG_REQ", &LDeviceView::OnMenuShowKeyCurveDialog},
    {ViewSource::ApplicationCenter, kViewMenuLoad, &LDeviceView::OnMenuLoadProgram},
    {ViewSource::ApplicationCenter, kViewMenuSave, &LDeviceView::OnMenuSaveProgram},
};
#undef TQ_SEND
#undef TQ_GET

// Without an application the text is empty and the callers go on with it. The file filter, for
// example, would then come out as "cordaone)|*.cordaone".
WString ViewText(const wchar_t* id) {
    const LApplication* app = LApplication::GetCurrent();
    return app ? app->GetStringTableText(WString(id)) : WString();
}

} // namespace

// The name tables are local to this source file, so the transfer code reaches them through this
// getter and its send counterpart. Slots outside 0 to 8 give null; SlotOf stays within that range
// and needs no null check.
const wchar_t* LDeviceView::GetMenuGetNotification(int32_t slot) {
    return slot >= 0 && slot < kProgramSlotCount ? kViewMenuGet[slot] : nullptr;
}

const wchar_t* LDeviceView::GetMenuSendNotification(int32_t slot) {
    return slot >= 0 && slot < kProgramSlotCount ? kViewMenuSend[slot] : nullptr;
}

// --- Subscriptions ---------------------------------------------------------------------------

HRESULT LDeviceView::RegisterWindowNotifications() {
    const RCPtr<LRootWindow>& window = GetRootWindow();
    // The local reference holds the centre while the loop works with a bare pointer to it.
    const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    if (HasHandlerMap()) {
        for (const ViewSubscription& subscription : kViewSubscriptions) {
            // The two arms have different pointer types, so each is cast to the distributor base
            // they share. A null window or centre stays null through the cast, and its rows are
            // skipped while the other source's are still made.
            LNotificationDistributor* source = subscription.source == ViewSource::RootWindow
                                                   ? static_cast<LNotificationDistributor*>(window.Get())
                                                   : static_cast<LNotificationDistributor*>(center.Get());
            if (source)
                RegisterHandler(subscription.handler, source, subscription.notification);
        }
    }
    return WithHandlerMap::RegisterWindowNotifications();
}

HRESULT LDeviceView::OnRemovingFromWindow() {
    // The view's own rows are released before the base class does its part of the removal. Without
    // a window or a handler map there is nothing to release, yet the base call below still runs.
    if (const RCPtr<LRootWindow>& window = GetRootWindow(); window && HasHandlerMap()) {
        for (const ViewSubscription& subscription : kViewSubscriptions) {
            // Source and name together identify a row. The application centre's two rows are left
            // alone by this loop.
            if (subscription.source == ViewSource::RootWindow)
                UnregisterHandler(window.Get(), subscription.notification);
        }
    }
    return WithHandlerMap::OnRemovingFromWindow();
}

// --- Program files ---------------------------------------------------------------------------

WString LDeviceView::GetProgramFileExtension() const {
    return WString(kProgramFileExtension);
}

// Built from the virtual extension getter, so an override of the extension changes the pattern
// too. The filter below calls the same getter itself.
WString LDeviceView::GetProgramFilePattern() const {
    return WString(L"*.") + GetProgramFileExtension();
}

WString LDeviceView::GetProgramFileFilter() const {
    const WString extension = GetProgramFileExtension();
    // The code supplies the closing bracket, so segment 1 has to end with "(*." and segment 2 has
    // to start with "|". In English they are "Corda One Program Editor (*." and "|All Files
    // (*.*)|*.*", with the extension put in twice between them.
    return ViewText(kFilterSegment1Id) + extension + WString(L")|*.") + extension +
           ViewText(kFilterSegment2Id);
}

int32_t LDeviceView::ShowLoadProgramDialog(WString& path) {
    if (!m_fileDialog)
        return E_FAIL;
    // The chooser adds the bare extension to a name typed without one.
    const HRESULT result = m_fileDialog->ShowOpen(GetProgramFileFilter(), GetProgramFileExtension(),
                                                  ViewText(kLoadTitleId), false);
    if (result >= 0)
        path = m_fileDialog->GetFilePath();
    return result;
}

int32_t LDeviceView::ShowSaveProgramDialog(WString& path) {
    if (!m_fileDialog)
        return E_FAIL;
    const HRESULT result = m_fileDialog->ShowSave(GetProgramFileFilter(), GetProgramFileExtension(),
                                                  ViewText(kSaveTitleId), kNoNameLengthLimit);
    if (result >= 0)
        path = m_fileDialog->GetFilePath();
    return result;
}

int32_t LDeviceView::LoadProgramFromFile() {
    // The view holds a reference to itself because the dialog and the message box can run for a
    // long time; its members are still used after they close.
    const RCPtr<LControl> keep(this);
    WString path;
    const int32_t chosen = ShowLoadProgramDialog(path);
    if (chosen < 0)
        return chosen;
    if (!m_presetManager)
        return E_FAIL;
    // The inner block ends the load scope as soon as the file is read, so the step editor is no
    // longer in its loading state when a failure box opens.
    int32_t result = E_FAIL;
    {
        // The step editor follows the program opened once its notes show.
        const LKeySequencerEditView::LoadScope loading(GetKeySequencerEditView());
        result = m_presetManager->LoadProgramFile(path);
    }
    if (result < 0) {
        // The reason is fetched once, right after the failed load, and serves both the debug line
        // and the box.
        const WString why = m_presetManager->GetLastFailure();
        DebugLog(L"Device view: the program file could not be opened: " + why.ToStdWString());
        ShowProgramFileLoadResult(result, why);
    }
    return result;
}

int32_t LDeviceView::ShowProgramFileLoadResult(int32_t result, const WString& detail) {
    // This guard filters out successes and a missing manager; which failures have a message is the
    // manager's decision. A cancelled dialog does not get here from LoadProgramFromFile, which
    // returns before loading.
    if (result >= 0 || !m_presetManager)
        return 0;
    return m_presetManager->ShowLoadResultMessage(result, detail);
}

int32_t LDeviceView::SaveProgramToFile() {
    const RCPtr<LControl> keep(this);
    WString path;
    const int32_t chosen = ShowSaveProgramDialog(path);
    if (chosen < 0)
        return chosen;
    // The file dialog is dereferenced below without a check of its own: ShowSaveProgramDialog has
    // already answered E_FAIL if there is none. An override of that method must keep this promise.
    if (!m_presetManager)
        return E_FAIL;
    // Only a file that was written moves the next dialog's start there.
    const int32_t result = m_presetManager->SaveProgramFileAndStoreFolder(path, *m_fileDialog);
    if (result < 0) {
        const WString why = m_presetManager->GetLastFailure();
        DebugLog(L"Device view: the program could not be saved: " + why.ToStdWString());
        ShowTextBox(kSaveFailedCaptionId, kSaveFailedTextId, kSaveFailedFlags, why);
    }
    return result;
}

// --- Dialogs and the user guide --------------------------------------------------------------

namespace {

// The dialog named name made from the descriptor and run modally; its result.
int32_t RunNamedDialog(const wchar_t* name) {
    LApplication* app = LApplication::GetCurrent();
    if (!app)
        return E_FAIL;
    const RCPtr<LControl> control = app->CreateNamedControl(WString(name));
    // The descriptor may give the name to a control of another class, so the type is checked
    // before the control is run as a dialog.
    if (!control || dynamic_cast<LDialog*>(control.Get()) == nullptr) {
        DebugLog(L"Device view: the dialog \"" + std::wstring(name) + L"\" cannot be made; it is not shown");
        return E_FAIL;
    }
    return app->ShowDialog(control, LDeviceView::kDialogSystemMenu);
}

} // namespace

int32_t LDeviceView::ShowKeyCurveDialog() {
    return RunNamedDialog(kKeyCurveDialogName);
}

int32_t LDeviceView::ShowAboutDialog() {
    return RunNamedDialog(kAboutDialogName);
}

HRESULT LDeviceView::OpenUserGuide() {
    LApplication* app = LApplication::GetCurrent();
    if (!app)
        return E_FAIL;
    const WString folder = app->GetFolder(LApplication::kExecutableFolder);
    const WString path = folder + WString(L"/") + WString(kUserGuideFileName);
    // With an empty folder the path would begin at "/" and point to the root of the file system,
    // so the launcher is not called and the case counts as a failure.
    const HRESULT opened = folder.IsEmpty() ? E_FAIL : ShellOpen(path);
    if (FAILED(opened)) {
        DebugLog(L"Device view: the user guide " + path.ToStdWString() + L" could not be opened");
        ShowTextBox(kUserGuideFailedCaptionId, kUserGuideFailedTextId, 0);
    }
    return opened;
}

int32_t LDeviceView::ShowTextBox(const wchar_t* captionId, const wchar_t* textId, uint32_t flags,
                                 const WString& detail) const {
    LApplication* app = LApplication::GetCurrent();
    if (!app)
        return 0;
    WString text = app->GetStringTableText(WString(textId));
    // The test comes before the detail is added, so an empty table text suppresses the box even
    // when there is a reason to show.
    if (text.IsEmpty())
        return 0;
    // The program's own text stays as it is; which file and why come below it.
    if (!detail.IsEmpty())
        text = text + WString(L"\n") + detail;
    return app->ShowMessageBox(text, app->GetStringTableText(WString(captionId)), flags);
}

// --- Handlers --------------------------------------------------------------------------------

HRESULT LDeviceView::OnMenuLoadProgram(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // The result can be dropped because the command has already shown its own failure box.
    LoadProgramFromFile();
    return S_FALSE;
}

HRESULT LDeviceView::OnMenuSaveProgram(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    SaveProgramToFile();
    return S_FALSE;
}

HRESULT LDeviceView::OnMenuExit(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // Exit is posted as a request and nothing is closed here; without a centre the menu entry has
    // no effect.
    if (const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter())
        center->Post(LNotification::Create(kExitRequest));
    return S_FALSE;
}

HRESULT LDeviceView::OnMenuAbout(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    // The dialog is run by a free function that knows nothing of the view, so the handler itself
    // keeps the view alive until the dialog closes.
    const RCPtr<LControl> keep(this);
    ShowAboutDialog();
    return S_FALSE;
}

HRESULT LDeviceView::OnMenuOpenUserGuide(const RCPtr<LNotificationDistributor>&,
                                         const RCPtr<LNotification>&) {
    OpenUserGuide();
    return S_FALSE;
}

HRESULT LDeviceView::OnMenuShowKeyCurveDialog(const RCPtr<LNotificationDistributor>&,
                                              const RCPtr<LNotification>&) {
    const RCPtr<LControl> keep(this);
    ShowKeyCurveDialog();
    return S_FALSE;
}
