#include "TQFramework/ControlBase/Control.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/AutoClip.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlDescriptor.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/FontDescriptor.h"
#include "TQFramework/ControlBase/FontText.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/LookDescriptor.h"
#include "TQFramework/ControlBase/LookTextDescriptor.h"
#include "TQFramework/ControlBase/MenuItemUpdater.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/RootWindow.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/ControlBase/SkinDescriptor.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/ControlBase/VisualPartDescriptor.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace TQ {

namespace {

constexpr const wchar_t* kIdleNotification = L"NID_IDLE";
constexpr const wchar_t* kSiblingKeyNotification = L"NID_SIBLING_KEY";

// The extent the scroll range gives when nothing limits it: 2^52.
constexpr double kUnlimitedExtent = kCoordinateLimit;

constexpr uint32_t kNoLook = 0xFFFFFFFFu;

// The notifications of a condition change after "NID_CONDITION_CHANGE", in
// the order they are sent, each with the bits whose change sends it.
struct ConditionNotification {
    const wchar_t* name;
    uint32_t bits;
};
constexpr ConditionNotification kConditionNotifications[] = {
    {L"NID_HAS_FOCUS_CONDITION_CHANGE", LControl::kConditionHasFocus},
    {L"NID_CONTAINS_FOCUS_CONDITION_CHANGE", LControl::kConditionContainsFocus},
    {L"NID_HOVER_CONDITION_CHANGE", LControl::kConditionHover},
    {L"NID_CAPTURE_CONDITION_CHANGE", LControl::kConditionCapture},
    {L"NID_LEFT_DRAG_CONDITION_CHANGE", LControl::kConditionLeftPressed | LControl::kConditionLeftDragging},
    {L"NID_MIDDLE_DRAG_CONDITION_CHANGE",
     LControl::kConditionMiddlePressed | LControl::kConditionMiddleDragging},
    {L"NID_RIGHT_DRAG_CONDITION_CHANGE",
     LControl::kConditionRightPressed | LControl::kConditionRightDragging},
    {L"NID_ENABLED_CONDITION_CHANGE", LControl::kConditionEnabled},
    // The system's own spelling, which subscribers use as it stands.
    {L"NID_VISIBLITY_CONDITION_CHANGE", LControl::kConditionShowing},
};

bool IsEmptyExtent(const RectT<double>& r) {
    return !(r.width > kGeometryEpsilon) || !(r.height > kGeometryEpsilon);
}

// The overlap of a and b; an extent at or below 0 when they do not meet.
RectT<double> IntersectRects(const RectT<double>& a, const RectT<double>& b) {
    const double left = std::max(a.x, b.x);
    const double top = std::max(a.y, b.y);
    return {left, top, std::min(a.Right(), b.Right()) - left, std::min(a.Bottom(), b.Bottom()) - top};
}

// Strict overlap of two rectangles.
bool RectsOverlap(const RectT<double>& a, const RectT<double>& b) {
    return a.x < b.Right() && a.y < b.Bottom() && b.x < a.Right() && b.y < a.Bottom();
}

// Integer containment: left and top edges in, right and bottom out.
bool RectContains(const RectT<long>& r, const PointT<long>& p) {
    return r.x <= p.x && p.x < r.x + r.width && r.y <= p.y && p.y < r.y + r.height;
}

bool IsDockedOnBothAxes(const LLayoutDescriptor& layout) {
    return layout.xPosition.docked && layout.yPosition.docked;
}

// The controls InvalidateUnclipped collects, kept for the process so that a
// call allocates nothing once it has grown. User-interface thread only.
RCPtrArray<LControl>& UnclippedInvalidations() {
    static RCPtrArray<LControl> list;
    return list;
}

// Gives look the image of bitmap (none for null): 0 set, 1 nothing to do
// (no image to drop, or the same image and flag again).
HRESULT SetLookOverlay(LLook& look, const RCPtr<LBitmap>& bitmap, ResizeType resize, bool replacesClient) {
    if (!bitmap) {
        if (!look.GetImagePart())
            return S_FALSE;
        look.SetImagePart(nullptr, false);
        return S_OK;
    }
    const RCPtr<LVisualPartDescriptor> descriptor =
        LVisualPartDescriptor::CreateForControl(bitmap, resize, 1.0f, ImageFileRef());
    const RCPtr<LVisualPart> part = LVisualPartDescriptor::GetVisualPart(descriptor);
    if (part.Get() == look.GetImagePart().Get() && replacesClient == look.GetImageReplacesClient())
        return S_FALSE;
    look.SetImagePart(part, replacesClient);
    return S_OK;
}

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

void LControl::SetBounds(const RectT<double>& bounds) {
    const bool resized = bounds.width != m_bounds.width || bounds.height != m_bounds.height;
    m_bounds = bounds;
    if (!resized)
        return;
    const int32_t width = RoundToInt32(bounds.width);
    const int32_t height = RoundToInt32(bounds.height);
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(i))
            look->SetSize(width, height);
    }
}

// --- Conditions --------------------------------------------------------------------------

uint32_t LControl::ComputeConditions() const {
    uint32_t word = 0;
    const auto set = [&word](bool flag, uint32_t bit) {
        if (flag)
            word |= bit;
    };
    set(m_hasFocus, kConditionHasFocus);
    set(m_containsFocus, kConditionContainsFocus);
    set(m_mouseOver, kConditionMouseOver);
    set(m_hasCapture, kConditionCapture);
    set(m_leftPressed, kConditionLeftPressed);
    set(m_middlePressed, kConditionMiddlePressed);
    set(m_rightPressed, kConditionRightPressed);
    set(m_leftDragging, kConditionLeftDragging);
    set(m_middleDragging, kConditionMiddleDragging);
    set(m_rightDragging, kConditionRightDragging);
    set(IsEnabled(true), kConditionEnabled);
    set(IsShowing(true), kConditionShowing);
    set(m_mouseOver || m_forcedHover, kConditionHover);
    return word;
}

