// The device view of the panels' tests, until the program's own exists: a
// panel ("Test.FixtureDeviceView") that is the screen's device module
// (IDevice) and answers each module getter with its child at a fixed path,
// cast to the module's interface (null when missing or of another kind):
//
//   program name       "presetName"         joystick 0, 1   "joystick/xAxis", "joystick/yAxis"
//   MIDI channels      "midiChannels"       pad 0 .. 7      "padBank1/pad1" .. "padBank1/pad8"
//   keybed             "keyboard"           pad 8 .. 15     "padBank2/pad1" .. "padBank2/pad8"
//   transport          "transport"          knob 0 .. 3     "knobBank1/knob1" .. "knobBank1/knob4"
//   arpeggiator        "arpeggiator"        knob 4 .. 7     "knobBank2/knob1" .. "knobBank2/knob4"
//   note repeat        "noteRepeat"         sequencer       "sequencer"
//   control voltage    "controlVoltage"
//   key scale          "keyScale"
//   key chord          "keyChord"
//
// These are the names of the program's device view, without its tab
// control: the panels of the "controls" page and the "sequencer" page stand
// directly in the fixture view. Put it as "viewDevice" under a
// TQ::LMainControl (EditorHarness registers it) and the main control binds
// every panel found, with the module ids the program gives them. Owned by
// its parent; user-interface thread only.
#pragma once

#include "Panel/UI/PresetEditorCommon/ModuleDevice.h"
#include "TQFramework/Controls/Containers/Panel.h"

#include <cstdint>
#include <span>

namespace TQTest {

class FixtureDeviceView : public LModuleDevice<TQ::LPanel> {
public:
    static constexpr const wchar_t* kTypeName = L"Test.FixtureDeviceView";

    // Where the getter of one module (kind, instance index) finds it.
    struct ModulePath {
        TQ::ModuleKind kind;
        int32_t index;
        const wchar_t* path;
    };
    static std::span<const ModulePath> GetModulePaths();
    // The path of a module instance; null when the view has none.
    static const wchar_t* FindModulePath(TQ::ModuleKind kind, int32_t index);

    FixtureDeviceView(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name);
    ~FixtureDeviceView() override;

protected:
    // The child at the module's path.
    TQ::RCPtr<TQ::LControl> FindModuleControl(TQ::ModuleKind kind, int32_t index) override;
};

} // namespace TQTest
