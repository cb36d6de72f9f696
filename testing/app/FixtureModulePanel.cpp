/*
 * Makes the header's panel template usable from test descriptors by instantiating it for one
 * module interface per call and handing it to the harness under a type name.
 */
#include "testing/app/FixtureModulePanel.h"

namespace TQTest {

void RegisterFixtureModulePanels(ControlHarness& harness) {
    // Nothing ties the name to the interface: with two names swapped this still compiles, and a
    // descriptor naming one module gets another's panel.
    harness.Register<FixtureModulePanel<IProgramName>>(L"Test.ProgramName");
    harness.Register<FixtureModulePanel<IMidiChannelsAndAftertouch>>(L"Test.MidiChannelsAndAftertouch");
    harness.Register<FixtureModulePanel<IKeybed>>(L"Test.Keybed");
    harness.Register<FixtureModulePanel<ITransport>>(L"Test.Transport");
    harness.Register<FixtureModulePanel<IArpeggiator>>(L"Test.Arpeggiator");
    harness.Register<FixtureModulePanel<INoteRepeat>>(L"Test.NoteRepeat");
    harness.Register<FixtureModulePanel<IControlVoltage>>(L"Test.ControlVoltage");
    harness.Register<FixtureModulePanel<IKeyboardScale>>(L"Test.KeyboardScale");
    harness.Register<FixtureModulePanel<IKeyboardChord>>(L"Test.KeyboardChord");
    harness.Register<FixtureModulePanel<IJoystick>>(L"Test.Joystick");
    harness.Register<FixtureModulePanel<IPad>>(L"Test.Pad");
    harness.Register<FixtureModulePanel<IHardwareKnob>>(L"Test.HardwareKnob");
}

} // namespace TQTest
