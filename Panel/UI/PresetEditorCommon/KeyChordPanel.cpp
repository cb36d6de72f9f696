/*
 * Describes the chord panel's three editors in one compile-time table and gives each a typed
 * getter that finds its row by name, so the getters do not depend on the order of the rows.
 */
#include "Panel/UI/PresetEditorCommon/KeyChordPanel.h"

namespace {

// Offsets count from the panel's first id: with ids starting at 30, "keyChordModeType" at offset 1
// is id 31.
constexpr ModuleMember kKeyChordMembers[] = {
    {.name = L"keyChordModeEnabled",
     .offset = 0,
     .kind = MemberKind::Switch,
     .minimum = 0,
     .maximum = 1,
     .onOff = true,
     .getter = "GetKeyChordModeEnabledRCPtr"},
    {.name = L"keyChordModeType",
     .offset = 1,
     .kind = MemberKind::List,
     .getter = "GetKeyChordModeTypeRCPtr"},
    {.name = L"keyChordModeInversion",
     .offset = 2,
     .kind = MemberKind::List,
     .getter = "GetKeyChordModeInversionRCPtr"},
};
constexpr auto kKeyChordChildren = ModuleMemberTable::ChildrenOf(kKeyChordMembers);
constexpr ModuleMemberTable kKeyChordTable("LKeyChordPanel", kKeyChordMembers, kKeyChordChildren);

// Being consteval, the name is resolved while compiling and no search runs when a getter is
// called.
consteval size_t KeyChordRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kKeyChordMembers, name);
}

} // namespace

// The table has static storage, so the returned reference stays valid.
const ModuleMemberTable& LKeyChordPanel::GetMemberTable() {
    return kKeyChordTable;
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeyChordPanel::GetKeyChordModeEnabledRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeyChordRow(L"keyChordModeEnabled"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeyChordPanel::GetKeyChordModeTypeRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeyChordRow(L"keyChordModeType"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeyChordPanel::GetKeyChordModeInversionRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeyChordRow(L"keyChordModeInversion"));
}
