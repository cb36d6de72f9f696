/*
 * Describes the editors of one knob panel in a compile-time table, from which the getters fetch
 * them by row. SetFirstParamID first lets the base class take the ids and then writes the caption
 * from the instance index.
 */
#include "Panel/UI/PresetEditorCommon/KnobEditPanel.h"

namespace {

using Editor = LVariantBufferSetterParameterPanel;

// Offsets count from the knob's first id, so with first id 161 the mode list edits 164. The
// caption label has no offset because it shows no parameter.
constexpr ModuleMember kKnobMembers[] = {
    {.name = L"ccValuePanel", .offset = 0, .kind = MemberKind::Number, .getter = "GetCcValuePanelRCPtr"},
    {.name = L"minValuePanel", .offset = 1, .kind = MemberKind::Number, .getter = "GetMinValuePanelRCPtr"},
    {.name = L"maxValuePanel", .offset = 2, .kind = MemberKind::Number, .getter = "GetMaxValuePanelRCPtr"},
    {.name = L"knobMode", .offset = 3, .kind = MemberKind::List, .getter = "GetKnobModeRCPtr"},
    {.name = L"knobName", .offset = 4, .kind = MemberKind::Name, .getter = "GetKnobNameRCPtr"},
    {.name = L"knobNameLabel", .kind = MemberKind::Label},
};
constexpr auto kKnobChildren = ModuleMemberTable::ChildrenOf(kKnobMembers);
constexpr ModuleMemberTable kKnobTable("LKnobEditPanel", kKnobMembers, kKnobChildren);

// Being consteval, the lookup is finished at compile time and the getters pass on a constant row.
consteval size_t KnobRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kKnobMembers, name);
}

} // namespace

const ModuleMemberTable& LKnobEditPanel::GetMemberTable() {
    return kKnobTable;
}

void LKnobEditPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                     int32_t instanceIndex) {
    LModuleEditPanel::SetFirstParamID(parent, firstParamID, instanceIndex);
    // The index counts from 0 and the caption from 1, so index 0 reads "K1" and index 7 "K8".
    // Without the label the caption is skipped, while the ids set above stay in force.
    if (const TQ::RCPtr<TQ::LLabel> caption = RequireMember<TQ::LLabel>(KnobRow(L"knobNameLabel")))
        caption->SetText(TQ::WString::Format(kCaptionFormat, instanceIndex + 1));
}

TQ::RCPtr<Editor> LKnobEditPanel::GetCcValuePanelRCPtr() const {
    return Member<Editor>(KnobRow(L"ccValuePanel"));
}

TQ::RCPtr<Editor> LKnobEditPanel::GetMinValuePanelRCPtr() const {
    return Member<Editor>(KnobRow(L"minValuePanel"));
}

TQ::RCPtr<Editor> LKnobEditPanel::GetMaxValuePanelRCPtr() const {
    return Member<Editor>(KnobRow(L"maxValuePanel"));
}

TQ::RCPtr<Editor> LKnobEditPanel::GetKnobModeRCPtr() const {
    return Member<Editor>(KnobRow(L"knobMode"));
}

TQ::RCPtr<LNameEditPanel> LKnobEditPanel::GetKnobNameRCPtr() const {
    return Member<LNameEditPanel>(KnobRow(L"knobName"));
}
