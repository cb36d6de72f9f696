#include "TQFramework/ControlBase/Control.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/AutoClip.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/IPopupMenu.h"
#include "TQFramework/ControlBase/Input/IToolTip.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/System/StringTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace TQ {

namespace {

constexpr const wchar_t* kIdleNotification = L"NID_IDLE";
constexpr const wchar_t* kSiblingKeyNotification = L"NID_SIBLING_KEY";
// The string-table keys of context menus, and the framework descriptors of
// the pop-up menu and the tool tip.
constexpr const wchar_t* kContextMenuKeyPrefix = L"CONTEXT_MENU";
constexpr const wchar_t* kContextMenuDescriptor = L"contextMenu";
constexpr const wchar_t* kToolTipDescriptor = L"toolTip";

// The Tab key pressed, whatever the modifiers.
bool IsTabPress(const KeyCode& key) {
    constexpr uint32_t kTabVirtualKey = 9;
    return !key.IsEmpty() && key.IsPressed() && key.GetVirtualKey() == kTabVirtualKey;
}

// The extent the scroll range gives when nothing limits it: 2^52.
constexpr double kUnlimitedExtent = kCoordinateLimit;

constexpr uint32_t kNoLook = 0xFFFFFFFFu;

// The pointer's clock: the application's milliseconds (0 without an
// application), as the motions read them. It wraps, so stamps are compared
// by unsigned difference.
uint32_t PointerClockMs() {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    return app ? static_cast<uint32_t>(app->GetElapsedMilliseconds()) : 0u;
}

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
    return m_children.Find(name);
}

const RCPtr<LControl>& LControl::GetOrCreateChild(const WString& name) {
    if (const RCPtr<LControl>& present = FindChildByName(name))
        return present;
    if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(m_descriptor.Get())) {
        for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
            const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
            if (sub && sub->GetName() == name)
                LControlFactory::CreateWithCurrentFactory(sub, this);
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
    if (IWindowOSServices* services = window->GetWindowServices())
        services->SetTitle(m_text);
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

// --- Layout ---------------------------------------------------------------------------

namespace {

// The differences below which two sizes count as the same size.
constexpr double kLayoutSizeTolerance = 2.2e-15;
// The largest text box extent the text fit works with.
constexpr float kLayoutTextBoxLimit = 8388608.0f;
constexpr const wchar_t* kScrollOffsetNotification = L"NID_SCROLL_OFFSET_CHANGE";
constexpr const wchar_t* kAllChildrenReference = L"Children";

double NearestLayoutUnit(double v) {
    return RoundHalfAwayFromZero(v);
}

// The extent an upward-rounded overflow of a text needs.
double CeilLayoutUnits(double v) {
    const double whole = TruncateToWhole(v);
    return whole < v ? whole + 1.0 : whole;
}

// A reference frame on one axis: origin and extent.
struct LayoutFrame {
    double origin = 0.0;
    double extent = 0.0;
};

// The values a control without a parent measures against.
struct LayoutReference {
    RectT<double> rect;
    PointT<double> extent;
    PointT<double> point;
};

double LayoutAxisOf(const PointT<double>& p, bool vertical) {
    return vertical ? p.y : p.x;
}

// The frame of a sibling named name in parent (or none: 0, 0).
LayoutFrame LayoutSiblingFrame(const LControl& parent, const WString& name, bool vertical) {
    const RCPtr<LControl>& sibling = parent.FindChildByName(name);
    if (!sibling)
        return {};
    const RectT<double>& b = sibling->GetBounds();
    const PositionSpec& position =
        vertical ? sibling->GetLayout()->yPosition : sibling->GetLayout()->xPosition;
    double origin = vertical ? b.y : b.x;
    if (position.docked)
        origin -= LayoutAxisOf(parent.GetScrollOffset(), vertical);
    return {origin, vertical ? b.height : b.width};
}

LayoutFrame LayoutClientFrame(const LControl* parent, const LayoutReference& reference, bool vertical) {
    if (!parent)
        return {vertical ? reference.rect.y : reference.rect.x,
                vertical ? reference.rect.height : reference.rect.width};
    const RectT<double> look = parent->GetLookBounds(-1);
    const RectT<double>& b = parent->GetBounds();
    return {vertical ? -look.y : -look.x, vertical ? b.height : b.width};
}

LayoutFrame LayoutParentFrame(const LControl* parent, const LayoutReference& reference, bool vertical) {
    if (!parent)
        return {0.0, LayoutAxisOf(reference.extent, vertical)};
    const RectT<double> look = parent->GetLookBounds(-1);
    return {0.0, vertical ? look.height : look.width};
}

LayoutFrame LayoutNamedFrame(const LControl* parent, const LayoutReference& reference, const WString& name,
                             bool vertical) {
    if (!parent)
        return {LayoutAxisOf(reference.point, vertical), 0.0};
    return LayoutSiblingFrame(*parent, name, vertical);
}

// The frame a position or size reference names: the parent's whole
// rectangle ("client"), its look ("parent") or a named sibling.
LayoutFrame LayoutFrameOf(bool parentLook, bool named, const WString& name, const LControl* parent,
                          const LayoutReference& reference, bool vertical) {
    if (parentLook)
        return LayoutParentFrame(parent, reference, vertical);
    if (named)
        return LayoutNamedFrame(parent, reference, name, vertical);
    return LayoutClientFrame(parent, reference, vertical);
}

// One axis of a placement: the rounded left (top) edge and extent.
void PlaceLayoutAxis(const PositionSpec& position, const SizeSpec& size, const LControl* parent,
                     const LayoutReference& reference, bool vertical, double& edge, double& extent) {
    const LayoutFrame frame = LayoutFrameOf(position.reference == PositionReference::Parent,
                                            position.reference == PositionReference::Named,
                                            position.referenceName, parent, reference, vertical);
    const double anchor = position.anchor;
    const double point =
        frame.origin + NearestLayoutUnit(position.relOffset * frame.extent) + position.absOffset;
    double s = 0.0;
    if (size.reference == SizeReference::Self) {
        s = size.absOffset < 0.0 ? 0.0 : size.absOffset;
    } else {
        const LayoutFrame sizeFrame =
            LayoutFrameOf(size.reference == SizeReference::Parent, size.reference == SizeReference::Named,
                          size.referenceName, parent, reference, vertical);
        const double far =
            sizeFrame.origin + NearestLayoutUnit(size.relOffset * sizeFrame.extent) + size.absOffset;
        const double d = far - point;
        // The far edge is the right (bottom) edge when it lies after the
        // anchor point, the left (top) one when it lies before.
        if (d > 0.0 && anchor >= 0.0 && anchor < 1.0)
            s = d / (1.0 - anchor);
        else if (d < 0.0 && anchor > 0.0 && anchor <= 1.0)
            s = -d / anchor;
    }
    double left = point - anchor * s;
    // A docked control keeps its place in the parent's visible area.
    if (position.docked && parent)
        left += LayoutAxisOf(parent->GetScrollOffset(), vertical);
    edge = NearestLayoutUnit(left);
    extent = NearestLayoutUnit(left + s) - edge;
}

} // namespace

HRESULT LControl::ComputePlacement(const LLayoutDescriptor* layout, const LControl* parent,
                                   const RectT<double>& referenceRect, const PointT<double>& referenceExtent,
                                   const PointT<double>& referencePoint, RectT<double>& out) {
    if (layout == nullptr)
        return E_INVALIDARG;
    const LayoutReference reference{referenceRect, referenceExtent, referencePoint};
    PlaceLayoutAxis(layout->xPosition, layout->xSize, parent, reference, false, out.x, out.width);
    PlaceLayoutAxis(layout->yPosition, layout->ySize, parent, reference, true, out.y, out.height);
    return S_OK;
}

HRESULT LControl::UpdateLayout() {
    if (!m_layout)
        return E_FAIL;
    RectT<double> rect;
    if (m_parent) {
        ComputePlacement(m_layout.Get(), m_parent.Get(), {}, {}, {}, rect);
    } else {
        RCPtr<LRootWindow> window = m_rootWindow;
        LFrameworkApp* app = LFrameworkApp::GetCurrent();
        if (!window) {
            // Before creation a root control measures against the window it
            // will most likely go to.
            if (m_created || app == nullptr)
                return E_FAIL;
            window = app->GetActiveRootWindow();
            if (!window && !app->GetRootWindows().empty())
                window = app->GetRootWindows().front();
            if (!window)
                return E_FAIL;
        }
        // The work area and the pointer as the window sees them.
        RectT<double> referenceRect;
        PointT<double> pointer;
        window->GetLayoutReference(referenceRect, pointer);
        const PointT<int32_t> size = window->GetWindowSize();
        ComputePlacement(m_layout.Get(), nullptr, referenceRect, PointT<double>(size.x, size.y), pointer,
                         rect);
    }
    PointT<double> position(rect.x, rect.y);
    PointT<double> size(rect.width, rect.height);
    if (FAILED(ComputeSize(position, size))) {
        DebugLog(WString::Format(L"Control \"%ls\": a minimum that follows its children needs another anchor",
                                 m_name.GetString())
                     .View());
    }
    ComputeSizeLimits(position, size);
    const RectT<double> snapped = RectT<double>(position.x, position.y, size.x, size.y).SnapDown();
    return ApplyPlacement({snapped.x, snapped.y}, {snapped.width, snapped.height});
}

double LControl::GetChildrenExtent(int32_t first, int32_t last, bool vertical) const {
    if (first < 0 || last < 0 || first > last)
        return 0.0;
    const int32_t count = static_cast<int32_t>(m_children.GetCount());
    const RectT<double> look = GetLookBounds(-1);
    const double scroll = LayoutAxisOf(m_scrollOffset, vertical);
    double extent = 0.0;
    for (int32_t i = std::min(last, count - 1); i >= first; --i) {
        const LControl& child = *m_children.GetAt(static_cast<uint32_t>(i));
        if (!child.m_layout->clip && first != last)
            continue;
        const RectT<double>& b = child.m_bounds;
        double edge = (vertical ? b.y : b.x) - scroll + (vertical ? look.y : look.x);
        const PositionSpec& position = vertical ? child.m_layout->yPosition : child.m_layout->xPosition;
        if (position.docked)
            edge -= scroll;
        edge += vertical ? b.height : b.width;
        extent = std::max(extent, edge);
    }
    if (!(extent > kGeometryEpsilon))
        return 0.0;
    if (const LLook* current = LookAt(-1)) {
        const RectT<int32_t>& client = current->GetClientRect();
        const double margin =
            vertical
                ? ClampCoordinate(static_cast<double>(current->GetBoxHeight()) - client.height - client.y)
                : ClampCoordinate(static_cast<double>(current->GetBoxWidth()) - client.width - client.x);
        extent += margin;
    }
    return extent;
}

bool LControl::ChildrenTarget(const SizeLimitSpec& spec, bool vertical, double anchor, double f, double d,
                              double& target) const {
    if (!spec.toControl || m_children.GetCount() == 0)
        return false;
    double c = 0.0;
    if (spec.referenceName == WString(kAllChildrenReference)) {
        c = GetChildrenExtent(0, static_cast<int32_t>(m_children.GetCount()) - 1, vertical);
    } else {
        const RCPtr<LControl>& child = FindChildByName(spec.referenceName);
        const int32_t index = child ? m_children.IndexOf(child.Get(), kInsertionOrder) : -1;
        c = index >= 0 ? GetChildrenExtent(index, index, vertical) : 0.0;
    }
    if (!(c > 0.0) || c == d)
        return false;
    target = (f + anchor * d) - anchor * c + spec.relOffset * c + spec.absOffset;
    return true;
}

double LControl::TextFitMinimum(int32_t axis, double d, double minimum, double width) {
    const int32_t mode = axis == 0 ? m_textFitX : m_textFitY;
    const bool fits =
        axis == 0 ? mode == LFontDescriptor::kOverflowExpand : mode > LFontDescriptor::kOverflowClip;
    const LLook* look = fits ? LookAt(-1) : nullptr;
    const RCPtr<LFontText>& text = look ? look->GetFontText() : RCPtr<LFontText>::Null();
    const RCPtr<LLookTextDescriptor> descriptor =
        text && look->GetDescriptor() ? look->GetDescriptor()->GetEffectiveText() : nullptr;
    if (!descriptor)
        return minimum;
    const LLookTextDescriptor::Placement& p = descriptor->GetPlacement();
    const float r1 = axis == 0 ? p.leftRelative : p.topRelative;
    const float r2 = axis == 0 ? p.rightRelative : p.bottomRelative;
    const float a1 = static_cast<float>(axis == 0 ? p.leftAbsolute : p.topAbsolute);
    const float a2 = static_cast<float>(axis == 0 ? p.rightAbsolute : p.bottomAbsolute);
    const float box =
        std::clamp((r2 - r1) * static_cast<float>(d) + (a2 - a1), -kLayoutTextBoxLimit, kLayoutTextBoxLimit);
    double overflow = 0.0;
    if (axis == 0) {
        text->SetWordWrap(false);
        overflow = CeilLayoutUnits(static_cast<double>(text->GetTextWidth()) - box);
    } else {
        overflow = CeilLayoutUnits(
            static_cast<double>(text->GetTextHeight(static_cast<float>(TruncateToWhole(width)))) - box);
    }
    // A box whose extent does not follow the control's cannot be widened by it.
    const double growth = static_cast<double>(r2 - r1);
    if (overflow > 0.0 && growth > 0.0)
        minimum = std::max(minimum, d + CeilLayoutUnits(overflow / growth));
    if (axis == 0) {
        const SizeLimitSpec& maximum = m_layout->xMaxSize;
        if (!maximum.toControl && maximum.absOffset > 0.0 && minimum > maximum.absOffset) {
            minimum = maximum.absOffset;
            text->SetWordWrap(true);
        }
    }
    return minimum;
}

HRESULT LControl::ComputeMinimum(int32_t axis, double& f, double& d, double width) {
    const bool vertical = axis == 1;
    const SizeLimitSpec& spec = vertical ? m_layout->yMinSize : m_layout->xMinSize;
    const double a = vertical ? m_layout->yPosition.anchor : m_layout->xPosition.anchor;
    if (!spec.toControl) {
        const double minimum = TextFitMinimum(axis, d, spec.absOffset, width);
        if (!(d < minimum))
            return S_OK;
        f += NearestLayoutUnit(a * (d - minimum));
        d = minimum;
        return S_FALSE;
    }
    double t = 0.0;
    if (!ChildrenTarget(spec, vertical, a, f, d, t))
        return S_OK;
    if (t < f) {
        if (!(a > 0.0 && a <= 1.0))
            return E_FAIL;
        d += NearestLayoutUnit((f - t) / a);
        f = t;
        return S_FALSE;
    }
    if (t > f + d) {
        if (!(a >= 0.0 && a < 1.0))
            return E_FAIL;
        f -= NearestLayoutUnit(a * (t - f - d) / (1.0 - a));
        d = NearestLayoutUnit(t) - f;
        return S_FALSE;
    }
    return S_OK;
}

HRESULT LControl::ComputeMaximum(int32_t axis, double& f, double& d) {
    const bool vertical = axis == 1;
    const SizeLimitSpec& spec = vertical ? m_layout->yMaxSize : m_layout->xMaxSize;
    const double a = vertical ? m_layout->yPosition.anchor : m_layout->xPosition.anchor;
    if (!spec.toControl) {
        // 0 means no maximum; a negative one would turn the control inside out.
        if (!(spec.absOffset > 0.0) || !(d > spec.absOffset))
            return S_OK;
        f += NearestLayoutUnit(a * (d - spec.absOffset));
        d = spec.absOffset;
        return S_FALSE;
    }
    double t = 0.0;
    if (!ChildrenTarget(spec, vertical, a, f, d, t) || !(f < t && t < f + d))
        return S_OK;
    const double p = f + a * d;
    if (t < p) {
        d += NearestLayoutUnit((f - t) / a);
        f = NearestLayoutUnit(t);
    } else if (t > p) {
        f -= NearestLayoutUnit(a * (t - f - d) / (1.0 - a));
        d = NearestLayoutUnit(t) - f;
    } else {
        f = p;
        d = 0.0;
    }
    return S_FALSE;
}

HRESULT LControl::ComputeSize(PointT<double>& position, PointT<double>& size) {
    if (!m_layout)
        return E_FAIL;
    const HRESULT x = ComputeMinimum(0, position.x, size.x, size.x);
    // The height of a text is measured at the width the x pass gave.
    const HRESULT y = ComputeMinimum(1, position.y, size.y, size.x);
    return y != S_OK ? y : x;
}

HRESULT LControl::ComputeSizeLimits(PointT<double>& position, PointT<double>& size) {
    if (!m_layout)
        return E_FAIL;
    const HRESULT x = ComputeMaximum(0, position.x, size.x);
    const HRESULT y = ComputeMaximum(1, position.y, size.y);
    return x == S_FALSE || y == S_FALSE ? S_FALSE : S_OK;
}

void LControl::InvalidateForMove() {
    if (m_nonClippingCount > 0)
        InvalidateWithDescendants();
    else
        InvalidateAll();
}

HRESULT LControl::MoveWindowToControlSize() {
    IWindowOSServices* services = m_rootWindow->GetWindowServices();
    PointT<int32_t> origin(0, 0);
    if (services)
        services->ClientToScreen(origin, PointT<int32_t>(0, 0));
    return m_rootWindow->SetWindowRect(
        RectT<int32_t>(origin.x, origin.y, RoundToInt32(m_bounds.width), RoundToInt32(m_bounds.height)));
}

HRESULT LControl::ApplyPlacement(const PointT<double>& position, const PointT<double>& size) {
    if (m_bounds == RectT<double>(position.x, position.y, size.x, size.y))
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    BeginLayoutUpdate();
    const bool resized = std::abs(size.x - m_bounds.width) >= kLayoutSizeTolerance ||
                         std::abs(size.y - m_bounds.height) >= kLayoutSizeTolerance;
    InvalidateForMove();
    SetBounds(RectT<double>(position.x, position.y, size.x, size.y));
    if (resized && !m_layoutInProgress) {
        m_layoutInProgress = true;
        for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
            const RCPtr<LControl> child = m_children.GetAt(i);
            child->OnLayoutChanged(size);
        }
        if (m_dependsOnChildren)
            UpdateLayout();
        m_layoutInProgress = false;
    }
    if (!m_parent) {
        if (m_rootWindow)
            MoveWindowToControlSize();
    } else {
        const RCPtr<LControl> parent = m_parent;
        const int32_t index = parent->m_children.IndexOf(this, kInsertionOrder);
        // Later siblings may measure against this one: relay them until one
        // changes, whose own placement carries on from there.
        for (uint32_t i = static_cast<uint32_t>(index + 1); index >= 0 && i < parent->m_children.GetCount();
             ++i) {
            const RCPtr<LControl> sibling = parent->m_children.GetAt(i);
            if (sibling->UpdateLayout() != S_FALSE)
                break;
        }
        if (m_parent.Get() == parent.Get())
            parent->OnChildResized(this);
    }
    if ((!(m_bounds.width > 0.0) || !(m_bounds.height > 0.0)) && (m_hasFocus || m_containsFocus) && m_parent)
        m_parent->SetFocus(true);
    InvalidateForMove();
    EndLayoutUpdate();
    return S_OK;
}

