// LControl's geometry in the window and hit test, its drawing (looks in
// passes, their fills sparing what opaque children paint over, children per
// look, the deferred non-clipping controls) and its invalidation up through
// the clipping ancestors to the root window.
#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/AutoClip.h"
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/InvalidationHold.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/Renderer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <vector>

namespace TQ {

namespace {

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
    return layout.GetDockedAxisCount() == 2;
}

bool IsWhole(double value) {
    return value == std::floor(value);
}

// How many levels below a control's children AddOpaqueCovers looks through
// children that do not cover their box themselves (containers without a
// fill of their own).
constexpr uint32_t kCoverDepth = 3;

// A cover smaller than this (in pixels) is not left out of a look's fill:
// the fill it would save costs less than the pieces it cuts the region in.
constexpr long kMinCoverArea = 64 * 64;

// Joins the covers that continue one another along one axis: those of the
// same band across it (lead to trail) whose extents along it (start to end)
// touch or overlap.
void JoinAlong(std::vector<RectEdgesT<long>>& covers, long RectEdgesT<long>::*lead,
               long RectEdgesT<long>::*trail, long RectEdgesT<long>::*start, long RectEdgesT<long>::*end) {
    using Edges = RectEdgesT<long>;
    std::sort(covers.begin(), covers.end(), [&](const Edges& a, const Edges& b) {
        return std::tie(a.*lead, a.*trail, a.*start) < std::tie(b.*lead, b.*trail, b.*start);
    });
    size_t kept = 0;
    for (size_t i = 1; i < covers.size(); ++i) {
        Edges& last = covers[kept];
        const Edges& next = covers[i];
        if (next.*lead == last.*lead && next.*trail == last.*trail && next.*start <= last.*end)
            last.*end = std::max(last.*end, next.*end);
        else
            covers[++kept] = next;
    }
    covers.resize(kept + 1);
}

// Joins covers that continue one another: side by side with the same top
// and bottom (the cells of a row), then one below the other with the same
// left and right (the rows of a grid).
void MergeCovers(std::vector<RectEdgesT<long>>& covers) {
    using Edges = RectEdgesT<long>;
    if (covers.size() < 2)
        return;
    JoinAlong(covers, &Edges::top, &Edges::bottom, &Edges::left, &Edges::right);
    JoinAlong(covers, &Edges::left, &Edges::right, &Edges::top, &Edges::bottom);
}

// The covers Draw collects for a control's looks, kept for the process so
// that a paint allocates nothing once it has grown; a control uses them
// before its children draw. User-interface thread only.
std::vector<RectEdgesT<long>>& OpaqueCovers() {
    static std::vector<RectEdgesT<long>> covers;
    return covers;
}

// The controls InvalidateUnclipped collects, kept for the process so that a
// call allocates nothing once it has grown. User-interface thread only.
RCPtrArray<LControl>& UnclippedInvalidations() {
    static RCPtrArray<LControl> list;
    return list;
}

} // namespace

// --- Geometry and hit testing --------------------------------------------------------------------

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
                const bool candidate =
                    inside && contains && (inLook || IsDockedOnBothAxes(*child->GetLayout()));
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

