/*
 * Ties the panel's one list editor to its getter through a table built at compile time. The getter
 * asks for its row by name, the compiler turns that into a number, and Member fetches the editor
 * by that number at run time.
 */
#include "Panel/UI/PresetEditorCommon/TransportPanel.h"

namespace {

constexpr ModuleMember kTransportMembers[] = {
    {.name = L"transport", .offset = 0, .kind = MemberKind::List, .getter = "GetTransportRCPtr"},
};
constexpr auto kTransportChildren = ModuleMemberTable::ChildrenOf(kTransportMembers);
constexpr ModuleMemberTable kTransportTable("LTransportPanel", kTransportMembers, kTransportChildren);

consteval size_t TransportRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kTransportMembers, name);
}

} // namespace

const ModuleMemberTable& LTransportPanel::GetMemberTable() {
    return kTransportTable;
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LTransportPanel::GetTransportRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(TransportRow(L"transport"));
}