void LControl::UpdateConditions() {
    const uint32_t now = ComputeConditions();
    const uint32_t before = m_conditions->current;
    if (now == before)
        return;
    // A handler may drop the last outside reference.
    const RCPtr<LControl> keep = KeepAlive(this);
    const RCPtr<LConditionsParam> conditions = m_conditions;
    conditions->previous = before;
    conditions->current = now;
    conditions->point = m_dragPressPoint;
    const uint32_t changed = before ^ now;
    const auto wentOn = [&](uint32_t bit) { return (changed & bit) != 0 && (now & bit) != 0; };
    const auto wentOff = [&](uint32_t bit) { return (changed & bit) != 0 && (before & bit) != 0; };

    if (m_cursor) {
        if (const RCPtr<LRootWindow> window = GetRootWindow()) {
            if (wentOn(kConditionMouseOver) && !m_hasCapture)
                m_savedCursor = window->SetCursor(m_cursor);
            else if ((wentOff(kConditionMouseOver) && !m_hasCapture) ||
                     (wentOff(kConditionCapture) && !m_mouseOver))
                window->SetCursor(m_savedCursor);
        }
    }
    if (m_dragMode != 0 && wentOff(kConditionLeftDragging))
        EndDrag();
    OnConditionsChanged(conditions);
    SendNotification(L"NID_CONDITION_CHANGE", conditions);
    for (const ConditionNotification& notification : kConditionNotifications) {
        if ((changed & notification.bits) != 0)
            SendNotification(notification.name, conditions);
    }
    if (m_dragMode != 0 && wentOn(kConditionLeftDragging))
        BeginDrag();
    // The hover moves away from a control that vanished under the mouse or
    // released the capture elsewhere.
    if ((m_mouseOver && (changed & kConditionShowing) != 0 && (now & kConditionShowing) == 0 &&
         !m_hasCapture) ||
        (wentOff(kConditionCapture) && !m_mouseOver)) {
        if (const RCPtr<LRootWindow> window = GetRootWindow()) {
            PointT<double> local;
            window->FindControlAt(window->GetCursorPos(), local, true);
        }
    }
    // Enabled and showing are part of the children's words.
    if ((changed & (kConditionEnabled | kConditionShowing)) != 0) {
        for (uint32_t i = m_children.GetCount(); i-- > 0;) {
            if (i >= m_children.GetCount())
                continue;
            const RCPtr<LControl> child = m_children.GetAt(i);
            child->UpdateConditions();
        }
    }
}

bool LControl::IsEnabled(bool throughAncestors) const {
    for (const LControl* control = this; control;
         control = throughAncestors ? control->m_parent.Get() : nullptr) {
        if (!control->m_layout->enabled)
            return false;
    }
    return true;
}

bool LControl::IsShowing(bool throughAncestors) const {
    for (const LControl* control = this; control;
         control = throughAncestors ? control->m_parent.Get() : nullptr) {
        if (!control->HasArea())
            return false;
    }
    return true;
}

HRESULT LControl::SetForcedHover(bool forced) {
    if (m_forcedHover == forced)
        return S_FALSE;
    m_forcedHover = forced;
    UpdateConditions();
    return S_OK;
}

HRESULT LControl::SetCursor(CursorHandle cursor) {
    if (m_cursor == cursor)
        return S_FALSE;
    const CursorHandle previous = m_cursor;
    m_cursor = cursor;
    if (!m_mouseOver)
        return S_OK;
    if (const RCPtr<LRootWindow> window = GetRootWindow()) {
        if (!cursor) {
            // No cursor of its own any more: the one it replaced comes back.
            window->SetCursor(m_savedCursor);
        } else {
            const CursorHandle replaced = window->SetCursor(cursor);
            if (!previous)
                m_savedCursor = replaced;
        }
    }
    return S_OK;
}

// --- Geometry ------------------------------------------------------------------------------

PointT<double> LControl::GetPositionInParent() const {
    if (!m_parent)
        return {m_bounds.x, m_bounds.y};
    const RectT<double> look = m_parent->GetLookBounds(-1);
    return {m_bounds.x - m_parent->m_scrollOffset.x + look.x,
            m_bounds.y - m_parent->m_scrollOffset.y + look.y};
}

PointT<double> LControl::GetWindowPosition() const {
    PointT<double> position;
    for (const LControl* control = this; control; control = control->m_parent.Get())
        position = position + control->GetPositionInParent();
    return position;
}

PointT<double> LControl::ConvertPointFrom(const LControl* other, const PointT<double>& point) const {
    const PointT<long> from = other ? PointT<double>::Round(other->GetWindowPosition()) : PointT<long>();
    const PointT<long> to = PointT<double>::Round(GetWindowPosition());
    return {point.x + static_cast<double>(from.x) - static_cast<double>(to.x),
            point.y + static_cast<double>(from.y) - static_cast<double>(to.y)};
}

RectT<double> LControl::GetLookBounds(int32_t index) const {
    if (const LLook* look = LookAt(index))
        return ToDoubleRect(look->GetClientRect());
    return {0.0, 0.0, m_bounds.width, m_bounds.height};
}

