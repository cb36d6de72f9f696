#include "Panel/UI/PresetEditorCommon/StepGridView.h"

#include "Panel/UI/PresetEditorCommon/StepGrid.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Containers/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace TQ {

namespace {

constexpr const wchar_t* kScrolled = L"NID_SCROLL_OFFSET_CHANGE";
constexpr const wchar_t* kLeftClick = L"NID_LEFT_CLICK";

} // namespace

LStepGridView::LStepGridView(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LStepGridView::~LStepGridView() = default;

HRESULT LStepGridView::StartRowSync(LScrollView& patternView, const RCPtr<LControl>& header,
                                    double columnOrigin) {
    m_patternView = RCPtr<LScrollView>(&patternView);
    m_header = header;
    m_columnOrigin = std::max(0.0, columnOrigin);
    MakeHandlerMap();
    const HRESULT registered = RegisterHandler(&LStepGridView::OnPatternScrolled, &patternView, kScrolled);
    // Made when the view first shows in a window, not while the tree is
    // built: a page hidden at start costs no cell.
    SyncBeforeNextPaint();
    return registered;
}

void LStepGridView::SyncRowCells() {
    if (!m_patternView)
        return;
    if (!IsShowing() || !GetRootWindow()) {
        m_syncPending = true;
        return;
    }
    m_syncPending = false;
    const RCPtr<LControl> keep(this);
    // The rows in view are made (a first show makes no more than it shows).
    StepGrid::SyncRows(
        *m_patternView, GetGridRows(), GetGridRowCount(), StepGrid::TopBandOf(m_header.Get()),
        [this](int32_t row) { return RowHasCells(row); }, [this](int32_t row) { MakeRowCells(row); },
        [this](int32_t row) { CloseRowCells(row); });
}

void LStepGridView::SyncBeforeNextPaint() {
    m_syncPending = true;
    const RCPtr<LRootWindow>& window = GetRootWindow();
    // Without a window the view asks again when it shows in one. The window
    // itself says whether the view's step waits there: a step the view asked
    // for before it left a window is dropped by that window's paint, and the
    // view back in it asks again.
    if (!m_patternView || !window || window->HasStepBeforeNextPaint(*this))
        return;
    // The rows a resize or a page shown brought into view get their cells
    // before the paint takes what they invalidate: drawn once, whole.
    window->RunBeforeNextPaint(RCPtr<LControl>(this), [this] {
        if (m_syncPending)
            SyncRowCells();
    });
}

bool LStepGridView::MakeCellsOf(const LControl& row) {
    const RCPtr<LPanel>* rows = GetGridRows();
    for (int32_t index = 0; rows != nullptr && index < GetGridRowCount(); ++index) {
        if (rows[index].Get() != &row)
            continue;
        return RowHasCells(index) || MakeRowCells(index);
    }
    return false;
}

void LStepGridView::RevealFocusedCell() {
    const RCPtr<LRootWindow>& window = GetRootWindow();
    const RCPtr<LControl> cell = window ? window->GetFocusControl() : RCPtr<LControl>();
    const LControl* row = cell ? cell->GetParent().Get() : nullptr;
    if (!m_patternView || row == nullptr || row->GetParent().Get() != m_patternView.Get())
        return;
    // The cell in the pattern view's content: the row's place and its own.
    const RectT<double>& rowBounds = row->GetBounds();
    const RectT<double>& cellBounds = cell->GetBounds();
    const double left = rowBounds.x + cellBounds.x;
    const double top = rowBounds.y + cellBounds.y;
    const RectT<double> viewport = m_patternView->GetViewportRect();
    const RectT<double> range = m_patternView->GetScrollRange();
    const PointT<double> offset = m_patternView->GetScrollOffset();
    const double band = std::clamp(StepGrid::TopBandOf(m_header.Get()), 0.0, viewport.height);
    // As little as it takes on each axis: a cell already in view stays put,
    // one past an edge comes in at that edge.
    const auto fit = [](double at, double from, double size, double shown) {
        if (at + size > from + shown)
            from = at + size - shown;
        return std::min(from, at);
    };
    // Scrolled back to the left, a cell keeps a label column's width before
    // it: the first step's shows with its row's label.
    PointT<double> to(fit(left - m_columnOrigin, offset.x, cellBounds.width + m_columnOrigin, viewport.width),
                      fit(top - band, offset.y, cellBounds.height, viewport.height - band));
    to.x = std::round(std::clamp(to.x, range.x, range.x + range.width));
    to.y = std::round(std::clamp(to.y, range.y, range.y + range.height));
    if (to.x != offset.x || to.y != offset.y)
        m_patternView->SetScrollOffset(to);
}

void LStepGridView::OnCellClick(LButton& cell, const RCPtr<LMouseButtonParam>& click) {
    const RCPtr<LControl> keep(this);
    OnStepButtonClick(RCPtr<LNotificationDistributor>(&cell),
                      LNotification::Create(kLeftClick, RCPtr<LRefCountedObject>(click.Get())));
}

HRESULT LStepGridView::OnPatternScrolled(const RCPtr<LNotificationDistributor>&,
                                         const RCPtr<LNotification>&) {
    SyncRowCells();
    return 0;
}

HRESULT LStepGridView::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const HRESULT result = WithHandlerMap::OnConditionsChanged(param);
    // The cells wait for the next paint of what shows: a page shown for a
    // moment (the window choosing its first tab) makes none.
    if (param && ((param->previous ^ param->current) & kConditionShowing) != 0)
        SyncBeforeNextPaint();
    return result;
}

HRESULT LStepGridView::RegisterWindowNotifications() {
    const HRESULT result = WithHandlerMap::RegisterWindowNotifications();
    if (m_syncPending)
        SyncBeforeNextPaint();
    return result;
}

HRESULT LStepGridView::OnLayoutChanged(const PointT<double>& size) {
    const HRESULT result = WithHandlerMap::OnLayoutChanged(size);
    SyncBeforeNextPaint();
    return result;
}

} // namespace TQ
