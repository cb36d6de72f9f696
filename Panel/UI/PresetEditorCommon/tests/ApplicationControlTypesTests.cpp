// The program's control types: each of the descriptor's 91 names of the
// program makes its class, registering again keeps what was registered
// first, names match in their exact letter case, and a control whose
// initialisation fails is still made.
#include "Panel/Main/ApplicationControlTypes.h"
#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Panel/UI/PresetEditorCommon/AboutDlg.h"
#include "Panel/UI/PresetEditorCommon/ArpeggiatorEditPanel.h"
#include "Panel/UI/PresetEditorCommon/CVEditPanel.h"
#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"
#include "Panel/UI/PresetEditorCommon/DeviceView.h"
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/DynamicColorLabel.h"
#include "Panel/UI/PresetEditorCommon/EditKeyCurveDialog.h"
#include "Panel/UI/PresetEditorCommon/JoystickAxisPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyChordPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyScalePanel.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeybedEditPanel.h"
#include "Panel/UI/PresetEditorCommon/KnobEditPanel.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "Panel/UI/PresetEditorCommon/MidiChannelsAndAftertouchPanel.h"
#include "Panel/UI/PresetEditorCommon/MidiNoteSelector.h"
#include "Panel/UI/PresetEditorCommon/NameEditPanel.h"
#include "Panel/UI/PresetEditorCommon/NoteRepeatEditPanel.h"
#include "Panel/UI/PresetEditorCommon/PadBankPanel.h"
#include "Panel/UI/PresetEditorCommon/PadEditPanel.h"
#include "Panel/UI/PresetEditorCommon/ProgramNamePanel.h"
#include "Panel/UI/PresetEditorCommon/SequencerView.h"
#include "Panel/UI/PresetEditorCommon/TransportPanel.h"
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabButtonHolder.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "TQFramework/Controls/Decor/Graph.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <exception>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

// Initialised with the other namespace-scope objects, before a test body runs, so the graphics
// environment is there when controls are made. Nothing reads the value; the call is what counts.
[[maybe_unused]] const bool kControlTypesGraphics = TQTest::InstallGraphicsEnvironment();

using TQ::RCPtr;
using TQ::WString;

// One row of the table: a registered name and the class it must make. The reference member is fine
// to keep because type_info objects live until the program ends, but it makes rows copyable and
// not assignable, so a vector of them can grow yet cannot be sorted or have elements erased.
struct ExpectedType {
    std::string name;
    const std::type_info& type;
    // The class as the framework's error texts name it.
    std::string className;
};

// A macro because one spelling of the class has to give both its typeid and its text. #T keeps the
// argument exactly as written, so TQ::LGraph becomes "TQ::LGraph" with its namespace, and that
// text is later searched for in error messages. Changing how a class is spelled in the table
// therefore changes what the test looks for.
#define TQ_TYPE(name, T)                                                                                     \
    ExpectedType {                                                                                           \
        name, typeid(T), #T                                                                                  \
    }