int32_t LControl::GetZLevel() const {
    int32_t level = kLowestZLevel;
    for (const LControl* control = this; control; control = control->m_parent.Get()) {
        if (!control->m_layout->clip)
            level = std::max(level, control->m_layout->zOrder);
    }
    return level;
}

// --- Looks -------------------------------------------------------------------------------

LLook* LControl::LookAt(int32_t index) const {
    return GetLook(index).Get();
}

const RCPtr<LLook>& LControl::GetLook(int32_t index) const {
    const uint32_t count = m_looks.GetCount();
    if (index >= 0 && static_cast<uint32_t>(index) < count)
        return *m_looks.GetAt(static_cast<uint32_t>(index));
    const uint32_t active = GetActiveLookIndex();
    if (active != kNoLook)
        return *m_looks.GetAt(active);
    for (uint32_t i = 0; i < count; ++i) {
        if (*m_looks.GetAt(i))
            return *m_looks.GetAt(i);
    }
    return RCPtr<LLook>::Null();
}

float LControl::GetLookWeight(uint32_t index) const {
    return index < m_lookWeights.size() ? m_lookWeights[index] : 0.0f;
}

uint32_t LControl::GetActiveLookIndex() const {
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        if (*m_looks.GetAt(i) && GetLookWeight(i) > 0.0f)
            return i;
    }
    return kNoLook;
}

HRESULT LControl::SetLookWeight(uint32_t index, float weight, bool exclusive) {
    if (index >= m_lookWeights.size())
        return E_INVALIDARG;
    bool changed = false;
    // A weight outside 0..1 (NaN too) is not stored; the others still clear.
    if (weight >= 0.0f && weight <= 1.0f && m_lookWeights[index] != weight) {
        m_lookWeights[index] = weight;
        changed = true;
    }
    if (exclusive) {
        for (size_t i = 0; i < m_lookWeights.size(); ++i) {
            if (i != index && m_lookWeights[i] != 0.0f) {
                m_lookWeights[i] = 0.0f;
                changed = true;
            }
        }
    }
    if (changed)
        InvalidateAll();
    return S_OK;
}

void LControl::ClearLookClipRects() {
    for (uint32_t i = m_looks.GetCount(); i-- > 0;)
        ClearLookClipRectsAt(i);
}

void LControl::ClearLookClipRectsAt(uint32_t index) {
    if (index < m_looks.GetCount()) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(index))
            look->SetClipRects(RectListT<long>());
    }
}

HRESULT LControl::SetLookClipRects(int32_t index, const RectListT<long>& rects) {
    LLook* look = LookAt(index);
    if (!look)
        return E_INVALIDARG;
    look->SetClipRects(rects);
    InvalidateAll();
    return S_OK;
}

HRESULT LControl::SetLookClipToComplement(uint32_t a, uint32_t b) {
    const uint32_t count = m_looks.GetCount();
    LLook* target = a < count ? m_looks.GetAt(a)->Get() : nullptr;
    const LLook* other = b < count ? m_looks.GetAt(b)->Get() : nullptr;
    if (!target || !other)
        return E_INVALIDARG;
    RectListT<long> region;
    region.AddRect(0, 0, static_cast<long>(TruncateToWhole(m_bounds.width + 0.5)),
                   static_cast<long>(TruncateToWhole(m_bounds.height + 0.5)));
    region.SubtractList(other->GetClipRects());
    region.Optimize();
    target->SetClipRects(region);
    InvalidateAll();
    return S_OK;
}

HRESULT LControl::UpdateLookPart(const RCPtr<LBitmap>& bitmap, ResizeType resize, int32_t index,
                                 bool replacesClient) {
    LLook* look = index >= 0 && static_cast<uint32_t>(index) < m_looks.GetCount()
                      ? m_looks.GetAt(static_cast<uint32_t>(index))->Get()
                      : nullptr;
    if (!look)
        return E_FAIL;
    const HRESULT answer = SetLookOverlay(*look, bitmap, resize, replacesClient);
    if (answer != S_FALSE && static_cast<uint32_t>(index) == GetActiveLookIndex())
        InvalidateAll();
    return answer;
}

HRESULT LControl::UpdateAllLookParts(const RCPtr<LBitmap>& bitmap, ResizeType resize, bool replacesClient) {
    bool anyChanged = false;
    return SetAllLookOverlays(bitmap, resize, replacesClient, anyChanged);
}

HRESULT LControl::SetLookImage(const RCPtr<LBitmap>& bitmap, bool replacesClient, bool fit) {
    bool anyChanged = false;
    SetAllLookOverlays(bitmap, fit ? ResizeType::Fit : ResizeType::Stretch, replacesClient, anyChanged);
    return anyChanged ? S_OK : S_FALSE;
}

HRESULT LControl::SetAllLookOverlays(const RCPtr<LBitmap>& bitmap, ResizeType resize, bool replacesClient,
                                     bool& anyChanged) {
    HRESULT answer = S_FALSE;
    bool activeChanged = false;
    const uint32_t active = GetActiveLookIndex();
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        const RCPtr<LLook>& look = *m_looks.GetAt(i);
        if (!look)
            continue;
        answer = SetLookOverlay(*look, bitmap, resize, replacesClient);
        if (FAILED(answer))
            break;
        anyChanged = anyChanged || answer == S_OK;
        activeChanged = activeChanged || (answer == S_OK && i == active);
    }
    if (activeChanged)
        InvalidateAll();
    return answer;
}

