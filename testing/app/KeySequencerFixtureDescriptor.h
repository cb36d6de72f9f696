// The key sequencer view's fixture for the panels' tests and benchmarks: a
// main control whose fixture device view holds the stand-in sequencer page
// ("sequencer", FixtureSequencerSettings) with the view "keySequencer" built
// as the program's descriptor builds it (the pattern view with its bars,
// docked header and step-label template, the row template with its label and
// cell template, the step editor with its two number fields and header),
// at the standard density or at high density, where every size doubles.
// Looks: rows "Content", header "Page", cells the 14 button looks (off
// "Button0", on "Button7"), row labels "Label0" and "Label1" (black keys).
// Header-only; test thread.
#pragma once

#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "testing/app/EditorFixtureDescriptor.h"
#include "testing/app/FixtureSequencerSettings.h"
#include "testing/ui/ControlHarness.h"

#include <string>
#include <vector>

namespace TQTest::KeySequencerFixture {

enum class Density { Standard, High };

// The size factor of a density.
inline double Scale(Density density) {
    return density == Density::High ? 2.0 : 1.0;
}
// The skin names of a density (names stay for the process: each density
// has its own).
inline std::string SkinName(const std::string& base, Density density) {
    return base + (density == Density::High ? ".High" : ".Standard");
}

// The geometry of the program's skins at the standard density.
constexpr double kViewWidth = 1142;
constexpr double kViewHeight = 325;
constexpr double kPatternTop = 28;
constexpr double kPatternHeight = 262;
constexpr double kHeaderHeight = 24;
constexpr double kLabelColumn = 120;
constexpr double kStepWidth = 25;
constexpr double kRowHeight = 25;
constexpr double kGridWidth = kLabelColumn + 64 * kStepWidth;
constexpr double kBarThickness = 16;
constexpr double kStepEditorTop = 295;
constexpr double kStepEditorHeight = 30;
// The step editor's header text.
inline const std::string kHeaderFormat = "Edit Note %s Step %d";

// A sub-control record at (x, y), width x height (standard units, scaled),
// with tab stop tabStop and more members.
inline std::string Child(const std::string& name, const std::string& typeName, const std::string& skin,
                         double x, double y, double width, double height, Density density,
                         int32_t tabStop = 0, const std::string& more = "") {
    const double f = Scale(density);
    return Containers::WithTabStop(
        BasicControls::SubControl(name, typeName, skin, x * f, y * f, width * f, height * f, more), tabStop);
}

// The pattern view's corner and bars, docked as the program's descriptor
// docks them, with the negative tab stops that keep them out of the tab order.
inline std::string ScrollParts(Density density) {
    const double thickness = kBarThickness * Scale(density);
    const auto record = [](const std::string& name, const std::string& typeName, const std::string& skin,
                           const LayoutAxisJson& x, const LayoutAxisJson& y, int32_t tabStop) {
        LayoutRecordJson layout;
        layout.x = x;
        layout.y = y;
        layout.tabStop = tabStop;
        return R"({"name": ")" + name + R"(", "class": ")" + typeName + R"(", "skin": ")" + skin +
               R"(", "layout": )" + LayoutJson(layout) + "}";
    };
    LayoutAxisJson corner;
    corner.anchor = 1.0f;
    corner.relOffset = 1.0f;
    corner.size = thickness;
    corner.docked = true;
    LayoutAxisJson alongStart;
    alongStart.docked = true;
    alongStart.sizeReference = "corner";
    LayoutAxisJson acrossFromCorner;
    acrossFromCorner.reference = "corner";
    acrossFromCorner.docked = true;
    acrossFromCorner.sizeReference = "parent";
    acrossFromCorner.sizeRelOffset = 1.0f;
    return record("corner", "Test.Ground", "Corner", corner, corner, -1) + ", " +
           record("vBar", "Framework.ScrollBar", "Vertical", acrossFromCorner, alongStart, -2) + ", " +
           record("hBar", "Framework.ScrollBar", "Horizontal", alongStart, acrossFromCorner, -3);
}

// The skins both step-sequencer grids share: the labels, the row labels,
// the cells (the 14 button looks) and the pattern view's corner.
inline std::string GridSkins(Density density) {
    return Containers::PlainSkinJson("Framework.Label", SkinName("GridLabel", density), "Label0") +
           R"(, {"class": "Framework.Label", "skin": ")" + SkinName("NoteNameLabel", density) +
           R"(", "lookList": ["Label0", "Label1"]})" + R"(, {"class": "Framework.Button", "skin": ")" +
           SkinName("StepCell", density) + R"(", "lookList": )" + BasicControls::ButtonLookList() + "}" +
           Containers::PlainSkinJson("Test.Ground", "Corner", "Corner");
}