void LControl::UpdateLayoutDependencies() {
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
}

HRESULT LControl::SetPlacement(int32_t axis, const PositionSpec& position, const SizeSpec& size) {
    if (axis != 0 && axis != 1)
        return S_FALSE;
    PositionSpec& storedPosition = axis == 0 ? m_layout->xPosition : m_layout->yPosition;
    SizeSpec& storedSize = axis == 0 ? m_layout->xSize : m_layout->ySize;
    // The parent's drawing order depends on its children's docked flags.
    if (storedPosition.docked != position.docked && m_parent)
        m_parent->m_children.MarkChanged();
    storedPosition = position;
    storedSize = size;
    UpdateLayoutDependencies();
    UpdateLayout();
    const PositionSpec& nowPosition = axis == 0 ? m_layout->xPosition : m_layout->yPosition;
    const SizeSpec& nowSize = axis == 0 ? m_layout->xSize : m_layout->ySize;
    return nowPosition == position && nowSize == size ? S_OK : S_FALSE;
}

HRESULT LControl::SetPlacements(const PositionSpec& xPosition, const SizeSpec& xSize,
                                const PositionSpec& yPosition, const SizeSpec& ySize) {
    if ((m_layout->xPosition.docked != xPosition.docked || m_layout->yPosition.docked != yPosition.docked) &&
        m_parent)
        m_parent->m_children.MarkChanged();
    m_layout->xPosition = xPosition;
    m_layout->xSize = xSize;
    m_layout->yPosition = yPosition;
    m_layout->ySize = ySize;
    UpdateLayoutDependencies();
    UpdateLayout();
    const LLayoutDescriptor& now = *m_layout;
    return now.xPosition == xPosition && now.xSize == xSize && now.yPosition == yPosition &&
                   now.ySize == ySize
               ? S_OK
               : S_FALSE;
}

HRESULT LControl::SetSizeLimits(int32_t axis, const SizeLimitSpec& minimum, const SizeLimitSpec& maximum) {
    if (axis != 0 && axis != 1)
        return S_FALSE;
    (axis == 0 ? m_layout->xMinSize : m_layout->yMinSize) = minimum;
    (axis == 0 ? m_layout->xMaxSize : m_layout->yMaxSize) = maximum;
    UpdateLayoutDependencies();
    UpdateLayout();
    SizeLimitSpec nowMinimum;
    SizeLimitSpec nowMaximum;
    GetSizeLimits(axis, nowMinimum, nowMaximum);
    return nowMinimum == minimum && nowMaximum == maximum ? S_OK : S_FALSE;
}

RectT<int32_t> LControl::GetChildrenBounds() const {
    bool any = false;
    long left = 0;
    long top = 0;
    long right = 0;
    long bottom = 0;
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        const LControl& child = *m_children.GetAt(i);
        if (child.m_layout->xPosition.docked || child.m_layout->yPosition.docked)
            continue;
        const RectT<long> r = RoundRect(child.m_bounds);
        if (!any) {
            left = r.x;
            top = r.y;
            right = r.x + r.width;
            bottom = r.y + r.height;
            any = true;
            continue;
        }
        left = std::min(left, r.x);
        top = std::min(top, r.y);
        right = std::max(right, r.x + r.width);
        bottom = std::max(bottom, r.y + r.height);
    }
    return {ClampToInt32(static_cast<double>(left)), ClampToInt32(static_cast<double>(top)),
            ClampToInt32(static_cast<double>(right - left)), ClampToInt32(static_cast<double>(bottom - top))};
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
            state.emplace(*renderer, ClipRecord::State());
            renderer->GetCurrentState()->alpha *= weight;
        }
        if (pass == 0)
            look->DrawClient(*renderer, dirty);
        else
            look->DrawNonClient(*renderer, dirty);
    }
}

void LControl::DrawHookPerDirtyRect(LRenderer* renderer, const RectListT<long>& dirty, bool overlay) {
    const RectT<double> whole(0.0, 0.0, m_bounds.width, m_bounds.height);
    const PointT<double> origin = renderer->GetCurrentState()->origin;
    for (const auto& edges : dirty) {
        const RectT<double> dirtyRect(
            static_cast<double>(edges.left) - origin.x, static_cast<double>(edges.top) - origin.y,
            static_cast<double>(edges.right - edges.left), static_cast<double>(edges.bottom - edges.top));
        const RectT<double> part = IntersectRects(dirtyRect, whole);
        if (IsEmptyExtent(part))
            continue;
        const CAutoClip clip(*renderer, ClipRecord::Rect(whole, part, nullptr, true));
        if (overlay)
            DrawOverlay(renderer);
        else
            DrawContent(renderer);
    }
}

