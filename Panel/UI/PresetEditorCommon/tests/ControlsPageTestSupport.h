// The "controls" page for the tests of the module edit panels: every panel
// of the page with the children, list items and descriptor texts the
// program's skin gives them, in the fixture device view under a real main
// control and the real engine; a tree a test may change before it opens it
// (a child left out, a string table changed); and a fixture that opens it.
// Test thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/tests/EditorPanelsTestSupport.h"

#include <string>
#include <string_view>
#include <vector>

namespace ControlsPageTesting {

using namespace EditorPanelsTesting;
using TQTest::StringEntry;
using TQTest::StringTable;

// A label; its text (when given) from its string table's "LABEL".
inline Node Label(const std::string& name, const std::string& text = "") {
    return {name, "Framework.Label", "", 60, 14, text.empty() ? "" : StringTable({{"LABEL", text}}), {}};
}
// An editor with its "label", as the editor types come (text is the label's).
inline Node Labelled(Node editor, const std::string& text) {
    editor.children.insert(editor.children.begin(), Label("label", text));
    return editor;
}
// An on/off editor whose button reads text until the first value.
inline Node OnOffEditor(const std::string& name, const std::string& typeSuffix, const std::string& text) {
    Node editor = SwitchEditor(name, typeSuffix);
    editor.children[0].more += StringTable({{"LABEL", text}});
    return editor;
}

inline const std::vector<std::string> kTimeDivisions = {"1/4",  "1/4T",  "1/8",  "1/8T",
                                                        "1/16", "1/16T", "1/32", "1/32T"};

// The axis label's string table, as the skin gives it.
inline const std::vector<StringEntry> kAxisLabelTable = {
    {"LABEL", "X-AXIS"}, {"LABEL_X_AXIS", "X-AXIS"}, {"LABEL_Y_AXIS", "Y-AXIS"}};

inline Node Axis(const std::string& name) {
    Node label = Label("label");
    label.more = StringTable(kAxisLabelTable);
    return Panel(name, "PresetEditor.Joystick.Axis",
                 {label, ListEditor("type", "JoystickType", {"PITCHBEND", "SINGLE CC", "DUAL CC"}),
                  NumberEditor("cc1", "CCValuePanel"), NumberEditor("cc2", "CCValuePanel"),
                  Label("labelCC1", "CC1"), Label("labelCC2", "CC2")});
}

inline Node Knob(const std::string& name) {
    return Panel(name, "PresetEditor.Knob",
                 {Label("knobNameLabel"), Label("labelKnob"), NameEditor("knobName"),
                  NumberEditor("ccValuePanel", "CCValuePanel"),
                  NumberEditor("minValuePanel", "MinValuePanel"),
                  NumberEditor("maxValuePanel", "MaxValuePanel"),
                  ListEditor("knobMode", "KnobMode", {"ABSOLUTE", "RELATIVE"})});
}

inline std::vector<std::string> CVTriggerSources() {
    std::vector<std::string> items = {"KEYBOARD", "KEYBOARD SEQUENCER"};
    for (int32_t channel = 1; channel <= 16; ++channel)
        items.push_back("MIDI CH. " + std::to_string(channel));
    items.push_back("PADS ");
    items.push_back("DRUM SEQUENCER");
    return items;
}

// The module panels of the page, as the fixture device view holds them.
inline std::vector<Node> PagePanels() {
    return {
        Panel("presetName", "PresetEditor.PresetName",
              {Label("label", "PROGRAM NAME"), NameEditor("editPanel")}),
        Panel("keyboard", "PresetEditor.Keyboard",
              {Label("label", "KEYBED"), ListEditor("octave", "KeyboardOctave", Numbered(-4, 4)),
               ListEditor("transpose", "KeyboardTranspose", Numbered(-12, 12))}),
        Panel("keyScale", "PresetEditor.KeyScale",
              {Label("label", "KEY SCALE"), OnOffEditor("keyScaleMode", "KeyScaleMode", "OFF"),
               ListEditor("keyScaleRoot", "KeyScaleRoot",
                          {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"}),
               ListEditor("keyScaleType", "KeyScaleType",
                          {"CHROMATIC", "MAJOR", "MELODIC MINOR", "HARMONIC MINOR", "MAJOR PENTATONIC",
                           "MINOR PENTATONIC", "DORIAN", "PHRYGIAN", "LYDIAN", "MIXOLYDIAN", "AOELIAN",
                           "LOCRIAN", "BLUES", "FLAMENCO", "HUNGARIAN", "WHOLE TONE"}),
               ListEditor("keyScalePlayMode", "KeyScalePlayMode", {"TRANSPOSED", "IGNORED"})}),
        Panel("keyChord", "PresetEditor.KeyChord",
              {Label("label", "KEY CHORD"),
               OnOffEditor("keyChordModeEnabled", "KeyChordModeEnabled", "ENABLED"),
               ListEditor("keyChordModeType", "KeyChordModeType",
                          {"1-3-5", "+7", "+7 +9", "Maj7", "Min7", "Dom7"}),
               ListEditor("keyChordModeInversion", "KeyChordModeInversion", {"NONE", "1ST", "2ND", "3RD"})}),
        Panel("arpeggiator", "PresetEditor.Arpeggiator",
              {Label("label", "ARPEGGIATOR"), OnOffEditor("arpOnOff", "ArpOnOff", "ON / OFF"),
               ListEditor("latchOnOff", "ArpLatch", {"OFF", "ON"}),
               ListEditor("arpOctave", "Octave", Numbered(1, 4)),
               ListEditor("arpMode", "ArpMode", {"UP", "DOWN", "EXCL", "INCL", "ORDR", "RAND"}),
               ListEditor("timeDivision", "TimeDivision", kTimeDivisions),
               ListEditor("clockSourceType", "ClockSource", {"INTERNAL", "EXTERNAL", "CV TRIGGER"}),
               NumberEditor("swing", "OnOff.Swing"), NumberEditor("tempo", "Tempo"),
               ListEditor("tempoTaps", "TempoTaps", {"2", "3", "4"}), NumberEditor("gate", "Gate"),
               Label("labelPercent", "%")}),
        Panel("noteRepeat", "PresetEditor.NoteRepeat",
              {Label("label", "NOTE REPEAT"), OnOffEditor("repeatEnabled", "RepeatEnabled", "OFF"),
               ListEditor("repeatTimeDivision", "RepeatTimeDivision", kTimeDivisions),
               ListEditor("repeatMode", "RepeatMode", {"NOTE REPEAT", "DRUM SEQ"})}),
        Panel("joystick", "Framework.Panel", {Label("label", "JOYSTICK"), Axis("xAxis"), Axis("yAxis")}),
        Panel("controlVoltage", "PresetEditor.CVPanel",
              {Label("label", "CONTROL VOLTAGE"),
               ListEditor("trigSource", "CVTrigSource", CVTriggerSources()),
               ListEditor("notePriority", "NotePriority", {"LAST", "HIGH", "LOW"}),
               ListEditor("gateMode", "CVGateMode", {"NORMAL", "LEGATO"}),
               ListEditor("modSource", "ModSource", {"MOD WHEEL", "VELOCITY"}),
               ListEditor("bendRange", "CVBendRange", Numbered(1, 12)),
               ListEditor("clockInDivision", "CVClockInDivision",
                          {"X4", "X2", "1", "/1.5", "/2", "/3", "/4", "/6", "/8", "/12", "/24", "/48"}),
               ListEditor("clockOutDivision", "CVClockOutDivision",
                          {"1", "1/2", "1/4", "1/4T", "1/8", "1/8T", "1/16", "1/16T", "1/32", "1/32T", "24p",
                           "48p"})}),
        Panel("transport", "PresetEditor.Transport",
              {Label("label", "TRANSPORT"), ListEditor("transport", "Transport", {"ON", "ON/OFF"})}),
        Panel("midiChannels", "PresetEditor.MidiChannels",
              {Label("label", "MIDI CHANNELS"),
               Labelled(ListEditor("padMidiChannel", "MidiChannel", Numbered(1, 16)), "MIDI CHANNEL"),
               Labelled(ListEditor("joystickKnobKeybedSustainMidiChannel", "MidiChannel", Numbered(1, 16)),
                        "MIDI CHANNEL")}),
        // Beside the MIDI channels' panel, not in it.
        ListEditor("padAftertouchType", "GlobalPadAftertouchType", {"OFF", "CHANNEL", "POLY"}),
        Panel("knobBank1", "Framework.Panel",
              {Label("label", "KNOBS 1-4"), Knob("knob1"), Knob("knob2"), Knob("knob3"), Knob("knob4")}),
        Panel("knobBank2", "Framework.Panel",
              {Label("label", "KNOBS 1-4"), Knob("knob1"), Knob("knob2"), Knob("knob3"), Knob("knob4")}),
    };
}

// The node at path ("arpeggiator/tempo") among nodes; null when missing.
inline Node* FindNode(std::vector<Node>& nodes, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (Node& node : nodes) {
        if (node.name != first)
            continue;
        return slash == std::string_view::npos ? &node : FindNode(node.children, path.substr(slash + 1));
    }
    return nullptr;
}
// Leaves the node at path out of nodes.
inline void Remove(std::vector<Node>& nodes, std::string_view path) {
    const size_t slash = path.rfind('/');
    std::vector<Node>* siblings = &nodes;
    if (slash != std::string_view::npos) {
        Node* parent = FindNode(nodes, path.substr(0, slash));
        ASSERT_TRUE(parent) << path;
        siblings = &parent->children;
    }
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const size_t before = siblings->size();
    std::erase_if(*siblings, [&](const Node& node) { return node.name == name; });
    ASSERT_LT(siblings->size(), before) << path;
}

inline Node PageTree(std::vector<Node> panels = PagePanels()) {
    return MainControl({DeviceView(std::move(panels))});
}

// Opens the page (or panels) under the main control; until Pump, nothing
// has shown a value.
class ControlsPageTest : public EditorPanelsTest {
protected:
    static constexpr int32_t kPageWindowWidth = 800;
    static constexpr int32_t kPageWindowHeight = 8000;

    void SetUp() override {}

    void OpenPage(std::vector<Node> panels = PagePanels()) {
        // The page stands in one column: a window that holds all of it.
        harness.Host().client = TQ::RectT<int32_t>(100, 50, kPageWindowWidth, kPageWindowHeight);
        harness.Window().FitToOSWindow();
        ASSERT_TRUE(harness.OpenMainControl(Descriptor(PageTree(std::move(panels)))));
        mainControl = harness.MainControl();
    }
    // OpenPage, then the engine's first report of every value reaches the
    // panels; the engine's record starts empty.
    void OpenAndShow(std::vector<Node> panels = PagePanels()) {
        OpenPage(std::move(panels));
        harness.Pump();
        harness.Engine().ClearWrites();
    }
};

} // namespace ControlsPageTesting
