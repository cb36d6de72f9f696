/*
 * Scrolls content larger than its control and decides when the two bars show. Changes of children
 * or extent lead to LayoutScrollBars, which picks the bars needed, sizes them and then updates
 * their ranges and values. A bar moved by the user or the wheel sends a value notice that
 * OnScrollBarValueChange turns into a scroll offset; an offset set elsewhere goes back to the bars
 * through OnScrollOffsetChanged. Since these paths lead into one another, m_layingOutBars,
 * m_settingOffset and m_layoutUpdateDepth stop them from re-entering. The bars must be bound by
 * AttachScrollBars, after the handler map exists, before any of this affects them.
 */
#include "TQFramework/Controls/Containers/ScrollView.h"

#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Basic/Scrollbar.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Notification/NotificationHandler.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

constexpr const wchar_t* kCornerName = L"corner";
constexpr const wchar_t* kHorizontalBarName = L"hBar";
constexpr const wchar_t* kVerticalBarName = L"vBar";
constexpr const wchar_t* kBarValueNotification = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kClientExtentNotification = L"NID_CLIENT_EXTENT_CHANGE";

double AxisOf(const PointT<double>& p, int32_t axis) {
    return axis == 0 ? p.x : p.y;
}

// Returns a reference, so a caller can replace one axis of a point and leave the other as it was.
double& AxisOf(PointT<double>& p, int32_t axis) {
    return axis == 0 ? p.x : p.y;
}

// Visible with an area: what counts as a bar that shows.
bool BarHasArea(const LControl* control) {
    if (control == nullptr)
        return false;
    const RectT<double>& b = control->GetBounds();
    return control->GetLayout()->visible && b.width > 0.0 && b.height > 0.0;
}

// A rounded edge (position plus extent) limited to 32 bits.
int32_t FarEdge(double position, double extent) {
    // The sum is made in 64 bits because two valid 32-bit values can overflow together: 2147483647
    // + 10 ends as INT32_MAX instead of wrapping to a negative edge.
    const int64_t edge =
        static_cast<int64_t>(RoundToInt32(position)) + static_cast<int64_t>(RoundToInt32(extent));
    return static_cast<int32_t>(std::clamp<int64_t>(edge, INT32_MIN, INT32_MAX));
}

} // namespace

