// The application's clipboard service: turns the four edit requests of the
// "application" centre into edit operations on the focused control, and
// exchanges content with the system clipboard (text as text; any other
// object stays in this process, announced by a marker only this process
// uses). Made and kept by the framework application; user-interface thread.
#pragma once

#include "TQFramework/Notification/NotificationClient.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/Result.h"

#include <cstdint>

namespace Platform {
class DesktopClipboard;
}

namespace TQ {

class LControl;

class LClipboard : public LNotificationClient {
public:
    // Edit operations, numbered as the controls' edit interface numbers them.
    static constexpr int32_t kEditDelete = 0;
    static constexpr int32_t kEditCut = 1;
    static constexpr int32_t kEditCopy = 2;
    static constexpr int32_t kEditPaste = 3;

    // A new service on the installed clipboard back end (DesktopServices).
    static RCPtr<LClipboard>& Create(RCPtr<LClipboard>& out);
    ~LClipboard() override;

    // Registers the edit requests with the "application" centre. S_OK; a
    // refused registration throws the failed result to the caller; E_FAIL
    // when a runtime error was raised meanwhile.
    HRESULT Initialize();
    // The same with distributor as the requests' source (null is refused).
    HRESULT InitializeOn(LNotificationDistributor* distributor);

    // True when the focused control of the active root window has an edit
    // target that can perform operation now.
    bool CanPerformEdit(int32_t operation) const;

    // The clipboard's content: the object this service last put or read when
    // the clipboard has not changed hands since (or holds this process's
    // marker), else a new text object of the clipboard's text, else null.
    RCPtr<LRefCountedObject>& GetData(RCPtr<LRefCountedObject>& out);
    // Puts object on the clipboard (null only forgets it). S_OK; E_FAIL when
    // the system refused; 1 when called while a SetData runs.
    HRESULT SetData(const RCPtr<LRefCountedObject>& object);

    void ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                             const RCPtr<LNotification>& notification) override;
    HRESULT UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) override;
    HRESULT ReleaseReferences() override;

private:
    LClipboard() = default;

    Platform::DesktopClipboard* GetBackend() const;
    // Steps the edit requests share; null when nothing is to be edited.
    LControl* FindEditTarget() const;
    void RunEdit(int32_t operation);
    void DetachFromBackend();

    HRESULT OnCut(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    HRESULT OnCopy(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    HRESULT OnPaste(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);
    HRESULT OnDelete(const RCPtr<LNotificationDistributor>& sender, const RCPtr<LNotification>& notification);

    RCPtr<LNotificationHandler<LClipboard>> m_handlers;
    uint32_t m_sequence = 0;
    RCPtr<LRefCountedObject> m_content;
    bool m_initialized = false;
    bool m_busy = false;
    // The back end whose released call reaches this service (after Initialize).
    Platform::DesktopClipboard* m_attachedBackend = nullptr;
};

} // namespace TQ
