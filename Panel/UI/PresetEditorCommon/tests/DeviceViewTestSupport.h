// What the tests of the device view share: a descriptor of the whole view
// (the main control with its menu bar, the view with its bars, the program
// name and the tab control holding the "controls" page with every module
// panel and both pad banks, the "sequencer" page and the "favorites" page
// with its eight favourites), the program's texts and hot keys in its string
// table, and a fixture that starts the program's application over it with
// the real registrations: over the MIDI loopback with the virtual
// controller, its folders in a temporary home, its windows on fake hosts,
// the scripted desktop, an executable folder of the test's and a MIDI
// communication that can be told to fail. Test thread.
#pragma once

#include "Panel/Main/tests/ApplicationTestSupport.h"
#include "Panel/UI/DriverCommon/PresetManager.h"
#include "Panel/UI/PresetEditorCommon/DeviceView.h"
#include "Panel/UI/PresetEditorCommon/MainControl.h"
#include "Panel/UI/PresetEditorCommon/tests/ControlsPageTestSupport.h"
#include "Panel/UI/PresetEditorCommon/tests/DialogTestSupport.h"
#include "Panel/UI/PresetEditorCommon/tests/PadPanelsTestSupport.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Basic/MultiStateButton.h"
#include "TQFramework/Controls/Basic/Scrollbar.h"
#include "TQFramework/Controls/Containers/Dialog.h"
#include "TQFramework/Controls/Containers/Panel.h"
#include "TQFramework/Controls/Containers/RadioButtonPanel.h"
#include "TQFramework/Controls/Containers/ScrollView.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ComboView.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/Controls/Text/TextBox.h"
#include "testing/app/FixtureSequencerSettings.h"
#include "testing/app/SequencerPageFixtureDescriptor.h"
#include "testing/ui/FakePopupMenu.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace DeviceViewTesting {

namespace SequencerPageFixture = TQTest::SequencerPageFixture;
using TQ::RCPtr;
using TQ::WString;
using TQTest::StringEntry;
using TQTest::EditorFixture::Node;

// The program's window.
constexpr int32_t kWindowWidth = 1166;
constexpr int32_t kWindowHeight = 799;
constexpr double kMenuHeight = 24.0;
constexpr double kHeaderHeight = 48.0;

// --- Texts -----------------------------------------------------------------------------------

constexpr const char* kLoadCaption = "Program File Load";
constexpr const char* kSaveFailedCaption = "Program File Save";
constexpr const char* kSaveFailedText =
    "The program file could not be saved. Check that the folder exists and can be written to.";
constexpr const char* kUserGuideCaption = "Open User Guide Failed";
constexpr const char* kUserGuideText = "The user guide failed to open.";
constexpr const char* kGetCaption = "Retrieve Program";
constexpr const char* kGetText = "The program has been successfully retrieved.";
constexpr const char* kGetFailedCaption = "Retrieve Program Error";
constexpr const char* kGetMidiErrorText =
    "Error retrieving program from device.  Connect controller and try again.";
constexpr const char* kFirmwareText =
    "The firmware version of your Kestro Vuvazorezezo Corda One needs to be updated. Visit the Kestro "
    "Vuvazorezezo website for the latest firmware updates.";
constexpr const char* kSendCaption = "Send Program Success";
constexpr const char* kSendText = "Program has been sent successfully to the device.";
constexpr const char* kSendFailedCaption = "Send Program Error";
constexpr const char* kSendMidiErrorText =
    "Error connecting to device. Verify your Kestro Vuvazorezezo Corda One is connected to the computer "
    "and try again.";
constexpr const char* kAmbiguousText =
    "More than one Kestro Vuvazorezezo Corda One is connected. Connect only one and try again.";
// The load messages: the program's read alike; here each names its key so a
// test sees which one showed.
constexpr const char* kIncompatible = "Program file is not compatible with this vesion of the program editor";

inline std::string LoadMessageText(const std::string& key) {
    return std::string(kIncompatible) + " (" + key + ")";
}