LScrollView::LScrollView(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LScrollView::~LScrollView() = default;

// --- LControl ------------------------------------------------------------------------------

HRESULT LScrollView::BeginLayoutUpdate() {
    // Counted before the base runs, so child changes reported during its call are already left to
    // the outermost end by UpdateClientExtentForChild.
    ++m_layoutUpdateDepth;
    return LControl::BeginLayoutUpdate();
}

HRESULT LScrollView::EndLayoutUpdate() {
    const HRESULT result = LControl::EndLayoutUpdate();
    // A placement nested in another (a size that follows the children) ends
    // first: the outermost end does the work once.
    if (m_layoutUpdateDepth > 0 && --m_layoutUpdateDepth > 0)
        return result;
    // The depth is 0 here. It either just fell from 1, or was 0 already, in which case it is not
    // taken below 0 and the work is still done.
    const RCPtr<LControl> keep(this);
    UpdateAutoClientExtent();
    LayoutScrollBars();
    return result;
}

HRESULT LScrollView::OnScrollOffsetChanged(const PointT<double>& oldOffset) {
    const RCPtr<LControl> keep(this);
    const PointT<double> offset = GetScrollOffset();
    for (int32_t axis = 0; axis < 2; ++axis) {
        LScrollbar* bar = BarOf(axis);
        if (bar == nullptr)
            continue;
        // Keeps the bar alive through SetValue even if the view binds another one meanwhile.
        const RCPtr<LScrollbar> held(bar);
        // The bar's notice would set the offset again from its own, rounded value.
        const CAutoNotificationDisabler<LScrollView> quiet(GetClassHandlerMap(), bar, kBarValueNotification);
        held->SetValue(BarValueForOffset(axis, AxisOf(offset, axis)));
    }
    return LControl::OnScrollOffsetChanged(oldOffset);
}

HRESULT LScrollView::UpdateClientExtentForChild(LControl* child) {
    // Changes reported while the bars are laid out, the offset is set or a layout update is open
    // do not recompute the extent here. LayoutScrollBars and the outermost EndLayoutUpdate compute
    // it themselves, and reacting to each child would start the work again from inside itself. The
    // base hears of the child in either case.
    if (!m_layingOutBars && !m_settingOffset && m_layoutUpdateDepth == 0) {
        const RCPtr<LControl> keep(this);
        if (child != nullptr && child->GetLayout()->GetDockedAxisCount() == 2)
            LayoutScrollBars();
        else
            UpdateAutoClientExtent();
    }
    return LControl::UpdateClientExtentForChild(child);
}

PointT<double> LScrollView::GetLayoutSize() {
    const PointT<int32_t> children = GetChildrenExtent();
    const LLayoutDescriptor& layout = *GetLayout();
    const auto axis = [](const SizeLimitSpec& maximum, int32_t fromChildren) {
        return maximum.toControl ? static_cast<double>(fromChildren) : maximum.absOffset;
    };
    return {axis(layout.xMaxSize, children.x), axis(layout.yMaxSize, children.y)};
}

HRESULT LScrollView::SetScrollOffset(const PointT<double>& offset) {
    // While the flag is up, children reporting a change because of the new offset do not make
    // UpdateClientExtentForChild recompute the extent.
    const FlagScope scrolling(m_settingOffset);
    return LControl::SetScrollOffset(offset);
}

RectT<double> LScrollView::GetScrollRange() {
    const RectT<double> viewport = GetViewportRect();
    const auto range = [](double extent, double visible) {
        // An extent of 1000 in a viewport of 300 can scroll by 700; one of 200 fits and gives 0.
        // An extent of 0, or a negative one from a negative margin, counts as no extent and is not
        // limited.
        return extent > 0.0 ? std::max(0.0, extent - visible) : kUnlimitedExtent;
    };
    return {0.0, 0.0, range(m_clientExtent.x, viewport.width), range(m_clientExtent.y, viewport.height)};
}

RectT<double> LScrollView::GetViewportRect() {
    const RectT<double> look = GetLookBounds(-1);
    const PointT<double> thickness = GetScrollBarThickness();
    double width = look.width;
    double height = look.height;
    // The vertical bar costs width and the horizontal one height. A look smaller than its bars
    // gives 0, not a negative size.
    if (BarHasArea(m_vBar.Get()))
        width -= thickness.x;
    if (BarHasArea(m_hBar.Get()))
        height -= thickness.y;
    return {0.0, 0.0, std::max(0.0, width), std::max(0.0, height)};
}

HRESULT LScrollView::OnChildRemoved(LControl* child, int32_t index) {
    // Outside a window the extent is left as it is when a child goes.
    if (GetRootWindow()) {
        const RCPtr<LControl> keep(this);
        UpdateAutoClientExtent();
    }
    return LControl::OnChildRemoved(child, index);
}

HRESULT LScrollView::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) {
    if (!IsCreated())
        return LControl::ApplyDescriptor(descriptor);
    const RCPtr<LControl> keep(this);
    // The children step out and back in while the descriptor applies: the
    // extent is not to follow each of them.
    const int32_t mode = m_autoMode;
    m_autoMode = kAutoExtentOff;
    HRESULT result = S_OK;
    // The mode is put back on both ways out; a failed descriptor would otherwise leave the
    // automatic extent off for good.
    try {
        result = LControl::ApplyDescriptor(descriptor);
    } catch (...) {
        m_autoMode = mode;
        throw;
    }
    // Must come before the calls below: with the mode still off, UpdateAutoClientExtent would
    // return at once and the extent would miss the children's new places.
    m_autoMode = mode;
    AttachScrollBars();
    if (m_autoMode != kAutoExtentOff)
        UpdateAutoClientExtent();
    LayoutScrollBars();
    EndLayoutUpdate();
    return result;
}

