// The module edit panels of the "controls" page through the real engine:
// every editor is bound to its module's parameter in the device's form;
// model values show as the device means them and edits go out that way
// (tempo, swing, tempo taps, bend range, the on/off texts); ids outside a
// panel change nothing; the knob captions and the MIDI channel labels; an
// edit through each kind of control reaches the engine, which takes it; a
// child missing from a panel is said once and skipped.
#include "Panel/UI/PresetEditorCommon/ArpeggiatorEditPanel.h"
#include "Panel/UI/PresetEditorCommon/CVEditPanel.h"
#include "Panel/UI/PresetEditorCommon/JoystickAxisPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyChordPanel.h"
#include "Panel/UI/PresetEditorCommon/KeyScalePanel.h"
#include "Panel/UI/PresetEditorCommon/KeybedEditPanel.h"
#include "Panel/UI/PresetEditorCommon/KnobEditPanel.h"
#include "Panel/UI/PresetEditorCommon/MidiChannelsAndAftertouchPanel.h"
#include "Panel/UI/PresetEditorCommon/NoteRepeatEditPanel.h"
#include "Panel/UI/PresetEditorCommon/ProgramNamePanel.h"
#include "Panel/UI/PresetEditorCommon/TransportPanel.h"
#include "Panel/UI/PresetEditorCommon/tests/ControlsPageTestSupport.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace ControlsPageTesting {
namespace {

using TQ::DeviceParamTable;
using Write = TQTest::RecordingEngine::Write;

// The module kinds whose panels stand on the page.
const std::set<TQ::ModuleKind>& PageModules() {
    using K = TQ::ModuleKind;
    // Decides which entries of the device's parameter table need an editor on this page.
    // Parameters of other modules are passed over by the binding test.
    static const std::set<K> kinds = {K::ProgramName,    K::MidiChannelsAndAftertouch,
                                      K::Keybed,         K::Transport,
                                      K::Arpeggiator,    K::NoteRepeat,
                                      K::ControlVoltage, K::KeyboardScale,
                                      K::KeyboardChord,  K::Joystick,
                                      K::HardwareKnob};
    return kinds;
}

// Adds to the page's fixture the means to read every editor in one form, to make the model report
// a value, and to pick out the single edit an input caused.
class ModuleEditPanelTest : public ControlsPageTest {
protected:
    // Every parameter editor below the device view.
    std::vector<RCPtr<TQ::LControl>> AllEditors() const {
        // All controls below the device view are gathered and those that are parameter editors
        // kept. The order is that of the tree, so two calls on an unchanged page can be compared
        // item by item.
        TQ::RCPtrArray<TQ::LControl> all;
        harness.DeviceView()->GetDescendants(all);
        std::vector<RCPtr<TQ::LControl>> editors;
        for (uint32_t i = 0; i < all.GetCount(); ++i) {
            if (dynamic_cast<IParamEditor*>(all.GetAt(i)->Get()))
                editors.push_back(*all.GetAt(i));
        }
        return editors;
    }
    // What an editor shows: a list's index, a field's value, a button's
    // text, a name's text.
    std::string Shown(const TQ::LControl& control) const {
        // Name editors are handled first because they are not buffer setter panels. For any other
        // kind the reference cast below throws, which ends the test instead of skipping the
        // editor.
        if (const auto* name = dynamic_cast<const LNameEditPanel*>(&control))
            return name->GetTextBox()->GetText().ToStdString();
        const auto& editor = dynamic_cast<const LVariantBufferSetterParameterPanel&>(control);
        if (editor.GetComboBox())
            return "item " + std::to_string(editor.GetComboBox()->GetSelectedIndex());
        const RCPtr<TQ::LControl> parameter = editor.GetParameterControl();
        // Both the number and the text are kept, for example "1.000000 ON", so a change in either
        // one shows up in a comparison.
        return std::to_string(parameter->NormalizedToValue(parameter->GetValue())) + " " +
               parameter->GetText().ToStdString();
    }
    std::vector<std::string> ShownByAll() const {
        std::vector<std::string> shown;
        for (const RCPtr<TQ::LControl>& editor : AllEditors())
            shown.push_back(editor->GetName().ToStdString() + ": " + Shown(*editor));
        return shown;
    }
    // The model holds bytes for id, and the panels have been told, even
    // when it held them before.
    void ShowThroughModel(int32_t id, const Bytes& bytes) {
        // The engine reports only changes, so when it already holds the bytes another value goes
        // first: {0, 120} is preceded by {0, 121}. The bytes must not be empty, as the last one is
        // altered.
        if (harness.Engine().GetBytes(id) == bytes) {
            Bytes other = bytes;
            other.back() ^= 1;
            SetModel(id, other);
            harness.Pump();
        }
        SetModel(id, bytes);
        harness.Pump();
    }
    std::string ButtonText(const std::wstring& editor) const {
        return Editor(editor)->GetParameterControl()->GetText().ToStdString();
    }
    std::string ListText(const std::wstring& editor) const {
        return Editor(editor)->GetComboBox()->GetText().ToStdString();
    }
    std::string LabelText(const std::wstring& path) const {
        return At<TQ::LControl>(path)->GetText().ToStdString();
    }
    // Clicks the middle of control.
    void ClickOn(const TQ::LControl& control) {
        // The bounds give only the size here; the place comes from the window position. A control
        // 20 wide at x 100 is clicked at x 110.
        const TQ::PointT<double> at = control.GetWindowPosition();
        const TQ::RectT<double> bounds = control.GetBounds();
        ASSERT_EQ(harness.Click({static_cast<int32_t>(at.x + bounds.width / 2),
                                 static_cast<int32_t>(at.y + bounds.height / 2)}),
                  S_OK);
    }
    // The one edit since the record was emptied.
    Write OnlyEdit() {
        // With no edit an empty record is returned, so the caller's comparisons fail without
        // reading past the end of the vector. With several, the last is returned and the count has
        // already failed.
        const std::vector<Write> edits = harness.Engine().GetEdits();
        EXPECT_EQ(edits.size(), 1u);
        return edits.empty() ? Write{} : edits.back();
    }
};

// Checks the binding from both sides: from the editors to the parameters, then from the device's
// table back to the editors. The first finds double or misplaced bindings, the second finds
// parameters without an editor.
TEST_F(ModuleEditPanelTest, EveryEditorIsBoundToItsModulesParameterInItsWidth) {
    OpenPage();
    std::map<int32_t, RCPtr<TQ::LControl>> byID;
    std::vector<std::string> unbound;
    for (const RCPtr<TQ::LControl>& control : AllEditors()) {
        const int32_t id = dynamic_cast<IParamEditor&>(*control).GetParamDescriptor().id;
        const std::string name = control->GetName().ToStdString();
        // Unbound editors are collected and compared as a whole afterwards, so one that loses its
        // binding by mistake is named in the failure.
        if (id == IParamEditor::kUnboundID) {
            unbound.push_back(name);
            continue;
        }
        // emplace refuses an id that is already in the map, and that is how two editors on one
        // parameter are noticed.
        EXPECT_TRUE(byID.emplace(id, control).second) << name << " binds " << id << " a second time";
        // The panel whose module owns the id holds the editor (the pad
        // aftertouch list stands beside its panel).
        const RCPtr<LParameterizedModule> owner = mainControl->GetParamModule(id);
        auto* panel = dynamic_cast<TQ::LControl*>(owner.Get());
        ASSERT_TRUE(panel) << name;
        const bool inPanel = control->GetParent().Get() == panel;
        // The one exception is tied to the editor's name, so no other editor may stand beside its
        // panel.
        const bool besidePanel = name == "padAftertouchType" && control->GetParent() == panel->GetParent();
        EXPECT_TRUE(inPanel || besidePanel)
            << name << " of id " << id << " is not in " << panel->GetName().ToStdString();
        EXPECT_TRUE(owner->OwnsParam(id)) << name;
    }
    EXPECT_EQ(unbound, std::vector<std::string>{"repeatMode"});

    int32_t pageIDs = 0;
    // Walks the whole table, not only the ids found above, since a parameter that no editor binds
    // can be found only from this side.
    for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
        const DeviceParamTable::Entry& entry = DeviceParamTable::Get(id);
        if (!PageModules().contains(entry.module))
            continue;
        ++pageIDs;
        const auto found = byID.find(id);
        ASSERT_NE(found, byID.end()) << "no editor is bound to id " << id << " (" << entry.controlName << ")";
        EXPECT_EQ(found->second->GetName().ToStdString(), entry.controlName) << "id " << id;
        // An editor set to the wrong width would send one byte for a two-byte parameter or the
        // reverse. Those that are not buffer setters have to be the text parameters.
        if (const auto* editor = dynamic_cast<LVariantBufferSetterParameterPanel*>(found->second.Get()))
            EXPECT_EQ(editor->IsTwoByteValue(), entry.width == 2) << entry.controlName;
        else
            EXPECT_EQ(entry.width, DeviceParamTable::kTextWidth) << entry.controlName;
    }
    // Every id of the page's modules was found above, so equal counts mean that no editor is bound
    // to a parameter of another module.
    EXPECT_EQ(byID.size(), static_cast<size_t>(pageIDs));
}