void LControl::DrawChildren(LRenderer* renderer, const RectListT<long>& dirty, RCPtrArray<LControl>& deferred,
                            uint32_t lookIndex) {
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
            const CAutoClip clip(*renderer, contentClip);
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
        const CAutoClip translation(*renderer, ClipRecord::Translation(PointT<double>(frame.x, frame.y)));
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
    // Only this request fails: the count was 0, so nothing else was open.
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
    return StartSizeMotion(axis, true);
}

HRESULT LControl::StartCollapse(int32_t axis) {
    return StartSizeMotion(axis, false);
}

HRESULT LControl::StartSizeMotion(int32_t axis, bool expand) {
    if (axis != 0 && axis != 1)
        return E_FAIL;
    bool& running = expand ? m_expanding[axis] : m_collapsing[axis];
    bool& opposite = expand ? m_collapsing[axis] : m_expanding[axis];
    if (running)
        return S_FALSE;
    SizeSpec& size = axis == 0 ? m_layout->xSize : m_layout->ySize;
    const SizeLimitSpec& limit = expand ? (axis == 0 ? m_layout->xMaxSize : m_layout->yMaxSize)
                                        : (axis == 0 ? m_layout->xMinSize : m_layout->yMinSize);
    if (size.reference != SizeReference::Self || limit.toControl)
        return E_FAIL;
    // Without a maximum an expansion would never end.
    if (expand && limit.absOffset == 0.0)
        return E_FAIL;
    size.absOffset = TruncateToWhole(axis == 0 ? m_bounds.width : m_bounds.height);
    running = true;
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    m_expandStart[axis] = app ? app->GetElapsedMilliseconds() : 0;
    // A reversal takes over the request of the motion it stops.
    if (opposite) {
        opposite = false;
        return S_OK;
    }
    StartIdleProcessing();
    return S_OK;
}

HRESULT LControl::StartScrollMotion(int32_t axis, double speed, double lowerLimit, double upperLimit,
                                    const RCPtr<LControl>& redragControl) {
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    m_scrollSpeed[axis] = speed;
    m_scrollFirstLimit[axis] = std::min(lowerLimit, upperLimit);
    m_scrollSecondLimit[axis] = std::max(lowerLimit, upperLimit);
    m_scrollRedrag[axis] = redragControl;
    if (!m_scrollMotion[axis]) {
        m_scrollMotion[axis] = true;
        m_scrollCarry[axis] = 0.0;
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
    m_scrollCarry[axis] = 0.0;
    StopIdleProcessing();
    return S_OK;
}

void LControl::StepScrollMotion(int32_t axis, double nowSeconds) {
    if (!m_scrollMotion[axis])
        return;
    const double dt = nowSeconds - m_scrollStart[axis];
    m_scrollStart[axis] = nowSeconds;
    // Whole units per step; the rest is owed to the next step, so the motion
    // covers speed x time however often the steps come.
    const double exact = dt * m_scrollSpeed[axis] + m_scrollCarry[axis];
    const double step = RoundHalfAwayFromZero(exact);
    m_scrollCarry[axis] = exact - step;
    if (step != 0.0) {
        PointT<double> offset = m_scrollOffset;
        double& moved = axis == 0 ? offset.x : offset.y;
        moved = std::max(m_scrollFirstLimit[axis], std::min(moved + step, m_scrollSecondLimit[axis]));
        SetScrollOffset(offset);
        const RCPtr<LControl> redrag = m_scrollRedrag[axis];
        const RCPtr<LRootWindow> window = redrag ? redrag->GetRootWindow() : nullptr;
        if (window) {
            const PointT<int32_t> cursor = window->GetCursorPos();
            const PointT<long> origin = PointT<double>::Round(redrag->GetWindowPosition());
            RCPtr<LPointWithModifiersParam> param;
            LPointWithModifiersParam::Create(param,
                                             PointT<int32_t>(cursor.x - static_cast<int32_t>(origin.x),
                                                             cursor.y - static_cast<int32_t>(origin.y)),
                                             window->GetModifierKeys());
            redrag->DragTo(param);
        }
    }
    // A fling keeps its speed for a second after the release, then slows.
    const uint32_t nowMs = PointerClockMs();
    if (m_scrollMotion[axis] && m_flinging[axis] && static_cast<int32_t>(nowMs - m_releaseTime) > 1000) {
        const double slowing = dt * m_flingDeceleration;
        double& speed = m_scrollSpeed[axis];
        if (std::fabs(speed) <= slowing)
            StopScrollMotion(axis);
        else
            speed -= speed > 0.0 ? slowing : -slowing;
    }
}

void LControl::StepExpandOrCollapse(int32_t axis, int32_t nowMs) {
    if (!m_expanding[axis] && !m_collapsing[axis])
        return;
    const int32_t elapsed =
        static_cast<int32_t>(static_cast<uint32_t>(nowMs) - static_cast<uint32_t>(m_expandStart[axis]));
    if (elapsed <= 0)
        return;
    m_expandStart[axis] = nowMs;
    SizeSpec& size = axis == 0 ? m_layout->xSize : m_layout->ySize;
    bool& running = m_expanding[axis] ? m_expanding[axis] : m_collapsing[axis];
    if (m_expanding[axis])
        size.absOffset += elapsed;
    else
        size.absOffset = std::max(0.0, size.absOffset - elapsed);
    // The layout keeps the size between the limits: once it changes nothing
    // the limit has been reached. A control that cannot be laid out stops
    // too, rather than growing its spec for ever.
    if (UpdateLayout() != S_OK) {
        running = false;
        StopIdleProcessing();
    }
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
    // A step may close the control or drop the last outside reference.
    const RCPtr<LControl> keep = KeepAlive(this);
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const double nowSeconds = app ? app->GetElapsedSeconds() : 0.0;
    const int32_t nowMs = app ? app->GetElapsedMilliseconds() : 0;
    for (int32_t axis = 0; axis < 2; ++axis) {
        StepScrollMotion(axis, nowSeconds);
        StepExpandOrCollapse(axis, nowMs);
    }
    ProcessDeferredRemovals();
    OnIdle();
    return S_OK;
}

HRESULT LControl::OnSiblingKeyNotification(const RCPtr<LNotificationDistributor>&,
                                           const RCPtr<LNotification>& notification) {
    // The control's own key bindings: a bound key sends its notification to
    // the control itself and counts as handled.
    auto* key = notification ? dynamic_cast<LSiblingKeyParam*>(notification->GetParam().Get()) : nullptr;
    if (key == nullptr || !IsUsable())
        return S_FALSE;
    const WString name = m_keyBindings.FindNotification(key->key);
    if (name.IsEmpty())
        return S_FALSE;
    key->targetIndex = 0;
    const RCPtr<LControl> keep = KeepAlive(this);
    ReceiveNotification(nullptr, LNotification::Create(name.GetString(), RCPtr<LRefCountedObject>(key)));
    return S_FALSE;
}

HRESULT LControl::OnContextMenuCommand(const RCPtr<LNotificationDistributor>&,
                                       const RCPtr<LNotification>& notification) {
    if (!notification)
        return S_FALSE;
    const WString name = GetNotificationName(notification->GetID());
    // Queued like the notification of the command's key, so the command runs
    // on the next pump.
    LGlobalHotKeyManager* manager = nullptr;
    if (const RCPtr<LRootWindow>& window = GetRootWindow();
        window && window->GetHotKeyManager().GetBindings().HasBindings(name.GetString()))
        manager = &window->GetHotKeyManager();
    else if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        manager = &app->GetHotKeyManager();
    if (manager && manager->GetReceiver())
        manager->GetReceiver()->ReceiveNotification(nullptr, LNotification::Create(name.GetString()));
    return S_FALSE;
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

bool LControl::IsClientExtentTracked() const {
    return false;
}

HRESULT LControl::RefreshClientExtent() {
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

HRESULT LControl::SetScrollOffset(const PointT<double>& offset) {
    const PointT<double> rounded(RoundHalfAwayFromZero(offset.x), RoundHalfAwayFromZero(offset.y));
    if (rounded.x == m_scrollOffset.x && rounded.y == m_scrollOffset.y)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    InvalidateForMove();
    const PointT<double> old = m_scrollOffset;
    m_scrollOffset = rounded;
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        const RCPtr<LControl> child = m_children.GetAt(i);
        child->OnParentScrolled(old, rounded);
    }
    InvalidateAll();
    OnScrollOffsetChanged(old);
    SendNotification(kScrollOffsetNotification);
    // The content moved under a still pointer: the control under it may be another.
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (window && window->GetHoverControl()) {
        const PointT<int32_t> cursor = window->GetCursorPos();
        const PointT<double> origin = GetWindowPosition();
        const double x = cursor.x - origin.x;
        const double y = cursor.y - origin.y;
        if (x >= 0.0 && y >= 0.0 && x < m_bounds.width && y < m_bounds.height) {
            PointT<double> local;
            window->FindControlAt(cursor, local, true);
        }
    }
    return S_OK;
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

HRESULT LControl::SetDragMode(int32_t mode, uint32_t flags) {
    m_dragMode = mode;
    m_dragFlags = flags;
    return S_OK;
}

void LControl::TakeDragOrigin() {
    const LLayoutDescriptor& layout = *m_layout;
    m_dragOriginOffsets[0] = layout.xPosition.absOffset;
    m_dragOriginOffsets[1] = layout.yPosition.absOffset;
    m_dragOriginOffsets[2] = layout.xSize.absOffset;
    m_dragOriginOffsets[3] = layout.ySize.absOffset;
}

HRESULT LControl::BeginDrag() {
    if (m_leftDragging) {
        m_dragOriginBounds = m_bounds;
        m_dragParentScroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    }
    if (m_dragMode == kDragDrop) {
        m_dropTarget = nullptr;
        m_dragClipWasOff = !m_layout->clip;
        // Drawn over the other controls while it travels.
        SetClip(false);
        // Docked for the drag, so that it stays under the pointer while a
        // target scrolls; the offset keeps it where it is.
        const PointT<double> scroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
        for (int32_t axis = 0; axis < 2; ++axis) {
            PositionSpec position;
            SizeSpec size;
            GetPlacement(axis, position, size);
            m_dragDockedAtStart[axis] = position.docked;
            if (position.docked)
                continue;
            position.docked = true;
            position.absOffset -= axis == 0 ? scroll.x : scroll.y;
            SetPlacement(axis, position, size);
        }
    }
    TakeDragOrigin();
    return S_OK;
}

HRESULT LControl::SaveDragOrigin() {
    m_dragPressPoint = m_dragPressPoint + m_dragOffset;
    m_dragOriginBounds = m_bounds;
    m_dragParentScroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    TakeDragOrigin();
    return S_OK;
}

HRESULT LControl::DragTo(const RCPtr<LPointWithModifiersParam>& param) {
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_inDragStep = true;
    const PointT<double> pointer(ClampCoordinate(static_cast<double>(param->x)),
                                 ClampCoordinate(static_cast<double>(param->y)));
    const PointT<double> raw(m_bounds.x + pointer.x - m_dragPressPoint.x,
                             m_bounds.y + pointer.y - m_dragPressPoint.y);
    // The distance into the auto-scroll band per axis, negative towards
    // lower offsets; 0 requests nothing.
    double requested[2] = {0.0, 0.0};
    LControl* scrolled = m_parent.Get();
    // Where the pointer is in the window, before the control follows it.
    const PointT<double> pointerInWindow = GetWindowPosition() + pointer;
    if (m_dragMode >= kDragPan) {
        DragPan(raw);
    } else if (m_dragMode >= kDragMove) {
        DragWithinLimits(raw, requested);
    } else if (m_dragMode == kDragDrop) {
        for (int32_t axis = 0; axis < 2; ++axis) {
            const uint32_t flag = axis == 0 ? kDragX : kDragY;
            if ((m_dragFlags & flag) == 0)
                continue;
            PositionSpec position;
            SizeSpec size;
            GetPlacement(axis, position, size);
            const double delta = axis == 0 ? raw.x : raw.y;
            const double scrolledBy = position.docked && m_parent
                                          ? (axis == 0 ? m_parent->m_scrollOffset.x - m_dragParentScroll.x
                                                       : m_parent->m_scrollOffset.y - m_dragParentScroll.y)
                                          : 0.0;
            position.absOffset = m_dragOriginOffsets[axis] + delta - scrolledBy;
            SetPlacement(axis, position, size);
        }
        TrackDropTarget(pointerInWindow, requested);
        scrolled = m_dropTarget.Get();
    }
    if (scrolled != nullptr)
        AutoScroll(scrolled, requested);
    OnDragMoved(param);
    m_inDragStep = false;
    return S_OK;
}

void LControl::DragWithinLimits(const PointT<double>& raw, double requested[2]) {
    const bool resizing = m_dragMode == kDragResize || m_dragMode == kDragResizeAutoScroll;
    const bool autoScroll = m_dragMode == kDragMoveAutoScroll || m_dragMode == kDragResizeAutoScroll;
    const PointT<double> scroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    const RectT<double> viewport = m_parent ? m_parent->GetViewportRect() : RectT<double>();
    // The parent's visible area in its content coordinates.
    RectT<double> limits(viewport.x + scroll.x, viewport.y + scroll.y, viewport.width, viewport.height);
    GetDragLimits(limits);
    const PointT<double> pointer(raw.x + m_dragPressPoint.x, raw.y + m_dragPressPoint.y);
    PointT<double> offset = raw;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        const double press = x ? m_dragPressPoint.x : m_dragPressPoint.y;
        const double low = (x ? viewport.x + scroll.x : viewport.y + scroll.y) - press;
        const double high = low + (x ? viewport.width : viewport.height);
        const double limitLow = x ? limits.x : limits.y;
        const double limitExtent = x ? limits.width : limits.height;
        double minimum = limitLow - press;
        double maximum = limitLow + limitExtent - press;
        const uint32_t nearEdge = x ? kDragLeftEdge : kDragTopEdge;
        const uint32_t farEdge = x ? kDragRightEdge : kDragBottomEdge;
        const uint32_t moveFlag = x ? kDragX : kDragY;
        if (resizing) {
            // A resize never brings the size below 1.
            const double origin = x ? m_dragOriginBounds.width : m_dragOriginBounds.height;
            if ((m_dragFlags & nearEdge) != 0 && !(origin > maximum))
                maximum = origin - 1.0;
            if ((m_dragFlags & farEdge) != 0 && !(minimum > -origin))
                minimum = 1.0 - origin;
        }
        const double value = x ? raw.x : raw.y;
        double request = 0.0;
        if (autoScroll && (m_dragFlags & (moveFlag | nearEdge | farEdge)) != 0) {
            const double visibleLow = x ? viewport.x + scroll.x : viewport.y + scroll.y;
            const double visibleExtent = x ? viewport.width : viewport.height;
            const double centre = visibleLow + visibleExtent / 2.0;
            if ((x ? pointer.x : pointer.y) < centre) {
                const double band = std::clamp(30.0 - (TruncateToWhole(visibleLow) - limitLow), 0.0, 30.0);
                if (value <= band + low)
                    request = -(band + low - value + 1.0);
            } else {
                const double band = std::clamp(TruncateToWhole(visibleLow + visibleExtent) -
                                                   TruncateToWhole(limitLow + limitExtent) + 30.0,
                                               0.0, 30.0);
                if (value >= high - band)
                    request = value - (high - band) + 1.0;
            }
        }
        // Held by a limit: the pointer is outside, nothing scrolls.
        double& clamped = x ? offset.x : offset.y;
        if (value < minimum) {
            clamped = minimum;
            request = 0.0;
        } else if (value > maximum) {
            clamped = maximum;
            request = 0.0;
        }
        requested[axis] = request;
    }
    m_dragOffset = offset;

    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        PositionSpec position;
        SizeSpec size;
        GetPlacement(axis, position, size);
        const double delta = x ? offset.x : offset.y;
        const double scrolledBy =
            position.docked ? (x ? scroll.x - m_dragParentScroll.x : scroll.y - m_dragParentScroll.y) : 0.0;
        const double originPosition = m_dragOriginOffsets[axis];
        const double originSize = m_dragOriginOffsets[2 + axis];
        bool changed = false;
        if (!resizing) {
            if ((m_dragFlags & (x ? kDragX : kDragY)) != 0) {
                position.absOffset = originPosition + delta - scrolledBy;
                changed = true;
            }
        } else {
            if ((m_dragFlags & (x ? kDragLeftEdge : kDragTopEdge)) != 0) {
                position.absOffset = originPosition + delta - scrolledBy;
                size.absOffset = originSize - delta;
                changed = true;
            } else if ((m_dragFlags & (x ? kDragRightEdge : kDragBottomEdge)) != 0) {
                size.absOffset = originSize + delta;
                changed = true;
            }
        }
        if (changed)
            SetPlacement(axis, position, size);
    }
}

void LControl::DragPan(const PointT<double>& raw) {
    const double dt = static_cast<double>(static_cast<int32_t>(m_lastMoveTime - m_previousMoveTime)) / 1000.0;
    if (!(dt > 0.0))
        return;
    // The control pans its own content, so its own range bounds it.
    const RectT<double> range = GetScrollRange();
    PointT<double> offset = m_scrollOffset;
    bool moved = false;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        const double move = x ? m_dragOffset.x - raw.x : m_dragOffset.y - raw.y;
        double& velocity = m_flingVelocity[axis];
        velocity = velocity == 0.0 || dt >= 0.2 ? move / dt : 0.5 * (move / dt) + 0.5 * velocity;
        const bool enabled = m_dragFlags == 3 || m_dragFlags == (x ? 1u : 2u);
        if (!enabled || move == 0.0)
            continue;
        const double low = x ? range.x : range.y;
        const double high = low + (x ? range.width : range.height);
        double& value = x ? offset.x : offset.y;
        value = std::max(low, std::min(value + move, high));
        moved = true;
    }
    if (moved)
        SetScrollOffset(offset);
    m_dragOffset = raw;
}

