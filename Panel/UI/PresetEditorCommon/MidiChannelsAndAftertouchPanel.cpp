/*
 * Describes the three list editors of the MIDI channels panel and two label texts in one
 * compile-time table. The getters fetch their editors by row, and the aftertouch list is found in
 * the panel's parent instead of in the panel itself.
 */
#include "Panel/UI/PresetEditorCommon/MidiChannelsAndAftertouchPanel.h"

namespace {

// Offsets do not follow row order: with first id 1 the pad channel is id 1, the aftertouch type id
// 2 and the shared channel id 3. The field "under" says where a child is looked for, ".." meaning
// the parent.
constexpr ModuleMember kMidiChannelsMembers[] = {
    {.name = L"padMidiChannel", .offset = 0, .kind = MemberKind::List, .getter = "GetPadMidiChannelRCPtr"},
    {.name = L"joystickKnobKeybedSustainMidiChannel",
     .offset = 2,
     .kind = MemberKind::List,
     .getter = "GetJoystickKnobKeybedSustainMidiChannelRCPtr"},
    {.name = L"padAftertouchType",
     .under = L"..",
     .offset = 1,
     .kind = MemberKind::List,
     .getter = "GetPadAftertouchTypeRCPtr"},
    // Both channel lists come with the editor type's label "MIDI CHANNEL".
    {.name = L"label", .under = L"padMidiChannel", .kind = MemberKind::Label, .text = L"PAD"},
    {.name = L"label",
     .under = L"joystickKnobKeybedSustainMidiChannel",
     .kind = MemberKind::Label,
     .text = L"KEYBED & CONTROLS"},
};
constexpr auto kMidiChannelsChildren = ModuleMemberTable::ChildrenOf(kMidiChannelsMembers);
constexpr ModuleMemberTable kMidiChannelsTable("LMidiChannelsAndAftertouchPanel", kMidiChannelsMembers,
                                               kMidiChannelsChildren, {}, false);

// A name alone does not identify a row here, since two rows are called "label"; "under" tells them
// apart, and its empty default fits the two channel lists.
consteval size_t MidiChannelsRow(std::wstring_view name, std::wstring_view under = L"") {
    return ModuleMemberTable::RowOf(kMidiChannelsMembers, name, under);
}

} // namespace

const ModuleMemberTable& LMidiChannelsAndAftertouchPanel::GetMemberTable() {
    return kMidiChannelsTable;
}

TQ::RCPtr<LVariantBufferSetterParameterPanel>
LMidiChannelsAndAftertouchPanel::GetPadMidiChannelRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(MidiChannelsRow(L"padMidiChannel"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel>
LMidiChannelsAndAftertouchPanel::GetJoystickKnobKeybedSustainMidiChannelRCPtr() const {
    return Member<LVariantBufferSetterParameterPanel>(
        MidiChannelsRow(L"joystickKnobKeybedSustainMidiChannel"));
}

TQ::RCPtr<LVariantBufferSetterParameterPanel>
LMidiChannelsAndAftertouchPanel::GetPadAftertouchTypeRCPtr() const {
    // The place must be given as in the table, because this row is listed under "..".
    return Member<LVariantBufferSetterParameterPanel>(MidiChannelsRow(L"padAftertouchType", L".."));
}