// Builds the table in four groups: 28 names listed with their classes, 4 scroll views, 13 plain
// panels and 46 parameter editors, 91 in all. A new registered name needs a row here and a new
// total in the test that counts them. Order matters in one place: another test takes the key-curve
// dialog by its index, 3, so rows should not be put before it.
std::vector<ExpectedType> ExpectedTypes() {
    std::vector<ExpectedType> types = {
        TQ_TYPE("PresetEditor.MainControl", TQ::LMainControl),
        TQ_TYPE("PresetEditor.MainControl.DeviceView", LDeviceView),
        TQ_TYPE("PresetEditor.DialogAbout", LAboutDlg),
        TQ_TYPE("PresetEditor.DialogEditKeyCurve", LEditKeyCurveDialog),
        TQ_TYPE("PresetEditor.Graph", TQ::LGraph),
        TQ_TYPE("PresetEditor.Arpeggiator", LArpeggiatorEditPanel),
        TQ_TYPE("PresetEditor.CVPanel", TQ::LCVEditPanel),
        TQ_TYPE("PresetEditor.Joystick.Axis", LJoystickAxisPanel),
        TQ_TYPE("PresetEditor.Keyboard", LKeybedEditPanel),
        TQ_TYPE("PresetEditor.KeyChord", LKeyChordPanel),
        TQ_TYPE("PresetEditor.KeyScale", LKeyScalePanel),
        TQ_TYPE("PresetEditor.Knob", LKnobEditPanel),
        TQ_TYPE("PresetEditor.MidiChannels", LMidiChannelsAndAftertouchPanel),
        TQ_TYPE("PresetEditor.NoteRepeat", LNoteRepeatEditPanel),
        TQ_TYPE("PresetEditor.PresetName", LProgramNamePanel),
        TQ_TYPE("PresetEditor.Transport", LTransportPanel),
        TQ_TYPE("PresetEditor.NameEditPanel", LNameEditPanel),
        TQ_TYPE("PresetEditor.PadBank", TQ::LPadBankPanel),
        TQ_TYPE("PresetEditor.Pad", LPadEditPanel),
        TQ_TYPE("ColorSelectorComboView", LColorSelectorComboView),
        TQ_TYPE("ColorSelectorComboView.View", LColorPaletteView),
        TQ_TYPE("DynamicColorLabel", LDynamicColorLabel),
        TQ_TYPE("PresetEditor.MidiNoteSelector", LMidiNoteSelector),
        TQ_TYPE("KeySequencer", TQ::LKeySequencerEditView),
        TQ_TYPE("DrumSequencer", TQ::LDrumSequencerEditView),
        TQ_TYPE("PresetEditor.SequencerView", TQ::LSequencerView),
        TQ_TYPE("PresetEditor.TabControl", TQ::LTabControl),
        TQ_TYPE("PresetEditor.TabControl.ButtonHolder", TQ::LTabButtonHolder),
    };
    for (const char* name : {"PresetEditor.ControlsView", "PresetEditor.FavoritesView",
                             "DrumSequencePatternView", "KeySequencePatternView"})
        types.push_back(TQ_TYPE(name, TQ::LScrollView));
    // These names share the plain panel class, so the test can only tell that a panel was made,
    // not which name made it. The small first letter of "keySequenceNote" is deliberate: names
    // match by exact case, and a later test relies on this spelling.
    for (const char* name :
         {"PresetEditor.FavoriteBankPanel", "PresetEditor.FavoriteBankPanel.FavoritePanel",
          "PresetEditor.Joystick", "PresetEditor.KnobBank", "PresetEditor.Pad.ColorEditPanel",
          "PresetEditor.Pad.MidiEditPanel", "PresetEditor.TabControl.PageHolder", "DrumSequenceNote",
          "DrumSequenceHeader", "DrumStepEdit", "KeyStepEdit", "KeySequenceHeader", "keySequenceNote"})
        types.push_back(TQ_TYPE(name, TQ::LPanel));
    // Each entry is only the last part of a name; the prefix is added below. "Transport" thus
    // becomes "PresetEditor.ParameterControl.Transport", which does not clash with
    // "PresetEditor.Transport" in the first group.
    for (const char* editor : {"ArpLatch",
                               "ArpMode",
                               "ArpOnOff",
                               "CCValuePanel",
                               "ClockSource",
                               "GlobalPadAftertouchType",
                               "JoystickType",
                               "KeyboardOctave",
                               "KeyboardTranspose",
                               "MaxValuePanel",
                               "MidiChannel",
                               "MidiNote",
                               "MinValuePanel",
                               "Octave",
                               "OnOff.Swing",
                               "Tempo",
                               "TempoTaps",
                               "TimeDivision",
                               "PadType",
                               "PadToggle",
                               "ProgramValue",
                               "Gate",
                               "KeyScaleMode",
                               "KnobMode",
                               "KeyScaleRoot",
                               "KeyScaleType",
                               "KeyChordModeEnabled",
                               "KeyChordModeType",
                               "CVTrigSource",
                               "CVGateMode",
                               "NotePriority",
                               "CVBendRange",
                               "ModSource",
                               "CVClockInDivision",
                               "CVClockOutDivision",
                               "RepeatEnabled",
                               "RepeatMode",
                               "RepeatTimeDivision",
                               "PadColor",
                               "SequencerLength",
                               "SequencerTranspose",
                               "KeyScalePlayMode",
                               "SequencerDestination",
                               "KeyChordModeInversion",
                               "SequencePadMode",
                               "Transport"})
        types.push_back(TQ_TYPE(std::string("PresetEditor.ParameterControl.") + editor,
                                LVariantBufferSetterParameterPanel));
    return types;
}
#undef TQ_TYPE