TEST_F(ModuleEditPanelTest, ThePageHoldsWhatEveryPanelsBindingTableAsks) {
    OpenPage();
    const struct {
        const wchar_t* panel;
        const TQ::BindingTable& table;
    } panels[] = {
        {L"presetName", LProgramNamePanel::GetBindingTable()},
        {L"midiChannels", LMidiChannelsAndAftertouchPanel::GetBindingTable()},
        {L"keyboard", LKeybedEditPanel::GetBindingTable()},
        {L"transport", LTransportPanel::GetBindingTable()},
        {L"arpeggiator", LArpeggiatorEditPanel::GetBindingTable()},
        {L"noteRepeat", LNoteRepeatEditPanel::GetBindingTable()},
        {L"controlVoltage", TQ::LCVEditPanel::GetBindingTable()},
        {L"keyScale", LKeyScalePanel::GetBindingTable()},
        {L"keyChord", LKeyChordPanel::GetBindingTable()},
        {L"joystick/xAxis", LJoystickAxisPanel::GetBindingTable()},
        {L"joystick/yAxis", LJoystickAxisPanel::GetBindingTable()},
        {L"knobBank2/knob4", LKnobEditPanel::GetBindingTable()},
    };
    // The problems of a panel are joined into one text, so a failure lists all of them at once.
    // The two joystick axes share a table but are separate panels, and each is checked.
    for (const auto& row : panels) {
        const RCPtr<TQ::LControl> panel = At<TQ::LControl>(row.panel);
        ASSERT_TRUE(panel) << WString(row.panel).ToStdString();
        std::string problems;
        for (const std::string& problem : row.table.Check(*panel))
            problems += problem + "\n";
        EXPECT_EQ(problems, "") << WString(row.panel).ToStdString();
    }
}

