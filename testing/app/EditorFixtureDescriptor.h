// Descriptors for the tests of the program's panels: a tree of controls
// given as nodes (a main control, the fixture device view, module panels,
// parameter editors with their working child, name editors) written as an
// application descriptor with the framework tests' looks and skins (combo
// box "Combo" with its list, number field "Field", buttons "Arrow", text box
// "Box", scroll bars, and a "contextMenu" root). Every node but the
// framework controls gets a control skin of its own; children stand in a
// column inside their parent, which grows around them. Header-only; shared by the tests and the
// benchmarks of the panels.
#pragma once

#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "testing/app/FixtureDeviceView.h"
#include "testing/ui/ControlHarness.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace TQTest::EditorFixture {

// One control of a fixture tree.
struct Node {
    std::string name;
    std::string typeName;
    // The control skin of a framework control (the framework tests' skins
    // "Combo", "Field", "Arrow", "Box"); empty: the node gets one of its own,
    // holding its children.
    std::string skin;
    // The size of a framework control; a node with a skin of its own is as
    // big as its children need (at least this).
    double width = 0.0;
    double height = 0.0;
    // More members of the node's record (a string table, create
    // parameters), each preceded by a comma.
    std::string more;
    std::vector<Node> children;
};

// The gap around and between children.
constexpr double kGap = 4.0;

inline const std::string kEditorPrefix = "PresetEditor.ParameterControl.";

// A parameter editor typeSuffix ("ArpMode") working through a combo box of
// the items.
inline Node ListEditor(const std::string& name, const std::string& typeSuffix,
                       const std::vector<std::string>& items) {
    return {name,
            kEditorPrefix + typeSuffix,
            "",
            0,
            0,
            "",
            {{"comboBox", "Framework.ComboBox", "Combo", 120, 20, Combos::ItemStrings(items), {}}}};
}
// A parameter editor working through a number field.
inline Node NumberEditor(const std::string& name, const std::string& typeSuffix) {
    return {name,
            kEditorPrefix + typeSuffix,
            "",
            0,
            0,
            "",
            {{"parameterControl", "Framework.NumericUpDown", "Field", 120, 24, "", {}}}};
}
// A parameter editor working through an on/off button (its value set by a click).
inline Node SwitchEditor(const std::string& name, const std::string& typeSuffix) {
    return {name,
            kEditorPrefix + typeSuffix,
            "",
            0,
            0,
            "",
            {{"parameterControl",
              "Framework.Button",
              "Arrow",
              40,
              20,
              BasicControls::CreateParams({BasicControls::kAutoValueSet}),
              {}}}};
}
// A name editor with its text box.
inline Node NameEditor(const std::string& name) {
    return {name,
            "PresetEditor.NameEditPanel",
            "",
            0,
            0,
            "",
            {{"textBox", "Framework.TextBox", "Box", 180, 20, TextControls::kTextFont, {}}}};
}
// A container of class typeName (a fixture module panel "Test.Arpeggiator",
// a plain "Framework.Panel" bank ...) holding children.
inline Node Panel(const std::string& name, const std::string& typeName, std::vector<Node> children) {
    return {name, typeName, "", 0, 0, "", std::move(children)};
}
// The fixture device view "viewDevice" holding the module panels.
inline Node DeviceView(std::vector<Node> panels) {
    return Panel("viewDevice", "Test.FixtureDeviceView", std::move(panels));
}
// The main control "mainControl" holding children (normally DeviceView's).
inline Node MainControl(std::vector<Node> children) {
    return Panel("mainControl", "PresetEditor.MainControl", std::move(children));
}

// Writes node's record (placed at x, y) into records, and the control skins
// of it and its descendants into skins; the node's size in width, height.
inline std::string NodeRecord(const Node& node, const std::string& path, double x, double y,
                              std::string& skins, double& width, double& height) {
    std::string skin = node.skin;
    width = node.width;
    height = node.height;
    if (skin.empty()) {
        skin = path;
        std::string children;
        double bottom = kGap;
        double right = 0.0;
        for (const Node& child : node.children) {
            double childWidth = 0.0;
            double childHeight = 0.0;
            const std::string record =
                NodeRecord(child, path + "." + child.name, kGap, bottom, skins, childWidth, childHeight);
            children += (children.empty() ? "" : ", ") + record;
            bottom += childHeight + kGap;
            right = std::max(right, kGap + childWidth + kGap);
        }
        width = std::max({width, right, 2 * kGap});
        height = std::max({height, bottom, 2 * kGap});
        skins += R"(, {"class": ")" + node.typeName + R"(", "skin": ")" + skin +
                 R"(", "lookList": ["PanelLook"], "subControls": [)" + children + "]}";
    }
    return BasicControls::SubControl(node.name, node.typeName, skin, x, y, width, height, node.more);
}

// An application descriptor whose skin 0 has the root control record
// rootRecord (the main control's) and a "contextMenu", with the looks and
// skins of the framework's controls the fixtures use, more looks and the
// control skin records skins (each preceded by a comma). The skin's string
// table holds the edit hot keys and moreStrings.
inline std::string DescriptorOf(const std::string& rootRecord, const std::string& skins,
                                const std::vector<SolidLookSpec>& moreLooks = {},
                                const std::vector<StringEntry>& moreStrings = {}) {
    std::vector<StringEntry> strings = TextControls::EditHotKeys();
    strings.insert(strings.end(), moreStrings.begin(), moreStrings.end());
    std::vector<SolidLookSpec> looks = Containers::ContainerLooks();
    looks.insert(looks.end(), moreLooks.begin(), moreLooks.end());
    for (const std::vector<SolidLookSpec>& more : {TextControls::TextBoxLooks(), Lists::ListLooks()})
        looks.insert(looks.end(), more.begin(), more.end());
    const std::vector<SolidLookSpec> boxLooks = TextControls::TextBoxLooks();
    std::string boxLookList = "[";
    for (size_t i = 0; i < boxLooks.size(); ++i)
        boxLookList += (i == 0 ? "\"" : ", \"") + boxLooks[i].name + "\"";
    boxLookList += "]";
    std::string json = "{";
    return json + BasicControls::AllLooksJson(looks) + R"(, "controls": [)" +
           BasicControls::ScrollBarSkinsJson() +
           R"(, {"class": "Framework.TextBox", "skin": "Box", "lookList": )" + boxLookList + "}" +
           TextControls::NumberFieldSkinJson("Field") +
           Containers::PlainSkinJson("Test.PopupMenu", "Menu", "PanelLook") + Lists::ListSkinsJson() +
           Combos::ComboSkinJson(Combos::ComboSkin()) + skins + R"(], "skins": [{"name": "Standard")" +
           StringTable(strings) + R"(, "subControls": [)" + rootRecord +
           R"(, {"name": "contextMenu", "class": "Test.PopupMenu", "skin": "Menu", "layout": )" +
           LayoutJson(0, 0, 80, 60) + "}]}]}";
}

// An application descriptor whose skin 0 has the root control root (the
// main control) at (0, 0) and a "contextMenu", with the looks and skins of
// the framework's controls the fixtures use.
inline std::string Descriptor(const Node& root) {
    std::string skins;
    double width = 0.0;
    double height = 0.0;
    const std::string rootRecord = NodeRecord(root, root.name, 0, 0, skins, width, height);
    return DescriptorOf(rootRecord, skins);
}

} // namespace TQTest::EditorFixture
