/*
 * Describes the program name panel's single child, the name editor, in a table built at compile
 * time, and hands that editor out by its row in the table.
 */
#include "Panel/UI/PresetEditorCommon/ProgramNamePanel.h"

namespace {

constexpr ModuleMember kProgramNameMembers[] = {
    {.name = L"editPanel", .offset = 0, .kind = MemberKind::Name, .getter = "GetEditPanelRCPtr"},
};
constexpr auto kProgramNameChildren = ModuleMemberTable::ChildrenOf(kProgramNameMembers);
constexpr ModuleMemberTable kProgramNameTable("LProgramNamePanel", kProgramNameMembers, kProgramNameChildren);

// Being consteval, this turns the name into a row number during compilation, so no call searches
// the table by text.
consteval size_t ProgramNameRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kProgramNameMembers, name);
}

} // namespace

const ModuleMemberTable& LProgramNamePanel::GetMemberTable() {
    return kProgramNameTable;
}

TQ::RCPtr<LNameEditPanel> LProgramNamePanel::GetEditPanelRCPtr() const {
    return Member<LNameEditPanel>(ProgramNameRow(L"editPanel"));
}
