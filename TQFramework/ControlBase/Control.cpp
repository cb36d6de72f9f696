#include "TQFramework/ControlBase/Control.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlDescriptor.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MenuItemUpdater.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/RootWindow.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/ControlBase/SkinDescriptor.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"

#include <cmath>
#include <stdexcept>

namespace TQ {

namespace {

constexpr const wchar_t* kIdleNotification = L"NID_IDLE";
constexpr const wchar_t* kSiblingKeyNotification = L"NID_SIBLING_KEY";

// The extent the scroll range gives when nothing limits it: 2^52.
constexpr double kUnlimitedExtent = 4503599627370496.0;

} // namespace

LControl::LControl(const RCPtr<LControl>& parent, const WString& name)
    : m_name(name), m_layout(new LLayoutDescriptor()), m_children(this) {
    LConditionsParam::Create(m_conditions, 0, 0, PointT<double>(0.0, 0.0));
    if (!parent)
        return;
    const HRESULT result = SetParent(parent);
    if (FAILED(result)) {
        // The control stays without a parent, so nothing would ever show it:
        // say so instead of losing it silently.
        DebugLog(WString::Format(L"Control \"%ls\" refused by its parent \"%ls\" (0x%08x): a sibling has "
                                 L"that name",
                                 m_name.GetString(), parent->GetName().GetString(),
                                 static_cast<uint32_t>(result))
                     .View());
    }
}

LControl::~LControl() = default;

WString LControl::NameOf(const RCPtr<LControlDescriptor>& descriptor) {
    return descriptor ? descriptor->GetName() : WString();
}

void LControl::FinishCreation(const RCPtr<LControlDescriptor>& descriptor) {
    SetStringTable(descriptor);
    ApplyDescriptor(descriptor);
    CreateSubControls(descriptor);
    Initialize();
    OnCreated();
    SetCreated();
}

bool LControl::GetCreateParamFlag(const LControlDescriptor* descriptor, const wchar_t* id, bool& value) {
    if (descriptor == nullptr || !descriptor->GetCreateParams())
        return false;
    WString text;
    if (!descriptor->GetCreateParams()->GetParamValue(id, text))
        return false;
    text.Trim();
    value = text.ToLower() == WString(L"true");
    return true;
}

namespace {

// A sub-control made only when asked for by name.
bool IsDeferred(const LControlDescriptor& descriptor) {
    bool deferred = false;
    return LControl::GetCreateParamFlag(&descriptor, L"DEFER_CREATE", deferred) && deferred;
}

// The sub-control descriptors of descriptor, in its order; null without any.
const LSkinDescriptor::SubControlList* SubControlsOf(const LControlDescriptor* descriptor) {
    if (descriptor == nullptr || !descriptor->GetSkinDescriptor())
        return nullptr;
    return descriptor->GetSkinDescriptor()->GetSubControls().Get();
}

} // namespace

// --- Tree ------------------------------------------------------------------------

HRESULT LControl::SetName(const WString& name) {
    if (m_parent)
        return m_parent->m_children.RenameChild(this, name);
    if (m_name == name)
        return S_FALSE;
    m_name = name;
    return S_OK;
}

HRESULT LControl::SetParent(const RCPtr<LControl>& newParent) {
    AssertUIThread();
    if (newParent.Get() == m_parent.Get())
        return S_FALSE;
    // A control cannot go below itself: the tree would hold itself forever.
    for (const LControl* ancestor = newParent.Get(); ancestor; ancestor = ancestor->m_parent.Get()) {
        if (ancestor == this)
            return E_INVALIDARG;
    }
    // Leaving the old parent may drop the last reference to this control.
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_parent) {
        Invalidate(RectT<double>(0.0, 0.0, m_bounds.width, m_bounds.height), m_layout->clip);
        const RCPtr<LControl> oldParent = m_parent;
        oldParent->m_children.Remove(this);
    } else {
        m_rootWindow = nullptr;
    }
    if (!newParent)
        return S_OK;
    newParent->ProcessDeferredRemovals();
    return newParent->m_children.Add(this);
}

