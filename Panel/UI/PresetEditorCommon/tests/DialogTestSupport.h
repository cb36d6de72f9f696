// What the tests of the program's dialogs share: a test descriptor holding
// the About box and the key-curve dialog (laid out as the program's skin lays
// them out, in solid test looks) with the string-table texts they show, the
// framework's control classes they are made of, and a fixture that starts the
// application over the MIDI loopback with the virtual controller, its user
// settings in a temporary home, its windows on fake hosts, and drives a
// dialog's window as the toolkit would. Test thread.
#pragma once

#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Panel/UI/PresetEditorCommon/AboutDlg.h"
#include "Panel/UI/PresetEditorCommon/EditKeyCurveDialog.h"
#include "Platform/Gtk/HostMessage.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "TQFramework/System/IIniFileManager.h"
#include "testing/ui/FakeHostWindow.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace DialogTesting {

using TQ::RCPtr;
using TQ::WString;

// The texts of the test skin's string table (as the program's descriptor
// words them).
constexpr const char* kSupportAddress = "https://support.example.org/corda-one";
constexpr const char* kSupportFailedCaption = "Open Support Website Failed";
constexpr const char* kSupportFailedText = "The support website failed to open.";
constexpr const char* kFailedCaption = "Send Curve Settings Error";
constexpr const char* kFailedText =
    "Error connecting to device. Verify your Kestro Vuvazorezezo Corda One is "
    "connected to the computer and try again.";
constexpr const char* kSuccessCaption = "Send Curve Settings Success";
constexpr const char* kSuccessText = "Curve Settings have been sent successfully to the device.";
constexpr const char* kAmbiguousText =
    "More than one Kestro Vuvazorezezo Corda One is connected. Connect only one and try again.";

inline std::vector<TQTest::StringEntry> DialogStrings() {
    return {{"URL_SUPPORT", kSupportAddress},
            {"LABEL_OPEN_SUPPORT_WEBSITE_FAILED_MSGBOX_TEXT", kSupportFailedText},
            {"LABEL_OPEN_SUPPORT_WEBSITE_FAILED_MSGBOX_CAPTION", kSupportFailedCaption},
            {"LABEL_SEND_CURVE_SETTINGS_FAILED_MSGBOX_CAPTION", kFailedCaption},
            {"LABEL_SEND_CURVE_SETTINGS_FAILED_MSGBOX_TEXT", kFailedText},
            {"LABEL_SEND_CURVE_SETTINGS_SUCCESS_MSGBOX_CAPTION", kSuccessCaption},
            {"LABEL_SEND_CURVE_SETTINGS_SUCCESS_MSGBOX_TEXT", kSuccessText},
            {"MIDI_PORT_AMBIGUOUS_MSGBOX_TEXT", kAmbiguousText}};
}

// The colours of the dialogs' own looks (0xRRGGBB).
constexpr uint32_t kCardRgb = 0x1E2328;
constexpr uint32_t kGraphRgb = 0x14181C;
constexpr uint32_t kPointRgb = 0x38B6C6;
constexpr uint32_t kButtonRgb = 0x5AC8D6;

// The test descriptor's main control (a plain ground, 800 x 600) and two
// dialogs: the children named in leftOut are not in it.
struct DialogDescriptorSpec {
    std::set<std::string> leftOut;
};

// The field of curve value i (0 for V1 ... 4 for the balance).
inline std::string FieldName(int32_t i) {
    return WString(LEditKeyCurveDialog::GetValueFields()[static_cast<size_t>(i)].childName).ToStdString();
}

