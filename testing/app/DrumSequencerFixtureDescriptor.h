// The drum grid's fixture for the panels' tests and benchmarks: a main
// control whose fixture device view holds the stand-in sequencer page
// ("sequencer", FixtureSequencerSettings) with the view "drumSequencer"
// built as the program's descriptor builds it (the pattern view with its
// bars, docked header with the step-label template, the row template with
// its label and cell template, the step editor with its velocity field and
// header), at the standard density or at high density, where every size
// doubles. Looks and shared skins as the key sequencer's fixture
// (KeySequencerFixtureDescriptor.h). Register adds the grid's container
// types to the harness. Header-only; test thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "testing/app/KeySequencerFixtureDescriptor.h"

#include <string>
#include <utility>
#include <vector>

namespace TQTest::DrumSequencerFixture {

using KeySequencerFixture::Child;
using KeySequencerFixture::Density;
using KeySequencerFixture::Scale;
using KeySequencerFixture::SkinName;

// The geometry of the program's skins at the standard density: as the key
// grid's, with 16 rows.
constexpr double kViewWidth = KeySequencerFixture::kViewWidth;
constexpr double kViewHeight = KeySequencerFixture::kViewHeight;
constexpr double kPatternTop = KeySequencerFixture::kPatternTop;
constexpr double kPatternHeight = KeySequencerFixture::kPatternHeight;
constexpr double kHeaderHeight = KeySequencerFixture::kHeaderHeight;
constexpr double kLabelColumn = KeySequencerFixture::kLabelColumn;
constexpr double kStepWidth = KeySequencerFixture::kStepWidth;
constexpr double kRowHeight = KeySequencerFixture::kRowHeight;
constexpr double kGridWidth = KeySequencerFixture::kGridWidth;
constexpr double kStepEditorTop = KeySequencerFixture::kStepEditorTop;
constexpr double kStepEditorHeight = KeySequencerFixture::kStepEditorHeight;
// The step editor's header text.
inline const std::string kHeaderFormat = "Edit Pad %d Step %d";

// The parts of the view a test may leave out of the descriptor (or give a
// header text of its own).
struct Parts {
    bool patternView = true;
    bool header = true;
    bool labelTemplate = true;
    bool rowTemplate = true;
    bool rowLabel = true;
    bool cellTemplate = true;
    bool stepEditor = true;
    bool velocityField = true;
    bool headerLabel = true;
    std::string headerFormat = kHeaderFormat;
};

// The control skins of the view ("DrumSequencer" of the density) and its
// parts, without the grids' shared skins.
inline std::string ViewSkins(Density density, const Parts& parts = {}) {
    const std::string label = SkinName("GridLabel", density);
    const std::string header = SkinName("DrumSequenceHeader", density);
    const std::string row = SkinName("DrumSequenceNote", density);
    const std::string pattern = SkinName("DrumSequencePatternView", density);
    const std::string editor = SkinName("DrumStepEdit", density);
    const auto joined = [](const std::vector<std::string>& records) {
        std::string out;
        for (const std::string& record : records)
            if (!record.empty())
                out += (out.empty() ? "" : ", ") + record;
        return out;
    };
    LayoutRecordJson headerLayout;
    headerLayout.x.size = kGridWidth * Scale(density);
    headerLayout.y.size = kHeaderHeight * Scale(density);
    headerLayout.y.docked = true;
    headerLayout.tabStop = -4;
    const std::string headerRecord =
        parts.header ? R"({"name": "drumSequenceHeader", "class": "DrumSequenceHeader", "skin": ")" + header +
                           R"(", "layout": )" + LayoutJson(headerLayout) + "}"
                     : "";
    const std::string patternChildren =
        joined({KeySequencerFixture::ScrollParts(density), headerRecord,
                parts.rowTemplate ? Child("noteTemplate", "DrumSequenceNote", row, 0, kHeaderHeight,
                                          kGridWidth, kRowHeight, density)
                                  : ""});
    const std::string headerChildren =
        joined({Child("labelPad", "Framework.Label", label, 0, 0, kLabelColumn, kHeaderHeight, density, -1,
                      StringTable({{"LABEL", "PAD #"}})),
                parts.labelTemplate ? Child("labelStepName", "Framework.Label", label, kLabelColumn, 0,
                                            kStepWidth, kHeaderHeight, density, -1)
                                    : ""});
    const std::string rowChildren =
        joined({parts.rowLabel ? Child("labelName", "Framework.Label", label, 0, 0, kLabelColumn, kRowHeight,
                                       density, -1, StringTable({{"LABEL", "PAD 1"}}))
                               : "",
                parts.cellTemplate ? Child("stepTemplate", "Framework.Button", SkinName("StepCell", density),
                                           kLabelColumn, 0, kStepWidth, kRowHeight, density)
                                   : ""});
    const std::string editorChildren =
        joined({parts.headerLabel ? Child("headerLabel", "Framework.Label", label, 0, 0, 180, 30, density, -1,
                                          StringTable({{"LABEL", parts.headerFormat}}))
                                  : "",
                Child("velocityLabel", "Framework.Label", label, 188, 0, 58, 30, density, -1),
                parts.velocityField ? Child("velocityNumericUpDown", "Framework.NumericUpDown", "Field", 250,
                                            4, 50, 22, density, 1)
                                    : ""});
    const std::string viewChildren =
        joined({Child("headerLabel", "Framework.Label", label, 0, 0, 140, 28, density, -1),
                parts.patternView ? Child("drumSequencePatternView", "DrumSequencePatternView", pattern, 0,
                                          kPatternTop, kViewWidth, kPatternHeight, density, 0)
                                  : "",
                parts.stepEditor ? Child("drumStepEdit", "DrumStepEdit", editor, 0, kStepEditorTop,
                                         kViewWidth, kStepEditorHeight, density, 1)
                                 : ""});
    return Containers::PlainSkinJson("DrumSequencer", SkinName("DrumSequencer", density), "PanelLook",
                                     viewChildren) +
           Containers::PlainSkinJson("DrumSequencePatternView", pattern, "View", patternChildren) +
           Containers::PlainSkinJson("DrumSequenceHeader", header, "Page", headerChildren) +
           Containers::PlainSkinJson("DrumSequenceNote", row, "Content", rowChildren) +
           Containers::PlainSkinJson("DrumStepEdit", editor, "PanelLook", editorChildren);
}