const RCPtr<LControl>& LControl::FindChildByName(const WString& name) const {
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        const RCPtr<LControl>& child = m_children.GetAt(i);
        if (child->m_name == name)
            return child;
    }
    return RCPtr<LControl>::Null();
}

const RCPtr<LControl>& LControl::GetOrCreateChild(const WString& name) {
    if (const RCPtr<LControl>& present = FindChildByName(name))
        return present;
    if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(m_descriptor.Get())) {
        for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
            const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
            if (sub && sub->GetName() == name) {
                RCPtr<LControl> child;
                LControlFactory::CreateControl(child, sub, this);
            }
        }
    }
    return FindChildByName(name);
}

uint32_t LControl::GetDescendants(RCPtrArray<LControl>& out) const {
    out.RemoveAll();
    RCPtrArray<LControl> below;
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        const RCPtr<LControl>& child = m_children.GetAt(i);
        out.Add(child);
        child->GetDescendants(below);
        out.Append(below);
    }
    return out.GetCount();
}

uint32_t LControl::FindDescendantsByName(const WString& name, RCPtrArray<LControl>& out) const {
    out.RemoveAll();
    RCPtrArray<LControl> below;
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        const RCPtr<LControl>& child = m_children.GetAt(i);
        if (child->m_name == name)
            out.Add(child);
        child->FindDescendantsByName(name, below);
        for (uint32_t j = below.GetCount(); j-- > 0;)
            out.Add(*below.GetAt(j));
    }
    return out.GetCount();
}

int32_t LControl::GetChildIndex(const LControl* child, int32_t order) const {
    return m_children.IndexOf(child, order);
}

const RCPtr<LRootWindow>& LControl::GetRootWindow() const {
    const LControl* top = this;
    while (top->m_parent)
        top = top->m_parent.Get();
    return top->m_rootWindow;
}

LControl* LControl::GetTopLevelControl() {
    LControl* top = this;
    while (top->m_parent)
        top = top->m_parent.Get();
    return top;
}

HRESULT LControl::SetRootWindow(const RCPtr<LRootWindow>& window) {
    if (m_parent)
        return E_FAIL;
    m_rootWindow = window;
    if (!window)
        return S_OK;
    return RegisterWindowNotifications();
}

HRESULT LControl::SetZOrder(int32_t zOrder) {
    if (m_layout->zOrder == zOrder)
        return S_FALSE;
    m_layout->zOrder = zOrder;
    if (m_parent)
        m_parent->m_children.MarkChanged();
    return S_OK;
}

void LControl::AddNonClippingCount(int32_t delta) {
    for (LControl* control = this; control; control = control->m_parent.Get())
        control->m_nonClippingCount += delta;
}

// --- Data -----------------------------------------------------------------------------

HRESULT LControl::SetDragThreshold(int32_t threshold) {
    m_dragThreshold = threshold;
    return S_OK;
}

WString LControl::GetStringTableText(const WString& id) const {
    WString text;
    if (!m_stringTable || !m_stringTable->GetString(id, text))
        return WString();
    return text;
}

void LControl::SetStringTable(const RCPtr<LStringTable>& table) {
    m_stringTable = table ? RCPtr<LStringTable>(new LStringTable(*table)) : RCPtr<LStringTable>();
}

void LControl::SetStringTable(const RCPtr<LControlDescriptor>& descriptor) {
    if (descriptor && descriptor->GetStringTable())
        SetStringTable(descriptor->GetStringTable());
}

HRESULT LControl::GetPlacement(int32_t axis, PositionSpec& position, SizeSpec& size) const {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    position = axis == 0 ? m_layout->xPosition : m_layout->yPosition;
    size = axis == 0 ? m_layout->xSize : m_layout->ySize;
    return S_OK;
}

HRESULT LControl::GetSizeLimits(int32_t axis, SizeLimitSpec& minimum, SizeLimitSpec& maximum) const {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    minimum = axis == 0 ? m_layout->xMinSize : m_layout->yMinSize;
    maximum = axis == 0 ? m_layout->xMaxSize : m_layout->yMaxSize;
    return S_OK;
}

// --- Idle, motions, deferred removal -------------------------------------------------