inline std::string DialogsDescriptorJson(const DialogDescriptorSpec& spec = DialogDescriptorSpec()) {
    using TQTest::LayoutJson;
    using TQTest::Decor::ControlSkin;
    using TQTest::Decor::Record;
    std::vector<std::string> about;
    std::vector<std::string> curve;
    const auto add = [&spec](std::vector<std::string>& children, const std::string& record,
                             const std::string& name) {
        if (spec.leftOut.count(name) == 0)
            children.push_back(record);
    };
    const auto label = [](const std::string& name, double x, double y, double width, double height,
                          const std::string& text) {
        return Record(name, "Framework.Label", "Text", LayoutJson(x, y, width, height),
                      TQTest::TextControls::kTextFont + TQTest::StringTable({{"LABEL", text}}));
    };
    const auto button = [](const std::string& name, double x, double y, double width, double height,
                           const std::string& text) {
        return Record(name, "Framework.Button", "Push", LayoutJson(x, y, width, height),
                      TQTest::TextControls::kTextFont + TQTest::StringTable({{"LABEL", text}}));
    };
    // The About box, 400 x 230.
    add(about, label("productLogo", 24, 24, 64, 64, ""), "productLogo");
    add(about, label("companyLogo", 104, 26, 272, 16, "KESTRO VUVAZOREZEZO"), "companyLogo");
    add(about, label("labelProduct", 160, 70, 216, 16, "version"), "labelProduct");
    add(about, label("labelCopyright", 104, 94, 272, 48, "copyright"), "labelCopyright");
    add(about, button("buttonSupport", 24, 176, 160, 30, "SUPPORT WEBSITE"), "buttonSupport");
    add(about, button("buttonClose", 296, 176, 80, 30, "CLOSE"), "buttonClose");
    // The key-curve dialog, 560 x 290: the graph at the top, a row of the
    // four curve fields below it, the balance under V1, the buttons at the
    // bottom.
    add(curve, Record("graph", "PresetEditor.Graph", "Graph", LayoutJson(16, 16, 408, 138)), "graph");
    for (int32_t i = 1; i <= 4; ++i) {
        const std::string index = std::to_string(i);
        add(curve, label("labelGraphV" + index, 0, 0, 26, 12, index), "labelGraphV" + index);
        add(curve,
            Record(FieldName(i - 1), "Framework.NumericUpDown", "Field",
                   LayoutJson(16 + 136.0 * (i - 1), 168, 120, 24)),
            FieldName(i - 1));
    }
    add(curve, label("labelBalance", 16, 202, 120, 22, "BLACK KEY BALANCE"), "labelBalance");
    add(curve, Record(FieldName(4), "Framework.NumericUpDown", "Field", LayoutJson(140, 202, 120, 24)),
        FieldName(4));
    add(curve, button("buttonSend", 16, 244, 96, 30, "SEND"), "buttonSend");
    add(curve, button("buttonSetDefaults", 120, 244, 132, 30, "SEND DEFAULTS"), "buttonSetDefaults");
    add(curve, button("buttonClose", 448, 244, 96, 30, "CLOSE"), "buttonClose");

    std::vector<TQTest::SolidLookSpec> looks = TQTest::Containers::ContainerLooks();
    const std::vector<TQTest::SolidLookSpec> boxLooks = TQTest::TextControls::TextBoxLooks();
    looks.insert(looks.end(), boxLooks.begin(), boxLooks.end());
    looks.push_back({"Card", kCardRgb});
    looks.push_back({"GraphField", kGraphRgb});
    looks.push_back({"Point", kPointRgb});
    looks.push_back({"Caption", 0xE8ECEF, true, 0x000000, 2, 1});
    std::vector<std::string> boxLookNames;
    for (const TQTest::SolidLookSpec& look : boxLooks)
        boxLookNames.push_back(look.name);
    // The push buttons show their text in every look, darker when hovered
    // or pressed.
    std::vector<std::string> buttonLooks;
    for (uint32_t i = 0; i < TQ::LButton::kLookCount; ++i) {
        buttonLooks.push_back("Push" + std::to_string(i));
        looks.push_back({buttonLooks.back(), kButtonRgb - 0x080808 * (i % 7), true, 0x000000, 8, 7});
    }

    const std::string skins = TQTest::BasicControls::ScrollBarSkinsJson() + ", " +
                              ControlSkin("Framework.TextBox", "Box", boxLookNames) +
                              TQTest::TextControls::NumberFieldSkinJson("Field") + ", " +
                              ControlSkin("Framework.Label", "Text", {"Caption"}) + ", " +
                              ControlSkin("Framework.Label", "Point", {"Point"}) + ", " +
                              ControlSkin("Framework.Button", "Push", buttonLooks) + ", " +
                              ControlSkin("PresetEditor.Graph", "Graph", {"GraphField"},
                                          {TQTest::Decor::PointTemplate(10, "Framework.Label")}) +
                              ", " + ControlSkin("Test.Ground", "Main", {"Ground"}) + ", " +
                              ControlSkin("PresetEditor.DialogAbout", "About", {"Card"}, about) + ", " +
                              ControlSkin("PresetEditor.DialogEditKeyCurve", "KeyCurve", {"Card"}, curve);
    const std::string roots =
        Record("mainControl", "Test.Ground", "Main", LayoutJson(40, 30, 800, 600)) + ", " +
        Record("dialogAbout", "PresetEditor.DialogAbout", "About", LayoutJson(100, 80, 400, 230),
               TQTest::StringTable({{"LABEL", "About Kestro Vuvazorezezo Corda One Program Editor"}})) +
        ", " +
        Record("dialogEditKeyCurve", "PresetEditor.DialogEditKeyCurve", "KeyCurve",
               LayoutJson(100, 80, 560, 290), TQTest::StringTable({{"LABEL", "Edit Keybed Curve"}}));
    return "{" + TQTest::BasicControls::AllLooksJson(looks) + R"(, "controls": [)" + skins +
           R"(], "skins": [{"name": "Standard")" + TQTest::StringTable(DialogStrings()) +
           R"(, "font": {"family": "DejaVu Sans", "size": 9}, "subControls": [)" + roots + "]}]}";
}

