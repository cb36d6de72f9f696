// Descriptors for the tests of text boxes and number fields: the classes
// registered under their type names with a harness (with the basic controls
// and containers they stand among), the fourteen looks of a text box (each
// of its own colour; the selection's show light yellow text), a text box skin
// "Box" whose text lies 4 units in from the sides and 2 from the top and
// bottom, and a number field skin "Field" (text box and two arrows).
// Header-only; shared by the tests, the GUI tests and the benchmarks.
#pragma once

#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/FakePopupMenu.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TQTest::TextControls {

using BasicControls::CreateParam;
using BasicControls::CreateParams;
using BasicControls::StringEntry;
using BasicControls::StringTable;
using BasicControls::SubControl;

// The look colours of a text box, by look index; the cue and the selection
// show their text in colours of their own, the others in black.
constexpr uint32_t kTextLookRgb[TQ::LTextBox::kLookSelectionHover + 3] = {
    0xF0F0F0, // 0 normal
    0xE0E8FF, // 1 hover
    0xF8F8D8, // 2 ground of the cue
    0xFFFFFF, // 3 focused
    0x283048, // 4 focused and hovered: dark
    0x909090, // 5
    0xB0B0B0, // 6 disabled
    0x707070, // 7
    0x606060, // 8
    0xF8F8D8, // 9 the cue
    0x3060C0, // 10 selection
    0x4878E0, // 11 selection, hovered
    0x505050, // 12
    0x404040, // 13
};
constexpr uint32_t kCueTextRgb = 0x909090;
constexpr uint32_t kSelectedTextRgb = 0xFFFF80;
// The text lies this far in from the box's sides, and from its top and bottom.
constexpr int32_t kTextInsetX = 4;
constexpr int32_t kTextInsetY = 2;
// The font of the text boxes: with the recording renderer each character is
// 10 wide and a line 13 high.
constexpr double kCharWidth = 10.0;
constexpr double kLineHeight = 13.0;
inline const std::string kTextFont = R"(, "font": {"family": "DejaVu Sans", "size": 10})";
// The font of boxes measured by the Cairo renderer: a size of its own, since
// a font keeps the metrics of the renderer that first measured it.
inline const std::string kCairoTextFont = R"(, "font": {"family": "DejaVu Sans", "size": 11})";

inline std::vector<SolidLookSpec> TextBoxLooks() {
    std::vector<SolidLookSpec> looks;
    for (uint32_t i = 0; i < std::size(kTextLookRgb); ++i) {
        SolidLookSpec look{"Text" + std::to_string(i), kTextLookRgb[i], true};
        look.textRgb = i == TQ::LTextBox::kLookCue ? kCueTextRgb
                       : (i == TQ::LTextBox::kLookSelection || i == TQ::LTextBox::kLookSelectionHover)
                           ? kSelectedTextRgb
                           : 0x000000;
        look.textInsetX = kTextInsetX;
        look.textInsetY = kTextInsetY;
        looks.push_back(look);
    }
    return looks;
}

// The containers' classes with the basic controls, the text box, the number
// field and "Test.PopupMenu" (a FakePopupMenu).
inline void RegisterTextClasses(ControlHarness& harness) {
    Containers::RegisterContainerClasses(harness);
    harness.Register<TQ::LTextBox>(L"Framework.TextBox");
    harness.Register<TQ::LNumericUpDown>(L"Framework.NumericUpDown");
    harness.Register<FakePopupMenu>(L"Test.PopupMenu");
}

// A text box record: name at (x, y), width x height, in the font of the
// tests, with more members (each preceded by a comma).
inline std::string TextBoxRecord(const std::string& name, double x, double y, double width, double height,
                                 const std::string& more = "", const std::string& font = kTextFont) {
    return SubControl(name, "Framework.TextBox", "Box", x, y, width, height, font + more);
}

// The skin of a number field, 120 x 24: its text box 100 wide (in font),
// the arrows 20 x 12 at its right, up above down; parts names the parts the
// field has ("textBox", "buttonUp", "buttonDown").
inline std::string NumberFieldSkinJson(const std::string& skin,
                                       const std::vector<std::string>& parts = {"textBox", "buttonUp",
                                                                                "buttonDown"},
                                       const std::string& font = kTextFont) {
    std::string children;
    for (const std::string& part : parts) {
        if (!children.empty())
            children += ", ";
        if (part == "textBox")
            children += TextBoxRecord(part, 0, 0, 100, 24, "", font);
        else
            children +=
                SubControl(part, "Framework.Button", "Arrow", 100, part == "buttonUp" ? 0 : 12, 20, 12);
    }
    return R"(, {"class": "Framework.NumericUpDown", "skin": ")" + skin +
           R"(", "lookList": ["PanelLook"], "subControls": [)" + children + "]}";
}