HRESULT LScrollView::OnMouseWheel(const RCPtr<LMouseWheelParam>& param) {
    if (!param)
        return E_INVALIDARG;
    const bool horizontalShown = BarHasArea(m_hBar.Get());
    const bool verticalShown = BarHasArea(m_vBar.Get());
    if (!horizontalShown && !verticalShown)
        return S_FALSE;
    LScrollbar* bar = m_vBar.Get();
    // The vertical bar is the first choice. The horizontal one takes the wheel when it alone
    // shows, or when both show and the modifier is held.
    if (!verticalShown || (horizontalShown && (param->modifiers & kWheelHorizontalModifier) != 0))
        bar = m_hBar.Get();
    const RCPtr<LScrollbar> held(bar);
    const double step =
        (param->modifiers & kWheelPageModifier) != 0 ? bar->GetPageStep() : bar->GetLineStep();
    // Turned towards the user, the content moves on.
    const bool onward = param->direction == LMouseWheelParam::kVerticalNegative;
    // Only the bar is moved; its value notice brings the change to OnScrollBarValueChange, which
    // sets the offset. Values and steps are fractions of the whole range: at 0.5 with a step of
    // 0.025, a notch towards the user asks for 0.525.
    held->SetValue(held->GetValue() + (onward ? step : -step));
    return S_OK;
}

HRESULT LScrollView::OnMouseWheelHorizontal(const RCPtr<LMouseWheelParam>& param) {
    if (!param)
        return E_INVALIDARG;
    const bool horizontalShown = BarHasArea(m_hBar.Get());
    if (!horizontalShown && !BarHasArea(m_vBar.Get()))
        return S_FALSE;
    // The reverse of OnMouseWheel: the horizontal bar is the first choice and the vertical one
    // stands in when it alone shows. One of the two is known to show, so the bar is not null.
    const RCPtr<LScrollbar> bar = horizontalShown ? m_hBar : m_vBar;
    const double step =
        (param->modifiers & kWheelPageModifier) != 0 ? bar->GetPageStep() : bar->GetLineStep();
    // A tilt to the right moves the content on, as the arrow to the right does.
    const bool onward = param->direction == LMouseWheelParam::kHorizontalPositive;
    bar->SetValue(bar->GetValue() + (onward ? step : -step));
    return S_OK;
}

HRESULT LScrollView::Initialize() {
    const HRESULT result = LControl::Initialize();
    if (FAILED(result))
        return result;
    // AttachScrollBars does nothing without a handler map, so the map has to be made first.
    MakeHandlerMap();
    AttachScrollBars();
    return S_OK;
}

HRESULT LScrollView::ApplyCreateParams() {
    const HRESULT result = LControl::ApplyCreateParams();
    const LControlDescriptor* descriptor = GetDescriptor().Get();
    // With create params present the mode is built anew and the margins are cleared, so a mode set
    // earlier is lost even if neither flag is given. Both flags give 1 | 2 = 3, kAutoExtentBoth.
    // Without create params mode and margins stay.
    if (descriptor != nullptr && descriptor->GetCreateParams()) {
        bool flag = false;
        int32_t mode = kAutoExtentOff;
        if (GetCreateParamFlag(descriptor, L"AUTO_CLIENT_EXTENT_X", flag) && flag)
            mode |= kAutoExtentWidth;
        if (GetCreateParamFlag(descriptor, L"AUTO_CLIENT_EXTENT_Y", flag) && flag)
            mode |= kAutoExtentHeight;
        m_autoMode = mode;
        m_autoMarginX = 0;
        m_autoMarginY = 0;
    }
    UpdateAutoClientExtent();
    return result;
}

RectT<double> LScrollView::GetClientExtent() {
    const RectT<int32_t> children = GetChildrenBounds();
    const RectT<double> look = GetLookBounds(-1);
    const double right = static_cast<double>(children.x) + children.width;
    const double bottom = static_cast<double>(children.y) + children.height;
    const PointT<double>& offset = GetScrollOffset();
    // Children reaching to 500 in a look 300 wide give 300, and children reaching to 120 give 120.
    // The lower limit of 1 also covers a view without children.
    return {offset.x, offset.y, std::max(1.0, std::min(right, look.width)),
            std::max(1.0, std::min(bottom, look.height))};
}

// --- Hooks ---------------------------------------------------------------------------------

HRESULT LScrollView::OnClientExtentChanged() {
    LayoutScrollBars();
    // Done after the bars are laid out, so the refresh sees the viewport they leave.
    if (IsClientExtentTracked())
        RefreshClientExtent();
    return S_OK;
}

