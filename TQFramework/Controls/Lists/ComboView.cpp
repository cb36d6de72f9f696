/*
 * Drives a field that shows one number and opens a scroll view beneath it. Opening makes the view
 * if it still waits, tells listeners, shifts the view per axis to fit the top-level control, then
 * shows and focuses it. The value lives in both controls: a change here is pushed into the view,
 * and the view's change notification writes it back here through the base setter. Until the view
 * exists the field holds the value alone, and the view receives it on creation. After opening,
 * closing or a condition change the look is computed afresh.
 */
#include "TQFramework/Controls/Lists/ComboView.h"

#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/NumberText.h"

#include <algorithm>

namespace TQ {

namespace {

// Indexed by the base's field looks, so the order must match what ComputeFieldLook returns. A look
// added to the base without a name here would leave a null pointer for GetLookIndexName to hand
// on.
constexpr const wchar_t* kComboViewLookNames[LComboView::kLookCount] = {
    L"COMBO_VIEW_CLOSED",
    L"COMBO_VIEW_CLOSED_FOCUSED",
    L"COMBO_VIEW_CLOSED_HOVER",
    L"COMBO_VIEW_CLOSED_HOVER_FOCUSED",
    L"COMBO_VIEW_OPEN_FOCUSED",
    L"COMBO_VIEW_OPEN_HOVER_FOCUSED",
    // The skins name the disabled look as a button's.
    L"BUTTON_OFF_DISABLED",
};

double ComboViewAxisOf(const PointT<double>& point, int32_t axis) {
    return axis == 0 ? point.x : point.y;
}

PointT<double> ComboViewPointOnAxis(int32_t axis, double value) {
    return axis == 0 ? PointT<double>(value, 0.0) : PointT<double>(0.0, value);
}

} // namespace

LComboView::LComboView(const RCPtr<LControl>& parent, const WString& name) : WithHandlerMap(parent, name) {}

LComboView::~LComboView() = default;

// --- Drop-down -----------------------------------------------------------------------------

bool LComboView::IsDropDownOpen() {
    return m_view && m_view->IsShowing(false);
}

// Closing succeeds while the view still waits, so a mere loss of focus never creates it. E_FAIL is
// left for a field whose view neither exists nor could be made.
HRESULT LComboView::ShowDropDown(bool open) {
    const RCPtr<LControl> keep(this);
    if (!open && ViewWaits()) {
        UpdateLook();
        return S_OK;
    }
    if (open)
        MakeWaitingDropDown();
    if (!m_view)
        return E_FAIL;
    const RCPtr<LScrollView> view = m_view;
    if (!open) {
        view->SetVisible(false);
        // A view that never held the focus changes no condition on closing.
        UpdateLook();
        return S_OK;
    }
    // Sent before the placement: the view's bounds are read afterwards, so a size that a listener
    // changes here is the one that gets fitted.
    SendNotification(kDropDownOpeningNotification);
    LControl* top = GetTopLevelControl();
    PlaceViewOnAxis(0, *top);
    PlaceViewOnAxis(1, *top);
    view->SetVisible(true);
    // A view that cannot hold the focus (its skin makes it and its parts
    // unfocusable) leaves it here: asked to take it, it would hand it back up
    // the tree to this control, and that closes the drop-down just opened.
    if (view->IsFocusable() || view->ContainsFocusableChild())
        view->SetFocus(true);
    UpdateLook();
    return S_OK;
}

// Offsets are relative to this control, while the fit is judged in the top-level control's
// coordinates, hence the conversions both ways.
void LComboView::PlaceViewOnAxis(int32_t axis, LControl& top) {
    LScrollView& view = *m_view;
    PositionSpec position;
    SizeSpec size;
    if (FAILED(view.GetPlacement(axis, position, size)))
        return;
    // The offset the skin gives; an earlier opening may have moved the view.
    double offset = position.absOffset;
    // Without a descriptor or layout the current offset is the start, and an earlier shift then
    // stays in it.
    const LControlDescriptor* descriptor = view.GetDescriptor().Get();
    if (const LLayoutDescriptor* skin = descriptor ? descriptor->GetLayout().Get() : nullptr)
        offset = axis == 0 ? skin->xPosition.absOffset : skin->yPosition.absOffset;
    const double extent =
        ComboViewAxisOf(PointT<double>(view.GetBounds().width, view.GetBounds().height), axis);
    const double topExtent =
        ComboViewAxisOf(PointT<double>(top.GetBounds().width, top.GetBounds().height), axis);
    const double inTop =
        ComboViewAxisOf(top.ConvertPointFrom(this, ComboViewPointOnAxis(axis, offset)), axis);
    double placed = offset;
    // The far edge is tested first. With a top width of 800, a view 200 wide and this control at x
    // 700 with offset 0, the view would end at 900; it goes to 600 in the top, which is offset
    // -100 here. A view larger than the top starts at 0. In the other case, a start at -30 adds 30
    // to the offset.
    if (inTop + extent > topExtent)
        placed = ComboViewAxisOf(
            ConvertPointFrom(&top, ComboViewPointOnAxis(axis, std::max(0.0, topExtent - extent))), axis);
    else if (inTop < 0.0)
        placed = offset - inTop;
    // Compared with the offset in force, not the skin's, so a view shifted by an earlier opening
    // is moved back once it fits again.
    if (placed == position.absOffset)
        return;
    position.absOffset = placed;
    view.SetPlacement(axis, position, size);
}

// --- LControl ------------------------------------------------------------------------------

double LComboView::SetValue(double normalised) {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LScrollView> view = m_view)
        view->SetValue(normalised);
    return LControl::SetValue(normalised);
}

