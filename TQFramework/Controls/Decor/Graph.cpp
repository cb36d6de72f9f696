/*
 * Keeps a row of draggable child controls and draws straight lines between neighbours. Initialize
 * or AttachSubControl supplies the descriptor that InsertPoint needs; InsertPoint makes a control
 * from it, stores it in the point array and places it through ValueToPosition, which scales by the
 * current range. Drawing goes the other way: line ends are read from the controls' bounds, so
 * dragged points need no stored values. When a child's layout changes, the array decides whether
 * it is a point, and if so the move is announced and the graph redrawn.
 */
#include "TQFramework/Controls/Decor/Graph.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Notification/KeepAlive.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

constexpr const wchar_t* kPointMovedNotification = L"NID_GRAPH_POINT_MOVED";
constexpr const wchar_t* kPointTemplateName = L"pointTemplate";

// Numbers every point control of the process; never reused.
int32_t g_pointControlCount = 0;

// A coordinate within the limit, NaN at 0.
double GraphCoordinate(double value) {
    // Tested apart because std::clamp hands NaN back unchanged; infinities do end at the limits.
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, -LGraph::kCoordinateLimit, LGraph::kCoordinateLimit);
}

// The same as the renderer takes it.
PointT<float> GraphRenderPoint(const PointT<double>& point) {
    return {static_cast<float>(GraphCoordinate(point.x)), static_cast<float>(GraphCoordinate(point.y))};
}

// value / span of extent; 0 for a span of 0.
double GraphScale(double value, double span, double extent) {
    // A value of 3 in a span of 4 over an extent of 200 gives 150.
    return span == 0.0 ? 0.0 : value / span * extent;
}

} // namespace

LGraph::LGraph(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LGraph::~LGraph() = default;

// --- LControl ------------------------------------------------------------------------------

HRESULT LGraph::UpdateClientExtentForChild(LControl* child) {
    LControl::UpdateClientExtentForChild(child);
    if (!IsPointControl(child))
        return S_OK;
    // A handler of the notification may drop the last outside reference, and the graph is still
    // used for its bounds and redraw afterwards.
    const RCPtr<LControl> keep = KeepAlive(this);
    SendNotification(kPointMovedNotification, RCPtr<LRefCountedObject>(child));
    const RectT<double>& bounds = GetBounds();
    Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), true);
    return S_OK;
}

HRESULT LGraph::DrawContent(LRenderer* renderer) {
    if (renderer == nullptr || !m_linesOn || m_points.GetCount() < 2)
        return S_OK;
    // Each line starts where the previous one ended, so n points take n line ends and n - 1 lines.
    PointT<double> from = LineEnd(**m_points.GetAt(0));
    for (uint32_t i = 1; i < m_points.GetCount(); ++i) {
        const PointT<double> to = LineEnd(**m_points.GetAt(i));
        renderer->DrawLine(GraphRenderPoint(from), GraphRenderPoint(to), m_lineColor, m_lineWidth);
        from = to;
    }
    return S_OK;
}

HRESULT LGraph::Initialize() {
    const HRESULT result = LControl::Initialize();
    MakeHandlerMap();
    if (const RCPtr<LControl> point = FindChildByName(WString(kPointTemplateName))) {
        // Taken before the close; the member's own reference keeps the descriptor for later
        // points.
        m_pointDescriptor = point->GetDescriptor();
        point->Close();
    }
    return result;
}

HRESULT LGraph::AttachSubControl(LControl* child, const RCPtr<LControlDescriptor>& descriptor) {
    if (child == nullptr) {
        if (descriptor && descriptor->GetName() == WString(kPointTemplateName)) {
            m_pointDescriptor = descriptor;
            return S_OK;
        }
        return E_FAIL;
    }
    // Only a known point that comes without a descriptor, once a template is known, goes on from
    // here; every other pairing is the base's.
    if (descriptor || !m_pointDescriptor || !IsPointControl(child))
        return LControl::AttachSubControl(child, descriptor);
    // The point takes the template again where it is: its own placement,
    // the template's size and everything else, so that it looks like the
    // points made from now on and its lines meet it.
    RCPtr<LLayoutDescriptor> layout = m_pointDescriptor->GetLayout()
                                          ? m_pointDescriptor->GetLayout()->Copy()
                                          : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    // The copy is changed, so the template's own layout stays as it is for later points.
    layout->xPosition = child->GetLayout()->xPosition;
    layout->yPosition = child->GetLayout()->yPosition;
    const RCPtr<LControlDescriptor> own =
        LControlFactory::CreateDescriptorFromTemplate(m_pointDescriptor, layout, child->GetName());
    return LControl::AttachSubControl(child, own);
}

// --- Points --------------------------------------------------------------------------------

int32_t LGraph::AddPoint(const PointT<double>& value) {
    return InsertPoint(static_cast<int32_t>(m_points.GetCount()), value);
}

