// The status bar ("Framework.StatusBar"): one line of text in its child
// label "label1", set either through the bar's own notification queue (shown
// at its next idle step; of the texts posted before one step only the last
// shows) or at once with an immediate repaint of the window, for long
// operations that block the message loop. The first status bar made becomes
// the application's (LFrameworkApp::SetStatusBar) until its references are
// released. Owned by its parent; user-interface thread, but for
// PostStatusText, which any thread may call.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Input/IStatusBar.h"
#include "TQFramework/Controls/WithHandlerMap.h"
#include "TQFramework/Notification/NotificationQueue.h"

namespace TQ {

class LLabel;

class LStatusBar : public WithHandlerMap<LStatusBar, LControl>, public IStatusBar {
public:
    LStatusBar(const RCPtr<LControl>& parent, const WString& name);
    ~LStatusBar() override;

    // --- IStatusBar ----------------------------------------------------------------
    // Drains the bar's queue (so no older posted text comes later), shows
    // text and repaints the whole window before returning. 0.
    HRESULT SetStatusTextNow(const WString& text) override;
    // Posts "NID_SET_STATUS_TEXT" with text into the bar's own queue: the
    // post's result (E_FAIL before initialisation and after the release).
    // Any thread.
    HRESULT PostStatusText(const WString& text) override;
    // The label's "LABEL" text as it was at initialisation.
    WString GetStatusText() const override;

    // --- LControl ------------------------------------------------------------------
    // The route of "NID_SET_STATUS_TEXT" from the bar's own distributor
    // (latest only), the queue, the idle step, the label and its text, and
    // the application's status bar when it has none. Throws the failed
    // result, naming this function, when the route cannot be made.
    HRESULT Initialize() override;
    // The base's parameters; a status bar never takes the focus.
    HRESULT ApplyCreateParams() override;
    // Delivers what the queue holds.
    HRESULT OnIdle() override;
    // The bar's own request, held for its whole life, serves only what is
    // posted to its queue: the post wakes the program, so it needs no pace.
    int32_t GetIdleStepDelayMs() const override {
        return GetIdleRequests() > (m_drainRequested ? 1 : 0) ? 0 : -1;
    }
    // Leaves the application, shuts the queue down, then the base release.
    HRESULT ReleaseReferences() override;

    // The label the text shows in (null without a "label1" label).
    const RCPtr<LLabel>& GetLabel() const { return m_label; }
    // Entries waiting in the bar's queue.
    uint32_t GetQueuedCount() const { return m_queue->GetCount(); }

private:
    HRESULT OnSetStatusText(const RCPtr<LNotificationDistributor>& sender,
                            const RCPtr<LNotification>& notification);

    // Made with the bar and never replaced, so that other threads may post
    // while the bar lives; detached by the release.
    const RCPtr<LNotificationQueue> m_queue;
    RCPtr<LLabel> m_label;
    WString m_defaultText;
    // The references on the bar that count as its own: the queue's (once
    // attached) and the application's (once registered).
    bool m_queueHoldsBar = false;
    bool m_appHoldsBar = false;
    // The idle request that drains the queue is open.
    bool m_drainRequested = false;
};

} // namespace TQ
