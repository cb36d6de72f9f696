#include "TQFramework/Controls/Decor/SplitterBase.h"

#include "TQFramework/ControlBase/Window/AppCursor.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/Notification/KeepAlive.h"

#include <algorithm>
#include <utility>

namespace TQ {

namespace {

double AxisOf(const RectT<double>& r, int32_t axis) {
    return axis == 0 ? r.x : r.y;
}

double ExtentOf(const RectT<double>& r, int32_t axis) {
    return axis == 0 ? r.width : r.height;
}

// The look of a condition word: disabled; held with the left button,
// pressed while the pointer is over the bar, else hover; hover while the
// pointer is over it uncaptured; else normal; each focused or not.
uint32_t SplitterLook(uint32_t conditions) {
    if ((conditions & LControl::kConditionEnabled) == 0)
        return LSplitterBase::kDisabled;
    const uint32_t focus = (conditions & LControl::kConditionHasFocus) != 0
                               ? static_cast<uint32_t>(LSplitterBase::kFocused)
                               : 0u;
    const bool captured = (conditions & LControl::kConditionCapture) != 0;
    const bool over = (conditions & LControl::kConditionMouseOver) != 0;
    const bool held =
        (conditions & (LControl::kConditionLeftPressed | LControl::kConditionLeftDragging)) != 0;
    if (captured && held)
        return (over ? LSplitterBase::kPressed : LSplitterBase::kHover) + focus;
    return (over && !captured ? LSplitterBase::kHover : LSplitterBase::kNormal) + focus;
}

// Whether a later sibling with these specs depends on the bar named name:
// its size ends at the bar (sizeFollows), or it starts at the bar with a size
// that is not its own.
bool FollowsBar(const PositionSpec& position, const SizeSpec& size, const WString& name, bool& sizeFollows) {
    sizeFollows = size.reference == SizeReference::Named && size.referenceName == name;
    return sizeFollows || (position.reference == PositionReference::Named && position.referenceName == name &&
                           size.reference != SizeReference::Self);
}

// Gives control the size offset offset on axis, keeping the rest of its
// placement.
void SetSizeOffset(LControl& control, int32_t axis, double offset) {
    PositionSpec position;
    SizeSpec size;
    control.GetPlacement(axis, position, size);
    size.absOffset = offset;
    control.SetPlacement(axis, position, size);
}

} // namespace

LSplitterBase::LSplitterBase(const RCPtr<LControl>& parent, const WString& name, Orientation orientation)
    : LControl(parent, name), m_orientation(orientation) {}

HRESULT LSplitterBase::Initialize() {
    const HRESULT result = LControl::Initialize();
    SetCursor(GetAppCursor(WString(m_orientation == kHorizontal ? UI_CURSOR_SIZE_NS : UI_CURSOR_SIZE_WE)));
    return result;
}

RCPtr<LControl> LSplitterBase::FindTarget() const {
    PositionSpec position;
    SizeSpec size;
    GetPlacement(GetAxis(), position, size);
    const RCPtr<LControl>& parent = GetParent();
    if (position.reference != PositionReference::Named || !parent)
        return nullptr;
    const RCPtr<LControl>& target = parent->FindChildByName(position.referenceName);
    return target.Get() == this ? RCPtr<LControl>() : target;
}

void LSplitterBase::ComputeLimits(LControl* target, double targetSizeOffset, double& minimum,
                                  double& maximum) {
    const int32_t axis = GetAxis();
    const double coordinate = AxisOf(GetBounds(), axis);
    if (target != nullptr) {
        // Towards the target until it has only the extent it wants, away
        // until it reaches the most its layout allows.
        const double wanted = target->GetDesiredExtent(axis);
        const double most = target->GetLayoutExtent(axis);
        minimum = std::max(minimum, coordinate - (targetSizeOffset - wanted));
        if (most > 0.0)
            maximum = std::min(maximum, most - targetSizeOffset + coordinate);
    }
    const RCPtr<LControl> parent = GetParent();
    if (!parent)
        return;
    const int32_t order = GetLayout()->lOrder;
    const WString& name = GetName();
    ChildControlList& siblings = parent->GetChildren();
    for (uint32_t i = 0; i < siblings.GetCount(); ++i) {
        LControl* sibling = siblings.GetAt(i).Get();
        if (sibling == this || sibling->GetLayout()->lOrder <= order)
            continue;
        PositionSpec position;
        SizeSpec size;
        sibling->GetPlacement(axis, position, size);
        bool sizeFollows = false;
        if (!FollowsBar(position, size, name, sizeFollows))
            continue;
        // What its placement gives it now, before its own limits: in a
        // parent too small for it that is less than it wants.
        RectT<double> placed;
        LControl::ComputePlacement(sibling->GetLayout().Get(), parent.Get(), {}, {}, {}, placed);
        const double current = ExtentOf(placed, axis);
        const double slack = current - sibling->GetDesiredExtent(axis);
        const double most = sibling->GetLayoutExtent(axis);
        const double room = most - current;
        // A factor of 0 measures from the bar's near edge: the dependant ends
        // at the bar and shrinks as the bar moves back. Any other factor
        // puts it after the bar: it shrinks as the bar moves on.
        const double factor = sizeFollows ? size.relOffset : position.relOffset;
        if (factor == 0.0) {
            minimum = std::max(minimum, coordinate - slack);
            if (most > 0.0)
                maximum = std::min(maximum, coordinate + room);
        } else {
            maximum = std::min(maximum, coordinate + slack);
            if (most > 0.0)
                minimum = std::max(minimum, coordinate - room);
        }
    }
}

HRESULT LSplitterBase::BeginDrag() {
    const RCPtr<LControl> keep = KeepAlive(this);
    const int32_t axis = GetAxis();
    m_minimum = 0.0;
    m_maximum = kNoLimit;
    const RectT<double> bounds = GetBounds();
    const double coordinate = AxisOf(bounds, axis);
    m_target = FindTarget();
    if (m_target) {
        PositionSpec position;
        SizeSpec size;
        GetPlacement(axis, position, size);
        m_savedAbsOffset = position.absOffset;
        m_savedRelOffset = position.relOffset;
        // Held where it is for the drag, against the parent's whole
        // rectangle, whatever its anchor and dock.
        const RCPtr<LControl>& parent = GetParent();
        const double look = AxisOf(parent->GetLookBounds(-1), axis);
        const double scroll = axis == 0 ? parent->GetScrollOffset().x : parent->GetScrollOffset().y;
        position.reference = PositionReference::Client;
        position.relOffset = 0.0f;
        position.absOffset =
            coordinate + position.anchor * ExtentOf(bounds, axis) + look - (position.docked ? scroll : 0.0);
        SetPlacement(axis, position, size);
        PositionSpec targetPosition;
        SizeSpec targetSize;
        m_target->GetPlacement(axis, targetPosition, targetSize);
        m_targetPositionOffset = targetPosition.absOffset;
        m_targetSizeOffset = targetSize.absOffset;
    }
    ComputeLimits(m_target.Get(), m_targetSizeOffset, m_minimum, m_maximum);
    // The base drag limits the pointer: the limits move by where on the bar
    // it was pressed.
    const RCPtr<LConditionsParam>& conditions = GetConditionsParam();
    const double press = conditions ? (axis == 0 ? conditions->point.x : conditions->point.y) : coordinate;
    m_minimum += press - coordinate;
    m_maximum += press - coordinate;
    return LControl::BeginDrag();
}

HRESULT LSplitterBase::OnDragMoved(const RCPtr<LPointWithModifiersParam>& param) {
    LControl::OnDragMoved(param);
    const RCPtr<LControl> target = m_target;
    if (!target)
        return S_OK;
    const int32_t axis = GetAxis();
    SetSizeOffset(*target, axis, m_targetSizeOffset + (axis == 0 ? GetDragOffset().x : GetDragOffset().y));
    return S_OK;
}

HRESULT LSplitterBase::EndDrag() {
    const RCPtr<LControl> keep = KeepAlive(this);
    if (m_target) {
        // Back on the target (its name is still in the position).
        const int32_t axis = GetAxis();
        PositionSpec position;
        SizeSpec size;
        GetPlacement(axis, position, size);
        position.reference = PositionReference::Named;
        position.absOffset = m_savedAbsOffset;
        position.relOffset = m_savedRelOffset;
        SetPlacement(axis, position, size);
    }
    return LControl::EndDrag();
}

HRESULT LSplitterBase::GetDragLimits(RectT<double>& rect) {
    if (GetAxis() == 0) {
        rect.x = m_minimum;
        rect.width = m_maximum - m_minimum;
    } else {
        rect.y = m_minimum;
        rect.height = m_maximum - m_minimum;
    }
    return S_OK;
}

HRESULT LSplitterBase::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    if (!param)
        return S_OK;
    const uint32_t changed = param->previous ^ param->current;
    if ((changed & kConditionLeftDragging) != 0) {
        if ((param->current & kConditionLeftDragging) != 0)
            SetDragMode(kDragMoveAutoScroll, GetAxis() == 0 ? kDragX : kDragY);
        else
            m_target = nullptr;
    }
    SelectLook(SplitterLook(param->current));
    return S_OK;
}

HRESULT LSplitterBase::OnLayoutChanged(const PointT<double>& size) {
    const RCPtr<LControl> keep = KeepAlive(this);
    LControl::OnLayoutChanged(size);
    // A drag holds the bar where the pointer puts it.
    if (m_target)
        return S_OK;
    const RCPtr<LControl> target = FindTarget();
    if (!target)
        return S_OK;
    const int32_t axis = GetAxis();
    PositionSpec position;
    SizeSpec extent;
    target->GetPlacement(axis, position, extent);
    double minimum = 0.0;
    double maximum = kNoLimit;
    ComputeLimits(target.Get(), extent.absOffset, minimum, maximum);
    if (minimum > maximum)
        std::swap(minimum, maximum);
    const double coordinate = AxisOf(GetBounds(), axis);
    const double move = coordinate < minimum   ? minimum - coordinate
                        : coordinate > maximum ? maximum - coordinate
                                               : 0.0;
    if (move != 0.0)
        SetSizeOffset(*target, axis, extent.absOffset + move);
    return S_OK;
}

} // namespace TQ