int32_t LGraph::InsertPoint(int32_t index, const PointT<double>& value) {
    AssertUIThread();
    if (index < 0)
        return E_INVALIDARG;
    LControlFactory* factory = LControlFactory::GetCurrent();
    if (!m_pointDescriptor || factory == nullptr) {
        DebugLog(L"Graph \"" + GetName().ToStdWString() +
                 L"\": no \"pointTemplate\" to make points from; no point added");
        return E_FAIL;
    }
    const RCPtr<LControl> keep = KeepAlive(this);
    const RCPtr<LLayoutDescriptor> layout = m_pointDescriptor->GetLayout()
                                                ? m_pointDescriptor->GetLayout()->Copy()
                                                : RCPtr<LLayoutDescriptor>(new LLayoutDescriptor());
    // The number is used up even when creation fails below, so a later point does not take it
    // again.
    const WString name = WString::Format(L"PointControl%d", ++g_pointControlCount);
    const RCPtr<LControl> point = factory->CreateControl(
        LControlFactory::CreateDescriptorFromTemplate(m_pointDescriptor, layout, name), this);
    if (!point || point->GetParent().Get() != this) {
        DebugLog(L"Graph \"" + GetName().ToStdWString() +
                 L"\": the \"pointTemplate\" made no point; no point added");
        if (point)
            point->Close();
        return E_FAIL;
    }
    // An index past the end appends: 9 with 3 points becomes 3, which is also the index returned.
    const uint32_t at = std::min(static_cast<uint32_t>(index), m_points.GetCount());
    // Stored before it is placed, because IsPointControl searches the array: a layout update
    // during the placement then counts as a moved point.
    m_points.InsertAt(at, point);
    PlacePoint(*point, value);
    return static_cast<int32_t>(at);
}

HRESULT LGraph::SetPoint(int32_t index, const PointT<double>& value) {
    AssertUIThread();
    if (index < 0 || static_cast<uint32_t>(index) >= m_points.GetCount())
        ThrowBadIndex("TQ::LGraph::SetPoint", __LINE__);
    const RCPtr<LControl> point = *m_points.GetAt(static_cast<uint32_t>(index));
    return PlacePoint(*point, value);
}

RCPtr<LControl> LGraph::GetPointControl(int32_t index) const {
    if (index < 0 || static_cast<uint32_t>(index) >= m_points.GetCount())
        ThrowBadIndex("TQ::LGraph::GetPointControl", __LINE__);
    return *m_points.GetAt(static_cast<uint32_t>(index));
}

// --- Style and range -----------------------------------------------------------------------

HRESULT LGraph::SetLineStyle(bool linesOn, uint32_t argb, float width) {
    m_linesOn = linesOn;
    m_lineColor.FromARGB(argb);
    m_lineWidth = width;
    const RectT<double>& bounds = GetBounds();
    Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), true);
    return S_OK;
}

// Used by later placements only; nothing is redrawn here, since the lines follow the controls and
// not the range.
HRESULT LGraph::SetRange(double xMaximum, double yMaximum, double xMinimum, double yMinimum) {
    m_xMaximum = xMaximum;
    m_yMaximum = yMaximum;
    m_xMinimum = xMinimum;
    m_yMinimum = yMinimum;
    return S_OK;
}

PointT<double> LGraph::ValueToPosition(const PointT<double>& value) const {
    const RectT<double> area = GetLookBounds(-1);
    // The minimum sets the scale only: value 0 is at the edge.
    const double x = GraphScale(value.x, m_xMaximum - m_xMinimum, area.width);
    // Values grow upwards while positions grow downwards: in the default range, 0.25 over a height
    // of 100 lands at 75. The span is tested here too, since a zero from GraphScale alone would
    // put the point at the bottom edge.
    const double y = m_yMaximum - m_yMinimum == 0.0
                         ? 0.0
                         : area.height - GraphScale(value.y, m_yMaximum - m_yMinimum, area.height);
    return {GraphCoordinate(x), GraphCoordinate(y)};
}

PointT<double> LGraph::LineEnd(const LControl& point) const {
    const RectT<double>& bounds = point.GetBounds();
    const LLayoutDescriptor& layout = *point.GetLayout();
    const RectT<double> look = GetLookBounds(-1);
    const PointT<double>& scroll = GetScrollOffset();
    // With bounds.x 40, width 10, anchor 0.5 and no scroll or look offset, the line meets the
    // control at x 45.
    return {bounds.x - scroll.x + look.x + layout.xPosition.anchor * bounds.width,
            bounds.y - scroll.y + look.y + layout.yPosition.anchor * bounds.height};
}

HRESULT LGraph::PlacePoint(LControl& point, const PointT<double>& value) {
    const PointT<double> at = ValueToPosition(value);
    PositionSpec x;
    PositionSpec y;
    SizeSpec width;
    SizeSpec height;
    // Both placements are read first so that only the offsets change; whatever else they hold is
    // written back as it was read.
    point.GetPlacement(0, x, width);
    point.GetPlacement(1, y, height);
    x.absOffset = at.x;
    y.absOffset = at.y;
    return point.SetPlacements(x, width, y, height);
}

bool LGraph::IsPointControl(const LControl* control) const {
    if (control == nullptr)
        return false;
    // The decrement inside the test lets the unsigned index reach 0 and stop there; the search
    // runs from the last point to the first.
    for (uint32_t i = m_points.GetCount(); i-- > 0;) {
        if (m_points.GetAt(i)->Get() == control)
            return true;
    }
    return false;
}

void LGraph::ThrowBadIndex(const char* function, int line) {
    // The line number comes from the caller, so the message points at the check that failed and
    // not at this helper.
    ThrowDomainError(
        ComposeExceptionMessage("Domain Error", "point index out of range", function, __FILE__, line)
            .c_str());
}

} // namespace TQ
