#include "Panel/UI/PresetEditorCommon/StepGridView.h"

#include "Panel/UI/PresetEditorCommon/StepGrid.h"
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Containers/ScrollView.h"

namespace TQ {

namespace {

constexpr const wchar_t* kScrolled = L"NID_SCROLL_OFFSET_CHANGE";
constexpr const wchar_t* kLeftClick = L"NID_LEFT_CLICK";

} // namespace

LStepGridView::LStepGridView(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LStepGridView::~LStepGridView() = default;

HRESULT LStepGridView::StartRowSync(LScrollView& patternView, const RCPtr<LControl>& header) {
    m_patternView = RCPtr<LScrollView>(&patternView);
    m_header = header;
    MakeHandlerMap();
    const HRESULT registered = RegisterHandler(&LStepGridView::OnPatternScrolled, &patternView, kScrolled);
    // Made when the view first shows in a window, not while the tree is
    // built: a page hidden at start costs no cell.
    m_syncPending = true;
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
        [this](int32_t row) { return RowHasCells(row); },
        [this](int32_t row) { MakeRowCells(row); }, [this](int32_t row) { CloseRowCells(row); });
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
    // The cells wait for the first paint of what shows: a page shown for a
    // moment (the window choosing its first tab) makes none.
    if (param && ((param->previous ^ param->current) & kConditionShowing) != 0)
        m_syncPending = true;
    return result;
}

HRESULT LStepGridView::OnLayoutChanged(const PointT<double>& size) {
    const HRESULT result = WithHandlerMap::OnLayoutChanged(size);
    m_syncPending = true;
    return result;
}

HRESULT LStepGridView::Draw(LRenderer* renderer, const RectListT<long>& dirty, RCPtrArray<LControl>& deferred,
                            bool unclippedPass) {
    // The rows a resize or a tree shown at once brought into view get their
    // cells before their children are drawn.
    if (m_syncPending && !unclippedPass)
        SyncRowCells();
    return WithHandlerMap::Draw(renderer, dirty, deferred, unclippedPass);
}

} // namespace TQ