HRESULT LControl::StartIdleProcessing() {
    if (m_idleRequests++ > 0)
        return S_OK;
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window)
        return S_OK; // registers when the tree is installed
    const HRESULT result = Register(&LControl::OnIdleNotification, window.Get(), kIdleNotification);
    if (FAILED(result))
        m_idleRequests = 0;
    return FAILED(result) ? result : S_OK;
}

HRESULT LControl::StopIdleProcessing() {
    // Never below 0: a count that went negative would keep the idle step
    // registered after the next start.
    if (m_idleRequests <= 0)
        return S_FALSE;
    if (--m_idleRequests > 0)
        return S_OK;
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (!window)
        return S_OK;
    const NotificationID id = InternNotificationID(kIdleNotification);
    if (!m_handlerMap || !m_handlerMap->Erase(window.Get(), id)) {
        LNotificationClient::UnregisterNotification(window.Get(), id);
        return E_FAIL;
    }
    LNotificationClient::UnregisterNotification(window.Get(), id);
    return S_OK;
}

HRESULT LControl::StartExpand(int32_t axis) {
    if (axis != 0 && axis != 1)
        return E_FAIL;
    if (m_expanding[axis])
        return S_FALSE;
    SizeSpec& size = axis == 0 ? m_layout->xSize : m_layout->ySize;
    const SizeLimitSpec& maximum = axis == 0 ? m_layout->xMaxSize : m_layout->yMaxSize;
    if (size.reference != SizeReference::Self || maximum.toControl || maximum.absOffset == 0.0)
        return E_FAIL;
    size.absOffset = std::trunc(axis == 0 ? m_bounds.width : m_bounds.height);
    m_expanding[axis] = true;
    m_collapsing[axis] = false;
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    m_expandStart[axis] = app ? app->GetElapsedMilliseconds() : 0;
    StartIdleProcessing();
    return S_OK;
}

HRESULT LControl::StartScrollMotion(int32_t axis, double speed, double firstLimit, double secondLimit,
                                    const RCPtr<LControl>& redragControl) {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    m_scrollSpeed[axis] = speed;
    m_scrollFirstLimit[axis] = firstLimit;
    m_scrollSecondLimit[axis] = secondLimit;
    m_scrollRedrag[axis] = redragControl;
    if (!m_scrollMotion[axis]) {
        m_scrollMotion[axis] = true;
        const LFrameworkApp* app = LFrameworkApp::GetCurrent();
        m_scrollStart[axis] = app ? app->GetElapsedSeconds() : 0.0;
        StartIdleProcessing();
    }
    return S_OK;
}

HRESULT LControl::StopScrollMotion(int32_t axis) {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    m_scrollRedrag[axis] = nullptr;
    if (!m_scrollMotion[axis])
        return S_FALSE;
    m_scrollMotion[axis] = false;
    m_flinging[axis] = false;
    StopIdleProcessing();
    return S_OK;
}

HRESULT LControl::DeferredRemoveChild(const RCPtr<LControl>& child) {
    if (!child || child->m_parent.Get() != this)
        return E_INVALIDARG;
    if (child->m_hasCapture)
        child->CancelMouseCapture();
    child->SetVisible(false);
    m_pendingRemovals.Add(child);
    if (m_pendingRemovals.GetCount() == 1)
        StartIdleProcessing();
    return S_OK;
}

void LControl::ProcessDeferredRemovals() {
    // The idle step carries the queue out; a new child joining first sees
    // the old ones gone.
    if (m_pendingRemovals.GetCount() == 0)
        return;
    RCPtrArray<LControl> pending;
    pending.Append(m_pendingRemovals);
    m_pendingRemovals.RemoveAll();
    for (uint32_t i = 0; i < pending.GetCount(); ++i) {
        const RCPtr<LControl>& child = *pending.GetAt(i);
        if (child->m_parent.Get() == this)
            child->Close();
    }
    StopIdleProcessing();
}

const RCPtr<LMenuItemUpdater>& LControl::GetMenuItemUpdater() {
    if (!m_menuItemUpdater) {
        m_menuItemUpdater = RCPtr<LMenuItemUpdater>(new LMenuItemUpdater(this));
        TakeHeldReference();
    }
    return m_menuItemUpdater;
}

// --- Notifications ---------------------------------------------------------------------

