/*
 * Describes the keybed panel's two list editors in one compile-time table and hands each out
 * through a getter that finds its row by name.
 */
#include "Panel/UI/PresetEditorCommon/KeybedEditPanel.h"

namespace {

// Row order and offsets differ: transpose stands first but has offset 1. Rows may move, as the
// getters look them up by name, but each offset must stay with its name.
constexpr ModuleMember kKeybedMembers[] = {
    {.name = L"transpose", .offset = 1, .kind = MemberKind::List, .getter = "GetTransposeRCPtr"},
    {.name = L"octave", .offset = 0, .kind = MemberKind::List, .getter = "GetOctaveRCPtr"},
};
constexpr auto kKeybedChildren = ModuleMemberTable::ChildrenOf(kKeybedMembers);
constexpr ModuleMemberTable kKeybedTable("LKeybedEditPanel", kKeybedMembers, kKeybedChildren);

consteval size_t KeybedRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kKeybedMembers, name);
}

} // namespace

const ModuleMemberTable& LKeybedEditPanel::GetMemberTable() {
    return kKeybedTable;
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeybedEditPanel::GetTransposeRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeybedRow(L"transpose"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeybedEditPanel::GetOctaveRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeybedRow(L"octave"));
}
