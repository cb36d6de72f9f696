/*
 * Edits one joystick axis through a type list and two controller fields, showing only the fields
 * that the chosen type uses. A static member table describes the child controls, and the getters
 * reach them by row numbers worked out at compile time. Initialize subscribes to the type list,
 * and each selection change then leads to ShowFieldsOfType, the one place here that sets
 * visibility. SetFirstParamID chooses the axis caption from the instance index.
 */
#include "Panel/UI/PresetEditorCommon/JoystickAxisPanel.h"

#include "TQFramework/ObjectBase/Exception.h"

#include <array>

using namespace TQ;

namespace {

// The combo box is listed under "type", so finding its row takes both names, as in
// AxisRow(L"comboBox", L"type").
constexpr ModuleMember kAxisMembers[] = {
    {.name = L"type", .offset = 0, .kind = MemberKind::List, .getter = "GetTypeRCPtr"},
    {.name = L"cc1", .offset = 1, .kind = MemberKind::Number, .getter = "GetCc1RCPtr"},
    {.name = L"cc2", .offset = 2, .kind = MemberKind::Number, .getter = "GetCc2RCPtr"},
    {.name = L"comboBox", .under = L"type", .kind = MemberKind::ComboBox, .getter = "GetTypeComboBoxRCPtr"},
    {.name = L"label", .kind = MemberKind::Label},
    {.name = L"labelCC1", .kind = MemberKind::Label},
    {.name = L"labelCC2", .kind = MemberKind::Label},
};
// These values are passed to GetText as positions in kAxisTexts, so both lists must keep the same
// order.
enum AxisText : size_t { kAxisLabelText, kAxisXText, kAxisYText };
constexpr TextBinding kAxisTexts[] = {
    {L"LABEL", TextTable::Control, L"label", ""},
    {L"LABEL_X_AXIS", TextTable::Control, L"label", ""},
    {L"LABEL_Y_AXIS", TextTable::Control, L"label", ""},
};
constexpr auto kAxisChildren = ModuleMemberTable::ChildrenOf(kAxisMembers);
constexpr ModuleMemberTable kAxisTable("LJoystickAxisPanel", kAxisMembers, kAxisChildren, kAxisTexts);

consteval size_t AxisRow(std::wstring_view name, std::wstring_view under = L"") {
    return ModuleMemberTable::RowOf(kAxisMembers, name, under);
}

// Which controls each type shows: pitch bend none, one controller the first
// field, two controllers both.
constexpr size_t kAxisFieldRows[] = {AxisRow(L"cc1"), AxisRow(L"labelCC1"), AxisRow(L"cc2"),
                                     AxisRow(L"labelCC2")};
// The row is the selected index of the type list and the column a position in kAxisFieldRows, so
// neither order can change alone. A fourth type needs a row here, or ShowFieldsOfType ignores it.
constexpr std::array<std::array<bool, std::size(kAxisFieldRows)>, 3> kAxisFieldsShown = {{
    {false, false, false, false},
    {true, true, false, false},
    {true, true, true, true},
}};

// The lines the error texts give, one per failure, so a report tells them apart.
constexpr int kRegistrationFailedLine = 31;
constexpr int kMissingTypeLine = 81;

} // namespace

const ModuleMemberTable& LJoystickAxisPanel::GetMemberTable() {
    return kAxisTable;
}

HRESULT LJoystickAxisPanel::Initialize() {
    const HRESULT result = LModuleEditPanel::Initialize();
    if (FAILED(result))
        return result;
    // Throws when the type panel is missing, so the subscription below is not reached in that
    // case.
    const RCPtr<LComboBox> typeList = GetTypeComboBoxRCPtr();
    const HRESULT registered =
        RegisterHandler(&LJoystickAxisPanel::OnTypeSelectionChange, typeList.Get(), kSelectionChange);
    if (FAILED(registered))
        ThrowFailedResult(
            ComposeExceptionMessage(ExceptionKind<FailedResultException>(), FormatFailedResult(registered),
                                    "LJoystickAxisPanel::Initialize", __FILE__, kRegistrationFailedLine));
    // Type 0 hides both fields and their labels; the panel starts that way until a selection
    // change brings another type.
    ShowFieldsOfType(0);
    return result;
}

void LJoystickAxisPanel::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                         int32_t instanceIndex) {
    LModuleEditPanel::SetFirstParamID(parent, firstParamID, instanceIndex);
    const RCPtr<LLabel> label = RequireMember<LLabel>(AxisRow(L"label"));
    if (!label)
        return;
    // Any index other than 0 or 1 falls back to the general caption.
    const size_t text = instanceIndex == 0 ? kAxisXText : instanceIndex == 1 ? kAxisYText : kAxisLabelText;
    label->SetText(kAxisTable.GetBindings().GetText(*this, text));
}

RCPtr<LVariantBufferSetterParameterPanel> LJoystickAxisPanel::GetTypeRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(AxisRow(L"type"));
}

RCPtr<LVariantBufferSetterParameterPanel> LJoystickAxisPanel::GetCc1RCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(AxisRow(L"cc1"));
}

RCPtr<LVariantBufferSetterParameterPanel> LJoystickAxisPanel::GetCc2RCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(AxisRow(L"cc2"));
}

RCPtr<LComboBox> LJoystickAxisPanel::GetTypeComboBoxRCPtr() const {
    // Only a missing type panel throws. A combo box missing inside it is left to the Member lookup
    // below.
    if (!GetTypeRCPtr())
        ThrowRuntimeErrorString(ComposeExceptionMessage(ExceptionKind<std::runtime_error>(), kMissingType,
                                                        "LJoystickAxisPanel::GetTypeComboBoxRCPtr", __FILE__,
                                                        kMissingTypeLine));
    return Member<LComboBox>(AxisRow(L"comboBox", L"type"));
}

HRESULT LJoystickAxisPanel::OnTypeSelectionChange(const RCPtr<LNotificationDistributor>&,
                                                  const RCPtr<LNotification>&) {
    // Keeps the panel alive until the handler returns.
    const RCPtr<LControl> keep(this);
    // The list the handler follows, unless the tree lost it since.
    if (const RCPtr<LComboBox> typeList = Member<LComboBox>(AxisRow(L"comboBox", L"type")))
        ShowFieldsOfType(typeList->GetSelectedIndex());
    return 1;
}

void LJoystickAxisPanel::ShowFieldsOfType(int32_t type) {
    // An index outside 0 to 2 leaves the visibility as it was instead of hiding everything.
    if (type < 0 || static_cast<size_t>(type) >= kAxisFieldsShown.size())
        return;
    for (size_t field = 0; field < std::size(kAxisFieldRows); ++field) {
        // A control that is not found is skipped, and the remaining ones still follow the type.
        if (const RCPtr<LControl> control = RequireMember<LControl>(kAxisFieldRows[field]))
            control->SetVisible(kAxisFieldsShown[static_cast<size_t>(type)][field]);
    }
}