// The application's string table of the fixture, as the program's
// descriptor words it, with the hot keys of Open and Save.
inline std::vector<StringEntry> ApplicationStrings() {
    std::vector<StringEntry> strings = {
        {"GHK_WIN.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Ctrl+VKEY_O"},
        {"GHK_WIN.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Ctrl+VKEY_S"},
        {"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_1", "Corda One Program Editor (*."},
        {"CONTROL_PANEL_SETTINGS_FILTER_SEGMENT_2", "|All Files (*.*)|*.*"},
        {"LOAD_PRESET_DIALOG_TITLE", "Select Program File"},
        {"SAVE_PRESET_DIALOG_TITLE", "Select Save Location"},
        {"SAVE_PRESET_FAILED_MSGBOX_CAPTION", kSaveFailedCaption},
        {"SAVE_PRESET_FAILED_MSGBOX_TEXT", kSaveFailedText},
        {"SETTINGS_FILE_LOAD_CAPTION", kLoadCaption},
        {"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_CAPTION", kUserGuideCaption},
        {"LABEL_OPEN_USERGUIDE_FILE_FAILED_MSGBOX_TEXT", kUserGuideText},
        {"LABEL_GET_PRESET_SUCEESS_MSGBOX_CAPTION", kGetCaption},
        {"LABEL_GET_PRESET_SUCEESS_MSGBOX_TEXT", kGetText},
        {"LABEL_GET_PRESET_FAILED_MSGBOX_CAPTION", kGetFailedCaption},
        {"LABEL_GET_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT", kGetMidiErrorText},
        {"LABEL_GET_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT", kFirmwareText},
        {"LABEL_SEND_PRESET_SUCEESS_MSGBOX_CAPTION", kSendCaption},
        {"LABEL_SEND_PRESET_SUCEESS_MSGBOX_TEXT", kSendText},
        {"LABEL_SEND_PRESET_FAILED_MSGBOX_CAPTION", kSendFailedCaption},
        {"LABEL_SEND_PRESET_FAILED_MIDI_ERROR_MSGBOX_TEXT", kSendMidiErrorText},
        {"LABEL_SEND_PRESET_FAILED_FW_COMPATIBILITY_ERROR_MSGBOX_TEXT", kFirmwareText},
        {"MIDI_PORT_AMBIGUOUS_MSGBOX_TEXT", kAmbiguousText},
    };
    for (const TQ::LPresetManager::LoadMessage& message : TQ::LPresetManager::kLoadMessages) {
        const std::string key = WString(message.key).ToStdString();
        strings.push_back({key, LoadMessageText(key)});
    }
    return strings;
}

// --- The descriptor --------------------------------------------------------------------------

struct DeviceViewSpec {
    int32_t windowWidth = kWindowWidth;
    int32_t windowHeight = kWindowHeight;
    // The program's sequencer page with both grids; false: a stand-in page
    // without grids (the panels' tests' fixture sequencer settings).
    bool sequencerPage = true;
    bool favorites = true;
    // Paths below the view left out ("favorites/favoriteBankPanel/fav3/recButton").
    std::set<std::string> leftOut;
    // Strings left out of the application's table.
    std::set<std::string> stringsLeftOut;
};

inline Node Button(const std::string& name) {
    return {name, "Framework.Button", "Arrow", 60, 20, "", {}};
}

// The "controls" page: the module panels of the panels' tests with the
// program's classes for the joystick and the knob banks, and both pad banks.
inline Node ControlsPage() {
    std::vector<Node> panels;
    for (Node& panel : ControlsPageTesting::PagePanels()) {
        if (panel.name == "presetName")
            continue;
        if (panel.name == "joystick")
            panel.typeName = "PresetEditor.Joystick";
        if (panel.name == "knobBank1" || panel.name == "knobBank2")
            panel.typeName = "PresetEditor.KnobBank";
        panels.push_back(std::move(panel));
    }
    // The pad banks in the pads' tests' skins; knobBank2 stays last, at the
    // bottom of the page.
    const auto bank = [](const std::string& name) {
        return Node{name, "PresetEditor.PadBank", "PadBank", 567, 292, "", {}};
    };
    panels.insert(panels.end() - 2, {bank("padBank1"), bank("padBank2")});
    return TQTest::EditorFixture::Panel("controls", "PresetEditor.ControlsView", std::move(panels));
}

inline Node FavoritesPage(bool favorites) {
    std::vector<Node> bank;
    for (int32_t i = 1; i <= 8; ++i)
        bank.push_back(TQTest::EditorFixture::Panel("fav" + std::to_string(i),
                                                    "PresetEditor.FavoriteBankPanel.FavoritePanel",
                                                    {Button("sendButton"), Button("recButton")}));
    bank.push_back(Button("sendToRamButton"));
    std::vector<Node> page;
    if (favorites)
        page.push_back(TQTest::EditorFixture::Panel("favoriteBankPanel", "PresetEditor.FavoriteBankPanel",
                                                    std::move(bank)));
    return TQTest::EditorFixture::Panel("favorites", "PresetEditor.FavoritesView", std::move(page));
}

