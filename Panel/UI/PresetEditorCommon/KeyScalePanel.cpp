/*
 * Describes the scale panel's four editors in one compile-time table and gives each a typed getter
 * that finds its row by name, so the getters do not depend on the order of the rows.
 */
#include "Panel/UI/PresetEditorCommon/KeyScalePanel.h"

namespace {

// Offsets count from the panel's first id: with ids starting at 26, "keyScalePlayMode" at offset 3
// is id 29.
constexpr ModuleMember kKeyScaleMembers[] = {
    {.name = L"keyScaleMode",
     .offset = 0,
     .kind = MemberKind::Switch,
     .minimum = 0,
     .maximum = 1,
     .onOff = true,
     .getter = "GetKeyScaleModeRCPtr"},
    {.name = L"keyScaleRoot", .offset = 1, .kind = MemberKind::List, .getter = "GetKeyScaleRootRCPtr"},
    {.name = L"keyScaleType", .offset = 2, .kind = MemberKind::List, .getter = "GetKeyScaleTypeRCPtr"},
    {.name = L"keyScalePlayMode",
     .offset = 3,
     .kind = MemberKind::List,
     .getter = "GetKeyScalePlayModeRCPtr"},
};
// The child list is derived from the member rows, so a new member is added in one place.
constexpr auto kKeyScaleChildren = ModuleMemberTable::ChildrenOf(kKeyScaleMembers);
constexpr ModuleMemberTable kKeyScaleTable("LKeyScalePanel", kKeyScaleMembers, kKeyScaleChildren);

// Being consteval, the name is resolved while compiling and no search runs when a getter is
// called.
consteval size_t KeyScaleRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kKeyScaleMembers, name);
}

} // namespace

const ModuleMemberTable& LKeyScalePanel::GetMemberTable() {
    return kKeyScaleTable;
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeyScalePanel::GetKeyScaleModeRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeyScaleRow(L"keyScaleMode"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeyScalePanel::GetKeyScaleRootRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeyScaleRow(L"keyScaleRoot"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeyScalePanel::GetKeyScaleTypeRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeyScaleRow(L"keyScaleType"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel> LKeyScalePanel::GetKeyScalePlayModeRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(KeyScaleRow(L"keyScalePlayMode"));
}
