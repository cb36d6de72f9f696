// LControl's layout: placement from the layout record against the parent,
// its window or the children, size limits and the text fit, the children's
// extent and bounds, applying a new rectangle (relaying the children and the
// later siblings), the scroll offset and the client extent.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

namespace TQ {

// --- Layout specs --------------------------------------------------------------------------------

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

// --- Layout --------------------------------------------------------------------------------------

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
void PlaceLayoutAxis(const LLayoutDescriptor& layout, const LControl* parent, const LayoutReference& reference,
                     bool vertical, double& edge, double& extent) {
    const PositionSpec& position = vertical ? layout.yPosition : layout.xPosition;
    const SizeSpec& sizeSpec = vertical ? layout.ySize : layout.xSize;
    const LayoutFrame frame =
        LayoutFrameOf(position.reference == PositionReference::Parent,
                      position.reference == PositionReference::Named, position.referenceName, parent, reference,
                      vertical);
    const double anchor = position.anchor;
    const double point = frame.origin + NearestLayoutUnit(position.relOffset * frame.extent) + position.absOffset;
    double s = 0.0;
    if (sizeSpec.reference == SizeReference::Self) {
        s = sizeSpec.absOffset < 0.0 ? 0.0 : sizeSpec.absOffset;
    } else {
        const LayoutFrame sizeFrame =
            LayoutFrameOf(sizeSpec.reference == SizeReference::Parent, sizeSpec.reference == SizeReference::Named,
                          sizeSpec.referenceName, parent, reference, vertical);
        const double far =
            sizeFrame.origin + NearestLayoutUnit(sizeSpec.relOffset * sizeFrame.extent) + sizeSpec.absOffset;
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

void PlaceByLayout(const LLayoutDescriptor& layout, const LControl* parent, const LayoutReference& reference,
                   RectT<double>& out) {
    PlaceLayoutAxis(layout, parent, reference, false, out.x, out.width);
    PlaceLayoutAxis(layout, parent, reference, true, out.y, out.height);
}

} // namespace

HRESULT LControl::ComputePlacement(const LLayoutDescriptor* layout, const LControl* parent,
                                   const RectT<double>& referenceRect, const PointT<double>& referenceExtent,
                                   const PointT<double>& referencePoint, RectT<double>& out) {
    if (layout == nullptr)
        return E_INVALIDARG;
    PlaceByLayout(*layout, parent, {referenceRect, referenceExtent, referencePoint}, out);
    return S_OK;
}

HRESULT LControl::UpdateLayout() {
    RectT<double> rect;
    if (m_parent) {
        PlaceByLayout(*m_layout, m_parent.Get(), {}, rect);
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
        PlaceByLayout(*m_layout, nullptr, {referenceRect, PointT<double>(size.x, size.y), pointer}, rect);
    }
    PointT<double> position(rect.x, rect.y);
    PointT<double> size(rect.width, rect.height);
    // Without limits or a text to fit, the minimum (0) only ever lifts a
    // negative extent.
    if (LimitsOwnSize() || !(size.x >= 0.0) || !(size.y >= 0.0)) {
        if (FAILED(ComputeSize(position, size))) {
            DebugLog(
                WString::Format(L"Control \"%ls\": a minimum that follows its children needs another anchor",
                                m_name.GetString())
                    .View());
        }
        ComputeSizeLimits(position, size);
    }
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
    const HRESULT x = ComputeMinimum(0, position.x, size.x, size.x);
    // The height of a text is measured at the width the x pass gave.
    const HRESULT y = ComputeMinimum(1, position.y, size.y, size.x);
    return y != S_OK ? y : x;
}

HRESULT LControl::ComputeSizeLimits(PointT<double>& position, PointT<double>& size) {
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
    // A child that its parent's pass places is held by the parent until the
    // pass ends (see LayoutPass): no reference is taken for each of them,
    // which would cost atomic steps on a cache line of the control that the
    // pass reads nothing else from.
    const RCPtr<LControl> keep = IsHeldByPass() ? RCPtr<LControl>() : KeepAlive(this);
    BeginLayoutUpdate();
    const bool resized = std::abs(size.x - m_bounds.width) >= kLayoutSizeTolerance ||
                         std::abs(size.y - m_bounds.height) >= kLayoutSizeTolerance;
    InvalidateForMove();
    SetBounds(RectT<double>(position.x, position.y, size.x, size.y));
    // A control without children has nothing to relay (unless its size
    // follows children it may get).
    if (resized && !m_layoutInProgress && (m_children.GetCount() != 0 || m_layout.DependsOnChildren())) {
        m_layoutInProgress = true;
        LayoutPass pass;
        pass.count = m_children.GetCount();
        // Only when a child needs it: the children are not walked twice.
        for (uint32_t i = 0; m_childrenOffPass != 0 && i < pass.count; ++i) {
            if (!m_children.GetAt(i)->m_layout.IsPlacedByPass())
                pass.relayed.push_back(i);
        }
        // Left on every way out, an exception included. A pass that runs
        // inside this one (a descriptor applied again from below) hands the
        // children it holds to this one, whose frames may still use them.
        struct PassScope {
            LControl& owner;
            LayoutPass& pass;
            LayoutPass* outer;
            ~PassScope() {
                owner.m_layoutPass = outer;
                if (outer)
                    for (RCPtr<LControl>& child : pass.left)
                        outer->left.push_back(std::move(child));
            }
        } scope{*this, pass, std::exchange(m_layoutPass, &pass)};
        for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
            pass.child = i;
            // Held by the list, or by the pass once it leaves the list.
            LControl* const child = m_children.GetAt(i).Get();
            child->OnLayoutChanged(size);
        }
        if (m_layout.DependsOnChildren())
            UpdateLayout();
        m_layoutInProgress = false;
    }
    if (!m_parent) {
        if (m_rootWindow)
            MoveWindowToControlSize();
        FinishPlacement(nullptr);
        return S_OK;
    }
    // A parent in its pass is held through it as well.
    const RCPtr<LControl> parentHeld = IsHeldByPass() ? RCPtr<LControl>() : m_parent;
    LControl* const parent = m_parent.Get();
    if (parent->m_childRelay != nullptr && parent->m_childRelay->current == this) {
        // The relay of the siblings reached this one: it carries on past it
        // and finishes this placement once it is through.
        parent->m_childRelay->changed.push_back(keep ? keep : KeepAlive(this));
        return S_OK;
    }
    // Later siblings may measure against this one: relay them until one
    // fails to lay out; one that changes does not stop the relay. In one
    // loop, not one nested call per sibling that changed, so that ten
    // thousand siblings do not take ten thousand stack frames.
    ChildRelay relay;
    ChildRelay* const outer = std::exchange(parent->m_childRelay, &relay);
    const int32_t index = parent->m_children.IndexOf(this, kInsertionOrder);
    // False when the relay stops.
    const auto visit = [&relay, &parent](uint32_t i) {
        const RCPtr<LControl> sibling = parent->m_children.GetAt(i);
        relay.current = sibling.Get();
        const size_t before = relay.changed.size();
        const HRESULT result = sibling->UpdateLayout();
        relay.current = nullptr;
        return result == S_FALSE || relay.changed.size() != before;
    };
    // In the parent's pass over its children after a resize, the children
    // after the one it is at that the pass places anyway are left to their
    // own turn, so that each is placed once, not twice.
    const LayoutPass* const pass = parent->m_layoutPass;
    const bool inPass = pass != nullptr && pass->count == parent->m_children.GetCount();
    uint32_t i = static_cast<uint32_t>(index + 1);
    bool going = index >= 0;
    for (; going && i < parent->m_children.GetCount() && (!inPass || i <= pass->child); ++i)
        going = visit(i);
    if (going && inPass) {
        for (auto at = std::lower_bound(pass->relayed.begin(), pass->relayed.end(), i);
             going && at != pass->relayed.end() && *at < parent->m_children.GetCount(); ++at)
            going = visit(*at);
    }
    parent->m_childRelay = outer;
    for (auto sibling = relay.changed.rbegin(); sibling != relay.changed.rend(); ++sibling)
        (*sibling)->FinishPlacement(parent);
    FinishPlacement(parent);
    return S_OK;
}

bool LControl::IsHeldByPass() const {
    return m_parent && m_parent->m_layoutPass != nullptr;
}

void LControl::FinishPlacement(LControl* parent) {
    if (parent && m_parent.Get() == parent)
        parent->OnChildResized(this);
    if ((!(m_bounds.width > 0.0) || !(m_bounds.height > 0.0)) && (m_hasFocus || m_containsFocus) && m_parent)
        m_parent->SetFocus(true);
    InvalidateForMove();
    EndLayoutUpdate();
}

bool LControl::LimitsOwnSize() const {
    // What ComputeMinimum's TextFitMinimum measures a text for.
    return m_layout.HasSizeLimits() || m_textFitX == LFontDescriptor::kOverflowExpand ||
           m_textFitY > LFontDescriptor::kOverflowClip;
}

void LControl::ReplaceLayout(const ConstRCPtr<LLayoutDescriptor>& record) {
    TakeLayoutChange(m_layout.Replace(record));
}

void LControl::TakeLayoutChange(const LControlLayoutState::Change& change) {
    if (!m_parent)
        return;
    if (change.clip)
        m_parent->AddNonClippingCount(m_layout->clip ? -1 : 1);
    if (change.placedByPass)
        m_parent->m_childrenOffPass += m_layout.IsPlacedByPass() ? -1 : 1;
    if (change.orders)
        m_parent->m_children.MarkChanged();
}

void LControl::TakeLayoutEdit(const RCPtr<LLayoutDescriptor>& edited) {
    const RCPtr<LControl> keep = KeepAlive(this);
    const LLayoutDescriptor& now = *m_layout;
    const bool visible = edited->visible;
    const bool enabled = edited->enabled;
    const bool clip = edited->clip;
    const bool signChanged = (edited->tabStop < 0) != (now.tabStop < 0);
    // The flags with rules of their own (repaint, focus, conditions) change
    // through their setters below.
    edited->visible = now.visible;
    edited->enabled = now.enabled;
    edited->clip = now.clip;
    ReplaceLayout(ConstRCPtr<LLayoutDescriptor>(edited.Get()));
    SetClip(clip);
    SetVisible(visible);
    SetEnabled(enabled);
    if (signChanged)
        SetNotFocusable(m_layout->tabStop < 0);
    UpdateLayout();
}

HRESULT LControl::SetPlacement(int32_t axis, const PositionSpec& position, const SizeSpec& size) {
    if (axis != 0 && axis != 1)
        return S_FALSE;
    const PositionSpec& givenPosition = axis == 0 ? m_layout->xPosition : m_layout->yPosition;
    if (!(givenPosition == position && (axis == 0 ? m_layout->xSize : m_layout->ySize) == size)) {
        ChangeLayout([axis, &position, &size](LLayoutDescriptor& layout) {
            (axis == 0 ? layout.xPosition : layout.yPosition) = position;
            (axis == 0 ? layout.xSize : layout.ySize) = size;
        });
    }
    UpdateLayout();
    const PositionSpec& nowPosition = axis == 0 ? m_layout->xPosition : m_layout->yPosition;
    const SizeSpec& nowSize = axis == 0 ? m_layout->xSize : m_layout->ySize;
    return nowPosition == position && nowSize == size ? S_OK : S_FALSE;
}

HRESULT LControl::SetPlacements(const PositionSpec& xPosition, const SizeSpec& xSize,
                                const PositionSpec& yPosition, const SizeSpec& ySize) {
    if (!(m_layout->xPosition == xPosition && m_layout->xSize == xSize && m_layout->yPosition == yPosition &&
          m_layout->ySize == ySize)) {
        ChangeLayout([&](LLayoutDescriptor& layout) {
            layout.xPosition = xPosition;
            layout.xSize = xSize;
            layout.yPosition = yPosition;
            layout.ySize = ySize;
        });
    }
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
    ChangeLayout([axis, &minimum, &maximum](LLayoutDescriptor& layout) {
        (axis == 0 ? layout.xMinSize : layout.yMinSize) = minimum;
        (axis == 0 ? layout.xMaxSize : layout.yMaxSize) = maximum;
    });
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

// --- Layout operations ---------------------------------------------------------------------------

HRESULT LControl::BeginLayoutUpdate() {
    return S_OK;
}

HRESULT LControl::EndLayoutUpdate() {
    return S_OK;
}

double LControl::GetDesiredExtent(int32_t axis) {
    const LLayoutDescriptor& layout = *m_layout;
    const SizeSpec& size = axis == 0 ? layout.xSize : layout.ySize;
    const SizeLimitSpec& minimum = axis == 0 ? layout.xMinSize : layout.yMinSize;
    const SizeLimitSpec& maximum = axis == 0 ? layout.xMaxSize : layout.yMaxSize;
    const int32_t textFit = axis == 0 ? m_textFitX : m_textFitY;
    // An extent that children, a sibling or the text decide is the least the
    // limits allow, what the layout gives a size of 0 (measured without
    // placing anything); a fixed one is the size spec's own.
    if (minimum.toControl || size.reference == SizeReference::Named || maximum.toControl ||
        LFontDescriptor::SizeFollowsText(textFit)) {
        PointT<double> position(m_bounds.x, m_bounds.y);
        PointT<double> wanted(axis == 0 ? 0.0 : m_bounds.width, axis == 0 ? m_bounds.height : 0.0);
        ComputeSize(position, wanted);
        ComputeSizeLimits(position, wanted);
        return axis == 0 ? wanted.x : wanted.y;
    }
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

HRESULT LControl::OnChildResized(LControl* child) {
    if (m_layout.DependsOnChildren() && !m_layoutInProgress)
        UpdateLayout();
    UpdateClientExtentForChild(child);
    return S_OK;
}

HRESULT LControl::OnLayoutChanged(const PointT<double>& size) {
    if (!m_layout.DependsOnParent())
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

// --- Scrolling and the client extent -------------------------------------------------------------

HRESULT LControl::OnScrollOffsetChanged(const PointT<double>&) {
    return S_OK;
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

HRESULT LControl::OnParentScrolled(const PointT<double>&, const PointT<double>&) {
    // A docked control keeps its place in the visible area: its placement
    // follows the scroll offset.
    if (m_layout->xPosition.docked || m_layout->yPosition.docked)
        UpdateLayout();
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

RectT<double> LControl::GetClientExtent() {
    const RectT<double> look = GetLookBounds(-1);
    return {m_scrollOffset.x, m_scrollOffset.y, look.width, look.height};
}

} // namespace TQ