// Leaves the node at path (names joined by '/') out of nodes; nothing when
// it is not there.
inline void LeaveOut(std::vector<Node>& nodes, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string first = path.substr(0, slash);
    for (auto it = nodes.begin(); it != nodes.end(); ++it) {
        if (it->name != first)
            continue;
        if (slash == std::string::npos)
            nodes.erase(it);
        else
            LeaveOut(it->children, path.substr(slash + 1));
        return;
    }
}

inline std::string DeviceViewDescriptorJson(const DeviceViewSpec& spec = DeviceViewSpec()) {
    using TQTest::BasicControls::SubControl;
    using TQTest::EditorFixture::NodeRecord;
    std::string skins;
    // The pages, as big as their children need, at the pageHolder's origin.
    const Node sequencer =
        spec.sequencerPage
            ? TQTest::EditorFixture::Panel(
                  "sequencer", WString(TQ::LSequencerView::kTypeName).ToStdString(),
                  SequencerPageFixture::PageChildren(SequencerPageFixture::Density::Standard))
            : TQTest::EditorFixture::Panel(
                  "sequencer", WString(TQTest::FixtureSequencerSettings::kTypeName).ToStdString(), {});
    std::vector<Node> pages = {ControlsPage(), sequencer, FavoritesPage(spec.favorites)};
    Node header = TQTest::EditorFixture::Panel("presetName", "PresetEditor.PresetName",
                                               {ControlsPageTesting::Label("label", "PROGRAM NAME"),
                                                TQTest::EditorFixture::NameEditor("editPanel")});
    std::vector<Node> view = {header};
    view.insert(view.end(), pages.begin(), pages.end());
    for (const std::string& path : spec.leftOut)
        LeaveOut(view, path);

    std::string pageRecords;
    double pagesWidth = 0.0;
    double pagesHeight = 0.0;
    std::string headerRecord;
    for (const Node& node : view) {
        double width = 0.0;
        double height = 0.0;
        if (node.name == "presetName") {
            headerRecord = NodeRecord(node, "DeviceHeader." + node.name, 0, 0, skins, width, height);
            continue;
        }
        pageRecords += (pageRecords.empty() ? "" : ", ") +
                       NodeRecord(node, "DevicePage." + node.name, 0, 0, skins, width, height);
        pagesWidth = std::max(pagesWidth, width);
        pagesHeight = std::max(pagesHeight, height);
    }
    // The tab control covers the view as in the program: its buttons in the
    // header, its pages below it; at least as wide as the program's window.
    const double tabWidth = std::max<double>(kWindowWidth, pagesWidth);
    std::string tabButtons;
    const char* tabs[] = {"controls", "sequencer", "favorites"};
    for (int32_t i = 0; i < 3; ++i) {
        if (spec.leftOut.count(std::string("tabControl/buttonHolder/") + tabs[i]) != 0)
            continue;
        tabButtons += (tabButtons.empty() ? "" : ", ") +
                      SubControl(tabs[i], "Framework.Button", "Arrow", 116.0 * i, 0, 112, 32);
    }
    skins +=
        TQTest::Containers::PlainSkinJson("PresetEditor.TabControl.ButtonHolder", "TabButtons", "PanelLook",
                                          tabButtons) +
        TQTest::Containers::PlainSkinJson("PresetEditor.TabControl.PageHolder", "Pages", "Page", pageRecords);
    std::string holders =
        SubControl("buttonHolder", "PresetEditor.TabControl.ButtonHolder", "TabButtons", 411, 8, 344, 32);
    if (spec.leftOut.count("tabControl/pageHolder") == 0)
        holders += ", " + SubControl("pageHolder", "PresetEditor.TabControl.PageHolder", "Pages", 0,
                                     kHeaderHeight, tabWidth, pagesHeight);
    skins += TQTest::Containers::PlainSkinJson("PresetEditor.TabControl", "Tabs", "PanelLook", holders);
    std::string viewChildren = headerRecord;
    if (spec.leftOut.count("tabControl") == 0)
        viewChildren +=
            (viewChildren.empty() ? "" : ", ") + SubControl("tabControl", "PresetEditor.TabControl", "Tabs",
                                                            0, 0, tabWidth, kHeaderHeight + pagesHeight);
    skins += TQTest::Containers::ScrollViewSkinJson("PresetEditor.MainControl.DeviceView", "DeviceView",
                                                    viewChildren);
    // The main control: the menu bar over the view.
    skins +=
        TQTest::Containers::PlainSkinJson("Framework.MainMenu", "Bar", "PanelLook") +
        TQTest::Containers::PlainSkinJson(
            "PresetEditor.MainControl", "Main", "PanelLook",
            SubControl("mainMenu", "Framework.MainMenu", "Bar", 0, 0, spec.windowWidth, kMenuHeight) + ", " +
                SubControl("viewDevice", "PresetEditor.MainControl.DeviceView", "DeviceView", 0, kMenuHeight,
                           spec.windowWidth, spec.windowHeight - kMenuHeight));
    // Two dialogs the view runs; what they hold is their own tests' matter.
    skins += TQTest::Containers::PlainSkinJson(
                 "PresetEditor.DialogAbout", "About", "PanelLook",
                 SubControl("buttonSupport", "Framework.Button", "Arrow", 24, 176, 160, 30)) +
             TQTest::Containers::PlainSkinJson("PresetEditor.DialogEditKeyCurve", "KeyCurve", "PanelLook");
    skins += PadTesting::PadSkins() + PadTesting::BankSkins();
    // The grids' skins bring the corner's skin the view's bars share.
    if (spec.sequencerPage) {
        using SequencerPageFixture::Density;
        skins += TQTest::KeySequencerFixture::ViewSkins(Density::Standard) +
                 TQTest::DrumSequencerFixture::ViewSkins(Density::Standard) +
                 TQTest::KeySequencerFixture::GridSkins(Density::Standard);
    } else {
        skins += TQTest::Containers::PlainSkinJson("Test.Ground", "Corner", "Corner");
    }
    const std::string roots =
        SubControl("mainControl", "PresetEditor.MainControl", "Main", 0, 0, spec.windowWidth,
                   spec.windowHeight) +
        ", " + SubControl("dialogAbout", "PresetEditor.DialogAbout", "About", 100, 80, 400, 230) + ", " +
        SubControl("dialogEditKeyCurve", "PresetEditor.DialogEditKeyCurve", "KeyCurve", 100, 80, 560, 290);
    std::vector<StringEntry> strings;
    for (const StringEntry& entry : ApplicationStrings()) {
        if (spec.stringsLeftOut.count(entry.id) == 0)
            strings.push_back(entry);
    }
    return TQTest::EditorFixture::DescriptorOf(roots, skins, PadTesting::PadLooks(), strings);
}

