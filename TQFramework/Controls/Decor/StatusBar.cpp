/*
 * Shows one line of status text in a child label, fed by two paths. A posted text waits as a
 * notification in the bar's own queue until the idle step drains it through the handler map to the
 * label; an immediate text drains that queue first, then writes the label and forces a repaint.
 * Initialisation connects the queue, the idle request and the application to the bar, and two
 * flags record which of the resulting references count as self-held. The release undoes those
 * counts before it detaches the queue.
 */
#include "TQFramework/Controls/Decor/StatusBar.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"

namespace TQ {

namespace {

constexpr const wchar_t* kSetStatusTextNotification = L"NID_SET_STATUS_TEXT";
constexpr const wchar_t* kStatusLabelName = L"label1";

using StatusText = LWrapperStringable<WString>;

} // namespace

LStatusBar::LStatusBar(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name), m_queue(new LNotificationQueue()) {}

LStatusBar::~LStatusBar() {
    // A bar that was never released (made and dropped before creation ended)
    // still lets its queue go.
    m_queue->Detach();
}

// --- IStatusBar ----------------------------------------------------------------------------

HRESULT LStatusBar::SetStatusTextNow(const WString& text) {
    AssertUIThread();
    const RCPtr<LControl> keep = KeepAlive(this);
    // Order matters: with "A" still posted and "B" passed here, the drain writes "A" and the next
    // step replaces it with "B". Drained afterwards, "A" would end up on top.
    m_queue->DispatchQueued(false);
    if (const RCPtr<LLabel> label = m_label)
        label->SetText(text);
    if (const RCPtr<LRootWindow> window = GetRootWindow()) {
        const RectT<int32_t> client = window->GetWindowRect();
        // The rectangle is relative to the window, so only the size is taken: a window at (100,
        // 50) of 800 by 600 invalidates (0, 0, 800, 600).
        window->Invalidate(RectT<int32_t>(0, 0, client.width, client.height));
        if (IWindowOSServices* services = window->GetWindowServices())
            services->RedrawNow();
    }
    return S_OK;
}

HRESULT LStatusBar::PostStatusText(const WString& text) {
    return m_queue->Post(LNotification::Create(kSetStatusTextNotification, StatusText::Create(text)));
}

WString LStatusBar::GetStatusText() const {
    return m_defaultText;
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LStatusBar::Initialize() {
    const HRESULT result = LControl::Initialize();
    MakeHandlerMap();
    // Only the text posted last before a drain matters.
    const HRESULT routed = RegisterHandler(&LStatusBar::OnSetStatusText, this, kSetStatusTextNotification,
                                           LNotificationDistributor::kLatestOnly);
    if (FAILED(routed))
        ThrowFailedResult(ComposeExceptionMessage("Failed Result", FormatFailedResult(routed),
                                                  "TQ::LStatusBar::Initialize", __FILE__, __LINE__));
    // The queue's reference on the bar is the bar's own.
    if (!m_queueHoldsBar && m_queue->AttachDistributor(RCPtr<LNotificationDistributor>(this)) == S_OK) {
        AddSelfHeldReference();
        m_queueHoldsBar = true;
    }
    // GetIdleStepDelayMs discounts this one request: alone it gives 1 > 1, false, hence -1; a
    // second request gives 2 > 1, hence 0. The flag stays false if the request fails.
    if (!m_drainRequested)
        m_drainRequested = SUCCEEDED(StartIdleProcessing());
    // A missing child and a child of another type both give null here, and the default text is
    // then empty.
    m_label = RCPtr<LLabel>(dynamic_cast<LLabel*>(FindChildByName(WString(kStatusLabelName)).Get()));
    m_defaultText = m_label ? m_label->GetStringTableText(WString(L"LABEL")) : WString();
    // The first bar serves the application's status texts; the reference
    // the application keeps is the bar's own too.
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent(); app && !app->GetStatusBar() && !m_appHoldsBar) {
        AddSelfHeldReference();
        m_appHoldsBar = true;
        app->SetStatusBar(RCPtr<IStatusBar>(this));
    }
    return result;
}

HRESULT LStatusBar::ApplyCreateParams() {
    const HRESULT result = LControl::ApplyCreateParams();
    SetNotFocusable(true);
    return result;
}

HRESULT LStatusBar::OnIdle() {
    m_queue->DispatchQueued(false);
    return S_OK;
}

HRESULT LStatusBar::ReleaseReferences() {
    // Each count of the bar's own goes before its reference does, so that no
    // release on the way takes the bar for unheld.
    if (m_appHoldsBar) {
        m_appHoldsBar = false;
        RemoveSelfHeldReference();
        // The application may have been given another bar since, so its entry is cleared only
        // while it is still this one.
        LFrameworkApp* app = LFrameworkApp::GetCurrent();
        if (app && app->GetStatusBar().Get() == static_cast<IStatusBar*>(this))
            app->SetStatusBar(nullptr);
    }
    if (m_queueHoldsBar) {
        m_queueHoldsBar = false;
        RemoveSelfHeldReference();
    }
    m_queue->Detach();
    m_label = nullptr;
    return LControl::ReleaseReferences();
}

HRESULT LStatusBar::OnSetStatusText(const RCPtr<LNotificationDistributor>&,
                                    const RCPtr<LNotification>& notification) {
    // A missing notification or a parameter of another type leaves the label as it is.
    const auto* text =
        notification ? dynamic_cast<const StatusText*>(notification->GetParam().Get()) : nullptr;
    if (text != nullptr) {
        if (const RCPtr<LLabel> label = m_label)
            label->SetText(text->GetValue());
    }
    return S_FALSE;
}

} // namespace TQ
