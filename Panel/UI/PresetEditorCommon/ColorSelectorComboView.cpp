#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"

#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/Controls/Containers/ScrollView.h"

using namespace TQ;

namespace {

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
    // that is missing or no palette.
    kSelectorBindings.Bind<LColorPaletteView>(*this, kSelectorView);
    SetValueRange(0.0, LColorPaletteView::kLastIndex, 0);
    return result;
}

HRESULT LColorSelectorComboView::OnValueChanged() {
    SetText(WString());
    const RectT<double>& bounds = GetBounds();
    Invalidate(RectT<double>(0.0, 0.0, bounds.width, bounds.height), GetLayout() ? GetLayout()->clip : true);
    return S_OK;
}

RCPtr<LColorPaletteView> LColorSelectorComboView::GetPalette() const {
    return RCPtr<LColorPaletteView>(dynamic_cast<LColorPaletteView*>(GetView().Get()));
}