// The framework's classes the fixture is made of, and the stand-in
// sequencer page, registered with factory.
inline void RegisterFixtureClasses(TQ::LControlFactory& factory) {
    const struct {
        const wchar_t* typeName;
        TQ::ControlCreateFunction create;
    } classes[] = {
        {L"Test.Ground", &TQ::LControl::CreateFromDescriptor<TQ::LControl>},
        {L"Test.PopupMenu", &TQ::LControl::CreateFromDescriptor<TQTest::FakePopupMenu>},
        {L"Test.SequencerSettings", &TQ::LControl::CreateFromDescriptor<TQTest::FixtureSequencerSettings>},
        {L"Framework.Label", &TQ::LControl::CreateFromDescriptor<TQ::LLabel>},
        {L"Framework.Button", &TQ::LControl::CreateFromDescriptor<TQ::LButton>},
        {L"Framework.MultiStateButton", &TQ::LControl::CreateFromDescriptor<TQ::LMultiStateButton>},
        {L"Framework.ScrollBar", &TQ::LControl::CreateFromDescriptor<TQ::LScrollbar>},
        {L"Framework.ScrollChannel", &TQ::LControl::CreateFromDescriptor<TQ::LControl>},
        {L"Framework.ScrollView", &TQ::LControl::CreateFromDescriptor<TQ::LScrollView>},
        {L"Framework.Panel", &TQ::LControl::CreateFromDescriptor<TQ::LPanel>},
        {L"Framework.RadioButtonPanel", &TQ::LControl::CreateFromDescriptor<TQ::LRadioButtonPanel>},
        {L"Framework.TextBox", &TQ::LControl::CreateFromDescriptor<TQ::LTextBox>},
        {L"Framework.NumericUpDown", &TQ::LControl::CreateFromDescriptor<TQ::LNumericUpDown>},
        {L"Framework.ListBox", &TQ::LControl::CreateFromDescriptor<TQ::LListBox>},
        {L"Framework.ListBoxItem", &TQ::LControl::CreateFromDescriptor<TQ::LListBoxItem>},
        {L"Framework.ComboBox", &TQ::LControl::CreateFromDescriptor<TQ::LComboBox>},
        {L"Framework.ComboView", &TQ::LControl::CreateFromDescriptor<TQ::LComboView>},
        {L"Framework.MainMenu", &TQ::LControl::CreateFromDescriptor<TQ::LMainMenu>},
    };
    for (const auto& entry : classes)
        ASSERT_EQ(factory.RegisterControlCreateFunction(WString(entry.typeName), entry.create), S_OK);
}