HRESULT LControl::FlingOnRelease(uint32_t releaseTime) {
    m_releaseTime = releaseTime;
    if (m_dragMode < kDragPan || releaseTime - m_previousMoveTime > 99u)
        return S_FALSE;
    const RectT<double> range = GetScrollRange();
    HRESULT result = S_FALSE;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool enabled = m_dragFlags == 3 || m_dragFlags == (axis == 0 ? 1u : 2u);
        if (!enabled || !(std::fabs(m_flingVelocity[axis]) >= 1000.0))
            continue;
        StartScrollMotion(axis, m_flingVelocity[axis], 0.0, axis == 0 ? range.Right() : range.Bottom(),
                          nullptr);
        m_flinging[axis] = true;
        result = S_OK;
    }
    return result;
}

void LControl::TrackDropTarget(const PointT<double>& atWindow, double requested[2]) {
    const RCPtr<LRootWindow> window = GetRootWindow();
    RCPtr<LControl> target;
    PointT<double> local;
    if (window) {
        const PointT<long> rounded = PointT<double>::Round(atWindow);
        const PointT<int32_t> at(static_cast<int32_t>(rounded.x), static_cast<int32_t>(rounded.y));
        // The dragged control lies under the pointer itself.
        const RCPtr<LControl> under = FindControlBeneath(*window, at, this, RCPtrArray<LControl>());
        if (under)
            target = under->FindDropTarget(this, atWindow);
        if (target)
            local = target->ConvertPointFrom(nullptr, atWindow);
    }
    if (target && target.Get() == m_dropTarget.Get()) {
        target->DragOver(this, local);
    } else if (target.Get() != m_dropTarget.Get()) {
        // The old target is left before the next is entered.
        if (const RCPtr<LControl> old = m_dropTarget) {
            old->StopScrollMotion(0);
            old->StopScrollMotion(1);
            old->DragLeave(this);
        }
        m_dropTarget = target;
        if (target) {
            ShowNamedCursor(L"UI_CURSOR_DROP_MOVE");
            target->DragEnter(this);
            target->DragOver(this, local);
        }
    }
    if (!target) {
        ShowNamedCursor(L"UI_CURSOR_NO_DROP");
        return;
    }
    // Near an edge of the target, in the directions it allows, it scrolls.
    const int32_t directions = target->GetDropScrollDirections(this);
    const RectT<double> look = target->GetLookBounds(-1);
    const PointT<double> scroll = target->m_scrollOffset;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const bool x = axis == 0;
        const double s = x ? scroll.x : scroll.y;
        const double p = s - (x ? look.x : look.y) + (x ? local.x : local.y);
        const double extent = x ? look.width : look.height;
        const int32_t higher = x ? kDropScrollRight : kDropScrollDown;
        const int32_t lower = x ? kDropScrollLeft : kDropScrollUp;
        if (p >= s + extent - 30.0) {
            if ((directions & higher) != 0)
                requested[axis] = p - (s + extent - 30.0) + 1.0;
        } else if (p <= s + 30.0) {
            if ((directions & lower) != 0)
                requested[axis] = -(s + 30.0 - p + 1.0);
        }
    }
}

void LControl::AutoScroll(LControl* scrolled, const double requested[2]) {
    const RCPtr<LControl> keep = KeepAlive(scrolled);
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (requested[axis] == 0.0) {
            scrolled->StopScrollMotion(axis);
            continue;
        }
        // (d + 1) x 15 units per second: requested holds d + 1 with its sign.
        const RectT<double> range = scrolled->GetScrollRange();
        const double low = axis == 0 ? range.x : range.y;
        const double high = low + (axis == 0 ? range.width : range.height);
        scrolled->StartScrollMotion(axis, requested[axis] * 15.0, low, high, RCPtr<LControl>(this));
    }
}

void LControl::ShowNamedCursor(const wchar_t* name) {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (app && window)
        window->SetCursor(app->GetCursorByName(WString(name)));
}

HRESULT LControl::OnDragMoved(const RCPtr<LPointWithModifiersParam>&) {
    return S_OK;
}

HRESULT LControl::EndDrag() {
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_dragMode != kDragDrop) {
        if (const RCPtr<LControl> parent = m_parent) {
            parent->StopScrollMotion(0);
            parent->StopScrollMotion(1);
        }
        return S_OK;
    }
    ShowNamedCursor(L"UI_CURSOR_ARROW");
    if (!m_dragClipWasOff)
        SetClip(true);
    const PointT<double> scroll = m_parent ? m_parent->m_scrollOffset : PointT<double>();
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (m_dragDockedAtStart[axis])
            continue;
        PositionSpec position;
        SizeSpec size;
        GetPlacement(axis, position, size);
        position.docked = false;
        position.absOffset += axis == 0 ? scroll.x : scroll.y;
        SetPlacement(axis, position, size);
    }
    if (const RCPtr<LControl> target = m_dropTarget) {
        target->StopScrollMotion(0);
        target->StopScrollMotion(1);
        target->DropControl(this);
        target->DragLeave(this);
        m_dropTarget = nullptr;
    }
    return S_OK;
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
        const RCPtr<LRootWindow> window = GetRootWindow();
        if (!window)
            return nullptr;
        const PointT<long> at = PointT<double>::Round(point);
        candidate = FindControlBeneath(
            *window, PointT<int32_t>(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)), dragged,
            visited);
    }
    return nullptr;
}