// Goes both ways through the conversion between a control's value and the device's bytes. A show
// row sets the model and reads the control; an edit row sets the control and reads the bytes sent.
TEST_F(ModuleEditPanelTest, ValuesShowAndEditsGoOutAsTheDeviceMeansThem) {
    OpenAndShow();
    enum Action { kShow, kEdit };
    // The tempo is high * 128 + low, so 200 goes out as {1, 72}. Swing is the byte plus 50. The
    // tempo taps list starts at 2 and the bend range list at 1, so index 2 sends 4 and the byte 12
    // selects index 11. The lists of the trigger source and the scale use the byte itself as the
    // index.
    const struct {
        const char* what;
        const wchar_t* editor;
        int32_t id;
        Action action;
        Bytes bytes;      // shown, or expected to be sent
        double value;     // a field's value or a list's index, set or expected
        const char* text; // a list's text shown (or null)
    } cases[] = {
        {"tempo [0, 120]", L"arpeggiator/tempo", 14, kShow, {0, 120}, 120, nullptr},
        {"tempo [1, 112]", L"arpeggiator/tempo", 14, kShow, {1, 112}, 240, nullptr},
        {"tempo field 200", L"arpeggiator/tempo", 14, kEdit, {1, 72}, 200, nullptr},
        {"swing [0]", L"arpeggiator/swing", 12, kShow, {0}, 50, nullptr},
        {"swing field 75", L"arpeggiator/swing", 12, kEdit, {25}, 75, nullptr},
        {"tempo taps item \"4\"", L"arpeggiator/tempoTaps", 13, kEdit, {4}, 2, "4"},
        {"tempo taps [2]", L"arpeggiator/tempoTaps", 13, kShow, {2}, 0, "2"},
        {"bend range item \"1\"", L"controlVoltage/bendRange", 23, kEdit, {1}, 0, "1"},
        {"bend range [12]", L"controlVoltage/bendRange", 23, kShow, {12}, 11, "12"},
        {"trigger source [18]", L"controlVoltage/trigSource", 19, kShow, {18}, 18, "PADS "},
        {"scale [10]", L"keyScale/keyScaleType", 28, kShow, {10}, 10, "AOELIAN"},
    };
    for (const auto& row : cases) {
        const RCPtr<LVariantBufferSetterParameterPanel> editor = Editor(row.editor);
        ASSERT_TRUE(editor) << row.what;
        // Null for a number field; this decides below how the value is set and how it is read.
        const RCPtr<TQ::LComboBox> list = editor->GetComboBox();
        if (row.action == kShow) {
            ShowThroughModel(row.id, row.bytes);
            // Showing a value must not send it out again, not even in the form the control
            // converted it to.
            EXPECT_TRUE(harness.Engine().GetEdits().empty()) << row.what;
        } else {
            // From another value first, so that the input is a change.
            ShowThroughModel(row.id, row.bytes.size() == 2
                                         ? Bytes{0, 50}
                                         : Bytes{row.bytes[0] == 0 ? uint8_t{3} : uint8_t{0}});
            // Empties the record after the starting value, so that OnlyEdit sees nothing but the
            // input that follows.
            harness.Engine().ClearWrites();
            if (list)
                list->SetSelectedIndex(static_cast<int32_t>(row.value));
            else
                editor->GetParameterControl()->SetScaledValue(row.value);
            // Read before the pump, so this is the edit that the input itself made.
            const Write edit = OnlyEdit();
            EXPECT_EQ(edit.id, row.id) << row.what;
            EXPECT_EQ(edit.bytes, row.bytes) << row.what;
            EXPECT_EQ(edit.result, 0) << row.what;
            harness.Pump();
        }
        if (list) {
            EXPECT_EQ(list->GetSelectedIndex(), row.value) << row.what;
            if (row.text) {
                EXPECT_EQ(list->GetText().ToStdString(), row.text) << row.what;
            }
        } else {
            EXPECT_DOUBLE_EQ(FieldValue(row.editor), row.value) << row.what;
        }
        // Each row starts with an empty record, so an edit found in a later row belongs to that
        // row.
        harness.Engine().ClearWrites();
    }
}