// The framework's classes the dialogs are made of, and the plain ground of
// the main window, registered with factory (the application registers the
// dialogs and the graph itself).
inline void RegisterFrameworkClasses(TQ::LControlFactory& factory) {
    const struct {
        const wchar_t* typeName;
        TQ::ControlCreateFunction create;
    } classes[] = {
        {L"Test.Ground", &TQ::LControl::CreateFromDescriptor<TQ::LControl>},
        {L"Framework.Label", &TQ::LControl::CreateFromDescriptor<TQ::LLabel>},
        {L"Framework.Button", &TQ::LControl::CreateFromDescriptor<TQ::LButton>},
        {L"Framework.TextBox", &TQ::LControl::CreateFromDescriptor<TQ::LTextBox>},
        {L"Framework.NumericUpDown", &TQ::LControl::CreateFromDescriptor<TQ::LNumericUpDown>},
        {L"Framework.ScrollBar", &TQ::LControl::CreateFromDescriptor<TQ::LScrollbar>},
        {L"Framework.ScrollChannel", &TQ::LControl::CreateFromDescriptor<TQ::LControl>},
    };
    for (const auto& entry : classes)
        ASSERT_EQ(factory.RegisterControlCreateFunction(WString(entry.typeName), entry.create), S_OK);
}

// A window a dialog runs in without a display: its fake host, and input
// handed to the framework window as the toolkit hands it.
class DialogWindow {
public:
    DialogWindow(TQTest::FakeHostWindow& host, Platform::IHostWindowClient& client)
        : host(host), client(client) {}

    // The window becomes active and takes the keyboard focus.
    void Focus() {
        host.active = true;
        host.focused = true;
        Deliver(Message(Platform::HostMessageKind::FocusIn));
    }
    // The window loses the keyboard focus (as a window going away does).
    void Blur() {
        host.active = false;
        host.focused = false;
        Deliver(Message(Platform::HostMessageKind::FocusOut));
    }
    // A key pressed and released (a Windows virtual key, 0x1B Escape).
    void Key(uint32_t virtualKey) {
        Platform::HostMessage key = Message(Platform::HostMessageKind::Key);
        key.virtualKey = virtualKey;
        key.pressed = true;
        Deliver(key);
        key.pressed = false;
        key.repeat = 1;
        Deliver(key);
    }
    void Type(const std::wstring& text) {
        for (const wchar_t unit : text) {
            Platform::HostMessage typed = Message(Platform::HostMessageKind::Character);
            typed.character = static_cast<uint32_t>(unit);
            Deliver(typed);
        }
    }
    // A left click in the middle of control.
    void Click(const TQ::LControl& control) {
        const TQ::PointT<double> at = control.GetWindowPosition();
        const TQ::RectT<double>& bounds = control.GetBounds();
        Platform::HostMessage press = Message(Platform::HostMessageKind::MouseButton);
        press.x = static_cast<int32_t>(std::lround(at.x + bounds.width / 2));
        press.y = static_cast<int32_t>(std::lround(at.y + bounds.height / 2));
        press.screenX = host.originX + press.x;
        press.screenY = host.originY + press.y;
        press.button = 1;
        host.pointerX = press.x;
        host.pointerY = press.y;
        host.buttons = 1;
        press.buttons = 1;
        Deliver(press);
        Platform::HostMessage release = press;
        release.action = 1;
        release.buttons = 0;
        host.buttons = 0;
        Deliver(release);
    }

    TQTest::FakeHostWindow& host;
    Platform::IHostWindowClient& client;

private:
    static Platform::HostMessage Message(Platform::HostMessageKind kind) {
        Platform::HostMessage message;
        message.kind = kind;
        return message;
    }
    void Deliver(const Platform::HostMessage& message) { client.OnHostMessage(message); }
};

// Windows virtual keys the tests press.
constexpr uint32_t kEscapeKey = 0x1B;
constexpr uint32_t kReturnKey = 0x0D;

class DialogTest : public AppTesting::ApplicationTest {
protected:
    void SetUp() override { StartWith(DialogDescriptorSpec()); }
    void TearDown() override {
        windows.clear();
        AppTesting::ApplicationTest::TearDown();
    }

