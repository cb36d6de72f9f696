#include "TQFramework/Controls/Lists/CheckedListBox.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/Look.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"
#include "TQFramework/Controls/Lists/IndexedDataParam.h"
#include "TQFramework/System/DebugOutput.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "TQFramework/Utilities/Graphics/Rounding.h"

#include <algorithm>

namespace TQ {

namespace {

constexpr const wchar_t* kBoxValueChange = L"NID_VALUE_CHANGE";
constexpr const wchar_t* kBoxLeftClick = L"NID_LEFT_CLICK";
constexpr int32_t kPresetCheckBoxSize = 16;

} // namespace

LCheckedListBox::LCheckedListBox(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LCheckedListBox::~LCheckedListBox() = default;

const RCPtr<LCheckedListBox::CheckedHandlerMap>& LCheckedListBox::CheckedHandlers() {
    MakeHandlerMap();
    return GetClassHandlerMap();
}

// --- LControl ------------------------------------------------------------------------------

HRESULT LCheckedListBox::Initialize() {
    const HRESULT result = LListBox::Initialize();
    CheckedHandlers();
    if (FAILED(result))
        return result;
    const RCPtr<LControl> keep(this);
    if (TakesIconsFromLook() && GetLookCount() > kIconLook && GetLook(static_cast<int32_t>(kIconLook))) {
        TakeLookIcons();
        SetCheckBoxesDisplayOnly(true);
        // The rows made so far showed the items' own icons.
        RefreshItemsFrom(GetTopItem());
    }
    return result;
}

void LCheckedListBox::TakeLookIcons() {
    m_lookIcons.clear();
    const LLook* look = GetLook(static_cast<int32_t>(kIconLook)).Get();
    const LLookDescriptor* descriptor = look ? look->GetDescriptor().Get() : nullptr;
    const RCPtr<LNonClientList> parts = descriptor ? descriptor->GetEffectiveNonClientList() : nullptr;
    if (!parts)
        return;
    const ConstRCPtrArray<LDockedPart>& docked = parts->GetParts();
    for (uint32_t i = 0; i < docked.GetCount(); ++i) {
        const LDockedPart* part = docked.GetAt(i)->Get();
        const RCPtr<LVisualPart> visual =
            part ? LVisualPartDescriptor::GetVisualPart(part->GetPart()) : RCPtr<LVisualPart>();
        if (visual && visual->GetBitmap())
            m_lookIcons.push_back(visual->GetBitmap());
    }
}

HRESULT LCheckedListBox::OnChildRemoved(LControl* child, int32_t index) {
    if (auto* row = dynamic_cast<LCheckedListBoxItem*>(child); row != nullptr) {
        if (const RCPtr<LButton> box = row->GetCheckBox())
            UnwireCheckBox(*box);
    }
    return LListBox::OnChildRemoved(child, index);
}

HRESULT LCheckedListBox::ReleaseReferences() {
    const HRESULT result = LListBox::ReleaseReferences();
    m_lookIcons.clear();
    m_itemStates.clear();
    return result;
}

// --- Records -------------------------------------------------------------------------------

uint32_t LCheckedListBox::GetItemCount() const {
    return static_cast<uint32_t>(m_itemStates.size());
}

LListBox::ItemRecord* LCheckedListBox::GetItemAt(int32_t index) {
    return &m_itemStates[static_cast<size_t>(index)];
}

LCheckedListBox::ItemState* LCheckedListBox::GetItemState(int32_t index) {
    return &m_itemStates[static_cast<size_t>(index)];
}

HRESULT LCheckedListBox::InsertItemRecord(int32_t index) {
    m_itemStates.insert(m_itemStates.begin() + index, ItemState());
    return S_OK;
}

void LCheckedListBox::ReserveItemRecords(uint32_t count) {
    m_itemStates.reserve(count);
}

HRESULT LCheckedListBox::EraseItemRecord(int32_t index) {
    const auto at = m_itemStates.begin() + index;
    if (at->checked)
        --m_checkedCount;
    m_itemStates.erase(at);
    return S_OK;
}

HRESULT LCheckedListBox::SwapItems(int32_t a, int32_t b) {
    std::swap(m_itemStates[static_cast<size_t>(a)], m_itemStates[static_cast<size_t>(b)]);
    return S_OK;
}

HRESULT LCheckedListBox::SetItemCount(uint32_t count) {
    const HRESULT result = LListBox::SetItemCount(count);
    RecountCheckedItems();
    return result;
}

HRESULT LCheckedListBox::RecountCheckedItems() {
    // Through GetItemState: a derived list keeps records of its own.
    int32_t checked = 0;
    for (uint32_t i = 0; i < GetItemCount(); ++i)
        checked += GetItemState(static_cast<int32_t>(i))->checked ? 1 : 0;
    m_checkedCount = checked;
    return S_OK;
}

bool LCheckedListBox::TakesIconsFromLook() const {
    return true;
}

// --- The rows ------------------------------------------------------------------------------

HRESULT LCheckedListBox::CreateItemControl() {
    const uint32_t before = GetPoolSize();
    const HRESULT result = LListBox::CreateItemControl();
    if (FAILED(result) || GetPoolSize() == before)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(GetPoolSize() - 1);
    if (!row)
        return result;
    row->SetCheckBoxFollowsLook(m_checkBoxFollowsLook);
    const RCPtr<LButton> box = row->GetCheckBox();
    if (!box) {
        // The checks and the count are kept all the same; the rows show none.
        if (!m_reportedNoCheckBox) {
            m_reportedNoCheckBox = true;
            const LControlDescriptor* templateDescriptor = GetTemplateDescriptor().Get();
            DebugLog(
                L"Checked list \"" + GetName().ToStdWString() + L"\": the row template \"" +
                (templateDescriptor ? templateDescriptor->GetSkinName().ToStdWString() : std::wstring()) +
                L"\" has no \"checkBox\" button; the rows show no check boxes");
        }
        return result;
    }
    box->SetDisplayOnly(m_checkBoxesDisplayOnly);
    box->SetAutoValueSet(m_autoCheck);
    WireCheckBox(*box, m_autoCheck);
    return result;
}

void LCheckedListBox::WireCheckBox(LButton& box, bool autoCheck) {
    CheckedHandlerMap& handlers = *CheckedHandlers();
    if (autoCheck)
        handlers.Register(&LCheckedListBox::OnCheckBoxValueChange, &box, kBoxValueChange);
    else
        handlers.Register(&LCheckedListBox::OnCheckBoxClicked, &box, kBoxLeftClick);
}

void LCheckedListBox::UnwireCheckBox(LButton& box) {
    UnregisterRoutedHandlers(&box, {kBoxValueChange, kBoxLeftClick});
}

void LCheckedListBox::SetBoxValueQuietly(LButton& box, double value) {
    if (box.GetValue() == value)
        return;
    if (m_autoCheck && HasRoute(&box, kBoxValueChange)) {
        const CAutoNotificationDisabler<LCheckedListBox> quiet(GetClassHandlerMap(), &box, kBoxValueChange);
        box.SetValue(value);
        return;
    }
    box.SetValue(value);
}

void LCheckedListBox::ShowIcon(LButton& box, const RCPtr<LBitmap>& icon, ResizeType resize) {
    // Every look at once: the icon's part is looked up once for all of them.
    box.UpdateAllLookParts(icon, resize, true);
}

HRESULT LCheckedListBox::RefreshItemControl(uint32_t index, int32_t& poolPosition) {
    const HRESULT result = LListBox::RefreshItemControl(index, poolPosition);
    if (FAILED(result) || poolPosition < 0)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(static_cast<uint32_t>(poolPosition));
    const RCPtr<LButton> box = row ? row->GetCheckBox() : RCPtr<LButton>();
    if (!box)
        return result;
    const bool shown = index < GetItemCount();
    SetBoxValueQuietly(*box, shown && GetItemState(static_cast<int32_t>(index))->checked ? 1.0 : 0.0);
    ShowIcon(*box, shown ? GetItemIcon(index) : RCPtr<LBitmap>(), ResizeType::Fit);
    box->SetVisible(shown);
    return result;
}

// --- Checks and icons ----------------------------------------------------------------------

void LCheckedListBox::SetItemChecked(uint32_t index, bool checked) {
    AssertUIThread();
    if (index >= GetItemCount())
        return;
    ItemState& state = *GetItemState(static_cast<int32_t>(index));
    if (state.checked == checked)
        return;
    state.checked = checked;
    m_checkedCount += checked ? 1 : -1;
    int32_t position = -1;
    RefreshItemControl(index, position);
}

bool LCheckedListBox::IsItemChecked(uint32_t index) {
    return index < GetItemCount() && GetItemState(static_cast<int32_t>(index))->checked;
}

HRESULT LCheckedListBox::SetItemIcon(uint32_t index, const RCPtr<LBitmap>& icon) {
    AssertUIThread();
    if (index >= GetItemCount())
        return E_FAIL;
    GetItemState(static_cast<int32_t>(index))->icon = icon;
    int32_t position = -1;
    RefreshItemControl(index, position);
    return S_OK;
}

RCPtr<LBitmap> LCheckedListBox::GetItemIcon(uint32_t index) {
    if (index >= GetItemCount())
        return RCPtr<LBitmap>();
    if (!m_lookIcons.empty())
        return m_lookIcons[index % m_lookIcons.size()];
    return GetItemState(static_cast<int32_t>(index))->icon;
}

HRESULT LCheckedListBox::SetCheckBoxesDisplayOnly(bool displayOnly) {
    m_checkBoxesDisplayOnly = displayOnly;
    for (uint32_t position = GetPoolSize(); position-- > 0;) {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(position);
        if (const RCPtr<LButton> box = row ? row->GetCheckBox() : RCPtr<LButton>())
            box->SetDisplayOnly(displayOnly);
    }
    return S_OK;
}

HRESULT LCheckedListBox::SetAutoCheck(bool autoCheck) {
    AssertUIThread();
    if (m_autoCheck == autoCheck)
        return S_FALSE;
    m_autoCheck = autoCheck;
    for (uint32_t position = GetPoolSize(); position-- > 0;) {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(position);
        const RCPtr<LButton> box = row ? row->GetCheckBox() : RCPtr<LButton>();
        if (!box)
            continue;
        box->SetAutoValueSet(autoCheck);
        UnwireCheckBox(*box);
        WireCheckBox(*box, autoCheck);
    }
    return S_OK;
}

HRESULT LCheckedListBox::GetCheckBoxSize(int32_t& width, int32_t& height) {
    width = kPresetCheckBoxSize;
    height = kPresetCheckBoxSize;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(0);
    const RCPtr<LButton> box = row ? row->GetCheckBox() : RCPtr<LButton>();
    if (!box)
        return E_FAIL;
    width = ClampToInt32(RoundHalfAwayFromZero(box->GetBounds().width));
    height = ClampToInt32(RoundHalfAwayFromZero(box->GetBounds().height));
    return S_OK;
}

RCPtr<LCheckedListBoxItem> LCheckedListBox::GetCheckedItemControl(uint32_t poolPosition) const {
    return RCPtr<LCheckedListBoxItem>(dynamic_cast<LCheckedListBoxItem*>(GetItemControl(poolPosition).Get()));
}

// --- The check boxes' input ----------------------------------------------------------------

int32_t LCheckedListBox::ItemOfCheckBox(const RCPtr<LNotificationDistributor>& sender) {
    const auto* box = dynamic_cast<const LControl*>(sender.Get());
    const LControl* row = box ? box->GetParent().Get() : nullptr;
    return row ? GetItemIndexOfControl(row) : -1;
}

void LCheckedListBox::OnCheckBoxInput(const RCPtr<LNotificationDistributor>& sender, bool count,
                                      const wchar_t* notice) {
    const int32_t index = ItemOfCheckBox(sender);
    if (index < 0)
        return;
    const RCPtr<LControl> keep(this);
    const double value = dynamic_cast<const LControl&>(*sender).GetValue();
    const RCPtr<LIndexedDataWithValueParam> param =
        LIndexedDataWithValueParam::Create(RCPtr<LRefCountedObject>(), index, value);
    if (count) {
        ItemState& state = *GetItemState(index);
        const bool checked = value >= 0.5;
        if (state.checked != checked) {
            state.checked = checked;
            m_checkedCount += checked ? 1 : -1;
        }
    }
    SetSelection(index, index, !IsMultipleSelection());
    SendNotification(notice, RCPtr<LRefCountedObject>(param.Get()));
}

HRESULT LCheckedListBox::OnCheckBoxValueChange(const RCPtr<LNotificationDistributor>& sender,
                                               const RCPtr<LNotification>&) {
    OnCheckBoxInput(sender, true, kCheckChangeNotification);
    return S_FALSE;
}

HRESULT LCheckedListBox::OnCheckBoxClicked(const RCPtr<LNotificationDistributor>& sender,
                                           const RCPtr<LNotification>&) {
    OnCheckBoxInput(sender, false, kCheckBoxClickedNotification);
    return S_FALSE;
}

} // namespace TQ
