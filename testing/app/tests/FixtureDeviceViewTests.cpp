// The fixture device view under a real main control: each getter answers
// the child at its path as its module, binding numbers every panel found at
// the program's first ids, and an id finds the panel that owns it.
#include "testing/app/EditorFixtureDescriptor.h"
#include "testing/app/EditorHarness.h"
#include "testing/app/FixtureModulePanel.h"

#include <gtest/gtest.h>

namespace TQTest {
namespace {

using namespace EditorFixture;

class FixtureDeviceViewTest : public testing::Test {
protected:
    void SetUp() override {
        const Node root = MainControl({DeviceView({
            Panel("presetName", "Test.ProgramName", {NameEditor("editPanel")}),
            Panel("joystick", "Framework.Panel",
                  {Panel("yAxis", "Test.Joystick", {NumberEditor("cc1", "CCValuePanel")})}),
            Panel("padBank2", "Framework.Panel",
                  {Panel("pad8", "Test.Pad", {NumberEditor("note", "MidiNote")})}),
            Panel("knobBank2", "Framework.Panel", {Panel("knob1", "Test.HardwareKnob", {})}),
            // A panel of another module where the keybed belongs.
            Panel("keyboard", "Test.Transport", {}),
        })});
        ASSERT_TRUE(harness.OpenMainControl(Descriptor(root)));
        view = harness.DeviceView();
        ASSERT_NE(view, nullptr);
    }

    EditorHarness harness;
    FixtureDeviceView* view = nullptr;
};

TEST_F(FixtureDeviceViewTest, GettersAnswerTheChildAtTheirPathAsTheirModule) {
    EXPECT_EQ(view->GetProgramName().Get(), harness.FindAs<IProgramName>(L"viewDevice/presetName").Get());
    EXPECT_EQ(view->GetJoystick(1).Get(), harness.FindAs<IJoystick>(L"viewDevice/joystick/yAxis").Get());
    EXPECT_EQ(view->GetPad(15).Get(), harness.FindAs<IPad>(L"viewDevice/padBank2/pad8").Get());
    EXPECT_EQ(view->GetHardwareKnob(4).Get(),
              harness.FindAs<IHardwareKnob>(L"viewDevice/knobBank2/knob1").Get());
    EXPECT_TRUE(view->GetProgramName());
    // Missing, out of range, or of another module: null.
    EXPECT_FALSE(view->GetJoystick(0));
    EXPECT_FALSE(view->GetJoystick(2));
    EXPECT_FALSE(view->GetPad(16));
    EXPECT_FALSE(view->GetKeybed());
    EXPECT_FALSE(view->GetSequencerSettings());
}

TEST_F(FixtureDeviceViewTest, BindingGivesEveryPanelAndEditorTheProgramsIds) {
    const struct {
        const wchar_t* path;
        int32_t firstID;
        int32_t instanceIndex;
    } panels[] = {
        {L"viewDevice/presetName", 0, 0},
        {L"viewDevice/joystick/yAxis", 36, 1},
        {L"viewDevice/padBank2/pad8", 39 + 7 * 15, 15},
        {L"viewDevice/knobBank2/knob1", 151 + 5 * 4, 4},
    };
    for (const auto& panel : panels) {
        const TQ::RCPtr<LParameterizedModule> module = harness.FindAs<LParameterizedModule>(panel.path);
        ASSERT_TRUE(module) << TQ::WString(panel.path).ToStdString();
        EXPECT_EQ(module->GetFirstParamID(), panel.firstID) << TQ::WString(panel.path).ToStdString();
        EXPECT_EQ(module->GetInstanceIndex(), panel.instanceIndex) << TQ::WString(panel.path).ToStdString();
        EXPECT_EQ(harness.MainControl()->GetParamModule(panel.firstID).Get(), module.Get());
    }
    // The editors by their parameters' control names: the pad's note is its
    // parameter 0, the axis's cc1 its parameter 1.
    EXPECT_EQ(harness.FindAs<IParamEditor>(L"viewDevice/padBank2/pad8/note")->GetParamDescriptor().id, 144);
    EXPECT_EQ(harness.FindAs<IParamEditor>(L"viewDevice/joystick/yAxis/cc1")->GetParamDescriptor().id, 37);
    EXPECT_EQ(harness.FindAs<IParamEditor>(L"viewDevice/presetName/editPanel")->GetParamDescriptor().id, 0);
    // No panel for the keybed's ids.
    EXPECT_FALSE(harness.MainControl()->GetParamModule(4));
}

} // namespace
} // namespace TQTest
