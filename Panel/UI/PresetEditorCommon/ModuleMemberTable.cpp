/*
 * Applies a panel's member rows to its live controls: configuration and label texts first, then
 * parameter ids, then incoming values. The three operations look controls up afresh on each call
 * through the finder the caller passes, so a panel can answer from controls it keeps itself. No
 * state of a panel is held here. The caller's MissingLog carries over between the operations, so a
 * child already reported while configuring is not reported again while binding or showing.
 */
#include "Panel/UI/PresetEditorCommon/ModuleMemberTable.h"

#include "TQFramework/Application/FrameworkApp.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "TQFramework/System/DebugOutput.h"

#include <string>

using namespace TQ;

namespace {

// Whether Initialize changes anything of an editor row.
bool HasConfiguration(const ModuleMember& member) {
    return member.HasRange() || member.textLength > 0 || member.valueOffset != 0.0 || member.twoBytes;
}

void ConfigureEditor(const ModuleMember& member, LVariantBufferSetterParameterPanel& editor) {
    // These two settings belong to the editor itself, so they are made before the parameter
    // control is looked up and apply even when there is none.
    if (member.valueOffset != 0.0)
        editor.SetValueOffset(member.valueOffset);
    if (member.twoBytes)
        editor.SetTwoByteValue(true);
    const RCPtr<LControl> control = editor.GetParameterControl();
    if (!control)
        return;
    if (member.HasRange())
        control->SetValueRange(member.minimum, member.maximum, 0);
    if (member.textLength > 0) {
        // The length takes effect only when the parameter control is a number field that has its
        // text box; for any other control it is ignored.
        if (auto* field = dynamic_cast<LNumericUpDown*>(control.Get()); field && field->GetTextBox())
            field->GetTextBox()->SetMaxLength(member.textLength);
    }
}

} // namespace

bool ModuleMemberTable::MissingLog::FirstTime(size_t row) {
    // One bit stands for one row: row 3 has the mask 8, and a second call for it finds that bit
    // set and returns false.
    const uint64_t bit = row < 64 ? uint64_t{1} << row : 0;
    const bool first = (m_reported & bit) == 0;
    m_reported |= bit;
    return first;
}

RCPtr<LControl> ModuleMemberTable::Find(const LControl& panel, size_t row) const {
    const RCPtr<LControl> found = m_bindings.Locate(panel, row);
    return found && m_bindings.GetChildren()[row].isExpectedClass(*found) ? found : RCPtr<LControl>();
}

int32_t ModuleMemberTable::FindBoundRow(uint32_t offset) const {
    for (size_t row = 0; row < m_members.size(); ++row) {
        // IsBound must be tested as well as the offset. An id one below the first id arrives as
        // 4294967295, which is also kNoOffset (-1) as unsigned, and would otherwise match an
        // unbound row.
        if (m_members[row].IsBound() && static_cast<uint32_t>(m_members[row].offset) == offset)
            return static_cast<int32_t>(row);
    }
    return -1;
}

RCPtr<LControl> ModuleMemberTable::Require(const LControl& panel, Finder find, size_t row,
                                           MissingLog& missing) const {
    const RCPtr<LControl> control = find(panel, row);
    if (control)
        return control;
    if (missing.FirstTime(row)) {
        const ChildBinding& child = m_bindings.GetChildren()[row];
        // Tells the two failures apart for the message: a control at the row's path means it has
        // the wrong class, none means it is missing.
        const bool elsewhere = static_cast<bool>(m_bindings.Locate(panel, row));
        DebugLog(std::string(m_bindings.GetOwnerClass()) + " \"" + panel.GetName().ToStdString() +
                 "\": child \"" + WString(BindingTable::PathOf(child)).ToStdString() + "\" " +
                 (elsewhere ? "is not a " : "is missing (a ") + child.className + (elsewhere ? "" : ")") +
                 "; skipped");
    }
    return RCPtr<LControl>();
}

void ModuleMemberTable::Configure(const LControl& panel, Finder find, MissingLog& missing) const {
    AssertUIThread();
    for (size_t row = 0; row < m_members.size(); ++row) {
        const ModuleMember& member = m_members[row];
        // Name rows are left out because their control is an LNameEditPanel, which the static_cast
        // below would misread. The cast relies on the finder returning only controls of the row's
        // class.
        if (member.IsEditor() && member.kind != MemberKind::Name && HasConfiguration(member)) {
            if (const RCPtr<LControl> control = Require(panel, find, row, missing))
                ConfigureEditor(member, static_cast<LVariantBufferSetterParameterPanel&>(*control));
        } else if (member.kind == MemberKind::Label && member.text != nullptr) {
            if (const RCPtr<LControl> label = Require(panel, find, row, missing))
                label->SetText(WString(member.text));
        }
    }
}

void ModuleMemberTable::Bind(const LControl& panel, Finder find, int32_t firstParamID,
                             MissingLog& missing) const {
    AssertUIThread();
    for (size_t row = 0; row < m_members.size(); ++row) {
        if (!m_members[row].IsBound())
            continue;
        const RCPtr<LControl> control = Require(panel, find, row, missing);
        // The cast of a null control gives null, so a missing child is passed over and the
        // remaining rows are still bound. With first id 100, the row at offset 3 gets id 103.
        if (auto* editor = dynamic_cast<IParamEditor*>(control.Get()))
            editor->SetParamDescriptor(ParamDescriptor(firstParamID + m_members[row].offset));
    }
}

void ModuleMemberTable::Show(const LControl& panel, Finder find, uint32_t offset, const Variant& value,
                             MissingLog& missing) const {
    AssertUIThread();
    const int32_t row = FindBoundRow(offset);
    if (row < 0)
        return;
    const RCPtr<LControl> control = Require(panel, find, static_cast<size_t>(row), missing);
    auto* editor = dynamic_cast<IParamEditor*>(control.Get());
    // A nonzero result from the editor leaves the button's text as it was.
    if (editor == nullptr || editor->ShowParamValue(value) != 0 || !m_members[row].onOff)
        return;
    // Shown, so the value has its one byte: the text follows it, not the click.
    const auto* setter = dynamic_cast<LVariantBufferSetterParameterPanel*>(editor);
    if (auto* button = setter ? dynamic_cast<LButton*>(setter->GetParameterControl().Get()) : nullptr) {
        uint32_t size = 0;
        const uint8_t* bytes = value.GetDataConst(size);
        button->SetText(WString(size > 0 && bytes[0] != 0 ? ModuleMember::kOn : ModuleMember::kOff));
    }
}
