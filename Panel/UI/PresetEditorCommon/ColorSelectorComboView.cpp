/*
 * Lets the keyboard open and close a drop-down colour palette, and reads the chosen colour from
 * its own value without needing the palette to exist. Both key entry points go through
 * OpenOrCloseByKey and pass on to the combo view only what it leaves unhandled. Whether the
 * palette is made early or late is decided in IsWaitingDropDown from the descriptor alone, and
 * Initialize binds it only when it is not waiting.
 */
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"

#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "TQFramework/ControlBase/Input/HotKeyMap.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/Controls/Containers/ScrollView.h"

#include <algorithm>

using namespace TQ;

namespace {

// Row numbers of kSelectorChildren, so the two must keep the same order.
enum SelectorChild : size_t { kSelectorView };

constexpr ChildBinding kSelectorChildren[] = {
    BindChild<LColorPaletteView>(LComboView::kViewName, "LColorPaletteView", BindingNeed::Required),
};
constexpr BindingTable kSelectorBindings("LColorSelectorComboView", kSelectorChildren);

} // namespace

const BindingTable& LColorSelectorComboView::GetBindingTable() {
    return kSelectorBindings;
}

LColorSelectorComboView::LColorSelectorComboView(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LColorSelectorComboView::~LColorSelectorComboView() = default;

HRESULT LColorSelectorComboView::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    MakeHandlerMap();
    // The combo view has bound its view already; this only reports one
    // that is missing or no palette (one still to be made is neither).
    if (!ViewWaits())
        kSelectorBindings.Bind<LColorPaletteView>(*this, kSelectorView);
    // Uses the palette's own constant, so that one normalised value means the same index in both
    // controls.
    SetValueRange(0.0, LColorPaletteView::kLastIndex, 0);
    return result;
}

HRESULT LColorSelectorComboView::OnValueChanged() {
    SetText(WString());
    const RectT<double>& bounds = GetBounds();
    // The area is in the control's own coordinates, hence from 0,0 with only the size taken from
    // the bounds. Without a layout the repaint is clipped.
    Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), GetLayout() ? GetLayout()->clip : true);
    return S_OK;
}

HRESULT LColorSelectorComboView::OpenOrCloseByKey(const RCPtr<LKeyParam>& key) {
    if (!key)
        return E_INVALIDARG;
    // Parsed from their names on the first call and kept for later ones.
    static const KeyCode down = KeyCode::FromString(WString(L"VKEY_DOWN"));
    static const KeyCode escape = KeyCode::FromString(WString(L"VKEY_ESCAPE"));
    const KeyCode& code = key->GetKey();
    const RCPtr<LControl> keep(this);
    // A palette that fails to open gives S_FALSE, so the key goes on as if it had not been meant
    // for this control. Down on an open palette goes on too.
    if (HotKeyMap::Matches(down, code) && !IsDropDownOpen())
        return SUCCEEDED(ShowDropDown(true)) ? S_OK : S_FALSE;
    if (HotKeyMap::Matches(escape, code) && IsDropDownOpen()) {
        // The focus comes back here from a palette that held it, which
        // closes the palette; one that never held it is closed directly.
        SetFocus(true);
        // Asked again because the focus change may already have closed it.
        if (IsDropDownOpen())
            ShowDropDown(false);
        return S_OK;
    }
    return S_FALSE;
}

HRESULT LColorSelectorComboView::OnKeyDown(const RCPtr<LKeyParam>& key) {
    const HRESULT handled = OpenOrCloseByKey(key);
    // Only S_FALSE goes on to the combo view; the E_INVALIDARG for a null key is returned as it
    // is.
    return handled == S_FALSE ? WithHandlerMap::OnKeyDown(key) : handled;
}

HRESULT LColorSelectorComboView::HandleHotKey(const RCPtr<LKeyParam>& key) {
    const HRESULT handled = OpenOrCloseByKey(key);
    return handled == S_FALSE ? WithHandlerMap::HandleHotKey(key) : handled;
}

bool LColorSelectorComboView::IsWaitingDropDown(const LControlDescriptor& sub) const {
    if (!WithHandlerMap::IsWaitingDropDown(sub))
        return false;
    // Looks the names up in the descriptor, so no palette has to be made to learn that a button is
    // missing. One missing name is enough to stop the wait.
    for (const LColorPaletteView::Entry& entry : LColorPaletteView::GetColorTable()) {
        if (!sub.FindSubControl(WString(entry.buttonName)))
            return false;
    }
    return true;
}

RCPtr<LColorPaletteView> LColorSelectorComboView::GetPalette() {
    return RCPtr<LColorPaletteView>(dynamic_cast<LColorPaletteView*>(GetView().Get()));
}

Color LColorSelectorComboView::GetCurrentColor() const {
    // The palette's own reading of the same value (both range 0..32).
    const double index = TruncateToWhole(NormalizedToValue(GetValue()));
    // The clamp keeps the index within the table: 32 gives "color33", and anything above gives the
    // same.
    return LColorPaletteView::GetColorTable()[static_cast<size_t>(std::clamp(index, 0.0, LColorPaletteView::kLastIndex))]
        .color;
}