HRESULT LControl::SetLookVisualPart(const RCPtr<LVisualPart>& part, int32_t index) {
    if (!part)
        return E_INVALIDARG;
    LLook* look = LookAt(index);
    if (!look)
        return E_FAIL;
    look->SetClientPart(part);
    return S_OK;
}

bool LControl::IsTextTruncated() {
    const LLook* look = LookAt(-1);
    if (!look || !look->GetDescriptor())
        return false;
    const RCPtr<LLookTextDescriptor> text = look->GetDescriptor()->GetEffectiveText();
    if (!text)
        return false;
    const LLookTextDescriptor::Placement& placement = text->GetPlacement();
    constexpr double kFloatLimit = 8388608.0; // 2^23
    const float width = static_cast<float>(std::clamp(m_bounds.width, -kFloatLimit, kFloatLimit));
    const float available = (width * placement.rightRelative + static_cast<float>(placement.rightAbsolute)) -
                            (width * placement.leftRelative + static_cast<float>(placement.leftAbsolute));
    const RCPtr<LFontText>& fontText = look->GetFontText();
    if (!fontText)
        return !m_text.IsEmpty();
    fontText->Layout();
    if (fontText->GetLineRects().GetCount() == 0)
        return false;
    return fontText->GetLineRects().GetAt(0)->width > available;
}

RCPtr<LLookTextDescriptor> LControl::GetEffectiveTextDescriptor() const {
    const RCPtr<LFontDescriptor> controlFont = LFontDescriptor::Create();
    if (m_font) {
        controlFont->family = m_font->GetFamily();
        controlFont->style = m_font->GetStyle();
        controlFont->size = m_font->GetSize();
    }
    controlFont->xOverflow = m_textFitX;
    controlFont->yOverflow = m_textFitY;
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        const LLook* look = m_looks.GetAt(i)->Get();
        if (GetLookWeight(i) == 0.0f || !look || !look->GetDescriptor())
            continue;
        const RCPtr<LLookTextDescriptor> text = look->GetDescriptor()->GetEffectiveText();
        if (!text || text.Get() == LLookTextDescriptor::Default().Get())
            continue;
        const RCPtr<LFontDescriptor> font =
            LFontDescriptor::ApplyOverride(text->GetFont().Get(), controlFont.Get());
        return LLookTextDescriptor::Create(text->GetPlacement(), text->GetPart(), font.Get());
    }
    return LLookTextDescriptor::Create(LLookTextDescriptor::Placement(), nullptr, controlFont.Get());
}

// --- Value and text ------------------------------------------------------------------------

double LControl::NormalizedToValue(double normalised) const {
    if (m_rangeType == 1)
        return m_rangeMin * std::pow(m_rangeMax / m_rangeMin, normalised);
    return m_rangeMin + normalised * (m_rangeMax - m_rangeMin);
}

double LControl::ValueToNormalized(double value) const {
    const double low = std::min(m_rangeMin, m_rangeMax);
    const double high = std::max(m_rangeMin, m_rangeMax);
    const double v = value < low ? low : (value > high ? high : value);
    if (m_rangeMin == m_rangeMax)
        return 0.0;
    if (m_rangeType == 1)
        return std::log(v / m_rangeMin) / std::log(m_rangeMax / m_rangeMin);
    return (v - m_rangeMin) / (m_rangeMax - m_rangeMin);
}

double LControl::SetScaledValue(double value) {
    // A NaN is ignored as SetValue ignores it (an empty range would map it to 0).
    if (!std::isnan(value))
        SetValue(ValueToNormalized(value));
    return NormalizedToValue(m_value);
}

bool LControl::UpdateText(const WString& text, bool relayout) {
    if (m_text == text)
        return false;
    if (!m_parent && m_rootWindow && m_rootWindow->GetWindowServices())
        m_rootWindow->GetWindowServices()->SetTitle(text);
    m_text = text;
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(i))
            look->SetText(text);
    }
    InvalidateAll();
    return true;
}

// --- Drawing and invalidation ------------------------------------------------------------

void LControl::InvalidateAll() {
    Invalidate(RectT<double>(0.0, 0.0, m_bounds.width, m_bounds.height), m_layout->clip);
}

void LControl::InvalidateWithDescendants() {
    // InvalidateUnclipped covers the control itself when it does not clip.
    if (IsClipping())
        InvalidateAll();
    InvalidateUnclipped();
}

uint32_t LControl::CollectDeferred(RCPtrArray<LControl>& list, bool showingOnly, bool includeSelf) {
    const uint32_t start = list.GetCount();
    const bool hidden = !HasArea();
    if (!IsClipping()) {
        if (showingOnly && hidden)
            return 0;
        if (includeSelf)
            list.Add(RCPtr<LControl>(this));
    }
    if (showingOnly && hidden)
        return list.GetCount() - start;
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        LControl* child = m_children.GetAt(i, kDrawOrder).Get();
        // A clipping subtree without non-clipping controls adds nothing.
        if (!child->IsClipping() || child->m_nonClippingCount > 0)
            child->CollectDeferred(list, showingOnly, true);
    }
    return list.GetCount() - start;
}

void LControl::InvalidateUnclipped() {
    AssertUIThread();
    if (m_nonClippingCount < 1) {
        if (!IsClipping())
            Invalidate(RectT<double>(0.0, 0.0, m_bounds.width, m_bounds.height), false);
        return;
    }
    // Entries below start belong to a call further up the stack.
    RCPtrArray<LControl>& list = UnclippedInvalidations();
    const uint32_t start = list.GetCount();
    CollectDeferred(list, true, true);
    for (uint32_t i = list.GetCount(); i-- > start;) {
        const RCPtr<LControl> control = *list.GetAt(i);
        control->Invalidate(RectT<double>(0.0, 0.0, control->m_bounds.width, control->m_bounds.height),
                            control->IsClipping());
    }
    list.SetCount(start);
}

