#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

namespace TQ {

namespace {

constexpr const wchar_t* kCheckBoxHoverNotice = L"NID_HOVER_CONDITION_CHANGE";

enum CheckedRowChild : size_t { kCheckedRowBox };
constexpr ChildBinding kCheckedRowChildren[] = {
    BindChild<LButton>(LCheckedListBoxItem::kCheckBoxName, "TQ::LButton", BindingNeed::Optional),
};
constexpr BindingTable kCheckedRowBindings("LCheckedListBoxItem", kCheckedRowChildren);

bool IsEmptyRecord(const LListBox::ItemRecord& record) {
    return !record.data && record.selection == 0.0 && record.alternate == 0 && record.separator == 0 &&
           record.hidden == 0;
}

} // namespace

LCheckedListBoxItem::LCheckedListBoxItem(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LCheckedListBoxItem::~LCheckedListBoxItem() = default;

// --- List box item -------------------------------------------------------------------------

HRESULT LCheckedListBoxItem::SetItem(const LListBox::ItemRecord& record, bool layOut) {
    if (IsEmptyRecord(record)) {
        if (const RCPtr<LButton> box = GetCheckBox()) {
            box->UpdateAllLookParts(RCPtr<LBitmap>(), ResizeType::Fit, true);
            // Nothing shows this row's box: no item hears of the value.
            box->SetValue(0.0);
            box->SetVisible(false);
        }
    }
    return LListBoxItem::SetItem(record, layOut);
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LCheckedListBoxItem::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    MakeHandlerMap();
    if (const RCPtr<LButton> box = GetCheckBox()) {
        RegisterHandler(&LCheckedListBoxItem::OnCheckBoxHoverChange, box.Get(), kCheckBoxHoverNotice);
        box->SetNotFocusable(true);
        box->SetUsesParentToolTip(true);
    }
    return result;
}

// --- Checked row ---------------------------------------------------------------------------

const BindingTable& LCheckedListBoxItem::GetBindingTable() {
    return kCheckedRowBindings;
}

RCPtr<LButton> LCheckedListBoxItem::GetCheckBox() const {
    return kCheckedRowBindings.Bind<LButton>(*this, kCheckedRowBox);
}

bool LCheckedListBoxItem::SelectRowLook(uint32_t look) {
    HRESULT result = SetLookWeight(look, 1.0f, true);
    if (SUCCEEDED(result) && IsCreated() && m_checkBoxFollowsLook) {
        if (const RCPtr<LButton> box = GetCheckBox())
            result = box->SelectLook(look);
    }
    return SUCCEEDED(result);
}

HRESULT LCheckedListBoxItem::SelectCheckBoxLook(uint32_t look) {
    if (!IsCreated())
        return S_FALSE;
    const RCPtr<LButton> box = GetCheckBox();
    return box ? box->SelectLook(look) : S_FALSE;
}

HRESULT LCheckedListBoxItem::OnCheckBoxHoverChange(const RCPtr<LNotificationDistributor>&,
                                                   const RCPtr<LNotification>& notification) {
    const auto* conditions =
        notification ? dynamic_cast<const LConditionsParam*>(notification->GetParam().Get()) : nullptr;
    if (conditions == nullptr)
        return S_OK;
    SetForcedHover(conditions->TurnedOn(kConditionMouseOver));
    return S_OK;
}

} // namespace TQ
