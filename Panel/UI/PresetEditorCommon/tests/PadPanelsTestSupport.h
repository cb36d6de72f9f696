// What the tests of the pads, their colour editors and the note selector
// share: both pad banks under a real main control and the real engine, laid
// out where the program's window has them (the fixture device view stands
// where the program's "controls" page does, at (0, 72) of the 1166 x 799
// main control), every pad with its two pages, seven editors, note selector
// and colour selectors with their palettes; optionally pad 3 of bank B
// (pad 10) made with parts missing. Opening hands the engine's first report
// of every value to the panels. Test thread.
#pragma once

#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"
#include "Panel/UI/PresetEditorCommon/DynamicColorLabel.h"
#include "Panel/UI/PresetEditorCommon/MidiNoteSelector.h"
#include "Panel/UI/PresetEditorCommon/PadBankPanel.h"
#include "Panel/UI/PresetEditorCommon/PadEditPanel.h"
#include "Panel/UI/PresetEditorCommon/VariantBufferSetterParameterPanel.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Containers/RadioButtonPanel.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/tests/DropDownTestSupport.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "testing/app/EditorFixtureDescriptor.h"
#include "testing/app/EditorHarness.h"

#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace PadTesting {

using TQ::RCPtr;
using TQ::WString;
using TQTest::LayoutRecordJson;
using TQTest::SolidLookSpec;
using TQTest::BasicControls::SubControl;
using TQTest::Combos::ItemStrings;
using Bytes = std::vector<uint8_t>;

// The program's window and where its "controls" page starts in it.
constexpr int32_t kWindowWidth = 1166;
constexpr int32_t kWindowHeight = 799;
constexpr double kPageTop = 72.0;
// The palette and where its descriptor puts it: above its selector.
constexpr double kPaletteWidth = 307.0;
constexpr double kPaletteHeight = 218.0;
constexpr double kPaletteY = -220.0;

// The looks of the fixture's own controls.
constexpr uint32_t kBankRgb = 0x1E2329;
constexpr uint32_t kTileRgb = 0x2A3038;
constexpr uint32_t kPaletteRgb = 0x2B2B2B;
// The palette's buttons: almost transparent, so their squares show through.
constexpr uint8_t kPaletteButtonAlpha = 2;

// Pad i (0..15): bank, pad name, first parameter id.
inline std::wstring PadPath(int32_t pad) {
    return std::wstring(pad < 8 ? L"padBank1/pad" : L"padBank2/pad") + std::to_wstring(pad % 8 + 1);
}
inline int32_t FirstID(int32_t pad) {
    return 39 + 7 * pad;
}

inline std::vector<SolidLookSpec> PadLooks() {
    std::vector<SolidLookSpec> looks = TQTest::DropDowns::ComboViewLooks();
    looks.push_back({"PadBankLook", kBankRgb});
    looks.push_back({"PadTile", kTileRgb});
    looks.push_back({"PaletteFill", kPaletteRgb});
    looks.push_back({"Clear", 0x000000, false, 0, 0, 0, 0});
    looks.push_back({"NearClear", 0xFFFFFF, false, 0, 0, 0, kPaletteButtonAlpha});
    return looks;
}

inline LayoutRecordJson Placed(double x, double y, double width, double height) {
    LayoutRecordJson layout;
    layout.x.offset = x;
    layout.x.size = width;
    layout.y.offset = y;
    layout.y.size = height;
    return layout;
}

// A sub-control record with a layout record of its own.
inline std::string Record(const std::string& name, const std::string& typeName, const std::string& skin,
                          const LayoutRecordJson& layout, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "class": ")" + typeName + R"(", "skin": ")" + skin +
           R"(", "layout": )" + TQTest::LayoutJson(layout) + more + "}";
}

inline std::string Skin(const std::string& typeName, const std::string& skin, const std::string& looks,
                        const std::vector<std::string>& children) {
    std::string list;
    for (const std::string& child : children)
        list += (list.empty() ? "" : ", ") + child;
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": )" + looks +
           R"(, "subControls": [)" + list + "]}";
}

inline std::string Text(const std::string& text) {
    return TQTest::StringTable({{"LABEL", text}});
}

inline std::string Label(const std::string& name, double x, double y, double width, double height,
                         const std::string& more = "") {
    return SubControl(name, "Framework.Label", "PadText", x, y, width, height, more);
}

