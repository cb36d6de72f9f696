/*
 * Describes the arpeggiator's ten editors in one compile-time table and hands each out through a
 * typed getter. The table ties a child's name to its parameter offset, its kind of editor and its
 * value range; the getters find their row by name and leave the fetching to the base panel's
 * Member.
 */
#include "Panel/UI/PresetEditorCommon/ArpeggiatorEditPanel.h"

namespace {

using Editor = LVariantBufferSetterParameterPanel;

// The offset counts from the panel's first id, 7, so swing at 5 is id 12. The value offset leads
// from the shown number or list entry to the device's value: swing 60 becomes 60 - 50 = 10, and
// the first tempo taps entry becomes 0 + 2 = 2. Tempo takes two bytes because 240 does not fit in
// 7 bits, yet it uses one id: offset 8 is already arpOctave.
constexpr ModuleMember kArpeggiatorMembers[] = {
    {.name = L"arpOnOff",
     .offset = 0,
     .kind = MemberKind::Switch,
     .minimum = 0,
     .maximum = 1,
     .onOff = true,
     .getter = "GetArpOnOffRCPtr"},
    {.name = L"latchOnOff", .offset = 4, .kind = MemberKind::List, .getter = "GetLatchOnOffRCPtr"},
    {.name = L"arpOctave", .offset = 8, .kind = MemberKind::List, .getter = "GetArpOctaveRCPtr"},
    {.name = L"arpMode", .offset = 1, .kind = MemberKind::List, .getter = "GetArpModeRCPtr"},
    {.name = L"timeDivision", .offset = 2, .kind = MemberKind::List, .getter = "GetTimeDivisionRCPtr"},
    {.name = L"clockSourceType", .offset = 3, .kind = MemberKind::List, .getter = "GetClockSourceTypeRCPtr"},
    {.name = L"swing",
     .offset = 5,
     .kind = MemberKind::Number,
     .minimum = 50,
     .maximum = 75,
     .textLength = 2,
     .valueOffset = -50,
     .getter = "GetSwingRCPtr"},
    {.name = L"tempo",
     .offset = 7,
     .kind = MemberKind::Number,
     .minimum = 30,
     .maximum = 240,
     .textLength = 3,
     .twoBytes = true,
     .getter = "GetTempoRCPtr"},
    {.name = L"tempoTaps",
     .offset = 6,
     .kind = MemberKind::List,
     .valueOffset = 2,
     .getter = "GetTempoTapsRCPtr"},
    {.name = L"gate",
     .offset = 9,
     .kind = MemberKind::Number,
     .minimum = 10,
     .maximum = 99,
     .textLength = 2,
     .getter = "GetGateRCPtr"},
};
constexpr auto kArpeggiatorChildren = ModuleMemberTable::ChildrenOf(kArpeggiatorMembers);
constexpr ModuleMemberTable kArpeggiatorTable("LArpeggiatorEditPanel", kArpeggiatorMembers,
                                              kArpeggiatorChildren);

// Rows are not in offset order: swing has offset 5 but stands in row 6. Looking rows up by name
// lets them be reordered without touching the getters, and consteval does it while compiling.
consteval size_t ArpeggiatorRow(std::wstring_view name) {
    return ModuleMemberTable::RowOf(kArpeggiatorMembers, name);
}

} // namespace

const ModuleMemberTable& LArpeggiatorEditPanel::GetMemberTable() {
    return kArpeggiatorTable;
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetArpOnOffRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"arpOnOff"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetLatchOnOffRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"latchOnOff"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetArpOctaveRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"arpOctave"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetArpModeRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"arpMode"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetTimeDivisionRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"timeDivision"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetClockSourceTypeRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"clockSourceType"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetSwingRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"swing"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetTempoRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"tempo"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetTempoTapsRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"tempoTaps"));
}

TQ::RCPtr<Editor> LArpeggiatorEditPanel::GetGateRCPtr() const {
    return Member<Editor>(ArpeggiatorRow(L"gate"));
}