bool LControl::ContainsPoint(const PointT<double>& point) {
    const PointT<long> at = PointT<double>::Round(PointT<double>(m_bounds.x, m_bounds.y));
    const double x = ClampCoordinate(point.x + static_cast<double>(at.x));
    const double y = ClampCoordinate(point.y + static_cast<double>(at.y));
    return m_bounds.x <= x && x < m_bounds.x + m_bounds.width && m_bounds.y <= y &&
           y < m_bounds.y + m_bounds.height;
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

// --- Drawing -------------------------------------------------------------------------------------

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
    // The looks' fills leave out what opaque children paint over again: a
    // window paint would otherwise fill most pixels several times over.
    const RectListT<long>* lookRegion = &dirty;
    RectListT<long> uncovered;
    if (const RenderState* drawing = renderer->GetCurrentState();
        m_children.GetCount() > 0 && drawing->alpha == 1.0f && !drawing->stencilSet) {
        std::vector<RectEdgesT<long>>& covers = OpaqueCovers();
        covers.clear();
        RectEdgesT<long> reach;
        dirty.GetBounds(reach);
        const RectT<double> limit = IntersectRects(
            RectT<double>(drawing->clip.x + drawing->origin.x, drawing->clip.y + drawing->origin.y,
                          drawing->clip.width, drawing->clip.height),
            RectT<double>(static_cast<double>(reach.left), static_cast<double>(reach.top),
                          static_cast<double>(reach.right - reach.left),
                          static_cast<double>(reach.bottom - reach.top)));
        AddOpaqueCovers(drawing->origin, limit, kCoverDepth, covers);
        MergeCovers(covers);
        for (const RectEdgesT<long>& cover : covers) {
            if ((cover.right - cover.left) * (cover.bottom - cover.top) < kMinCoverArea)
                continue;
            if (lookRegion != &uncovered) {
                uncovered = dirty;
                lookRegion = &uncovered;
            }
            uncovered.SubtractRect(cover);
        }
    }
    DrawLookPass(renderer, *lookRegion, 0);
    DrawLookPass(renderer, *lookRegion, 1);
    DrawHookPerDirtyRect(renderer, dirty, false);
    const PointT<double> labelOffset = m_labelScrollsWithContent ? m_scrollOffset : PointT<double>();
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        const float weight = GetLookWeight(i);
        LLook* look = weight > 0.0f ? MakeLook(i).Get() : nullptr;
        if (!look)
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

void LControl::DrawLookPass(LRenderer* renderer, const RectListT<long>& dirty, int32_t pass) {
    for (uint32_t i = 0; i < m_looks.GetCount(); ++i) {
        const float weight = GetLookWeight(i);
        LLook* look = weight > 0.0f ? MakeLook(i).Get() : nullptr;
        // Without docked parts the part-list pass draws nothing.
        if (!look || (pass == 1 && look->GetDockedRects().GetCount() == 0))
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

bool LControl::PaintsBoxOpaque() const {
    const uint32_t count =
        std::min<uint32_t>(m_looks.GetCount(), static_cast<uint32_t>(m_lookWeights.size()));
    for (uint32_t i = 0; i < count; ++i) {
        if (m_lookWeights[i] != 1.0f)
            continue;
        const LLook* look = MakeLook(i).Get();
        if (look && look->CoversBox() && look->GetBoxWidth() == m_bounds.width &&
            look->GetBoxHeight() == m_bounds.height)
            return true;
    }
    return false;
}

void LControl::AddOpaqueCovers(const PointT<double>& origin, const RectT<double>& limit, uint32_t depth,
                               std::vector<RectEdgesT<long>>& covers) const {
    if (IsEmptyExtent(limit))
        return;
    // Children go at full alpha only under a look at full weight.
    const uint32_t lookCount =
        std::min<uint32_t>(m_looks.GetCount(), static_cast<uint32_t>(m_lookWeights.size()));
    uint32_t lookIndex = 0;
    while (lookIndex < lookCount && !(m_lookWeights[lookIndex] == 1.0f && MakeLook(lookIndex)))
        ++lookIndex;
    if (lookIndex == lookCount)
        return;
    const RectT<double> content = GetLookBounds(static_cast<int32_t>(lookIndex));
    // The renderer rounds the content's move on its own: each part is whole.
    const PointT<double> scrolled(ClampCoordinate(content.x - m_scrollOffset.x),
                                  ClampCoordinate(content.y - m_scrollOffset.y));
    if (!IsWhole(origin.x) || !IsWhole(origin.y) || !IsWhole(scrolled.x) || !IsWhole(scrolled.y))
        return;
    const PointT<double> frame(origin.x + scrolled.x, origin.y + scrolled.y);
    const RectT<double> inContent = IntersectRects(
        limit, RectT<double>(origin.x + content.x, origin.y + content.y, content.width, content.height));
    for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
        const LControl& child = *m_children.GetAt(i, kDrawOrder);
        const RectT<double>& bounds = child.m_bounds;
        if (!child.IsClipping() || !child.HasArea() || child.m_opacity != 1.0f || !IsWhole(bounds.x) ||
            !IsWhole(bounds.y) || !IsWhole(bounds.width) || !IsWhole(bounds.height))
            continue;
        // Children docked on both axes are drawn outside the content clip.
        const RectT<double> at(frame.x + bounds.x, frame.y + bounds.y, bounds.width, bounds.height);
        const RectT<double> shown =
            IntersectRects(at, IsDockedOnBothAxes(*child.GetLayout()) ? limit : inContent);
        if (IsEmptyExtent(shown))
            continue;
        if (child.PaintsBoxOpaque())
            covers.push_back(RectEdgesT<long>{static_cast<long>(shown.x), static_cast<long>(shown.y),
                                              static_cast<long>(shown.Right()),
                                              static_cast<long>(shown.Bottom())});
        else if (depth > 0 && child.m_children.GetCount() > 0)
            child.AddOpaqueCovers(PointT<double>(at.x, at.y), shown, depth - 1, covers);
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

HRESULT LControl::DrawContent(LRenderer*) {
    return S_OK;
}

HRESULT LControl::DrawOverlay(LRenderer*) {
    return S_OK;
}

// --- Invalidation --------------------------------------------------------------------------------

void LControl::InvalidateAll() {
    Invalidate(RectT<double>(0.0, 0.0, m_bounds.width, m_bounds.height), IsClipping());
}

void LControl::InvalidateWithDescendants() {
    // InvalidateUnclipped covers the control itself when it does not clip.
    if (IsClipping())
        InvalidateAll();
    InvalidateUnclipped();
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
        // Nothing on the way up runs other code (the window is asked only at
        // the top), so the parent needs no hold of its own: this control's
        // keeps it.
        const PointT<double> position = GetPositionInParent();
        return m_parent->InvalidateInWindow(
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
    // A tree being built places and invalidates every control before it is
    // in a window: one walk up finds that there is nothing to repaint.
    if (!HasArea())
        return S_FALSE;
    PointT<double> position;
    const LControl* top = this;
    const bool holds = LInvalidationHold::Any();
    for (const LControl* control = this; control; control = control->m_parent.Get()) {
        if (holds && LInvalidationHold::Holds(control))
            return S_FALSE;
        position = position + control->GetPositionInParent();
        top = control;
    }
    if (!top->m_rootWindow)
        return S_OK;
    return InvalidateInWindow({rect.x + position.x, rect.y + position.y, rect.width, rect.height}, clip,
                              rect);
}

bool LControl::SetClip(bool clip) {
    if (m_layout->clip == clip)
        return clip;
    const RectT<double> whole(0.0, 0.0, m_bounds.width, m_bounds.height);
    // Switching on, the area drawn outside the parent is repainted first.
    if (clip)
        Invalidate(whole, false);
    ChangeLayout([clip](LLayoutDescriptor& layout) { layout.clip = clip; });
    if (!clip)
        Invalidate(whole, false);
    return clip;
}

} // namespace TQ