// A descriptor with one root control "c<i>" of each class name, of a skin
// with nothing in it.
std::string EveryTypeDescriptor(const std::vector<ExpectedType>& types) {
    std::string skins;
    std::string roots;
    // The index ties everything together: type i gets its own skin and the root control "c<i>", so
    // the tests find the control for types[i] by number alone. Roots are joined with commas here,
    // with none before the first; the skins are appended as they come, so the separators between
    // them have to come from PlainSkinJson.
    for (size_t i = 0; i < types.size(); ++i) {
        skins += TQTest::Containers::PlainSkinJson(types[i].name, "Bare", "PanelLook");
        roots += (i ? ", " : "") + TQTest::BasicControls::SubControl("c" + std::to_string(i), types[i].name,
                                                                     "Bare", 0, 0, 100, 100);
    }
    return "{" + TQTest::BasicControls::AllLooksJson(TQTest::Containers::ContainerLooks()) +
           R"(, "controls": [)" + TQTest::BasicControls::ScrollBarSkinsJson() + skins +
           R"(], "skins": [{"name": "Standard")" + TQTest::StringTable({{"TITLE", "Control types"}}) +
           R"(, "subControls": [)" + roots + "]}]}";
}

class ApplicationControlTypesTest : public AppTesting::ApplicationTest {};

TEST_F(ApplicationControlTypesTest, EachNameMakesItsClass) {
    const std::vector<ExpectedType> types = ExpectedTypes();
    // The count and the set work together. A row left out changes the total, and a name entered
    // twice in place of another would keep the total at 91 but fail the insert.
    ASSERT_EQ(types.size(), 91u);
    std::set<std::string> names;
    for (const ExpectedType& type : types)
        EXPECT_TRUE(names.insert(type.name).second) << type.name << " twice";
    Start(EveryTypeDescriptor(types));
    // A fatal assertion inside a helper only returns from that helper, so the test has to ask for
    // itself whether Start failed before it uses the application.
    ASSERT_FALSE(HasFatalFailure());
    for (size_t i = 0; i < types.size(); ++i) {
        const ExpectedType& type = types[i];
        // Made alone, without the children their descriptors give them:
        // some classes refuse to start so, which their own error names.
        try {
            // A null result is a failure even for classes that cannot start alone; the only other
            // accepted outcome is an exception that names the class.
            const RCPtr<TQ::LControl> control = app->CreateNamedControl(WString("c" + std::to_string(i)));
            ASSERT_TRUE(control) << type.name;
            // typeid gives the class of the object itself only when applied to a reference to a
            // polymorphic object; applied to the smart pointer it would give the pointer's type.
            // The comparison is exact, so a class derived from the expected one fails too, which a
            // dynamic_cast would let through.
            const TQ::LControl& made = *control;
            EXPECT_TRUE(typeid(made) == type.type) << type.name << " made a " << typeid(made).name();
        } catch (const std::exception& error) {
            const std::string text = error.what();
            // The message must hold the class name followed by "::", for example "LAboutDlg::" for
            // "PresetEditor.DialogAbout". This still shows that the name led to the right class,
            // because an error raised by some other class would not carry that text.
            EXPECT_NE(text.find(type.className + "::"), std::string::npos) << type.name << ": " << text;
        }
    }
}

TEST_F(ApplicationControlTypesTest, AControlWhoseInitialisationFailsIsMadeAndSaidOnce) {
    // The key-curve dialog without its graph and fields refuses to start.
    const std::vector<ExpectedType> types = {ExpectedTypes()[3]};
    ASSERT_EQ(types[0].name, "PresetEditor.DialogEditKeyCurve");
    Start(EveryTypeDescriptor(types));
    ASSERT_FALSE(HasFatalFailure());
    // Capture begins after Start, so output from starting the application is not counted, and it
    // ends before the first assertion, so an early return cannot leave stderr captured for the
    // tests that follow.
    testing::internal::CaptureStderr();
    const RCPtr<TQ::LControl> control = app->CreateNamedControl(WString(L"c0"));
    const std::string said = testing::internal::GetCapturedStderr();
    // The cast gives null both for a missing control and for one of another class, so this one
    // check covers both.
    ASSERT_TRUE(dynamic_cast<LEditKeyCurveDialog*>(control.Get()));
    const std::string line = "LEditKeyCurveDialog \"c0\": Initialize answered";
    const size_t first = said.find(line);
    EXPECT_NE(first, std::string::npos) << said;
    // Looks for a second occurrence just past the first. If there was no first, first + 1 wraps
    // round to 0 and the search again finds nothing, so only the check above reports the failure.
    EXPECT_EQ(said.find(line, first + 1), std::string::npos) << "said once: " << said;
}