// The texts are read once before any pump and again after it, since the first pump is what brings
// the model's values to the panels.
TEST_F(ModuleEditPanelTest, OnOffTextsKeepTheDescriptorsUntilTheFirstValueThenFollowTheModel) {
    OpenPage();
    const struct {
        const wchar_t* editor;
        int32_t id;
        const char* descriptorText;
    } switches[] = {
        {L"arpeggiator/arpOnOff", 7, "ON / OFF"},
        {L"keyChord/keyChordModeEnabled", 30, "ENABLED"},
        {L"keyScale/keyScaleMode", 26, "OFF"},
        {L"noteRepeat/repeatEnabled", 18, "OFF"},
    };
    for (const auto& row : switches)
        EXPECT_EQ(ButtonText(row.editor), row.descriptorText) << WString(row.editor).ToStdString();
    // From here on the model decides: "ON / OFF" and "ENABLED" both turn into "OFF", because the
    // model holds 0 for these switches.
    harness.Pump();
    for (const auto& row : switches) {
        const std::string what = WString(row.editor).ToStdString();
        EXPECT_EQ(ButtonText(row.editor), "OFF") << what << ": the model's 0";
        // Every value other than 0 counts as on, which 0x55 stands for here. Going back to 0 last
        // shows that the text also returns.
        for (const auto& [bytes, text] :
             std::vector<std::pair<Bytes, std::string>>{{{1}, "ON"}, {{0x55}, "ON"}, {{0}, "OFF"}}) {
            ShowThroughModel(row.id, bytes);
            EXPECT_EQ(ButtonText(row.editor), text) << what << " shows " << int{bytes[0]};
        }
    }
    EXPECT_TRUE(harness.Engine().GetEdits().empty());
}