HRESULT LControl::Register(Handler handler, LNotificationDistributor* distributor, const wchar_t* text,
                           uint32_t flags) {
    AssertUIThread();
    if (distributor == nullptr)
        return E_INVALIDARG;
    if (!m_handlerMap)
        return E_FAIL;
    return m_handlerMap->Register(handler, distributor, text, flags);
}

HRESULT LControl::RegisterAnySender(Handler handler, const wchar_t* text) {
    AssertUIThread();
    if (!m_handlerMap)
        return E_FAIL;
    return m_handlerMap->RegisterAnySender(handler, text);
}

HRESULT LControl::SendNotification(const wchar_t* text, const RCPtr<LRefCountedObject>& param) {
    return Distribute(LNotification::Create(text, param));
}

void LControl::ReceiveNotification(const RCPtr<LNotificationDistributor>& sender,
                                   const RCPtr<LNotification>& notification) {
    // The last level: what the handler answers does not matter here.
    if (m_created && m_handlerMap)
        m_handlerMap->Dispatch(sender, notification);
}

HRESULT LControl::UnregisterNotification(LNotificationDistributor* distributor, NotificationID id) {
    if (m_handlerMap)
        return m_handlerMap->Unregister(distributor, id);
    return LNotificationClient::UnregisterNotification(distributor, id);
}

HRESULT LControl::OnIdleNotification(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    ProcessDeferredRemovals();
    return OnIdle();
}

HRESULT LControl::OnSiblingKeyNotification(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>& notification) {
    const auto* key = dynamic_cast<LSiblingKeyParam*>(notification->GetParam().Get());
    if (key == nullptr)
        return S_FALSE;
    return OnSiblingKey(RCPtr<LSiblingKeyParam>(const_cast<LSiblingKeyParam*>(key)));
}

// --- Primary operation table -------------------------------------------------------------

HRESULT LControl::SetText(const WString& text) {
    if (m_text == text)
        return S_FALSE;
    m_text = text;
    return S_OK;
}

HRESULT LControl::SetValue(double) {
    return E_NOTIMPL;
}

HRESULT LControl::OnValueChanged() {
    return S_OK;
}

HRESULT LControl::SetValueRange(double, double, int32_t) {
    return E_NOTIMPL;
}

HRESULT LControl::BeginLayoutUpdate() {
    return S_OK;
}

HRESULT LControl::EndLayoutUpdate() {
    return S_OK;
}

HRESULT LControl::OnScrollOffsetChanged(const PointT<double>&) {
    return S_OK;
}

HRESULT LControl::UpdateClientExtentForChild(LControl*) {
    return S_OK;
}

double LControl::GetDesiredExtent(int32_t axis) {
    return axis == 0 ? m_bounds.width : m_bounds.height;
}

PointT<double> LControl::GetDesiredSize() {
    return {GetDesiredExtent(0), GetDesiredExtent(1)};
}

double LControl::GetLayoutExtent(int32_t axis) {
    return axis == 0 ? m_bounds.width : m_bounds.height;
}

PointT<double> LControl::GetLayoutSize() {
    return {GetLayoutExtent(0), GetLayoutExtent(1)};
}

HRESULT LControl::SetClip(bool clip) {
    if (m_layout->clip == clip)
        return S_FALSE;
    m_layout->clip = clip;
    if (m_parent) {
        m_parent->AddNonClippingCount(clip ? -1 : 1);
        m_parent->m_children.MarkChanged();
    }
    return S_OK;
}

HRESULT LControl::SetScrollOffset(const PointT<double>&) {
    return E_NOTIMPL;
}

const RCPtr<LStringTable>& LControl::GetStringTable() const {
    return m_stringTable;
}

bool LControl::SupportsEdit() const {
    return false;
}

LControl* LControl::GetEditTarget() {
    for (LControl* control = this; control; control = control->m_parent.Get()) {
        if (control->SupportsEdit())
            return control;
    }
    return nullptr;
}

bool LControl::CanPerformEdit(int32_t) {
    return false;
}

HRESULT LControl::PerformEdit(int32_t) {
    TQ_THROW_LOGIC("LControl::PerformEdit must be overridden");
}

