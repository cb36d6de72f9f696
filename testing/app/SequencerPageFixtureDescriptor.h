// The sequencer page's fixture for the panels' tests and benchmarks: a
// main control whose fixture device view holds the program's sequencer
// view ("sequencer", "PresetEditor.SequencerView") with its settings
// editors (each with its "label", the channel lists of 16 channels, the
// hidden destination list the view leaves alone), the key sequencer's
// piano roll and the drum grid, built as in their own fixtures
// (KeySequencerFixtureDescriptor.h, DrumSequencerFixtureDescriptor.h).
// A test may change the page's nodes before it writes the descriptor.
// Header-only; test thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/SequencerView.h"
#include "testing/app/DrumSequencerFixtureDescriptor.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace TQTest::SequencerPageFixture {

using EditorFixture::Node;
using KeySequencerFixture::Density;
using KeySequencerFixture::Scale;
using KeySequencerFixture::SkinName;

// The window the page fits in at both densities.
constexpr int32_t kWindowWidth = 2500;
constexpr int32_t kWindowHeight = 1700;

inline const std::vector<std::string> kTimeDivisions = {"1/4",  "1/4T",  "1/8",  "1/8T",
                                                        "1/16", "1/16T", "1/32", "1/32T"};

inline std::vector<std::string> Channels() {
    std::vector<std::string> channels;
    for (int32_t channel = 1; channel <= 16; ++channel)
        channels.push_back(std::to_string(channel));
    return channels;
}

// An editor with its "label" reading text (from its string table's "LABEL").
inline Node Labelled(Node editor, const std::string& text) {
    editor.children.insert(editor.children.begin(),
                           Node{"label", "Framework.Label", "", 60, 14, StringTable({{"LABEL", text}}), {}});
    return editor;
}

// The page's children in the descriptor's order: the settings row (the
// hidden destination between the time division and the pad mode), then
// the two grids.
inline std::vector<Node> PageChildren(Density density) {
    const double f = Scale(density);
    return {
        Labelled(EditorFixture::NumberEditor("sequencerLength", "SequencerLength"), "SEQUENCE LENGTH"),
        Labelled(EditorFixture::ListEditor("sequencerTranspose", "SequencerTranspose", {"OFF", "ON"}),
                 "TRANSPOSE"),
        Labelled(EditorFixture::ListEditor("sequencerTimeDivision", "TimeDivision", kTimeDivisions),
                 "TIME DIVISION"),
        Labelled(
            EditorFixture::ListEditor("sequencerDestination", "SequencerDestination", {"MIDI", "USB", "CV"}),
            "DESTINATION"),
        Labelled(EditorFixture::ListEditor("sequencePadMode", "SequencePadMode", {"Live", "Step"}),
                 "PAD MODE"),
        Labelled(EditorFixture::ListEditor("keyboardSequencerMidiChannel", "MidiChannel", Channels()),
                 "MIDI CHANNEL"),
        Labelled(EditorFixture::ListEditor("padSequencerMidiChannel", "MidiChannel", Channels()),
                 "MIDI CHANNEL"),
        Node{"keySequencer",
             "KeySequencer",
             SkinName("KeySequencer", density),
             KeySequencerFixture::kViewWidth * f,
             KeySequencerFixture::kViewHeight * f,
             "",
             {}},
        Node{"drumSequencer",
             "DrumSequencer",
             SkinName("DrumSequencer", density),
             DrumSequencerFixture::kViewWidth * f,
             DrumSequencerFixture::kViewHeight * f,
             "",
             {}},
    };
}

// The page's children without the one named name.
inline std::vector<Node> Without(std::vector<Node> children, const std::string& name) {
    std::erase_if(children, [&](const Node& node) { return node.name == name; });
    return children;
}

// The whole descriptor: the main control, the fixture device view and the
// page of children (PageChildren when none are given).
inline std::string Descriptor(Density density, std::vector<Node> children = {}) {
    if (children.empty())
        children = PageChildren(density);
    const Node page = EditorFixture::Panel("sequencer", "PresetEditor.SequencerView", std::move(children));
    const Node root = EditorFixture::MainControl({EditorFixture::DeviceView({page})});
    std::string skins;
    double width = 0.0;
    double height = 0.0;
    const std::string rootRecord = EditorFixture::NodeRecord(root, root.name, 0, 0, skins, width, height);
    return EditorFixture::DescriptorOf(rootRecord, skins + KeySequencerFixture::ViewSkins(density) +
                                                       DrumSequencerFixture::ViewSkins(density) +
                                                       KeySequencerFixture::GridSkins(density));
}

// The harness registration the fixture needs besides the editor harness's own.
inline void Register(ControlHarness& harness) {
    DrumSequencerFixture::Register(harness);
    harness.Register<TQ::LSequencerView>(TQ::LSequencerView::kTypeName);
}

} // namespace TQTest::SequencerPageFixture