HRESULT LScrollView::OnViewportChanged() {
    return S_OK;
}

HRESULT LScrollView::OnScrollBarVisibilityChanged(int32_t) {
    return S_OK;
}

// --- Extent --------------------------------------------------------------------------------

HRESULT LScrollView::SetClientExtent(double width, double height) {
    AssertUIThread();
    // A NaN has to be caught first: it fails every comparison below, so it would be stored and
    // then count as a change on each later call.
    if (std::isnan(width) || std::isnan(height))
        return E_INVALIDARG;
    // Both axes must match to skip the work. The tolerance is so small that from 16 upwards only
    // equal values pass, as neighbouring doubles lie further apart than that.
    if (std::abs(width - m_clientExtent.x) < kExtentEpsilon &&
        std::abs(height - m_clientExtent.y) < kExtentEpsilon)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // Stored before the hook runs, because LayoutScrollBars reads it. Listeners are told last and
    // so find the bars already laid out.
    m_clientExtent = PointT<double>(width, height);
    OnClientExtentChanged();
    SendNotification(kClientExtentNotification);
    return S_OK;
}

HRESULT LScrollView::SetAutoClientExtent(int32_t mode, int32_t marginX, int32_t marginY) {
    m_autoMode = mode;
    m_autoMarginX = marginX;
    m_autoMarginY = marginY;
    UpdateAutoClientExtent();
    return S_OK;
}

HRESULT LScrollView::UpdateAutoClientExtent() {
    if (m_autoMode == kAutoExtentOff)
        return S_FALSE;
    const PointT<int32_t> children = GetChildrenExtent();
    const auto withMargin = [](int32_t extent, int32_t margin) {
        // Added as doubles, so a large extent and margin cannot overflow 32 bits.
        return std::clamp(static_cast<double>(extent) + static_cast<double>(margin), -kUnlimitedExtent,
                          kUnlimitedExtent);
    };
    const double width = withMargin(children.x, m_autoMarginX);
    const double height = withMargin(children.y, m_autoMarginY);
    // A mode for one axis passes the stored extent of the other back unchanged, so a size set by
    // hand there survives. A value outside the four modes changes nothing.
    switch (m_autoMode) {
    case kAutoExtentWidth:
        return SetClientExtent(width, m_clientExtent.y);
    case kAutoExtentHeight:
        return SetClientExtent(m_clientExtent.x, height);
    case kAutoExtentBoth:
        return SetClientExtent(width, height);
    default:
        return S_OK;
    }
}

PointT<int32_t> LScrollView::GetChildrenExtent() const {
    // Starting from 0 means children lying wholly left of or above the origin add nothing.
    // Children spanning 20 to 120 and 90 to 140 give 140.
    PointT<int32_t> extent(0, 0);
    const ChildControlList& children = GetChildren();
    for (uint32_t i = children.GetCount(); i-- > 0;) {
        const LControl& child = *children.GetAt(i);
        const LLayoutDescriptor& layout = *child.GetLayout();
        const RectT<double>& b = child.GetBounds();
        if (!layout.xPosition.docked)
            extent.x = std::max(extent.x, FarEdge(b.x, b.width));
        if (!layout.yPosition.docked)
            extent.y = std::max(extent.y, FarEdge(b.y, b.height));
    }
    return extent;
}

// --- Bars ----------------------------------------------------------------------------------

LScrollbar* LScrollView::BarOf(int32_t axis) const {
    // Any other axis gives null, which IsScrollBarShown reports as not shown.
    return axis == 0 ? m_hBar.Get() : (axis == 1 ? m_vBar.Get() : nullptr);
}

bool LScrollView::IsScrollBarShown(int32_t axis) const {
    return BarHasArea(BarOf(axis));
}

PointT<double> LScrollView::GetScrollBarThickness() const {
    if (m_corner)
        return {m_corner->GetBounds().width, m_corner->GetBounds().height};
    return {m_vBar ? m_vBar->GetBounds().width : 0.0, m_hBar ? m_hBar->GetBounds().height : 0.0};
}