// The control skins of the view, its parts, the grids' shared skins and
// the stand-in page holding the view.
inline std::string ControlSkins(Density density, const Parts& parts = {}) {
    return ViewSkins(density, parts) + KeySequencerFixture::GridSkins(density) +
           Containers::PlainSkinJson(
               "Test.SequencerSettings", SkinName("DrumSequencerPage", density), "PanelLook",
               Child("drumSequencer", "DrumSequencer", SkinName("DrumSequencer", density),
                     EditorFixture::kGap, EditorFixture::kGap, kViewWidth, kViewHeight, density));
}

// The whole descriptor: the main control, the fixture device view and the
// stand-in page holding the view, with the extra panels given.
inline std::string Descriptor(Density density, const Parts& parts = {},
                              std::vector<EditorFixture::Node> morePanels = {}) {
    const double f = Scale(density);
    EditorFixture::Node page{"sequencer",
                             "Test.SequencerSettings",
                             SkinName("DrumSequencerPage", density),
                             kViewWidth * f + 2 * EditorFixture::kGap,
                             kViewHeight * f + 2 * EditorFixture::kGap,
                             "",
                             {}};
    morePanels.insert(morePanels.begin(), page);
    const EditorFixture::Node root = EditorFixture::MainControl({EditorFixture::DeviceView(morePanels)});
    std::string skins;
    double width = 0.0;
    double height = 0.0;
    const std::string rootRecord = EditorFixture::NodeRecord(root, root.name, 0, 0, skins, width, height);
    return EditorFixture::DescriptorOf(rootRecord, skins + ControlSkins(density, parts));
}

// The drum grid's types (the view and the containers of its descriptor),
// as the program registers them.
inline void RegisterGridTypes(ControlHarness& harness) {
    harness.Register<TQ::LDrumSequencerEditView>(TQ::LDrumSequencerEditView::kTypeName);
    harness.Register<TQ::LScrollView>(L"DrumSequencePatternView");
    harness.Register<TQ::LPanel>(L"DrumSequenceHeader");
    harness.Register<TQ::LPanel>(L"DrumSequenceNote");
    harness.Register<TQ::LPanel>(L"DrumStepEdit");
}

// The harness registration the fixture needs besides the editor harness's own.
inline void Register(ControlHarness& harness) {
    KeySequencerFixture::Register(harness);
    RegisterGridTypes(harness);
}

} // namespace TQTest::DrumSequencerFixture
