// Small application descriptors for the editor's tests: a program of two
// skins, and one that also brings the editor's own skin with the skin name
// dialog missing a child. Test thread.
#pragma once

#include "testing/ui/ControlHarness.h"

#include <string>

namespace SkinEditorTesting {

// A skin record named name holding top-level controls (a JSON list's body).
inline std::string SkinRecord(const std::string& name, const std::string& controls = {}) {
    return R"({"name": ")" + name + R"(", "subControls": [)" + controls + "]}";
}

// A descriptor with skins (their records joined by commas) over plain looks,
// with the control skins the dialogs below use.
inline std::string Descriptor(const std::string& skins) {
    const std::string layout = TQTest::LayoutJson(10, 10, 200, 24);
    const std::string box =
        R"({"name": "%s", "class": "Framework.TextBox", "skin": "box", "layout": )" + layout + "}";
    const auto named = [&](const std::string& name) {
        std::string record = box;
        record.replace(record.find("%s"), 2, name);
        return record;
    };
    return "{" + TQTest::PlainLookJson() + R"(, "controls": [
        {"class": "Framework.TextBox", "skin": "box", "lookList": ["Plain"]},
        {"class": "Framework.Skinning.DialogAddEditSkin", "skin": "noSuffixBox", "lookList": ["Plain"],
         "subControls": [)" +
           named("textBoxSkinName") + R"(]}
    ], "skins": [)" +
           skins + "]}";
}

// A top-level dialogAddEditSkin without its suffix box.
inline std::string AddEditSkinWithoutSuffixBox() {
    return R"({"name": "dialogAddEditSkin", "class": "Framework.Skinning.DialogAddEditSkin", "skin": "noSuffixBox",
               "layout": )" +
           TQTest::LayoutJson(0, 0, 300, 200) + "}";
}

} // namespace SkinEditorTesting