HRESULT LScrollView::AttachScrollBars() {
    // The bars' notices have nowhere to go before initialisation.
    if (!HasHandlerMap())
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // The parts are bound again each time: a new skin may have dropped one.
    const RCPtr<LScrollbar> oldBars[2] = {m_hBar, m_vBar};
    m_corner = FindChildByName(WString(kCornerName));
    m_hBar = RCPtr<LScrollbar>(dynamic_cast<LScrollbar*>(FindChildByName(WString(kHorizontalBarName)).Get()));
    m_vBar = RCPtr<LScrollbar>(dynamic_cast<LScrollbar*>(FindChildByName(WString(kVerticalBarName)).Get()));
    m_barThickness = PointT<double>(0.0, 0.0);
    if (m_corner) {
        const RCPtr<LControlDescriptor>& descriptor = m_corner->GetDescriptor();
        // The corner's layout is read, not its bounds: ShowScrollBar hides bars by setting the
        // corner's size to 0, so its bounds may say nothing about the thickness when shown. The
        // descriptor goes before the live layout, which ShowScrollBar changes.
        const LLayoutDescriptor* layout = descriptor && descriptor->GetLayout()
                                              ? descriptor->GetLayout().Get()
                                              : m_corner->GetLayout().Get();
        m_barThickness = PointT<double>(layout->xSize.absOffset, layout->ySize.absOffset);
    }
    const NotificationID valueChange = InternNotificationID(kBarValueNotification);
    for (int32_t axis = 0; axis < 2; ++axis) {
        LScrollbar* bar = BarOf(axis);
        const RCPtr<LScrollbar>& old = oldBars[axis];
        // A bar that was replaced or dropped must stop reporting to this view.
        if (old && old.Get() != bar)
            GetClassHandlerMap()->Unregister(old.Get(), valueChange);
        if (bar == nullptr)
            continue;
        ClassHandler routed = nullptr;
        // A bar that stayed the same is still registered; a second registration is avoided because
        // this method runs again with each re-applied descriptor.
        if (!GetClassHandlerMap()->Find(bar, valueChange, routed))
            RegisterHandler(&LScrollView::OnScrollBarValueChange, bar, kBarValueNotification);
        // A thickness the corner does not give is the bar's own.
        double& thickness = axis == 0 ? m_barThickness.y : m_barThickness.x;
        if (thickness == 0.0)
            thickness = axis == 0 ? bar->GetBounds().height : bar->GetBounds().width;
    }
    LayoutScrollBars();
    return S_OK;
}

HRESULT LScrollView::ShowScrollBar(int32_t axis, bool show) {
    LScrollbar* bar = BarOf(axis);
    if (axis != 0 && axis != 1)
        return E_INVALIDARG;
    if (bar == nullptr || BarHasArea(bar) == show)
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    // The size across the bar: the corner's, which the bars follow, or the bar's own.
    const RCPtr<LControl> sized = m_corner ? m_corner : RCPtr<LControl>(bar);
    // A bar is hidden by its size across its own direction: the horizontal bar (0) by height (1),
    // the vertical bar (1) by width (0).
    const int32_t across = axis == 0 ? 1 : 0;
    PositionSpec position;
    SizeSpec size;
    // Reads the present placement first, so that the position is written back as it was and only
    // the size changes.
    sized->GetPlacement(across, position, size);
    size.reference = SizeReference::Self;
    size.referenceName = WString();
    // The shown size is cut to whole units: a thickness of 17.6 shows as 17.
    size.absOffset = show ? TruncateToWhole(axis == 0 ? m_barThickness.y : m_barThickness.x) : 0.0;
    sized->SetPlacement(across, position, size);
    return S_OK;
}