void LControl::DrawLookPass(LRenderer* renderer, const RectListT<long>& dirty, int32_t pass) {
    const RCPtr<LRenderer> held(renderer);
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        LLook* look = m_looks.GetAt(i)->Get();
        const float weight = GetLookWeight(i);
        // Without docked parts the part-list pass draws nothing.
        if (!look || !(weight > 0.0f) || (pass == 1 && look->GetDockedRects().GetCount() == 0))
            continue;
        // A look restores the states it pushes: at full weight the alpha
        // needs no state of its own.
        std::optional<CAutoClip> state;
        if (weight != 1.0f) {
            state.emplace(held, ClipRecord::State());
            renderer->GetCurrentState()->alpha *= weight;
        }
        if (pass == 0)
            look->DrawClient(*renderer, dirty);
        else
            look->DrawNonClient(*renderer, dirty);
    }
}

void LControl::DrawHookPerDirtyRect(LRenderer* renderer, const RectListT<long>& dirty, bool overlay) {
    const RCPtr<LRenderer> held(renderer);
    const RectT<double> whole(0.0, 0.0, m_bounds.width, m_bounds.height);
    const PointT<double> origin = renderer->GetCurrentState()->origin;
    for (const auto& edges : dirty) {
        const RectT<double> dirtyRect(
            static_cast<double>(edges.left) - origin.x, static_cast<double>(edges.top) - origin.y,
            static_cast<double>(edges.right - edges.left), static_cast<double>(edges.bottom - edges.top));
        const RectT<double> part = IntersectRects(dirtyRect, whole);
        if (IsEmptyExtent(part))
            continue;
        const CAutoClip clip(held, ClipRecord::Rect(whole, part, nullptr, true));
        if (overlay)
            DrawOverlay(renderer);
        else
            DrawContent(renderer);
    }
}

void LControl::DrawChildren(LRenderer* renderer, const RectListT<long>& dirty, RCPtrArray<LControl>& deferred,
                            uint32_t lookIndex) {
    const RCPtr<LRenderer> held(renderer);
    const RectT<double> content = GetLookBounds(static_cast<int32_t>(lookIndex));
    const PointT<double> scroll = m_scrollOffset;
    const RectT<double> frame(ClampCoordinate(content.x - scroll.x), ClampCoordinate(content.y - scroll.y),
                              ClampCoordinate(content.width + scroll.x),
                              ClampCoordinate(content.height + scroll.y));
    const ClipRecord contentClip =
        ClipRecord::Rect(frame, content, m_looks.GetAt(lookIndex)->Get()->GetStencil(), true);
    const bool contentShows =
        !IsEmptyExtent(content) && RectsOverlap(content, renderer->GetCurrentState()->clip);

    // Draw order puts clipping children first, undocked, then docked on one
    // axis, then on both; non-clipping children come last and are drawn by
    // the window afterwards.
    uint32_t position = 0;
    const auto groupEnd = [&](int32_t dockedAxes) {
        uint32_t end = position;
        while (end < m_children.GetCount()) {
            const LControl& child = *m_children.GetAt(end, kDrawOrder);
            if (!child.IsClipping() || child.m_layout->GetDockedAxisCount() != dockedAxes)
                break;
            ++end;
        }
        return end;
    };
    for (int32_t dockedAxes = 0; dockedAxes < 2; ++dockedAxes) {
        const uint32_t end = groupEnd(dockedAxes);
        if (end == position)
            continue;
        if (contentShows) {
            const CAutoClip clip(held, contentClip);
            for (; position < end && position < m_children.GetCount(); ++position)
                m_children.GetAt(position, kDrawOrder)->Draw(renderer, dirty, deferred, false);
        } else {
            for (; position < end && position < m_children.GetCount(); ++position) {
                LControl* child = m_children.GetAt(position, kDrawOrder).Get();
                if (child->m_nonClippingCount > 0)
                    child->CollectDeferred(deferred, true, false);
            }
        }
        position = end;
    }
    const uint32_t end = groupEnd(2);
    if (end > position) {
        const CAutoClip translation(held, ClipRecord::Translation(PointT<double>(frame.x, frame.y)));
        for (; position < end && position < m_children.GetCount(); ++position)
            m_children.GetAt(position, kDrawOrder)->Draw(renderer, dirty, deferred, false);
    }
}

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
    return UpdateText(text, true) ? S_OK : S_FALSE;
}

double LControl::SetValue(double normalised) {
    // NaN would pass the clamp, be stored and notify on every call.
    if (std::isnan(normalised))
        return m_value;
    const double value = std::clamp(normalised, 0.0, 1.0);
    if (value == m_value)
        return m_value;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_value = value;
    OnValueChanged();
    RCPtr<LValueParam> param;
    LValueParam::Create(param, value, NormalizedToValue(value));
    SendNotification(L"NID_VALUE_CHANGE", param);
    return m_value;
}

HRESULT LControl::OnValueChanged() {
    return S_OK;
}

