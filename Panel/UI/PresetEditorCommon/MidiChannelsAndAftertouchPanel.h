// The MIDI channels' panel ("PresetEditor.MidiChannels", ids 1 to 3): the
// pads' channel and the channel of keybed, joystick, knobs and sustain (lists
// "1" to "16", device value = channel - 1), and the pads' aftertouch type,
// whose list stands beside the panel in its parent. Initialize names the two
// channel lists "PAD" and "KEYBED & CONTROLS". The panel has no handler map.
// Owned by the device view; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleEditPanel.h"

class LMidiChannelsAndAftertouchPanel
    : public LModuleEditPanel<LMidiChannelsAndAftertouchPanel, IMidiChannelsAndAftertouch> {
public:
    static const ModuleMemberTable& GetMemberTable();

    using LModuleEditPanel::LModuleEditPanel;

    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetPadMidiChannelRCPtr() const;
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel>
    GetJoystickKnobKeybedSustainMidiChannelRCPtr() const;
    // A sibling of the panel: among its parent's children.
    virtual TQ::RCPtr<LVariantBufferSetterParameterPanel> GetPadAftertouchTypeRCPtr() const;
};