RCPtr<LControl> LControl::FindControlBeneath(LRootWindow& window, const PointT<int32_t>& at, LControl* also,
                                             const RCPtrArray<LControl>& hidden) {
    struct Exclusion {
        LControl* also;
        const RCPtrArray<LControl>& hidden;
        void Mark(bool excluded) const {
            if (also)
                also->m_excludedFromHitTest = excluded;
            for (uint32_t i = 0; i < hidden.GetCount(); ++i)
                (*hidden.GetAt(i))->m_excludedFromHitTest = excluded;
        }
        ~Exclusion() { Mark(false); }
    };
    RCPtr<LControl> found;
    {
        const Exclusion exclusion{also, hidden};
        exclusion.Mark(true);
        PointT<double> local;
        found = window.FindControlAt(at, local, false);
    }
    if (found.Get() == also)
        return nullptr;
    for (uint32_t i = 0; found && i < hidden.GetCount(); ++i) {
        if (hidden.GetAt(i)->Get() == found.Get())
            return nullptr;
    }
    return found;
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

HRESULT LControl::DragOver(LControl*, const PointT<double>&) {
    return S_OK;
}

HRESULT LControl::DragLeave(LControl*) {
    return S_OK;
}

HRESULT LControl::DropControl(LControl*) {
    return E_FAIL;
}

HRESULT LControl::SetFocus(bool forward) {
    AssertUIThread();
    const RCPtr<LControl> keep = KeepAlive(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (!m_hasFocus && window) {
        const RCPtr<LControl> focused = window->GetFocusControl();
        if (focused && !focused->CanReleaseFocus())
            return E_FAIL;
    }
    if (m_hasFocus && IsFocusable())
        return S_OK;
    if (ContainsFocusableChild()) {
        if (m_containsFocus) {
            LControl* child = GetFocusChild();
            if (child && child->CanTakeFocus())
                return child->SetFocus(forward);
        }
        LControl* next = forward ? GetFirstFocusableChild() : GetLastFocusableChild();
        return next ? next->SetFocus(forward) : E_FAIL;
    }
    if (IsFocusable()) {
        m_hasFocus = true;
        HRESULT result = S_OK;
        if (m_containsFocus) {
            m_containsFocus = false;
            LControl* child = GetFocusChild();
            result = child && child->ReleaseFocus() ? S_OK : E_FAIL;
        } else if (m_parent) {
            result = m_parent->PropagateContainsFocus(this) ? S_OK : E_FAIL;
        }
        if (window)
            window->SetFocusControl(RCPtr<LControl>(this));
        UpdateConditions();
        return result;
    }
    // Nothing here can take the focus: it stays in (or goes back into) the
    // top-level control. A top-level control asking itself would never end.
    LControl* top = GetTopLevelControl();
    if (m_hasFocus || top == nullptr || top == this)
        return E_FAIL;
    if (top->HasOrContainsFocus())
        return top->SetFocus(true);
    return S_FALSE;
}

HRESULT LControl::SetNotFocusable(bool notFocusable) {
    int32_t& tabStop = m_layout->tabStop;
    const bool signAgrees = notFocusable ? tabStop < 0 : tabStop >= 0;
    if (m_notFocusable == notFocusable && signAgrees)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_notFocusable = notFocusable;
    if (notFocusable && tabStop >= 0)
        tabStop = tabStop == 0 ? -1 : -tabStop;
    else if (!notFocusable && tabStop < 0)
        tabStop = -tabStop;
    if (m_parent) {
        m_parent->m_children.MarkChanged();
        if (CanTakeFocus() && m_parent->m_hasFocus)
            SetFocus(true);
        else if (notFocusable && m_hasFocus)
            m_parent->SetFocus(true);
    }
    return S_OK;
}

bool LControl::ContainsFocusableChild() {
    if (m_notFocusable || !IsUsable())
        return false;
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        LControl* child = m_children.GetAt(i).Get();
        if (child->CanTakeFocus())
            return true;
    }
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
    // The motions went with their requests.
    for (int32_t axis = 0; axis < 2; ++axis) {
        m_expanding[axis] = m_collapsing[axis] = m_scrollMotion[axis] = m_flinging[axis] = false;
        m_scrollRedrag[axis] = nullptr;
    }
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
    // A failed registration keeps the open requests: their motions still
    // close them, and the next installation registers again.
    if (m_idleRequests > 0) {
        if (const RCPtr<LRootWindow>& window = GetRootWindow())
            Register(&LControl::OnIdleNotification, window.Get(), kIdleNotification);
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
    // The focus leaves a control that hides, and enters one that shows
    // inside a parent that has it.
    if (!visible && HasOrContainsFocus() && m_parent)
        m_parent->SetFocus(true);
    else if (visible && m_parent && m_parent->m_hasFocus && CanTakeFocus())
        SetFocus(true);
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

HRESULT LControl::GetCommandState(LMenuDescriptor*, int32_t, const WString&, LMenuDescriptor::ItemState&) {
    return S_FALSE;
}

HRESULT LControl::OnContextMenuShowing(IPopupMenu*) {
    return S_OK;
}

const RCPtr<LMenuDescriptor>& LControl::GetContextMenu() const {
    return m_contextMenu;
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
    // The focus leaves a control that is disabled, and enters one that is
    // enabled inside a parent that has it.
    if (!enabled && HasOrContainsFocus() && m_parent)
        m_parent->SetFocus(true);
    else if (enabled && m_parent && m_parent->m_hasFocus && CanTakeFocus())
        SetFocus(true);
    UpdateConditions();
    InvalidateWithDescendants();
    return S_OK;
}

HRESULT LControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    if (!descriptor)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    const bool reapply = m_created;
    const bool wasVisible = m_layout->visible;
    const bool wasEnabled = m_layout->enabled;
    // While the layout is replaced the control must not count as unclipped
    // in its ancestors; the new layout's flag is counted below.
    if (reapply)
        SetClip(true);
    m_descriptor = descriptor;
    m_layout = descriptor->GetLayout() ? descriptor->GetLayout()->Copy()
                                       : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    UpdateLayoutDependencies();

    const bool isRoot = !m_parent && m_rootWindow;
    if (isRoot) {
        m_layout->visible = true;
        if (reapply)
            ReapplyRootRect();
    }
    if (reapply)
        ReapplyStateFlags(wasVisible, wasEnabled);

    ApplyDescriptorLooks(*descriptor);
    ApplyDescriptorFont(*descriptor);
    if (!reapply) {
        UpdateText(GetStringTableText(L"LABEL"), false);
    } else {
        // The new looks take the text: the stored one is made to differ so
        // the update is not skipped as unchanged.
        const WString text = m_text;
        m_text = text.IsEmpty() ? WString(L" ") : WString();
        UpdateText(text, false);
    }

    if (m_parent) {
        if (!m_layout->clip)
            m_parent->AddNonClippingCount(1);
        m_parent->m_children.MarkChanged();
    }

    // The children step out while the control is laid out anew; on a
    // re-apply those the descriptor still names come back.
    std::vector<RCPtr<LControl>> previous;
    previous.reserve(m_children.GetCount());
    for (uint32_t i = 0; i < m_children.GetCount(); ++i)
        previous.push_back(m_children.GetAt(i));
    const bool containedFocus = m_containsFocus;
    m_children.RemoveAll();
    if (containedFocus)
        SetFocus(true);

    SetBounds(RectT<double>(0.0, 0.0, 0.0, 0.0));
    UpdateLayout();

    if (!reapply) {
        SelectLook(0);
        const uint32_t word = ComputeConditions();
        m_conditions->previous = word;
        m_conditions->current = word;
        m_conditions->point = m_dragPressPoint;
        return S_OK;
    }

    ReattachSubControls(*descriptor, previous);
    OnCreated();
    m_children.MarkChanged();
    if (isRoot) {
        // A root control fills its window again.
        PositionSpec position;
        position.reference = PositionReference::Parent;
        SizeSpec size;
        size.reference = SizeReference::Parent;
        size.relOffset = 1.0f;
        SetPlacements(position, size, position, size);
        InvalidateAll();
    }
    return S_OK;
}

void LControl::ReapplyRootRect() {
    PointT<int32_t> origin(0, 0);
    if (IWindowOSServices* services = m_rootWindow->GetWindowServices())
        services->ClientToScreen(origin, PointT<int32_t>(0, 0));
    const RectT<int32_t> rect(origin.x, origin.y, RoundToInt32(m_bounds.width),
                              RoundToInt32(m_bounds.height));
    OnRootRectReapplied(rect);
    PositionSpec x = m_layout->xPosition;
    PositionSpec y = m_layout->yPosition;
    SizeSpec width = m_layout->xSize;
    SizeSpec height = m_layout->ySize;
    x.relOffset = y.relOffset = width.relOffset = height.relOffset = 0.0f;
    x.absOffset = rect.x;
    y.absOffset = rect.y;
    width.absOffset = rect.width;
    height.absOffset = rect.height;
    SetPlacements(x, width, y, height);
}

void LControl::ReapplyStateFlags(bool wasVisible, bool wasEnabled) {
    // Changes go through SetVisible and SetEnabled so that their repaint and
    // focus rules run.
    const bool visible = m_layout->visible;
    if (visible != wasVisible) {
        m_layout->visible = wasVisible;
        SetVisible(visible);
        // A hidden control cannot keep the focus: it goes to the parent.
        const RCPtr<LRootWindow>& window = GetRootWindow();
        if (!visible && m_parent && window) {
            for (const LControl* c = window->GetFocusControl().Get(); c; c = c->m_parent.Get()) {
                if (c == this) {
                    window->SetFocusControl(m_parent);
                    break;
                }
            }
        }
    }
    const bool enabled = m_layout->enabled;
    if (enabled != wasEnabled) {
        m_layout->enabled = wasEnabled;
        SetEnabled(enabled);
    }
    bool notFocusable = false;
    if (!GetCreateParamFlag(m_descriptor.Get(), L"NOT_FOCUSABLE", notFocusable))
        notFocusable = m_layout->tabStop < 0;
    SetNotFocusable(notFocusable);
}

void LControl::ApplyDescriptorLooks(const LControlDescriptor& descriptor) {
    const RCPtr<LFontDescriptor>& font = descriptor.GetFont();
    // A mode not set is clipping.
    m_textFitX =
        font ? std::max(font->xOverflow, LFontDescriptor::kOverflowClip) : LFontDescriptor::kOverflowClip;
    m_textFitY =
        font ? std::max(font->yOverflow, LFontDescriptor::kOverflowClip) : LFontDescriptor::kOverflowClip;
    m_looks.RemoveAll();
    m_lookWeights.clear();
    const LSkinDescriptor* skin = descriptor.GetSkinDescriptor().Get();
    const LSkinDescriptor::LookList* list = skin ? skin->GetLookList().Get() : nullptr;
    const bool wrap = m_textFitX == LFontDescriptor::kOverflowWrap;
    for (uint32_t i = 0; list && i < list->GetCount(); ++i) {
        const RCPtr<LLookDescriptor>& entry = *list->GetAt(i);
        // An empty entry keeps its condition index.
        AddLook(entry ? LLook::Create(entry, wrap) : RCPtr<LLook>());
    }
}

void LControl::ApplyDescriptorFont(const LControlDescriptor& descriptor) {
    m_inheritsFontFromParent = descriptor.InheritsFromParent();
    if (const LFontDescriptor* font = descriptor.GetFont().Get()) {
        // Resolving hands the font to every look; an unchanged font too.
        if (SUCCEEDED(SetFont(font->family, font->size, font->style, font->sizeIsRelative)))
            return;
    }
    // The looks made anew take the control's font.
    if (!m_font)
        return;
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(i))
            look->SetFont(m_font);
    }
}

