/*
 * Describes the seven CV editors in a table and keeps a typed pointer to each. TakeMembers fills
 * the pointers and throws at the first editor it cannot find; GetEditor and FindMember then answer
 * from them without searching the children again.
 */
#include "Panel/UI/PresetEditorCommon/CVEditPanel.h"

#include "TQFramework/ObjectBase/Exception.h"

namespace TQ {

namespace {

constexpr ModuleMember kCVMembers[] = {
    {.name = L"trigSource", .offset = 0, .kind = MemberKind::List},
    {.name = L"notePriority", .offset = 1, .kind = MemberKind::List},
    {.name = L"gateMode", .offset = 2, .kind = MemberKind::List},
    {.name = L"modSource", .offset = 3, .kind = MemberKind::List},
    // The device's bend range is 1 to 12.
    {.name = L"bendRange", .offset = 4, .kind = MemberKind::List, .valueOffset = 1},
    {.name = L"clockInDivision", .offset = 5, .kind = MemberKind::List},
    {.name = L"clockOutDivision", .offset = 6, .kind = MemberKind::List},
};
// The pointer array and its loops run to kEditorCount, so a row added here needs the count raised
// too.
static_assert(std::size(kCVMembers) == LCVEditPanel::kEditorCount);
constexpr auto kCVChildren = ModuleMemberTable::ChildrenOf(kCVMembers);
constexpr ModuleMemberTable kCVTable("TQ::LCVEditPanel", kCVMembers, kCVChildren);

// The line the error text gives for member 0; member m has this + m, so the
// text tells which editor is missing.
constexpr int kFirstMissingEditorLine = 37;

} // namespace

const ModuleMemberTable& LCVEditPanel::GetMemberTable() {
    return kCVTable;
}

const RCPtr<LVariantBufferSetterParameterPanel>& LCVEditPanel::GetEditor(size_t member) const {
    // The result is a reference, so an index out of range needs a null pointer that outlives the
    // call.
    static const RCPtr<LVariantBufferSetterParameterPanel> none;
    return member < kEditorCount ? m_editors[member] : none;
}

void LCVEditPanel::TakeMembers() {
    for (size_t member = 0; member < kEditorCount; ++member) {
        const RCPtr<LControl> found = kCVTable.Find(*this, member);
        m_editors[member] = RCPtr<LVariantBufferSetterParameterPanel>(
            dynamic_cast<LVariantBufferSetterParameterPanel*>(found.Get()));
        if (!m_editors[member])
            ThrowRuntimeErrorString(ComposeExceptionMessage(
                ExceptionKind<std::runtime_error>(), kMissingEditor, "TQ::LCVEditPanel::Initialize", __FILE__,
                kFirstMissingEditorLine + static_cast<int>(member)));
    }
}

RCPtr<LControl> LCVEditPanel::FindMember(size_t row) const {
    // An editor not taken yet falls through to the base panel's own search.
    if (row < kEditorCount && m_editors[row])
        return m_editors[row];
    return LModuleEditPanel::FindMember(row);
}

} // namespace TQ
