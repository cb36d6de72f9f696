// The application the application editor's tests edit: skins given by name,
// suffixes and top-level controls (panels, or buttons for a class
// "Framework.Button"), each with a one-entry string table, loaded into the
// editor kit's factory as the program's descriptor; and the skeleton
// templates a workspace needs for the export's code generation. Test thread.
#pragma once

#include "testing/editor/EditorKit.h"
#include "testing/ui/ControlHarness.h"

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace AppEditorTesting {

struct SkinSpec {
    std::string name;
    std::vector<std::string> suffixes;
    // (class, control name) in the skin's order.
    std::vector<std::pair<std::string, std::string>> controls;
};

// "appskin" and "appskin--hd", both with mainPanel and dialogAbout.
inline std::vector<SkinSpec> TwoSkins() {
    const std::vector<std::pair<std::string, std::string>> controls = {{"Framework.Panel", "mainPanel"},
                                                                       {"Framework.Panel", "dialogAbout"}};
    return {{"appskin", {}, controls}, {"appskin", {"hd"}, controls}};
}

// The descriptor of skins; every class used has a plain skin "plain" of its own.
inline std::string DescriptorJson(const std::vector<SkinSpec>& skins, const std::string& name = "Studio") {
    std::set<std::string> classes = {"Framework.Panel", "Framework.Button"};
    std::string list;
    for (const SkinSpec& skin : skins) {
        std::string suffixes;
        for (const std::string& suffix : skin.suffixes)
            suffixes += (suffixes.empty() ? "\"" : ", \"") + suffix + "\"";
        std::string controls;
        for (const auto& [className, controlName] : skin.controls) {
            classes.insert(className);
            controls += std::string(controls.empty() ? "" : ", ") + R"({"name": ")" + controlName +
                        R"(", "class": ")" + className + R"(", "skin": "plain", "layout": )" +
                        TQTest::LayoutJson(0, 0, 200, 100) + "}";
        }
        list += std::string(list.empty() ? "" : ", ") + R"({"name": ")" + skin.name + R"(", "suffixes": [)" +
                suffixes + "]" + TQTest::StringTable({{"HELLO", "Hello " + skin.name}}) +
                R"(, "subControls": [)" + controls + "]}";
    }
    std::string controlSkins;
    for (const std::string& className : classes)
        controlSkins += std::string(controlSkins.empty() ? "" : ", ") + R"({"class": ")" + className +
                        R"(", "skin": "plain", "lookList": ["Plain"]})";
    return "{" + TQTest::PlainLookJson() + R"(, "name": ")" + name + R"(", "controls": [)" + controlSkins +
           R"(], "skins": [)" + list + "]}";
}

// Loads skins into kit's factory, current the skin in use (the user
// setting, and the factory's index when it is one of the skins). False,
// with the reason, when it does not read.
inline ::testing::AssertionResult LoadSkins(TQTest::EditorKit& kit, const std::vector<SkinSpec>& skins,
                                            int32_t current = 0, const std::string& name = "Studio") {
    std::string error;
    if (kit.LoadDescriptor(DescriptorJson(skins, name), &error) != S_OK)
        return ::testing::AssertionFailure() << error;
    kit.Harness().Factory().SetCurrentSkinIndex(current < static_cast<int32_t>(skins.size()) ? current : 0);
    kit.App().UseSettingsFile(1);
    kit.App().GetIniFileManager()->SetInt(kit.App().GetSettingsFile(1), TQ::WString(L"CurrentSkinIndex"),
                                          current);
    return ::testing::AssertionSuccess();
}

// The shipped skeleton templates copied into the workspace at root.
inline void PutSkeletonTemplates(const std::string& root) {
    const std::filesystem::path into = std::filesystem::path(root) / "SharedComponents" / "SkeletonTemplates";
    std::filesystem::create_directories(into);
    for (const char* name : {"HeaderTemplate.h", "SourceTemplate.cpp"})
        std::filesystem::copy_file(std::filesystem::path(TQ_SKINTOOLS_TEMPLATE_DIR) / name, into / name,
                                   std::filesystem::copy_options::overwrite_existing);
}

} // namespace AppEditorTesting