// The control skins of the view ("KeySequencer" of the density) and its
// parts, without GridSkins.
inline std::string ViewSkins(Density density) {
    const std::string label = SkinName("GridLabel", density);
    const std::string header = SkinName("KeySequenceHeader", density);
    const std::string row = SkinName("keySequenceNote", density);
    const std::string pattern = SkinName("KeySequencePatternView", density);
    const std::string editor = SkinName("KeyStepEdit", density);
    LayoutRecordJson headerLayout;
    headerLayout.x.size = kGridWidth * Scale(density);
    headerLayout.y.size = kHeaderHeight * Scale(density);
    headerLayout.y.docked = true;
    headerLayout.tabStop = -4;
    const std::string headerRecord =
        R"({"name": "keySequenceHeader", "class": "KeySequenceHeader", "skin": ")" + header +
        R"(", "layout": )" + LayoutJson(headerLayout) + "}";
    const std::string patternChildren =
        ScrollParts(density) + ", " + headerRecord + ", " +
        Child("noteTemplate", "keySequenceNote", row, 0, kHeaderHeight, kGridWidth, kRowHeight, density);
    const std::string headerChildren =
        Child("labelNote", "Framework.Label", label, 0, 0, kLabelColumn, kHeaderHeight, density, -1) + ", " +
        Child("labelStepName", "Framework.Label", label, kLabelColumn, 0, kStepWidth, kHeaderHeight, density,
              -1);
    const std::string rowChildren = Child("labelName", "Framework.Label", SkinName("NoteNameLabel", density),
                                          0, 0, kLabelColumn, kRowHeight, density, -1) +
                                    ", " +
                                    Child("stepTemplate", "Framework.Button", SkinName("StepCell", density),
                                          kLabelColumn, 0, kStepWidth, kRowHeight, density);
    const std::string editorChildren =
        Child("headerLabel", "Framework.Label", label, 0, 0, 180, 30, density, -1,
              StringTable({{"LABEL", kHeaderFormat}})) +
        ", " + Child("velocityLabel", "Framework.Label", label, 188, 0, 58, 30, density, -1) + ", " +
        Child("velocityNumericUpDown", "Framework.NumericUpDown", "Field", 250, 4, 50, 22, density, 1) +
        ", " + Child("lengthLabel", "Framework.Label", label, 312, 0, 48, 30, density, -1) + ", " +
        Child("lengthNumericUpDown", "Framework.NumericUpDown", "Field", 364, 4, 50, 22, density, 2);
    const std::string viewChildren =
        Child("headerLabel", "Framework.Label", label, 0, 0, 140, 28, density, -1) + ", " +
        Child("keySequencePatternView", "KeySequencePatternView", pattern, 0, kPatternTop, kViewWidth,
              kPatternHeight, density, 0) +
        ", " +
        Child("keyStepEdit", "KeyStepEdit", editor, 0, kStepEditorTop, kViewWidth, kStepEditorHeight, density,
              1);
    return Containers::PlainSkinJson("KeySequencer", SkinName("KeySequencer", density), "PanelLook",
                                     viewChildren) +
           Containers::PlainSkinJson("KeySequencePatternView", pattern, "View", patternChildren) +
           Containers::PlainSkinJson("KeySequenceHeader", header, "Page", headerChildren) +
           Containers::PlainSkinJson("keySequenceNote", row, "Content", rowChildren) +
           Containers::PlainSkinJson("KeyStepEdit", editor, "PanelLook", editorChildren);
}

// The control skins of the view, its parts and the stand-in page holding it.
inline std::string ControlSkins(Density density) {
    return ViewSkins(density) + GridSkins(density) +
           Containers::PlainSkinJson(
               "Test.SequencerSettings", SkinName("SequencerPage", density), "PanelLook",
               Child("keySequencer", "KeySequencer", SkinName("KeySequencer", density), EditorFixture::kGap,
                     EditorFixture::kGap, kViewWidth, kViewHeight, density));
}

// The main control: the fixture device view holding the sequencer page with
// the view, and the extra panels given.
inline EditorFixture::Node Tree(Density density, std::vector<EditorFixture::Node> morePanels = {}) {
    const double f = Scale(density);
    EditorFixture::Node page{"sequencer",
                             "Test.SequencerSettings",
                             SkinName("SequencerPage", density),
                             kViewWidth * f + 2 * EditorFixture::kGap,
                             kViewHeight * f + 2 * EditorFixture::kGap,
                             "",
                             {}};
    morePanels.insert(morePanels.begin(), page);
    return EditorFixture::MainControl({EditorFixture::DeviceView(morePanels)});
}

// The whole descriptor.
inline std::string Descriptor(Density density, std::vector<EditorFixture::Node> morePanels = {}) {
    const EditorFixture::Node root = Tree(density, std::move(morePanels));
    std::string skins;
    double width = 0.0;
    double height = 0.0;
    const std::string rootRecord = EditorFixture::NodeRecord(root, root.name, 0, 0, skins, width, height);
    return EditorFixture::DescriptorOf(rootRecord, skins + ControlSkins(density));
}

// The harness registration the fixture needs besides the editor harness's own.
inline void Register(ControlHarness& harness) {
    FixtureSequencerSettings::Register(harness);
}

} // namespace TQTest::KeySequencerFixture
