// Descriptors for the tests of scroll views, panels, tab controls, radio
// panels and dialogs: the classes registered under their type names with a
// harness (with the basic controls they hold), the looks they use (each of
// its own colour), and scroll views whose corner and bars are docked as the
// program's descriptors dock them. Header-only; shared by the tests, the GUI
// tests and the benchmarks of these controls.
#pragma once

#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/RadioButtonPanel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Notification/NotificationClient.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace TQTest::Containers {

using BasicControls::CreateParam;
using BasicControls::CreateParams;
using BasicControls::StringTable;
using BasicControls::SubControl;

// The looks of the containers: the scroll view's own, its content's, the
// corner's, and the pages' and panels'.
constexpr uint32_t kViewRgb = 0x305030;
constexpr uint32_t kContentRgb = 0xE0A020;
constexpr uint32_t kCornerRgb = 0x602060;
constexpr uint32_t kPageRgb = 0x2060A0;
constexpr uint32_t kPanelRgb = 0x506070;
// The room the bars of these views take.
constexpr double kBarThickness = 16.0;

inline std::vector<SolidLookSpec> ContainerLooks() {
    return {{"View", kViewRgb},
            {"Content", kContentRgb},
            {"Corner", kCornerRgb},
            {"Page", kPageRgb},
            {"PanelLook", kPanelRgb}};
}

// The basic controls, "Test.Ground" among them, and the containers.
inline void RegisterContainerClasses(ControlHarness& harness) {
    BasicControls::RegisterClasses(harness);
    harness.Register<TQ::LScrollView>(L"Framework.ScrollView");
    harness.Register<TQ::LPanel>(L"Framework.Panel");
    harness.Register<TQ::LTabControl>(L"Framework.TabControl");
    harness.Register<TQ::LRadioButtonPanel>(L"Framework.RadioButtonPanel");
    harness.Register<TQ::LDialog>(L"Framework.Dialog");
}

// One axis of a layout record: a position measured against reference
// ("parent", "client" or a sibling's name) and a size against its own.
struct AxisSpec {
    std::string reference = "parent";
    double anchor = 0;
    double relOffset = 0;
    double absOffset = 0;
    bool docked = false;
    std::string sizeReference = "self";
    double sizeRelOffset = 0;
    double sizeAbsOffset = 0;
};

inline std::string AxisSpecJson(const AxisSpec& axis) {
    std::ostringstream text;
    text << R"({"position": {"anchor": )" << axis.anchor << R"(, "docked": )"
         << (axis.docked ? "true" : "false") << R"(, "reference": ")" << axis.reference
         << R"(", "relOffset": )" << axis.relOffset << R"(, "absOffset": )" << axis.absOffset
         << R"(}, "size": {"reference": ")" << axis.sizeReference << R"(", "relOffset": )"
         << axis.sizeRelOffset << R"(, "absOffset": )" << axis.sizeAbsOffset
         << R"(}, "minSize": {"reference": "self", "relOffset": 0, "absOffset": 0},)"
         << R"( "maxSize": {"reference": "self", "relOffset": 0, "absOffset": 0}})";
    return text.str();
}

inline std::string LayoutRecordJson(const AxisSpec& x, const AxisSpec& y) {
    return R"({"clip": true, "zOrder": 0, "lOrder": 0, "tabStop": 0, "visible": true, "xPlacement": )" +
           AxisSpecJson(x) + R"(, "yPlacement": )" + AxisSpecJson(y) + "}";
}

// The corner docked at the bottom right, kBarThickness on both axes; the
// vertical bar docked along the right edge, as wide as the corner and down to
// its top; the horizontal bar along the bottom, as high as the corner and up
// to its left. Hiding a bar is setting the corner's size across it to 0.
inline std::string ScrollPartsJson() {
    const AxisSpec cornerAxis{"parent", 1, 1, 0, true, "self", 0, kBarThickness};
    const AxisSpec alongStart{"parent", 0, 0, 0, true, "corner", 0, 0};
    const AxisSpec acrossFromCorner{"corner", 0, 0, 0, true, "parent", 1, 0};
    return R"({"name": "corner", "class": "Test.Ground", "skin": "Corner", "layout": )" +
           LayoutRecordJson(cornerAxis, cornerAxis) +
           R"(}, {"name": "vBar", "class": "Framework.ScrollBar", "skin": "Vertical", "layout": )" +
           LayoutRecordJson(acrossFromCorner, alongStart) +
           R"(}, {"name": "hBar", "class": "Framework.ScrollBar", "skin": "Horizontal", "layout": )" +
           LayoutRecordJson(alongStart, acrossFromCorner) + "}";
}

