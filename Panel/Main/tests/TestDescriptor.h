// The test skin of the editor's entry tests and of the test program that
// runs the editor as a process: a main control "mainControl" and a dialog
// "testDialog" of one test class, each painted in one colour, in the
// program's two skins; embedded as the program's descriptor for a scope,
// with the test class registered by the application. GoogleTest-free, so the
// test program uses it too. Test thread.
#pragma once

#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Utilities/Storage/ResourceTable.h"

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

namespace AppTesting {

// Bytes embedded as a resource of the program for a scope.
class EmbeddedResource {
public:
    EmbeddedResource(const char* type, std::string name, std::string bytes)
        : m_bytes(std::move(bytes)), m_name(std::move(name)), m_entry{type, m_name.c_str(), m_bytes.data(),
                                                                      static_cast<uint32_t>(m_bytes.size())},
          m_registration(&m_entry, 1) {}
    EmbeddedResource(const EmbeddedResource&) = delete;
    EmbeddedResource& operator=(const EmbeddedResource&) = delete;

private:
    std::string m_bytes;
    std::string m_name;
    TQ::ResourceEntry m_entry;
    TQ::ResourceRegistration m_registration;
};

// The class of the test descriptor's controls.
constexpr const wchar_t* kTestControlClass = L"Test.Panel";
// The colours of the main control and of the dialog (0xRRGGBB).
constexpr uint32_t kMainColor = 0x2E8B57;
constexpr uint32_t kDialogColor = 0xE07020;

// One axis of a test layout: position, size, minimum and maximum (0: none).
struct TestAxis {
    double position = 0;
    double size = 0;
    double minimum = 0;
    double maximum = 0;
};

// The test descriptor's main control and dialog.
struct TestDescriptorSpec {
    // As the program's main control: 1166 x 799 at (40, 30), at least 400 x 60.
    TestAxis mainX{40, 1166, 400, 1166};
    TestAxis mainY{30, 799, 60, 799};
    TestAxis dialogX{100, 300, 300, 300};
    TestAxis dialogY{80, 200, 200, 200};
    bool withMainControl = true;
};

inline std::string TestAxisJson(const TestAxis& axis) {
    std::ostringstream text;
    text
        << R"({"position": {"anchor": 0, "docked": false, "reference": "parent", "relOffset": 0, "absOffset": )"
        << axis.position << R"(}, "size": {"reference": "self", "relOffset": 0, "absOffset": )" << axis.size
        << R"(}, "minSize": {"reference": "self", "relOffset": 0, "absOffset": )" << axis.minimum
        << R"(}, "maxSize": {"reference": "self", "relOffset": 0, "absOffset": )" << axis.maximum << "}}";
    return text.str();
}

inline std::string TestColorJson(uint32_t rgb) {
    char color[16];
    std::snprintf(color, sizeof color, "#%06XFF", rgb & 0xFFFFFFu);
    return color;
}

// An application descriptor of the spec: the skins "Dense" and "Standard",
// each with the "GHK_WIN" table start-up reads, the main control
// "mainControl" and the dialog "testDialog".
inline std::string TestDescriptorJson(const TestDescriptorSpec& spec = TestDescriptorSpec()) {
    const auto layout = [](const TestAxis& x, const TestAxis& y) {
        return R"({"clip": true, "zOrder": 0, "lOrder": 0, "tabStop": 0, "visible": true, "xPlacement": )" +
               TestAxisJson(x) + R"(, "yPlacement": )" + TestAxisJson(y) + "}";
    };
    std::string controls;
    if (spec.withMainControl)
        controls += R"({"name": "mainControl", "class": "Test.Panel", "skin": "Main", "layout": )" +
                    layout(spec.mainX, spec.mainY) + "}, ";
    controls += R"({"name": "testDialog", "class": "Test.Panel", "skin": "Dialog", "layout": )" +
                layout(spec.dialogX, spec.dialogY) + "}";
    const auto skin = [&controls](const std::string& name) {
        return R"({"name": ")" + name +
               R"(", "font": {}, "stringTable": [{"id": "GHK_WIN.NID_MENU_FILE_SAVE", "strings": [{"lcid": 9, "text": "Ctrl+VKEY_S"}]}], "subControls": [)" +
               controls + "]}";
    };
    return R"({"name": "Editor test",
        "colorizers": [{"name": "Main", "type": "solid", "color": ")" +
           TestColorJson(kMainColor) + R"("}, {"name": "Dialog", "type": "solid", "color": ")" +
           TestColorJson(kDialogColor) + R"("}],
        "parts": [{"name": "MainFill", "width": 0, "height": 0, "resize": "stretch", "colorizer": "Main"},
                  {"name": "DialogFill", "width": 0, "height": 0, "resize": "stretch", "colorizer": "Dialog"}],
        "looks": [{"name": "Main", "clientPart": {"name": "MainFill", "offsetLeft": 0, "offsetTop": 0,
                                                  "offsetRight": 0, "offsetBottom": 0}},
                  {"name": "Dialog", "clientPart": {"name": "DialogFill", "offsetLeft": 0, "offsetTop": 0,
                                                    "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "Test.Panel", "skin": "Main", "lookList": ["Main"]},
                     {"class": "Test.Panel", "skin": "Dialog", "lookList": ["Dialog"]}],
        "skins": [)" +
           skin("Dense") + ", " + skin("Standard") + "]}";
}

// The test descriptor as the program's embedded "Application.dsc".
class EmbeddedTestDescriptor : public EmbeddedResource {
public:
    explicit EmbeddedTestDescriptor(const TestDescriptorSpec& spec = TestDescriptorSpec())
        : EmbeddedResource("TQJSON", "APPLICATION_DSC", TestDescriptorJson(spec)) {}
};

// Registers the test descriptor's control class with factory.
inline HRESULT RegisterTestControlClass(TQ::LControlFactory& factory) {
    return factory.RegisterControlCreateFunction(TQ::WString(kTestControlClass),
                                                 &TQ::LControl::CreateFromDescriptor<TQ::LControl>);
}

} // namespace AppTesting