HRESULT LControl::SetDragMode(int32_t, uint32_t) {
    return E_NOTIMPL;
}

HRESULT LControl::BeginDrag() {
    return E_NOTIMPL;
}

HRESULT LControl::SaveDragOrigin() {
    return E_NOTIMPL;
}

HRESULT LControl::DragTo(const RCPtr<LPointWithModifiersParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnDragMoved(const RCPtr<LPointWithModifiersParam>&) {
    return S_OK;
}

HRESULT LControl::EndDrag() {
    return E_NOTIMPL;
}

RCPtr<LControl> LControl::FindDropTarget(LControl*, const PointT<double>&) {
    return nullptr;
}

bool LControl::CanDropControl(LControl*) {
    return false;
}

int32_t LControl::GetDropScrollDirections(LControl*) {
    return 0;
}

RectT<double> LControl::GetScrollRange() {
    return {0.0, 0.0, kUnlimitedExtent, kUnlimitedExtent};
}

RectT<double> LControl::GetViewportRect() {
    return {0.0, 0.0, m_bounds.width, m_bounds.height};
}

HRESULT LControl::GetDragLimits(RectT<double>&) {
    return S_OK;
}

HRESULT LControl::DragEnter(LControl*) {
    return S_OK;
}

HRESULT LControl::DragOver(LControl*) {
    return S_OK;
}

HRESULT LControl::DragLeave(LControl*) {
    return S_OK;
}

HRESULT LControl::DropControl(LControl*) {
    return E_FAIL;
}

HRESULT LControl::SetFocus(bool) {
    return E_NOTIMPL;
}

HRESULT LControl::SetNotFocusable(bool) {
    return E_NOTIMPL;
}

bool LControl::ContainsFocusableChild() {
    return false;
}

HRESULT LControl::OnConditionsChanged(const RCPtr<LConditionsParam>&) {
    return S_OK;
}

HRESULT LControl::Close() {
    AssertUIThread();
    const RCPtr<LControl> keep = KeepAlive(this);
    if (!m_parent)
        OnRemovingFromWindow();
    SetVisible(false);
    SetClip(true);
    if (m_hasCapture)
        CancelMouseCapture();
    // Stops at 0: a count below 0 would never come back up to it.
    while (m_idleRequests > 0)
        StopIdleProcessing();
    if (m_parent)
        return SetParent(nullptr);
    m_rootWindow = nullptr;
    return S_OK;
}

HRESULT LControl::OnRemovingFromWindow() {
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        const RCPtr<LControl> child = m_children.GetAt(i);
        child->OnRemovingFromWindow();
    }
    return S_OK;
}

HRESULT LControl::RegisterWindowNotifications() {
    if (m_idleRequests > 0) {
        const RCPtr<LRootWindow>& window = GetRootWindow();
        const HRESULT result =
            window ? Register(&LControl::OnIdleNotification, window.Get(), kIdleNotification) : E_INVALIDARG;
        if (FAILED(result))
            m_idleRequests = 0;
    }
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        const RCPtr<LControl> child = m_children.GetAt(i);
        child->RegisterWindowNotifications();
    }
    return S_OK;
}

HRESULT LControl::OnChildRemoved(LControl*, int32_t) {
    return S_OK;
}

HRESULT LControl::SetVisible(bool visible) {
    if (m_layout->visible == visible)
        return S_FALSE;
    m_layout->visible = visible;
    return S_OK;
}

bool LControl::IsTransparentAt(const PointT<double>&) {
    return true;
}

uint32_t LControl::GetLookColor(const PointT<double>&, int32_t) {
    return 0x00FFFFFFu;
}

HRESULT LControl::GetCommandState(LMenuDescriptor*, int32_t, const WString&, bool&) {
    return S_FALSE;
}

HRESULT LControl::OnContextMenuShowing(LPopupMenu*) {
    return S_OK;
}

WString LControl::GetLookIndexName(uint32_t index) {
    // No look is attached yet: every index is undefined.
    return WString::Format(L"Undefined Look Index %02u:", index);
}

HRESULT LControl::SelectLook(uint32_t) {
    return E_NOTIMPL;
}