// Which parts the broken pad (pad 3 of bank B) leaves out.
struct BrokenParts {
    bool light = true;           // "padBackgroundColorLabel"
    bool ccEditor = true;        // the MIDI page's "cc"
    bool noteField = true;       // the note selector's "numericUpDown"
    bool octaveLabel = true;     // the note selector's "octaveNameLabel"
    bool onColorSwatch = true;   // "padOnColor"'s "dynamicColorLabel"
    bool offColorPalette = true; // "padOffColor"'s selector has no "view"
    bool paletteButtons = true;  // "padOnColor"'s palette has no "color5" nor "color33"
};

// The control skins of the pads: "Pad" whole, "BrokenPad" with parts
// missing, and everything they hold.
inline std::string PadSkins() {
    const BrokenParts missing;
    std::string skins;
    const auto noteNames = [] {
        std::vector<std::string> names = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
        return ItemStrings(names);
    };
    std::vector<std::string> octaves;
    for (int32_t octave = -1; octave <= 9; ++octave)
        octaves.push_back(std::to_string(octave));

    // The note selector.
    const std::string field = SubControl("numericUpDown", "Framework.NumericUpDown", "Field", 0, 0, 47, 22);
    const std::string noteName = Label("noteNameLabel", 49, 0, 18, 22, noteNames());
    const std::string octave = Label("octaveNameLabel", 67, 0, 18, 22, ItemStrings(octaves));
    skins += Skin("PresetEditor.MidiNoteSelector", "NoteSelector", R"(["Clear"])", {field, noteName, octave});
    std::vector<std::string> brokenSelector = {noteName};
    if (!missing.noteField)
        brokenSelector.push_back(field);
    if (!missing.octaveLabel)
        brokenSelector.push_back(octave);
    skins += Skin("PresetEditor.MidiNoteSelector", "BrokenNoteSelector", R"(["Clear"])", brokenSelector);

    // The MIDI page's editors.
    const std::string prefix = "PresetEditor.ParameterControl.";
    skins += Skin(prefix + "PadType", "PadType", R"(["Clear"])",
                  {Label("controlNameLabel", 0, 0, 121, 14, Text("MODE:")),
                   SubControl("comboBox", "Framework.ComboBox", "Combo", 0, 16, 121, 22,
                              ItemStrings({"NOTE", "PROGRAM", "CC"}))});
    for (const std::string& selector : {std::string("NoteSelector"), std::string("BrokenNoteSelector")})
        skins +=
            Skin(prefix + "MidiNote", "Pad" + selector, R"(["Clear"])",
                 {Label("label", 0, 0, 34, 22, Text("NOTE")),
                  SubControl("parameterControl", "PresetEditor.MidiNoteSelector", selector, 36, 0, 85, 22)});
    skins += Skin(prefix + "CCValuePanel", "PadCc", R"(["Clear"])",
                  {Label("label", 0, 0, 34, 22, Text("CC")),
                   SubControl("parameterControl", "Framework.NumericUpDown", "Field", 36, 0, 48, 22)});
    skins += Skin(prefix + "ProgramValue", "PadProgram", R"(["Clear"])",
                  {Label("controlNameLabel", 0, 0, 34, 22, Text("PG")),
                   SubControl("parameterControl", "Framework.NumericUpDown", "Field", 36, 0, 48, 22)});
    skins += Skin(prefix + "PadToggle", "PadToggle", R"(["Clear"])",
                  {SubControl("comboBox", "Framework.ComboBox", "Combo", 0, 0, 121, 22,
                              ItemStrings({"MOMENTARY", "TOGGLE"}))});
    for (const bool broken : {false, true}) {
        std::vector<std::string> editors = {
            SubControl("type", prefix + "PadType", "PadType", 0, 0, 121, 38),
            SubControl("note", prefix + "MidiNote", broken ? "PadBrokenNoteSelector" : "PadNoteSelector", 0,
                       42, 121, 22),
            SubControl("program", prefix + "ProgramValue", "PadProgram", 0, 42, 121, 22),
            SubControl("toggle", prefix + "PadToggle", "PadToggle", 0, 68, 121, 22)};
        if (!broken || !missing.ccEditor)
            editors.push_back(SubControl("cc", prefix + "CCValuePanel", "PadCc", 0, 42, 121, 22));
        skins += Skin("PresetEditor.Pad.MidiEditPanel", broken ? "BrokenPadMidi" : "PadMidi", R"(["Clear"])",
                      editors);
    }

    // The palettes: buttons of 32 x 32 in rows of eight, 37 apart, the last
    // alone under the first.
    std::string buttonLooks = "[";
    for (uint32_t i = 0; i < TQ::LButton::kLookCount; ++i)
        buttonLooks += (i == 0 ? "\"NearClear\"" : ", \"NearClear\"");
    buttonLooks += "]";
    skins += R"(, {"class": "Framework.Button", "skin": "PaletteButton", "lookList": )" + buttonLooks + "}";
    for (const bool broken : {false, true}) {
        std::vector<std::string> children = {Label("label", 8, 6, 291, 16, Text("PAD COLOR"))};
        for (uint32_t k = 1; k <= LColorPaletteView::kColorCount; ++k) {
            if (broken && missing.paletteButtons && (k == 5 || k == 33))
                continue;
            const double x = k == 33 ? 8 : 8 + 37 * ((k - 1) % 8);
            const double y = k == 33 ? 176 : 28 + 37 * ((k - 1) / 8);
            children.push_back(
                SubControl("color" + std::to_string(k), "Framework.Button", "PaletteButton", x, y, 32, 32));
        }
        skins += Skin("ColorSelectorComboView.View", broken ? "BrokenPalette" : "Palette",
                      R"(["PaletteFill"])", children);
    }
    // The selectors: the palette above, outside the selector.
    LayoutRecordJson view = Placed(0, kPaletteY, kPaletteWidth, kPaletteHeight);
    view.clip = false;
    view.visible = false;
    const std::string comboLooks = TQTest::DropDowns::ComboViewLookList();
    skins += Skin("ColorSelectorComboView", "ColorSelector", comboLooks,
                  {Record("view", "ColorSelectorComboView.View", "Palette", view)});
    skins += Skin("ColorSelectorComboView", "BrokenPaletteSelector", comboLooks,
                  {Record("view", "ColorSelectorComboView.View", "BrokenPalette", view)});
    skins += Skin("ColorSelectorComboView", "SelectorWithoutPalette", comboLooks, {});

    // The colour editors.
    const std::string colorLabel = Label(
        "label", 0, 0, 121, 14,
        TQTest::StringTable(
            {{"LABEL", "ON COLOR:"}, {"LABEL_OFF_COLOR", "OFF COLOR"}, {"LABEL_ON_COLOR", "ON COLOR"}}));
    const std::string swatch = SubControl("dynamicColorLabel", "DynamicColorLabel", "Swatch", 0, 16, 48, 22);
    const auto colorEditor = [&](const std::string& skin, const std::string& selectorSkin, bool withSwatch) {
        std::vector<std::string> children = {colorLabel};
        if (withSwatch)
            children.push_back(swatch);
        children.push_back(
            SubControl("parameterControl", "ColorSelectorComboView", selectorSkin, 52, 16, 22, 22));
        return Skin(prefix + "PadColor", skin, R"(["Clear"])", children);
    };
    skins += colorEditor("PadColor", "ColorSelector", true);
    skins += colorEditor("BrokenPadOnColor", "BrokenPaletteSelector", !missing.onColorSwatch);
    skins += colorEditor("BrokenPadOffColor",
                         missing.offColorPalette ? "SelectorWithoutPalette" : "ColorSelector", true);
    for (const bool broken : {false, true})
        skins +=
            Skin("PresetEditor.Pad.ColorEditPanel", broken ? "BrokenPadColors" : "PadColors", R"(["Clear"])",
                 {SubControl("padOnColor", prefix + "PadColor", broken ? "BrokenPadOnColor" : "PadColor", 0,
                             0, 121, 38),
                  SubControl("padOffColor", prefix + "PadColor", broken ? "BrokenPadOffColor" : "PadColor", 0,
                             44, 121, 38)});

    // The pads.
    skins += R"(, {"class": "DynamicColorLabel", "skin": "Swatch", "lookList": ["Clear"]})";
    skins += R"(, {"class": "Framework.Label", "skin": "PadText", "lookList": ["Label0"]})";
    skins += R"(, {"class": "Framework.Label", "skin": "PadFrame", "lookList": ["Clear"]})";
    for (const bool broken : {false, true}) {
        LayoutRecordJson colorPage = Placed(6, 30, 121, 90);
        colorPage.visible = false;
        std::vector<std::string> children = {Label("label", 6, 6, 56, 18, Text("PAD %d"))};
        if (!broken || !missing.light)
            children.push_back(
                SubControl("padBackgroundColorLabel", "DynamicColorLabel", "Swatch", 91, 11, 36, 8));
        children.push_back(SubControl("labelPad", "Framework.Label", "PadFrame", 91, 11, 36, 8));
        children.push_back(SubControl("midiEditPanel", "PresetEditor.Pad.MidiEditPanel",
                                      broken ? "BrokenPadMidi" : "PadMidi", 6, 30, 121, 90));
        children.push_back(Record("colorEditPanel", "PresetEditor.Pad.ColorEditPanel",
                                  broken ? "BrokenPadColors" : "PadColors", colorPage));
        skins += Skin("PresetEditor.Pad", broken ? "BrokenPad" : "Pad", R"(["PadTile"])", children);
    }
    return skins;
}