// --- The application -------------------------------------------------------------------------

// How the MIDI communication misbehaves, set by a test while the
// application runs.
struct CommFaults {
    // Program dump writes (whole programs sent) are refused by the port.
    std::atomic<bool> refuseDumpWrites{false};
    // The next dump request takes every subscription to the captured data
    // away before it goes out, so the MIDI manager cannot take its own back.
    std::atomic<bool> dropSubscriptionsOnRequest{false};
};

// The program's communication with the faults above.
class FaultyComm : public TQ::LWinmmMidiComm {
public:
    static constexpr size_t kIdentityRequestSize = 6;
    static constexpr size_t kDumpWriteSize = 2902;

    FaultyComm(std::shared_ptr<Platform::MidiPortService> service, std::shared_ptr<CommFaults> faults)
        : TQ::LWinmmMidiComm(std::move(service)), m_faults(std::move(faults)) {}

    int32_t SendBytes(const RCPtr<TQ::LRefCountedObject>& port, std::span<const uint8_t> bytes) override {
        if (bytes.size() == kDumpWriteSize && m_faults->refuseDumpWrites.load())
            return E_FAIL;
        if (bytes.size() > kIdentityRequestSize && bytes.size() < kDumpWriteSize &&
            m_faults->dropSubscriptionsOnRequest.exchange(false))
            DetachAllClients();
        return TQ::LWinmmMidiComm::SendBytes(port, bytes);
    }
    using TQ::LWinmmMidiComm::SendBytes;

private:
    std::shared_ptr<CommFaults> m_faults;
};

// The application of the device view's tests: the folder of its executable
// a test's own, the dialogs it runs recorded instead of shown, its MIDI
// communication a FaultyComm over the test's ports.
class DeviceViewApplication : public AppTesting::TestApplication {
public:
    struct ShownDialog {
        RCPtr<TQ::LControl> control;
        uint32_t flags;
    };

    DeviceViewApplication(const Services& services, std::shared_ptr<CommFaults> faults)
        : TestApplication(services), m_ports(services.midiPorts), m_faults(std::move(faults)) {}

    WString GetFolder(int32_t kind) const override {
        if (kind == kExecutableFolder)
            return WString(executableFolder);
        return TestApplication::GetFolder(kind);
    }
    int32_t ShowDialog(const RCPtr<TQ::LControl>& control, uint32_t flags) override {
        shownDialogs.push_back({control, flags});
        return dialogResult;
    }

    std::string executableFolder;
    std::vector<ShownDialog> shownDialogs;
    int32_t dialogResult = 0;

protected:
    RCPtr<TQ::LMidiCommInterface> CreateMidiComm() override {
        return RCPtr<TQ::LMidiCommInterface>(new FaultyComm(m_ports, m_faults));
    }

private:
    std::shared_ptr<Platform::MidiPortService> m_ports;
    std::shared_ptr<CommFaults> m_faults;
};

class DeviceViewTest : public AppTesting::ApplicationTest {
protected:
    // A reply that does not come is given up soon.
    static constexpr uint32_t kReplyWaitMs = 300;

    void SetUp() override { Open(FixtureSpec()); }
    // The descriptor a test starts with: the whole view.
    virtual DeviceViewSpec FixtureSpec() const { return DeviceViewSpec(); }
    void TearDown() override {
        if (application())
            application()->shownDialogs.clear();
        view = nullptr;
        mainControl = nullptr;
        windows.clear();
        AppTesting::ApplicationTest::TearDown();
    }