void LControl::ReattachSubControls(const LControlDescriptor& descriptor,
                                   std::vector<RCPtr<LControl>>& previous) {
    m_layoutInProgress = true;
    if (const LSkinDescriptor::SubControlList* subControls = SubControlsOf(&descriptor)) {
        for (uint32_t i = 0; i < subControls->GetCount(); ++i) {
            const RCPtr<LControlDescriptor>& sub = *subControls->GetAt(i);
            if (!sub)
                continue;
            const WString& name = sub->GetName();
            const auto found =
                std::find_if(previous.begin(), previous.end(),
                             [&name](const RCPtr<LControl>& c) { return c->GetName() == name; });
            if (found != previous.end()) {
                const RCPtr<LControl> child = *found;
                previous.erase(found);
                AttachSubControl(child.Get(), sub);
            } else if (!IsDeferred(*sub)) {
                // A deferred sub-control is still made only when asked for.
                AttachSubControl(nullptr, sub);
            }
        }
    }
    for (const RCPtr<LControl>& child : previous) {
        AttachSubControl(child.Get(), nullptr);
        // Not taken back: closed, so nothing it registered keeps it going.
        if (!child->GetParent())
            child->Close();
    }
    m_layoutInProgress = false;
    if (m_children.GetCount() > 0)
        UpdateLayout();
    UpdateConditions();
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
    // Held until this control and its children are drawn: the clip scopes
    // and the drawing helpers below take no holds of their own.
    const RCPtr<LRenderer> held(renderer);
    const CAutoClip clip(*renderer,
                         ClipRecord::Rect(ToDoubleRect(RoundRect(m_bounds)), visible, nullptr, true));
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
            lookState.emplace(*renderer, ClipRecord::State());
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

HRESULT LControl::SetFont(const WString& family, float size, int32_t style, bool sizeIsRelative) {
    const LFrameworkApp* app = LFrameworkApp::GetCurrent();
    const RCPtr<LFont> base =
        m_inheritsFontFromParent && m_parent ? m_parent->m_font : (app ? app->GetDefaultFont() : nullptr);
    const RCPtr<LFontDescriptor> baseDescriptor = LFontDescriptor::Create();
    baseDescriptor->style = 0;
    if (base) {
        baseDescriptor->family = base->GetFamily();
        baseDescriptor->size = base->GetSize();
        baseDescriptor->style = base->GetStyle();
    }
    // What the control asks for, over the base font. A size of 0 or less,
    // or a relative one, is the base size (times a positive factor).
    const RCPtr<LFontDescriptor> request = LFontDescriptor::Create();
    request->family = family;
    request->style = style;
    const bool sizeFromBase = sizeIsRelative || !(size > 0.0f);
    const float factor = sizeIsRelative && size > 0.0f ? size : 1.0f;
    request->size = sizeFromBase ? factor : size;
    request->sizeIsRelative = sizeFromBase;
    const RCPtr<LFontDescriptor> resolved =
        LFontDescriptor::ApplyOverride(request.Get(), baseDescriptor.Get());
    const auto sameAs = [&resolved](const LFont* font) {
        return font && font->GetFamily().IsEqual(resolved->family) && font->GetSize() == resolved->size &&
               font->GetStyle() == resolved->style;
    };
    RCPtr<LFont> font;
    if (sameAs(base.Get())) {
        font = base;
    } else {
        // Nothing to make a font of: no family, or no size above 0.
        if (resolved->family.IsEmpty() || !(resolved->size > 0.0f))
            return E_FAIL;
        LFont::Create(font, resolved->family, resolved->size, resolved->style);
        if (!font)
            return E_FAIL;
    }
    for (uint32_t i = m_looks.GetCount(); i-- > 0;) {
        if (const RCPtr<LLook>& look = *m_looks.GetAt(i))
            look->SetFont(font);
    }
    m_inheritsFontFamily = family.IsEmpty();
    m_inheritsFontSize = sizeFromBase;
    m_inheritsFontStyle = style == LFontDescriptor::kNotSet;
    m_fontSizeIsRelative = sizeIsRelative;
    m_fontSizeFactor = factor;
    if (sameAs(m_font.Get()))
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_font = font;
    OnFontChanged();
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        if (i >= m_children.GetCount())
            continue;
        const RCPtr<LControl> child = m_children.GetAt(i);
        child->UpdateInheritedFont();
    }
    UpdateLayout();
    InvalidateAll();
    return S_OK;
}

HRESULT LControl::OnFontChanged() {
    return S_OK;
}

HRESULT LControl::OnMouseActivate(LControl* pressed) {
    if (!IsNotFocusable(true))
        return SetFocus(true);
    if (!m_parent)
        return S_FALSE;
    const RCPtr<LControl> parent = m_parent;
    return parent->OnMouseActivate(pressed);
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

HRESULT LControl::OnClick(const RCPtr<LMouseButtonParam>& param) {
    if (!param)
        return E_INVALIDARG;
    switch (param->button) {
    case LMouseButtonParam::kLeft:
        return OnLeftClick(param);
    case LMouseButtonParam::kMiddle:
        return OnMiddleClick(param);
    case LMouseButtonParam::kRight:
        return OnRightClick(param);
    default:
        return E_INVALIDARG;
    }
}

namespace {

// A click of one button: the class's own reaction, then the notification.
HRESULT DeliverButtonClick(LControl& control, const RCPtr<LMouseButtonParam>& param,
                           HRESULT (LControl::*handle)(const RCPtr<LMouseButtonParam>&),
                           const wchar_t* notification) {
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(&control);
    (control.*handle)(param);
    control.SendNotification(notification, param);
    return S_OK;
}

} // namespace

HRESULT LControl::OnLeftClick(const RCPtr<LMouseButtonParam>& param) {
    return DeliverButtonClick(*this, param, &LControl::HandleLeftClick, L"NID_LEFT_CLICK");
}

HRESULT LControl::OnMiddleClick(const RCPtr<LMouseButtonParam>& param) {
    return DeliverButtonClick(*this, param, &LControl::HandleMiddleClick, L"NID_MIDDLE_CLICK");
}

HRESULT LControl::OnRightClick(const RCPtr<LMouseButtonParam>& param) {
    const HRESULT result = DeliverButtonClick(*this, param, &LControl::HandleRightClick, L"NID_RIGHT_CLICK");
    if (FAILED(result))
        return result;
    // The click's listeners may have changed or removed the menu.
    const RCPtr<LControl> keep = KeepAlive(this);
    if (const RCPtr<LMenuDescriptor> menu = GetContextMenu())
        ShowContextMenu(menu);
    return result;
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

LControl* LControl::GetNextTabChild(LControl* current, bool backwards) {
    if (current == nullptr || current->m_parent.Get() != this)
        return nullptr;
    const uint32_t count = m_children.GetCount();
    const int32_t at = m_children.IndexOf(current, kTabOrder);
    if (at < 0)
        return nullptr;
    const auto canTakeTab = [](LControl* child) { return child->IsUsable(); };
    if (count == 1)
        return canTakeTab(current) ? current : nullptr;
    const auto start = static_cast<uint32_t>(at);
    const auto step = [&](uint32_t i) {
        return backwards ? (i == 0 ? count - 1 : i - 1) : (i + 1 == count ? 0 : i + 1);
    };
    for (uint32_t i = step(start); i != start; i = step(i)) {
        LControl* child = m_children.GetAt(i, kTabOrder).Get();
        if (canTakeTab(child))
            return child;
    }
    return nullptr;
}

HRESULT LControl::OnKeyDown(const RCPtr<LKeyParam>&) {
    return S_FALSE;
}

HRESULT LControl::OnSiblingKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LNotificationClientPool> pool = FindClientPool(InternNotificationID(kSiblingKeyNotification));
    if (!pool || pool->GetCount() == 0)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    std::vector<RCPtr<LNotificationReceiver>> clients;
    for (int32_t i = 0; i < pool->GetCount(); ++i) {
        if (RCPtr<LNotificationReceiver> client = pool->GetReceiverAt(i))
            clients.push_back(client);
    }
    std::vector<RCPtr<LNotificationReceiver>> order;
    CollectKeyTargets(key, clients, order);
    const RCPtrArray<LControl>& targets = key->GetTargets();
    const RCPtr<LControl> origin =
        targets.GetCount() > 0 ? *targets.GetAt(targets.GetCount() - 1) : RCPtr<LControl>();
    RCPtr<LSiblingKeyParam> offer;
    LSiblingKeyParam::Create(offer, key->GetKey(), origin);
    const RCPtr<LNotification> notification =
        LNotification::Create(kSiblingKeyNotification, RCPtr<LRefCountedObject>(offer.Get()));
    const RCPtr<LNotificationDistributor> sender(this);
    for (size_t i = order.size(); i-- > 0;) {
        // A key is never offered back to the control it came from.
        if (origin && dynamic_cast<LControl*>(order[i].Get()) == origin.Get())
            continue;
        order[i]->ReceiveNotification(sender, notification);
        if (offer->targetIndex == 0)
            return S_OK;
    }
    return S_FALSE;
}

HRESULT LControl::HandleHotKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    if (OnSiblingKey(key) == S_OK)
        return S_OK;
    return OfferToGlobalHotKeys(key->GetKey());
}

HRESULT LControl::OfferToGlobalHotKeys(const KeyCode& key) {
    if (const RCPtr<LRootWindow> window = GetRootWindow();
        window && window->GetHotKeyManager().HandleKey(key) == S_OK)
        return S_OK;
    if (LFrameworkApp* app = LFrameworkApp::GetCurrent())
        return app->GetHotKeyManager().HandleKey(key) == S_OK ? S_OK : S_FALSE;
    return S_FALSE;
}

HRESULT LControl::PassNavigationUp(const RCPtr<LKeyParam>& key) {
    key->AppendTarget(RCPtr<LControl>(this));
    if (m_parent)
        return m_parent->HandleNavigationKey(key);
    if (const RCPtr<LRootWindow> window = GetRootWindow())
        return window->CycleWindowFocus(key);
    return S_FALSE;
}

HRESULT LControl::HandleNavigationKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    const uint32_t code = key->GetKey().code;
    if ((code & KeyCode::kControl) != 0) {
        // Ctrl+Tab leaves the container: a plain Tab that moves on past the
        // end of the order goes up.
        KeyCode tab;
        tab.code = 9u | (code & KeyCode::kShift);
        tab.sides = 0;
        tab.repeat = 0;
        RCPtr<LKeyParam> onward;
        LKeyParam::Create(onward, tab, 0);
        return PassNavigationUp(onward);
    }
    const bool backwards = (code & KeyCode::kShift) != 0;
    const bool wraps = key->GetFlag() != 0;
    const RCPtrArray<LControl>& targets = key->GetTargets();
    LControl* last = targets.GetCount() > 0 ? targets.GetAt(targets.GetCount() - 1)->Get() : nullptr;
    LControl* next = GetNextTabChild(last, backwards);
    // Each step visits another child; a walk longer than the list would be
    // going round without end.
    for (uint32_t steps = 0; steps <= m_children.GetCount(); ++steps) {
        if (next == nullptr || next == last) {
            if (!wraps)
                return PassNavigationUp(key);
            return S_FALSE;
        }
        if (!wraps) {
            const int32_t from = m_children.IndexOf(last, kTabOrder);
            const int32_t to = m_children.IndexOf(next, kTabOrder);
            if ((!backwards && from >= to) || (backwards && to >= from))
                return PassNavigationUp(key);
        }
        if (next->CanTakeFocus())
            return next->SetFocus(!backwards);
        if (!last->IsUsable())
            last = next;
        next = GetNextTabChild(next, backwards);
    }
    return S_FALSE;
}

HRESULT LControl::CollectKeyTargets(const RCPtr<LKeyParam>& key,
                                    const std::vector<RCPtr<LNotificationReceiver>>& clients,
                                    std::vector<RCPtr<LNotificationReceiver>>& order) {
    struct Entry {
        int64_t position;
        LControl* control;
        RCPtr<LNotificationReceiver> client;
    };
    // Tab positions of the children, found once rather than per client.
    std::unordered_map<const LControl*, int32_t> tabPositions;
    tabPositions.reserve(m_children.GetCount());
    for (uint32_t i = 0; i < m_children.GetCount(); ++i)
        tabPositions.emplace(m_children.GetAt(i, kTabOrder).Get(), static_cast<int32_t>(i));
    std::vector<Entry> entries;
    entries.reserve(clients.size());
    int64_t other = INT32_MIN;
    for (const RCPtr<LNotificationReceiver>& client : clients) {
        auto* control = dynamic_cast<LControl*>(client.Get());
        const auto found = control ? tabPositions.find(control) : tabPositions.end();
        if (found != tabPositions.end())
            entries.push_back({found->second, control, client});
        else
            entries.push_back({other++, nullptr, client});
    }
    // Positions are distinct: a child has one, the other clients count up.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.position < b.position; });
    // k: the first focusable child; m: the first from k after the origin.
    size_t k = 0;
    while (k < entries.size() && (entries[k].control == nullptr || entries[k].control->IsNotFocusable()))
        ++k;
    const RCPtrArray<LControl>* targets = key ? &key->GetTargets() : nullptr;
    const LControl* origin =
        targets && targets->GetCount() > 0 ? targets->GetAt(targets->GetCount() - 1)->Get() : nullptr;
    const int64_t originPosition = origin ? m_children.IndexOf(origin, kTabOrder) : -1;
    size_t m = k;
    while (m < entries.size() && entries[m].position <= originPosition)
        ++m;
    order.clear();
    order.reserve(entries.size());
    const auto append = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            order.push_back(entries[i].client);
    };
    append(0, k);
    append(m, entries.size());
    append(k, m);
    return S_OK;
}