// Calls each module directly, past the main control, which would not pass it an id of another
// module. The module itself has to ignore the id.
TEST_F(ModuleEditPanelTest, IdsOutsideAPanelChangeNothing) {
    OpenAndShow();
    const std::vector<std::string> before = ShownByAll();
    const TQ::Variant one = Value({1});
    for (const wchar_t* path : {L"presetName", L"midiChannels", L"keyboard", L"transport", L"arpeggiator",
                                L"noteRepeat", L"controlVoltage", L"keyScale", L"keyChord", L"joystick/xAxis",
                                L"joystick/yAxis", L"knobBank1/knob1", L"knobBank2/knob4"}) {
        auto* module = dynamic_cast<LParameterizedModule*>(At<TQ::LControl>(path).Get());
        ASSERT_TRUE(module) << WString(path).ToStdString();
        const int32_t first = module->GetFirstParamID();
        const int32_t count = static_cast<int32_t>(module->GetParamCount());
        // The ids just below and just above the range, and one further out. For a panel with the
        // ids 10 to 14 these are 9, 15 and 20, so a bound that is off by one is caught.
        for (const int32_t id : {first - 1, first + count, first + count + 5}) {
            // An id that is not the panel's own is no error: the answer is 0 and nothing is shown.
            EXPECT_EQ(module->SetParamValueLocal(TQ::ParamDescriptor(id), one, true), 0)
                << WString(path).ToStdString() << " id " << id;
        }
    }
    // Compares every editor on the page, so a value that lands in a neighbouring panel is noticed
    // as well.
    EXPECT_EQ(ShownByAll(), before);
    EXPECT_TRUE(harness.Engine().GetWrites().empty());
}

TEST_F(ModuleEditPanelTest, KnobsAreCaptionedByTheirIndexAndTheChannelListsByWhatTheyServe) {
    OpenPage();
    // The knobs are counted through both banks while the paths start again at 1 in each: knob 5 is
    // "knobBank2/knob2", has the caption "K6" and the instance index 5.
    for (int32_t knob = 0; knob < 8; ++knob) {
        const std::wstring path =
            std::wstring(knob < 4 ? L"knobBank1/knob" : L"knobBank2/knob") + std::to_wstring(knob % 4 + 1);
        EXPECT_EQ(LabelText(path + L"/knobNameLabel"), "K" + std::to_string(knob + 1));
        EXPECT_EQ(At<LKnobEditPanel>(path)->GetInstanceIndex(), knob);
    }
    EXPECT_EQ(LabelText(L"midiChannels/padMidiChannel/label"), "PAD");
    EXPECT_EQ(LabelText(L"midiChannels/joystickKnobKeybedSustainMidiChannel/label"), "KEYBED & CONTROLS");
    // Headers and the other labels stay as the descriptor has them.
    EXPECT_EQ(LabelText(L"midiChannels/label"), "MIDI CHANNELS");
    EXPECT_EQ(LabelText(L"arpeggiator/labelPercent"), "%");
}