HRESULT LControl::SetValueRange(double minimum, double maximum, int32_t type) {
    // A logarithmic range needs both bounds above 0.
    if (type != 0 && !(type == 1 && minimum > 0.0 && maximum > 0.0))
        return E_INVALIDARG;
    m_rangeType = type;
    m_rangeMin = minimum;
    m_rangeMax = maximum;
    return S_OK;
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
    const LLayoutDescriptor& layout = *m_layout;
    const SizeSpec& size = axis == 0 ? layout.xSize : layout.ySize;
    const SizeLimitSpec& minimum = axis == 0 ? layout.xMinSize : layout.yMinSize;
    const SizeLimitSpec& maximum = axis == 0 ? layout.xMaxSize : layout.yMaxSize;
    const int32_t textFit = axis == 0 ? m_textFitX : m_textFitY;
    // An extent that children, a sibling or the text decide is what the last
    // layout measured; a fixed one is the size spec's own.
    if (minimum.toControl || size.reference == SizeReference::Named || maximum.toControl || textFit != 0)
        return axis == 0 ? m_bounds.width : m_bounds.height;
    return size.absOffset;
}

PointT<double> LControl::GetDesiredSize() {
    return {GetDesiredExtent(0), GetDesiredExtent(1)};
}

double LControl::GetLayoutExtent(int32_t axis) {
    const SizeLimitSpec& maximum = axis == 0 ? m_layout->xMaxSize : m_layout->yMaxSize;
    if (!maximum.toControl)
        return maximum.absOffset;
    return axis == 0 ? m_bounds.width : m_bounds.height;
}

PointT<double> LControl::GetLayoutSize() {
    return {GetLayoutExtent(0), GetLayoutExtent(1)};
}

bool LControl::SetClip(bool clip) {
    if (m_layout->clip == clip)
        return clip;
    const RectT<double> whole(0.0, 0.0, m_bounds.width, m_bounds.height);
    // Switching on, the area drawn outside the parent is repainted first.
    if (clip)
        Invalidate(whole, false);
    m_layout->clip = clip;
    if (m_parent) {
        m_parent->m_children.MarkChanged();
        m_parent->AddNonClippingCount(clip ? -1 : 1);
    }
    if (!clip)
        Invalidate(whole, false);
    return clip;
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
    if (SupportsEdit())
        return this;
    return m_parent ? m_parent->GetEditTarget() : nullptr;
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

RCPtr<LControl> LControl::FindDropTarget(LControl* dragged, const PointT<double>& point) {
    RCPtrArray<LControl> visited;
    RCPtr<LControl> candidate(this);
    while (candidate) {
        if (candidate->CanDropControl(dragged))
            return candidate;
        if (candidate->IsClipping()) {
            candidate = candidate->m_parent;
            continue;
        }
        // A non-clipping control may show outside its parent: what lies under
        // the point once it and its subtree are out of the way takes over.
        for (uint32_t i = 0; i < visited.GetCount(); ++i) {
            if (visited.GetAt(i)->Get() == candidate.Get())
                return nullptr;
        }
        RCPtrArray<LControl> below;
        candidate->GetDescendants(below);
        visited.Add(candidate);
        visited.Append(below);
        const auto mark = [&](bool excluded) {
            if (dragged)
                dragged->m_excludedFromHitTest = excluded;
            for (uint32_t i = 0; i < visited.GetCount(); ++i)
                (*visited.GetAt(i))->m_excludedFromHitTest = excluded;
        };
        const RCPtr<LRootWindow> window = GetRootWindow();
        if (!window)
            return nullptr;
        mark(true);
        PointT<double> local;
        const PointT<long> at = PointT<double>::Round(point);
        RCPtr<LControl> found;
        try {
            found = window->FindControlAt(
                PointT<int32_t>(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)), local, false);
        } catch (...) {
            mark(false);
            throw;
        }
        mark(false);
        candidate = found;
        for (uint32_t i = 0; candidate && i < visited.GetCount(); ++i) {
            if (visited.GetAt(i)->Get() == candidate.Get())
                candidate = nullptr;
        }
    }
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
    const RectT<double> look = GetLookBounds(-1);
    return {0.0, 0.0, look.width, look.height};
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
    const RCPtr<LControl> keep = KeepAlive(this);
    // Hiding repaints the area while the control still shows; showing once it does.
    if (!visible)
        InvalidateWithDescendants();
    m_layout->visible = visible;
    if (visible)
        InvalidateWithDescendants();
    UpdateConditions();
    return S_OK;
}

bool LControl::IsTransparentAt(const PointT<double>& point) {
    for (uint32_t i = 0; i < m_lookWeights.size(); ++i) {
        if (!(m_lookWeights[i] > 0.0f))
            continue;
        if ((GetLookColor(point, static_cast<int32_t>(i)) & 0xFF000000u) != 0)
            return false;
    }
    return true;
}

uint32_t LControl::GetLookColor(const PointT<double>& point, int32_t index) {
    const LLook* look = index >= 0 && static_cast<uint32_t>(index) < m_looks.GetCount()
                            ? m_looks.GetAt(static_cast<uint32_t>(index))->Get()
                            : nullptr;
    if (!look)
        return 0x00FFFFFFu;
    const PointT<long> at = PointT<double>::Round(point);
    return look->GetColorAtPoint(PointT<int32_t>(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)));
}

HRESULT LControl::GetCommandState(LMenuDescriptor*, int32_t, const WString&, bool&) {
    return S_FALSE;
}

HRESULT LControl::OnContextMenuShowing(LPopupMenu*) {
    return S_OK;
}

WString LControl::GetLookIndexName(uint32_t index) {
    if (index < m_looks.GetCount())
        return WString::Format(L"Look Index %02u:", index);
    return WString::Format(L"Undefined Look Index %02u:", index);
}

