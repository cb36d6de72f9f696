/*
 * Carries out cut, copy, paste and delete requests and keeps one remembered object in step with
 * the desktop clipboard. Requests pass from ReceiveNotification through the handler map to
 * RunEdit, which acts on the focused control's edit target. SetData and GetData share m_content
 * and m_sequence, the backend's sequence number telling whether the remembered object is still
 * current. InitializeOn must succeed before requests are dispatched, and the released handler it
 * sets on the backend has to be removed before this object goes.
 */
#include "TQFramework/System/Desktop/Clipboard.h"

#include "Platform/DesktopClipboard.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "TQFramework/System/Desktop/DesktopServices.h"
#include "TQFramework/Utilities/Storage/Utf.h"

#include <stdexcept>
#include <string>

namespace TQ {

namespace {

using ClipboardText = LWrapperStringable<WString>;

// Clears a flag when the scope ends, whichever way it ends.
class ClipboardBusyScope {
public:
    // Not meant for nesting: the destructor writes false rather than the earlier value, so SetData
    // tests the flag before it makes a scope.
    explicit ClipboardBusyScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ClipboardBusyScope() { m_flag = false; }
    ClipboardBusyScope(const ClipboardBusyScope&) = delete;
    ClipboardBusyScope& operator=(const ClipboardBusyScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

RCPtr<LClipboard>& LClipboard::Create(RCPtr<LClipboard>& out) {
    out = RCPtr<LClipboard>(new LClipboard());
    return out;
}

LClipboard::~LClipboard() {
    DetachFromBackend();
}

Platform::DesktopClipboard* LClipboard::GetBackend() const {
    return DesktopServices::Get().clipboard;
}

// Works on the backend the handler was set on, which need not be the one GetBackend answers now. A
// second call does nothing, so the destructor may follow ReleaseReferences.
void LClipboard::DetachFromBackend() {
    if (m_attachedBackend != nullptr) {
        m_attachedBackend->SetReleasedHandler(nullptr);
        m_attachedBackend = nullptr;
    }
}

HRESULT LClipboard::Initialize() {
    const RCPtr<LNotificationCenter> center = GetApplicationNotificationCenter();
    return InitializeOn(center.Get());
}

HRESULT LClipboard::InitializeOn(LNotificationDistributor* distributor) {
    m_handlers = RCPtr<LNotificationHandler<LClipboard>>(new LNotificationHandler<LClipboard>(this));
    try {
        struct Route {
            const wchar_t* id;
            LNotificationHandler<LClipboard>::Method method;
        };
        static const Route routes[] = {
            {L"NID_EDIT_CUT_REQ", &LClipboard::OnCut},
            {L"NID_EDIT_COPY_REQ", &LClipboard::OnCopy},
            {L"NID_EDIT_PASTE_REQ", &LClipboard::OnPaste},
            {L"NID_EDIT_DELETE_REQ", &LClipboard::OnDelete},
        };
        for (const Route& route : routes) {
            const HRESULT result = m_handlers->Register(route.method, distributor, route.id);
            // A refused registration leaves the loop as an exception, so the remaining routes are
            // not tried and m_initialized is not set.
            if (FAILED(result))
                TQ_THROW_FAILED_RESULT(result);
        }
    } catch (const std::runtime_error&) {
        return E_FAIL;
    }
    // The content this service placed is forgotten when another program
    // takes the clipboard (and, harmlessly, while SetData replaces it).
    DetachFromBackend();
    if (Platform::DesktopClipboard* backend = GetBackend()) {
        // The handler captures this, hence the detaching in the destructor. SetData with null only
        // forgets the remembered object; it writes nothing to the backend.
        backend->SetReleasedHandler([this] { SetData(nullptr); });
        m_attachedBackend = backend;
    }
    m_initialized = true;
    return S_OK;
}

// Null when there is no active window, no focused control, or the focused control names no edit
// target.
LControl* LClipboard::FindEditTarget() const {
    const RCPtr<LRootWindow> window = DesktopServices::GetActiveRootWindow();
    if (!window)
        return nullptr;
    const RCPtr<LControl>& focus = window->GetFocusControl();
    if (!focus)
        return nullptr;
    return focus->GetEditTarget();
}

bool LClipboard::CanPerformEdit(int32_t operation) const {
    LControl* target = FindEditTarget();
    return target != nullptr && target->SupportsEdit() && target->CanPerformEdit(operation);
}

void LClipboard::RunEdit(int32_t operation) {
    LControl* target = FindEditTarget();
    // The same conditions as CanPerformEdit, but tested on the target already found, so the
    // control that is checked is the one that is edited.
    if (target == nullptr || !target->SupportsEdit() || !target->CanPerformEdit(operation))
        return;
    // The edit keys act in view, as typing does.
    if (const RCPtr<LRootWindow> window = target->GetRootWindow())
        window->BringControlIntoView(*target);
    target->PerformEdit(operation);
}

HRESULT LClipboard::OnCut(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    RunEdit(kEditCut);
    // The result is 1 whether or not RunEdit found something to edit.
    return 1;
}

HRESULT LClipboard::OnCopy(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    RunEdit(kEditCopy);
    return 1;
}

HRESULT LClipboard::OnPaste(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    RunEdit(kEditPaste);
    return 1;
}

HRESULT LClipboard::OnDelete(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    RunEdit(kEditDelete);
    return 1;
}

// Answers the remembered object while it is current, else reads the clipboard's text anew. If
// SetData noted sequence 7, a backend still at 7 yields m_content; once another program's text
// moves it to 8, that text is read and 8 is noted.
RCPtr<LRefCountedObject>& LClipboard::GetData(RCPtr<LRefCountedObject>& out) {
    Platform::DesktopClipboard* backend = GetBackend();
    if (backend == nullptr) {
        out = m_content;
        return out;
    }
    // Unchanged since this service's last read or write, or still holding
    // this process's object: what was remembered is the content.
    if (backend->GetSequenceNumber() == m_sequence || backend->HasObjectMarker()) {
        out = m_content;
        return out;
    }
    if (!backend->HasText()) {
        // The sequence stays, so the next call looks again.
        m_content = nullptr;
        out = m_content;
        return out;
    }
    std::string utf8;
    // A failed read is remembered as null under the sequence noted below, so it is not retried
    // until that number changes.
    if (backend->ReadText(utf8))
        m_content = ClipboardText::Create(WString(WideFromUTF8(utf8)));
    else
        m_content = nullptr;
    m_sequence = backend->GetSequenceNumber();
    out = m_content;
    return out;
}

HRESULT LClipboard::SetData(const RCPtr<LRefCountedObject>& object) {
    // WriteText or WriteObjectMarker can set off the released handler, which calls back here with
    // null. Returning at once keeps that call from wiping the content just stored.
    if (m_busy)
        return 1;
    ClipboardBusyScope busy(m_busy);
    m_content = object;
    if (!object)
        return S_OK;
    Platform::DesktopClipboard* backend = GetBackend();
    // The object stays in m_content despite the failure, and without a backend GetData answers it,
    // so copying within the program still works.
    if (backend == nullptr)
        return E_FAIL;
    bool placed = false;
    // Text goes out as UTF-8. For another kind of object only a marker is placed, and the object
    // itself stays in m_content, where GetData finds it while the marker is there.
    if (const auto* text = dynamic_cast<const ClipboardText*>(object.Get()))
        placed = backend->WriteText(UTF8FromWide(text->GetValue().View()));
    else
        placed = backend->WriteObjectMarker();
    // Read after the write, so that the service's own change does not look like another program's
    // to GetData.
    m_sequence = backend->GetSequenceNumber();
    return placed ? S_OK : E_FAIL;
}

void LClipboard::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                     const RCPtr<LNotification>& notification) {
    // Notifications are dropped until InitializeOn has completed once.
    if (m_initialized && m_handlers)
        m_handlers->Dispatch(sender, notification);
}

HRESULT LClipboard::UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) {
    // Registrations belong to the handler map once it exists; before that the base class answers.
    if (m_handlers)
        return m_handlers->Unregister(distributor, id);
    return LNotificationClient::UnregisterNotification(distributor, id);
}

HRESULT LClipboard::ReleaseReferences() {
    // The backend lets go of its handler first, so it cannot call SetData while the base releases
    // its references.
    DetachFromBackend();
    return LNotificationClient::ReleaseReferences();
}

} // namespace TQ
