// Descriptors for the tests of tool tips, status bars, graphs, splitters and
// droppers: their classes registered under their type names with a harness,
// a few solid looks, and a window of one ground holding the controls a test
// names, with the framework's "toolTip" descriptor beside it. Header-only;
// shared by the tests, the GUI tests and the benchmarks of these controls.
#pragma once

#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Decor/Dropper.h"
#include "TQFramework/Controls/Decor/FileDropper.h"
#include "TQFramework/Controls/Decor/Graph.h"
#include "TQFramework/Controls/Decor/SplitterH.h"
#include "TQFramework/Controls/Decor/SplitterV.h"
#include "TQFramework/Controls/Decor/StatusBar.h"
#include "TQFramework/Controls/Decor/ToolTip.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TQTest::Decor {

// The colours of the looks.
constexpr uint32_t kGroundRgb = 0x203050;
constexpr uint32_t kPanelRgb = 0x405060;
constexpr uint32_t kTipRgb = 0xFFFFC0;
constexpr uint32_t kPointRgb = 0x20C020;
constexpr uint32_t kBarRgb = 0x101010;

// A point control the user can drag within its graph: a left drag moves it.
class DraggablePoint : public TQ::LControl {
public:
    DraggablePoint(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name) : LControl(parent, name) {}
    HRESULT OnConditionsChanged(const TQ::RCPtr<TQ::LConditionsParam>& param) override {
        if (param && (param->current & kConditionLeftPressed) != 0)
            SetDragMode(kDragMove, kDragX | kDragY);
        return S_OK;
    }
};

// A label that keeps every text it is given.
class RecordingLabel : public TQ::LLabel {
public:
    RecordingLabel(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name) : LLabel(parent, name) {}
    HRESULT SetText(const TQ::WString& text) override {
        texts.push_back(text.ToStdWString());
        return LLabel::SetText(text);
    }
    std::vector<std::wstring> texts;
};

// "Test.Ground" (a plain control), the label, a recording label, a
// draggable point, and the classes of these controls under their type names.
inline void RegisterClasses(ControlHarness& harness) {
    harness.Register<TQ::LControl>(L"Test.Ground");
    harness.Register<TQ::LLabel>(L"Framework.Label");
    harness.Register<RecordingLabel>(L"Test.RecordingLabel");
    harness.Register<DraggablePoint>(L"Test.Point");
    harness.Register<TQ::LToolTip>(L"Framework.ToolTip");
    harness.Register<TQ::LStatusBar>(L"Framework.StatusBar");
    harness.Register<TQ::LGraph>(L"Framework.Graph");
    harness.Register<TQ::LGraph>(L"PresetEditor.Graph");
    harness.Register<TQ::LSplitterH>(L"Framework.SplitterH");
    harness.Register<TQ::LSplitterV>(L"Framework.SplitterV");
    harness.Register<TQ::LDropper>(L"Framework.Dropper");
    harness.Register<TQ::LFileDropper>(L"Framework.FileDropper");
}

// Every look: the ground, a panel, the tool tip showing its text, a point,
// and seven splitter looks "Bar0" ... "Bar6" of growing grey.
inline std::string DecorLooksJson() {
    std::vector<SolidLookSpec> looks = {{"Ground", kGroundRgb},
                                        {"Panel", kPanelRgb},
                                        {"Tip", kTipRgb, true},
                                        {"Point", kPointRgb},
                                        {"Text", 0xFFFFFF, true}};
    for (uint32_t i = 0; i < 7; ++i)
        looks.push_back({"Bar" + std::to_string(i), kBarRgb + 0x202020 * i});
    return SolidLooksJson(looks);
}

// A sub-control record of name, class, skin and layout, with more members
// (each preceded by a comma).
inline std::string Record(const std::string& name, const std::string& typeName, const std::string& skin,
                          const std::string& layout, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "class": ")" + typeName + R"(", "skin": ")" + skin +
           R"(", "layout": )" + layout + more + "}";
}

// A "subControls" member (preceded by a comma).
inline std::string Children(const std::vector<std::string>& records) {
    std::string list = R"(, "subControls": [)";
    for (size_t i = 0; i < records.size(); ++i)
        list += (i == 0 ? "" : ", ") + records[i];
    return list + "]";
}

// The control skin of class under skin with the looks named and the
// sub-control records (the children every control of that skin has).
inline std::string ControlSkin(const std::string& typeName, const std::string& skin,
                               const std::vector<std::string>& looks,
                               const std::vector<std::string>& children = {}) {
    std::string list = "[";
    for (size_t i = 0; i < looks.size(); ++i)
        list += (i == 0 ? "\"" : ", \"") + looks[i] + "\"";
    return R"({"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": )" + list + "]" +
           (children.empty() ? std::string() : Children(children)) + "}";
}