HRESULT LComboView::OnValueChanged() {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LScrollView> view = m_view)
        view->SetValue(GetValue());
    const std::string text = NumberText::FormatFixed(NormalizedToValue(GetValue()), m_decimalPlaces);
    LControl::SetText(WString(text));
    return S_OK;
}

HRESULT LComboView::OnConditionsChanged(const RCPtr<LConditionsParam>& param) {
    const RCPtr<LControl> keep(this);
    LDropDownControl::OnConditionsChanged(param);
    return UpdateLook();
}

// Walks up from the pressed control; meeting the view before this control means the press fell
// inside the drop-down. The base would focus the field, and LDropDownControl::SetFocus closes an
// open drop-down.
HRESULT LComboView::OnMouseActivate(LControl* pressed) {
    if (m_view && IsDropDownOpen() && HasOrContainsFocus()) {
        for (const LControl* control = pressed; control && control != this;
             control = control->GetParent().Get()) {
            if (control == m_view.Get())
                return S_OK;
        }
    }
    return LDropDownControl::OnMouseActivate(pressed);
}

WString LComboView::GetLookIndexName(uint32_t index) {
    if (index < kLookCount)
        return WString(kComboViewLookNames[index]);
    return LDropDownControl::GetLookIndexName(index);
}

HRESULT LComboView::Initialize() {
    if (FAILED(LDropDownControl::Initialize()))
        return E_FAIL;
    MakeHandlerMap();
    BindView();
    UpdateLook();
    return S_OK;
}

// Once a view is bound, a further descriptor of that name is no longer held back and takes the
// base's route.
bool LComboView::IsWaitingDropDown(const LControlDescriptor& sub) const {
    return !m_view && sub.GetName() == WString(kViewName);
}

// Runs at initialisation and again after a late creation. A child of that name that is not a
// scroll view counts as none, because the cast gives null.
void LComboView::BindView() {
    m_view = RCPtr<LScrollView>(dynamic_cast<LScrollView*>(FindChildByName(WString(kViewName)).Get()));
    if (!m_view)
        return;
    m_view->SetVisible(false);
    RegisterHandler(&LComboView::OnViewValueChanged, m_view.Get(), L"NID_VALUE_CHANGE");
}

// True even if no scroll view came of it: MakeWaitingDropDown then drops the descriptor instead of
// trying it again at the next request.
bool LComboView::MakeDropDown(const RCPtr<LControlDescriptor>& descriptor) {
    if (m_view)
        return false;
    LControlFactory::CreateWithCurrentFactory(descriptor, this);
    BindView();
    if (const RCPtr<LScrollView> view = m_view)
        view->SetValue(GetValue());
    return true;
}

const RCPtr<LScrollView>& LComboView::GetView() {
    MakeWaitingDropDown();
    return m_view;
}

// --- Combo view ----------------------------------------------------------------------------

HRESULT LComboView::SetDecimalPlaces(int32_t places) {
    if (places < 0)
        return S_FALSE;
    m_decimalPlaces = places;
    return OnValueChanged();
}

HRESULT LComboView::UpdateLook() {
    SelectLook(ComputeFieldLook());
    return S_OK;
}

// Calls the base setter directly, since this class's SetValue would first write the value back
// into the view that just reported it.
HRESULT LComboView::OnViewValueChanged(const RCPtr<LNotificationDistributor>&, const RCPtr<LNotification>&) {
    if (const RCPtr<LScrollView> view = m_view)
        LControl::SetValue(view->GetValue());
    return S_FALSE;
}

} // namespace TQ