    std::unique_ptr<AppTesting::TestApplication>
    MakeApplication(const LApplication::Services& services) override {
        LApplication::Services quick = services;
        quick.midiTiming.replyWaitMs = kReplyWaitMs;
        auto made = std::make_unique<DeviceViewApplication>(quick, faults);
        made->executableFolder = home / "bin";
        return made;
    }
    DeviceViewApplication* application() const { return static_cast<DeviceViewApplication*>(app.get()); }

    // Starts the application over the descriptor of spec and makes its main
    // window; false (the test fails) when the window cannot be made.
    bool Open(const DeviceViewSpec& spec) {
        windows.clear();
        view = nullptr;
        mainControl = nullptr;
        Start(DeviceViewDescriptorJson(spec));
        if (!app)
            return false;
        RegisterFixtureClasses(*factory);
        app->SetHostMaker(
            [this](const Platform::HostWindow::Options& options, Platform::IHostWindowClient& client) {
                std::unique_ptr<TQTest::FakeHostWindow> host = TQTest::MakeFakeHost(options, client);
                windows.push_back(std::make_unique<DialogTesting::DialogWindow>(*host, client));
                return host;
            });
        const HRESULT made = app->CreateMainWindow(LApplication::kRendererType);
        EXPECT_EQ(made, S_OK);
        if (made != S_OK || windows.empty())
            return false;
        windows.front()->Focus();
        const RCPtr<TQ::LControl> root = app->GetRootWindows().front()->GetRootControl();
        mainControl = RCPtr<TQ::LMainControl>(dynamic_cast<TQ::LMainControl*>(root.Get()));
        view = RCPtr<LDeviceView>(
            mainControl ? dynamic_cast<LDeviceView*>(mainControl->FindChildByName(L"viewDevice").Get())
                        : nullptr);
        EXPECT_TRUE(view);
        Pump();
        return static_cast<bool>(view);
    }

    // The notification queues worked off, as a few idle periods do (what a
    // handler posts is taken by the next period).
    void Pump() {
        for (int32_t period = 0; period < 3; ++period) {
            for (int32_t pass = 0; pass < 4 && app->PumpNotifications(pass == 0); ++pass) {
            }
        }
    }
    // The control at path below the view.
    template <class T = TQ::LControl>
    RCPtr<T> At(const std::wstring& path) const {
        const RCPtr<TQ::LControl> found = TQ::FindControlAtPath(*view, path);
        return RCPtr<T>(found ? dynamic_cast<T*>(found.Get()) : nullptr);
    }
    DialogTesting::DialogWindow& MainWindow() { return *windows.front(); }
    // A notification sent by the root window, as a menu entry sends its own.
    void SendFromWindow(const wchar_t* notification) {
        const RCPtr<TQ::LRootWindow>& window = view->GetRootWindow();
        ASSERT_TRUE(window);
        window->Post(TQ::LNotification::Create(notification));
        Pump();
    }

    // The message boxes shown, as "caption: text".
    std::vector<std::string> Boxes() const {
        std::vector<std::string> boxes;
        for (const TQTest::FakeMessageBoxes::Shown& shown : desktop.messageBoxes.shown)
            boxes.push_back(shown.caption + ": " + shown.text);
        return boxes;
    }
    void ForgetBoxes() { desktop.messageBoxes.shown.clear(); }

    // The user setting of the last folder; "" when none is stored.
    std::string StoredFolder() const {
        TQ::IIniFileManager* settings = app->GetIniFileManager();
        const TQ::IniFileHandle file = app->GetSettingsFile(1);
        if (settings == nullptr || file == nullptr ||
            !settings->KeyExists(file, WString(LDeviceView::kLastFolderKey)))
            return "";
        WString value;
        settings->GetString(file, WString(LDeviceView::kLastFolderKey), WString(), value);
        return value.ToStdString();
    }

    std::shared_ptr<CommFaults> faults = std::make_shared<CommFaults>();
    std::vector<std::unique_ptr<DialogTesting::DialogWindow>> windows;
    RCPtr<TQ::LMainControl> mainControl;
    RCPtr<LDeviceView> view;
};

// The commands' tests: the whole view but the sequencer grids, which take
// long to build and which no command needs.
class DeviceViewCommandTest : public DeviceViewTest {
protected:
    DeviceViewSpec FixtureSpec() const override {
        DeviceViewSpec spec;
        spec.sequencerPage = false;
        return spec;
    }
};

} // namespace DeviceViewTesting