// The control skins every window here uses: the ground and panel, the tool
// tip, labels, points, splitters of seven looks, droppers, the status bar
// and graphs (the graph's own look is the panel's).
inline std::string StandardControlSkins() {
    const std::vector<std::string> bars = {"Bar0", "Bar1", "Bar2", "Bar3", "Bar4", "Bar5", "Bar6"};
    return ControlSkin("Test.Ground", "Ground", {"Ground"}) + ", " +
           ControlSkin("Test.Ground", "Panel", {"Panel"}) + ", " +
           ControlSkin("Framework.ToolTip", "Tip", {"Tip"}) + ", " +
           ControlSkin("Framework.Label", "Text", {"Text"}) + ", " +
           ControlSkin("Test.RecordingLabel", "Text", {"Text"}) + ", " +
           ControlSkin("Framework.Label", "Point", {"Point"}) + ", " +
           ControlSkin("Test.Point", "Point", {"Point"}) + ", " + ControlSkin("Test.Point", "Bare", {}) +
           ", " + ControlSkin("Framework.SplitterH", "Bar", bars) + ", " +
           ControlSkin("Framework.SplitterV", "Bar", bars) + ", " +
           ControlSkin("Framework.Dropper", "Panel", {"Point"}) + ", " +
           ControlSkin("Framework.FileDropper", "Panel", {"Point"}) + ", " +
           ControlSkin("Framework.StatusBar", "Panel", {"Panel"}) + ", " +
           ControlSkin("Framework.Graph", "Panel", {"Panel"}) + ", " +
           ControlSkin("PresetEditor.Graph", "Panel", {"Panel"});
}

// A graph's "pointTemplate" record: a point of side x side centred on its
// place, of typeName and skin.
inline std::string PointTemplate(double side, const std::string& typeName = "Test.Point",
                                 const std::string& skin = "Point") {
    LayoutRecordJson point;
    point.x.size = side;
    point.y.size = side;
    point.x.anchor = 0.5f;
    point.y.anchor = 0.5f;
    return Record("pointTemplate", typeName, skin, LayoutJson(point));
}

// The control skin of a pane split across: "top" (of the skin topSkin,
// topHeight high), the horizontal splitter "split" (6 high) at its bottom and
// "bottom" (of bottomSkin) from the splitter to the pane's bottom, each as
// wide as the pane; with wantsChildren the two panels want at least the
// extent of their children.
inline std::string SplitPaneSkin(const std::string& skin, const std::string& topSkin,
                                 const std::string& bottomSkin, double topHeight, bool wantsChildren) {
    LayoutRecordJson top;
    top.x.sizeReference = "parent";
    top.x.sizeRelOffset = 1.0f;
    LayoutRecordJson split = top;
    LayoutRecordJson bottom = top;
    top.y.size = topHeight;
    split.y.reference = "top";
    split.y.relOffset = 1.0f;
    split.y.size = 6;
    split.lOrder = 1;
    bottom.y.reference = "split";
    bottom.y.relOffset = 1.0f;
    bottom.y.sizeReference = "client";
    bottom.y.sizeRelOffset = 1.0f;
    bottom.lOrder = 2;
    if (wantsChildren) {
        for (LayoutRecordJson* panel : {&top, &bottom}) {
            panel->y.minReference = "children";
            panel->y.minRelOffset = 1.0f;
        }
    }
    return ControlSkin("Test.Ground", skin, {"Panel"},
                       {Record("top", "Test.Ground", topSkin, LayoutJson(top)),
                        Record("split", "Framework.SplitterH", "Bar", LayoutJson(split)),
                        Record("bottom", "Test.Ground", bottomSkin, LayoutJson(bottom))});
}

// The framework's tool tip: width x height, not clipped to its owner, drawn
// above everything else.
inline std::string ToolTipRecord(double width, double height, const std::string& font = "") {
    LayoutRecordJson layout;
    layout.x.size = width;
    layout.y.size = height;
    layout.clip = false;
    layout.zOrder = 100;
    return Record("toolTip", "Framework.ToolTip", "Tip", LayoutJson(layout), font);
}

// One skin of an application descriptor: the root control "main" of
// width x height made from the control skin mainSkin of "Test.Ground", and
// the root records beside it (the tool tip's, for one).
inline std::string SkinJson(const std::string& name, int32_t width, int32_t height,
                            const std::string& mainSkin, const std::vector<std::string>& roots) {
    std::string skin = R"({"name": ")" + name + R"(", "subControls": [)" +
                       Record("main", "Test.Ground", mainSkin, LayoutJson(0, 0, width, height));
    for (const std::string& root : roots)
        skin += ", " + root;
    return skin + "]}";
}

// An application descriptor of the looks, the standard control skins and
// extraSkins (control skin records, each preceded by a comma), and the skins.
inline std::string DescriptorJson(const std::vector<std::string>& skins, const std::string& extraSkins = "") {
    std::string list;
    for (size_t i = 0; i < skins.size(); ++i)
        list += (i == 0 ? "" : ", ") + skins[i];
    return "{" + DecorLooksJson() + R"(, "controls": [)" + StandardControlSkins() + extraSkins +
           R"(], "skins": [)" + list + "]}";
}

// Registers the classes, loads one skin of a ground width x height holding
// subControls (with a 60 x 20 tool tip beside it unless roots are given) and
// opens "main". False when the descriptor does not read or open.
inline bool OpenWindow(ControlHarness& harness, int32_t width, int32_t height,
                       const std::vector<std::string>& subControls, std::vector<std::string> roots = {},
                       const std::string& extraSkins = "") {
    RegisterClasses(harness);
    if (roots.empty())
        roots.push_back(ToolTipRecord(60, 20));
    std::string error;
    const std::string main = ", " + ControlSkin("Test.Ground", "Main", {"Ground"}, subControls);
    const HRESULT loaded = harness.LoadDescriptor(
        DescriptorJson({SkinJson("Standard", width, height, "Main", roots)}, main + extraSkins), &error);
    EXPECT_EQ(loaded, S_OK) << error;
    return loaded == S_OK && harness.Open(L"main");
}

} // namespace TQTest::Decor