HRESULT LScrollView::LayoutScrollBars() {
    if (m_layingOutBars)
        return S_FALSE;
    // Sizing the bars changes children and may change the extent, and both lead back here. While
    // the flag is up such calls return S_FALSE at once.
    const FlagScope layingOut(m_layingOutBars);
    const RCPtr<LControl> keep(this);
    bool shownBefore[2];
    if (m_corner) {
        shownBefore[0] = m_corner->GetBounds().height > 0.0;
        shownBefore[1] = m_corner->GetBounds().width > 0.0;
    } else {
        shownBefore[0] = m_hBar && m_hBar->GetBounds().height > 0.0;
        shownBefore[1] = m_vBar && m_vBar->GetBounds().width > 0.0;
    }
    const RectT<double> viewportBefore = GetViewportRect();
    // The viewport as it would be without bars: a bar that shows now has its thickness added back,
    // so the decision below does not depend on the present state.
    const double fullWidth = viewportBefore.width + (shownBefore[1] ? m_barThickness.x : 0.0);
    const double fullHeight = viewportBefore.height + (shownBefore[0] ? m_barThickness.y : 0.0);
    // Brings the extent up to date before it is compared. A change found here calls
    // OnClientExtentChanged, whose own LayoutScrollBars call ends at the guard.
    UpdateAutoClientExtent();
    // A horizontal bar takes height that the content may then lack as well.
    bool needVertical = m_clientExtent.y > fullHeight;
    // With bars 17 thick and room for 300 x 200, content of 290 x 250 needs the vertical bar; that
    // leaves 283 of width, so 290 needs the horizontal one too.
    const bool needHorizontal = m_clientExtent.x > fullWidth - (needVertical ? m_barThickness.x : 0.0);
    // The other way round: content of 310 x 190 first needs only the horizontal bar, which leaves
    // 183 of height, so the vertical one follows. No third check is needed, as both are then on.
    if (needHorizontal && !needVertical)
        needVertical = m_clientExtent.y > fullHeight - m_barThickness.y;
    ShowScrollBar(1, needVertical);
    ShowScrollBar(0, needHorizontal);
    // Comes after both bars have their size, since ranges and thumbs are worked out from the
    // viewport that is left.
    UpdateScrollBars();
    // The hooks compare with the state taken at the start, so they run only for a real change, and
    // after the bars have their new values.
    if (BarHasArea(m_vBar.Get()) != shownBefore[1])
        OnScrollBarVisibilityChanged(1);
    if (BarHasArea(m_hBar.Get()) != shownBefore[0])
        OnScrollBarVisibilityChanged(0);
    if (!(GetViewportRect() == viewportBefore))
        OnViewportChanged();
    // Child changes were not followed while the flag was up, so the extent is computed once more
    // for whatever the placements and hooks moved.
    UpdateAutoClientExtent();
    return S_OK;
}

HRESULT LScrollView::UpdateScrollBars() {
    const RCPtr<LControl> keep(this);
    UpdateContinuousBar(0);
    if (IsVerticalLineStepOn())
        UpdateLineStepBar();
    else
        UpdateContinuousBar(1);
    return S_OK;
}

void LScrollView::UpdateContinuousBar(int32_t axis) {
    const RCPtr<LScrollbar> bar(BarOf(axis));
    if (!bar || !bar->GetParent())
        return;
    const RectT<double> before = GetViewportRect();
    const double visible = axis == 0 ? before.width : before.height;
    const double extent = AxisOf(m_clientExtent, axis);
    float thumb = 1.0f;
    float page = 1.0f;
    // With 200 visible of 1000, the thumb is 0.2 and the page 200 / 800 = 0.25, which makes the
    // line step 0.025. With 200 of 300 the page would be 2 and is limited to 1. Content that fits
    // keeps 1 for both, and the division by zero at equal sizes is avoided.
    if (extent > visible) {
        thumb = static_cast<float>(visible) / static_cast<float>(extent);
        page = std::clamp(static_cast<float>(visible) / static_cast<float>(extent - visible), 0.0f, 1.0f);
    }
    // The range may be negative while the content fits.
    bar->SetValueRange(0.0, extent - visible, 0);
    bar->SetThumbProportion(thumb);
    bar->UpdateThumbSize();
    bar->SetPageStep(page);
    bar->SetLineStep(page / 10.0f);
    const RectT<double> viewport = GetViewportRect();
    const double span = extent - (axis == 0 ? viewport.width : viewport.height);
    // Here the bar's value leads and the offset follows: at 0.5 a span of 800 gives 400, and if
    // the content grows to a span of 1600 the same value gives 800. A negative span, where the
    // content fits, brings the offset back to 0.
    const double wanted = std::max(0.0, RoundHalfAwayFromZero(span * bar->GetValue()));
    PointT<double> offset = GetScrollOffset();
    // Setting the offset only when it differs keeps this from answering its own change through
    // OnScrollOffsetChanged.
    if (wanted != AxisOf(offset, axis)) {
        AxisOf(offset, axis) = wanted;
        SetScrollOffset(offset);
    }
}