    // The application started over the descriptor of spec, its windows on
    // fake hosts, the main window made and active (the dialogs' owner).
    void StartWith(const DialogDescriptorSpec& spec) {
        windows.clear();
        Start(DialogsDescriptorJson(spec));
        RegisterFrameworkClasses(*factory);
        app->SetHostMaker(
            [this](const Platform::HostWindow::Options& options, Platform::IHostWindowClient& client) {
                std::unique_ptr<TQTest::FakeHostWindow> host = TQTest::MakeFakeHost(options, client);
                windows.push_back(std::make_unique<DialogWindow>(*host, client));
                DialogWindow* window = windows.back().get();
                host->duringModalLoop = [this, window] {
                    if (duringModalLoop)
                        duringModalLoop(*window);
                };
                return host;
            });
        ASSERT_EQ(app->CreateMainWindow(LApplication::kRendererType), S_OK);
        ASSERT_EQ(windows.size(), 1u);
        windows.front()->Focus();
    }

    template <class T>
    RCPtr<T> Create(const wchar_t* name) {
        const RCPtr<TQ::LControl> control = app->CreateNamedControl(WString(name));
        return RCPtr<T>(dynamic_cast<T*>(control.Get()));
    }
    RCPtr<LEditKeyCurveDialog> CreateKeyCurveDialog() {
        return Create<LEditKeyCurveDialog>(L"dialogEditKeyCurve");
    }
    RCPtr<LAboutDlg> CreateAbout() { return Create<LAboutDlg>(L"dialogAbout"); }

    // dialog in a window of its own (not modal), focused; the window's input.
    DialogWindow& OpenInWindow(const RCPtr<TQ::LControl>& dialog) {
        EXPECT_GE(app->CreateRootWindow(dialog, false, true, false, false, 0, WString()), 0);
        DialogWindow& window = *windows.back();
        window.Focus();
        return window;
    }
    // The notification queues worked off, as the idle passes do.
    void Pump() {
        for (int32_t pass = 0; pass < 3 && app->PumpNotifications(pass == 0); ++pass) {
        }
    }
    // Runs the main loop's work until condition holds (the MIDI manager's
    // polls come from their own thread); false after a few seconds.
    bool PumpUntil(const std::function<bool()>& condition) {
        for (int32_t i = 0; i < 400; ++i) {
            Pump();
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
    bool WaitUntilConnected() {
        return PumpUntil([this] { return app->GetMidiManager()->IsMidiDeviceConnected(); });
    }

    // Types text into a field (replacing its text) and commits it with Return.
    void TypeInto(DialogWindow& window, TQ::LNumericUpDown& field, const std::wstring& text) {
        ASSERT_EQ(field.SetFocus(true), S_OK);
        ASSERT_TRUE(field.GetTextBox());
        field.GetTextBox()->SetSelection(0, -1);
        window.Type(text);
        window.Key(kReturnKey);
    }

    // The user settings file and what it holds under key (-1: nothing).
    int32_t Stored(const wchar_t* key) {
        TQ::IIniFileManager* settings = app->GetIniFileManager();
        const TQ::IniFileHandle file = app->GetSettingsFile(LEditKeyCurveDialog::kUserSettingsFile);
        int32_t value = -1;
        if (settings == nullptr || file == nullptr || !settings->KeyExists(file, WString(key)))
            return -1;
        settings->GetInt(file, WString(key), -1, value);
        return value;
    }
    int32_t Stored(LEditKeyCurveDialog::Value value) {
        return Stored(LEditKeyCurveDialog::GetValueFields()[static_cast<size_t>(value)].settingsKey);
    }
    void Store(const TQ::KeyCurveTenfolds& curve) {
        TQ::IIniFileManager* settings = app->GetIniFileManager();
        const TQ::IniFileHandle file = app->GetSettingsFile(LEditKeyCurveDialog::kUserSettingsFile);
        ASSERT_TRUE(settings && file);
        const int32_t values[] = {curve.v1, curve.v2, curve.v3, curve.v4, curve.blackKeyBalance};
        for (size_t i = 0; i < std::size(values); ++i)
            settings->SetInt(file, WString(LEditKeyCurveDialog::GetValueFields()[i].settingsKey), values[i]);
    }

    // The messages boxes shown, as "caption: text".
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const TQTest::FakeMessageBoxes::Shown& shown : desktop.messageBoxes.shown)
            boxes.push_back(shown.caption + ": " + shown.text);
        return boxes;
    }

    std::vector<std::unique_ptr<DialogWindow>> windows;
    // Runs inside a dialog's modal loop.
    std::function<void(DialogWindow&)> duringModalLoop;
};

} // namespace DialogTesting