HRESULT LControl::SelectLook(uint32_t index) {
    return SetLookWeight(index, 1.0f, true);
}

int32_t LControl::AddLook(const RCPtr<LLook>& look) {
    const int32_t answer = m_looks.Add(look);
    if (m_lookWeights.size() < m_looks.GetCount())
        m_lookWeights.push_back(0.0f);
    // Laid out at once, as SetBounds lays out the looks already there.
    if (look && answer >= 0)
        look->SetSize(RoundToInt32(m_bounds.width), RoundToInt32(m_bounds.height));
    return answer;
}

HRESULT LControl::OnRootRectReapplied(const RectT<int32_t>&) {
    return S_OK;
}

HRESULT LControl::SetEnabled(bool enabled) {
    if (m_layout->enabled == enabled)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_layout->enabled = enabled;
    UpdateConditions();
    InvalidateWithDescendants();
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

HRESULT LControl::Draw(LRenderer* renderer, const RectListT<long>& dirty, RCPtrArray<LControl>& deferred,
                       bool unclippedPass) {
    if (unclippedPass == IsClipping())
        return E_INVALIDARG;
    if (!HasArea())
        return S_OK;
    const RenderState* state = renderer ? renderer->GetCurrentState() : nullptr;
    if (!state)
        return S_OK;
    RectT<double> visible = m_bounds;
    if (!unclippedPass)
        visible = IntersectRects(visible, state->clip);
    if (IsEmptyExtent(visible)) {
        // Out of sight itself, its non-clipping descendants may still show.
        if (m_nonClippingCount > 0)
            CollectDeferred(deferred, true, false);
        return S_OK;
    }
    const RCPtr<LRenderer> held(renderer);
    const CAutoClip clip(held, ClipRecord::Rect(ToDoubleRect(RoundRect(m_bounds)), visible, nullptr, true));
    renderer->GetCurrentState()->alpha *= m_opacity;
    const RectT<double> whole(0.0, 0.0, m_bounds.width, m_bounds.height);
    if (!dirty.IntersectsRect(whole, renderer->GetCurrentState()->origin)) {
        if (m_nonClippingCount > 0)
            CollectDeferred(deferred, true, false);
        return S_OK;
    }
    DrawLookPass(renderer, dirty, 0);
    DrawLookPass(renderer, dirty, 1);
    DrawHookPerDirtyRect(renderer, dirty, false);
    const PointT<double> labelOffset = m_labelScrollsWithContent ? m_scrollOffset : PointT<double>();
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        LLook* look = m_looks.GetAt(i)->Get();
        const float weight = GetLookWeight(i);
        if (!look || !(weight > 0.0f))
            continue;
        std::optional<CAutoClip> lookState;
        if (weight != 1.0f) {
            lookState.emplace(held, ClipRecord::State());
            renderer->GetCurrentState()->alpha *= weight;
        }
        look->DrawLabelText(*renderer, dirty, labelOffset);
        if (m_children.GetCount() > 0)
            DrawChildren(renderer, dirty, deferred, i);
    }
    DrawHookPerDirtyRect(renderer, dirty, true);
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        const RCPtr<LControl>& child = m_children.GetAt(i, kDrawOrder);
        if (!child->IsClipping() && child->HasArea())
            deferred.Add(child);
    }
    return S_OK;
}

HRESULT LControl::InvalidateInWindow(const RectT<double>& windowRect, bool clip, const RectT<double>& rect) {
    if (!HasArea())
        return S_FALSE;
    RectT<double> local = rect;
    // Above a non-clipping control no ancestor clips the rectangle any more.
    const bool clipped = clip && IsClipping();
    if (clipped) {
        RectT<double> area(0.0, 0.0, m_bounds.width, m_bounds.height);
        if (m_parent) {
            const PointT<double> position = GetPositionInParent();
            area = {-position.x, -position.y, m_parent->m_bounds.width, m_parent->m_bounds.height};
        } else if (m_rootWindow) {
            const PointT<int32_t> size = m_rootWindow->GetWindowSize();
            area = {-m_bounds.x, -m_bounds.y, static_cast<double>(size.x), static_cast<double>(size.y)};
        }
        local = IntersectRects(local, area);
        if (IsEmptyExtent(local))
            return S_FALSE;
    }
    if (m_parent) {
        const PointT<double> position = GetPositionInParent();
        const RCPtr<LControl> parent = m_parent;
        return parent->InvalidateInWindow(
            windowRect, clipped, {local.x + position.x, local.y + position.y, local.width, local.height});
    }
    const RCPtr<LRootWindow> window = m_rootWindow;
    if (!window)
        return S_OK;
    RectT<double> target = windowRect;
    if (clipped) {
        // local is in this top control's coordinates; the window sees it
        // moved by the control's position.
        target =
            IntersectRects(target, {local.x + m_bounds.x, local.y + m_bounds.y, local.width, local.height});
    }
    const RectT<long> rounded = RoundRect(target);
    window->Invalidate(RectT<int32_t>(static_cast<int32_t>(rounded.x), static_cast<int32_t>(rounded.y),
                                      static_cast<int32_t>(rounded.width),
                                      static_cast<int32_t>(rounded.height)));
    return S_OK;
}

HRESULT LControl::Invalidate(const RectT<double>& rect, bool clip) {
    const PointT<double> position = GetWindowPosition();
    return InvalidateInWindow({rect.x + position.x, rect.y + position.y, rect.width, rect.height}, clip,
                              rect);
}

