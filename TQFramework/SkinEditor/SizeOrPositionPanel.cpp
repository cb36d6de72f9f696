/*
 * Shows one position, size or minimum/maximum size in a reference combo box and number fields, and
 * reads the edited value back. BindAndSetUp finds out from the children present whether the panel
 * edits positions or sizes and records it in m_mode, which the setters and getters check before
 * they touch a control. A setter fills the controls with m_updating set, so that its own changes
 * are not reported; other changes go out as the panel's NID_VALUE_CHANGE. The combo box carries
 * the reference kind as an item index, so the order of the entries has to match the enumerations.
 */
#include "TQFramework/SkinEditor/SizeOrPositionPanel.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/FlagScope.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/NumberFieldValue.h"
#include "TQFramework/System/DebugOutput.h"

#include <algorithm>
#include <exception>
#include <string>

namespace TQ {

namespace {

// Both tables give this name with their two offset fields and with no other child.
constexpr const wchar_t* kOffsetsPanel = L"relativeAbsolutePanel";

// The combo box has to stay first: BindAndSetUp looks for the child named in row 0 to recognise a
// position panel, and the size table has no child of that name.
constexpr ChildBinding kPositionChildren[] = {
    BindChild<LComboBox>(L"comboBoxPositionToControl", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LButton>(L"buttonIsDocked", "TQ::LButton", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDownAnchor", "TQ::LNumericUpDown", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDownAbsSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPanel),
    BindChild<LNumericUpDown>(L"numericUpDownRelativeSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPanel),
};
constexpr BindingTable kPositionBindings("TQ::LSizeOrPositionPanel", kPositionChildren);

// The offset fields have the same names as in the position table, so they cannot tell the two
// layouts apart; only the combo box does.
constexpr ChildBinding kSizeChildren[] = {
    BindChild<LComboBox>(L"comboBoxSizeToControl", "TQ::LComboBox", BindingNeed::Required),
    BindChild<LNumericUpDown>(L"numericUpDownAbsSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPanel),
    BindChild<LNumericUpDown>(L"numericUpDownRelativeSize", "TQ::LNumericUpDown", BindingNeed::Required,
                              kOffsetsPanel),
};
constexpr BindingTable kSizeBindings("TQ::LSizeOrPositionPanel", kSizeChildren);

// The reference entries with a fixed place, by mode and top level; the
// index of an entry is the reference kind it stands for.
constexpr const wchar_t* kPositionEntries[] = {L"PARENT", L"CLIENT"};
// Index 2 is a fixed entry here, whereas in the list for a sub-control it is the first name.
constexpr const wchar_t* kTopLevelPositionEntries[] = {L"SCREEN", L"ACTIVE_WINDOW", L"MOUSE_POSITION"};
constexpr const wchar_t* kSizeEntries[] = {L"PARENT", L"CLIENT", L"SELF"};
// SELF has index 2 in this list and in the one above, so the same kind selects it in both.
constexpr const wchar_t* kTopLevelSizeEntries[] = {L"SCREEN", L"ACTIVE_WINDOW", L"SELF"};
// A minimum or maximum has a flag, toControl, in place of a kind: index 0 stands for false and
// later entries for true.
constexpr const wchar_t* kMinMaxEntries[] = {L"SELF"};
// The one name a minimum or maximum offers: the extent of the control's children.
constexpr const wchar_t* kChildrenName = L"Children";

constexpr const wchar_t* kPlacementChange = L"NID_VALUE_CHANGE";

} // namespace

const BindingTable& LSizeOrPositionPanel::GetPositionBindingTable() {
    return kPositionBindings;
}

const BindingTable& LSizeOrPositionPanel::GetSizeBindingTable() {
    return kSizeBindings;
}

LSizeOrPositionPanel::LSizeOrPositionPanel(const RCPtr<LControl>& parent, const WString& name)
    : WithHandlerMap(parent, name) {}

LSizeOrPositionPanel::~LSizeOrPositionPanel() = default;

// Fetches all five before judging the result, so one missing child does not keep the others from
// being looked up.
bool LSizeOrPositionPanel::BindPosition() {
    m_referenceCombo = kPositionBindings.Bind<LComboBox>(*this, kPositionCombo);
    m_dockedButton = kPositionBindings.Bind<LButton>(*this, kDockedButton);
    m_anchorField = kPositionBindings.Bind<LNumericUpDown>(*this, kAnchorField);
    m_absoluteField = kPositionBindings.Bind<LNumericUpDown>(*this, kPositionAbsoluteField);
    m_relativeField = kPositionBindings.Bind<LNumericUpDown>(*this, kPositionRelativeField);
    return m_referenceCombo && m_dockedButton && m_anchorField && m_absoluteField && m_relativeField;
}

// The docked button and the anchor field have no part in a size; code that uses them has to be
// kept to position mode.
bool LSizeOrPositionPanel::BindSize() {
    m_referenceCombo = kSizeBindings.Bind<LComboBox>(*this, kSizeCombo);
    m_absoluteField = kSizeBindings.Bind<LNumericUpDown>(*this, kSizeAbsoluteField);
    m_relativeField = kSizeBindings.Bind<LNumericUpDown>(*this, kSizeRelativeField);
    return m_referenceCombo && m_absoluteField && m_relativeField;
}

// Resetting the mode matters as much as releasing the controls: the setters and getters use the
// pointers without a null check and rely on kUnbound to turn the call away with E_FAIL.
void LSizeOrPositionPanel::DropChildren() {
    m_mode = kUnbound;
    m_referenceCombo = nullptr;
    m_absoluteField = nullptr;
    m_relativeField = nullptr;
    m_dockedButton = nullptr;
    m_anchorField = nullptr;
}

HRESULT LSizeOrPositionPanel::Initialize() {
    return InitializeWithMap(&LSizeOrPositionPanel::BindAndSetUp);
}

HRESULT LSizeOrPositionPanel::BindAndSetUp() {
    try {
        // The children, not the type name, say what the panel edits.
        const bool position = static_cast<bool>(FindChildByName(WString(kPositionChildren[0].name)));
        // All or nothing: a partly bound panel is dropped again, so a mode other than kUnbound
        // means that each control of that layout is there.
        if (!(position ? BindPosition() : BindSize())) {
            DropChildren();
            return E_FAIL;
        }
        if (position) {
            // The anchor is a fraction from 0 to 1. The ranges and steps of the fields are set
            // before their handlers are registered, so setting them up cannot reach
            // OnControlValueChanged.
            m_anchorField->SetValueRange(0.0, 1.0, 0);
            m_anchorField->SetDecimalPlaces(kAnchorDecimals);
            m_anchorField->SetIncrement(kAnchorStep);
            RegisterHandler(&LSizeOrPositionPanel::OnControlValueChanged, m_dockedButton.Get(),
                            kPlacementChange);
            RegisterHandler(&LSizeOrPositionPanel::OnControlValueChanged, m_anchorField.Get(),
                            kPlacementChange);
        }
        // The range is the same on both sides of zero, since an offset may be negative; the same
        // goes for the relative field.
        m_absoluteField->SetValueRange(-kAbsoluteLimit, kAbsoluteLimit, 0);
        m_absoluteField->SetIncrement(kAbsoluteStep);
        m_relativeField->SetValueRange(-kRelativeLimit, kRelativeLimit, 0);
        m_relativeField->SetDecimalPlaces(kRelativeDecimals);
        m_relativeField->SetIncrement(kRelativeStep);
        RegisterHandler(&LSizeOrPositionPanel::OnControlValueChanged, m_absoluteField.Get(),
                        kPlacementChange);
        RegisterHandler(&LSizeOrPositionPanel::OnControlValueChanged, m_relativeField.Get(),
                        kPlacementChange);
        RegisterHandler(&LSizeOrPositionPanel::OnControlValueChanged, m_referenceCombo.Get(),
                        LComboBox::kSelectionChangeNotification);
        // Set once everything is bound and routed; from here on specs are accepted. A size panel
        // starts as kSize, and SetMinMaxSizeSpec turns it into a limit panel when needed.
        m_mode = position ? kPosition : kSize;
    } catch (const std::exception& error) {
        // An exception ends here as a log line with the panel's name and E_FAIL, and the children
        // are dropped just as after a failed binding.
        DebugLog(std::string("TQ::LSizeOrPositionPanel \"") + GetName().ToStdString() +
                 "\": setting up failed: " + error.what());
        DropChildren();
        return E_FAIL;
    }
    return S_OK;
}

void LSizeOrPositionPanel::ShowOffsets(double absOffset, float relOffset) {
    ShowFieldValue(*m_absoluteField, absOffset);
    ShowFieldValue(*m_relativeField, relOffset);
}

// Puts the fixed entries first and the names after them. PARENT and CLIENT with the names A and B
// make four items, with A at index 2 and m_fixedEntryCount 2. The count is set anew each time, so
// an item that SelectName appended for an earlier spec does not stay.
void LSizeOrPositionPanel::ShowEntries(std::span<const wchar_t* const> fixed, const StringArray& names) {
    LComboBox& combo = *m_referenceCombo;
    combo.SetItemCount(static_cast<uint32_t>(fixed.size()) + names.GetCount());
    uint32_t index = 0;
    for (const wchar_t* entry : fixed)
        combo.SetItemText(index++, WString(entry));
    for (const WString& name : names)
        combo.SetItemText(index++, name);
    // SelectName, SelectFixed and GetMinMaxSizeSpec all measure against this count, so the entries
    // have to be shown before one is selected.
    m_fixedEntryCount = static_cast<int32_t>(fixed.size());
}

void LSizeOrPositionPanel::SelectName(const WString& name) {
    LComboBox& combo = *m_referenceCombo;
    const RCPtr<LListBox>& list = combo.GetListBox();
    // Without a name or a list to search, the first fixed entry is selected.
    if (name.IsEmpty() || !list) {
        combo.SetSelectedIndex(0);
        return;
    }
    // The result may be a fixed entry or a negative index; the one test below treats both as no
    // name found.
    int32_t found = list->FindItemByText(name, true);
    // A fixed entry of the same text is no name: "CLIENT" read back would
    // be the parent's client area.
    if (found < m_fixedEntryCount) {
        // A reference the owner does not offer stays what it is.
        const uint32_t count = list->GetItemCount();
        // The old count is the new item's index. With PARENT, CLIENT and A in the list, the name
        // "Old" goes to index 3 and is selected; GetPositionSpec then reads it back as Named with
        // the text "Old".
        combo.SetItemCount(count + 1);
        combo.SetItemText(count, name);
        found = static_cast<int32_t>(count);
    }
    combo.SetSelectedIndex(found);
}

void LSizeOrPositionPanel::SelectFixed(int32_t index) {
    // An index without a fixed entry falls back to the first. Kind 3, a named size, has no place
    // among the three top-level size entries and shows as SCREEN.
    m_referenceCombo->SetSelectedIndex(index >= 0 && index < m_fixedEntryCount ? index : 0);
}

int32_t LSizeOrPositionPanel::SelectedEntry() const {
    // No selection, a negative index, counts as the first entry, so the getters never turn a
    // negative number into a reference kind.
    return std::max(m_referenceCombo->GetSelectedIndex(), 0);
}

HRESULT LSizeOrPositionPanel::SetPositionSpec(const PositionSpec& spec, const StringArray& names,
                                              bool topLevel) {
    AssertUIThread();
    if (m_mode != kPosition)
        return E_FAIL;
    // Holds the panel while its controls are filled, as a notification on the way could release
    // it. It is declared before the flag scope and so destroyed after it: the scope still has a
    // live m_updating to restore.
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    ShowOffsets(spec.absOffset, spec.relOffset);
    const auto kind = static_cast<int32_t>(spec.reference);
    if (topLevel) {
        // Kind 2 is the mouse position here, named by its entry.
        ShowEntries(kTopLevelPositionEntries, StringArray());
        SelectFixed(kind);
        // A top-level position cannot be docked here: the button is cleared and disabled, so the
        // spec reads back undocked whatever it held before.
        m_dockedButton->SetChecked(false);
        m_dockedButton->SetEnabled(false);
    } else {
        ShowEntries(kPositionEntries, names);
        // A named reference is looked up by its text, since its index depends on the names
        // offered; the other kinds are their own index.
        if (spec.reference == PositionReference::Named)
            SelectName(spec.referenceName);
        else
            SelectFixed(kind);
        m_dockedButton->SetChecked(spec.docked);
        m_dockedButton->SetEnabled(true);
    }
    ShowFieldValue(*m_anchorField, spec.anchor);
    return S_OK;
}

HRESULT LSizeOrPositionPanel::SetSizeSpec(const SizeSpec& spec, const StringArray& names, bool topLevel) {
    AssertUIThread();
    if (m_mode != kSize && m_mode != kMinMaxSize)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    // Sizes and limits share one layout, and the setter called last decides which getter answers:
    // after this one GetMinMaxSizeSpec fails, and after SetMinMaxSizeSpec GetSizeSpec does.
    m_mode = kSize;
    ShowOffsets(spec.absOffset, spec.relOffset);
    const auto kind = static_cast<int32_t>(spec.reference);
    if (topLevel) {
        // The names are left out for a top-level control, so only the fixed entries can be chosen.
        ShowEntries(kTopLevelSizeEntries, StringArray());
        SelectFixed(kind);
    } else {
        ShowEntries(kSizeEntries, names);
        if (spec.reference == SizeReference::Named)
            SelectName(spec.referenceName);
        else
            SelectFixed(kind);
    }
    return S_OK;
}

HRESULT LSizeOrPositionPanel::SetMinMaxSizeSpec(const SizeLimitSpec& spec) {
    AssertUIThread();
    if (m_mode != kSize && m_mode != kMinMaxSize)
        return E_FAIL;
    const RCPtr<LControl> keep(this);
    const FlagScope updating(m_updating);
    m_mode = kMinMaxSize;
    ShowOffsets(spec.absOffset, spec.relOffset);
    // The list becomes SELF at index 0 and Children at index 1; a spec with another name gets it
    // appended at index 2 by SelectName.
    StringArray names;
    names.Add(WString(kChildrenName));
    ShowEntries(kMinMaxEntries, names);
    if (spec.toControl)
        SelectName(spec.referenceName);
    else
        SelectFixed(0);
    return S_OK;
}

HRESULT LSizeOrPositionPanel::GetPositionSpec(PositionSpec& spec) const {
    AssertUIThread();
    if (m_mode != kPosition)
        return E_FAIL;
    // Names start at the value of Named, 2, so any later index is cut down to it and the combo
    // box's text says which name: index 4 gives min(4, 2) = 2. For a top-level control, index 2 is
    // the mouse position, which comes back as Named with the name MOUSE_POSITION.
    const int32_t kind = std::min(SelectedEntry(), static_cast<int32_t>(PositionReference::Named));
    spec.anchor = static_cast<float>(ReadFieldValue(*m_anchorField));
    spec.reference = static_cast<PositionReference>(kind);
    // The name is emptied for the other kinds, so none is left over from what the caller's spec
    // held.
    spec.referenceName = spec.reference == PositionReference::Named ? m_referenceCombo->GetText() : WString();
    spec.relOffset = static_cast<float>(ReadFieldValue(*m_relativeField));
    spec.absOffset = ReadFieldValue(*m_absoluteField);
    spec.docked = m_dockedButton->IsOn();
    return S_OK;
}

HRESULT LSizeOrPositionPanel::GetSizeSpec(SizeSpec& spec) const {
    AssertUIThread();
    if (m_mode != kSize)
        return E_FAIL;
    // SELF takes index 2 here, so names start at 3. The top-level list ends at index 2 and never
    // gives Named.
    const int32_t kind = std::min(SelectedEntry(), static_cast<int32_t>(SizeReference::Named));
    spec.reference = static_cast<SizeReference>(kind);
    spec.referenceName = spec.reference == SizeReference::Named ? m_referenceCombo->GetText() : WString();
    spec.relOffset = static_cast<float>(ReadFieldValue(*m_relativeField));
    spec.absOffset = ReadFieldValue(*m_absoluteField);
    return S_OK;
}

HRESULT LSizeOrPositionPanel::GetMinMaxSizeSpec(SizeLimitSpec& spec) const {
    AssertUIThread();
    if (m_mode != kMinMaxSize)
        return E_FAIL;
    // Measured against the fixed entries because there is no kind to compare with: SELF at 0 is
    // below the count of 1 and gives false, Children at 1 gives true.
    spec.toControl = SelectedEntry() >= m_fixedEntryCount;
    spec.referenceName = spec.toControl ? m_referenceCombo->GetText() : WString();
    spec.relOffset = static_cast<float>(ReadFieldValue(*m_relativeField));
    spec.absOffset = ReadFieldValue(*m_absoluteField);
    return S_OK;
}

HRESULT LSizeOrPositionPanel::OnControlValueChanged(const RCPtr<LNotificationDistributor>&,
                                                    const RCPtr<LNotification>&) {
    // One handler serves every control of the panel. Changes made by a setter stop here; any other
    // is passed on without saying which control it came from, so a listener has to read the whole
    // spec with the getter for the mode.
    if (!m_updating)
        SendNotification(kPlacementChange);
    return 1;
}

} // namespace TQ
