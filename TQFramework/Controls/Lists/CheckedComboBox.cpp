/*
 * A combo box whose list items can be checked, with an optional box in the field that mirrors the
 * chosen item's check and icon. Initialize binds the list, sets up the box and listens for check
 * changes; OnCreated shows the first icon. After that SetSelectedIndex carries the chosen item to
 * the box, while OnListCheckChange refreshes the look and passes the list's notification on. The
 * list pointer is held from Initialize to ReleaseReferences, and the box is looked up at each use.
 */
#include "TQFramework/Controls/Lists/CheckedComboBox.h"

#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"

namespace TQ {

namespace {

// These values index kCheckedComboChildren, so both must keep the same order.
enum CheckedComboChild : size_t { kCheckedComboList, kCheckedComboBox };
constexpr ChildBinding kCheckedComboChildren[] = {
    BindChild<LCheckedListBox>(LComboBox::kListBoxName, "TQ::LCheckedListBox", BindingNeed::Required),
    BindChild<LButton>(LCheckedComboBox::kCheckBoxName, "TQ::LButton", BindingNeed::Optional),
};
constexpr BindingTable kCheckedComboBindings("LCheckedComboBox", kCheckedComboChildren);

} // namespace

LCheckedComboBox::LCheckedComboBox(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LCheckedComboBox::~LCheckedComboBox() = default;

const BindingTable& LCheckedComboBox::GetBindingTable() {
    return kCheckedComboBindings;
}

RCPtr<LButton> LCheckedComboBox::GetCheckBox() const {
    return kCheckedComboBindings.Bind<LButton>(*this, kCheckedComboBox);
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LCheckedComboBox::Initialize() {
    m_checkedList = kCheckedComboBindings.Bind<LCheckedListBox>(*this, kCheckedComboList);
    // The base is initialized even when no list was found; either failure gives E_FAIL.
    if (FAILED(WithHandlerMap::Initialize()) || !m_checkedList)
        return E_FAIL;
    // Holds a reference to this control until the method ends, so that it outlives the calls below
    // even if one of them drops the last other reference.
    const RCPtr<LControl> keep(this);
    const RCPtr<LButton> box = GetCheckBox();
    if (box)
        box->SetUsesParentToolTip(true);
    m_checkedList->SetDropDownMode(true);
    if (m_checkedList->GetLookIconCount() > 0) {
        // The icons show on the box, which takes no clicks.
        m_iconMode = true;
        if (box)
            box->SetDisplayOnly(m_iconMode);
    }
    MakeHandlerMap();
    RegisterHandler(&LCheckedComboBox::OnListCheckChange, m_checkedList.Get(), kCheckChangeNotification);
    return S_OK;
}

HRESULT LCheckedComboBox::OnCreated() {
    const RCPtr<LControl> keep(this);
    const int32_t chosen = GetSelectedIndex();
    ShowIconOnCheckBox(m_checkedList && chosen >= 0
                           ? m_checkedList->GetItemIcon(static_cast<uint32_t>(chosen))
                           : RCPtr<LBitmap>());
    return WithHandlerMap::OnCreated();
}

HRESULT LCheckedComboBox::ReleaseReferences() {
    const HRESULT result = WithHandlerMap::ReleaseReferences();
    m_checkedList = nullptr;
    return result;
}

// --- Combo box -----------------------------------------------------------------------------

HRESULT LCheckedComboBox::SetItemCount(uint32_t count) {
    const RCPtr<LControl> keep(this);
    const HRESULT result = WithHandlerMap::SetItemCount(count);
    UpdateLooks();
    return result;
}

int32_t LCheckedComboBox::SetSelectedIndex(int32_t index) {
    const RCPtr<LControl> keep(this);
    if (const RCPtr<LButton> box = GetCheckBox()) {
        RCPtr<LBitmap> icon;
        // With 3 items, indexes 0 to 2 pass. For -1 or 3 the icon stays null, and the base still
        // gets the index unchanged.
        if (m_checkedList && index >= 0 && static_cast<uint32_t>(index) < m_checkedList->GetItemCount()) {
            const auto item = static_cast<uint32_t>(index);
            box->SetValue(m_checkedList->IsItemChecked(item) ? 1.0 : 0.0);
            icon = m_checkedList->GetItemIcon(item);
        }
        ShowIconOnCheckBox(icon);
    }
    return WithHandlerMap::SetSelectedIndex(index);
}

HRESULT LCheckedComboBox::UpdateLooks() {
    uint32_t look = ComputeFieldLook();
    // The looks for a combo with checked items lie kCheckedLooks above the plain ones: field look
    // 2 becomes 2 + kCheckedLooks, whether one item is checked or five.
    if (m_checkedList && m_checkedList->GetCheckedCount() > 0)
        look += kCheckedLooks;
    SelectLook(look);
    return S_OK;
}

// --- Checked combo -------------------------------------------------------------------------

HRESULT LCheckedComboBox::GetCheckBoxSize(int32_t& width, int32_t& height) {
    if (!m_checkedList)
        return E_FAIL;
    return m_checkedList->GetCheckBoxSize(width, height);
}

void LCheckedComboBox::ShowIconOnCheckBox(const RCPtr<LBitmap>& icon) {
    if (const RCPtr<LButton> box = GetCheckBox())
        LCheckedListBox::ShowIcon(*box, icon, ResizeType::Stretch);
}

HRESULT LCheckedComboBox::OnListCheckChange(const RCPtr<LNotificationDistributor>&,
                                            const RCPtr<LNotification>& notification) {
    const RCPtr<LControl> keep(this);
    // Only the first check and the last uncheck change the set of looks.
    const int32_t checked = m_checkedList ? m_checkedList->GetCheckedCount() : 0;
    // The count is read after the change: 0 to 1 gives 1, and 1 to 0 gives 0. Going from 2 to 1
    // passes too and merely selects the same look again.
    if (checked == 0 || checked == 1)
        UpdateLooks();
    SendNotification(kCheckChangeNotification,
                     notification ? notification->GetParam() : RCPtr<LRefCountedObject>());
    return S_FALSE;
}

} // namespace TQ