HRESULT LControl::OnRootRectReapplied(const RectT<int32_t>&) {
    return S_OK;
}

HRESULT LControl::SetEnabled(bool enabled) {
    if (m_layout->enabled == enabled)
        return S_FALSE;
    m_layout->enabled = enabled;
    return S_OK;
}

HRESULT LControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    // The descriptor and its layout; looks, font, text, create parameters
    // and the re-apply of children come with the rest of this operation.
    if (!descriptor)
        return E_INVALIDARG;
    if (m_created)
        SetClip(true);
    m_descriptor = descriptor;
    m_layout = descriptor->GetLayout() ? descriptor->GetLayout()->Copy()
                                       : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    const LLayoutDescriptor& layout = *m_layout;
    const auto followsParent = [](auto reference) {
        using Reference = decltype(reference);
        return reference == Reference::Parent || reference == Reference::Client;
    };
    m_dependsOnParent = followsParent(layout.xPosition.reference) ||
                        followsParent(layout.yPosition.reference) || followsParent(layout.xSize.reference) ||
                        followsParent(layout.ySize.reference);
    m_dependsOnChildren = layout.xMinSize.toControl || layout.yMinSize.toControl ||
                          layout.xMaxSize.toControl || layout.yMaxSize.toControl;
    if (m_parent) {
        if (!layout.clip)
            m_parent->AddNonClippingCount(1);
        m_parent->m_children.MarkChanged();
    }
    return S_OK;
}

HRESULT LControl::Draw(LRenderer*, const RectListT<long>&, bool, bool) {
    return E_NOTIMPL;
}

HRESULT LControl::InvalidateInWindow(const RectT<double>&, bool) {
    return E_NOTIMPL;
}

HRESULT LControl::Invalidate(const RectT<double>&, bool) {
    return E_NOTIMPL;
}

LControl* LControl::FindControlAt(const PointT<double>&, PointT<double>&, bool, int32_t) {
    return nullptr;
}

HRESULT LControl::OnFontChanged() {
    return S_OK;
}

HRESULT LControl::OnMouseActivate(LControl*) {
    return E_NOTIMPL;
}