// The control skin of a scroll view of class typeName and skin skin with the
// look "View": the corner and both bars (unless withoutBars), then the
// sub-control records children (a JSON list's elements, may be empty).
inline std::string ScrollViewSkinJson(const std::string& typeName, const std::string& skin,
                                      const std::string& children, bool withBars = true,
                                      const std::string& lookName = "View") {
    std::string parts = withBars ? ScrollPartsJson() : std::string();
    if (!children.empty())
        parts += (parts.empty() ? "" : ", ") + children;
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": [")" + lookName +
           R"("], "subControls": [)" + parts + "]}";
}

// The control skin of a plain control of class typeName and skin skin with
// the look lookName and the sub-control records children.
inline std::string PlainSkinJson(const std::string& typeName, const std::string& skin,
                                 const std::string& lookName, const std::string& children = "") {
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": [")" + lookName +
           R"("], "subControls": [)" + children + "]}";
}

// A plain child "name" filled with the content look at (x, y, width, height).
inline std::string ContentChild(const std::string& name, double x, double y, double width, double height) {
    return SubControl(name, "Test.Ground", "Content", x, y, width, height);
}

// An application descriptor whose skin 0 has one root control "main" of
// class rootType and skin rootSkin, width x height, with every look of the
// basic controls and the containers, the scroll bar skins, the skins of the
// corner ("Corner") and of plain content ("Content"), and the control skin
// records extraSkins (each preceded by a comma); moreRoots are more root
// control records of the skin (each preceded by a comma).
inline std::string RootedDescriptor(const std::string& rootType, const std::string& rootSkin, int32_t width,
                                    int32_t height, const std::string& extraSkins,
                                    const std::string& moreRoots = "") {
    return "{" + BasicControls::AllLooksJson(ContainerLooks()) + R"(, "controls": [)" +
           BasicControls::ScrollBarSkinsJson() + PlainSkinJson("Test.Ground", "Corner", "Corner") +
           PlainSkinJson("Test.Ground", "Content", "Content") + extraSkins +
           R"(], "skins": [{"name": "Standard", "subControls": [{"name": "main", "class": ")" + rootType +
           R"(", "skin": ")" + rootSkin + R"(", "layout": )" + LayoutJson(0, 0, width, height) + "}" +
           moreRoots + "]}]}";
}

// RootedDescriptor with a plain ground "main" holding the sub-control records
// subControls.
inline std::string ContainerDescriptor(int32_t width, int32_t height, const std::string& subControls,
                                       const std::string& extraSkins = "",
                                       const std::string& moreRoots = "") {
    return RootedDescriptor("Test.Ground", "Ground", width, height,
                            PlainSkinJson("Test.Ground", "Ground", "Ground", subControls) + extraSkins,
                            moreRoots);
}

// A sub-control record (SubControl's) whose layout has the tab stop
// tabStop, which orders the focus among its siblings.
inline std::string WithTabStop(std::string record, int32_t tabStop) {
    const std::string zero = R"("tabStop": 0)";
    const size_t at = record.find(zero);
    if (at != std::string::npos)
        record.replace(at, zero.size(), R"("tabStop": )" + std::to_string(tabStop));
    return record;
}

// A listener of the test: hands each notification it receives to a
// function, which may change the parameter as the program's listeners do.
// Unregister it (UnregisterAll) before it goes.
class NoticeListener : public TQ::LNotificationClient {
public:
    using Function = std::function<void(const TQ::RCPtr<TQ::LNotification>& notification)>;
    static TQ::RCPtr<NoticeListener> Create(Function function) {
        return TQ::RCPtr<NoticeListener>(new NoticeListener(std::move(function)));
    }
    void ReceiveNotification(const TQ::RCPtr<TQ::LNotificationDistributor>&,
                             const TQ::RCPtr<TQ::LNotification>& notification) override {
        if (function)
            function(notification);
    }
    Function function;

private:
    explicit NoticeListener(Function f) : function(std::move(f)) {}
};

} // namespace TQTest::Containers