LControl* LControl::FindControlAt(const PointT<double>& point, bool inside, PointT<double>& localPoint,
                                  int32_t& level) {
    localPoint = PointT<double>(0.0, 0.0);
    if (!HasArea())
        return nullptr;
    const bool contains = ContainsPoint(point);
    if (!contains && m_nonClippingCount == 0)
        return nullptr;
    LControl* best = nullptr;
    int32_t bestLevel = kLowestZLevel;
    if (m_children.GetCount() > 0) {
        const int32_t ownLevel = GetZLevel();
        const PointT<long> scroll = PointT<double>::Round(m_scrollOffset);
        for (uint32_t i = 0; i < m_lookWeights.size(); ++i) {
            if (!(m_lookWeights[i] > 0.0f))
                continue;
            const RectT<long> content = RoundRect(GetLookBounds(static_cast<int32_t>(i)));
            const bool inLook = RectContains(content, PointT<double>::Round(point));
            const PointT<double> inContent(
                point.x - static_cast<double>(content.x) + static_cast<double>(scroll.x),
                point.y - static_cast<double>(content.y) + static_cast<double>(scroll.y));
            // Topmost first.
            for (uint32_t k = m_children.GetCount(); k-- > 0;) {
                LControl* child = m_children.GetAt(k, kDrawOrder).Get();
                const bool candidate = inside && contains && (inLook || IsDockedOnBothAxes(*child->m_layout));
                const bool visit = (!best && (candidate || ownLevel > kLowestZLevel)) ||
                                   !child->IsClipping() || child->m_nonClippingCount > 0;
                if (!visit)
                    continue;
                const PointT<long> at =
                    PointT<double>::Round(PointT<double>(child->m_bounds.x, child->m_bounds.y));
                PointT<double> childLocal;
                LControl* found =
                    child->FindControlAt(PointT<double>(inContent.x - static_cast<double>(at.x),
                                                        inContent.y - static_cast<double>(at.y)),
                                         inside && contains, childLocal, level);
                if (!found)
                    continue;
                // A tie keeps the earlier answer, the upper one.
                const int32_t foundLevel = found->GetZLevel();
                if (!best || foundLevel > bestLevel) {
                    best = found;
                    bestLevel = foundLevel;
                    localPoint = childLocal;
                }
            }
        }
    }
    if (best) {
        level = bestLevel;
        return best;
    }
    bool outsideParent = false;
    if (m_parent && IsClipping() && !IsDockedOnBothAxes(*m_layout)) {
        const PointT<long> inParent = PointT<double>::Round(m_parent->ConvertPointFrom(this, point));
        outsideParent = !RectContains(RoundRect(m_parent->GetLookBounds(-1)), inParent);
    }
    if (!contains || outsideParent || m_excludedFromHitTest || m_passThrough || IsTransparentAt(point))
        return nullptr;
    const int32_t self = GetZLevel();
    const bool accepted = self == kLowestZLevel ? inside : level < self;
    if (!accepted)
        return nullptr;
    localPoint = point;
    level = self;
    return this;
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

bool LControl::ContainsPoint(const PointT<double>& point) {
    const PointT<long> at = PointT<double>::Round(PointT<double>(m_bounds.x, m_bounds.y));
    const double x = ClampCoordinate(point.x + static_cast<double>(at.x));
    const double y = ClampCoordinate(point.y + static_cast<double>(at.y));
    return m_bounds.x <= x && x < m_bounds.x + m_bounds.width && m_bounds.y <= y &&
           y < m_bounds.y + m_bounds.height;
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
    const RectT<double> look = GetLookBounds(-1);
    return {m_scrollOffset.x, m_scrollOffset.y, look.width, look.height};
}

// --- UITarget ------------------------------------------------------------------------------

HRESULT LControl::OnMouseEnter(const RCPtr<LPointWithModifiersParam>&) {
    m_mouseOver = true;
    UpdateConditions();
    return S_OK;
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
    m_mouseOver = false;
    UpdateConditions();
    return S_OK;
}

HRESULT LControl::BeginMouseCapture(int32_t button, int32_t x, int32_t y) {
    m_hasCapture = true;
    m_leftPressed = m_leftPressed || button == LMouseButtonParam::kLeft;
    m_middlePressed = m_middlePressed || button == LMouseButtonParam::kMiddle;
    m_rightPressed = m_rightPressed || button == LMouseButtonParam::kRight;
    m_dragPressPoint = PointT<double>(x, y);
    HRESULT result = S_OK;
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        result = window->SetCaptureControl(RCPtr<LControl>(this));
    UpdateConditions();
    return result;
}

HRESULT LControl::CancelMouseCapture() {
    if (!m_hasCapture)
        return S_FALSE;
    m_hasCapture = false;
    m_leftPressed = m_middlePressed = m_rightPressed = false;
    m_leftDragging = m_middleDragging = m_rightDragging = false;
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (window && window->GetCaptureControl().Get() == this)
        window->ReleaseCaptureControl();
    UpdateConditions();
    return S_OK;
}

void LControl::SetButtonState(int32_t button, bool pressed, bool dragging) {
    bool* flags[][2] = {{&m_leftPressed, &m_leftDragging},
                        {&m_middlePressed, &m_middleDragging},
                        {&m_rightPressed, &m_rightDragging}};
    const int32_t slot = button == LMouseButtonParam::kLeft     ? 0
                         : button == LMouseButtonParam::kMiddle ? 1
                         : button == LMouseButtonParam::kRight  ? 2
                                                                : -1;
    if (slot < 0)
        return;
    *flags[slot][0] = pressed;
    *flags[slot][1] = dragging;
    UpdateConditions();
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