HRESULT LControl::OnLeftButtonDown(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnLeftButtonUp(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnMiddleButtonDown(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnMiddleButtonUp(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnRightButtonDown(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnRightButtonUp(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::OnClick(const RCPtr<LMouseButtonParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::HandleLeftClick(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::HandleMiddleClick(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

HRESULT LControl::HandleRightClick(const RCPtr<LMouseButtonParam>&) {
    return S_OK;
}

bool LControl::ContainsPoint(const PointT<double>&) {
    return false;
}

LControl* LControl::GetNextTabChild(LControl*, bool) {
    return nullptr;
}

HRESULT LControl::OnKeyDown(const RCPtr<LKeyParam>&) {
    return S_FALSE;
}

HRESULT LControl::OnSiblingKey(const RCPtr<LSiblingKeyParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::HandleHotKey(const RCPtr<LKeyParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::HandleNavigationKey(const RCPtr<LKeyParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::CollectKeyTargets(RCPtrArray<LControl>&) {
    return E_NOTIMPL;
}

HRESULT LControl::UpdateInheritedFont() {
    return E_NOTIMPL;
}

HRESULT LControl::OnParentScrolled(const PointT<double>&, const PointT<double>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnChildResized(LControl*) {
    return E_NOTIMPL;
}

HRESULT LControl::OnIdle() {
    return S_OK;
}

HRESULT LControl::DrawContent(LRenderer*) {
    return S_OK;
}

HRESULT LControl::DrawOverlay(LRenderer*) {
    return S_OK;
}

HRESULT LControl::CreateSubControls(const RCPtr<LControlDescriptor>& descriptor) {
    m_children.RemoveAll();
    if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(descriptor.Get())) {
        for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
            const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
            if (!sub || IsDeferred(*sub))
                continue;
            // The child joins this control's list as it is made (or is
            // refused and reported by its constructor).
            RCPtr<LControl> child;
            LControlFactory::CreateControl(child, sub, this);
        }
    }
    return S_OK;
}

HRESULT LControl::Initialize() {
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        m_notificationCenter = app->GetNotificationRuntime().GetApplicationCenter();
    m_handlerMap = RCPtr<HandlerMap>(new HandlerMap(this));
    ApplyCreateParams();
    if (m_stringTable) {
        m_toolTipText = GetStringTableText(L"TOOLTIP");
        m_keyBindings.LoadFromStringTable(m_stringTable, L"LHK");
    }
    if (m_parent && !m_keyBindings.IsEmpty()) {
        // From the parent, and handed over directly by a sibling.
        Register(&LControl::OnSiblingKeyNotification, m_parent.Get(), kSiblingKeyNotification);
        RegisterAnySender(&LControl::OnSiblingKeyNotification, kSiblingKeyNotification);
    }
    return S_OK;
}

HRESULT LControl::ApplyCreateParams() {
    return E_NOTIMPL;
}

HRESULT LControl::AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) {
    if (child == nullptr) {
        if (!descriptor)
            return E_FAIL;
        RCPtr<LControl> made;
        LControlFactory::CreateControl(made, descriptor, this);
        return S_OK;
    }
    if (!descriptor)
        return S_FALSE;
    const HRESULT result = child->SetParent(RCPtr<LControl>(this));
    if (result == S_OK || result == S_FALSE)
        child->ApplyDescriptor(descriptor);
    return result;
}

HRESULT LControl::OnCreated() {
    return S_OK;
}

WString LControl::GetToolTipText() const {
    return m_toolTipText;
}

HRESULT LControl::ShowToolTip(bool) {
    return E_NOTIMPL;
}

RectT<double> LControl::GetClientExtent() {
    return {0.0, 0.0, m_bounds.width, m_bounds.height};
}

// --- UITarget ------------------------------------------------------------------------------

HRESULT LControl::OnMouseEnter(const RCPtr<LPointWithModifiersParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnMouseLeave(const RCPtr<LPointWithModifiersParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::BeginMouseCapture(int32_t button, int32_t x, int32_t y) {
    m_hasCapture = true;
    m_leftPressed = m_leftPressed || button == LMouseButtonParam::kLeft;
    m_middlePressed = m_middlePressed || button == LMouseButtonParam::kMiddle;
    m_rightPressed = m_rightPressed || button == LMouseButtonParam::kRight;
    m_dragPressPoint = PointT<double>(x, y);
    if (const RCPtr<LRootWindow>& window = GetRootWindow())
        return window->SetCaptureControl(RCPtr<LControl>(this));
    return S_OK;
}

HRESULT LControl::CancelMouseCapture() {
    if (!m_hasCapture)
        return S_FALSE;
    m_hasCapture = false;
    m_leftPressed = m_middlePressed = m_rightPressed = false;
    m_leftDragging = m_middleDragging = m_rightDragging = false;
    const RCPtr<LRootWindow>& window = GetRootWindow();
    if (window && window->GetCaptureControl().Get() == this)
        window->ReleaseCaptureControl();
    return S_OK;
}

HRESULT LControl::OnKey(const RCPtr<LKeyParam>&) {
    return E_NOTIMPL;
}

HRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>&) {
    return S_FALSE;
}

HRESULT LControl::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>&) {
    return S_FALSE;
}

HRESULT LControl::OnLayoutChanged(const PointT<double>&) {
    return E_NOTIMPL;
}

bool LControl::CanReleaseFocus() {
    return true;
}

bool LControl::ReleaseFocus() {
    return false;
}

bool LControl::CanAcceptDrop(const StringArray& files) {
    return m_parent ? m_parent->CanAcceptDrop(files) : false;
}

HRESULT LControl::AcceptDrop(const StringArray& files) {
    return m_parent ? m_parent->AcceptDrop(files) : S_FALSE;
}

// --- Teardown -------------------------------------------------------------------------------

HRESULT LControl::ReleaseReferences() {
    ShutDownDistribution();
    if (m_menuItemUpdater) {
        DropHeldReference();
        m_menuItemUpdater->ClearControl();
        m_menuItemUpdater = nullptr;
    }
    m_pendingRemovals.RemoveAll();
    m_children.RemoveAll();
    UnregisterAll();
    return BaseReleaseReferencesResult();
}

} // namespace TQ