HRESULT LControl::UpdateInheritedFont() {
    if (!m_inheritsFontFromParent || !(m_inheritsFontFamily || m_inheritsFontSize || m_inheritsFontStyle))
        return S_OK;
    const LFont* current = m_font.Get();
    const WString family = m_inheritsFontFamily || !current ? WString() : current->GetFamily();
    float size = 0.0f;
    if (m_inheritsFontSize)
        size = m_fontSizeIsRelative ? m_fontSizeFactor : 0.0f;
    else if (current)
        size = current->GetSize();
    const int32_t style = m_inheritsFontStyle || !current ? LFontDescriptor::kNotSet : current->GetStyle();
    SetFont(family, size, style, m_inheritsFontSize && m_fontSizeIsRelative);
    return S_OK;
}

HRESULT LControl::OnParentScrolled(const PointT<double>&, const PointT<double>&) {
    // A docked control keeps its place in the visible area: its placement
    // follows the scroll offset.
    if (m_layout->xPosition.docked || m_layout->yPosition.docked)
        UpdateLayout();
    return S_OK;
}

HRESULT LControl::OnChildResized(LControl* child) {
    if (m_dependsOnChildren && !m_layoutInProgress)
        UpdateLayout();
    UpdateClientExtentForChild(child);
    return S_OK;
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
            LControlFactory::CreateWithCurrentFactory(sub, this);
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
    if (!m_keyBindings.IsEmpty()) {
        // From the parent, and handed over directly (the control's own keys
        // come this way, a root control's too).
        if (m_parent)
            Register(&LControl::OnSiblingKeyNotification, m_parent.Get(), kSiblingKeyNotification);
        RegisterAnySender(&LControl::OnSiblingKeyNotification, kSiblingKeyNotification);
    }
    return S_OK;
}

namespace {

// A create parameter's number: a decimal floating-point text in the C locale
// after blanks; 0 when no number starts there.
double ReadCreateParamNumber(const WString& text) {
    std::string narrow;
    for (const wchar_t c : text.ToStdWString()) {
        if (c < 0 || c > 0x7F)
            break;
        narrow.push_back(static_cast<char>(c));
    }
    const size_t start = narrow.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return 0.0;
    const char* begin = narrow.data() + start;
    const char* end = narrow.data() + narrow.size();
    if (*begin == '+')
        ++begin;
    double value = 0.0;
    const auto [next, error] = std::from_chars(begin, end, value);
    return error == std::errc() && next != begin ? value : 0.0;
}

} // namespace

HRESULT LControl::ApplyCreateParams() {
    const LControlDescriptor* descriptor = m_descriptor.Get();
    if (descriptor == nullptr || !descriptor->GetCreateParams()) {
        SetNotFocusable(m_layout->tabStop < 0);
        return S_OK;
    }
    WString initial;
    if (descriptor->GetCreateParams()->GetParamValue(L"INITIAL_VALUE", initial))
        SetValue(ReadCreateParamNumber(initial));
    bool flag = false;
    SetNotFocusable(GetCreateParamFlag(descriptor, L"NOT_FOCUSABLE", flag) ? flag : m_layout->tabStop < 0);
    if (GetCreateParamFlag(descriptor, L"USE_PARENT_TOOLTIP", flag))
        m_useParentToolTip = flag;
    if (GetCreateParamFlag(descriptor, L"WANTS_TAB", flag))
        m_wantsTab = flag;
    return S_OK;
}

HRESULT LControl::AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) {
    if (child == nullptr) {
        if (!descriptor)
            return E_FAIL;
        LControlFactory::CreateWithCurrentFactory(descriptor, this);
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

HRESULT LControl::ShowToolTip(bool show) {
    if (!show) {
        // Held: hiding takes the tool tip out of this control.
        const RCPtr<LControl> child = FindChildByName(WString(kToolTipDescriptor));
        if (auto* tip = dynamic_cast<IToolTip*>(child.Get()))
            tip->Hide();
        return S_OK;
    }
    const WString text = GetToolTipText();
    if (text.IsEmpty())
        return S_OK;
    const RCPtr<LControl> keep = KeepAlive(this);
    RCPtr<LControl> control = FindChildByName(WString(kToolTipDescriptor));
    if (!dynamic_cast<IToolTip*>(control.Get()))
        control = CreateFrameworkChild(kToolTipDescriptor);
    auto* tip = dynamic_cast<IToolTip*>(control.Get());
    if (tip == nullptr) {
        if (control) {
            DebugLog(L"Tool tip: the descriptor \"toolTip\" makes no tool tip; nothing shown");
            control->Close();
        }
        return E_FAIL;
    }
    control->SetText(text);
    tip->Show();
    return S_OK;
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

HRESULT LControl::OnMouseMove(const RCPtr<LPointWithModifiersParam>& param) {
    if (!param)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_lastMoveTime = PointerClockMs();
    if (m_leftPressed || m_middlePressed || m_rightPressed) {
        const PointT<long> press = PointT<double>::Round(
            PointT<double>(m_dragPressPoint.x - m_bounds.x, m_dragPressPoint.y - m_bounds.y));
        const long distance = std::max(std::labs(static_cast<long>(param->x) - press.x),
                                       std::labs(static_cast<long>(param->y) - press.y));
        if (distance >= m_dragThreshold) {
            // The control sees the pointer at the press point before the drag
            // begins. A move that is at the press point already is that move
            // (with a threshold of 0 a second one would begin again).
            if (distance > 0) {
                RCPtr<LPointWithModifiersParam> atPress;
                LPointWithModifiersParam::Create(
                    atPress, PointT<int32_t>(static_cast<int32_t>(press.x), static_cast<int32_t>(press.y)),
                    param->modifiers, param->pointerIndex);
                OnMouseMove(atPress);
            }
            // One button drags: the first still pressed of left, middle, right.
            const int32_t button = m_leftPressed     ? LMouseButtonParam::kLeft
                                   : m_middlePressed ? LMouseButtonParam::kMiddle
                                   : m_rightPressed  ? LMouseButtonParam::kRight
                                                     : 0;
            if (button != 0) {
                m_leftPressed = m_middlePressed = m_rightPressed = false;
                SetButtonState(button, false, true);
            }
        }
    }
    SendNotification(L"NID_MOUSE_MOVE", param);
    if (m_leftDragging && m_dragMode != 0)
        DragTo(param);
    m_previousMoveTime = m_lastMoveTime;
    return S_OK;
}

HRESULT LControl::OnMouseDown(const RCPtr<LMouseButtonParam>& param) {
    const int32_t button = param ? param->button : 0;
    if (!LMouseButtonParam::IsSingleButton(button))
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    const bool hadCapture = m_hasCapture;
    if (!hadCapture) {
        if (!IsUsable())
            return S_FALSE;
        if (!IsNotFocusable(true)) {
            SetFocus(true);
        } else if (m_parent) {
            const RCPtr<LControl> parent = m_parent;
            parent->OnMouseActivate(this);
        }
    }
    if (button == LMouseButtonParam::kLeft) {
        m_lastPress = param;
        OnLeftButtonDown(param);
    } else if (button == LMouseButtonParam::kMiddle) {
        OnMiddleButtonDown(param);
    } else {
        OnRightButtonDown(param);
    }
    SendNotification(L"NID_MOUSE_DOWN", param);
    if (!hadCapture)
        BeginMouseCapture(button, param->x, param->y);
    return S_OK;
}

HRESULT LControl::OnMouseUp(const RCPtr<LMouseButtonParam>& param) {
    const int32_t button = param ? param->button : 0;
    if (!LMouseButtonParam::IsSingleButton(button))
        return E_INVALIDARG;
    if (!m_hasCapture && !IsUsable())
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    bool pressed = false;
    bool dragging = false;
    if (button == LMouseButtonParam::kLeft) {
        OnLeftButtonUp(param);
        pressed = m_leftPressed;
        dragging = m_leftDragging;
    } else if (button == LMouseButtonParam::kMiddle) {
        OnMiddleButtonUp(param);
        pressed = m_middlePressed;
        dragging = m_middleDragging;
    } else {
        OnRightButtonUp(param);
        pressed = m_rightPressed;
        dragging = m_rightDragging;
    }
    // A drag that moves nothing is still a click; the pointer must be over
    // the control at the release.
    const bool click = m_mouseOver && (pressed || (dragging && m_dragMode == 0));
    if (button == LMouseButtonParam::kLeft && m_leftDragging && m_dragMode >= kDragPan)
        FlingOnRelease(PointerClockMs());
    SendNotification(L"NID_MOUSE_UP", param);
    if (m_hasCapture && param->buttonsDown == 0)
        CancelMouseCapture();
    if (click && IsEnabled(true))
        OnClick(param);
    return S_OK;
}

HRESULT LControl::OnMouseLeave(const RCPtr<LPointWithModifiersParam>&) {
    m_mouseOver = false;
    UpdateConditions();
    return S_OK;
}

HRESULT LControl::BeginMouseCapture(int32_t button, int32_t x, int32_t y) {
    if (m_hasCapture || !IsUsable())
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    const RCPtr<LRootWindow> window = GetRootWindow();
    if (button != 0) {
        // A press the system no longer reports held takes no capture: its
        // release has gone by already.
        const uint32_t held = window ? window->GetMouseButtons() : 0;
        if ((held & static_cast<uint32_t>(button)) == 0)
            return S_FALSE;
        m_dragPressPoint = PointT<double>(ClampCoordinate(m_bounds.x + x), ClampCoordinate(m_bounds.y + y));
        m_dragOffset = PointT<double>(0.0, 0.0);
    }
    // A press on content still flinging stops it, and a left press there
    // drags at once: the pointer catches the moving content.
    bool wasFlinging = false;
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (m_flinging[axis]) {
            wasFlinging = true;
            StopScrollMotion(axis);
        }
    }
    m_hasCapture = true;
    m_captureTime = PointerClockMs();
    m_previousMoveTime = m_captureTime;
    m_flingVelocity[0] = m_flingVelocity[1] = 0.0;
    if (window)
        window->SetCaptureControl(RCPtr<LControl>(this));
    if (button == LMouseButtonParam::kLeft) {
        m_leftPressed = true;
        m_dragMode = 0;
    } else if (button == LMouseButtonParam::kMiddle) {
        m_middlePressed = true;
    } else if (button == LMouseButtonParam::kRight) {
        m_rightPressed = true;
    }
    UpdateConditions();
    if (m_dragThreshold == 0 || (button == LMouseButtonParam::kLeft && wasFlinging)) {
        SetButtonState(button, false, true);
        if (m_leftDragging && m_dragMode != 0) {
            RCPtr<LPointWithModifiersParam> point;
            LPointWithModifiersParam::Create(point, PointT<int32_t>(x, y), 0);
            DragTo(point);
        }
    }
    return S_OK;
}

HRESULT LControl::CancelMouseCapture() {
    if (!m_hasCapture)
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    m_hasCapture = false;
    m_leftPressed = m_middlePressed = m_rightPressed = false;
    m_leftDragging = m_middleDragging = m_rightDragging = false;
    HRESULT result = S_OK;
    const RCPtr<LRootWindow> window = GetRootWindow();
    // The window may have handed the capture on already.
    if (window && window->GetCaptureControl().Get() == this)
        result = window->ReleaseCaptureControl();
    UpdateConditions();
    m_lastPress = nullptr;
    return result;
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

HRESULT LControl::OnKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    if (!IsUsable())
        return S_FALSE;
    const RCPtr<LControl> keep = KeepAlive(this);
    // The control's own key bindings come first, even for the focused control.
    RCPtr<LSiblingKeyParam> own;
    LSiblingKeyParam::Create(own, key->GetKey(), RCPtr<LControl>(this));
    ReceiveNotification(nullptr,
                        LNotification::Create(kSiblingKeyNotification, RCPtr<LRefCountedObject>(own.Get())));
    if (own->targetIndex == 0)
        return S_OK;
    const HRESULT handled = OnKeyDown(key);
    if (handled != S_FALSE)
        return handled;
    key->AppendTarget(RCPtr<LControl>(this));
    if (IsTabPress(key->GetKey())) {
        if (m_wantsTab)
            return S_FALSE;
        if (m_parent)
            return m_parent->HandleNavigationKey(key);
        if (const RCPtr<LRootWindow> window = GetRootWindow())
            return window->CycleWindowFocus(key);
        return S_FALSE;
    }
    if (m_parent)
        return m_parent->HandleHotKey(key);
    return OfferToGlobalHotKeys(key->GetKey());
}

HRESULT LControl::OnMouseWheel(const RCPtr<LMouseWheelParam>&) {
    return S_FALSE;
}

HRESULT LControl::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>&) {
    return S_FALSE;
}

HRESULT LControl::DispatchMouseWheel(const RCPtr<LMouseWheelParam>& param) {
    if (!param)
        return -1;
    const bool horizontal = param->IsHorizontal();
    const PointT<int32_t> at = param->GetPoint();
    // Controls that may show outside their parents and were asked already:
    // they and only they are hidden from the hit test that looks beneath.
    RCPtrArray<LControl> visited;
    RCPtr<LControl> current(this);
    HRESULT result = S_FALSE;
    while (current) {
        result = horizontal ? current->OnMouseWheelHorizontal(param) : current->OnMouseWheel(param);
        if (result != S_FALSE)
            return result;
        bool chainClips = true;
        for (const LControl* link = current.Get(); link && chainClips; link = link->m_parent.Get())
            chainClips = link->IsClipping();
        if (chainClips) {
            current = current->m_parent;
            continue;
        }
        // Lying over something that is not its parent: the wheel goes to
        // what is under the point once the controls asked are out of the way.
        const RCPtr<LRootWindow> window = current->GetRootWindow();
        if (!window)
            break;
        visited.Add(current);
        current = FindControlBeneath(*window, at, nullptr, visited);
    }
    return result;
}

HRESULT LControl::OnLayoutChanged(const PointT<double>& size) {
    if (!m_dependsOnParent)
        return S_OK;
    const int32_t width = RoundToInt32(m_bounds.width);
    const int32_t height = RoundToInt32(m_bounds.height);
    UpdateLayout();
    // A root control of fixed size keeps its window at that size.
    if (!m_parent && m_rootWindow && width == RoundToInt32(m_bounds.width) &&
        height == RoundToInt32(m_bounds.height) &&
        (width != RoundToInt32(size.x) || height != RoundToInt32(size.y)))
        MoveWindowToControlSize();
    return S_OK;
}

bool LControl::CanReleaseFocus() {
    return true;
}

bool LControl::ReleaseFocus() {
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_hasFocus) {
        m_hasFocus = false;
        UpdateConditions();
        const RCPtr<LRootWindow> window = GetRootWindow();
        if (window && window->GetFocusControl().Get() == this)
            window->ReleaseFocusControl();
        return true;
    }
    m_containsFocus = false;
    LControl* child = GetFocusChild();
    if (child)
        child->ReleaseFocus();
    UpdateConditions();
    return child != nullptr;
}