// The control skins of a bank ("PadBank", or with a broken pad 3
// "BrokenPadBank") and of its page selector. The COLORS button comes first
// in the descriptor, the MIDI button first in tab order.
inline std::string BankSkins() {
    LayoutRecordJson midi = Placed(0, 0, 72, 22);
    LayoutRecordJson colors = Placed(76, 0, 72, 22);
    colors.tabStop = 1;
    std::string skins = Skin("Framework.RadioButtonPanel", "PadPages", R"(["PanelLook"])",
                             {Record("showColorsButton", "Framework.Button", "Arrow", colors, Text("COLORS")),
                              Record("showMIDIButton", "Framework.Button", "Arrow", midi, Text("MIDI"))});
    for (const bool broken : {false, true}) {
        std::vector<std::string> children = {
            Label("label", 10, 6, 200, 18, Text("PAD BANK A")),
            SubControl("radioButtonPanel", "Framework.RadioButtonPanel", "PadPages", 409, 4, 148, 22)};
        // Pads 1-4 in the bottom row, 5-8 above them.
        for (int32_t pad = 1; pad <= 8; ++pad) {
            LayoutRecordJson layout = Placed(10 + 138 * ((pad - 1) % 4), pad <= 4 ? 160 : 30, 133, 124);
            layout.tabStop = pad - 1;
            children.push_back(Record("pad" + std::to_string(pad), "PresetEditor.Pad",
                                      broken && pad == 3 ? "BrokenPad" : "Pad", layout));
        }
        skins += Skin("PresetEditor.PadBank", broken ? "BrokenPadBank" : "PadBank", R"(["PadBankLook"])",
                      children);
    }
    return skins;
}

