// An application descriptor whose editor skin ("Framework.Skinning") holds
// one property panel laid out with only some of its children, for the
// panels' tests of a broken layout. Test thread.
#pragma once

#include "testing/ui/ControlHarness.h"

#include <string>
#include <vector>

namespace SkinEditorTesting {

// The panel windowName of class className holding a plain button for each
// of buttons (a top-level control of the editor skin).
inline std::string PanelWithButtonsOnly(const std::string& windowName, const std::string& className,
                                        const std::vector<std::string>& buttons) {
    std::string children;
    double y = 0;
    for (const std::string& button : buttons) {
        if (!children.empty())
            children += ", ";
        children += R"({"name": ")" + button +
                    R"(", "class": "Framework.Button", "skin": "plainButton", "layout": )" +
                    TQTest::LayoutJson(0, y, 100, 20) + "}";
        y += 24;
    }
    return "{" + TQTest::PlainLookJson() + R"(, "controls": [
        {"class": "Framework.Button", "skin": "plainButton", "lookList": ["Plain"]},
        {"class": ")" +
           className + R"(", "skin": "fewChildren", "lookList": ["Plain"], "subControls": [)" + children +
           R"(]}
    ], "skins": [{"name": "Host", "subControls": []},
                 {"name": "Framework.Skinning", "subControls": [
                     {"name": ")" +
           windowName + R"(", "class": ")" + className + R"(", "skin": "fewChildren", "layout": )" +
           TQTest::LayoutJson(0, 0, 300, 200) + "}]}]}";
}

} // namespace SkinEditorTesting