// --- Focus, keys, context menu ------------------------------------------------------------

bool LControl::IsNotFocusable(bool inherited) const {
    if (!inherited)
        return m_notFocusable;
    for (const LControl* control = this; control; control = control->m_parent.Get()) {
        if (control->m_notFocusable)
            return true;
        if (control->m_stopsNotFocusableInheritance)
            return false;
    }
    return false;
}

bool LControl::IsFocusable() {
    return TakesFocusItself() && !ContainsFocusableChild();
}

bool LControl::CanTakeFocus() {
    // IsFocusable() || ContainsFocusableChild(), with the walk below made at
    // most once: asking both would walk every level twice, and so a chain
    // of containers exponentially often.
    return TakesFocusItself() || ContainsFocusableChild();
}

bool LControl::TakesFocusItself() const {
    return IsUsable() && !IsNotFocusable(true);
}

LControl* LControl::GetFocusChild() const {
    for (uint32_t i = m_children.GetCount(); i-- > 0;) {
        LControl* child = m_children.GetAt(i).Get();
        if (child->HasOrContainsFocus())
            return child;
    }
    return nullptr;
}

LControl* LControl::GetFirstFocusableChild() {
    return FindFocusableChildFromEnd(false);
}

LControl* LControl::GetLastFocusableChild() {
    return FindFocusableChildFromEnd(true);
}

LControl* LControl::FindFocusableChildFromEnd(bool last) {
    const uint32_t count = m_children.GetCount();
    if (count == 0)
        return nullptr;
    LControl* start = m_children.GetAt(last ? count - 1 : 0, kTabOrder).Get();
    const auto takes = [](LControl* child) { return child->CanTakeFocus(); };
    if (takes(start))
        return start;
    // The walk skips hidden and disabled children, so it may never come back
    // to a start that is one of them: it ends after one round at most.
    LControl* next = GetNextTabChild(start, last);
    for (uint32_t steps = 0; next != nullptr && next != start && steps < count; ++steps) {
        if (takes(next))
            return next;
        next = GetNextTabChild(next, last);
    }
    return nullptr;
}

bool LControl::PropagateContainsFocus(LControl* child) {
    const RCPtr<LControl> keep = KeepAlive(this);
    HRESULT result = S_OK;
    if (!m_containsFocus) {
        m_containsFocus = true;
        if (m_hasFocus)
            m_hasFocus = false; // the focus moves down into the child
        else if (m_parent)
            result = m_parent->PropagateContainsFocus(this) ? S_OK : E_FAIL;
        UpdateConditions();
    } else {
        LControl* other = nullptr;
        for (uint32_t i = m_children.GetCount(); i-- > 0 && other == nullptr;) {
            LControl* candidate = m_children.GetAt(i).Get();
            if (candidate != child && candidate->HasOrContainsFocus())
                other = candidate;
        }
        result = other && other->ReleaseFocus() ? S_OK : E_FAIL;
    }
    return result >= 0;
}

int32_t LControl::GetTabIndex() const {
    if (!m_parent)
        return 0;
    if (m_notFocusable)
        return -1;
    const ChildControlList& siblings = m_parent->m_children;
    const int32_t position = siblings.IndexOf(this, kTabOrder);
    int32_t leading = 0;
    while (leading < position && siblings.GetAt(static_cast<uint32_t>(leading), kTabOrder)->m_notFocusable)
        ++leading;
    return position - leading;
}

KeyCode LControl::GetKeyBinding(const wchar_t* name) const {
    return m_keyBindings.GetFirstBinding(name);
}

HRESULT LControl::SetContextMenu(const RCPtr<LMenuDescriptor>& menu) {
    if (m_contextMenu)
        RegisterMenuCommands(*m_contextMenu, false);
    m_contextMenu = menu;
    if (m_contextMenu)
        RegisterMenuCommands(*m_contextMenu, true);
    return S_OK;
}

void LControl::RegisterMenuCommands(const LMenuDescriptor& menu, bool registering) {
    const RCPtr<LRootWindow>& window = GetRootWindow();
    LFrameworkApp* app = LFrameworkApp::GetCurrent();
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const RCPtr<LMenuItemDescriptor> item = menu.GetItemAt(i);
        if (!item)
            continue;
        if (item->HasSubItems()) {
            RegisterMenuCommands(*item, registering);
            continue;
        }
        const wchar_t* name = item->notificationId.GetString();
        if (item->notificationId.IsEmpty())
            continue;
        // Only commands a global hot-key map knows have somewhere to go.
        const bool bound = (window && window->GetHotKeyManager().GetBindings().HasBindings(name)) ||
                           (app && app->GetHotKeyManager().GetBindings().HasBindings(name));
        if (!bound)
            continue;
        if (registering)
            RegisterAnySender(&LControl::OnContextMenuCommand, name);
        else if (m_handlerMap)
            m_handlerMap->Erase(nullptr, InternNotificationID(name));
    }
}

HRESULT LControl::SetNotificationTarget(const RCPtr<LNotificationReceiver>& target) {
    m_notificationTarget = target;
    return S_OK;
}

RCPtr<LControl> LControl::CreateFrameworkChild(const wchar_t* name) {
    LControlFactory* factory = LControlFactory::GetCurrent();
    const RCPtr<LControlDescriptor> descriptor =
        factory ? factory->GetControlDescriptor(WString(name), nullptr) : RCPtr<LControlDescriptor>();
    if (!descriptor) {
        DebugLog(L"Control \"" + m_name.ToStdWString() + L"\": no \"" + name +
                 L"\" descriptor; nothing shown");
        return RCPtr<LControl>();
    }
    RCPtr<LControl> control = factory->CreateControl(descriptor, this);
    if (!control)
        DebugLog(L"Control \"" + m_name.ToStdWString() + L"\": the \"" + name +
                 L"\" descriptor made no control; nothing shown");
    return control;
}

HRESULT LControl::ShowContextMenu(const RCPtr<LMenuDescriptor>& menu) {
    if (!menu)
        return E_INVALIDARG;
    const RCPtr<LControl> keep = KeepAlive(this);
    // A new menu replaces one still open on this control: the pop-up's name
    // is one child's only, so the old one must go first.
    if (const RCPtr<LControl> open = FindChildByName(WString(kContextMenuDescriptor)))
        open->Close();
    const RCPtr<LControl> control = CreateFrameworkChild(kContextMenuDescriptor);
    if (!control)
        return E_FAIL;
    auto* popup = dynamic_cast<IPopupMenu*>(control.Get());
    if (popup == nullptr) {
        DebugLog(L"Context menu: the descriptor \"contextMenu\" makes no pop-up menu; nothing shown");
        control->Close();
        return E_FAIL;
    }
    if (control->GetParent().Get() != this) {
        DebugLog(L"Context menu: the pop-up menu found no place under \"" + m_name.ToStdWString() +
                 L"\"; nothing shown");
        control->Close();
        return E_FAIL;
    }
    control->SetVisible(false);
    if (m_notificationTarget)
        control->SetNotificationTarget(m_notificationTarget);
    popup->SetMenuDescriptor(menu);
    OnContextMenuShowing(popup);
    popup->PlaceAndShow();
    return S_OK;
}

HRESULT LControl::CreateMenuFromStringTable(RCPtrArray<LMenuDescriptor>& menus) {
    const RCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return S_FALSE;
    // Keys lose their group name and the character after it.
    const auto addMenu = [&menus](const StringPairArray& entries, int32_t cut) {
        StringPairArray pairs;
        for (uint32_t i = 0; i < entries.GetCount(); ++i) {
            const Pair<WString, WString>& entry = *entries.GetAt(i);
            pairs.Add(Pair<WString, WString>{entry.first.Mid(cut), entry.second});
        }
        menus.Add(LMenuDescriptor::CreateFromStringTable(pairs));
    };
    const WString prefix(kContextMenuKeyPrefix);
    StringPairArray entries;
    table->GetEntriesWithPrefix(prefix + WString(L"."), entries);
    if (entries.GetCount() > 0) {
        addMenu(entries, prefix.GetLength() + 1);
        return S_FALSE;
    }
    table->GetEntriesWithPrefix(prefix, entries);
    std::set<WString, StringIdLess> groups;
    for (uint32_t i = 0; i < entries.GetCount(); ++i) {
        const std::wstring_view key = entries.GetAt(i)->first.View();
        const size_t dot = key.find(L'.');
        if (dot != std::wstring_view::npos)
            groups.insert(WString(key.substr(0, dot)));
    }
    for (const WString& group : groups) {
        StringPairArray lines;
        table->GetEntriesWithPrefix(group, lines);
        addMenu(lines, group.GetLength() + 1);
    }
    return S_FALSE;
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
    m_contextMenu = nullptr;
    m_notificationTarget = nullptr;
    return BaseReleaseReferencesResult();
}

} // namespace TQ