// The descriptor: the main control "mainControl" (1166 x 799) holding the
// fixture device view at the page's place with both banks where the page
// has them.
inline std::string PadsDescriptor(bool brokenPad) {
    const std::string skins =
        PadSkins() + BankSkins() +
        Skin("Test.FixtureDeviceView", "PadsDevice", R"(["Ground"])",
             {SubControl("padBank1", "PresetEditor.PadBank", "PadBank", 12, 266, 567, 292),
              SubControl("padBank2", "PresetEditor.PadBank", brokenPad ? "BrokenPadBank" : "PadBank", 587,
                         266, 567, 292)}) +
        Skin("PresetEditor.MainControl", "PadsMain", R"(["Ground"])",
             {SubControl("viewDevice", "Test.FixtureDeviceView", "PadsDevice", 0, kPageTop, kWindowWidth,
                         kWindowHeight - kPageTop)});
    const std::string root =
        SubControl("mainControl", "PresetEditor.MainControl", "PadsMain", 0, 0, kWindowWidth, kWindowHeight);
    return TQTest::EditorFixture::DescriptorOf(root, skins, PadLooks());
}

inline TQTest::ControlHarness::Options PadWindow(bool cairo) {
    TQTest::ControlHarness::Options options;
    options.width = kWindowWidth;
    options.height = kWindowHeight;
    options.cairo = cairo;
    return options;
}

