// The simplest drop-down ("Framework.ComboView"): a field that opens any
// scroll view or panel, its child "view", where the view's descriptor places
// it, pushed back inside the top-level control only where it would stick
// out, and that mirrors one value between itself and the view, showing it as
// a number. The view is made when the drop-down first opens or someone asks
// for it (GetView, GetOrCreateChild): until then the combo view keeps the
// value alone, and the view takes it when made. The application's colour
// selector is built on it. Without a view it keeps its own value and text
// and opens nothing. Owned by its parent; user-interface thread only.
#pragma once

#include "TQFramework/Controls/Lists/DropDownControl.h"
#include "TQFramework/Controls/WithHandlerMap.h"

#include <cstdint>

namespace TQ {

class LScrollView;

class LComboView : public WithHandlerMap<LComboView, LDropDownControl> {
public:
    // The field looks of the drop-down base.
    static constexpr uint32_t kLookCount = kFieldLookCount;
    static constexpr const wchar_t* kViewName = L"view";
    static constexpr const wchar_t* kDropDownOpeningNotification = L"NID_DROPDOWN_OPENING";

    LComboView(const RCPtr<LControl>& parent, const WString& name);
    ~LComboView() override;

    // --- Drop-down ---------------------------------------------------------------------
    // The view shows with an area.
    bool IsDropDownOpen() override;
    // Opening sends "NID_DROPDOWN_OPENING", places the view (its descriptor's
    // offsets, moved back inside the top-level control where it would stick
    // out past the right or bottom edge, or start left of or above it),
    // shows it and gives it the focus when it can hold it; the view is made
    // first when it waits. E_FAIL without a view.
    HRESULT ShowDropDown(bool open) override;

    // --- LControl ------------------------------------------------------------------
    // The view takes the value first, then the combo view.
    double SetValue(double normalised) override;
    // The view follows, and the text shows the value in range units with the
    // decimal places ("%0.Nf", C locale).
    HRESULT OnValueChanged() override;
    // The toggle of the drop-down base, then the look.
    HRESULT OnConditionsChanged(const RCPtr<LConditionsParam>& param) override;
    // A press on an unfocusable part of the open view is a choice in it: the
    // focus stays where it is and the drop-down open (taking the focus here
    // would close it before the choice is made). Otherwise the control's.
    HRESULT OnMouseActivate(LControl* pressed) override;
    // "COMBO_VIEW_CLOSED" ... "COMBO_VIEW_OPEN_HOVER_FOCUSED", and
    // "BUTTON_OFF_DISABLED" for the disabled look.
    WString GetLookIndexName(uint32_t index) override;
    // Binds the view, hides it and follows its value changes; the look of
    // the state. E_FAIL only when the base fails; a missing view switches the
    // drop-down off.
    HRESULT Initialize() override;

    // --- Combo view ----------------------------------------------------------------
    // The view, made now when it waits; null without one.
    const RCPtr<LScrollView>& GetView();
    // Whether the view is still to be made.
    bool ViewWaits() const { return !m_view && DropDownWaits(); }
    // A negative count is ignored (S_FALSE); the text follows.
    HRESULT SetDecimalPlaces(int32_t places);
    int32_t GetDecimalPlaces() const { return m_decimalPlaces; }
    // Selects the field look of the state.
    HRESULT UpdateLook();

protected:
    // The view waits until it is first needed.
    bool IsWaitingDropDown(const LControlDescriptor& sub) const override;
    // Makes the view and binds it; it takes the value.
    bool MakeDropDown(const RCPtr<LControlDescriptor>& descriptor) override;

private:
    // The view's value becomes the combo view's. 1.
    HRESULT OnViewValueChanged(const RCPtr<LNotificationDistributor>& sender,
                               const RCPtr<LNotification>& notification);
    // Axis 0 (x) or 1 (y) of the view's placement for opening inside top.
    void PlaceViewOnAxis(int32_t axis, LControl& top);
    // Takes the child "view" as the view: hidden, its value changes followed.
    void BindView();

    RCPtr<LScrollView> m_view;
    int32_t m_decimalPlaces = 0;
};

} // namespace TQ