TEST_F(ApplicationControlTypesTest, RegisteringAgainKeepsTheFirstAndCaseCounts) {
    // Make is used here instead of Start because the factory has to be reached before startup
    // registers the program's types; startup is then run by hand.
    Make(AppTesting::TwoSkinDescriptor());
    // A name taken before the program's registration stays with its class.
    ASSERT_EQ(factory->RegisterControlCreateFunction(WString(L"PresetEditor.Graph"),
                                                     &TQ::LControl::CreateFromDescriptor<TQ::LLabel>),
              S_OK);
    ASSERT_EQ(app->RunApplicationStartup(), S_OK);
    // A second registration over names already taken must still answer S_OK; a name in use is
    // passed over and is not an error.
    EXPECT_EQ(RegisterApplicationControlTypes(*factory), S_OK);
    TQ::ControlCreateFunction create = nullptr;
    ASSERT_EQ(factory->GetControlCreateFunction(WString(L"PresetEditor.Graph"), create), S_OK);
    RCPtr<TQ::LControl> made;
    // The function is called directly, with nothing passed for its last two arguments, because
    // only the class of the result matters. The table gives LGraph for this name, so getting a
    // label shows that neither the startup nor the repeated registration replaced the earlier
    // entry.
    create(made, nullptr, nullptr);
    EXPECT_TRUE(dynamic_cast<TQ::LLabel*>(made.Get()));

    EXPECT_EQ(factory->GetControlCreateFunction(WString(L"keySequenceNote"), create), S_OK);
    // Differs from the name found just above only in its first letter. An unknown name is reported
    // by an exception and not by a result code, so callers cannot rely on checking the HRESULT
    // alone.
    EXPECT_THROW(factory->GetControlCreateFunction(WString(L"KeySequenceNote"), create), std::runtime_error);
    EXPECT_THROW(factory->GetControlCreateFunction(WString(L"presetEditor.Graph"), create),
                 std::runtime_error);
}

// A required child that one registered type alone makes must be of that
// type's class (the skin editor asks before another class is given); one
// that many make, such as a panel, may be of any.
//
// The classes are told apart by their types, not by the addresses of their
// class tests, which a linker folding identical code could give one
// address. That fault cannot be shown here, so this test does not guard
// it: linked with lld's --icf=all no two class tests of the program share
// an address (the only one that folds to "true", LControl's, is of no type
// the program makes), and these rows pass with either comparison.
TEST_F(ApplicationControlTypesTest, ARequiredChildOfAClassOneTypeMakesMustBeOfIt) {
    Make(AppTesting::TwoSkinDescriptor());
    ASSERT_EQ(app->RunApplicationStartup(), S_OK);
    // Each row gives a parent type, the name of a child it needs and the class name the factory
    // should report for that child. The last row asks for the same child name as the first under
    // another parent and expects a different answer, so the lookup must depend on the parent type
    // as well as on the child.
    const struct {
        const wchar_t* type;
        const wchar_t* child;
        const wchar_t* className;
    } rows[] = {
        {L"PresetEditor.SequencerView", L"keySequencer", L"KeySequencer"},
        {L"PresetEditor.SequencerView", L"drumSequencer", L"DrumSequencer"},
        {L"PresetEditor.MainControl.DeviceView", L"keySequencer", L""},
    };
    // The checks do not stop the loop, so one run reports each row that is wrong, named by its
    // parent and child.
    for (const auto& row : rows)
        EXPECT_EQ(factory->GetLookedUpClass(WString(row.type), row.child), WString(row.className))
            << WString(row.type).ToStdString() << " / " << WString(row.child).ToStdString();
}

} // namespace