// A packed colour as the swatches keep it.
inline TQ::RGBAColor Rgba(uint32_t argb) {
    TQ::RGBAColor color;
    color.FromARGB(argb);
    return color;
}

inline TQ::Variant Value(const Bytes& bytes) {
    return TQ::Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Both banks opened under the main control, the engine's first report shown.
class PadBanks {
public:
    explicit PadBanks(bool cairo = false, bool brokenPad = false) : harness(PadWindow(cairo)) {
        opened = static_cast<bool>(harness.OpenMainControl(PadsDescriptor(brokenPad)));
        harness.Pump();
        harness.Engine().ClearWrites();
    }

    // The control at path below the fixture device view.
    template <class T>
    RCPtr<T> At(const std::wstring& path) const {
        return harness.FindAs<T>(L"viewDevice/" + path);
    }
    RCPtr<LPadEditPanel> Pad(int32_t pad) const { return At<LPadEditPanel>(PadPath(pad)); }
    RCPtr<TQ::LPadBankPanel> Bank(int32_t bank) const {
        return At<TQ::LPadBankPanel>(bank == 0 ? L"padBank1" : L"padBank2");
    }
    // A child of pad's, by path below the pad.
    template <class T>
    RCPtr<T> OfPad(int32_t pad, const std::wstring& path) const {
        return At<T>(PadPath(pad) + L"/" + path);
    }
    // The colour editor "padOnColor" (on) or "padOffColor", its selector and palette.
    static std::wstring ColorPath(bool on) {
        return on ? L"colorEditPanel/padOnColor" : L"colorEditPanel/padOffColor";
    }
    RCPtr<LColorSelectorComboView> Selector(int32_t pad, bool on) const {
        return OfPad<LColorSelectorComboView>(pad, ColorPath(on) + L"/parameterControl");
    }
    RCPtr<LColorPaletteView> Palette(int32_t pad, bool on) const {
        const RCPtr<LColorSelectorComboView> selector = Selector(pad, on);
        return selector ? selector->GetPalette() : RCPtr<LColorPaletteView>();
    }
    RCPtr<LDynamicColorLabel> Swatch(int32_t pad, bool on) const {
        return OfPad<LDynamicColorLabel>(pad, ColorPath(on) + L"/dynamicColorLabel");
    }
    RCPtr<LDynamicColorLabel> Light(int32_t pad) const {
        return OfPad<LDynamicColorLabel>(pad, L"padBackgroundColorLabel");
    }
    RCPtr<LMidiNoteSelector> NoteSelector(int32_t pad) const {
        return OfPad<LMidiNoteSelector>(pad, L"midiEditPanel/note/parameterControl");
    }
    bool Shows(int32_t pad, const std::wstring& path) const {
        const RCPtr<TQ::LControl> control = OfPad<TQ::LControl>(pad, path);
        return control && control->IsShowing(true);
    }

    // Writes a value into the engine as the program's other parts do and
    // forgets the write; the change report waits for Pump.
    void SetModel(int32_t id, const Bytes& bytes) {
        ASSERT_EQ(harness.Engine().SetParamValue(TQ::ParamDescriptor(id), Value(bytes)), 0) << "id " << id;
        harness.Engine().ClearWrites();
    }
    // SetModel, then the report reaches the panels.
    void Show(int32_t id, const Bytes& bytes) {
        SetModel(id, bytes);
        harness.Pump();
    }
    // The window point in the middle of control.
    static TQ::PointT<int32_t> Middle(const TQ::LControl& control) {
        const TQ::PointT<double> at = control.GetWindowPosition();
        return {static_cast<int32_t>(at.x + control.GetBounds().width / 2),
                static_cast<int32_t>(at.y + control.GetBounds().height / 2)};
    }
    // A real click in the middle of control.
    void ClickOn(const TQ::LControl& control) { harness.Click(Middle(control)); }
    // The bank's page button ("showMIDIButton", "showColorsButton") clicked.
    void ClickPageButton(int32_t bank, const wchar_t* button) {
        const RCPtr<TQ::LButton> found = At<TQ::LButton>(std::wstring(bank == 0 ? L"padBank1" : L"padBank2") +
                                                         L"/radioButtonPanel/" + button);
        ASSERT_TRUE(found);
        ClickOn(*found);
    }

    TQTest::EditorHarness harness;
    bool opened = false;
};

} // namespace PadTesting
