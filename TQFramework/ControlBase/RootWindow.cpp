#include "TQFramework/ControlBase/RootWindow.h"

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Renderer/Renderer.h"

namespace TQ {

LRootWindow::LRootWindow(const RCPtr<LRenderer>& renderer, IWindowOSServices* services)
    : m_renderer(renderer), m_services(services) {}

LRootWindow::~LRootWindow() = default;

// --- Input from the host window ---------------------------------------------------------

HRESULT LRootWindow::OnMouseButton(int32_t, int32_t, uint32_t, const PointT<int32_t>&, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnMouseMove(const PointT<int32_t>&, uint32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnMouseWheel(const PointT<int32_t>&, uint32_t, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::DispatchKey(const RCPtr<LKeyParam>&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::CancelCapture() {
    if (!m_captureControl)
        return S_FALSE;
    const RCPtr<LControl> capture = m_captureControl;
    return capture->CancelMouseCapture();
}

HRESULT LRootWindow::OnFocusLost() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::RestoreFocus() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::SetDroppedFiles(const StringArray&) {
    return E_NOTIMPL;
}

bool LRootWindow::DragOver(const PointT<int32_t>&) {
    return false;
}

HRESULT LRootWindow::Drop() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::DragLeave() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnCloseRequest() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::OnLayoutChanged(const PointT<double>& size) {
    if (!m_rootControl)
        return S_FALSE;
    const RCPtr<LControl> root = m_rootControl;
    return root->OnLayoutChanged(size);
}

// --- Services for controls ------------------------------------------------------------------

RCPtr<LControl> LRootWindow::FindControlAt(const PointT<int32_t>&, PointT<double>& localPoint, bool) {
    localPoint = PointT<double>(0.0, 0.0);
    return nullptr;
}

HRESULT LRootWindow::SetHoverControl(const RCPtr<LControl>&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::SetCaptureControl(const RCPtr<LControl>& control) {
    if (!control)
        return E_INVALIDARG;
    if (m_captureControl) {
        // Its cancellation comes back through ReleaseCaptureControl.
        const RCPtr<LControl> previous = m_captureControl;
        previous->CancelMouseCapture();
    }
    m_captureControl = control;
    return S_OK;
}

HRESULT LRootWindow::ReleaseCaptureControl() {
    m_captureControl = nullptr;
    return S_OK;
}

HRESULT LRootWindow::SetFocusControl(const RCPtr<LControl>& control) {
    m_focusControl = control;
    return S_OK;
}

HRESULT LRootWindow::ReleaseFocusControl() {
    return E_NOTIMPL;
}

HRESULT LRootWindow::CycleWindowFocus(const RCPtr<LKeyParam>&) {
    return E_NOTIMPL;
}

PointT<int32_t> LRootWindow::GetCursorPos() {
    PointT<int32_t> point;
    if (m_services)
        m_services->GetCursorPos(point);
    return point;
}

uint32_t LRootWindow::GetMouseButtons() {
    return m_services ? m_services->GetMouseButtons() : 0;
}

uint32_t LRootWindow::GetModifierKeys() {
    return 0;
}

CursorHandle LRootWindow::SetCursor(CursorHandle cursor) {
    return m_services ? m_services->SetCursor(cursor) : nullptr;
}

HRESULT LRootWindow::SetTextInputActive(bool, LControl*, int32_t) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::EndModal(int32_t) {
    return E_NOTIMPL;
}

bool LRootWindow::ProcessQueues(bool firstPass) {
    return DispatchQueued(firstPass);
}

HRESULT LRootWindow::CreateRootControl(const WString&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::SetRootControl(const RCPtr<LControl>&) {
    return E_NOTIMPL;
}

// --- Dirty region, painting and window size -------------------------------------------------

HRESULT LRootWindow::Invalidate(const RectT<int32_t>&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::FitToOSWindow() {
    return E_NOTIMPL;
}

PointT<int32_t> LRootWindow::GetWindowSize() {
    return {m_windowRect.width, m_windowRect.height};
}

int32_t LRootWindow::ConstrainClientSize(PointT<int32_t>&) {
    return 0;
}

HRESULT LRootWindow::SetWindowRect(const RectT<int32_t>&) {
    return E_NOTIMPL;
}

HRESULT LRootWindow::ReleaseReferences() {
    m_services = nullptr;
    m_rootControl = nullptr;
    m_focusControl = nullptr;
    m_lastFocusControl = nullptr;
    m_hoverControl = nullptr;
    m_dropTarget = nullptr;
    m_toolTipControl = nullptr;
    m_captureControl = nullptr;
    ShutDownDistribution();
    Detach();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
