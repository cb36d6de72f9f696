/*
 * Describes the note repeat's editors in one constexpr table and hands each of them out by its row
 * there. GetMemberTable returns the table, while each getter turns a member name into a row and
 * asks Member for the control at that row, so the table is the one place that ties names, offsets
 * and kinds together.
 */
#include "Panel/UI/PresetEditorCommon/NoteRepeatEditPanel.h"

namespace {

// Row order is not offset order: "repeatEnabled" stands in row 0 but has offset 1, and
// "repeatTimeDivision" stands in row 1 with offset 0.
constexpr ModuleMember kNoteRepeatMembers[] = {
    {.name = L"repeatEnabled",
     .offset = 1,
     .kind = MemberKind::Switch,
     .minimum = 0,
     .maximum = 1,
     .onOff = true,
     .getter = "GetRepeatEnabledRCPtr"},
    {.name = L"repeatTimeDivision",
     .offset = 0,
     .kind = MemberKind::List,
     .getter = "GetRepeatTimeDivisionRCPtr"},
    // The module has two parameters: the mode list stays unbound, so it
    // sends nothing, and a descriptor may leave it out.
    {.name = L"repeatMode",
     .offset = ModuleMember::kNoOffset,
     .kind = MemberKind::List,
     .getter = "GetRepeatModeRCPtr",
     .need = TQ::BindingNeed::Optional},
};
constexpr auto kNoteRepeatChildren = ModuleMemberTable::ChildrenOf(kNoteRepeatMembers);
constexpr ModuleMemberTable kNoteRepeatTable("LNoteRepeatEditPanel", kNoteRepeatMembers, kNoteRepeatChildren);

// Being consteval, it is worked out while compiling, so the getters carry a plain row number and
// search no names at run time.
consteval size_t NoteRepeatRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kNoteRepeatMembers, name);
}

} // namespace

const ModuleMemberTable& LNoteRepeatEditPanel::GetMemberTable() {
    return kNoteRepeatTable;
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LNoteRepeatEditPanel::GetRepeatEnabledRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(NoteRepeatRow(L"repeatEnabled"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LNoteRepeatEditPanel::GetRepeatTimeDivisionRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(NoteRepeatRow(L"repeatTimeDivision"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LNoteRepeatEditPanel::GetRepeatModeRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(NoteRepeatRow(L"repeatMode"));
}