// Each control is worked the way a user would, except the list, whose choice is set directly. All
// of them go through the same check of id, bytes, width, result and the engine's value.
TEST_F(ModuleEditPanelTest, AnEditThroughEachKindOfControlReachesTheEngineWhichTakesIt) {
    OpenAndShow();
    // The edit is read before the pump, and the record emptied after it. The pump also lets the
    // model's answer reach the panels, which the switch's text below relies on.
    const auto expectTaken = [&](const char* what, int32_t id, const Bytes& bytes) {
        const Write edit = OnlyEdit();
        EXPECT_EQ(edit.id, id) << what;
        EXPECT_EQ(edit.bytes, bytes) << what;
        EXPECT_EQ(edit.bytes.size(), DeviceParamTable::GetWidth(id)) << what;
        EXPECT_EQ(edit.result, 0) << what;
        EXPECT_EQ(harness.Engine().GetBytes(id), bytes) << what;
        harness.Pump();
        harness.Engine().ClearWrites();
    };

    // A list: the user's choice of "AOELIAN".
    Editor(L"keyScale/keyScaleType")->GetComboBox()->SetSelectedIndex(10);
    expectTaken("list", 28, {10});

    // A number field: its up arrow, on the first knob's controller (16).
    const RCPtr<TQ::LNumericUpDown> cc = Field(L"knobBank1/knob1/ccValuePanel");
    ASSERT_TRUE(cc && cc->GetUpButton());
    ClickOn(*cc->GetUpButton());
    // One click on the arrow is one step, from 16 to 17, and one edit.
    expectTaken("number field", 151, {17});

    // A switch: its click changes the value; the text follows the model.
    const RCPtr<TQ::LControl> button = Editor(L"arpeggiator/arpOnOff")->GetParameterControl();
    ClickOn(*button);
    // The click has already changed the value, but the text is set only when the model's value is
    // shown, so it still says "OFF".
    EXPECT_EQ(button->GetText().ToStdString(), "OFF") << "before the model answers";
    expectTaken("switch", 7, {1});
    EXPECT_EQ(button->GetText().ToStdString(), "ON");

    // A name: typed at the end of the program name.
    const RCPtr<TQ::LTextBox> box = At<LNameEditPanel>(L"presetName/editPanel")->GetTextBox();
    // The click gives the text box the focus; End then moves the caret behind the last letter,
    // wherever the click had put it.
    ClickOn(*box);
    ASSERT_EQ(harness.Key(L"VKEY_END"), S_OK);
    // Emptied after the click and the End key, so only the typed letter can count as the edit.
    harness.Engine().ClearWrites();
    ASSERT_EQ(harness.Type(L"S"), S_OK);
    // The whole name is sent, padded to its full width by NameField, and not just the letter that
    // was typed.
    expectTaken("name", 0, NameField("EDITORS"));
}

// Takes one child away and puts a control of the wrong class in place of another, then checks that
// each is reported once, however often its value is shown, and that the other editors of the two
// panels go on working.
TEST_F(ModuleEditPanelTest, AMissingChildIsSaidOnceAndSkipped) {
    std::vector<Node> panels = PagePanels();
    // The tree is changed before it is opened, so the panels meet the gap when they first look for
    // their children.
    Remove(panels, "arpeggiator/tempo");
    // Of another class: a label where the list should be.
    Node* type = FindNode(panels, "keyChord/keyChordModeType");
    ASSERT_TRUE(type);
    *type = Label("keyChordModeType", "TYPE");

    // The capture covers the opening, several showings and SetFirstParamID as well. A message
    // repeated at any of these moments would be counted.
    testing::internal::CaptureStderr();
    OpenAndShow(panels);
    // Two different tempos, so the panel is asked twice to show a value in the child it does not
    // have.
    for (const Bytes& tempo : {Bytes{1, 0}, Bytes{0, 90}})
        ShowThroughModel(14, tempo);
    ShowThroughModel(31, {2});
    mainControl->SetFirstParamID(nullptr, 0, 0);
    harness.Pump();
    const std::string log = testing::internal::GetCapturedStderr();

    const auto count = [&log](const std::string& text) {
        size_t found = 0;
        // The search goes on one character after each hit, so every occurrence in the log is
        // counted.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++found;
        return found;
    };
    // The texts name the panel's class, its name and the child, and they tell a child that is
    // missing from one that is of the wrong class.
    EXPECT_EQ(count("LArpeggiatorEditPanel \"arpeggiator\": child \"tempo\" is missing"), 1u) << log;
    EXPECT_EQ(count("LKeyChordPanel \"keyChord\": child \"keyChordModeType\" is not a "
                    "LVariantBufferSetterParameterPanel"),
              1u)
        << log;
    // The accessor gives null for a missing child, so code that uses it has to check first.
    EXPECT_FALSE(At<LArpeggiatorEditPanel>(L"arpeggiator")->GetTempoRCPtr());
    // The rest of both panels works.
    ShowThroughModel(8, {4});
    // The ids 8 and 32 belong to the same two panels as the lost editors, so the gap has not
    // stopped the showing of their neighbours.
    EXPECT_EQ(ListIndex(L"arpeggiator/arpMode"), 4);
    ShowThroughModel(32, {3});
    EXPECT_EQ(ListIndex(L"keyChord/keyChordModeInversion"), 3);
}

} // namespace
} // namespace ControlsPageTesting