void LScrollView::UpdateLineStepBar() {
    const RCPtr<LScrollbar> bar = m_vBar;
    if (!bar || !bar->GetParent())
        return;
    // Only whole lines count. With lines of 20, an extent of 1000 has 50 lines and a viewport of
    // 210 shows 10. The caller has checked through IsVerticalLineStepOn that the step is above 0,
    // so the divisions are sound.
    const auto lines = static_cast<int64_t>(TruncateToWhole(m_clientExtent.y / m_lineStep));
    const auto visibleLines = static_cast<int64_t>(TruncateToWhole(GetViewportRect().height / m_lineStep));
    double lineStep = 1.0;
    double pageStep = std::min(1.0, static_cast<double>(visibleLines));
    double thumb = 1.0;
    if (lines > visibleLines) {
        // For 50 lines with 10 visible there are 40 places to scroll to: a line step of 1 / 40 =
        // 0.025, a page of 0.25 and a thumb of 0.2.
        lineStep = 1.0 / static_cast<double>(lines - visibleLines);
        pageStep = std::min(1.0, lineStep * static_cast<double>(visibleLines));
        thumb = static_cast<double>(visibleLines) / static_cast<double>(lines);
    }
    bar->SetThumbProportion(thumb);
    bar->UpdateThumbSize();
    bar->SetLineStep(lineStep);
    bar->SetPageStep(pageStep);
    const double kept = bar->NormalizedToValue(bar->GetValue());
    const double maximum = lines > visibleLines ? static_cast<double>(lines - visibleLines) : 0.0;
    bar->SetValueRange(0.0, maximum, 0);
    bar->SetScaledValue(std::min(kept, maximum));
}

double LScrollView::BarValueForOffset(int32_t axis, double offset) {
    const RectT<double> viewport = GetViewportRect();
    if (axis == 1 && IsVerticalLineStepOn()) {
        // The bar counts lines: the offset's line among those it can show.
        const double range = m_vBar->GetRangeMax() - m_vBar->GetRangeMin();
        return range > 0.0 ? (offset / m_lineStep) / range : 0.0;
    }
    // The reverse of the sum in UpdateContinuousBar: offset 400 in a span of 1000 - 200 gives 0.5.
    // Content that fits gives 0.
    const double span = AxisOf(m_clientExtent, axis) - (axis == 0 ? viewport.width : viewport.height);
    return span > 0.0 ? offset / span : 0.0;
}

void LScrollView::SetVerticalLineStep(bool enabled, int32_t lineStep) {
    // Only stores the settings; the bar's range and steps take them up at the next
    // UpdateScrollBars.
    m_lineStepOn = enabled;
    m_lineStep = lineStep;
}

HRESULT LScrollView::OnScrollBarValueChange(const RCPtr<LNotificationDistributor>& sender,
                                            const RCPtr<LNotification>&) {
    auto* bar = dynamic_cast<LScrollbar*>(sender.Get());
    // A notice from anything but the two bars bound now is ignored.
    if (bar == nullptr || (bar != m_hBar.Get() && bar != m_vBar.Get()))
        return S_FALSE;
    const RCPtr<LControl> keep(this);
    const bool vertical = bar == m_vBar.Get();
    const double value = bar->NormalizedToValue(bar->GetValue());
    PointT<double> offset = GetScrollOffset();
    // In line mode the value is a line number and its fraction is dropped: 5.7 with lines of 20
    // gives an offset of 100, so a line is never cut at the top. Otherwise the value is the offset
    // itself, rounded to a whole unit.
    if (vertical && IsVerticalLineStepOn())
        offset.y = TruncateToWhole(value) * m_lineStep;
    else
        AxisOf(offset, vertical ? 1 : 0) = RoundHalfAwayFromZero(value);
    // The other axis was copied from the present offset and stays. OnScrollOffsetChanged then
    // writes the rounded position back to the bar with its notice silenced, which ends the round.
    SetScrollOffset(offset);
    return S_FALSE;
}

} // namespace TQ
