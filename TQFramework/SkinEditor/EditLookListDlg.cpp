/*
 * Shows a look list as table rows and reads the rows back into a look list. Between the two the
 * table is the only working copy: each row's label carries the entry it came from as its tag, and
 * the look column carries the name now chosen. An add or remove click reads all rows into a list,
 * changes that list and builds the table anew from it. Initialize has to bind the table first;
 * until then SetLookList only stores the control and GetLookList gives an empty list.
 */
#include "TQFramework/SkinEditor/EditLookListDlg.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Application/StringItems.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Lists/MultiColumnListBox.h"
#include "TQFramework/Notification/SentBy.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"

namespace TQ {

namespace {

// Kept in the order of the Child enum, whose values Initialize passes to Bind to pick an entry.
constexpr ChildBinding kLookListChildren[] = {
    BindChild<LButton>(L"buttonAddLook", "TQ::LButton", BindingNeed::Required),
    BindChild<LButton>(L"buttonRemoveLook", "TQ::LButton", BindingNeed::Required),
    BindChild<LMultiColumnListBox>(L"multiColumnListBoxLooksLookNames", "TQ::LMultiColumnListBox",
                                   BindingNeed::Required),
};
// The title its opener gives it: the control's class and the control's name.
constexpr TextBinding kLookListTexts[] = {{L"LABEL", TextTable::Control, L"", "%s%s"}};
constexpr BindingTable kLookListBindings("TQ::LEditLookListDlg", kLookListChildren, kLookListTexts);

using TextObject = LWrapperStringable<WString>;

// The look entry a row was made from: the tag of its label (null for a row
// made without a look).
LLookDescriptor* EntryOfRow(const LMultiColumnListBox& table, uint32_t row) {
    const RCPtr<LTaggableObject>& label = table.GetItem(LEditLookListDlg::kLabelColumn, row).data;
    return label ? dynamic_cast<LLookDescriptor*>(label->GetTag().Get()) : nullptr;
}

// An empty string stands for both a null look and an entry without a base.
WString BaseNameOf(const LLookDescriptor* look) {
    return look && look->GetBase() ? look->GetBase()->GetName() : WString();
}

} // namespace

const BindingTable& LEditLookListDlg::GetBindingTable() {
    return kLookListBindings;
}

LEditLookListDlg::LEditLookListDlg(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {
    // Escape cancels, as the Cancel button does, wherever the focus is; a
    // row's open look list takes the key first.
    SetClosesOnEscape(true);
}

LEditLookListDlg::~LEditLookListDlg() = default;

HRESULT LEditLookListDlg::Initialize() {
    const HRESULT result = WithHandlerMap::Initialize();
    if (FAILED(result))
        return result;
    // Comes before the binding and the RegisterHandler calls, so a failure here leaves no child
    // bound and no click routed.
    if (FAILED(MakeHandlerMap()))
        return E_FAIL;
    m_addButton = kLookListBindings.Bind<LButton>(*this, kAddButton);
    m_removeButton = kLookListBindings.Bind<LButton>(*this, kRemoveButton);
    m_table = kLookListBindings.Bind<LMultiColumnListBox>(*this, kLookTable);
    for (const RCPtr<LButton>& button : {m_addButton, m_removeButton}) {
        if (button)
            RegisterHandler(&LEditLookListDlg::OnButtonClicked, button.Get(), L"NID_LEFT_CLICK");
    }
    return result;
}

WString LEditLookListDlg::MakeRowLabel(LControl* control, uint32_t index) {
    if (control != nullptr)
        return control->GetLookIndexName(index);
    // Padded to two digits: index 3 gives "Look Index 03:".
    return WString(L"Look Index ") + WString::FromUInt(index, 2) + WString(L":");
}

HRESULT LEditLookListDlg::SetLookList(const RCPtr<LookList>& looks, const RCPtr<LControl>& control) {
    AssertUIThread();
    m_control = control;
    if (!m_table)
        return S_OK;
    m_table->RemoveAllItems();
    StringArray names;
    LLookDescriptorBase::GetAllNames(names, false);
    StringArray choices;
    // Has to stay the first choice, because row 0 takes it out again by position.
    choices.Add(WString(kNoLookName));
    for (const WString& name : names)
        choices.Add(name);
    const uint32_t count = looks ? looks->GetCount() : 0;
    m_table->SetRowCount(count);
    // Counts down without the unsigned index wrapping: a count of 3 visits 2, 1, 0, and a count of
    // 0 visits nothing.
    for (uint32_t i = count; i-- > 0;) {
        const RCPtr<LLookDescriptor>& look = *looks->GetAt(i);
        const RCPtr<TextObject> label = TextObject::Create(MakeRowLabel(m_control.Get(), i));
        // EntryOfRow reads this tag back; an empty slot leaves it null.
        label->SetTag(RCPtr<LRefCountedObject>(look.Get()));
        WString name = look ? BaseNameOf(look.Get()) : WString(kNoLookName);
        // Made anew for each row, since row 0 shortens its array and each array carries its own
        // row's name as tag.
        const RCPtr<LRCPtrArray<LTaggableObject>> rowChoices = MakeStringItemArray(choices);
        if (i == 0) {
            // The first look is never left out.
            rowChoices->RemoveRange(0, 1);
            // With names "A" and "B", an empty first slot is given "A". Its label has no entry, so
            // GetLookList makes a new look from "A".
            if (!look && names.GetCount() > 0)
                name = *names.GetAt(0);
        }
        rowChoices->SetTag(RCPtr<LRefCountedObject>(TextObject::Create(name).Get()));
        const auto cells = LRCPtrArray<LTaggableObject>::Create(2);
        *cells->GetAt(kLabelColumn) = RCPtr<LTaggableObject>(label.Get());
        *cells->GetAt(kLookColumn) = RCPtr<LTaggableObject>(rowChoices.Get());
        m_table->SetRowData(i, cells);
    }
    if (count > 0)
        m_table->SetSelection(0, -1, true);
    // The same limit of two rows that OnButtonClicked checks before it removes.
    if (m_removeButton)
        m_removeButton->SetEnabled(count >= 2);
    return S_OK;
}

HRESULT LEditLookListDlg::GetLookList(RCPtr<LookList>& list) const {
    AssertUIThread();
    if (!list)
        list = LookList::Create(0, 0);
    // The list given to SetLookList may be passed in here: the row tags hold their own references,
    // so the entries outlive the emptying.
    list->RemoveAll();
    const uint32_t rows = m_table ? m_table->GetRowCount() : 0;
    for (uint32_t row = 0; row < rows; ++row) {
        const WString name = m_table->GetCellText(kLookColumn, row);
        LLookDescriptor* entry = EntryOfRow(*m_table, row);
        RCPtr<LLookDescriptor> look;
        // A row made from "A" that was switched to "B" and back to "A" matches again and gives its
        // original entry, as the choice does not touch the label's tag.
        if (entry != nullptr && BaseNameOf(entry) == name)
            look = RCPtr<LLookDescriptor>(entry);
        else if (name != WString(kNoLookName))
            look = LLookDescriptor::Create(LLookDescriptorBase::Find(name, true));
        // Empty slots are added as null too, so that row n stays look index n.
        list->InsertAt(list->GetCount(), look);
    }
    return S_OK;
}

HRESULT LEditLookListDlg::OnButtonClicked(const RCPtr<LNotificationDistributor>& sender,
                                          const RCPtr<LNotification>&) {
    const bool add = IsSentBy(sender, m_addButton.Get());
    const bool remove = IsSentBy(sender, m_removeButton.Get());
    if ((!add && !remove) || !m_table)
        return 1;
    const int32_t row = m_table->GetSelectedRow();
    // A list keeps at least one look.
    if (row < 0 || (remove && m_table->GetRowCount() < 2))
        return 1;
    // Keeps the dialog alive to the end of the handler, even if a call below drops the last other
    // reference.
    const RCPtr<LControl> keep(this);
    RCPtr<LookList> looks;
    // Read before the rebuild, which would otherwise lose the choices made in the rows so far.
    GetLookList(looks);
    if (add) {
        const RCPtr<LLookDescriptor> chosen = *looks->GetAt(static_cast<uint32_t>(row));
        // The copy goes in front of its source: with row 1 chosen in A, B, C the list becomes A,
        // copy of B, B, C. An empty slot is doubled as another empty slot.
        looks->InsertAt(static_cast<uint32_t>(row), chosen ? chosen->Clone(false) : RCPtr<LLookDescriptor>());
    } else {
        looks->RemoveRange(static_cast<uint32_t>(row), 1);
    }
    SetLookList(looks, m_control);
    // Has to follow SetLookList, which selects row 0; after an add, the old index is that of the
    // copy.
    m_table->SetSelection(row, -1, true);
    return 1;
}

} // namespace TQ