// A number field record: name at (x, y), 120 x 24, of skin skin.
inline std::string NumberFieldRecord(const std::string& name, double x, double y,
                                     const std::string& more = "", const std::string& skin = "Field") {
    return SubControl(name, "Framework.NumericUpDown", skin, x, y, 120, 24, more);
}

// The "GHK" bindings of the four edit requests, as the program's descriptor
// gives them.
inline std::vector<StringEntry> EditHotKeys() {
    return {{"GHK.NID_EDIT_CUT_REQ", "Ctrl+VKEY_X"},
            {"GHK.NID_EDIT_COPY_REQ", "Ctrl+VKEY_C"},
            {"GHK.NID_EDIT_PASTE_REQ", "Ctrl+VKEY_V"},
            {"GHK.NID_EDIT_DELETE_REQ", "VKEY_DELETE"}};
}

// An application descriptor whose skin 0 has a ground "main" of width x
// height holding the sub-control records subControls, with every look of
// the basic controls, the containers and the text box, the skins "Box",
// "Field" and the scroll bars', a root "contextMenu" (a FakePopupMenu), the
// control skin records extraSkins (each preceded by a comma), the skin's
// string table skinStrings, and the looks extraLooks of other controls.
inline std::string TextDescriptor(int32_t width, int32_t height, const std::string& subControls,
                                  const std::string& extraSkins = "",
                                  const std::vector<StringEntry>& skinStrings = EditHotKeys(),
                                  const std::vector<SolidLookSpec>& extraLooks = {}) {
    std::vector<SolidLookSpec> looks = Containers::ContainerLooks();
    const std::vector<SolidLookSpec> boxLooks = TextBoxLooks();
    looks.insert(looks.end(), boxLooks.begin(), boxLooks.end());
    looks.insert(looks.end(), extraLooks.begin(), extraLooks.end());
    std::string boxLookList = "[";
    for (size_t i = 0; i < boxLooks.size(); ++i)
        boxLookList += (i == 0 ? "\"" : ", \"") + boxLooks[i].name + "\"";
    boxLookList += "]";
    const std::string strings = skinStrings.empty() ? "" : StringTable(skinStrings);
    // Built from a named string: GCC's -O3 warns (wrongly) of an overlap in
    // a literal joined to a temporary.
    std::string json = "{";
    return json + BasicControls::AllLooksJson(looks) + R"(, "controls": [)" +
           BasicControls::ScrollBarSkinsJson() +
           Containers::PlainSkinJson("Test.Ground", "Ground", "Ground", subControls) +
           R"(, {"class": "Framework.TextBox", "skin": "Box", "lookList": )" + boxLookList + "}" +
           NumberFieldSkinJson("Field") + Containers::PlainSkinJson("Test.PopupMenu", "Menu", "PanelLook") +
           extraSkins + R"(], "skins": [{"name": "Standard")" + strings +
           R"(, "subControls": [{"name": "main", "class": "Test.Ground", "skin": "Ground", "layout": )" +
           LayoutJson(0, 0, width, height) +
           R"(}, {"name": "contextMenu", "class": "Test.PopupMenu", "skin": "Menu", "layout": )" +
           LayoutJson(0, 0, 80, 60) + "}]}]}";
}

// A key code from its shortcut text ("Shift+VKEY_LEFT"), pressed.
inline TQ::RCPtr<TQ::LKeyParam> KeyOf(const wchar_t* shortcut) {
    TQ::RCPtr<TQ::LKeyParam> key;
    TQ::LKeyParam::Create(key, TQ::KeyCode::FromString(TQ::WString(shortcut)), 1);
    return key;
}

// A typed character (one UTF-16 unit) as the host delivers it.
inline TQ::RCPtr<TQ::LKeyParam> CharacterOf(uint32_t unit, uint32_t modifiers = 0) {
    TQ::RCPtr<TQ::LKeyParam> key;
    TQ::LKeyParam::Create(key, TQ::KeyCode::FromCharacter(unit, modifiers), 1);
    return key;
}

} // namespace TQTest::TextControls
